// One patrol of the built program as a player plays it, through the X server's test
// extension: from the main menu into a convoy battle, the periscope, a target, the
// fire-control computer's solution, and torpedoes that run, followed by the torpedo camera.
// Every step waits for the program's own log line, and leaves a picture in the build folder.
//
// Nothing is left to chance: KELVANE_SEED fixes the battle's layout and the torpedoes the boat
// sails with. The boat closes with the convoy as a player would (periscope at the ships,
// flank speed, time compressed) until the computer has a solution within its range.
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace program_fixture;

namespace patrol_test {

constexpr unsigned screen_w = 1024, screen_h = 768;
/// The seed of the battle: on 21 January 1943 a Type VIIc with electric torpedoes in every
/// tube, 10 km from the nearest ship.
constexpr const char* battle_seed = "6";

// Places on the screens, in the 1024 x 768 layout the 2D screens are drawn in.
// The menus: the main menu's entries from y 172, 8 apart; the single-mission menu's from 224,
// 16 apart.
const int single_mission_y = entry_y(172, 1, 8), convoy_battle_y = entry_y(224, 2, 16);
// The convoy battle's lists (lines 19 high below a frame of 4): the time of day at (760, 90),
// its line 2 "day"; the periods at (40, 340), line 5 January to May 1943.
constexpr int day_x = 860, day_y = 90 + 4 + 2 * 19 + 9, period_x = 200, period_y = 340 + 4 + 5 * 19 + 9;
// The start button at the foot of the set-up screens; the player's name field on the
// record's screen.
constexpr int start_x = 752, row_y = 720, name_x = 290, name_y = 105;

/// The range in metres of the last target the program selected; -1 before the first.
long last_range(const program_run& run)
{
	const auto at = run.output.rfind("target range: ");
	return at == std::string::npos ? -1 : std::atol(run.output.c_str() + at + 14);
}

/// A player at the program: keys and clicks that each wait for the line the program logs.
class patrol_player
{
public:
	patrol_player(program_run& r, x_player& p) : run(r), player(p) {}

	/// Presses the keys and waits for one more line `then`.
	bool press(std::initializer_list<KeySym> keys, const std::string& then,
		   std::chrono::milliseconds limit = hang_limit)
	{
		const unsigned seen = run.count(then);
		player.keys(keys);
		return run.wait_for_output(then, seen + 1, limit);
	}

	/// Clicks and waits for one more line `then`.
	bool click(int x, int y, const std::string& then)
	{
		const unsigned seen = run.count(then);
		player.click(x, y);
		return run.wait_for_output(then, seen + 1);
	}

	/// Presses a key and waits until the window shows something else.
	void key_and_see(KeySym key)
	{
		const std::vector<uint8_t> before = player.grab(screen_w, screen_h);
		player.keys({key});
		player.wait_until_changed(before, screen_w, screen_h);
	}

	void type(const std::string& word)
	{
		for (char c : word) {
			const bool upper = c >= 'A' && c <= 'Z';
			const KeySym k = XK_a + KeySym((upper ? c - 'A' : c - 'a'));
			if (upper)
				player.keys({XK_Shift_L, k});
			else
				player.keys({k});
		}
	}

	/// Sets the time scale by presses of keypad + or -, and waits until the program has it.
	bool time_scale(unsigned from, unsigned to)
	{
		const std::string line = "time scale: " + std::to_string(to) + "\n";
		const unsigned seen = run.count(line);
		for (unsigned s = from; s != to; s = to > from ? s * 2 : s / 2)
			player.keys({KeySym(to > from ? XK_KP_Add : XK_KP_Subtract)});
		return run.wait_for_output(line, seen + 1);
	}

