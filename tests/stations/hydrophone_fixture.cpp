/*
 * Builds the game for the hydrophone tests: the constructor sets the clock and spawns the player
 * boat, and add_ship and add_convoy then spawn stopped merchants by bearing and range.
 */
#include "hydrophone_fixture.h"

#include "math/angle.h"

#include <string>

namespace hydrophone_fixture {

world::world(const date& day)
{
	gm.set_time(date(day.get_year(), day.get_month(), day.get_day(), 12, 0, 0).get_linear_time());
	boat = new probe_submarine(gm, files.root("boat.data", station_fixture::boat_spec()));
	gm.spawn_submarine(boat);
	gm.set_player(boat);
	boat->place(vector3t<double>(0, 0, 0), 0);
}

probe<ship>* world::add_ship(double bearing_deg, double range_m)
{
	// The size is read before the push below, so the files are named ship0.data, ship1.data and so
	// on.
	const std::string name = "ship" + std::to_string(ships.size()) + ".data";
	auto* s = new probe<ship>(gm, files.root(name, vessel_spec("merchant", "", "", "merchant")));
	gm.spawn_ship(s);
	const vector2t<double> d = angle(bearing_deg).direction() * range_m;
	s->place(vector3t<double>(d.x, d.y, 0), 90);
	ships.push_back(s);
	return s;
}

void world::add_convoy(double bearing_deg)
{
	for (double r : {2000.0, 2600.0, 3200.0})
		add_ship(bearing_deg, r);
}

}
