// Layout that depends on the theme (frame size 4, icons 16, font height 16): placing
// children, aligning, menus, scroll bar arithmetic, the ready-made dialogues and lists.
#include "widget_fixture.h"

#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_scrollbar.h"
#include "widgets/widget_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace widget_fixture;
using layout = themed_gl;

namespace {

using v2 = vector2t<int>;

// Lists each child's position relative to the parent's own position, in the order the children
// were added, so the expected values read as offsets inside the parent.
std::vector<v2> positions(const widget& w)
{
	std::vector<v2> p;
	for (const widget* c : w.get_children())
		p.push_back(c->get_pos() - w.get_pos());
	return p;
}

// Lists each child's size, in the same order as positions, so the two results can be compared
// entry by entry.
std::vector<v2> sizes(const widget& w)
{
	std::vector<v2> s;
	for (const widget* c : w.get_children())
		s.push_back(c->get_size());
	return s;
}

} // namespace

TEST_F(layout, children_placed_next_to_the_last_child)
{
	widget titled(0, 0, 400, 300, "title");
	titled.add_child_near_last_child(new widget(0, 0, 50, 20, ""), -1, 2);
	EXPECT_EQ(titled.get_children().back()->get_pos(), v2(4, 28)) << "fs inside, below a title bar of 2 fs + fh";

	widget w(100, 100, 400, 300, "");
	// In an untitled widget the first child lands at the parent's corner plus the spacing, (110,
	// 110), and every case below is placed from the child added just before it.
	w.add_child_near_last_child(new widget(0, 0, 50, 20, ""), 10, 2);
	const struct
	{
		unsigned direction;
		v2 size, at;
	} cases[] = {
		{2, {30, 10}, {110, 140}}, // below the first child, (110, 110) of 50 x 20
		{1, {30, 10}, {150, 140}}, // right of the last one: 110 + 30 + 10
		{0, {5, 7}, {150, 123}},   // above it: 140 - 7 - 10
		{3, {8, 8}, {132, 123}},   // left of it: 150 - 8 - 10
		{9, {1, 1}, {132, 141}},   // any other direction is below: 123 + 8 + 10
	};
	for (const auto& c : cases) {
		// The cases build on each other: each new child is placed against the one the previous
		// iteration added, so reordering the table changes every expected position.
		w.add_child_near_last_child(new widget(0, 0, c.size.x, c.size.y, ""), 10, c.direction);
		EXPECT_EQ(w.get_children().back()->get_pos(), c.at) << "direction " << c.direction;
		EXPECT_EQ(w.get_children().back()->get_parent(), &w);
	}
	// The expected x is the last child's 132, plus its width 1, plus an 8-pixel gap for spacing
	// -2, plus the new child's own 3; y is the last child's 141 plus its own 4.
	w.add_child_near_last_child(new widget(3, 4, 1, 1, ""), -2, 1);
	EXPECT_EQ(w.get_children().back()->get_pos(), v2(132 + 1 + 8 + 3, 141 + 4)) << "added to its own position";
}

TEST_F(layout, clipping_to_the_children_keeps_room_for_the_title)
{
	widget empty(5, 6, 7, 8, "title");
	empty.clip_to_children_area();
	EXPECT_EQ(empty.get_pos(), v2(5, 6));
	EXPECT_EQ(empty.get_size(), v2(7, 8));

	for (const bool titled : {false, true}) {
		widget w(0, 0, 1000, 1000, titled ? "title" : "");
		w.add_child(new widget(100, 200, 50, 20, ""));
		w.add_child(new widget(300, 150, 10, 10, ""));
		// The widget shrinks to the children's bounding box, (100, 150) to (310, 220), with a 2 fs
		// margin all round and the title bar above when titled; untitled with fs 4 that is
		// position (92, 142) and size (226, 86).
		w.clip_to_children_area();
		const int bar = titled ? 2 * fs + fh : 0;
		EXPECT_EQ(w.get_pos(), v2(100 - 2 * fs, 150 - 2 * fs - bar));
		EXPECT_EQ(w.get_size(), v2(310 - 100 + 4 * fs, 220 + 2 * fs - (150 - 2 * fs - bar)));
		EXPECT_EQ(w.get_children().front()->get_pos(), v2(100, 200)) << "children stay";
	}
}

