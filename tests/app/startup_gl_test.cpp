// Starts the built program on the test's X display and watches it from outside: what it
// writes, the files it leaves behind and its exit code.
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

using namespace program_fixture;

TEST(startup, the_player_goes_through_the_option_screens_and_quits)
{
	user_folders f;
	// Closing the window unloads the GL driver after it has drawn, and what the driver keeps
	// for good is then reported from a library the suppressions can no longer name. Every
	// start draws (the loading screen at least); the runs that end before the window keep
	// the leak check.
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu")) << run.output;
	EXPECT_NE(run.output.find("display opened at 1024x768"), std::string::npos) << run.output;
	x_player player;
	ASSERT_TRUE(player.find_window(1024, 768));
	// Into the test's build folder: the menu as the program shows it.
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	player.save_picture("main_menu_program.png", 1024, 768);
	auto step = [&](int x, int y, const std::string& then) {
		player.click(x, y);
		return run.wait_for_output(then);
	};
	// Main menu at (312, 172), places 8 apart: options is entry 7, language 6, quit 8.
	ASSERT_TRUE(step(512, entry_y(172, 7, 8), "screen shown: options")) << run.output;
	// Options at (312, 224): input is entry 1; input options at (312, 280): keys entry 1.
	ASSERT_TRUE(step(512, entry_y(224, 1, 16), "screen shown: input options")) << run.output;
	ASSERT_TRUE(step(512, entry_y(280, 1, 16), "screen shown: key configuration")) << run.output;
	// The wheel over the list scrolls it, no click into it first.
	player.wait_until_changed(player.grab(1024, 768), 1024, 768, std::chrono::seconds(2));
	const std::vector<uint8_t> keys_top = player.grab(1024, 768);
	player.wheel_down(500, 300, 5);
	EXPECT_TRUE(player.wait_until_changed(keys_top, 1024, 768)) << "the key list scrolls";
	player.save_picture("keys_menu_scrolled.png", 1024, 768);
	// The first command is selected; its change button is at (532, 708), 452 x 40.
	ASSERT_TRUE(step(758, 728, "screen shown: key capture")) << run.output;
	player.keys({XK_Shift_L, XK_F1});
	player.keys({XK_Escape});
	ASSERT_TRUE(run.wait_for_output("screen left: key capture")) << run.output;
	ASSERT_TRUE(step(266, 728, "screen left: key configuration")) << run.output;
	ASSERT_TRUE(step(512, entry_y(280, 3, 16), "screen left: input options")) << run.output;
	ASSERT_TRUE(step(512, entry_y(224, 5, 16), "screen left: options")) << run.output;

	// The language list stands at (312, 184), 400 high, its button 20 below. A press below
	// the last row chooses the last one.
	ASSERT_TRUE(step(512, entry_y(172, 6, 8), "screen shown: language")) << run.output;
	ASSERT_TRUE(step(512, 184 + 300, "text language: de")) << run.output;
	ASSERT_TRUE(step(512, 624, "screen left: language")) << run.output;
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu", 2)) << run.output;
	ASSERT_TRUE(step(512, entry_y(172, 6, 8), "screen shown: language")) << run.output;
	ASSERT_TRUE(step(512, 190, "text language: en")) << run.output;
	ASSERT_TRUE(step(512, 624, "screen left: language")) << run.output;
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu", 3)) << run.output;

	player.click(512, entry_y(172, 8, 8));
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;

	const std::string config = scratch_folder::read(f.work.path("config/config"));
	EXPECT_NE(config.find("<key action=\"KEY_ZOOM_MAP\" keysym=\"282\" ctrl=\"0\" alt=\"0\" shift=\"1\" />"),
		  std::string::npos)
		<< config;
	EXPECT_NE(config.find("<language value=\"0\" />"), std::string::npos) << config;
	EXPECT_EQ(std::filesystem::file_size(f.work.path("highscores/mission.hsc")), 161u);
	EXPECT_EQ(std::filesystem::file_size(f.work.path("highscores/career.hsc")), 161u);
}

