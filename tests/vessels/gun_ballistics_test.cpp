// The ballistics tables, blind sectors and manning of the deck guns, and the firing results
// that come before any shell leaves the barrel. Firing itself needs the shell's model and is
// tested with a window.
#include "vessels/ship_guns.h"

#include "support/world_fixture.h"
#include "vessels/ship.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A turret of the given barrels, shells and blind sector (degrees from the bow to port).
std::string turret_xml(unsigned barrels, unsigned shells, int blind_start = 0, int blind_end = 0,
		       double velocity = 300, double time_to_man = 2)
{
	return "<turret barrels=\"" + std::to_string(barrels) + "\" shell_capacity=\"" + std::to_string(shells) +
	       "\" initial_velocity=\"" + std::to_string(velocity) +
	       "\" max_declination=\"-10\" max_inclination=\"30\" time_to_man=\"" + std::to_string(time_to_man) +
	       "\" time_to_unman=\"1\" shell_damage=\"50\" exclusion_radius_start=\"" + std::to_string(blind_start) +
	       "\" exclusion_radius_end=\"" + std::to_string(blind_end) + "\" calibre=\"105\"/>";
}

class gun_test : public ::testing::Test
{
protected:
	probe<ship>& make(const std::string& turrets)
	{
		const std::string inner = "<tonnage value=\"1000\"/>" +
					  (turrets.empty() ? "" : "<gun_turrets>" + turrets + "</gun_turrets>");
		ships.push_back(std::make_unique<probe<ship>>(
			gm, files.root("s" + std::to_string(ships.size()) + ".data", vessel_spec("warship", "", inner))));
		return *ships.back();
	}

	xml_files files;
	test_game gm;
	std::vector<std::unique_ptr<probe<ship>>> ships;
};

TEST(ballistics, the_range_grows_with_the_elevation_up_to_45_degrees_and_ends_there)
{
	const double v = 431.5;
	ship::fill_dist_angle_relation_map(v);
	const dist_angle_table* table = find_dist_angle_table(v);
	ASSERT_NE(nullptr, table);
	double last_elevation = -1e9;
	for (const auto& [dist, elev] : *table) {
		if (elev < 0)
			continue;
		EXPECT_GT(elev, last_elevation) << "a longer range needs a higher gun at " << dist << " m";
		last_elevation = elev;
	}
	EXPECT_NEAR(45.0, table->rbegin()->second, 1e-9) << "the farthest shot is the 45-degree one";
	// In vacuum from 4 m up, 45 degrees carries v^2 / g and a little more.
	const double max_range = table->rbegin()->first;
	EXPECT_NEAR(v * v / 9.806, max_range, 0.01 * max_range);

	angle e;
	EXPECT_TRUE(ship::calculate_gun_angle(max_range, e, v));
	EXPECT_NEAR(45.0, e.raw(), 1e-9);
	EXPECT_FALSE(ship::calculate_gun_angle(max_range + 1.0, e, v)) << "out of range";
	// A range exactly on an entry takes that entry; one just above it the next one up.
	const auto mid = table->lower_bound(max_range / 2);
	EXPECT_TRUE(ship::calculate_gun_angle(mid->first, e, v));
	EXPECT_EQ(mid->second, e.raw());
	EXPECT_TRUE(ship::calculate_gun_angle(mid->first + 1e-6, e, v));
	EXPECT_EQ(std::next(mid)->second, e.raw());
	// Short ranges are reached by aiming below the horizon, the muzzle being 4 m up.
	EXPECT_TRUE(ship::calculate_gun_angle(20.0, e, v));
	EXPECT_LT(e.raw(), 0.0);
	EXPECT_FALSE(ship::calculate_gun_angle(100.0, e, 1.0)) << "no table for that velocity";
}

TEST_F(gun_test, a_ship_takes_the_longest_range_of_its_turrets)
{
	probe<ship>& s = make(turret_xml(1, 10, 0, 0, 200) + turret_xml(1, 10, 0, 0, 500));
	ASSERT_NE(nullptr, find_dist_angle_table(500));
	EXPECT_EQ(find_dist_angle_table(500)->rbegin()->first, s.max_gun_range());
	EXPECT_FALSE(make("").has_guns());
	EXPECT_EQ(20u, s.num_shells_remaining());
}