TEST_F(layout, align_in_the_screen_or_the_parent)
{
	const struct
	{
		int h, v;
		v2 at;
	} cases[] = {{0, 0, {312, 284}}, {1, -1, {624, 0}}, {-1, 1, {0, 568}}, {-5, 3, {0, 568}}};
	for (const auto& c : cases) {
		widget w(7, 7, 400, 200, "");
		w.align(c.h, c.v);
		EXPECT_EQ(w.get_pos(), c.at) << c.h << ", " << c.v;
	}
	widget parent(0, 0, 101, 51, "");
	auto* child = new widget(0, 0, 20, 10, "");
	parent.add_child(child);
	// A child aligns inside its parent: (101 - 20) / 2 = 40.5 is cut to 40, and bottom alignment
	// gives 51 - 10 = 41.
	child->align(0, 1);
	EXPECT_EQ(child->get_pos(), v2(40, 41));
}

TEST_F(layout, menus_grow_by_one_entry_and_one_spacing)
{
	widget_menu row(0, 0, 200, 40, "", true);
	std::vector<int> widths;
	for (const char* t : {"a", "b", "c"}) {
		row.add_entry(t);
		widths.push_back(row.get_size().x);
	}
	// Each entry in a row adds its 200 width plus a 16-pixel spacing, while the height stays at
	// the 40 given.
	EXPECT_EQ(widths, (std::vector<int>{200, 416, 632}));
	EXPECT_EQ(positions(row), (std::vector<v2>{{0, 0}, {216, 0}, {432, 0}}));
	EXPECT_EQ(row.get_size().y, 40);

	widget_menu column(30, 20, 400, 40, "title", false);
	EXPECT_EQ(column.get_size(), v2(400, 40)) << "the title takes the first place";
	auto* given = new widget_button(5, 5, 1, 1, "old");
	// A button handed in is reused rather than copied: it gets the entry's text and size, becomes
	// the menu's child, and is the pointer returned.
	EXPECT_EQ(column.add_entry("x", given), given);
	column.add_entry("y");
	column.add_entry("z");
	// The title holds the first 40-pixel place, so entries start at 40 + 16 = 56 and step by 56;
	// four places and three spacings give 4 × 40 + 3 × 16 = 208.
	EXPECT_EQ(positions(column), (std::vector<v2>{{0, 56}, {0, 112}, {0, 168}}));
	EXPECT_EQ(column.get_size(), v2(400, 208));
	EXPECT_EQ(given->get_text(), "x");
	EXPECT_EQ(given->get_size(), v2(400, 40));
	EXPECT_EQ(given->get_parent(), &column);
}

TEST_F(layout, spreading_a_row_of_entries)
{
	// Letters are 7 wide: texts of 2, 4 and 6 letters measure 14, 28 and 42.
	auto menu = [] {
		auto m = std::make_unique<widget_menu>(10, 20, 100, 30, "", true);
		for (const char* t : {"ab", "abcd", "abcdef"})
			m->add_entry(t);
		return m;
	};
	// Equal widths: 3 x (42 + 16) + 2 x 16 = 206 at least.
	auto m = menu();
	m->adjust_buttons(300);
	EXPECT_EQ(m->get_size().x, 300);
	// rest 94, 31 each: 58 + 31 = 89.
	EXPECT_EQ(sizes(*m), (std::vector<v2>{{89, 30}, {89, 30}, {89, 30}}));
	EXPECT_EQ(positions(*m), (std::vector<v2>{{0, 0}, {105, 0}, {210, 0}}));

	// Own widths: 84 + 3 x 8 + 32 = 140 at least; at 200 rest 60, 20 each.
	m = menu();
	m->adjust_buttons(200);
	EXPECT_EQ(sizes(*m), (std::vector<v2>{{42, 30}, {56, 30}, {70, 30}}));
	// Each button keeps the spacing of 16 between them: 42 + 16 = 58 and 58 + 56 + 16 = 130.
	EXPECT_EQ(positions(*m), (std::vector<v2>{{0, 0}, {58, 0}, {130, 0}}));

	m = menu();
	m->adjust_buttons(140);
	// 140 equals the own-width minimum, yet the menu stays at its three widths of 100 plus two
	// spacings, 332, so that minimum itself is not accepted.
	EXPECT_EQ(m->get_size().x, 332) << "texts that do not fit change nothing";
	EXPECT_EQ(sizes(*m).front(), v2(100, 30));

	widget_menu column(0, 0, 100, 30, "", false);
	column.add_entry("ab");
	column.adjust_buttons(500);
	// A column menu ignores the requested width, while an empty row simply takes it.
	EXPECT_EQ(column.get_size(), v2(100, 30));
	widget_menu empty_row(0, 0, 100, 30, "", true);
	empty_row.adjust_buttons(500);
	EXPECT_EQ(empty_row.get_size().x, 500);
}

