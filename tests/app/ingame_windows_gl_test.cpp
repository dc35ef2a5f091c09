// The in-game windows of a running game as the player uses them: the right click's menu, the
// screen selector and the playlist it opens, and their buttons clicked anywhere on their faces
// (the lowest of them lie over the info panel's strip at the foot of the screen).
#include "app/program_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace program_fixture;

namespace {

constexpr unsigned ingame_w = 1024, ingame_h = 768;

/// The share of pixels in the rectangle from (x0, y0), w x h, that differ clearly from
/// `reference`; not a number when either picture is missing, which no wait takes for done.
double changed_share(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& reference, unsigned x0,
		     unsigned y0, unsigned w, unsigned h)
{
	const size_t size = size_t(ingame_w) * ingame_h * 3;
	if (rgb.size() != size || reference.size() != size)
		return std::numeric_limits<double>::quiet_NaN();
	unsigned changed = 0, all = 0;
	for (unsigned y = y0; y < y0 + h; ++y)
		for (unsigned x = x0; x < x0 + w; ++x) {
			const size_t at = (size_t(y) * ingame_w + x) * 3;
			int d = 0;
			for (size_t c = 0; c < 3; ++c)
				d += std::abs(int(rgb[at + c]) - int(reference[at + c]));
			changed += d > 30;
			++all;
		}
	return double(changed) / all;
}

/// The top-left quarter (x 0 to 271, y 50 to 699): where the selector and the playlist open.
double changed_top_left(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& reference)
{
	return changed_share(rgb, reference, 0, 50, 272, 650);
}

/// The middle of the screen (x 400 to 623, y 300 to 479), inside the right click's menu.
double changed_middle(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& reference)
{
	return changed_share(rgb, reference, 400, 300, 224, 180);
}

/// The right half's middle (x 600 to 999, y 100 to 599): the entry picture's periscope view
/// on the loading screen, whose lines of text stay at the left; gauges in the game.
double changed_right(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& reference)
{
	return changed_share(rgb, reference, 600, 100, 400, 500);
}

/// The share of that part of the window that is cleared to black, as it is between the
/// loading screen and a display's first frame.
double black_right(const std::vector<uint8_t>& rgb)
{
	if (rgb.size() != size_t(ingame_w) * ingame_h * 3)
		return 1.0;
	unsigned black = 0;
	for (unsigned y = 100; y < 600; ++y)
		for (unsigned x = 600; x < 1000; ++x) {
			const size_t at = (size_t(y) * ingame_w + x) * 3;
			black += rgb[at] == 0 && rgb[at + 1] == 0 && rgb[at + 2] == 0;
		}
	return black / (400.0 * 500.0);
}

void save_shown(const std::string& file, const std::vector<uint8_t>& rgb)
{
	if (!rgb.empty())
		picture_fixture::write_png(file, ingame_w, ingame_h, picture_fixture::png_kind::rgb, rgb);
}

} // namespace

TEST(ingame_windows, the_lowest_buttons_close_their_windows_when_clicked_near_their_bottom)
{
	user_folders f;
	f.args.insert(f.args.end(), {"--mission", "biscay_1940.xml"});
	program_run run(f.work.dir(), f.args, false);
	// The loading screen while the game is built: what the game's first frame replaces.
	ASSERT_TRUE(run.wait_for_output("display opened")) << run.output;
	x_player player;
	const auto window_limit = std::chrono::steady_clock::now() + hang_limit;
	while (!player.find_window(ingame_w, ingame_h) && std::chrono::steady_clock::now() < window_limit)
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	ASSERT_TRUE(player.find_window(ingame_w, ingame_h));
	ASSERT_TRUE(player.wait_until_drawn(ingame_w, ingame_h));
	const std::vector<uint8_t> loading = player.grab(ingame_w, ingame_h);
	ASSERT_FALSE(run.wait_for_output("game running", 1, std::chrono::milliseconds(50)))
		<< "the game ran before its loading screen was seen";
	ASSERT_TRUE(run.wait_for_output("game running")) << run.output;

	// Every step waits for the picture it brings: any new frame will not do, as one drawn
	// before the program took a click differs from the last too (the gauges move) and still
	// shows the windows as they were.
	const auto game_shown = [&loading](const std::vector<uint8_t>& rgb) {
		return changed_right(rgb, loading) > 0.5 && black_right(rgb) < 0.5;
	};
	const std::vector<uint8_t> gauges = player.wait_until_shown(ingame_w, ingame_h, game_shown);
	ASSERT_GT(changed_right(gauges, loading), 0.5) << "the gauges after the loading screen";
	const auto click_until = [&player](int x, int y, unsigned button, auto shown) {
		player.click(x, y, button);
		return player.wait_until_shown(ingame_w, ingame_h, shown);
	};
	const auto menu_open = [&gauges](const std::vector<uint8_t>& rgb) { return changed_middle(rgb, gauges) > 0.5; };
	const auto window_open = [&gauges](const std::vector<uint8_t>& rgb) {
		return changed_top_left(rgb, gauges) > 0.5;
	};
	const auto window_gone = [&gauges](const std::vector<uint8_t>& rgb) {
		return changed_top_left(rgb, gauges) < 0.1;
	};

	// The right click's menu in the middle of the screen: its first entry opens the selector.
	const std::vector<uint8_t> menu = click_until(512, 384, 3, menu_open);
	save_shown("ingame_menu.png", menu);
	ASSERT_GT(changed_middle(menu, gauges), 0.5) << "the menu on ingame_menu.png";
	const std::vector<uint8_t> selector = click_until(512, 318, 1, window_open);
	save_shown("ingame_selector.png", selector);
	ASSERT_GT(changed_top_left(selector, gauges), 0.5) << "the selector on ingame_selector.png";

	// Its "Close", drawn from about y 731 to 760, clicked 4 pixels above its bottom edge.
	const std::vector<uint8_t> selector_closed = click_until(136, 756, 1, window_gone);
	save_shown("ingame_selector_closed.png", selector_closed);
	EXPECT_LT(changed_top_left(selector_closed, gauges), 0.1)
		<< "the selector is gone on ingame_selector_closed.png";

	// The playlist, from the menu's third entry.
	ASSERT_GT(changed_middle(click_until(512, 384, 3, menu_open), gauges), 0.5) << "the menu again";
	const std::vector<uint8_t> playlist = click_until(512, 382, 1, window_open);
	save_shown("ingame_playlist.png", playlist);
	ASSERT_GT(changed_top_left(playlist, gauges), 0.5) << "the playlist on ingame_playlist.png";
	// Its "Close" at the foot, drawn from about y 623 to 650, clicked near its bottom edge.
	const std::vector<uint8_t> playlist_closed = click_until(200, 647, 1, window_gone);
	save_shown("ingame_playlist_closed.png", playlist_closed);
	EXPECT_LT(changed_top_left(playlist_closed, gauges), 0.1)
		<< "the playlist is gone on ingame_playlist_closed.png";

	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
