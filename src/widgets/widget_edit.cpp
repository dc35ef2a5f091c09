/*
 * Implements a one-line text field. Keys change the text at a byte cursor that moves over whole
 * UTF-8 characters through the font's helpers. Every edit that changes the text calls on_change,
 * Return calls on_enter, and the listeners are told of every key afterwards. Drawing brightens the
 * text while the field has the focus and blinks the cursor by the system clock.
 */
#include "widgets/widget_edit.h"

#include "render/font.h"
#include "render/primitives.h"
#include "render/system.h"

#include <algorithm>

namespace {

/// Room in pixels that stays free right of the text, for the cursor.
constexpr int cursor_room = 8;

/// A colour derived from c by mapping each of red, green and blue to factor c - offset.
color brightened(color c, int factor, int offset)
{
	// Each component is clamped to 0 to 255; with factor 3 and offset 256 a value of 100 becomes
	// 44 and 200 becomes 255. Alpha is always opaque.
	auto map = [&](std::uint8_t v) { return std::uint8_t(std::clamp(factor * int(v) - offset, 0, 255)); };
	return color(map(c.r), map(c.g), map(c.b), 255);
}

}

widget_edit::widget_edit(int x, int y, int w, int h, const std::string& text_, widget* parent_)
	: widget(x, y, w, h, text_, parent_), cursor(unsigned(text.size()))
{
}

widget_edit::widget_edit(const xml_elem& elem, widget* parent_)
	: widget(elem, parent_), cursor(unsigned(text.size()))
{
}

widget_edit::~widget_edit() = default;

void widget_edit::set_text(const std::string& s)
{
	text = s;
	cursor = unsigned(text.size());
}

void widget_edit::on_char(const SDL_keysym& key)
{
	const unsigned n = unsigned(text.size());
	switch (key.sym) {
	case SDLK_RETURN:
		on_enter();
		break;
	case SDLK_RIGHT:
		if (cursor < n)
			cursor = font::character_right(text, cursor);
		break;
	case SDLK_LEFT:
		if (cursor > 0)
			cursor = font::character_left(text, cursor);
		break;
	case SDLK_HOME:
		cursor = 0;
		break;
	case SDLK_END:
		cursor = n;
		break;
	case SDLK_BACKSPACE:
		if (cursor > 0) {
			// Removes all the bytes of the character before the cursor, so a two-byte character
			// before byte 5 moves the cursor to 3.
			const unsigned before = font::character_left(text, cursor);
			text.erase(before, cursor - before);
			cursor = before;
			on_change();
		}
		break;
	case SDLK_DELETE:
		if (cursor < n) {
			text.erase(cursor, font::character_right(text, cursor) - cursor);
			on_change();
		}
		break;
	default:
		// Control codes (Ctrl with a letter gives them) are no text.
		if (key.sym >= 32 && key.sym <= 255 && key.unicode >= 32) {
			const std::string c = font::to_utf8(key.unicode);
			const font& f = *get_theme().myfont;
			// Measures the whole text, not the part before the cursor. In a field 200 wide, text
			// 150 wide and a character 10 wide give 168, which fits; text 185 wide gives 203, and
			// the character is dropped.
			if (f.get_size(text).x + int(f.get_char_width(key.unicode)) + cursor_room < size.x) {
				text.insert(cursor, c);
				// Advancing by the encoded length keeps the cursor on a character boundary.
				cursor += unsigned(c.size());
				on_change();
			}
		}
		break;
	}
	// Listeners hear every key, including refused characters and keys that did nothing.
	notify_key(key);
}

void widget_edit::on_enter()
{
}

void widget_edit::on_change()
{
}

void widget_edit::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	const font& f = *t.myfont;
	const int fs = frame_size();
	const bool has_focus = focussed == this;
	const bool enabled_now = is_enabled();
	draw_area(pos.x, pos.y, size.x, size.y, false);
	color c = t.disabled_color;
	if (enabled_now)
		c = has_focus ? brightened(t.text_color, 3, 256) : t.text_color;
	f.print_vc(pos.x + fs, pos.y + size.y / 2, text, c, true);
	// The cursor shows while millisec / 500 is odd: at 1700 ms (3) it is drawn, at 1250 ms (2) it
	// is not.
	if (has_focus && (system::instance().millisec() / 500) % 2 == 1) {
		// The cursor's x is the width of the text in front of it, measured from the left margin of
		// one frame size.
		const int cx = pos.x + fs + f.get_size(text.substr(0, cursor)).x;
		const int cy = pos.y + size.y / 8;
		// A frame size of 8 gives a cursor 3 wide; a frame size of 3 or less gives 1.
		const int cw = fs / 2 <= 1 ? 1 : fs / 2 - 1;
		const int ch = 3 * size.y / 4 - 1;
		primitives::quad(vector2t<float>(float(cx), float(cy)), vector2t<float>(float(cx + cw), float(cy + ch)),
				 colorf(brightened(t.text_color, 5, 512)))
			.render();
	}
}
