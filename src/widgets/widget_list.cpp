/*
 * A list keeps its lines in a std::list, with a top-line index and a selected index (-1 when no
 * line is selected). It owns a scroll bar subclass whose on_scroll writes the bar's position
 * straight into first_visible, so position p puts line p at the top. Once the lines outnumber the
 * visible ones, append_entry sets the bar to lines - visible + 1 positions, and clear sets it to
 * zero. Clicks and drags select by y, and the wheel goes to the bar. draw prints the visible
 * lines, split at tabs into columns when column_width is 0 or more, each cut to fit by fit_text.
 */
#include "widgets/widget_list.h"

#include "widgets/widget_scrollbar.h"

#include "foundation/xml.h"
#include "render/font.h"
#include "render/texture.h"

#include <algorithm>
#include <iterator>

class widget_list::list_scrollbar : public widget_scrollbar
{
public:
	list_scrollbar(widget_list& owner_, int x, int y, int w, int h)
		: widget_scrollbar(x, y, w, h, &owner_), owner(owner_)
	{
	}
	// Only input reaches this; set_selected moves first_visible and the bar itself.
	void on_scroll() override { owner.first_visible = int(get_current_position()); }

private:
	widget_list& owner;
};

widget_list::widget_list(int x, int y, int w, int h, widget* parent_)
	: widget(x, y, w, h, std::string(), parent_)
{
	make_scrollbar();
}

widget_list::widget_list(const xml_elem& elem, widget* parent_) : widget(elem, parent_)
{
	if (elem.has_attr("column_width"))
		column_width = elem.attri("column_width");
	make_scrollbar();
}

widget_list::~widget_list() = default;

void widget_list::make_scrollbar()
{
	// The bar sits inside the right frame. It is one icon plus two frame sizes wide and as tall as
	// the inside.
	const int fs = frame_size(), iw = int(get_theme().icons[0]->get_width());
	auto* sb = new list_scrollbar(*this, size.x - 3 * fs - iw, fs, iw + 2 * fs, size.y - 2 * fs);
	add_child(sb);
	scroll_bar = sb;
}

unsigned widget_list::get_nr_of_visible_entries() const
{
	// Example: height 100, frame size 2 and font height 16 give 96 / 16 = 6 lines. The max with 0
	// keeps a list too short for one line at 0.
	return unsigned(std::max(0, (size.y - 2 * frame_size()) / font_height()));
}

void widget_list::append_entry(const std::string& s)
{
	entries.push_back(s);
	// The first line becomes selected through set_selected. Later appends leave the selection
	// alone but still call on_sel_change.
	if (entries.size() == 1)
		set_selected(0);
	else
		on_sel_change();
	const unsigned vis = get_nr_of_visible_entries();
	if (entries.size() > vis)
		scroll_bar->set_nr_of_positions(unsigned(entries.size()) - vis + 1);
}

std::string widget_list::get_entry(unsigned n) const
{
	if (n >= entries.size())
		return std::string();
	// A std::list has no indexing, so this walks n nodes.
	return *std::next(entries.begin(), n);
}

void widget_list::set_entry(unsigned n, const std::string& s)
{
	if (n < entries.size())
		*std::next(entries.begin(), n) = s;
}

std::string widget_list::get_selected_entry() const
{
	return selected < 0 ? std::string() : get_entry(unsigned(selected));
}

void widget_list::set_selected(unsigned n)
{
	if (n >= entries.size())
		return;
	selected = int(n);
	const unsigned vis = get_nr_of_visible_entries();
	// Scrolls only when n is out of view, and then puts n on the top line.
	if (int(n) < first_visible || n >= unsigned(first_visible) + vis) {
		first_visible = int(n);
		scroll_bar->set_current_position(n);
	}
	on_sel_change();
}

void widget_list::clear()
{
	first_visible = 0;
	selected = -1;
	entries.clear();
	// The scroll bar starts afresh too, or the next lines would scroll from a stale place.
	scroll_bar->set_nr_of_positions(0);
	on_sel_change();
}

