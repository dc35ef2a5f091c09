// An integer slider: a caption, a sunken track with a knob, and a scale labelled every
// descr_step values (and at the maximum). The value changes by clicks and drags with the
// left button, rounded to the nearest value, and by the Left and Right keys.
#pragma once

#include "widgets/widget.h"

#include <vector>

class widget_slider : public widget
{
public:
	/// Width and height are raised to at least 4; the values are set as by set_values.
	widget_slider(int x, int y, int w, int h, const std::string& text, int minv, int maxv, int currv,
		      int descrstep, widget* parent = nullptr);
	/// Also reads "minvalue", "maxvalue", "currvalue" and "descrstep".
	widget_slider(const xml_elem& elem, widget* parent = nullptr);
	~widget_slider() override;

	void draw() const override;
	/// Left and Right step the value by 1 within the range; keys do not climb further.
	void on_char(const SDL_keysym& key) override;
	/// A left press sets the value under the mouse.
	void on_click(int x, int y, int mask) override;
	/// So does a drag with the left button held.
	void on_drag(int x, int y, int rx, int ry, int mask) override;

	/// The maximum is at least minv + 1, the value is clamped into the range, a step of 0
	/// or less becomes 1. on_change is not called.
	virtual void set_values(int minv, int maxv, int currv, int step);
	/// The value changed by input; does nothing here.
	virtual void on_change();
	virtual int get_min_value() const { return min_value; }
	virtual int get_curr_value() const { return curr_value; }
	virtual int get_max_value() const { return max_value; }
	int get_descr_step() const { return descr_step; }

	/// The values the scale is labelled with: every step from the minimum, and the maximum
	/// when it falls between two steps.
	std::vector<int> scale_values() const;

protected:
	/// Sets the value under the mouse's x and reports it.
	void set_from_mouse(int mx);

	int min_value = 0;
	int max_value = 1;
	int curr_value = 0;
	int descr_step = 1;
};
