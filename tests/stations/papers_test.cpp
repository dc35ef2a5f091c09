// The captain's cabin and its papers without drawing: which of the cabin's things lies under
// a point and where a left click there leads, the pay book's computed lines, the manual's
// spreads over the real ship index and its page buttons.
#include "station_fixture.h"

#include "interface/submarine_interface.h"
#include "stations/sub_captainscabin_display.h"
#include "stations/sub_recogmanual_display.h"
#include "stations/sub_recogmanual_popup.h"
#include "stations/sub_soldbuch_display.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using widget_fixture::motion;
using widget_fixture::press;
using widget_fixture::release;

// A display that only notes when it is entered and left.
class cabin_dummy_display : public user_display
{
public:
	using user_display::user_display;
	void display(game&) const override {}
	void process_input(game&, const SDL_Event&) override {}
	void enter(bool) override { ++entered; }
	void leave() override { ++left; }

	int entered = 0, left = 0;
};

// An interface with the submarine interface's sixteen places, all dummies but the cabin at
// place 8, which is current (entered without its picture).
class cabin_ui : public user_interface
{
public:
	explicit cabin_ui(game& gm) : user_interface(gm, without_graphics)
	{
		for (unsigned i = 0; i < 16; ++i) {
			if (i == 8)
				displays.push_back(new sub_captainscabin_display(*this));
			else
				displays.push_back(new cabin_dummy_display(*this));
		}
		current_display = 8;
	}
	sub_captainscabin_display& cabin() { return static_cast<sub_captainscabin_display&>(*displays[8]); }
	cabin_dummy_display& dummy(unsigned i) { return static_cast<cabin_dummy_display&>(*displays[i]); }
};

// A game whose clock stands still (display switches freeze the game's time).
class cabin_game : public test_game
{
public:
	unsigned millisec() const override { return 1000; }
};

class cabin_test : public ::testing::Test
{
protected:
	cabin_test()
	{
		player = new probe_submarine(gm, files.root("player.data", vessel_spec("submarine")));
		gm.spawn_submarine(player);
		gm.set_player(player);
	}

	xml_files files;
	cabin_game gm;
	probe_submarine* player = nullptr;	// owned by gm
	cabin_ui ui{gm};
};

}

TEST_F(cabin_test, the_first_area_holding_a_point_names_it_edges_included)
{
	const struct
	{
		int x, y;
		int text;	// -1: no area
	} cases[] = {
		{0, 0, -1},	// where the mouse starts: no caption
		{0, 540, 272}, {292, 705, 272}, {293, 705, -1}, {292, 706, -1},
		{415, 495, 255}, {462, 498, 255},	// the logbook lies over the manual's corner
		{405, 430, 273}, {414, 498, 273}, {462, 494, 273}, {463, 494, -1},
		{486, 520, 255}, {487, 520, -1},
		{713, 176, 253}, {862, 575, 253}, {712, 300, -1}, {800, 576, -1},
	};
	for (const auto& c : cases) {
		const auto* a = ui.cabin().area_at(c.x, c.y);
		SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
		EXPECT_EQ(a ? int(a->description) : -1, c.text);
	}
}

TEST_F(cabin_test, a_left_release_on_a_thing_opens_its_display)
{
	const struct
	{
		int x, y;
		unsigned display;
	} cases[] = {
		{100, 600, submarine_interface::display_successes},	// 10
		{450, 510, submarine_interface::display_logbook},	// 9, over the manual
		{780, 400, submarine_interface::display_torpedomanagement},	// 6
		{420, 450, submarine_interface::display_recogmanual},	// 15
	};
	EXPECT_EQ(submarine_interface::display_successes, 10u);
	EXPECT_EQ(submarine_interface::display_logbook, 9u);
	EXPECT_EQ(submarine_interface::display_torpedomanagement, 6u);
	EXPECT_EQ(submarine_interface::display_recogmanual, 15u);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.display);
		cabin_ui fresh(gm);
		// Pressed outside every thing: only the release's place counts.
		fresh.cabin().process_input(gm, press(600, 100));
		fresh.cabin().process_input(gm, release(c.x, c.y));
		EXPECT_EQ(fresh.get_current_display(), c.display);
		EXPECT_EQ(fresh.dummy(c.display).entered, 1);
	}
}

TEST_F(cabin_test, other_buttons_and_empty_places_only_move_the_remembered_mouse)
{
	sub_captainscabin_display& cabin = ui.cabin();
	cabin.process_input(gm, release(100, 600, SDL_BUTTON_RIGHT));
	cabin.process_input(gm, release(450, 510, SDL_BUTTON_MIDDLE));
	EXPECT_EQ(ui.get_current_display(), 8u);
	EXPECT_EQ(cabin.get_mouse_x(), 450);
	EXPECT_EQ(cabin.get_mouse_y(), 510);
	cabin.process_input(gm, release(600, 100));	// on the wall
	EXPECT_EQ(ui.get_current_display(), 8u);
	cabin.process_input(gm, motion(790, 300));
	EXPECT_EQ(cabin.get_mouse_x(), 790);
	EXPECT_EQ(ui.get_current_display(), 8u);
}

