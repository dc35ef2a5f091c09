// A game for the station tests: a submarine as the player (hand-written specification, no
// model) with four bow tubes, one stern tube and reserve places, loaded as in June 1941, and
// a merchant ahead as its target; an interface without windows that keeps the selected tube
// and fires it at the boat's target.
#pragma once

#include "support/world_fixture.h"

#include "interface/user_interface.h"
#include "stations/tube_orders.h"

#include <string>
#include <vector>

namespace station_fixture {

/// Four bow and one stern tube, four bow and one stern reserve place, one deck place each
/// end; transfers of 10 s (bow) up to 160 s.
extern const std::string tubes_4_1_4_1_1_1;

/// A boat of a hand-written specification; `torpedoes` is its "torpedoes" element.
std::string boat_spec(const std::string& torpedoes = tubes_4_1_4_1_1_1);

class station_game : public test_game
{
public:
	/// Runs on whatever happens to the player.
	bool is_editor() const override { return true; }
};

class station_ui : public user_interface, public tube_orders
{
public:
	explicit station_ui(game& gm) : user_interface(gm, without_graphics) {}

	unsigned get_selected_tube() const override { return selected; }
	void select_tube(unsigned tube) override { selected = tube; }
	/// Launches the tube at the boat's target and notes the order.
	void fire_tube(submarine* player, int tube) override;

	unsigned selected = 0;
	std::vector<int> fired;		// every tube ordered to fire
	unsigned launched = 0;		// how many of them left the boat
};

/// The boat (player) and its target, in a game at noon in June 1941.
class world
{
public:
	world();
	/// Steps the game `seconds` in its longest sub-steps.
	void run(double seconds);

	xml_files files;
	station_game gm;
	probe_submarine* boat = nullptr;	// owned by gm
	probe<ship>* target = nullptr;		// owned by gm
};

}