TEST_F(layout, scroll_bar_arithmetic)
{
	widget_scrollbar bar(0, 0, 24, 200);
	// The track is what remains of the 200 pixels after 48 go to the arrow ends.
	EXPECT_EQ(bar.get_max_scrollbarsize(), 152u);
	EXPECT_EQ(bar.get_scrollbarsize(), 152u) << "no positions: the knob fills the track";
	bar.set_nr_of_positions(5);
	EXPECT_EQ(bar.get_scrollbarsize(), 101u);
	bar.set_current_position(2);
	// The knob moves over a range of 51 pixels across 4 steps, so position 2 maps to 51 × 2 / 4 =
	// 25.5, cut to 25.
	EXPECT_EQ(bar.get_knob_offset(), 25u);
	bar.set_current_position(5);
	EXPECT_EQ(bar.get_current_position(), 2u) << "5 of 5 positions is ignored";
	bar.set_current_position(4);
	EXPECT_EQ(bar.get_knob_offset(), 51u);

	const struct
	{
		unsigned start, positions, want;
	} ranges[] = {{7, 3, 2}, {1, 3, 1}, {2, 0, 0}, {0, 1, 0}};
	for (const auto& c : ranges) {
		bar.set_nr_of_positions(10);
		bar.set_current_position(c.start);
		bar.set_nr_of_positions(c.positions);
		EXPECT_EQ(bar.get_current_position(), c.want) << c.start << " into " << c.positions;
	}

	widget_scrollbar short_bar(0, 0, 24, 30);
	// The 30-pixel bar is shorter than its 48 pixels of arrow ends, so the unsigned size must come
	// out as 0 instead of wrapping to a huge value.
	EXPECT_EQ(short_bar.get_max_scrollbarsize(), 0u) << "no track, not a wrapped-around one";
	short_bar.set_nr_of_positions(4);
	short_bar.set_current_position(3);
	EXPECT_EQ(short_bar.get_knob_offset(), 0u);
}

namespace {

// Counts on_scroll calls, so the tests can tell which inputs report a change and which leave it
// silent.
struct counting_bar : widget_scrollbar
{
	using widget_scrollbar::widget_scrollbar;
	void on_scroll() override { ++scrolls; }
	int scrolls = 0;
};

} // namespace

TEST_F(layout, scroll_bar_input)
{
	counting_bar bar(100, 100, 24, 200);
	bar.set_nr_of_positions(5);
	bar.on_click(105, 100 + 5, widget::left_button);
	EXPECT_EQ(bar.scrolls, 0) << "up at position 0";
	// The arrows reach 4 pixels into the track; the track between does nothing.
	bar.on_click(105, 100 + 200 - 16 - 4, widget::middle_button);
	EXPECT_EQ(bar.get_current_position(), 1u);
	bar.on_click(105, 100 + 150, widget::left_button);
	EXPECT_EQ(bar.get_current_position(), 1u);
	bar.on_click(105, 100 + 16 + 3, widget::left_button);
	EXPECT_EQ(bar.get_current_position(), 0u);
	EXPECT_EQ(bar.scrolls, 2);

	bar.on_wheel(widget::wheel_down);
	bar.on_wheel(widget::wheel_down);
	EXPECT_EQ(bar.get_current_position(), 2u);
	EXPECT_EQ(bar.get_knob_offset(), 25u);
	EXPECT_EQ(bar.scrolls, 4);

	// The knob follows the mouse by the pixel, the position snaps: range 51 over 4 steps.
	bar.on_drag(105, 150, 0, 10, widget::left_button);
	// The knob moves from 25 to 35, yet the position stays 2: 35 × 4 / 51 is about 2.7 and is cut
	// down rather than rounded, and no scroll is reported while the position is unchanged.
	EXPECT_EQ(bar.get_knob_offset(), 35u);
	EXPECT_EQ(bar.get_current_position(), 2u);
	EXPECT_EQ(bar.scrolls, 4);
	bar.on_drag(105, 150, 0, 100, widget::left_button);
	// A drag past the end stops the knob at the 51-pixel limit and reports the step to position 4.
	EXPECT_EQ(bar.get_knob_offset(), 51u);
	EXPECT_EQ(bar.get_current_position(), 4u);
	bar.on_drag(105, 150, 0, -100, 0);
	EXPECT_EQ(bar.get_current_position(), 4u) << "no button held";
	bar.on_drag(105, 100 + 10, 0, -100, widget::left_button);
	EXPECT_EQ(bar.get_current_position(), 4u) << "over an arrow";
	EXPECT_EQ(bar.scrolls, 5);

	counting_bar one(0, 0, 24, 200);
	one.set_nr_of_positions(1);
	one.on_drag(5, 100, 0, 20, widget::left_button);
	EXPECT_EQ(one.get_knob_offset(), 0u);
	// A bar too short for a track still takes drags between its arrows, with no room for
	// the knob to move: nothing to map, nothing moves.
	counting_bar short_bar(0, 0, 24, 45);
	short_bar.set_nr_of_positions(3);
	short_bar.on_drag(5, 22, 0, 1, widget::left_button);
	EXPECT_EQ(short_bar.get_current_position(), 0u);
	EXPECT_EQ(short_bar.scrolls, 0);
}

