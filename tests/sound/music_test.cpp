/*
 * Tests the sound module's pure helpers with fixed numbers, so no audio device is needed.
 * place_sfx turns a listener position, heading and source position into a mixer distance step and
 * angle, or into nothing when the source is out of range. random_index scales a draw to a list
 * index, machine_sound_number maps a throttle to one of a machine's sounds, and track_after picks
 * the next playlist track for each playback mode. Each test walks a table of cases and tags any
 * failure with the case that caused it.
 */
#include "sound/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The hearing range depends on who is below z = 0: 20000 with both under, 30000 with only the
// listener under, 5000 with only the source under and 10000 otherwise. At the range the step is
// 255, and one unit further there is no placement. A z of exactly 0 counts as the surface.
TEST(place_sfx, range_and_distance_step_depend_on_who_is_under_water)
{
	const struct
	{
		const char* what;
		double listener_z, source_z, distance;
		int step;   // -1: out of range
	} cases[] = {
		{"both under water, at the edge of hearing", -10, -10, 20000, 255},
		{"both under water, beyond it", -10, -10, 20001, -1},
		{"both under water, one step", -10, -10, 78.43, 1},
		{"listener under, source on the surface", -0.1, 0, 30000, 255},
		{"listener under, source above, beyond", -0.1, 0, 30001, -1},
		{"listener on the surface, source under", 0, -5, 5000, 255},
		{"listener on the surface, source under, beyond", 0, -5, 5001, -1},
		{"both above", 0, 10, 10000, 255},
		{"both above, beyond", 0, 10, 10001, -1},
		{"both above, beside the listener", 0, 0, 39.2, 0},
	};
	for (const auto& c : cases) {
		// The source lies east of the listener at exactly the straight-line distance given.
		const double dz = c.source_z - c.listener_z;
		// This needs distance >= |dz|, which holds in every case. For example, the
		// surface-listener cases have dz = -5, so x = sqrt(5000² - 25).
		const double x = std::sqrt(c.distance * c.distance - dz * dz);
		const auto p = place_sfx(vector3(0, 0, c.listener_z), 0.0, vector3(x, 0, c.source_z));
		if (c.step < 0) {
			EXPECT_FALSE(p) << c.what;
		} else {
			ASSERT_TRUE(p) << c.what;
			EXPECT_EQ(p->distance, c.step) << c.what;
		}
	}
	// A NaN coordinate gives no placement rather than a meaningless step.
	EXPECT_FALSE(place_sfx({}, 0.0, vector3(std::numeric_limits<double>::quiet_NaN(), 0, 0)));
}

// The expected angle is the bearing minus the heading, wrapped into 0..359. Heading 90 with a
// source north gives -90, read as 270, and heading 720 acts as 0. A source on the listener counts
// as bearing 0, so heading 10 gives 350. Heading 0.5 with a source north gives -0.5, or 359.5, and
// the test expects 359, so the fraction is not rounded up.
TEST(place_sfx, the_angle_is_the_bearing_relative_to_the_heading)
{
	const struct
	{
		double heading;
		double x, y;   // source offset from the listener (x east, y north)
		int angle;     // the mixer's angle: 90 starboard, 270 port
	} cases[] = {
		{0, 0, 100, 0},       {0, 100, 0, 90},      {0, 0, -100, 180},   {0, -100, 0, 270},
		{90, 0, 100, 270},    {270, 0, 100, 90},    {90, 100, 0, 0},     {-90, 0, 100, 90},
		{720, 100, 0, 90},    {45, 100, 100, 0},    {10, 0, 0, 350},     {0.5, 0, 100, 359},
	};
	for (const auto& c : cases) {
		// The listener sits at (5, 5), so the result depends on the offset alone.
		const auto p = place_sfx(vector3(5, 5, 0), c.heading, vector3(5 + c.x, 5 + c.y, 0));
		ASSERT_TRUE(p);
		EXPECT_EQ(p->angle, c.angle) << "heading " << c.heading << ", source " << c.x << ", " << c.y;
	}
}

// The index is the draw times the size with the fraction dropped, so 4 × 0.25 = 1. A draw of
// exactly 1 would give 4 and is held to the last entry, and an empty list yields 0.
TEST(random_index, scales_the_draw_and_gives_the_last_entry_for_one)
{
	EXPECT_EQ(random_index(4, 0.0), 0u);
	EXPECT_EQ(random_index(4, 0.2499), 0u);
	EXPECT_EQ(random_index(4, 0.25), 1u);
	EXPECT_EQ(random_index(4, 0.9999), 3u);
	EXPECT_EQ(random_index(4, 1.0), 3u);
	EXPECT_EQ(random_index(1, 1.0), 0u);
	EXPECT_EQ(random_index(0, 0.5), 0u);
}

TEST(machine_sound_number, throttle_ranges_select_the_sounds_in_order)
{
	// Four sounds: 0..19 silence, then 20 per sound, the last reaching 100.
	const unsigned expected[][2] = {{0, 0},  {19, 0}, {20, 1}, {39, 1}, {40, 2}, {59, 2},
					{60, 3}, {79, 3}, {80, 4}, {100, 4}, {250, 4}};
	for (const auto& [throttle, number] : expected)
		EXPECT_EQ(machine_sound_number(4, throttle), number) << "throttle " << throttle;
	// Whatever the count, full throttle 100 selects the last sound, number n.
	for (unsigned n = 1; n <= 6; ++n)
		EXPECT_EQ(machine_sound_number(n, 100), n) << n << " sounds";
	EXPECT_EQ(machine_sound_number(0, 100), 0u) << "a machine without sounds is silent";
}

TEST(track_after, each_mode_chooses_its_next_track)
{
	// loop_list steps to the next index and wraps. loop_track and unknown modes keep the current
	// one. Shuffle picks from the draw, where 0 gives the first of three tracks and 1 gives the
	// last.
	EXPECT_EQ(track_after(0, 3, music::loop_list, 0.9), 1u);
	EXPECT_EQ(track_after(2, 3, music::loop_list, 0.9), 0u) << "the first follows the last";
	EXPECT_EQ(track_after(1, 3, music::loop_track, 0.9), 1u);
	EXPECT_EQ(track_after(1, 3, music::playback_mode(7), 0.9), 1u) << "unknown modes repeat";
	EXPECT_EQ(track_after(1, 3, music::shuffle_track, 0.0), 0u);
	EXPECT_EQ(track_after(1, 3, music::shuffle_track, 1.0), 2u);
}

} // namespace