void widget_list::on_sel_change()
{
}

std::string widget_list::fit_text(const font& f, const std::string& text, int width)
{
	if (f.get_size(text).x <= width)
		return text;
	static const std::string dots = "...";
	std::string cut = text;
	// Each pass drops one character and retries with the dots, so the result is the longest prefix
	// that fits with them.
	while (!cut.empty()) {
		// Drop one whole character (UTF-8 continuation bytes go with their lead byte).
		do
			cut.pop_back();
		while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xc0) == 0x80);
		if (f.get_size(cut + dots).x <= width)
			return cut + dots;
	}
	return std::string();
}

void widget_list::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	const font& f = *t.myfont;
	const int fs = frame_size(), fh = font_height();
	draw_area(pos.x, pos.y, size.x, size.y, false);
	const unsigned vis = get_nr_of_visible_entries();
	const bool scrolling = entries.size() > vis;
	const bool enabled_now = is_enabled();
	// While scrolling, the selection bar and the last column stop short of the scroll bar's cell.
	const int bar_width = size.x - 2 * fs - (scrolling ? int(t.icons[0]->get_width()) + 3 * fs : 0);
	auto it = entries.begin();
	if (first_visible > 0)
		std::advance(it, std::min<std::size_t>(std::size_t(first_visible), entries.size()));
	for (unsigned i = 0; i < vis && it != entries.end(); ++i, ++it) {
		const int line = first_visible + int(i);
		const int ly = pos.y + fs + int(i) * fh;
		color c = t.text_color;
		if (line == selected) {
			c = t.highlight_color;
			if (bar_width > 0)
				t.raised_background->draw(pos.x + fs, ly, bar_width, fh);
		}
		if (!enabled_now)
			c = t.disabled_color;
		if (column_width < 0) {
			f.print(pos.x + fs, ly, *it, c, true);
			continue;
		}
		std::size_t start = 0;
		for (int k = 0;; ++k) {
			const std::size_t tab = it->find('\t', start);
			// A cell ends a gap before the next column (the last one at the scroll bar):
			// a longer text is cut short with dots instead of running into its neighbour.
			const int x = k * column_width;
			// Example: column_width 100 gives cell 0, at x 0, a room of 92, and the last cell gets
			// everything from its x up to bar_width.
			const int room = tab == std::string::npos ? bar_width - x : column_width - column_gap;
			f.print(pos.x + fs + x, ly, fit_text(f, it->substr(start, tab - start), room), c, true);
			if (tab == std::string::npos)
				break;
			start = tab + 1;
		}
	}
	if (scrolling)
		scroll_bar->draw();
}

void widget_list::select_at(int y)
{
	// Example: pos.y 0, frame size 2, font height 16 and y 40 give 38 / 16 = 2, so the press
	// selects line first_visible + 2. The max and the min clamp presses above the first line and
	// below the last line.
	const int line = std::max(0, (y - pos.y - frame_size()) / font_height());
	const int old = selected;
	if (entries.empty())
		selected = -1;
	else
		selected = std::min(first_visible + line, int(entries.size()) - 1);
	// Unlike set_selected, this calls on_sel_change only when the index actually changed.
	if (selected != old)
		on_sel_change();
}

void widget_list::on_click(int x, int y, int mask)
{
	if (mask & left_button)
		select_at(y);
	notify_click(x, y, mask);
}

void widget_list::on_drag(int x, int y, int rx, int ry, int mask)
{
	// A drag is handled as a click at the new point, so the selection follows only when the mask
	// has the left_button bit.
	on_click(x, y, mask);
	notify_drag(x, y, rx, ry, mask);
}

void widget_list::on_wheel(int code)
{
	// The bar's step calls on_scroll, which moves first_visible. The bar notifies its own
	// listeners, and then the list notifies its listeners.
	scroll_bar->on_wheel(code);
	notify_wheel(code);
}
