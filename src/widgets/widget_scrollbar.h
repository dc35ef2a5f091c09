// A vertical scroll bar: an up arrow cell at the top, a down arrow cell at the bottom and
// between them a track with a knob, over nr_of_positions positions. It draws itself as wide
// as the up icon plus two frame sizes whatever its own width. on_scroll reports changes
// made by input only, never those of the setters.
#pragma once

#include "widgets/widget.h"

class widget_scrollbar : public widget
{
public:
	widget_scrollbar(int x, int y, int w, int h, widget* parent = nullptr);
	/// Also reads "positions".
	widget_scrollbar(const xml_elem& elem, widget* parent = nullptr);
	~widget_scrollbar() override;

	/// The scroll bar's own fill (knob when out, track when not) stretched, then the frame.
	void draw_area(int x, int y, int w, int h, bool out) const override;
	void draw() const override;
	/// A press on an arrow moves one position; a press on the track does nothing.
	void on_click(int x, int y, int mask) override;
	/// Wheel up and down move one position; the wheel does not climb to the parent.
	void on_wheel(int code) override;
	/// With a button held, the knob follows the vertical motion and the position snaps.
	void on_drag(int x, int y, int rx, int ry, int mask) override;
	/// Called when input changed the position; does nothing here.
	virtual void on_scroll();

	unsigned get_current_position() const { return current_position; }
	/// Ignored unless p is below the number of positions.
	void set_current_position(unsigned p);
	/// Keeps the position inside the new range.
	void set_nr_of_positions(unsigned n);
	unsigned get_nr_of_positions() const { return nr_of_positions; }

	/// The track's length between the arrow cells (0 when the bar is too short for one).
	unsigned get_max_scrollbarsize() const;
	/// The knob's length.
	unsigned get_scrollbarsize() const;
	/// The knob's offset from the track's top.
	unsigned get_knob_offset() const { return knob_offset; }

protected:
	void compute_scrollbarpixelpos();
	/// The band of y values between the arrow cells, where a drag moves the knob.
	bool on_track(int y) const;
	/// Moves one position up or down when possible, then reports a change.
	void step(bool up);

	unsigned knob_offset = 0;
	unsigned current_position = 0;
	unsigned nr_of_positions = 0;
};
