/*
 * Builds the station tests' game: a boat specification with a chosen torpedoes element, a world
 * that spawns the boat as player with its tubes filled and then its target, and a loop that steps
 * the game. The test interface notes every fire order and counts the launches that succeed.
 */
#include "station_fixture.h"

#include "foundation/date.h"

namespace station_fixture {

const std::string tubes_4_1_4_1_1_1 =
	"<torpedoes><tubes bow=\"4\" stern=\"1\" bowreserve=\"4\" sternreserve=\"1\" bowdeckreserve=\"1\" "
	"sterndeckreserve=\"1\"/><transfertimes bow=\"10\" stern=\"20\" bowdeck=\"40\" sterndeck=\"80\" "
	"bowsterndeck=\"160\"/></torpedoes>";

std::string boat_spec(const std::string& torpedoes)
{
	std::string text = vessel_spec("submarine", "", "", "probe");
	// Before the plain submarine elements, so that this one is read.
	text.insert(text.find("<depths"), torpedoes);
	return text;
}

void station_ui::fire_tube(submarine* player, int tube)
{
	// Noted before launching, so refused orders still show in fired while launched counts only
	// successes.
	fired.push_back(tube);
	if (player->launch_torpedo(tube, player->get_target()))
		++launched;
}

world::world()
{
	gm.set_time(date(1941, 6, 21, 12, 0, 0).get_linear_time());
	boat = new probe_submarine(gm, files.root("boat.data", boat_spec()));
	gm.spawn_submarine(boat);
	gm.set_player(boat);
	boat->init_fill_torpedo_tubes(date(1941, 6, 21));
	target = new probe<ship>(gm, files.root("target.data", vessel_spec("merchant", "", "", "target")));
	gm.spawn_ship(target);
	// 1500 m north-east of the boat, steaming west across its bow at 8 kn.
	target->place(vector3t<double>(1000, 1100, 0), 270);
	boat->set_target(target);
}

void world::run(double seconds)
{
	// Whole sub-steps until t reaches seconds, so the last step may overshoot; zero or less runs
	// none.
	for (double t = 0; t < seconds; t += game::max_sub_step_s)
		gm.simulate(game::max_sub_step_s);
}

}