TEST_F(gun_test, a_blind_sector_across_the_bow_wraps_around)
{
	probe<ship>& s = make(turret_xml(1, 1, 350, 10) + turret_xml(1, 1, 90, 120) + turret_xml(1, 1));
	auto it = s.get_gun_turrets().begin();
	const ship::gun_turret* across = &*it++;
	const ship::gun_turret* side = &*it++;
	const ship::gun_turret* none = &*it;
	struct blind_case
	{
		const ship::gun_turret* turret;
		double a;
		bool blind;
	};
	const blind_case cases[] = {
		{across, 0, true}, {across, 10, true}, {across, 11, false}, {across, 350, true}, {across, -5, true},
		{across, 349, false}, {side, 90, true}, {side, 120, true}, {side, 121, false}, {side, 45, false},
		{none, 0, false},
	};
	for (const blind_case& c : cases)
		EXPECT_EQ(c.blind, s.is_target_in_blindspot(c.turret, angle(c.a))) << c.a;
}

TEST_F(gun_test, manning_takes_its_time_and_only_one_order_runs_at_a_time)
{
	probe<ship>& s = make(turret_xml(2, 10) + turret_xml(2, 10));
	EXPECT_FALSE(s.is_gun_manned());
	EXPECT_FALSE(s.unman_guns()) << "nobody to send away";
	EXPECT_TRUE(s.man_guns());
	EXPECT_FALSE(s.man_guns()) << "a change is running";
	EXPECT_EQ(2.0, s.get_gun_turrets().front().manning_timer);
	EXPECT_EQ(gun_unmanned, s.fire_shell_at(vector2t<double>(0, 1000))) << "still manning";
	for (int i = 0; i < 25; ++i)
		s.simulate(0.1);
	EXPECT_TRUE(s.is_gun_manned());
	EXPECT_FALSE(s.get_gun_turrets().back().is_manned) << "only the first turret gets a crew";
	EXPECT_TRUE(s.unman_guns());
	EXPECT_FALSE(s.unman_guns());

	// A crew that needs no time is there at once, and the next order is free to run.
	probe<ship>& quick = make(turret_xml(1, 10, 0, 0, 300, 0));
	EXPECT_TRUE(quick.man_guns());
	EXPECT_TRUE(quick.is_gun_manned());
	EXPECT_TRUE(quick.unman_guns());
}

TEST_F(gun_test, firing_reports_what_stood_in_the_way_before_a_shell_leaves)
{
	EXPECT_EQ(gun_none, make("").fire_shell_at(vector2t<double>(0, 1000)));
	EXPECT_EQ(gun_no_shells, make(turret_xml(1, 0)).fire_shell_at(vector2t<double>(0, 1000)));
	EXPECT_EQ(gun_unmanned, make(turret_xml(1, 5)).fire_shell_at(vector2t<double>(0, 1000)));

	probe<ship>& s = make(turret_xml(2, 5, 350, 10, 300, 0));
	ASSERT_TRUE(s.man_guns());
	EXPECT_EQ(gun_out_of_range, s.fire_shell_at(vector2t<double>(0, s.max_gun_range() + 1)));
	EXPECT_EQ(gun_blind, s.fire_shell_at(vector2t<double>(0, 1000))) << "dead ahead, in the blind sector";
	// Far enough to need more than the highest elevation, 30 degrees.
	angle e;
	ASSERT_TRUE(ship::calculate_gun_angle(s.max_gun_range() * 0.95, e, 300));
	ASSERT_GT(e.raw(), 30.0);
	EXPECT_EQ(gun_out_of_range, s.fire_shell_at(vector2t<double>(s.max_gun_range() * 0.95, 0)));
	EXPECT_EQ(5u, s.num_shells_remaining()) << "nothing fired";
}

}
