// A one-line text input with a blinking cursor. The text is the widget's text, UTF-8; the
// cursor is a byte position that always stays on a character boundary. The field swallows
// every key; a character that would not fit into its width is refused without notice.
#pragma once

#include "widgets/widget.h"

class widget_edit : public widget
{
public:
	widget_edit(int x, int y, int w, int h, const std::string& text, widget* parent = nullptr);
	widget_edit(const xml_elem& elem, widget* parent = nullptr);
	~widget_edit() override;

	/// Sunken, the text brighter while focussed, and the cursor in every other 500 ms.
	void draw() const override;
	/// Also puts the cursor at the end.
	void set_text(const std::string& s) override;
	/// Return, cursor keys, Home, End, Backspace and Delete edit; keys of the symbols 32
	/// to 255 insert the character SDL gives with them.
	void on_char(const SDL_keysym& key) override;
	/// Return was pressed; does nothing here.
	virtual void on_enter();
	/// The text changed; does nothing here.
	virtual void on_change();

	unsigned get_cursor() const { return cursor; }

protected:
	unsigned cursor;
};