TEST(startup, closing_the_window_inside_a_screen_still_saves)
{
	user_folders f;
	// A configuration of two options: read at start-up and written whole at shutdown.
	f.work.write("config/config", "<ovix-cfg><screen_res_x value=\"800\" /><screen_res_y value=\"600\" /></ovix-cfg>");
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu")) << run.output;
	EXPECT_NE(run.output.find("display opened at 800x600"), std::string::npos) << run.output;
	x_player player;
	ASSERT_TRUE(player.find_window(800, 600));
	// The 2D screen is scaled to 800 x 600: the options entry's middle (512, 528) is here.
	player.click(400, 528 * 600 / 768);
	ASSERT_TRUE(run.wait_for_output("screen shown: options")) << run.output;

	// SDL turns the signal into a quit request from the window system.
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;

	EXPECT_EQ(run.output.find("SIGSEGV"), std::string::npos) << run.output;
	const std::string config = scratch_folder::read(f.work.path("config/config"));
	EXPECT_NE(config.find("<screen_res_x value=\"800\""), std::string::npos) << config;
	EXPECT_NE(config.find("KEY_TAKE_SCREENSHOT"), std::string::npos);
	EXPECT_EQ(std::filesystem::file_size(f.work.path("highscores/mission.hsc")), 161u);
	const std::string log = scratch_folder::read(f.work.path("log.txt"));
	EXPECT_NE(log.find("quit requested by the window system"), std::string::npos) << log;
	EXPECT_NE(log.find("screen shown: options"), std::string::npos) << "the details too: " << log;
	// The console (standard output with --consolelog, and the error stream) shows it once.
	const std::string console = run.output + run.errors();
	const std::string quit = "quit requested by the window system";
	EXPECT_EQ(console.find(quit), console.rfind(quit)) << console;
}

TEST(startup, a_full_screen_size_the_display_lacks_gives_a_window)
{
	user_folders f;
	f.work.write("config/config", "<ovix-cfg><screen_res_x value=\"900\" /><screen_res_y value=\"700\" /></ovix-cfg>");
	f.args.erase(f.args.begin());	// full screen
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu")) << run.output;
	EXPECT_NE(run.output.find("full-screen mode 900x700 is not offered by the display; starting in a window of "
				  "that size"),
		  std::string::npos)
		<< run.output;
	x_player player;
	EXPECT_TRUE(player.find_window(900, 700));
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}

TEST(startup, an_unusable_mission_file_ends_with_an_error)
{
	user_folders f;
	program_run run(f.work.dir(), {"--nofullscreen", "--datadir", KELVANE_TEST_DATA_DIR, "--configdir",
				       f.work.path("config"), "--highscoredir", f.work.path("highscores"), "--mission",
				       "no_such_mission.xml"},
			false);
	EXPECT_EQ(run.wait_for_exit(), 1) << run.output;
	EXPECT_NE(run.errors().find("no_such_mission.xml"), std::string::npos) << run.errors();
	// The player finds the reason in the log too, as plain text.
	const std::string log = scratch_folder::read(f.work.path("log.txt"));
	EXPECT_NE(log.find("mission not started: "), std::string::npos) << log;
	EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
	// The shutdown still ran.
	EXPECT_TRUE(std::filesystem::exists(f.work.path("config/config")));
	EXPECT_TRUE(std::filesystem::exists(f.work.path("highscores/career.hsc")));
}

TEST(startup, first_start_creates_the_user_folders_and_the_configuration)
{
	// No folder options: the defaults below the working folder are made. The loading screen
	// draws, so the leak check is off as above.
	const scratch_folder work;
	program_run run(work.dir(), {"--nofullscreen", "--consolelog", "--datadir", KELVANE_TEST_DATA_DIR, "--editor"},
			false);
	ASSERT_TRUE(run.wait_for_output("editor running")) << run.output;
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
	for (const char* dir : {"save", "config", "highscores"})
		EXPECT_TRUE(std::filesystem::is_directory(work.path(dir))) << dir;
	EXPECT_NE(scratch_folder::read(work.path("config/config")).find("<ovix-cfg"), std::string::npos);
	EXPECT_TRUE(std::filesystem::exists(work.path("log.txt")));
}