	/// The periscope's sweep from the boat's heading to the right in steps of 10 degrees: at
	/// each step whether the lookout has a ship within 30 degrees (selecting it). The middle
	/// of the longest arc of such steps, in steps; -1 when no ship is in sight.
	int convoy_bearing()
	{
		player.keys({XK_v});
		std::vector<bool> seen(36);
		for (unsigned k = 0; k < 36; ++k) {
			if (k > 0)
				player.keys({XK_Shift_L, XK_period});
			const unsigned yes = run.count("target selected\n"), no = run.count("no target in view\n");
			player.keys({XK_space});
			const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
			while (run.count("target selected\n") == yes && run.count("no target in view\n") == no
			       && std::chrono::steady_clock::now() < end)
				run.wait_for_output("\n", run.count("\n") + 1, std::chrono::seconds(1));
			seen[k] = run.count("target selected\n") > yes;
		}
		// The longest arc, going round past north.
		int best_start = -1, best_length = 0;
		for (int start = 0; start < 36; ++start) {
			if (!seen[unsigned(start)] || seen[unsigned((start + 35) % 36)])
				continue;
			int length = 0;
			while (length < 36 && seen[unsigned((start + length) % 36)])
				++length;
			if (length > best_length) {
				best_start = start;
				best_length = length;
			}
		}
		if (best_start < 0)
			return std::find(seen.begin(), seen.end(), false) == seen.end() ? 0 : -1;
		return (best_start + best_length / 2) % 36;
	}

	/// Turns the periscope `steps` steps of 10 degrees right of the boat's heading.
	void view_at(int steps)
	{
		player.keys({XK_v});
		for (int i = 0; i < steps; ++i)
			player.keys({XK_Shift_L, XK_period});
	}

	program_run& run;
	x_player& player;
};

} // namespace patrol_test

using namespace patrol_test;

