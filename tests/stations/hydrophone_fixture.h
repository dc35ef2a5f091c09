// A game for the hydrophone tests: a submarine as the player at the origin, heading north and
// stopped, in a calm sea on a date that chooses its hearing device, and a convoy of merchants
// in a column along one bearing; more ships can be placed at known bearings.
#pragma once

#include "station_fixture.h"

#include "foundation/date.h"

#include <vector>

namespace hydrophone_fixture {

class world
{
public:
	/// The boat alone, on the date's noon.
	explicit world(const date& day = date(1940, 9, 1));
	/// A merchant `range_m` away at a bearing (degrees from north), stopped.
	probe<ship>* add_ship(double bearing_deg, double range_m);
	/// Three merchants 2000, 2600 and 3200 m away along one bearing.
	void add_convoy(double bearing_deg);

	xml_files files;
	station_fixture::station_game gm;
	probe_submarine* boat = nullptr;	// owned by gm
	std::vector<probe<ship>*> ships;	// owned by gm
};

}
