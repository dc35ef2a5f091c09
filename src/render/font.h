// Bitmap fonts: one small texture per character code, loaded from base + ".metric" (glyph
// sizes) and base + ".png" (a greyscale strip of the glyphs side by side). Prints UTF-8 text
// in 2D mode with inline colour codes ("$" + six lower-case hex digits), tabs, newlines, a
// drop shadow, centring and word wrapping, and measures text for layout.
//
// Printing needs 2D mode and the built-in shader setups; each glyph is one textured quad
// drawn with default_tex, which stays in use afterwards with glyph textures on unit 0.
// Measuring and the UTF-8 functions touch no GL state.
#pragma once

#include "foundation/ptrvector.h"
#include "math/color.h"
#include "math/vector2.h"

#include <string>
#include <utility>
#include <vector>

class texture;

class font
{
public:
	/// One glyph. Its width is also its advance, before the font's spacing.
	struct character
	{
		unsigned width = 0;
		unsigned height = 0;
		int left = 0;  ///< from the metric file; no operation uses it
		int top = 0;   ///< from the baseline up to the glyph's top row
	};

	/// What a ".metric" file holds: the base height and one record per code from first to
	/// last (an empty range has first = last + 1).
	struct metric
	{
		unsigned base_height = 0;
		unsigned first = 0;
		unsigned last = 0;
		std::vector<character> characters;
	};

	/// Reads base + ".metric" completely; needs no GL. Throws error for a missing, short or
	/// damaged file.
	static metric read_metric(const std::string& base);

	/// What read_character gives for a byte that starts no character we decode.
	static constexpr unsigned invalid_character = ~0u;

	/// Loads base + ".metric" and base + ".png" (base is a path without extension) and
	/// builds the glyph textures. Throws error for a missing, short or damaged metric file,
	/// a picture that is not one byte per pixel or too small for the glyphs; picture load
	/// failures come from sdl_image.
	font(const std::string& base, unsigned spacing = 1);
	~font();
	font(const font&) = delete;
	font& operator=(const font&) = delete;

	// ---- printing in 2D mode (virtual-screen units, y down)

	/// With the shadow, first the text in (0, 0, 0, col.a) at (x + 2, y + 2), colour codes
	/// ignored; then the text at (x, y) in col.
	void print(int x, int y, const std::string& text, color col = color::white(), bool with_shadow = false) const;
	/// Centred on (x, y) both ways.
	void print_c(int x, int y, const std::string& text, color col = color::white(), bool with_shadow = false) const;
	/// Centred horizontally on x, top at y.
	void print_hc(int x, int y, const std::string& text, color col = color::white(), bool with_shadow = false) const;
	/// Left at x, centred vertically on y.
	void print_vc(int x, int y, const std::string& text, color col = color::white(), bool with_shadow = false) const;

	/// Prints the text word-wrapped to `width` from (x, y), lines line_height apart (the
	/// font's line height for 0), at most max_height high (0: no limit; the first line is
	/// always printed). Returns the byte position up to which the text was laid out: its
	/// length when all of it was, else where the next page starts.
	unsigned print_wrapped(int x, int y, unsigned width, unsigned line_height, const std::string& text,
			       color col = color::white(), bool with_shadow = false, unsigned max_height = 0) const;
	/// The number of lines the text needs word-wrapped to `width`, and the byte position
	/// where a page of max_lines lines ends (0: no limit; then the text's length). It
	/// wraps a little earlier than print_wrapped: a text that exactly fills a line counts
	/// as two lines.
	std::pair<unsigned, unsigned> get_nr_of_lines_wrapped(unsigned width, const std::string& text,
							      unsigned max_lines = 0) const;

	// ---- measuring

	/// Width and height in pixels; a line's width includes the spacing after its last glyph.
	vector2t<int> get_size(const std::string& text) const;
	/// The line height: the advance of a newline and the unit of tab stops.
	unsigned get_height() const { return height; }
	/// The blank's advance for 32, the glyph width of a code in range, else 0.
	unsigned get_char_width(unsigned code) const;

	// ---- UTF-8 (byte positions into the text; at most three-byte forms are decoded)

	/// The code of the character at pos, or invalid_character.
	static unsigned read_character(const std::string& text, unsigned pos);
	/// The position of the next character (pos itself at or past the end).
	static unsigned character_right(const std::string& text, unsigned pos);
	/// The position of the previous character (0 at the start).
	static unsigned character_left(const std::string& text, unsigned pos);
	/// The UTF-8 form of a 16-bit code; code 0 gives the empty text.
	static std::string to_utf8(unsigned short code);

private:
	/// One pass over the text from (x0, y0); the shadow pass ignores colour codes.
	void print_text(int x0, int y0, const std::string& text, color col, bool shadow_pass) const;
	bool in_range(unsigned code) const { return code >= first_char && code <= last_char; }
	/// Scans the word at pos for word wrapping; see the .cpp. Sets overlong.
	unsigned scan_word(const std::string& text, unsigned pos, unsigned used, unsigned limit, bool strict,
			   bool& overlong) const;

	std::vector<character> characters;
	ptrvector<texture> textures;
	unsigned first_char = 0;
	unsigned last_char = 0;
	unsigned base_height = 0;
	unsigned height = 0;
	unsigned spacing = 0;
	unsigned blank_width = 0;
};
