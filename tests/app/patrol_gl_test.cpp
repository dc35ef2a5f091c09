// One patrol of the built program as a player plays it, through the X server's test
// extension: from the main menu into a convoy battle, the periscope, a target, the
// fire-control computer's solution, torpedoes that run, followed by the torpedo camera, until
// the ship they hit goes down; periscope depth held at slow speed and at all stop; the game
// saved, left, loaded again from the menu and left for good, through the results and the
// high-score message to the hall of fame with the player's name, which the program keeps in
// its high-score file. Every step waits for the program's own log line, and leaves a picture
// in the build folder.
//
// Nothing is left to chance: KELVANE_SEED fixes the battle's layout and the torpedoes the boat
// sails with. The boat closes with the convoy as a player would (periscope at the ships,
// flank speed, time compressed) until the computer has a solution within its range; it fires
// only when the computer's bearing dial has caught up with the target, and fires again at the
// ship it hit until that ship sinks (a hit sinks a ship or only damages it).
//
// Beside it, a short game on the firing range: a torpedo saved as it leaves the tube, and the
// torpedo of the game loaded from that save ending its run as the one of the game it was saved
// from did.
#include "app/highscorelist.h"
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace program_fixture;

namespace patrol_test {

constexpr unsigned screen_w = 1024, screen_h = 768;
/// The seed of the battle: on 21 January 1943 a Type VIIc with electric torpedoes in every
/// tube, 10 km from the nearest ship.
constexpr const char* battle_seed = "6";

// Places on the screens, in the 1024 x 768 layout the 2D screens are drawn in (the menus and
// the convoy battle's set-up in program_fixture.h). The player's name field on the record's
// screen.
constexpr int name_x = 290, name_y = 105;
// The load/save/quit dialogue: the description's field at (200, 40), 684 x 40. From the menu
// its buttons are load, erase and cancel, of equal width. In a game they are load, save,
// erase, quit and cancel ("Back to the game"): too long a row for equal buttons, so each is
// as wide as its English label in the menu's typewriter font (its metric file gives 117, 105,
// 115, 105 and 183 pixels) and a fifth of what is left (51): save spans 224 to 380, quit 578
// to 734.
constexpr int save_name_x = 200 + 684 / 2, save_name_y = 40 + 40 / 2;
constexpr int save_x = (224 + 380) / 2, quit_x = (578 + 734) / 2;
const int menu_load_x = row_button_x(3, 0);
// A notice or a question over it: half the screen (512 x 384) in its middle; its buttons' tops
// 64 above its foot, a line of the font and four frames high. A notice's Ok in the middle, a
// question's Ok in the middle of the left half.
constexpr int notice_ok_x = 512, question_ok_x = 256 + 512 / 4, notice_ok_y = 192 + 384 - 64 + 10;
// The results, the high-score message and the hall of fame: their Continue at (448, 720),
// 128 x 32.
constexpr int continue_x = 448 + 128 / 2, continue_y = 720 + 32 / 2;
// The single-mission menu's saved games (4th) and back (5th); the main menu's quit (8th).
const int saved_games_y = entry_y(224, 4, 16), single_back_y = entry_y(224, 5, 16),
	  quit_program_y = entry_y(172, 8, 8);
/// The player's name on the record's screen, and the description the game is saved under.
const std::string player_name = "Kelvin", save_description = "Patrol";

/// The rest of the last log line with `text` (after the thread's name and the time), once the
/// program wrote all of it; empty before.
std::string last_line(const program_run& run, const std::string& text)
{
	const auto at = run.output.rfind(text);
	if (at == std::string::npos)
		return std::string();
	const auto end = run.output.find('\n', at);
	if (end == std::string::npos)
		return std::string();
	return run.output.substr(at + text.size(), end - at - text.size());
}

/// What the program logs when the player identifies the selected target: the ship, its damage
/// (a ship hit before is damaged), its range, its bearing from the bow (degrees to the right)
/// and how far the fire-control computer's bearing dial still lags behind that.
struct identified_target
{
	std::string ship;
	unsigned damage = 0;
	long range = -1, bearing = -1, dial_off = -1;
};

identified_target last_identified(const program_run& run)
{
	identified_target t;
	const std::string line = last_line(run, "target identified: ");
	const auto d = line.rfind(", damage ");
	if (d == std::string::npos)
		return t;
	t.ship = line.substr(0, d);
	std::sscanf(line.c_str() + d, ", damage %u %%, range %ld m, bearing %ld deg, dial off %ld deg", &t.damage,
		    &t.range, &t.bearing, &t.dial_off);
	return t;
}

/// The range in metres of the last target the program selected; -1 before the first.
long last_range(const program_run& run)
{
	const std::string line = last_line(run, "target range: ");
	return line.empty() ? -1 : std::atol(line.c_str());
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

	/// Clicks into a text field, empties it and types `text`.
	void fill_field(int x, int y, const std::string& text)
	{
		player.click(x, y);
		for (int i = 0; i < 40; ++i)
			player.keys({XK_BackSpace});
		type(text);
	}

	/// The periscope, by way of the chart (the game may show the periscope already).
	bool to_periscope()
	{
		return press({XK_F5}, "display shown: 5\n") && press({XK_F2}, "display shown: 2\n");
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

	/// Waits for one more of any of the lines: the index of the first that came, -1 when none
	/// came within `limit`.
	int wait_for_any(const std::vector<std::string>& lines, std::chrono::seconds limit)
	{
		std::vector<unsigned> seen;
		for (const std::string& l : lines)
			seen.push_back(run.count(l));
		const auto end = std::chrono::steady_clock::now() + limit;
		while (true) {
			for (size_t i = 0; i < lines.size(); ++i)
				if (run.count(lines[i]) > seen[i])
					return int(i);
			if (std::chrono::steady_clock::now() >= end)
				return -1;
			run.wait_for_output("\n", run.count("\n") + 1, std::chrono::seconds(1));
		}
	}

	/// The rest of the last line with `prefix` once the program wrote all of it (it waits).
	std::string line_of(const std::string& prefix)
	{
		for (int i = 0; i < 20; ++i) {
			const std::string line = last_line(run, prefix);
			if (!line.empty())
				return line;
			run.wait_for_output("\n", run.count("\n") + 1, std::chrono::seconds(1));
		}
		return std::string();
	}

	/// Lets game time pass at the time scale, for about `real` of the machine's time.
	bool let_time_pass(unsigned scale, std::chrono::seconds real)
	{
		if (!time_scale(1, scale))
			return false;
		std::this_thread::sleep_for(real);
		return time_scale(scale, 1);
	}

	/// Identifies the selected target (what the program logs of it); an empty ship when the
	/// program logged nothing.
	identified_target identify(std::chrono::seconds limit = std::chrono::seconds(60))
	{
		if (!press({XK_i}, " deg\n", limit))
			return identified_target();
		return last_identified(run);
	}

	/// Fires a torpedo at the selected target once the fire-control computer's bearing dial
	/// has caught up with the target's bearing (it turns 2.5 degrees a second of game time); a
	/// tube still being loaded gets game time too. The target as identified before the shot;
	/// an empty ship when no torpedo left.
	identified_target aim_and_fire()
	{
		identified_target t;
		for (int i = 0; i < 30; ++i) {
			t = identify();
			if (t.ship.empty() || t.dial_off <= 1)
				break;
			if (!let_time_pass(16, std::chrono::seconds(2)))
				return identified_target();
		}
		std::printf("patrol: aiming at %s (damage %u %%) at %ld m, the dial %ld degrees off\n", t.ship.c_str(),
			    t.damage, t.range, t.dial_off);
		if (t.ship.empty() || t.dial_off > 1)
			return identified_target();
		for (int i = 0; i < 20; ++i) {
			player.keys({XK_t});
			const int fired = wait_for_any({"torpedo fired\n", "no torpedo fired"}, std::chrono::seconds(60));
			if (fired == 0)
				return t;
			if (fired < 0 || !let_time_pass(64, std::chrono::seconds(3)))
				break;
		}
		return identified_target();
	}

	/// The periscope, turned at the selected target, or at `last_bearing` when the game has
	/// let go of it (a ship that sank is no target).
	bool look_at_target(long last_bearing)
	{
		if (!press({XK_F5}, "display shown: 5\n") || !press({XK_F2}, "display shown: 2\n"))
			return false;
		const identified_target t = identify(std::chrono::seconds(10));
		view_toward(t.ship.empty() ? last_bearing : t.bearing);
		return true;
	}

	/// Turns the periscope `degrees` right of the boat's heading.
	void view_toward(long degrees)
	{
		view_at(int(degrees / 10));
		for (long i = 0; i < degrees % 10; ++i)
			player.keys({XK_period});
	}

	/// Selects the ship `ship` again (damaged when it was hit) with the periscope at it, so
	/// that the fire-control computer takes its speed, course and range afresh (a ship hit
	/// slows down); when another ship is in the way, the periscope goes round for it.
	bool select_again(const std::string& ship, bool damaged)
	{
		const identified_target now = identify();
		if (now.ship == ship && (now.damage > 0) == damaged) {
			view_toward(now.bearing);
			player.keys({XK_space});
			if (wait_for_any({"target selected\n", "no target in view\n"}, std::chrono::seconds(60)) == 0) {
				const identified_target t = identify();
				if (t.ship == ship && (t.damage > 0) == damaged)
					return true;
			}
		}
		return damaged && select_damaged(ship);
	}

	/// The boat closes with the selected target at flank speed until it is within `range`
	/// metres, and stops there.
	bool close_in(long range)
	{
		for (int i = 0; i < 20; ++i) {
			const identified_target t = identify();
			if (t.ship.empty())
				return false;
			if (t.range <= range)
				break;
			view_toward(t.bearing);
			player.keys({XK_h});
			player.keys({XK_5});
			if (!let_time_pass(32, std::chrono::seconds(3)))
				return false;
		}
		player.keys({XK_6});
		return identify().range <= range;
	}

	/// Sweeps the periscope round from the boat's heading, selecting the ship in view at each
	/// step of 10 degrees, until the selected ship is `ship` and damaged (the one hit before);
	/// it stays selected. False when no such ship is in sight.
	bool select_damaged(const std::string& ship)
	{
		player.keys({XK_v});
		for (unsigned k = 0; k < 36; ++k) {
			if (k > 0)
				player.keys({XK_Shift_L, XK_period});
			const int selected = [&] {
				player.keys({XK_space});
				return wait_for_any({"target selected\n", "no target in view\n"}, std::chrono::seconds(60));
			}();
			if (selected != 0)
				continue;
			const identified_target t = identify();
			if (t.ship == ship && t.damage > 0)
				return true;
		}
		return false;
	}

	program_run& run;
	x_player& player;
};

} // namespace patrol_test

using namespace patrol_test;

TEST(patrol, a_convoy_battle_from_the_menu_to_the_hall_of_fame)
{
	// The patrol takes from three to fifteen minutes of a loaded machine, longer than a test of
	// the test command should; it runs by hand (see the README).
	if (!std::getenv("KELVANE_PATROL"))
		GTEST_SKIP() << "set KELVANE_PATROL=1 to play the patrol";
	const auto started = std::chrono::steady_clock::now();
	auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
	user_folders f;
	f.args.push_back("--nosound");
	program_run run(f.work.dir(), f.args, false, {{"KELVANE_SEED", battle_seed}});
	x_player x;
	ASSERT_TRUE(main_menu_shown(run, x, screen_w, screen_h)) << run.output;
	patrol_player p(run, x);
	// A picture of what the window shows once two more frames have come (a new screen or
	// display is announced before its first frame).
	auto picture = [&](const std::string& name) {
		for (int i = 0; i < 2; ++i)
			x.wait_until_changed(x.grab(screen_w, screen_h), screen_w, screen_h, std::chrono::seconds(2));
		x.wait_until_drawn(screen_w, screen_h);
		x.save_picture("patrol_" + name + ".png", screen_w, screen_h);
	};
	// A click that opens a notice or a question over a dialogue (nothing is logged for it):
	// the click, then the window's change.
	auto click_and_see = [&](int at_x, int at_y) {
		const std::vector<uint8_t> before = x.grab(screen_w, screen_h);
		x.click(at_x, at_y);
		return x.wait_until_changed(before, screen_w, screen_h, std::chrono::seconds(60));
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
	p.fill_field(name_x, name_y, player_name);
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
	// The boat stops near the target, and fires only when the target still lies ahead after
	// some game time passed.
	bool stopped_near = false, ready = false;
	for (int attempt = 0; attempt < 40 && !ready; ++attempt) {
		if (attempt > 0) {
			// The game may have moved the player to the chart meanwhile.
			ASSERT_TRUE(p.to_periscope()) << run.output;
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
		ASSERT_TRUE(p.let_time_pass(scale, std::chrono::seconds(ready ? 2 : 3))) << run.output;
	}
	ASSERT_TRUE(ready) << run.output;
	// The target selected afresh: a current solution with the dial where it belongs.
	p.view_at(0);
	ASSERT_TRUE(p.press({XK_space}, "target range: ")) << run.output;
	range = last_range(run);
	std::printf("patrol: fired at %ld m after %.0f s\n", range, seconds());
	ASSERT_LT(range, 2500) << run.output;
	const unsigned shots = run.count("torpedo fired\n");
	identified_target aimed = p.aim_and_fire();
	ASSERT_FALSE(aimed.ship.empty()) << run.output;
	picture("05_periscope_target");
	// The fire-control computer with the target's solution.
	ASSERT_TRUE(p.press({XK_F11}, "display shown: 13\n")) << run.output;
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));
	picture("06_fire_control");
	// The torpedo camera follows the torpedo on its run.
	p.key_and_see(XK_k);
	picture("07_torpedo_camera");

	// A hit sinks its ship or only damages it: the boat fires at the ship it hit until it
	// sinks (the next torpedo may hit another ship). A torpedo that misses or fails to go off
	// is followed by another at the same target.
	std::string hit_ship, sunk_line;
	for (int torpedo = 1; torpedo <= 10 && sunk_line.empty(); ++torpedo) {
		if (torpedo > 1) {
			ASSERT_TRUE(p.to_periscope()) << run.output;
			// The ship hit before (or aimed at, when none was hit) selected afresh, near
			// enough for the torpedo to catch it up, and aimed at anew.
			const std::string ship = hit_ship.empty() ? aimed.ship : hit_ship;
			ASSERT_TRUE(p.close_in(1200)) << run.output;
			// Another ship may stand in front of it for a while: game time passes until the
			// lookout has it clear again.
			bool selected = false;
			for (int look = 0; look < 6 && !selected; ++look) {
				if (look > 0) {
					ASSERT_TRUE(p.let_time_pass(32, std::chrono::seconds(3))) << run.output;
				}
				selected = p.select_again(ship, !hit_ship.empty());
			}
			ASSERT_TRUE(selected) << "the ship is in sight\n" << run.output;
			aimed = p.aim_and_fire();
			ASSERT_FALSE(aimed.ship.empty()) << run.output;
			picture("08_torpedo_" + std::to_string(torpedo) + "_fired");
		}
		const unsigned sinkings = run.count("ship sunk: ");
		// The torpedo runs 3 000 m at 30 knots: at most 200 s of game time, 75 s of the
		// machine's at 32 times at four frames a second.
		ASSERT_TRUE(p.time_scale(1, 32)) << run.output;
		const int outcome = p.wait_for_any({"torpedo hit: ", "torpedo dud: "}, std::chrono::seconds(150));
		std::printf("patrol: torpedo %d %s after %.0f s\n", torpedo,
			    outcome == 0 ? "hit" : outcome == 1 ? "failed to go off" : "missed", seconds());
		// A ship hit that goes down does so at once: the sinking is logged with the hit.
		if (outcome == 0) {
			hit_ship = p.line_of("torpedo hit: ");
			if (run.wait_for_output("ship sunk: ", sinkings + 1, std::chrono::seconds(5)))
				sunk_line = p.line_of("ship sunk: ");
		}
		ASSERT_TRUE(p.time_scale(32, 1)) << run.output;
		if (outcome == 0 && p.look_at_target(aimed.bearing))
			picture(sunk_line.empty() ? "08_torpedo_" + std::to_string(torpedo) + "_hit" : "09_ship_sunk");
	}
	ASSERT_FALSE(sunk_line.empty()) << run.output;
	EXPECT_GT(run.count("torpedo fired\n"), shots) << run.output;
	// The sink record: the ship hit, with its tonnage.
	const auto comma = sunk_line.rfind(", ");
	ASSERT_NE(comma, std::string::npos) << sunk_line;
	EXPECT_EQ(sunk_line.substr(0, comma), hit_ship) << run.output;
	const unsigned long tons = std::strtoul(sunk_line.c_str() + comma + 2, nullptr, 10);
	EXPECT_GT(tons, 0u) << sunk_line;
	EXPECT_EQ(sunk_line.substr(sunk_line.size() - 4), " BRT") << sunk_line;
	std::printf("patrol: %s sunk after %.0f s\n", sunk_line.c_str(), seconds());
	std::fflush(stdout);

	// Periscope depth, held at slow speed and then at all stop (the convoy is no longer
	// needed: the boat started at the edge of the lookout's range): the boat goes down, and the
	// periscope stays usable at each speed for a minute of game time, neither refused nor
	// given up for the chart. Game time is counted in frames: under time compression each
	// frame moves the game on by the scale / 30 s.
	auto game_time_passes = [&](double game_s) {
		constexpr unsigned scale = 32;
		if (!p.time_scale(1, scale))
			return false;
		const unsigned frames = unsigned(game_s * 30.0 / scale) + 1;
		for (unsigned i = 0; i < frames; ++i)
			if (!x.wait_until_changed(x.grab(screen_w, screen_h), screen_w, screen_h, std::chrono::seconds(60)))
				return false;
		return p.time_scale(scale, 1);
	};
	x.keys({XK_2});
	x.keys({XK_p});
	ASSERT_TRUE(game_time_passes(180)) << run.output;
	ASSERT_TRUE(p.to_periscope()) << "the periscope at periscope depth\n" << run.output;
	// The scope raised: the eye out of the water.
	x.keys({XK_0});
	ASSERT_TRUE(game_time_passes(5)) << run.output;
	picture("09a_periscope_depth");
	const unsigned charts = run.count("display shown: 5\n"), refused = run.count("periscope refused"),
		       left = run.count("periscope left");
	ASSERT_TRUE(game_time_passes(60)) << run.output;
	EXPECT_EQ(run.count("display shown: 5\n"), charts) << "at slow speed\n" << run.output;
	x.keys({XK_6});
	x.keys({XK_p});
	// The boat loses its way over a minute or two, and must hold its depth all the while.
	ASSERT_TRUE(game_time_passes(180)) << run.output;
	EXPECT_EQ(run.count("display shown: 5\n"), charts) << "at all stop\n" << run.output;
	EXPECT_EQ(run.count("periscope left"), left) << run.output;
	// Asked for again, the periscope comes at once.
	ASSERT_TRUE(p.press({XK_F5}, "display shown: 5\n")) << run.output;
	ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n", std::chrono::seconds(20))) << run.output;
	EXPECT_EQ(run.count("periscope refused"), refused) << run.output;
	picture("09b_periscope_depth_all_stop");
	// The game is saved at periscope depth, and the loaded game goes on there.

	// Escape leaves the game for its menu: the game saved under a description, the file in
	// the save-game folder, and the game left.
	ASSERT_TRUE(p.press({XK_Escape}, "screen shown: game menu\n")) << run.output;
	p.fill_field(save_name_x, save_name_y, save_description);
	picture("10_game_menu");
	ASSERT_TRUE(p.click(save_x, row_y, "game saved: ")) << run.output;
	picture("11_game_saved");
	const std::string saved = p.line_of("game saved: ");
	ASSERT_EQ(saved.rfind(f.work.path("save"), 0), 0u) << saved;
	ASSERT_TRUE(std::filesystem::is_regular_file(saved)) << saved;
	EXPECT_GT(std::filesystem::file_size(saved), 0u) << saved;
	ASSERT_TRUE(click_and_see(notice_ok_x, notice_ok_y)) << "the notice's Ok\n" << run.output;
	// A game saved in the menu is left without a question, to its results.
	ASSERT_TRUE(p.click(quit_x, row_y, "screen shown: results\n")) << run.output;
	picture("12_results_of_the_patrol");
	ASSERT_TRUE(p.click(continue_x, continue_y, "screen shown: high-score message\n")) << run.output;
	ASSERT_TRUE(p.click(continue_x, continue_y, "screen shown: hall of fame\n")) << run.output;
	// The set-up screen comes back, and its back button leads to the single-mission menu
	// that opened it (and still runs: nothing more is shown).
	ASSERT_TRUE(p.click(continue_x, continue_y, "screen shown: convoy battle\n")) << run.output;
	ASSERT_TRUE(p.click(back_x, row_y, "screen left: convoy battle\n")) << run.output;

	// The saved game loaded from the menu: the menu's load dialogue lists it, first and
	// selected.
	ASSERT_TRUE(p.click(512, saved_games_y, "screen shown: saved games\n")) << run.output;
	picture("13_saved_games");
	ASSERT_TRUE(p.click(menu_load_x, row_y, "game to load: ")) << run.output;
	EXPECT_EQ(p.line_of("game to load: "), saved) << run.output;
	const unsigned games = run.count("game running\n");
	ASSERT_TRUE(p.click(notice_ok_x, notice_ok_y, "game running\n")) << run.output;
	EXPECT_EQ(run.count("game running\n"), games + 1);
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));
	picture("14_loaded_game");
	// The game goes on at the periscope, its time passing.
	ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n")) << run.output;
	ASSERT_TRUE(p.let_time_pass(8, std::chrono::seconds(2))) << run.output;
	picture("15_loaded_game_goes_on");

	// The game left for good (not saved this time: a question first), its results with the
	// sinking, the high-score message and the hall of fame with the player's name.
	ASSERT_TRUE(p.press({XK_Escape}, "screen shown: game menu\n")) << run.output;
	ASSERT_TRUE(click_and_see(quit_x, row_y)) << run.output;
	picture("16_quit_question");
	ASSERT_TRUE(p.click(question_ok_x, notice_ok_y, "screen shown: results\n")) << run.output;
	picture("17_results");
	ASSERT_TRUE(p.click(continue_x, continue_y, "screen shown: high-score message\n")) << run.output;
	picture("18_high_score_message");
	ASSERT_TRUE(p.click(continue_x, continue_y, "screen shown: hall of fame\n")) << run.output;
	picture("19_hall_of_fame");
	// A game loaded from the menu ends in the single-mission menu that loaded it.
	ASSERT_TRUE(p.click(continue_x, continue_y, "screen left: hall of fame\n")) << run.output;
	ASSERT_TRUE(p.click(512, single_back_y, "screen left: single mission\n")) << run.output;
	picture("20_main_menu_again");

	// The menu's quit: the program ends and keeps the hall of fame in its high-score file,
	// the patrol's score (the tons sunk) under the player's name first.
	x.click(512, quit_program_y);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
	const std::string hsc_file = f.work.path("highscores") + "/mission.hsc";
	const std::string hsc = scratch_folder::read(hsc_file);
	EXPECT_NE(hsc.find(player_name), std::string::npos) << hsc.size() << " bytes";
	// Both games (the one saved and left, and the one loaded from its save) hold the same
	// sinking: it enters once.
	const highscorelist kept(hsc_file);
	EXPECT_EQ(kept.damage(), "") << hsc.size() << " bytes";
	const std::vector<highscorelist::entry>& entries = kept.get_entries();
	ASSERT_GE(entries.size(), 2u);
	EXPECT_EQ(entries[0].points, tons);
	EXPECT_EQ(entries[0].name, player_name);
	EXPECT_EQ(entries[1].points, 0u) << "the sinking entered the hall of fame twice";
	std::printf("patrol: %.0f s\n", seconds());
}

