// The sun, the moon, the daylight and the visual range that follows from them.

#include "foundation/date.h"
#include "support/world_fixture.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double earth_circumference_m = 40030173.59;

// A map position from degrees of longitude (east positive) and latitude (north positive).
vector3t<double> at(double lon_deg, double lat_deg)
{
	return vector3t<double>(lon_deg / 360.0 * earth_circumference_m, lat_deg / 360.0 * earth_circumference_m, 0.0);
}

double at_time(unsigned year, unsigned month, unsigned day, double hours = 0.0)
{
	return date(year, month, day).get_linear_time() + hours * 3600.0;
}

class sky_test : public ::testing::Test
{
protected:
	sky_test()
	{
		player = new probe_submarine(gm, files.root("player.data", vessel_spec("submarine")));
		gm.spawn_submarine(player);
		gm.set_player(player);
	}

	// The first time in [from, from + span) at which the sun crosses the horizon upwards
	// (rising) or downwards, found to a second.
	double horizon_crossing(const vector3t<double>& where, double from, double span, bool rising)
	{
		auto above = [&](double t) {
			gm.set_time(t);
			return gm.compute_sun_pos(where).z > 0.0;
		};
		double a = from;
		for (double t = from + 60.0; t < from + span; t += 60.0) {
			if (above(t) == rising && above(a) != rising) {
				double lo = a, hi = t;
				while (hi - lo > 1.0) {
					const double mid = 0.5 * (lo + hi);
					(above(mid) == rising ? hi : lo) = mid;
				}
				return hi;
			}
			a = t;
		}
		ADD_FAILURE() << "no crossing found";
		return 0.0;
	}

	xml_files files;
	test_game gm;
	probe_submarine* player;
};

TEST_F(sky_test, at_the_first_midnight_the_sun_is_below_the_origin_and_the_lookouts_see_ten_kilometres)
{
	const vector3t<double> sun = gm.compute_sun_pos(vector3t<double>());
	EXPECT_NEAR(-2.08e9, sun.x, 0.01e9);
	EXPECT_NEAR(-5.87e10, sun.y, 0.01e10);
	EXPECT_NEAR(-1.376e11, sun.z, 0.001e11);
	vector3t<double> dir;
	EXPECT_DOUBLE_EQ(0.2, gm.compute_light_brightness(vector3t<double>(), dir));
	EXPECT_NEAR(1.0, dir.length(), 1e-12) << "a unit vector";
	EXPECT_FALSE(gm.is_day_mode());
	gm.compute_max_view_dist();
	EXPECT_DOUBLE_EQ(10000.0, gm.get_max_view_distance());
}

TEST_F(sky_test, sunrise_and_sunset_off_brittany_match_the_almanac_within_five_minutes)
{
	// Almanac times (UTC) of the sun's centre on the true horizon at 47.7 N 3.5 W.
	struct sun_case
	{
		unsigned month, day;
		double sunrise_h, sunset_h;
	};
	const sun_case cases[] = {
		{6, 21, 4.0 + 22.1 / 60.0, 20.0 + 9.5 / 60.0},
		{12, 21, 8.0 + 5.8 / 60.0, 16.0 + 18.4 / 60.0},
	};
	const vector3t<double> brest = at(-3.5, 47.7);
	for (const sun_case& c : cases) {
		const double midnight = at_time(1941, c.month, c.day);
		const double rise = (horizon_crossing(brest, midnight, 43200.0, true) - midnight) / 3600.0;
		const double set = (horizon_crossing(brest, midnight + 43200.0, 43200.0, false) - midnight) / 3600.0;
		EXPECT_NEAR(c.sunrise_h, rise, 5.0 / 60.0) << c.month << "/" << c.day;
		EXPECT_NEAR(c.sunset_h, set, 5.0 / 60.0) << c.month << "/" << c.day;
	}
}

TEST_F(sky_test, the_midsummer_noon_sun_stands_at_the_latitude_and_tilt_height)
{
	// 90 - 47.7 + 23.45 degrees above the horizon at local noon, 12:14 UTC at 3.5 W; at
	// midnight as far below.
	const vector3t<double> brest = at(-3.5, 47.7);
	gm.set_time(at_time(1941, 6, 21, 12.0 + 14.0 / 60.0));
	const vector3t<double> noon = gm.compute_sun_pos(brest).normal();
	EXPECT_NEAR(65.75, std::asin(noon.z) * 180.0 / M_PI, 0.5);
	EXPECT_LT(std::abs(noon.x), 0.02) << "due south";
	EXPECT_LT(noon.y, 0.0);
	gm.set_time(at_time(1941, 6, 21, 14.0 / 60.0));
	EXPECT_NEAR(-18.85, std::asin(gm.compute_sun_pos(brest).normal().z) * 180.0 / M_PI, 0.5);
}

