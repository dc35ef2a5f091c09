// The world the vessel targets build their vessels in: an empty game and a data folder whose
// object folders hold no model, so that no vessel needs a GL context.
// Objects that always have a model (depth charges, gun shells) find theirs in the weapons'
// data, for a target that opens a window.
#pragma once

#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "world/game.h"

#include <filesystem>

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

/// The model of the depth charges, the gun shells and the shells' splashes: a box 0.2 m wide,
/// 0.6 m long and 0.2 m high, with its physical data.
inline const char weapon_model[] =
	"<ovix-model version=\"1.1\"><mesh name=\"box\">"
	"<vertices nr=\"8\">-0.1 -0.3 -0.1 0.1 -0.3 -0.1 -0.1 0.3 -0.1 0.1 0.3 -0.1 "
	"-0.1 -0.3 0.1 0.1 -0.3 0.1 -0.1 0.3 0.1 0.1 0.3 0.1</vertices>"
	"<indices nr=\"36\">0 2 3 0 3 1 4 5 7 4 7 6 0 1 5 0 5 4 2 6 7 2 7 3 0 4 6 0 6 2 1 3 7 1 7 5</indices>"
	"</mesh></ovix-model>";
inline const char weapon_model_phys[] =
	"<ovix-physical-data><cross-section angles=\"4\">0.04 0.12 0.04 0.12</cross-section>"
	"<inertia-tensor>0.03 0 0 0 0.01 0 0 0 0.03</inertia-tensor><volume value=\"0.024\"/>"
	"<voxels x=\"1\" y=\"1\" z=\"1\" innr=\"1\" invol=\"1\">1</voxels></ovix-physical-data>";

/// The vessel data and what objects with models need: the weapons' models, the program's
/// shaders from `shader_dir` (the first model builds the shared model shaders) and the
/// window's caption text; once per process.
inline void prepare_weapon_data(const std::string& shader_dir)
{
	static const bool ready = [&] {
		prepare_vessel_data();
		for (const char* name : {"gun_shell", "depth_charge"}) {
			write_file(std::string(name) + ".ovxml", weapon_model);
			write_file(std::string(name) + ".phys", weapon_model_phys);
		}
		std::filesystem::create_directory_symlink(shader_dir, scratch_dir() + "shaders");
		write_file("texts/common.csv", "CODE;en;de\n7;Kelvane;Kelvane\n");
		return true;
	}();
	(void)ready;
}

} // namespace fuzz
