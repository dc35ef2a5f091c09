// Text drawn with Cairo from a font file named by path, so that pictures do not depend
// on which fonts the machine's font configuration would pick.
#pragma once

#include <string>

#include <cairo.h>

class font_face
{
public:
	/// Loads the font file; throws tool_error naming the file when it cannot be read.
	explicit font_face(const std::string& path);
	~font_face();
	font_face(const font_face&) = delete;
	font_face& operator=(const font_face&) = delete;

	cairo_font_face_t* get() const { return face; }

private:
	cairo_font_face_t* face = nullptr;
	void* ft_face = nullptr;	// FT_Face, kept alive as long as Cairo uses it
};

enum class align { left, centre, right };

// Draws a one-line UTF-8 text with its baseline at y in the current source; the anchor x
// is the left end, the middle or the right end. Returns the advance width.
double draw_text(cairo_t* cr, const font_face& f, double size, double x, double y,
		 const std::string& text, align a = align::left);

// The advance width of a text at the size.
double text_width(cairo_t* cr, const font_face& f, double size, const std::string& text);
