// A scrolling list of text lines with at most one selected line, in a sunken area with a
// scroll bar (its child) that shows while the lines outnumber the visible ones. A list shows
// (height - 2 frame sizes) / font height lines. Building a list reads the theme.
#pragma once

#include "widgets/widget.h"

#include <list>
#include <string>

class font;
class widget_scrollbar;

class widget_list : public widget
{
public:
	widget_list(int x, int y, int w, int h, widget* parent = nullptr);
	/// Also reads "column_width".
	widget_list(const xml_elem& elem, widget* parent = nullptr);
	~widget_list() override;

	/// The visible lines, the selected one on a bar; the scroll bar when needed.
	void draw() const override;
	/// A left press selects the line under the mouse (the last line below the end).
	void on_click(int x, int y, int mask) override;
	/// Moves the scroll bar, and with it the top line.
	void on_wheel(int code) override;
	/// With the left button held, the selection follows the mouse.
	void on_drag(int x, int y, int rx, int ry, int mask) override;
	/// Called when the selection is set or may have changed; does nothing here.
	virtual void on_sel_change();

	unsigned get_listsize() const { return unsigned(entries.size()); }
	int get_selected() const { return selected; }
	unsigned get_nr_of_visible_entries() const;
	int get_first_visible() const { return first_visible; }
	const widget_scrollbar& get_scrollbar() const { return *scroll_bar; }

	/// Appends a line; the first line appended is selected.
	void append_entry(const std::string& s);
	/// Line n, empty when out of range.
	std::string get_entry(unsigned n) const;
	/// Replaces line n; out of range changes nothing.
	void set_entry(unsigned n, const std::string& s);
	/// The selected line, empty when none is.
	std::string get_selected_entry() const;
	/// Selects line n and scrolls it into view; ignored when n is not below the number of
	/// lines.
	void set_selected(unsigned n);
	/// Removes every line, the selection and the scroll position.
	void clear();
	/// A width of 0 or more splits each line at its tabs into columns that far apart; a
	/// negative one means no columns.
	void set_column_width(int w) { column_width = w; }

	/// Space left free between a column's text and the next column, in units.
	static constexpr int column_gap = 8;
	/// The text as it fits into `width` units in font f: whole, or cut after a whole
	/// character with "..." appended (empty when not even that fits).
	static std::string fit_text(const font& f, const std::string& text, int width);

protected:
	/// The list's own kind of scroll bar: its position is the list's top line.
	class list_scrollbar;

	/// Builds the scroll bar at the right edge.
	void make_scrollbar();
	/// Selects the line under y (left presses and drags).
	void select_at(int y);

	std::list<std::string> entries;
	int first_visible = 0;
	int selected = -1;
	widget_scrollbar* scroll_bar = nullptr; ///< a child, owned as such
	int column_width = -1;
};
