/*
 * Keeps a position in 0 to nr_of_positions - 1 and a knob offset in pixels. The setters derive the
 * offset from the position, while a drag moves the offset and derives the position from it. The
 * track's length is the bar's height less two arrow icons and four frame sizes. The knob shrinks
 * toward half the track as positions are added. Arrows, the wheel and drags call on_scroll only
 * when the position really changes.
 */
#include "widgets/widget_scrollbar.h"

#include "foundation/xml.h"
#include "render/texture.h"

#include <algorithm>

namespace {

/// How far into the bar, in pixels, a press still counts as one on an arrow.
constexpr int arrow_grip = 4;

}

widget_scrollbar::widget_scrollbar(int x, int y, int w, int h, widget* parent_)
	: widget(x, y, w, h, std::string(), parent_)
{
}

widget_scrollbar::widget_scrollbar(const xml_elem& elem, widget* parent_) : widget(elem, parent_)
{
	set_nr_of_positions(elem.attru("positions"));
}

widget_scrollbar::~widget_scrollbar() = default;

unsigned widget_scrollbar::get_max_scrollbarsize() const
{
	const theme& t = get_theme();
	// Example: height 200, frame size 2 and 16-pixel icons give 200 - 8 - 32 = 160.
	const int track = size.y - 4 * frame_size() - int(t.icons[0]->get_height()) - int(t.icons[1]->get_height());
	// A bar shorter than its two arrow cells has no track, not a huge one.
	return unsigned(std::max(0, track));
}

unsigned widget_scrollbar::get_scrollbarsize() const
{
	const unsigned track = get_max_scrollbarsize();
	if (nr_of_positions == 0)
		return track;
	// Example: a 160-pixel track with 5 positions gives 80 + 26 = 106. The knob never falls below
	// half the track.
	return track / 2 + track / (nr_of_positions + 1);
}

void widget_scrollbar::compute_scrollbarpixelpos()
{
	// With 0 or 1 positions the knob stays at the top, which also keeps the divisor below from
	// being 0.
	if (nr_of_positions < 2) {
		knob_offset = 0;
		return;
	}
	const unsigned range = get_max_scrollbarsize() - get_scrollbarsize();
	// The product is taken in 64 bits. Example: range 54 at position 2 of 5 gives 54 × 2 / 4 = 27.
	knob_offset = unsigned(uint64_t(range) * current_position / (nr_of_positions - 1));
}

void widget_scrollbar::set_current_position(unsigned p)
{
	if (p >= nr_of_positions)
		return;
	current_position = p;
	compute_scrollbarpixelpos();
}

void widget_scrollbar::set_nr_of_positions(unsigned n)
{
	nr_of_positions = n;
	// Zero positions leave the position at 0; otherwise a position past the new end moves to the
	// last one.
	if (n == 0 || current_position >= n)
		current_position = n == 0 ? 0 : n - 1;
	compute_scrollbarpixelpos();
}

void widget_scrollbar::draw_area(int x, int y, int w, int h, bool out) const
{
	const theme& t = get_theme();
	// An empty area gets no fill but still gets its frame.
	if (w > 0 && h > 0)
		(out ? t.scrollbar_surface : t.scrollbar_background)->draw(x, y, w, h);
	draw_frame(x, y, w, h, out);
}

void widget_scrollbar::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	const int fs = frame_size();
	const texture& up = *t.icons[0];
	const texture& down = *t.icons[1];
	const int iw = int(up.get_width()), i0 = int(up.get_height()), i1 = int(down.get_height());
	const int x = pos.x, y = pos.y, w = iw + 2 * fs, h = size.y;
	draw_frame(x, y, w, i0 + 2 * fs, true);
	up.draw(x + fs, y + fs);
	draw_frame(x, y + h - 2 * fs - i1, w, i1 + 2 * fs, true);
	down.draw(x + fs, y + h - i1 - fs);
	// The whole track is drawn sunk first, then the knob raised over it at its offset.
	draw_area(x, y + i0 + 2 * fs, w, int(get_max_scrollbarsize()), false);
	draw_area(x, y + i0 + 2 * fs + int(knob_offset), w, int(get_scrollbarsize()), true);
}

void widget_scrollbar::step(bool up)
{
	const unsigned old = current_position;
	if (up && current_position > 0)
		--current_position;
	else if (!up && current_position + 1 < nr_of_positions)
		++current_position;
	compute_scrollbarpixelpos();
	// At either end the position does not move and on_scroll is not called.
	if (current_position != old)
		on_scroll();
}

void widget_scrollbar::on_click(int x, int y, int mask)
{
	const theme& t = get_theme();
	const int i0 = int(t.icons[0]->get_height()), i1 = int(t.icons[1]->get_height());
	// A press counts for an arrow when it lands within the icon's height plus arrow_grip pixels of
	// that end.
	if (y < pos.y + i0 + arrow_grip)
		step(true);
	else if (y >= pos.y + size.y - i1 - arrow_grip)
		step(false);
	notify_click(x, y, mask);
}

void widget_scrollbar::on_wheel(int code)
{
	if (code == wheel_up)
		step(true);
	else if (code == wheel_down)
		step(false);
	notify_wheel(code);
}

bool widget_scrollbar::on_track(int y) const
{
	const theme& t = get_theme();
	const int i0 = int(t.icons[0]->get_height()), i1 = int(t.icons[1]->get_height());
	return y >= pos.y + i0 + arrow_grip && y < pos.y + size.y - i1 - arrow_grip;
}

void widget_scrollbar::on_drag(int x, int y, int rx, int ry, int mask)
{
	// Moves only when the pointer is in the track band, a button is held, there is vertical motion
	// and there are two or more positions.
	if (on_track(y) && mask != 0 && ry != 0 && nr_of_positions > 1) {
		const int range = int(get_max_scrollbarsize()) - int(get_scrollbarsize());
		// With no room for the knob to move the offset maps to no position: nothing moves.
		if (range > 0) {
			const int o = std::clamp(int(knob_offset) + ry, 0, range);
			const unsigned old = current_position;
			knob_offset = unsigned(o);
			// The position is rounded down, while the knob stays where the drag put it. Example: 5
			// positions, range 54 and offset 40 give 4 × 40 / 54 = 2.
			current_position = unsigned(uint64_t(nr_of_positions - 1) * unsigned(o) / unsigned(range));
			if (current_position != old)
				on_scroll();
		}
	}
	notify_drag(x, y, rx, ry, mask);
}

void widget_scrollbar::on_scroll()
{
}