TEST_F(layout, a_scroll_bar_stepped_down_at_its_last_position_stays_there)
{
	counting_bar bar(100, 100, 24, 200);
	bar.set_nr_of_positions(5);
	bar.set_current_position(4);
	const unsigned knob = bar.get_knob_offset();
	// Position 4 of 5 is the last, with the knob at the far end of the 51-pixel range.
	ASSERT_EQ(knob, 51u) << "the knob at the end of the track";
	const std::pair<const char*, std::function<void()>> steps[] = {
		{"the down arrow", [&] { bar.on_click(105, 100 + 200 - 5, widget::left_button); }},
		{"the wheel", [&] { bar.on_wheel(widget::wheel_down); }},
	};
	for (const auto& [what, step_down] : steps) {
		step_down();
		step_down();
		EXPECT_EQ(bar.get_current_position(), 4u) << what;
		EXPECT_EQ(bar.get_knob_offset(), knob) << what;
	}
	EXPECT_EQ(bar.scrolls, 0) << "nothing scrolled";
	// One step up still moves.
	bar.on_wheel(widget::wheel_up);
	EXPECT_EQ(bar.get_current_position(), 3u);
	EXPECT_EQ(bar.scrolls, 1);
}

TEST_F(layout, ready_made_dialogues)
{
	auto ok_cancel = widget::create_dialogue_ok_cancel(nullptr, "Frage", "Wirklich?");
	EXPECT_EQ(ok_cancel->get_pos(), v2(256, 192));
	EXPECT_EQ(ok_cancel->get_size(), v2(512, 384));
	EXPECT_EQ(ok_cancel->get_text(), "Frage");
	// The text sits 32 in and 64 down, 448 by 256; the buttons are 72 wide and centred on the
	// quarter points, 128 - 36 = 92 and 384 - 36 = 348, at 384 - 64 = 320.
	EXPECT_EQ(positions(*ok_cancel), (std::vector<v2>{{32, 64}, {92, 320}, {348, 320}}));
	EXPECT_EQ(sizes(*ok_cancel), (std::vector<v2>{{448, 256}, {72, 32}, {72, 32}}));
	auto it = ok_cancel->get_children().begin();
	EXPECT_EQ((*it)->get_text(), "Wirklich?");
	EXPECT_EQ((*++it)->get_text(), "Ok");
	EXPECT_EQ((*++it)->get_text(), "Cancel");

	widget parent(0, 0, 10, 10, "");
	auto ok = widget::create_dialogue_ok(&parent, "", "Text", 600, 300);
	// With a parent of 10 by 10 the dialogue still centres on the screen: (1024 - 600) / 2 = 212
	// and (768 - 300) / 2 = 234; the text gets 600 - 64 wide, and Ok is centred at (600 - 72) / 2
	// = 264.
	EXPECT_EQ(ok->get_pos(), v2(212, 234));
	EXPECT_EQ(positions(*ok), (std::vector<v2>{{32, 64}, {264, 236}}));
	EXPECT_EQ(sizes(*ok), (std::vector<v2>{{536, 172}, {72, 32}}));
	EXPECT_EQ(ok->get_parent(), &parent);
	EXPECT_TRUE(parent.get_children().empty()) << "the parent is only stored";
}

namespace {

// Counts selection change reports, including those append_entry and a repeated set_selected make.
struct watched_list : widget_list
{
	using widget_list::widget_list;
	void on_sel_change() override { ++changes; }
	int changes = 0;
};

} // namespace

