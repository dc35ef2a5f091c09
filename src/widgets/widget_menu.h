// A menu: buttons of one entry size laid out in a column or a row, entry_spacing apart, with
// an optional title in the first place. The menu has no frame or fill of its own.
#pragma once

#include "widgets/widget.h"

class widget_button;

class widget_menu : public widget
{
public:
	/// An empty menu of size 0 x 0; with a title it is one entry large from the start.
	widget_menu(int x, int y, int entry_width, int entry_height, const std::string& title, bool horizontal,
		    widget* parent = nullptr);
	/// Also reads "horizontal" and "entryspacing"; the entry size is "width" x "height" and
	/// the entries are its child elements "widget", which must be buttons.
	widget_menu(const xml_elem& elem, widget* parent = nullptr);
	~widget_menu() override;

	/// Any widget may be added; entries are added by add_entry.
	void add_child(widget* w) override;
	/// The title cell, then the entries.
	void draw() const override;

	/// Puts b (made with new; null: a new plain button) at the next place, sized to the
	/// entry size and labelled with text; the menu grows by a place. Returns the button.
	widget_button* add_entry(const std::string& text, widget_button* b = nullptr);
	/// For a row: widens the menu to width and spreads the entries over it, equally wide
	/// when the widest text fits each, else each as wide as its own text plus a margin;
	/// unchanged when even that does not fit. A column is left unchanged.
	void adjust_buttons(unsigned width);
	void set_entry_spacing(int spacing) { entry_spacing = spacing; }
	int get_entry_spacing() const { return entry_spacing; }

protected:
	bool horizontal;
	int entry_width;
	int entry_height;
	int entry_spacing = 16;
};
