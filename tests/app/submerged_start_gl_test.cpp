// The built program started on a mission whose boat lies at 40 m, watched through its first
// game minute as a player at the gauges sees it: the depth gauge at 5 s and at 60 s in two
// pictures in the build folder, and the depth itself read from the program's log. Asked for
// the periscope, the program refuses it below periscope depth and logs the boat's depth to
// the centimetre, so the player's periscope key is the probe.
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace program_fixture;

TEST(submerged_start, the_boat_of_a_mission_at_40_m_holds_its_depth_through_the_first_minute)
{
	constexpr unsigned w = 1024, h = 768;
	user_folders f;
	f.args.insert(f.args.end(), {"--nosound", "--mission", "azores_hunters_1943.xml"});
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("game running")) << run.output;
	// The game runs in real time from here: its clock and the wall clock go together.
	const auto started = std::chrono::steady_clock::now();
	x_player player;
	ASSERT_TRUE(player.find_window(w, h));
	ASSERT_TRUE(player.wait_until_drawn(w, h));

	const std::string refused = "periscope refused at depth ";
	std::vector<double> depths;
	for (int second = 5; second <= 60; second += 5) {
		std::this_thread::sleep_until(started + std::chrono::seconds(second));
		const unsigned seen = run.count(refused);
		player.keys({XK_F2});
		ASSERT_TRUE(run.wait_for_output(refused, seen + 1, std::chrono::seconds(20)))
			<< "the periscope was given at about " << second << " s of game time\n"
			<< run.output;
		const std::string::size_type at = run.output.rfind(refused) + refused.size();
		depths.push_back(std::atof(run.output.c_str() + at));
		if (second == 5) {
			// The gauges with the refusal's message, once the next frame has shown it.
			player.wait_until_changed(player.grab(w, h), w, h, std::chrono::seconds(5));
			player.save_picture("submerged_start_gauges_5s.png", w, h);
		}
	}
	player.save_picture("submerged_start_gauges_60s.png", w, h);
	for (std::size_t i = 0; i < depths.size(); ++i) {
		std::printf("%zu s: %.2f m\n", 5 * (i + 1), depths[i]);
		EXPECT_NEAR(depths[i], 40.0, 1.0) << "at about " << 5 * (i + 1) << " s";
	}
	EXPECT_EQ(run.count("display shown: 2\n"), 0u) << "never shallow enough for the periscope";

	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