TEST(startup, help_and_bad_folders_end_before_any_window)
{
	const scratch_folder work;
	{
		program_run run(work.dir(), {"--help"});
		EXPECT_EQ(run.wait_for_exit(), 0);
		EXPECT_EQ(run.output.rfind("*** Kelvane ***\nusage:\n", 0), 0u) << run.output;
	}
	{
		program_run run(work.dir(), {"--configdir", work.path("missing")});
		EXPECT_EQ(run.wait_for_exit(), 255);	// -1
		EXPECT_EQ(run.output, "ERROR: config directory is no directory!\n");
	}
	{
		program_run run(work.dir(), {"--nofullscreen", "--res", "100*100"});
		EXPECT_EQ(run.wait_for_exit(), 255);
		EXPECT_EQ(run.output, "ERROR: --res 100*100 is too small to show the menus: at least 640*480 is needed.\n");
	}
	// Only the log is written; no configuration.
	EXPECT_TRUE(std::filesystem::exists(work.path("log.txt")));
	EXPECT_FALSE(std::filesystem::exists(work.path("config")));
}

TEST(startup, a_mission_from_the_command_line_plays_until_the_window_closes)
{
	user_folders f;
	f.args.insert(f.args.end(), {"--mission", "biscay_1940.xml"});
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("game running")) << run.output;
	x_player player;
	ASSERT_TRUE(player.find_window(1024, 768));
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	player.save_picture("mission_gauges.png", 1024, 768);
	// The display keys as the player presses them: F2 periscope, F5 chart, F8 cabin, F9
	// hydrophones, F11 the fire-control computer.
	const std::pair<KeySym, unsigned> displays[] = {{XK_F2, 2}, {XK_F5, 5}, {XK_F8, 8}, {XK_F9, 11}, {XK_F11, 13}};
	for (const auto& [key, index] : displays) {
		player.keys({key});
		ASSERT_TRUE(run.wait_for_output("display shown: " + std::to_string(index))) << run.output;
		ASSERT_TRUE(player.wait_until_drawn(1024, 768));
		player.save_picture("mission_display_" + std::to_string(index) + ".png", 1024, 768);
	}
	// Closing the window in the middle of a game ends the program as the menus' quit does.
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
	const std::string config = scratch_folder::read(f.work.path("config/config"));
	EXPECT_NE(config.find("KEY_TAKE_SCREENSHOT"), std::string::npos) << "the configuration is saved";
	EXPECT_EQ(std::filesystem::file_size(f.work.path("highscores/mission.hsc")), 161u);
}

namespace {

/// The line the program writes when display `index` has been entered.
std::string display_shown(unsigned index)
{
	return "display shown: " + std::to_string(index) + "\n";
}

/// The pure red of the chart's torpedo symbols within `radius` pixels of the chart's centre
/// (the boat), in an RGB picture of 1024 x 768.
unsigned red_near_centre(const std::vector<uint8_t>& rgb, int radius)
{
	unsigned n = 0;
	for (int y = 384 - radius; y < 384 + radius; ++y)
		for (int x = 512 - radius; x < 512 + radius; ++x) {
			if ((x - 512) * (x - 512) + (y - 384) * (y - 384) > radius * radius)
				continue;
			const uint8_t* p = &rgb[(size_t(y) * 1024 + size_t(x)) * 3];
			n += p[0] >= 240 && p[1] <= 16 && p[2] <= 16;
		}
	return n;
}

} // namespace

