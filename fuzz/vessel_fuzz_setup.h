// The world the vessel targets build their vessels in: an empty game and a data folder whose
// object folders hold no model, so that no vessel needs a GL context.
#pragma once

#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "world/game.h"

namespace fuzz {

/// An escort without a model, with its AI, sonar and fuel.
inline const char escort_spec[] = R"(<ovix-ship>
	<classification identifier="escort" type="escort" country="GB"/>
	<tonnage value="1000"/>
	<mass value="1000000"/>
	<description/>
	<sensors><sensor type="lookout"/><sensor type="activesonar"/></sensors>
	<motion maxspeed="16" maxrevspeed="5" acceleration="0.3" turnrate="1.5"/>
	<ai type="escort"/>
	<fuel capacity="400" consumption_a="0.2" consumption_t="300"/>
</ovix-ship>)";

/// An empty world: the vessels read their specification against its time.
class empty_game : public game
{
public:
	empty_game() = default;
};

/// Points the data folder at the scratch folder with empty object folders and two-language
/// texts; once per process.
inline void prepare_vessel_data()
{
	static const bool ready = [] {
		set_data_dir(scratch_dir());
		for (const char* kind : {"airplanes", "ships", "submarines", "torpedoes", "props"})
			write_file(std::string("objects/") + kind + "/.keep", "");
		write_file("texts/languages.csv", "CODE;en;de\n0;English;Englisch\n1;German;Deutsch\n");
		write_file("texts/common.csv", "CODE;en;de\n");
		write_file("texts/formats.csv", "CODE;en;de\n0;dd/mm/yyyy;dd.mm.yyyy\n1;hh:mm:ss;hh:mm:ss\n");
		return true;
	}();
	(void)ready;
}

} // namespace fuzz