TEST_F(sky_test, brightness_and_day_mode_over_midsummer_day_off_brittany)
{
	// Hour (UTC), brightness, day mode.
	struct hour_case
	{
		double hour, brightness;
		bool day;
	};
	const hour_case cases[] = {
		{0, 0.2, false},   {3, 0.2, false},   {4, 0.2, false},   {5, 0.359, true}, {6, 0.612, true},
		{7, 0.869, true},  {8, 1.0, true},    {12, 1.0, true},   {16, 1.0, true},  {17, 0.984, true},
		{18, 0.731, true}, {19, 0.474, true}, {20, 0.23, false}, {21, 0.2, false}, {23, 0.2, false},
	};
	player->manipulate_position(at(-3.5, 47.7));
	for (const hour_case& c : cases) {
		gm.set_time(at_time(1941, 6, 21, c.hour));
		vector3t<double> dir;
		EXPECT_NEAR(c.brightness, gm.compute_light_brightness(player->get_pos(), dir), 0.005) << c.hour;
		EXPECT_EQ(c.day, gm.is_day_mode()) << c.hour;
	}
}

TEST_F(sky_test, the_visual_range_is_thirty_kilometres_by_day_less_at_dusk_and_ten_at_night)
{
	struct range_case
	{
		const char* what;
		double hour, range_m;
	};
	const range_case cases[] = {
		{"noon", 12.0, 30000.0},
		{"an hour before sunset", 19.0 + 5.0 / 60.0, 16311.0},
		{"dusk", 19.5, 13722.0},
		{"sunset", 20.0, 10744.0},
		{"night", 23.0, 10000.0},
	};
	player->manipulate_position(at(-3.5, 47.7));
	for (const range_case& c : cases) {
		gm.set_time(at_time(1941, 6, 21, c.hour));
		gm.compute_max_view_dist();
		EXPECT_NEAR(c.range_m, gm.get_max_view_distance(), c.range_m * 0.02) << c.what;
	}
}

TEST_F(sky_test, a_low_sun_reddens_the_light_and_night_is_dim)
{
	player->manipulate_position(at(-3.5, 47.7));
	gm.set_time(at_time(1941, 6, 21, 12.0));
	const colorf noon = gm.compute_light_color(player->get_pos());
	gm.set_time(at_time(1941, 6, 21, 19.75));
	const colorf evening = gm.compute_light_color(player->get_pos());
	gm.set_time(at_time(1941, 6, 21, 0.0));
	const colorf night = gm.compute_light_color(player->get_pos());
	EXPECT_GT(noon.b, evening.b);
	EXPECT_GT(evening.r / evening.b, noon.r / noon.b) << "redder at a low sun";
	EXPECT_LT(night.r, 0.2f);
	EXPECT_LT(night.b, night.r) << "dim and reddish";
	for (const colorf& c : {noon, evening, night})
		EXPECT_EQ(1.0f, c.a);
}

TEST_F(sky_test, sun_and_moon_keep_their_distance_and_a_full_turn_east_changes_nothing)
{
	for (double t : {0.0, 1.0e6, at_time(1941, 3, 5, 7.3), at_time(1944, 11, 30, 22.9)}) {
		gm.set_time(t);
		for (const vector3t<double>& p : {at(0, 0), at(-30, 55), at(120, -70)}) {
			const vector3t<double> sun = gm.compute_sun_pos(p), moon = gm.compute_moon_pos(p);
			// The rotations take their sines from the shared tables, which keep lengths
			// to a few parts in 100 000.
			EXPECT_NEAR(1.496e11, sun.length(), 1.496e11 * 1e-4);
			EXPECT_NEAR(3.844e8, moon.length(), 3.844e8 * 1e-4);
			const vector3t<double> east = p + vector3t<double>(earth_circumference_m, 0, 0);
			EXPECT_LT(sun.distance(gm.compute_sun_pos(east)), 1.496e11 * 1e-6);
			EXPECT_LT(moon.distance(gm.compute_moon_pos(east)), 3.844e8 * 1e-6);
		}
	}
}

TEST_F(sky_test, the_moon_is_new_near_the_sun_and_full_opposite_it_once_a_month)
{
	// Over one synodic month the angle between sun and moon runs through both extremes.
	const double month_s = 2551443.84;
	double min_cos = 1.0, max_cos = -1.0;
	for (double t = 0.0; t < month_s; t += month_s / 60.0) {
		gm.set_time(at_time(1941, 1, 1) + t);
		const double c = gm.compute_sun_pos(at(0, 45)).normal().dot(gm.compute_moon_pos(at(0, 45)).normal());
		min_cos = std::min(min_cos, c);
		max_cos = std::max(max_cos, c);
	}
	EXPECT_GT(max_cos, 0.98) << "new moon";
	EXPECT_LT(min_cos, -0.98) << "full moon";
}