TEST(patrol, a_convoy_battle_from_the_menu_to_a_torpedo_hit)
{
	// The approach takes from two to ten minutes of a loaded machine, longer than a test of
	// the test command should; it runs by hand (see the README).
	if (!std::getenv("KELVANE_PATROL"))
		GTEST_SKIP() << "set KELVANE_PATROL=1 to play the patrol";
	const auto started = std::chrono::steady_clock::now();
	user_folders f;
	f.args.push_back("--nosound");
	program_run run(f.work.dir(), f.args, false, {{"KELVANE_SEED", battle_seed}});
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu")) << run.output;
	x_player x;
	ASSERT_TRUE(x.find_window(screen_w, screen_h));
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));
	patrol_player p(run, x);
	// A picture of what the window shows once two more frames have come (a new screen or
	// display is announced before its first frame).
	auto picture = [&](const std::string& name) {
		for (int i = 0; i < 2; ++i)
			x.wait_until_changed(x.grab(screen_w, screen_h), screen_w, screen_h, std::chrono::seconds(2));
		x.wait_until_drawn(screen_w, screen_h);
		x.save_picture("patrol_" + name + ".png", screen_w, screen_h);
	};
	picture("01_main_menu");

	// The set-up: a Type VIIc (the first type), a small convoy without escort (the first
	// lines), by day, early 1943; the record's screen under the player's name.
	ASSERT_TRUE(p.click(512, single_mission_y, "screen shown: single mission\n")) << run.output;
	ASSERT_TRUE(p.click(512, convoy_battle_y, "screen shown: convoy battle\n")) << run.output;
	x.click(day_x, day_y);
	x.click(period_x, period_y);
	x.wait_until_drawn(screen_w, screen_h);
	picture("02_convoy_battle");
	ASSERT_TRUE(p.click(start_x, row_y, "screen shown: player information\n")) << run.output;
	x.click(name_x, name_y);
	for (int i = 0; i < 40; ++i)
		x.keys({XK_BackSpace});
	p.type("Kelvin");
	picture("03_player_information");
	ASSERT_TRUE(p.click(start_x, row_y, "game running\n")) << run.output;
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));

	// The boat surfaces and closes with the convoy until a torpedo reaches a ship for sure
	// (the electric torpedo runs 3 000 m): the periscope at the ships, a target selected (its
	// range logged), the boat's course at it, flank speed and some game time compressed, less
	// the closer it is.
	x.keys({XK_s});
	ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n")) << run.output;
	picture("04_periscope");
	int bearing = -1;
	long range = -1;
	// The fire-control computer's bearing dial turns 2.5 degrees a second of game time behind
	// a target's bearing: a torpedo fired before it caught up misses. The boat stops near the
	// target, and fires only when the target still lies ahead after some game time passed.
	bool stopped_near = false, ready = false;
	for (int attempt = 0; attempt < 40 && !ready; ++attempt) {
		if (attempt > 0) {
			// The game may have moved the player to the chart meanwhile.
			ASSERT_TRUE(p.press({XK_F5}, "display shown: 5\n")) << run.output;
			ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n")) << run.output;
		}
		const unsigned ranges = run.count("target range: ");
		bool swept = false;
		if (bearing >= 0) {
			p.view_at(bearing);
			p.press({XK_space}, "\n", std::chrono::seconds(20));
		}
		if (run.count("target range: ") == ranges) {
			swept = true;
			bearing = p.convoy_bearing();
			ASSERT_GE(bearing, 0) << "the convoy in sight\n" << run.output;
			p.view_at(bearing);
			ASSERT_TRUE(p.press({XK_space}, "target range: ")) << run.output;
		}
		ASSERT_TRUE(run.wait_for_output("target range: ", ranges + 1)) << run.output;
		range = last_range(run);
		unsigned scale = 0;
		if (range >= 0 && range < 2000) {
			ready = stopped_near && !swept;
			// Engines stopped; the dial catches up with the target's bearing.
			x.keys({XK_h});
			x.keys({XK_6});
			stopped_near = true;
			scale = ready ? 8 : 64;
		} else {
			// The boat's course at the target at flank speed: from now on it lies ahead.
			x.keys({XK_h});
			x.keys({XK_5});
			stopped_near = false;
			scale = range > 6000 ? 1024 : range > 3000 ? 256 : 32;
		}
		bearing = 0;
		ASSERT_TRUE(p.time_scale(1, scale)) << run.output;
		std::this_thread::sleep_for(std::chrono::seconds(ready ? 2 : 3));
		ASSERT_TRUE(p.time_scale(scale, 1)) << run.output;
	}
	ASSERT_TRUE(ready) << run.output;
	// The target selected afresh: a current solution with the dial where it belongs.
	p.view_at(0);
	ASSERT_TRUE(p.press({XK_space}, "target range: ")) << run.output;
	range = last_range(run);
	std::printf("patrol: fired at %ld m after %.0f s\n", range,
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
	ASSERT_LT(range, 2500) << run.output;
	std::this_thread::sleep_for(std::chrono::seconds(1));
	const unsigned shots = run.count("torpedo fired\n");
	ASSERT_TRUE(p.press({XK_t}, "torpedo fired\n")) << run.output;
	picture("05_periscope_target");
	// The fire-control computer with the target's solution.
	ASSERT_TRUE(p.press({XK_F11}, "display shown: 13\n")) << run.output;
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));
	picture("06_fire_control");
	// The torpedo camera follows the torpedo on its run; the first hit damages the ship.
	p.key_and_see(XK_k);
	picture("07_torpedo_camera");
	ASSERT_TRUE(p.time_scale(1, 8)) << run.output;
	ASSERT_TRUE(run.wait_for_output("torpedo hit: ")) << run.output;
	ASSERT_TRUE(p.time_scale(8, 1)) << run.output;
	picture("08_torpedo_hit");
	EXPECT_EQ(run.count("torpedo fired\n"), shots + 1) << run.output;

	// Closing the window in the middle of the game ends the program as the menus' quit does.
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
	std::printf("patrol: %.0f s\n",
		    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}