TEST(startup, the_player_visits_every_display_fires_at_a_target_dives_and_surfaces)
{
	user_folders f;
	// The program takes missions from its data folder's "missions/"; the firing range of this
	// test lies in the sources and is named from there.
	const std::filesystem::path range = std::filesystem::path(KELVANE_SOURCE_DIR) / "tests/app/firing_range_mission.xml";
	const std::filesystem::path missions = std::filesystem::path(KELVANE_TEST_DATA_DIR) / "missions";
	f.args.insert(f.args.end(), {"--mission", std::filesystem::relative(range, missions).string()});
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("game running")) << run.output;
	x_player player;
	ASSERT_TRUE(player.find_window(1024, 768));
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	player.save_picture("program_display_0.png", 1024, 768);

	// Presses the keys and waits for one more line `then` from the program.
	auto press = [&](std::initializer_list<KeySym> keys, const std::string& then) {
		const unsigned seen = run.count(then);
		player.keys(keys);
		return run.wait_for_output(then, seen + 1);
	};
	auto press_times = [&](KeySym key, int times) {
		for (int i = 0; i < times; ++i)
			player.keys({key});
	};
	// The picture after the next frame the program shows.
	auto next_frame = [&] {
		player.wait_until_changed(player.grab(1024, 768), 1024, 768);
		return player.grab(1024, 768);
	};
	// Every display as the player reaches it: by its key ('b' the valves, F1 to F12), and the
	// logbook, the pay book and the recognition manual from the captain's cabin (F8) by a
	// click on them (key NoSymbol: a click at x, y).
	auto visit = [&](KeySym key, int x, int y, unsigned display) {
		const std::string shown = display_shown(display);
		const unsigned seen = run.count(shown);
		if (key == NoSymbol)
			player.click(x, y);
		else
			player.keys({key});
		ASSERT_TRUE(run.wait_for_output(shown, seen + 1)) << run.output;
		ASSERT_TRUE(player.wait_until_drawn(1024, 768));
		player.save_picture("program_display_" + std::to_string(display) + ".png", 1024, 768);
	};

	// The chart close up (mouse wheel), before the shot: the boat in the middle, nothing red
	// near it.
	ASSERT_NO_FATAL_FAILURE(visit(XK_F5, 0, 0, 5));
	player.wheel_up(512, 384, 11);
	next_frame();
	const std::vector<uint8_t> chart_before = next_frame();
	player.save_picture("program_chart_before_firing.png", 1024, 768);

	ASSERT_NO_FATAL_FAILURE(visit(XK_b, 0, 0, 1));
	// The periscope, and its pop-up key (Tab) through its four pop-ups and back to none.
	ASSERT_NO_FATAL_FAILURE(visit(XK_F2, 0, 0, 2));
	for (unsigned p = 0; p < 4; ++p) {
		ASSERT_TRUE(press({XK_Tab}, "popup shown: " + std::to_string(p) + "\n")) << run.output;
		next_frame();
		player.save_picture("program_popup_" + std::to_string(p) + ".png", 1024, 768);
	}
	ASSERT_TRUE(press({XK_Tab}, "popup hidden\n")) << run.output;
	// The view to the boat's heading ('v') and 40 degrees to starboard (Shift + '.', 10
	// degrees a press), where the merchant lies; select her (space), which gives the
	// fire-control computer her data and so a solution; fire ('t').
	player.keys({XK_v});
	for (int i = 0; i < 4; ++i)
		player.keys({XK_Shift_L, XK_period});
	ASSERT_TRUE(press({XK_space}, "target selected\n")) << run.output;
	next_frame();
	player.save_picture("program_periscope_target.png", 1024, 768);
	ASSERT_TRUE(press({XK_t}, "torpedo fired\n")) << run.output;

	// The torpedo runs out from the boat on the chart: red near the boat that was not there.
	// The lookout reports what he sees once a second of game time, so the chart shows it
	// within a few frames.
	ASSERT_NO_FATAL_FAILURE(visit(XK_F5, 0, 0, 5));
	ASSERT_EQ(chart_before.size(), size_t(1024 * 768 * 3));
	const unsigned red_before = red_near_centre(chart_before, 300);
	std::vector<uint8_t> chart_after = next_frame();
	const auto sighting_limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (chart_after.size() == chart_before.size() && red_near_centre(chart_after, 300) <= red_before + 3
	       && std::chrono::steady_clock::now() < sighting_limit)
		chart_after = next_frame();
	player.save_picture("program_chart_torpedo.png", 1024, 768);
	ASSERT_EQ(chart_after.size(), size_t(1024 * 768 * 3));
	EXPECT_GT(red_near_centre(chart_after, 300), red_before + 3)
		<< "a torpedo symbol near the boat on program_chart_torpedo.png";

	const std::tuple<KeySym, int, int, unsigned> rest[] = {
		{XK_F3, 0, 0, 3},	  {XK_F4, 0, 0, 4},	    {XK_F6, 0, 0, 6},	   {XK_F7, 0, 0, 7},
		{XK_F8, 0, 0, 8},	  {NoSymbol, 450, 507, 9},  {XK_F8, 0, 0, 8},	   {NoSymbol, 146, 622, 10},
		{XK_F8, 0, 0, 8},	  {NoSymbol, 433, 460, 15}, {XK_F9, 0, 0, 11},	   {XK_F10, 0, 0, 12},
		{XK_F11, 0, 0, 13},	  {XK_F12, 0, 0, 14},
	};
	for (const auto& [key, x, y, display] : rest)
		ASSERT_NO_FATAL_FAILURE(visit(key, x, y, display));

	// The crash dive ('c') from the bridge, with time compressed to the most (keypad +, 13
	// times: the 13th finds 4096 reached and changes nothing). The boat goes under: the game
	// moves the player from the bridge to the periscope and, below periscope depth, on to the
	// chart.
	ASSERT_TRUE(press({XK_F4}, display_shown(4))) << run.output;
	const unsigned scale_lines = run.count("time scale: ");
	const unsigned to_periscope = run.count(display_shown(2)), to_chart = run.count(display_shown(5));
	player.keys({XK_c});
	press_times(XK_KP_Add, 13);
	ASSERT_TRUE(run.wait_for_output("time scale: 4096\n")) << run.output;
	ASSERT_TRUE(run.wait_for_output(display_shown(2), to_periscope + 1)) << run.output;
	ASSERT_TRUE(run.wait_for_output(display_shown(5), to_chart + 1)) << run.output;
	EXPECT_EQ(run.count("time scale: "), scale_lines + 12) << run.output;
	EXPECT_EQ(run.output.find("time scale: 8192"), std::string::npos);
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	player.save_picture("program_crash_dive_chart.png", 1024, 768);
	// Keypad - back to real time, one halving a press.
	const unsigned real_time = run.count("time scale: 1\n");
	press_times(XK_KP_Subtract, 12);
	ASSERT_TRUE(run.wait_for_output("time scale: 1\n", real_time + 1)) << run.output;
	EXPECT_EQ(run.count("time scale: "), scale_lines + 24) << run.output;

	// Surfacing ('s') under compressed time: the bridge (F4) is refused while the boat is
	// under water and opens once it is up.
	player.keys({XK_s});
	press_times(XK_KP_Add, 10);
	ASSERT_TRUE(run.wait_for_output("time scale: 1024\n")) << run.output;
	const unsigned to_bridge = run.count(display_shown(4));
	const auto surfacing_limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
	while (run.count(display_shown(4)) == to_bridge && std::chrono::steady_clock::now() < surfacing_limit) {
		player.keys({XK_F4});
		run.wait_for_output(display_shown(4), to_bridge + 1, std::chrono::seconds(1));
	}
	ASSERT_GT(run.count(display_shown(4)), to_bridge) << "the boat surfaced and its bridge opened\n" << run.output;
	press_times(XK_KP_Subtract, 10);
	ASSERT_TRUE(run.wait_for_output("time scale: 1\n", real_time + 2)) << run.output;
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	player.save_picture("program_surfaced_bridge.png", 1024, 768);

	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
