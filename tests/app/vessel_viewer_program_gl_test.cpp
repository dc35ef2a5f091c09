// The vessel viewer of the built program in a window whose shape is not the screens' 4:3
// (1280 x 1024): the menus' 1024 x 768 area is scaled to 1280 x 960 between two bars.
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using namespace program_fixture;

namespace {

constexpr unsigned tall_w = 1280, tall_h = 1024;
/// The height of each bar above and below the scaled 1280 x 960 area.
constexpr unsigned bar_h = (tall_h - tall_w * 3 / 4) / 2;

/// How many pixels of the two bars are not black.
unsigned lit_bar_pixels(const std::vector<uint8_t>& rgb)
{
	unsigned n = 0;
	for (unsigned y = 0; y < tall_h; ++y) {
		if (y >= bar_h && y < tall_h - bar_h)
			continue;
		for (unsigned x = 0; x < tall_w; ++x) {
			const uint8_t* p = &rgb[(size_t(y) * tall_w + x) * 3];
			n += p[0] + p[1] + p[2] > 24;
		}
	}
	return n;
}

} // namespace

TEST(vessel_viewer_program, a_tall_window_keeps_its_bars_black)
{
	user_folders f;
	f.work.write("config/config", "<ovix-cfg><screen_res_x value=\"1280\" /><screen_res_y value=\"1024\" /></ovix-cfg>");
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("screen shown: main menu")) << run.output;
	x_player player;
	ASSERT_TRUE(player.find_window(tall_w, tall_h));
	ASSERT_TRUE(player.wait_until_drawn(tall_w, tall_h));
	// The main menu's third entry, (512, entry_y(172, 3, 8)) of the 1024 x 768 area.
	player.click(512 * 5 / 4, int(bar_h) + entry_y(172, 3, 8) * 5 / 4);
	ASSERT_TRUE(run.wait_for_output("screen shown: vessel viewer")) << run.output;
	player.wait_until_changed(player.grab(tall_w, tall_h), tall_w, tall_h);
	// The screen is drawn again every half second; the bars showed what the frame before
	// left as the clear colour.
	player.wait_until_changed(player.grab(tall_w, tall_h), tall_w, tall_h, std::chrono::seconds(3));
	player.save_picture("vessel_viewer_1280x1024.png", tall_w, tall_h);
	EXPECT_EQ(lit_bar_pixels(player.grab(tall_w, tall_h)), 0u) << "vessel_viewer_1280x1024.png";
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
