// What the hydrophone stations compute without drawing: the knob frames and turn rules, the
// desk a boat gets by the game's date, and the peak search over bearings in a game with ships
// at known bearings.
#include "hydrophone_fixture.h"

#include "stations/hydrophone.h"
#include "stations/instruments.h"
#include "stations/sub_bg_display.h"
#include "stations/sub_ghg_display.h"
#include "stations/sub_kdb_display.h"

#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct hydrophone_frame_case
{
	const char* what;
	float v;
	unsigned frame;
};

struct hydrophone_turn_case
{
	const char* what;
	float from;
	int xrel;
	bool wraps;
	float lo, hi;
	float expected;
};

struct hydrophone_device_case
{
	date day;
	unsigned type;
	const char* station;
};

}

TEST(hydrophone_knobs, the_frame_follows_the_scaled_angle_and_repeats)
{
	const std::vector<hydrophone_frame_case> cases = {
		{"turn knob at 0", -2.0f * 0, 0},
		{"turn knob at 7.5 shows file 6", -2.0f * 7.5f, 5},
		{"turn knob at 15", -2.0f * 15, 4},
		{"turn knob at 44", -2.0f * 44, 0},
		{"turn knob at 45 repeats 0", -2.0f * 45, 0},
		{"turn knob at 0.1", -2.0f * 0.1f, 5},
		{"volume at 30", -30.0f / 2, 5},
		{"volume at 180 repeats 0", -180.0f / 2, 0},
		{"volume at 300", -300.0f / 2, 2},
		{"a tiny negative value rounds to a full period", -1e-6f, 0},
	};
	for (const hydrophone_frame_case& c : cases)
		EXPECT_EQ(c.frame, knob::frame_of(c.v / 2, knob::truncated)) << c.what;
}

TEST(hydrophone_knobs, knobs_turn_by_mouse_motion_and_wrap_or_stop)
{
	const std::vector<hydrophone_turn_case> cases = {
		{"KDB turn 10 right over 720", 715.5f, 10, true, 0, 720, 2.53125f},
		{"KDB turn 1 left of 0 wraps", 0, -1, true, 0, 720, 719.296875f},
		{"BG turn 20 left of 0", 0, -20, true, 0, 720, 705.9375f},
		{"KDB volume stops at 360", 350, 100, false, 0, 360, 360},
		{"KDB volume stops at 0", 5, -100, false, 0, 360, 0},
		{"GHG turn stops at 320", 300, 1000, false, -320, 320, 320},
		{"GHG turn stops at -320", -300, -1000, false, -320, 320, -320},
		{"GHG volume stops at 252", 0, 400, false, 0, 252, 252},
		{"256 pixels are 180 degrees", 0, 256, false, -320, 320, 180},
	};
	for (const hydrophone_turn_case& c : cases)
		{
		knob_turn k{c.from, c.lo, c.hi, c.wraps};
		EXPECT_FLOAT_EQ(c.expected, k.turn(c.xrel)) << c.what;
	}
}

TEST(hydrophone_desk, the_device_and_its_station_follow_the_date)
{
	const std::vector<hydrophone_device_case> cases = {
		{date(1939, 9, 1), submarine::hearing_kdb, "sub_kdb_display"},
		{date(1941, 5, 31), submarine::hearing_kdb, "sub_kdb_display"},
		{date(1941, 6, 1), submarine::hearing_ghg, "sub_ghg_display"},
		{date(1944, 10, 31), submarine::hearing_ghg, "sub_ghg_display"},
		{date(1944, 11, 1), submarine::hearing_bg, "sub_bg_display"},
		{date(1945, 5, 8), submarine::hearing_bg, "sub_bg_display"},
	};
	for (const hydrophone_device_case& c : cases) {
		const std::string day = c.day.to_str();
		EXPECT_EQ(c.type, submarine::hearing_device_at(c.day)) << day;
		hydrophone_fixture::world w(c.day);
		ASSERT_EQ(c.type, w.boat->get_hearing_device_type()) << day;
		station_fixture::station_ui ui(w.gm);
		const std::unique_ptr<user_display> d = make_hydrophone_display(ui, w.boat->get_hearing_device_type());
		const bool right = (std::string(c.station) == "sub_kdb_display" && dynamic_cast<sub_kdb_display*>(d.get()))
				   || (std::string(c.station) == "sub_ghg_display" && dynamic_cast<sub_ghg_display*>(d.get()))
				   || (std::string(c.station) == "sub_bg_display" && dynamic_cast<sub_bg_display*>(d.get()));
		EXPECT_TRUE(right) << day << " wants " << c.station;
	}
	// A type no boat has falls to the GHG desk.
	hydrophone_fixture::world w;
	station_fixture::station_ui ui(w.gm);
	EXPECT_NE(nullptr, dynamic_cast<sub_ghg_display*>(make_hydrophone_display(ui, 7).get()));
}