TEST_F(layout, list_lines_selection_and_scroll_bar)
{
	watched_list l(100, 100, 300, 200);
	// (200 - 2 fs) / fh = 192 / 16 gives 12 whole lines; the scroll bar is the list's only child.
	EXPECT_EQ(l.get_nr_of_visible_entries(), 12u);
	EXPECT_EQ(l.get_children(), std::list<widget*>{const_cast<widget_scrollbar*>(&l.get_scrollbar())});
	EXPECT_EQ(l.get_scrollbar().get_pos(), v2(100 + 300 - 3 * fs - icon, 100 + fs));
	EXPECT_EQ(l.get_scrollbar().get_size(), v2(icon + 2 * fs, 200 - 2 * fs));

	l.append_entry("e0");
	EXPECT_EQ(l.get_selected(), 0);
	EXPECT_EQ(l.changes, 1);
	for (int i = 1; i < 12; ++i)
		l.append_entry("e" + std::to_string(i));
	EXPECT_EQ(l.changes, 12) << "every append reports, the selection stays";
	EXPECT_EQ(l.get_selected(), 0);
	EXPECT_EQ(l.get_scrollbar().get_nr_of_positions(), 0u);
	l.append_entry("e12");
	// Once the lines outnumber the visible ones the bar has lines - visible + 1 positions: 13 - 12
	// + 1 = 2, and later 30 - 12 + 1 = 19.
	EXPECT_EQ(l.get_scrollbar().get_nr_of_positions(), 2u);
	for (int i = 13; i < 30; ++i)
		l.append_entry("e" + std::to_string(i));
	EXPECT_EQ(l.get_scrollbar().get_nr_of_positions(), 19u);

	l.set_selected(20);
	EXPECT_EQ(l.get_first_visible(), 20);
	EXPECT_EQ(l.get_scrollbar().get_current_position(), 0u) << "20 is not among 19 positions";
	l.set_selected(5);
	EXPECT_EQ(l.get_first_visible(), 5);
	EXPECT_EQ(l.get_scrollbar().get_current_position(), 5u);
	l.set_selected(16);
	EXPECT_EQ(l.get_first_visible(), 5) << "already visible";
	const int before = l.changes;
	l.set_selected(16);
	l.set_selected(30);
	EXPECT_EQ(l.changes, before + 1) << "the same line again reports; one past the end is ignored";
	EXPECT_EQ(l.get_selected_entry(), "e16");
	EXPECT_EQ(l.get_entry(30), "");
	l.set_entry(29, "last");
	// An index one past the end is ignored, so the list keeps 30 lines.
	l.set_entry(30, "nothing");
	EXPECT_EQ(l.get_entry(29), "last");
	EXPECT_EQ(l.get_listsize(), 30u);

	// Clicks: line 2 of the view is (y - top - fs) / fh = 2; below the end is the last line.
	l.on_click(150, 100 + fs + 2 * fh + 3, widget::left_button);
	EXPECT_EQ(l.get_selected(), 7);
	l.on_click(150, 90, widget::left_button);
	EXPECT_EQ(l.get_selected(), 5) << "above the first line counts as line 0";
	l.on_drag(150, 100 + fs + 3 * fh, 0, 5, widget::left_button);
	EXPECT_EQ(l.get_selected(), 8);
	l.on_wheel(widget::wheel_down);
	EXPECT_EQ(l.get_first_visible(), 6) << "the wheel moves the scroll bar and with it the top line";
	l.set_selected(29);
	l.on_click(150, 100 + 199, widget::left_button);
	EXPECT_EQ(l.get_selected(), 29);

	l.clear();
	EXPECT_EQ(l.get_selected(), -1);
	EXPECT_EQ(l.get_first_visible(), 0);
	EXPECT_EQ(l.get_listsize(), 0u);
	EXPECT_EQ(l.get_scrollbar().get_nr_of_positions(), 0u);
	const int after_clear = l.changes;
	l.on_click(150, 120, widget::left_button);
	EXPECT_EQ(l.get_selected(), -1);
	EXPECT_EQ(l.changes, after_clear) << "a click on an empty list changes nothing";

	l.append_entry("a");
	l.append_entry("b");
	l.on_wheel(widget::wheel_down);
	EXPECT_EQ(l.get_first_visible(), 0) << "the wheel does nothing while every line fits";
}

TEST_F(layout, sunken_text_resizes_to_its_text_and_frame)
{
	widget_text bare(0, 0, 1, 1, "");
	bare.set_text_and_resize("abc de");
	// The five letters and the 5-pixel space add up to the width, and the height is one font
	// height with no frame.
	EXPECT_EQ(bare.get_size(), v2(3 * letter_w + 5 + 2 * letter_w, fh));
	widget_text sunken(0, 0, 1, 1, "", nullptr, true);
	sunken.set_text_and_resize("abc");
	// The sunken frame adds 2 fs on each side, 4 fs in each direction.
	EXPECT_EQ(sunken.get_size(), v2(3 * letter_w + 4 * fs, fh + 4 * fs));
	EXPECT_EQ(sunken.get_text(), "abc");
}