TEST(soldbuch_station, computed_lines)
{
	EXPECT_EQ(sub_soldbuch_display::flotilla_line("#. U-boat flotilla", 7), "7. U-boat flotilla");
	EXPECT_EQ(sub_soldbuch_display::flotilla_line("Flotilla # (#)", 12), "Flotilla 12 (#)");
	// A translation without the mark is printed as it stands.
	EXPECT_EQ(sub_soldbuch_display::flotilla_line("U-boat flotilla", 7), "U-boat flotilla");
	EXPECT_EQ(sub_soldbuch_display::a_label(2), "A2");
	EXPECT_EQ(sub_soldbuch_display::a_label(13), "A13");
	const int ys[] = {310, 340, 360, 380, 400, 420, 440};
	for (unsigned k = 1; k <= 7; ++k)
		EXPECT_EQ(sub_soldbuch_display::promotion_y(k), ys[k - 1]) << k;
	// The ranks end at text 704; the options menu's words follow it.
	const unsigned ranks[] = {700, 701, 702, 703, 704, 704, 704};
	for (unsigned k = 0; k < 7; ++k)
		EXPECT_EQ(sub_soldbuch_display::rank_text(k), ranks[k]) << k;
	EXPECT_EQ(sub_soldbuch_display::stamp_name(date(1941, 6, 21, 12).get_linear_time()), "stamp1941.png");
	EXPECT_EQ(sub_soldbuch_display::stamp_name(date(1942, 1, 1).get_linear_time() - 0.5), "stamp1941.png");
	EXPECT_EQ(sub_soldbuch_display::stamp_name(0), "stamp1939.png");
}

TEST(recogmanual_station, spreads_hold_six_ships_and_the_last_the_rest)
{
	const struct
	{
		unsigned n;
		int last;
		unsigned last_first, last_end;
	} cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {6, 0, 0, 6}, {7, 1, 6, 7}, {9, 1, 6, 9}, {12, 1, 6, 12}, {25, 4, 24, 25}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.n);
		EXPECT_EQ(sub_recogmanual_display::last_spread(c.n), c.last);
		const auto [first, end] = sub_recogmanual_display::ships_on_spread(c.last, c.n);
		EXPECT_EQ(first, c.last_first);
		EXPECT_EQ(end, c.last_end);
	}
	// The pop-up's last page may hold one or two ships: none is out of reach.
	EXPECT_EQ(sub_recogmanual_popup::last_page(0), 0);
	EXPECT_EQ(sub_recogmanual_popup::last_page(3), 0);
	EXPECT_EQ(sub_recogmanual_popup::last_page(7), 2);
}

TEST(recogmanual_station, every_ship_of_the_object_index_stands_on_exactly_one_spread)
{
	set_data_dir(KELVANE_TEST_DATA_DIR);
	data_file_handler::create_instance(new data_file_handler());
	const std::list<std::string> names = data_file_handler::instance().ships;
	data_file_handler::create_instance(nullptr);
	ASSERT_GT(names.size(), 6u);
	const unsigned n = unsigned(names.size());
	std::map<unsigned, int> seen;
	for (int s = 0; s <= sub_recogmanual_display::last_spread(n); ++s) {
		const auto [first, end] = sub_recogmanual_display::ships_on_spread(s, n);
		EXPECT_LE(end - first, sub_recogmanual_display::ships_per_spread);
		EXPECT_GT(end, first) << "spread " << s << " is empty";
		for (unsigned i = first; i < end; ++i)
			++seen[i];
	}
	ASSERT_EQ(seen.size(), n);
	for (const auto& [i, times] : seen)
		EXPECT_EQ(times, 1) << "ship " << i;
}

TEST(recogmanual_station, a_page_button_acts_only_on_a_left_release_on_itself)
{
	widget_fixture::image_cache();
	int page = 5;
	using button = sub_recogmanual_display::widget_button_next;
	button left(82, 681, 11, 31, -1, page, "", ""), right(931, 681, 11, 31, +1, page, "", "");
	auto send = [&](const SDL_Event& e) { button::dispatch(left, right, e); };
	const struct
	{
		const char* what;
		std::vector<SDL_Event> events;
		int step;
	} cases[] = {
		{"press and release on the left button", {press(85, 690), release(86, 695)}, -1},
		{"press and release on the right button", {press(935, 690), release(935, 700)}, +1},
		{"pressed on the left, released on the right", {press(85, 690), release(935, 690)}, 0},
		{"pressed on the left, released outside", {press(85, 690), release(300, 300)}, 0},
		{"a press outside, then a release on the left", {press(300, 300), release(85, 690)}, 0},
		{"pressed with the right button", {press(85, 690, SDL_BUTTON_RIGHT), release(85, 690, SDL_BUTTON_RIGHT)}, 0},
		{"pressed with the middle, released with the left", {press(85, 690, SDL_BUTTON_MIDDLE), release(85, 690)}, -1},
		{"a release alone on the right button", {release(935, 690)}, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		// Each case starts after a completed click on the left button, which leaves the
		// toolkit's focus there.
		send(press(85, 690));
		send(release(85, 690));
		page = 5;
		for (const SDL_Event& e : c.events)
			send(e);
		EXPECT_EQ(page, 5 + c.step);
	}
	widget::focussed = nullptr;
	widget::mouseover = nullptr;
}