TEST_F(sky_test, light_and_range_are_never_undefined_at_poles_midnight_sun_or_far_off_the_map)
{
	const vector3t<double> places[] = {at(0, 90), at(0, -90), at(10, 80), at(-170, -89.9), at(400, 200),
					   vector3t<double>(1e12, -1e12, 0)};
	for (const vector3t<double>& p : places) {
		player->manipulate_position(p);
		for (double day = 0; day < 365; day += 30.5) {
			for (double hour = 0; hour < 24; hour += 1.5) {
				gm.set_time(at_time(1941, 1, 1, day * 24.0 + hour));
				vector3t<double> dir;
				const double b = gm.compute_light_brightness(p, dir);
				ASSERT_TRUE(b >= 0.2 && b <= 1.0) << p.x << " " << p.y << " " << b;
				const colorf c = gm.compute_light_color(p);
				for (float v : {c.r, c.g, c.b})
					ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << p.x << " " << p.y << " " << v;
				gm.compute_max_view_dist();
				const double r = gm.get_max_view_distance();
				ASSERT_TRUE(r >= 10000.0 && r <= 30000.0) << r;
			}
		}
	}
	// The midnight sun: at 80 N in June the sun stays up through midnight.
	player->manipulate_position(at(0, 80));
	gm.set_time(at_time(1941, 6, 21, 0.0));
	EXPECT_TRUE(gm.is_day_mode());
}

TEST_F(sky_test, every_battle_starts_in_the_light_of_its_time_of_day_all_year)
{
	// The player's boat starts up to 30 km out from the convoy at the origin, east or west.
	const vector3t<double> places[] = {vector3t<double>(), vector3t<double>(30000, 0, 0),
					   vector3t<double>(-30000, 0, 0)};
	// Twilight: no day light yet the sky still lit, the sun at most 6 degrees down.
	const double twilight_sun_z = -std::sin(6.0 * M_PI / 180.0);
	const char* const light_names[] = {"night", "dawn", "day", "dusk"};
	unsigned kept = 0, moved = 0;
	for (unsigned year = 1939; year <= 1945; ++year)
		for (unsigned day_of_year = 0; day_of_year < 365; day_of_year += 3) {
			const date d(date(year, 1, 1).get_linear_time() + day_of_year * 86400u);
			const double midnight = d.get_linear_time();
			const unsigned seed = year * 1000 + day_of_year;
			for (unsigned timeofday = 0; timeofday < 4; ++timeofday) {
				SCOPED_TRACE(std::to_string(year) + " day " + std::to_string(day_of_year) + " " +
					     light_names[timeofday]);
				std::srand(seed);
				const double drawn = midnight + game::convoy_battle_start_hour(timeofday) * 3600.0;
				std::srand(seed);
				const double t = game::convoy_battle_start_time(timeofday, d);
				const double h = (t - midnight) / 3600.0;
				gm.set_time(t);
				for (const vector3t<double>& p : places) {
					player->manipulate_position(p);
					const double sun_z = gm.compute_sun_pos(p).normal().z;
					if (timeofday == 2) {
						EXPECT_TRUE(gm.is_day_mode()) << h;
					} else {
						EXPECT_FALSE(gm.is_day_mode()) << h;
						EXPECT_EQ(timeofday != 0, sun_z >= twilight_sun_z) << h << " sun z " << sun_z;
					}
				}
				switch (timeofday) {
				case 0:
					EXPECT_TRUE((h >= 0.0 && h <= 6.0) || (h >= 20.0 && h < 24.0)) << h;
					break;
				case 2:
					EXPECT_GE(h, 8.0);
					EXPECT_LE(h, 18.0);
					break;
				default:
					// The morning's twilight for a dawn, the evening's for a dusk.
					EXPECT_EQ(timeofday == 1, h < 12.0) << h;
					continue;
				}
				// The draw stands wherever it gave the light asked for, some minutes from its
				// edge; a draw moved only a little lay at that edge.
				(t == drawn ? kept : moved) += 1;
				if (t != drawn && std::abs(t - drawn) > 420.0) {
					gm.set_time(drawn);
					player->manipulate_position(vector3t<double>());
					const double sun_z = gm.compute_sun_pos(vector3t<double>()).normal().z;
					EXPECT_TRUE(timeofday == 2 ? !gm.is_day_mode() : sun_z >= twilight_sun_z)
						<< "moved from " << (drawn - midnight) / 3600.0 << " to " << h;
				}
			}
		}
	EXPECT_GT(kept, 10 * moved) << "most draws stand";
	EXPECT_GT(moved, 0u) << "some draws fell into twilight";
	// Dawn and dusk start at varied moments of their twilight, not at one edge of it.
	for (unsigned timeofday : {1u, 3u}) {
		double earliest = 1e30, latest = 0.0;
		for (unsigned seed = 1; seed <= 50; ++seed) {
			std::srand(seed);
			const double t = game::convoy_battle_start_time(timeofday, date(1941, 6, 21));
			earliest = std::min(earliest, t);
			latest = std::max(latest, t);
		}
		EXPECT_GT(latest - earliest, 900.0) << light_names[timeofday];
	}
}

}
