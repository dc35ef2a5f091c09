// The world the saved-game targets load their games into: vessels without models (a
// merchant, an escort and a boat) indexed in the scratch data folder, and games read without
// the sea and the terrain, which need a GL context.
#pragma once

#include "vessel_fuzz_setup.h"

#include <memory>

namespace fuzz {

/// A merchant with its AI, without a model.
inline const char merchant_spec[] = R"(<ovix-ship>
	<classification identifier="merchant" type="merchant" country="GB"/>
	<tonnage value="5000"/>
	<mass value="5000000"/>
	<description/>
	<sensors><sensor type="lookout"/></sensors>
	<motion maxspeed="10" maxrevspeed="3" acceleration="0.1" turnrate="0.5"/>
	<ai type="dumb"/>
</ovix-ship>)";

/// A boat without a model.
inline const char boat_spec[] = R"(<ovix-ship>
	<classification identifier="boat" type="submarine" country="DE"/>
	<tonnage value="769"/>
	<mass value="769000"/>
	<description/>
	<sensors><sensor type="lookout"/><sensor type="passivesonar"/></sensors>
	<motion maxspeed="17" maxrevspeed="4" acceleration="0.4" turnrate="1">
		<submerged maxspeed="7.6" safedepth="250" maxdepth="295"/>
	</motion>
	<depths scope="12" snorkel="8" alarm="150"/>
	<torpedoes><tubes/><transfertimes/></torpedoes>
	<battery/>
	<bridge><camera/><uzo/><freeview/></bridge>
</ovix-ship>)";

/// A game read from a file without the sea and the terrain.
class file_game : public game
{
public:
	explicit file_game(const std::string& filename) : game(filename, surroundings::none) {}
};

/// The vessel data with the three specifications, indexed; once per process.
inline void prepare_game_data()
{
	static const bool ready = [] {
		prepare_vessel_data();
		write_file("objects/ships/merchant.data", merchant_spec);
		write_file("objects/ships/escort.data", escort_spec);
		write_file("objects/submarines/boat.data", boat_spec);
		data_file_handler::create_instance(new data_file_handler());
		return true;
	}();
	(void)ready;
}

/// The bytes written as "game.xml" and read as a game; null when the game refuses the file,
/// which it must do naming the file.
inline std::unique_ptr<file_game> load_game(const uint8_t* data, size_t size)
{
	prepare_game_data();
	const std::string filename = write_file("game.xml", data, size);
	try {
		return std::make_unique<file_game>(filename);
	} catch (const error& e) {
		require_named(e, filename);
	}
	return nullptr;
}

} // namespace fuzz