namespace patrol_test {

// The in-game dialogue's load button spans 40 to 208 (its label's 117 pixels and 51), its
// cancel ("Back to the game") 750 to 984.
constexpr int game_load_x = (40 + 208) / 2, back_to_game_x = (750 + 984) / 2;
/// What ends a torpedo's run in the log: a hit, or a contact fuse that failed. A run that
/// ends without touching a ship leaves no line.
const std::vector<std::string> torpedo_outcomes = {"torpedo hit: ", "torpedo dud: "};
/// The merchant lies 2500 m off: a torpedo at its slowest (30 knots) is there within 170 s of
/// game time, 160 frames at 32 times. The machine is loaded and the program checked by the
/// sanitizers: a frame may take a second of its time.
constexpr unsigned run_scale = 32;
constexpr auto run_limit = std::chrono::seconds(300);

/// The outcome line ("torpedo hit: <ship>" or "torpedo dud: <ship>") of the torpedo that
/// runs now, under compressed time; empty when none came within run_limit.
std::string torpedo_outcome(patrol_player& p)
{
	if (!p.time_scale(1, run_scale))
		return std::string();
	const int outcome = p.wait_for_any(torpedo_outcomes, run_limit);
	std::string line;
	if (outcome >= 0) {
		const std::string& kind = torpedo_outcomes[unsigned(outcome)];
		line = kind + p.line_of(kind);
	}
	p.time_scale(run_scale, 1);
	return line;
}

} // namespace patrol_test

