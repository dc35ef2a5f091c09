/*
 * Draws a static text word-wrapped to its width, either bare at its position or inset inside a
 * sunken area, and resizes the widget to fit a new text.
 */
#include "widgets/widget_text.h"

#include "render/font.h"

#include <algorithm>

widget_text::widget_text(int x, int y, int w, int h, const std::string& text_, widget* parent_, bool sunken_)
	: widget(x, y, w, h, text_, parent_), sunken(sunken_)
{
}

widget_text::widget_text(const xml_elem& elem, widget* parent_) : widget(elem, parent_), sunken(false)
{
}

widget_text::~widget_text() = default;

void widget_text::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	if (sunken) {
		const int fs = frame_size();
		draw_area(pos.x, pos.y, size.x, size.y, false);
		// The text sits two frame sizes inside each edge; the width is clamped at 0 so a narrow
		// widget never passes a negative width as a huge unsigned one.
		t.myfont->print_wrapped(pos.x + 2 * fs, pos.y + 2 * fs, unsigned(std::max(0, size.x - 4 * fs)), 0, text,
					t.text_color, true, 0);
	} else {
		t.myfont->print_wrapped(pos.x, pos.y, unsigned(std::max(0, size.x)), 0, text, t.text_color, true, 0);
	}
}

void widget_text::set_text_and_resize(const std::string& t)
{
	vector2t<int> s = get_theme().myfont->get_size(t);
	if (sunken)
		s += vector2t<int>(4 * frame_size(), 4 * frame_size());
	set_size(s);
	set_text(t);
}
