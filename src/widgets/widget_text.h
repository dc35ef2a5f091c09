// A static text, word-wrapped to its width: bare, or inside a sunken area. A text of size
// 0 x 0 prints on one line at its position.
#pragma once

#include "widgets/widget.h"

class widget_text : public widget
{
public:
	widget_text(int x, int y, int w, int h, const std::string& text, widget* parent = nullptr,
		    bool sunken = false);
	widget_text(const xml_elem& elem, widget* parent = nullptr);
	~widget_text() override;

	/// Always in the theme's text colour; children are not drawn.
	void draw() const override;
	/// Sets the text and the size to the text's size in the theme font (plus 4 frame sizes
	/// each way when sunken).
	virtual void set_text_and_resize(const std::string& t);

protected:
	bool sunken;
};
