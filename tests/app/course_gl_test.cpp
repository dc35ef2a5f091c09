// A course ordered in the built program holds on the game's waves: on the bridge the player
// turns the view off the bow and orders the boat onto it (the key `h`), at full speed on the
// surface, and lets ten minutes of game time pass under time compression. The info panel's
// course, which the program logs with the game time whenever the time scale changes, is still
// the ordered one; the chart with the panel is left as a picture in the build folder.
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

using namespace program_fixture;

namespace course_test {

constexpr unsigned screen_w = 1024, screen_h = 768;
/// The battle of the patrol: a Type VIIc, 10 km from the nearest ship of a convoy without
/// escort, by day.
constexpr const char* battle_seed = "6";

/// What the program last logged of its info panel: the course and the game time of day (s);
/// -1 before the first such line.
struct panel_reading
{
	int course = -1;
	int time_s = -1;
};

panel_reading last_panel(const program_run& run)
{
	panel_reading p;
	const auto at = run.output.rfind("panel: course ");
	if (at == std::string::npos || run.output.find('\n', at) == std::string::npos)
		return p;
	int h = 0, m = 0, s = 0;
	if (std::sscanf(run.output.c_str() + at, "panel: course %d, time %d:%d:%d", &p.course, &h, &m, &s) == 4)
		p.time_s = (h * 60 + m) * 60 + s;
	return p;
}

/// Presses the keys and waits for one more line `then`.
bool press(program_run& run, x_player& x, std::initializer_list<KeySym> keys, const std::string& then,
	   std::chrono::milliseconds limit = hang_limit)
{
	const unsigned seen = run.count(then);
	x.keys(keys);
	return run.wait_for_output(then, seen + 1, limit);
}

bool click(program_run& run, x_player& x, int at_x, int at_y, const std::string& then)
{
	const unsigned seen = run.count(then);
	x.click(at_x, at_y);
	return run.wait_for_output(then, seen + 1);
}

/// From time scale `from` to `to` by presses of keypad + or -, waiting until the program has
/// it (and has logged its panel).
bool time_scale(program_run& run, x_player& x, unsigned from, unsigned to)
{
	const std::string line = "time scale: " + std::to_string(to) + "\n";
	const unsigned seen = run.count(line), panels = run.count("panel: course ");
	unsigned presses = 0;
	for (unsigned s = from; s != to; s = to > from ? s * 2 : s / 2, ++presses)
		x.keys({KeySym(to > from ? XK_KP_Add : XK_KP_Subtract)});
	return run.wait_for_output(line, seen + 1) && run.wait_for_output("panel: course ", panels + presses);
}

} // namespace course_test

using namespace course_test;

TEST(course, an_ordered_course_reads_the_same_on_the_panel_ten_game_minutes_later)
{
	user_folders f;
	f.args.push_back("--nosound");
	program_run run(f.work.dir(), f.args, false, {{"KELVANE_SEED", battle_seed}});
	x_player x;
	ASSERT_TRUE(main_menu_shown(run, x, screen_w, screen_h)) << run.output;
	ASSERT_TRUE(click(run, x, 512, single_mission_y, "screen shown: single mission\n")) << run.output;
	ASSERT_TRUE(click(run, x, 512, convoy_battle_y, "screen shown: convoy battle\n")) << run.output;
	x.click(day_x, day_y);
	x.click(period_x, period_y);
	ASSERT_TRUE(click(run, x, start_x, row_y, "screen shown: player information\n")) << run.output;
	ASSERT_TRUE(click(run, x, start_x, row_y, "game running\n")) << run.output;
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));

	// Surfaced, at full speed, on the bridge (which the boat refuses while it is awash): the
	// view 60 degrees to starboard of the bow.
	x.keys({XK_s});
	x.keys({XK_4});
	bool on_bridge = false;
	for (int i = 0; i < 10 && !on_bridge; ++i) {
		ASSERT_TRUE(time_scale(run, x, 1, 64)) << run.output;
		std::this_thread::sleep_for(std::chrono::seconds(2));
		ASSERT_TRUE(time_scale(run, x, 64, 1)) << run.output;
		on_bridge = press(run, x, {XK_F4}, "display shown: 4\n", std::chrono::seconds(10));
	}
	ASSERT_TRUE(on_bridge) << run.output;
	x.keys({XK_v});
	for (int i = 0; i < 6; ++i)
		x.keys({XK_Shift_L, XK_period});
	const unsigned panels = run.count("panel: course ");
	ASSERT_TRUE(press(run, x, {XK_h}, "course ordered: ")) << run.output;
	ASSERT_TRUE(run.wait_for_output("panel: course ", panels + 1)) << run.output;
	const std::string::size_type at = run.output.rfind("course ordered: ");
	const double ordered = std::atof(run.output.c_str() + at + 16);
	const int ordered_at = last_panel(run).time_s;
	ASSERT_GE(ordered_at, 0) << run.output;

	// Ten minutes of game time and more on the chart, compressed (the waves move on once a
	// frame); the panel read whenever the scale comes back. A hull rolling hard swings its
	// bow by a few degrees for a moment: three readings some game seconds apart, the middle
	// one counts.
	ASSERT_TRUE(press(run, x, {XK_F5}, "display shown: 5\n")) << run.output;
	// The panel's readings off the ordered course, degrees.
	std::vector<double> off;
	int passed_s = 0;
	for (int round = 0; round < 40 && off.size() < 3; ++round) {
		const bool early = passed_s < 600;
		const unsigned scale = early ? 256 : 8;
		ASSERT_TRUE(time_scale(run, x, 1, scale)) << run.output;
		std::this_thread::sleep_for(std::chrono::seconds(early ? 5 : 1));
		ASSERT_TRUE(time_scale(run, x, scale, 1)) << run.output;
		const panel_reading now = last_panel(run);
		passed_s = (now.time_s - ordered_at + 86400) % 86400;
		if (passed_s >= 600)
			off.push_back(std::remainder(now.course - ordered, 360.0));
	}
	ASSERT_EQ(off.size(), 3u) << run.output;
	std::sort(off.begin(), off.end());
	std::printf("course: ordered %.1f, the panel reads it %+.1f, %+.1f and %+.1f degrees off after %d s of game time\n",
		    ordered, off[0], off[1], off[2], passed_s);
	EXPECT_LE(std::fabs(off[1]), 2.0) << run.output;

	// The chart, with the panel's course.
	for (int i = 0; i < 2; ++i)
		x.wait_until_changed(x.grab(screen_w, screen_h), screen_w, screen_h, std::chrono::seconds(10));
	x.save_picture("course_held_after_ten_minutes.png", screen_w, screen_h);
}
