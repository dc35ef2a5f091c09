// A small font written by the tests themselves, with glyph sizes chosen so that positions,
// sizes and wrapping can be worked out by hand; and the paths of the five real fonts of the
// assembled data directory.
//
// The test font: base height 12 (line height 18, baseline 14 below the line top), codes 32
// to 122, spacing 1 unless asked otherwise. Every glyph is 6 x 8 pixels standing on the
// baseline (top 8, so it covers rows 6 to 13 below the line top) and fully opaque, except:
//   'A' opaque only in its upper four rows, 'W' 40 wide, 'i' 2 wide, 'x' 5 wide (so a
//   blank is 5 wide).
// So a word of k ordinary letters measures 7k, and two such words of k and m letters with
// one blank between them fill 7k + 5 + 7m pixels.
#pragma once

#include "display_fixture.h"
#include "picture_fixture.h"

#include "render/font.h"
#include "render/oglext.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace font_fixture {

constexpr unsigned base_height = 12;
constexpr unsigned line_height = 18;
constexpr unsigned baseline = 14;
constexpr unsigned glyph_w = 6, glyph_h = 8;
constexpr unsigned blank_w = 5;
constexpr unsigned wide_w = 40; ///< 'W'

struct glyph
{
	unsigned width, height;
	int left, top;
};

/// The glyph table of the test font, codes 32 to 122.
std::vector<glyph> test_glyphs();

/// Writes base + ".metric" from the raw text and base + ".png" as the glyph strip of the
/// table (8-bit grey).
void write_font(const std::string& base, const std::string& metric_text, const std::vector<glyph>& glyphs,
		unsigned first);

/// The metric file text of a glyph table.
std::string metric_text(unsigned b, unsigned first, unsigned last, const std::vector<glyph>& glyphs);

/// Writes the test font into the folder and returns its base path.
std::string write_test_font(const scratch_folder& dir, const std::string& name = "testfont");

/// Clears the colour buffer to a colour for the test and puts the display's clear colour
/// back afterwards.
class background
{
public:
	background(float r, float g, float b);
	~background();
	background(const background&) = delete;
	background& operator=(const background&) = delete;
	/// Clears again in another colour.
	static void clear(float r, float g, float b);

private:
	std::array<GLfloat, 4> saved{};
};

/// A GL test with the test font loaded as f (spacing 1) over a black background.
class test_font_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override;
	void TearDown() override;
	/// The top row of a test-font glyph on the line whose top is y.
	static int glyph_top(int y) { return y + int(baseline) - int(glyph_h); }

	std::optional<background> black_background;
	scratch_folder dir;
	std::unique_ptr<font> f;
};

/// The five global fonts of the data directory, as bases for the font constructor.
const std::vector<std::string>& real_font_bases();

}