TEST(saved_shot, a_torpedo_saved_as_it_leaves_the_tube_strikes_after_loading_as_before)
{
	// A torpedo leaves the bow tube on the boat's heading and only then turns onto the course
	// the fire-control computer gave it: saved at once, its turn must go on after loading.
	user_folders f;
	f.args.push_back("--nosound");
	const std::filesystem::path range = std::filesystem::path(KELVANE_SOURCE_DIR) / "tests/app/firing_range_mission.xml";
	const std::filesystem::path missions = std::filesystem::path(KELVANE_TEST_DATA_DIR) / "missions";
	f.args.insert(f.args.end(), {"--mission", std::filesystem::relative(range, missions).string()});
	// The same torpedoes in the tubes in every run.
	program_run run(f.work.dir(), f.args, false, {{"KELVANE_SEED", "3"}});
	ASSERT_TRUE(run.wait_for_output("game running\n")) << run.output;
	x_player x;
	ASSERT_TRUE(x.find_window(screen_w, screen_h));
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));
	patrol_player p(run, x);
	auto picture = [&](const std::string& name) {
		for (int i = 0; i < 2; ++i)
			x.wait_until_changed(x.grab(screen_w, screen_h), screen_w, screen_h, std::chrono::seconds(2));
		x.save_picture("saved_shot_" + name + ".png", screen_w, screen_h);
	};

	// The periscope at the merchant 40 degrees to starboard, selected; the computer's
	// solution comes with the next step of the game.
	ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n")) << run.output;
	p.view_at(4);
	ASSERT_TRUE(p.press({XK_space}, "target selected\n")) << run.output;
	for (int i = 0; i < 2; ++i)
		x.wait_until_changed(x.grab(screen_w, screen_h), screen_w, screen_h);
	// Paused, fired and saved: the torpedo is saved as it leaves the tube, before its turn.
	x.keys({XK_Pause});
	x.keys({XK_t});
	ASSERT_EQ(p.wait_for_any({"torpedo fired\n", "no torpedo fired"}, hang_limit), 0) << run.output;
	ASSERT_TRUE(p.press({XK_Escape}, "screen shown: game menu\n")) << run.output;
	p.fill_field(save_name_x, save_name_y, "Shot");
	ASSERT_TRUE(p.click(save_x, row_y, "game saved: ")) << run.output;
	const std::string saved = p.line_of("game saved: ");
	ASSERT_TRUE(std::filesystem::is_regular_file(saved)) << saved;
	{
		const std::vector<uint8_t> before = x.grab(screen_w, screen_h);
		x.click(notice_ok_x, notice_ok_y);
		ASSERT_TRUE(x.wait_until_changed(before, screen_w, screen_h, std::chrono::seconds(60))) << "the notice's Ok";
	}
	picture("1_game_saved");

	// The game it was saved from goes on (out of the pause): the torpedo's outcome.
	ASSERT_TRUE(p.click(back_to_game_x, row_y, "game running\n")) << run.output;
	x.keys({XK_Pause});
	ASSERT_TRUE(p.press({XK_F5}, "display shown: 5\n")) << run.output;
	const std::string outcome = torpedo_outcome(p);
	ASSERT_FALSE(outcome.empty()) << "the torpedo of the game it was saved from struck\n" << run.output;
	std::printf("saved shot: %s\n", outcome.c_str());
	ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n")) << run.output;
	p.view_at(4);
	picture("2_struck_before_saving");

	// The saved game loaded from the game's dialogue plays on the same way, to the same end.
	ASSERT_TRUE(p.press({XK_Escape}, "screen shown: game menu\n")) << run.output;
	p.fill_field(save_name_x, save_name_y, "Shot");
	ASSERT_TRUE(p.click(game_load_x, row_y, "game to load: ")) << run.output;
	EXPECT_EQ(p.line_of("game to load: "), saved) << run.output;
	ASSERT_TRUE(p.click(notice_ok_x, notice_ok_y, "game running\n")) << run.output;
	ASSERT_TRUE(x.wait_until_drawn(screen_w, screen_h));
	ASSERT_TRUE(p.press({XK_F5}, "display shown: 5\n")) << run.output;
	picture("3_loaded");
	const std::string loaded_outcome = torpedo_outcome(p);
	EXPECT_EQ(loaded_outcome, outcome) << "the loaded game's torpedo ends as the saved game's did\n" << run.output;
	ASSERT_TRUE(p.press({XK_F2}, "display shown: 2\n")) << run.output;
	p.view_at(4);
	picture("4_struck_after_loading");

	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
