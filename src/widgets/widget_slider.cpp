/*
 * Holds an int value between min and max. A click or a drag sets the value from the x position,
 * and the arrow keys move it by one. It draws a title, a groove, a scale labelled every
 * descr_step, and a knob over the groove. set_values keeps max above min and the step positive, so
 * the span that draw divides by is never 0 and the scale loop always ends.
 */
#include "widgets/widget_slider.h"

#include "foundation/xml.h"
#include "render/font.h"

#include <algorithm>

namespace {

/// The smallest width and height of a slider.
constexpr int min_side = 4;

}

widget_slider::widget_slider(int x, int y, int w, int h, const std::string& text_, int minv, int maxv, int currv,
			     int descrstep, widget* parent_)
	: widget(x, y, std::max(w, min_side), std::max(h, min_side), text_, parent_)
{
	set_values(minv, maxv, currv, descrstep);
}

widget_slider::widget_slider(const xml_elem& elem, widget* parent_) : widget(elem, parent_)
{
	// Gives the XML-built slider the same minimum side as the other constructor.
	size = size.max(vector2t<int>(min_side, min_side));
	set_values(elem.attri("minvalue"), elem.attri("maxvalue"), elem.attri("currvalue"), elem.attri("descrstep"));
}

widget_slider::~widget_slider() = default;

void widget_slider::set_values(int minv, int maxv, int currv, int step)
{
	min_value = minv;
	// Example: (5, 5) becomes min 5 and max 6.
	max_value = std::max(maxv, minv + 1);
	curr_value = std::clamp(currv, min_value, max_value);
	// A step of 0 or below becomes 1.
	descr_step = step > 0 ? step : 1;
}

std::vector<int> widget_slider::scale_values() const
{
	std::vector<int> values;
	// In 64 bits, so that a step near the int limit cannot wrap around.
	long long v = min_value;
	for (; v <= max_value; v += descr_step)
		values.push_back(int(v));
	// Adds max when the steps miss it: 0 to 10 in steps of 3 gives 0, 3, 6, 9, 10.
	if (values.back() < max_value)
		values.push_back(max_value);
	return values;
}

void widget_slider::set_from_mouse(int mx)
{
	const int w = size.x;
	const long long dx = std::clamp(mx, pos.x, pos.x + w) - pos.x;
	// Rounds to the nearest value. Example: w 100 and range 0 to 10 with the mouse 34 pixels in
	// give (340 + 50) / 100 = 3. The clamp maps any x outside the slider to min or max.
	curr_value = min_value + int((dx * (long long)(max_value - min_value) + w / 2) / w);
	// on_change is called even when the value stays the same.
	on_change();
}

void widget_slider::on_click(int x, int y, int mask)
{
	if (mask & left_button)
		set_from_mouse(x);
	notify_click(x, y, mask);
}

void widget_slider::on_drag(int x, int y, int rx, int ry, int mask)
{
	if (mask & left_button)
		set_from_mouse(x);
	notify_drag(x, y, rx, ry, mask);
}

void widget_slider::on_char(const SDL_keysym& key)
{
	// The keys move by one, not by descr_step, and are not passed up to the parent.
	if (key.sym == SDLK_LEFT && curr_value > min_value) {
		--curr_value;
		on_change();
	} else if (key.sym == SDLK_RIGHT && curr_value < max_value) {
		++curr_value;
		on_change();
	}
	notify_key(key);
}

void widget_slider::on_change()
{
}

void widget_slider::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	const font& f = *t.myfont;
	const int fs = frame_size(), fh = font_height();
	const color c = text_or_disabled_color();
	const int x = pos.x, y = pos.y, w = size.x, h = size.y;
	int th = 0;
	if (!text.empty()) {
		f.print(x, y, text, c, true);
		th = f.get_size(text).y;
	}
	// rest is the height left after the title and a row of labels one font height tall.
	const int rest = h - th - fh;
	const int ty = y + th + rest / 2 - 2 * fs;
	draw_area(x, ty, w, 2 * fs, false);
	const long long span = (long long)max_value - min_value;
	for (int v : scale_values()) {
		// Scale marks span w - fh and are shifted by fh / 2, so the centred labels stay inside the
		// slider.
		const int px = int((v - (long long)min_value) * (w - fh) / span);
		f.print_hc(x + fh / 2 + px, y + th + rest, std::to_string(v), c, true);
		draw_line(x + fh / 2 + px, ty + 2 * fs, x + fh / 2 + px, y + th + rest);
	}
	const int kx = int((curr_value - (long long)min_value) * (w - fh) / span);
	// The knob is one font height wide, so its centre falls on the same x as the scale mark for
	// its value.
	draw_area_col(x + kx, y + th, fh, rest - 2 * fs, true, t.disabled_color);
	draw_line(x + fh / 2 + kx, y + th + fs, x + fh / 2 + kx, y + th + rest - 3 * fs);
}
