// The in-game windows of a running game as the player uses them: the right click's menu, the
// screen selector and the playlist it opens, and their buttons clicked anywhere on their faces
// (the lowest of them lie over the info panel's strip at the foot of the screen).
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace program_fixture;

namespace {

constexpr unsigned ingame_w = 1024, ingame_h = 768;

/// The share of pixels in the top-left quarter (x 0 to 271, y 50 to 699) that differ
/// clearly from `reference`: where the selector and the playlist open.
double changed_top_left(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& reference)
{
	unsigned changed = 0, all = 0;
	for (unsigned y = 50; y < 700; ++y)
		for (unsigned x = 0; x < 272; ++x) {
			const size_t at = (size_t(y) * ingame_w + x) * 3;
			int d = 0;
			for (size_t c = 0; c < 3; ++c)
				d += std::abs(int(rgb[at + c]) - int(reference[at + c]));
			changed += d > 30;
			++all;
		}
	return double(changed) / all;
}

} // namespace

TEST(ingame_windows, the_lowest_buttons_close_their_windows_when_clicked_near_their_bottom)
{
	user_folders f;
	f.args.insert(f.args.end(), {"--mission", "biscay_1940.xml"});
	program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("game running")) << run.output;
	x_player player;
	ASSERT_TRUE(player.find_window(ingame_w, ingame_h));
	ASSERT_TRUE(player.wait_until_drawn(ingame_w, ingame_h));

	// A click, and the frames until the screen changes from what it shows after it.
	const auto click_and_wait = [&player](int x, int y, unsigned button = 1) {
		player.click(x, y, button);
		player.wait_until_changed(player.grab(ingame_w, ingame_h), ingame_w, ingame_h);
	};
	// The right click's menu in the middle of the screen: its first entry opens the selector.
	click_and_wait(512, 384, 3);
	player.save_picture("ingame_menu.png", ingame_w, ingame_h);
	const std::vector<uint8_t> gauges = player.grab(ingame_w, ingame_h);
	click_and_wait(512, 318);
	player.save_picture("ingame_selector.png", ingame_w, ingame_h);
	ASSERT_GT(changed_top_left(player.grab(ingame_w, ingame_h), gauges), 0.5) << "the selector on ingame_selector.png";

	// Its "Close", drawn from about y 731 to 760, clicked 4 pixels above its bottom edge.
	click_and_wait(136, 756);
	player.save_picture("ingame_selector_closed.png", ingame_w, ingame_h);
	EXPECT_LT(changed_top_left(player.grab(ingame_w, ingame_h), gauges), 0.1)
		<< "the selector is gone on ingame_selector_closed.png";

	// The playlist, from the menu's third entry.
	click_and_wait(512, 384, 3);
	click_and_wait(512, 382);
	player.save_picture("ingame_playlist.png", ingame_w, ingame_h);
	ASSERT_GT(changed_top_left(player.grab(ingame_w, ingame_h), gauges), 0.5) << "the playlist on ingame_playlist.png";
	// Its "Close" at the foot, drawn from about y 623 to 650, clicked near its bottom edge.
	click_and_wait(200, 647);
	EXPECT_LT(changed_top_left(player.grab(ingame_w, ingame_h), gauges), 0.1) << "the playlist is gone";

	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
