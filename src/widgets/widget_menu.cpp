/*
 * Places buttons by index: place n lies n × (entry size + spacing) from the origin along the row
 * or column, and place 0 holds the title when there is one. Each entry adds one entry size, plus
 * one spacing after the first place, to the menu's size. The XML constructor builds each button
 * first and then hands it to add_entry for placing. adjust_buttons can later spread a row over a
 * given width, using text widths measured in the theme font.
 */
#include "widgets/widget_menu.h"

#include "widgets/widget_button.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "render/font.h"

#include <algorithm>
#include <memory>
#include <vector>

widget_menu::widget_menu(int x, int y, int entry_width_, int entry_height_, const std::string& title,
			 bool horizontal_, widget* parent_)
	: widget(x, y, 0, 0, title, parent_),
	  horizontal(horizontal_),
	  entry_width(entry_width_),
	  entry_height(entry_height_)
{
	if (!title.empty())
		size = vector2t<int>(entry_width, entry_height);
}

widget_menu::widget_menu(const xml_elem& elem, widget* parent_)
	: widget(elem, parent_, false),
	  horizontal(elem.attrb("horizontal")),
	  entry_width(size.x),
	  entry_height(size.y)
{
	if (elem.has_attr("entryspacing"))
		entry_spacing = elem.attri("entryspacing");
	size = text.empty() ? vector2t<int>(0, 0) : vector2t<int>(entry_width, entry_height);
	for (auto it = elem.iterate("widget"); !it.end(); it.next()) {
		if (it.elem().attr("type") != "button")
			throw error("widget_menu only accepts widget_button as entry");
		// The unique_ptr frees the button if reading its label throws; add_entry takes ownership
		// on release.
		auto b = std::make_unique<widget_button>(it.elem(), this);
		const std::string label = b->get_text();
		add_entry(label, b.release());
	}
	if (elem.has_attr("align_x") || elem.has_attr("align_y"))
		align(elem.attri("align_x"), elem.attri("align_y"));
}

widget_menu::~widget_menu() = default;

void widget_menu::add_child(widget* w)
{
	widget::add_child(w);
}

widget_button* widget_menu::add_entry(const std::string& entry_text, widget_button* b)
{
	// Frees b if anything below throws before add_child takes it over.
	std::unique_ptr<widget_button> owned(b);
	// Example: a titled column with entry height 30 and spacing 16 starts 30 high. Its first entry
	// (n 1) goes at y 46 and makes it 76 high; its second (n 2) goes at 92 and makes it 122 high.
	const int n = int(children.size()) + (text.empty() ? 0 : 1);
	vector2t<int> offset;
	if (horizontal) {
		offset = vector2t<int>(n * (entry_width + entry_spacing), 0);
		size.x += entry_width + (n > 0 ? entry_spacing : 0);
		size.y = entry_height;
	} else {
		offset = vector2t<int>(0, n * (entry_height + entry_spacing));
		size.x = entry_width;
		size.y += entry_height + (n > 0 ? entry_spacing : 0);
	}
	if (owned) {
		owned->set_size(vector2t<int>(entry_width, entry_height));
		owned->set_pos(offset);
		owned->set_text(entry_text);
		owned->set_parent(this);
	} else {
		owned = std::make_unique<widget_button>(offset.x, offset.y, entry_width, entry_height, entry_text, this);
	}
	widget_button* result = owned.get();
	add_child(owned.release());
	return result;
}

void widget_menu::draw() const
{
	redraw_needed = false;
	if (!text.empty()) {
		// Draws the title cell's frame raised, then sunk, over the same area.
		draw_area(pos.x, pos.y, entry_width, entry_height, true);
		draw_area(pos.x, pos.y, entry_width, entry_height, false);
		get_theme().myfont->print_c(pos.x + entry_width / 2, pos.y + entry_height / 2, text,
					    get_theme().text_color, true);
	}
	for (const widget* c : children)
		c->draw();
}

void widget_menu::adjust_buttons(unsigned width)
{
	if (!horizontal)
		return;
	const int n = int(children.size());
	if (n == 0) {
		size.x = int(width);
		return;
	}
	const font& f = *get_theme().myfont;
	const int fs = frame_size();
	std::vector<int> widths;
	int widest = 0, sum = 0;
	for (const widget* c : children) {
		const int t = f.get_size(c->get_text()).x;
		widths.push_back(t);
		widest = std::max(widest, t);
		sum += t;
	}
	const int gaps = (n - 1) * entry_spacing;
	// Equal widths give each entry widest + 4 frame sizes plus an even share of what is left.
	// Example: width 400, 3 entries, widest 60, frame size 2 and spacing 16 give rest 400 - 204 -
	// 32 = 164, so each entry is 68 + 54 = 122, and 2 pixels are lost to integer division.
	int rest = int(width) - n * (widest + 4 * fs) - gaps;
	bool equal = true;
	if (rest <= 0) {
		// The fallback gives each entry its own text width + 2 frame sizes, plus a share of the
		// rest.
		rest = int(width) - sum - n * 2 * fs - gaps;
		// When even that leaves no room, the size and every entry stay as they were.
		if (rest <= 0)
			return;
		equal = false;
	}
	size.x = int(width);
	int x = pos.x;
	auto w = widths.begin();
	for (widget* c : children) {
		const int entry = equal ? widest + 4 * fs + rest / n : *w + 2 * fs + rest / n;
		c->set_size(vector2t<int>(entry, entry_height));
		c->set_pos(vector2t<int>(x, pos.y));
		x += entry + entry_spacing;
		++w;
	}
}