TEST(hydrophone_peak_search, the_station_finds_a_convoys_bearing_within_its_step)
{
	for (double bearing : {60.0, 135.0, 200.0, 300.0}) {
		hydrophone_fixture::world w;
		w.add_convoy(bearing);
		for (double off : {-30.0, -6.0, 0.0, 6.0, 15.0, 30.0}) {
			const noise_bearing n = locate_noise(angle(bearing + off), w.gm);
			EXPECT_TRUE(n.heard);
			EXPECT_NEAR(0, half_turn_deg(n.bearing.value() - bearing), sub_kdb_display::listening_step_deg)
				<< "convoy at " << bearing << ", start " << bearing + off << ": " << n.bearing.value()
				<< " at " << n.db << " dB";
		}
	}
	// An empty sea: the climb hears the same everywhere, and so nothing.
	hydrophone_fixture::world empty;
	EXPECT_FALSE(locate_noise(angle(30), empty.gm).heard);
	// A convoy beyond the climb's reach is not found either.
	hydrophone_fixture::world far;
	far.add_convoy(150);
	EXPECT_FALSE(locate_noise(angle(60), far.gm).heard);
}

TEST(hydrophone_peak_search, the_climb_crosses_level_stretches_to_the_top)
{
	// Strength profiles in whole dB over bearings sampled every degree; far off, 40 dB.
	using profile = std::function<double(double)>;
	const profile hill = [](double a) { return std::max(40.0, 70 - std::fabs(a - 10) * 2); };
	// A top level from 8 to 12, reached from the start over a rise.
	const profile flat_top = [](double a) { return a >= 8 && a <= 12 ? 70.0 : std::max(40.0, 60 - std::fabs(a - 10)); };
	// Level around the start (-2..3), falling beyond 3; the noise lies the other way, at -8.
	const profile level_start = [](double a) {
		if (a >= -2 && a <= 3)
			return 50.0;
		return a > 3 ? 45.0 : std::max(50.0, 70 - std::fabs(a + 8) * 3);
	};
	// Rising, level from 4 to 7 (a shoulder), rising again to a peak at 11.
	const profile shoulder = [](double a) {
		if (a >= 4 && a <= 7)
			return 56.0;
		return a < 4 ? 48 + 2 * a : std::max(40.0, 70 - std::fabs(a - 11) * 3);
	};
	const profile falls_both_ways = [](double a) { return 60 - std::fabs(a); };
	const profile level_sea = [](double) { return 40.0; };
	struct climb_case
	{
		const char* what;
		profile strength;
		double start, range;
		double bearing, db;
		bool heard;
		std::vector<double> samples;	// the bearings asked, in order; empty: not checked
	};
	const std::vector<climb_case> cases = {
		{"range 0: the start alone", hill, 3, 0, 3, 56, false, {3}},
		{"a plain hill", hill, 3, 30, 10, 70, true, {}},
		{"from beyond the top the first step falls and the climb turns", hill, 14, 30, 10, 70, true, {}},
		{"a level top gives its middle", flat_top, 2, 30, 10, 70, true, {}},
		{"a level start that falls turns to the other side", level_start, 0, 30, -8, 70, true, {}},
		{"a shoulder is crossed to the peak beyond", shoulder, 0, 30, 11, 70, true, {}},
		{"falling both ways: the start, after its neighbours", falls_both_ways, 0, 5, 0, 60, true, {0, 1, 0, -1}},
		{"a level sea walks the whole range", level_sea, 5, 10, 15, 40, false, {}},
	};
	for (const climb_case& c : cases) {
		std::vector<double> asked;
		const noise_bearing n = climb_to_noise(angle(c.start), 1, c.range, [&](angle a) {
			asked.push_back(a.raw());
			return c.strength(a.raw());
		});
		EXPECT_DOUBLE_EQ(c.bearing, n.bearing.raw()) << c.what;
		EXPECT_DOUBLE_EQ(c.db, n.db) << c.what;
		EXPECT_EQ(c.heard, n.heard) << c.what;
		if (!c.samples.empty()) {
			EXPECT_EQ(c.samples, asked) << c.what;
		}
	}
	// The game's own hearing: a convoy is found from beside it.
	hydrophone_fixture::world w;
	w.add_convoy(60);
	const std::pair<angle, double> found = find_peak_noise(angle(45), 0.5, 45, w.gm);
	EXPECT_NEAR(60, found.first.raw(), 0.5);
	EXPECT_DOUBLE_EQ(w.gm.sonar_listen_ships(w.boat, found.first).first, found.second);
	EXPECT_EQ(45, find_peak_noise(angle(45), 0.5, 0, w.gm).first.raw());
}
