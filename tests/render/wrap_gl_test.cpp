// Word wrapping: the line tables of get_nr_of_lines_wrapped with their paging positions, the
// placement of print_wrapped read back from the frame buffer, the boundary at which the two
// differ on purpose, and texts that must not make either of them loop.
#include "display_fixture.h"
#include "font_fixture.h"

#include "render/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using display_fixture::read_pixel_2d;
using namespace font_fixture;

namespace {

/// Whether anything is drawn at the 2D pixel (x, y) (y down) over the black background.
bool lit(int x, int y)
{
	const auto p = read_pixel_2d(x, y);
	return p[0] > 128 || p[1] > 128 || p[2] > 128;
}

using wrap_gl = test_font_gl;

// Letters of the test font measure 7 with their spacing, a blank 5: "BBB BBB" needs
// 21 + 5 + 21 = 47 pixels, "BBBBBBBBBB" 70 (its scan sum without the last spacing is 69).
const std::string two_words = "BBB BBB";
const std::string ten = "BBBBBBBBBB";

} // namespace

TEST_F(wrap_gl, line_count_table)
{
	const struct
	{
		const char* what;
		unsigned width;
		std::string text;
		unsigned max_lines;
		unsigned lines, pos;
	} cases[] = {
		{"one word", 100, "BBB", 0, 1, 3},
		{"empty text", 100, "", 0, 1, 0},
		{"exactly filled counts as two lines", 47, two_words, 0, 2, 7},
		{"one pixel more fits", 48, two_words, 0, 1, 7},
		{"several blanks are one gap", 47, "BBB    BBB", 0, 2, 10},
		{"several blanks, wider", 48, "BBB \t  BBB", 0, 1, 10},
		{"newlines", 100, "BBB\nBBB\n\nB", 0, 4, 10},
		{"three words wrap", 30, "BBB BBB BBB", 0, 3, 11},
		{"page ends before the word that did not fit", 30, "BBB BBB BBB", 2, 3, 8},
		{"page ends after a newline", 100, "BBB\nBBB\nBBB", 1, 2, 4},
		// 4 letters reach 27; the 5th would reach 34 >= 30: split 4 + 4 + 2.
		{"over-long word split", 30, ten, 0, 3, 10},
		{"page of an over-long word restarts at the word", 30, ten, 1, 2, 0},
		{"first character too wide: no wrapping", 30, "WB BB BBBB", 0, 1, 10},
		{"first character too wide: newlines still break", 30, "W\nB", 0, 2, 3},
		{"blanks after a full line add a line", 48, two_words + " ", 0, 2, 8},
		{"blanks after a short line add none", 100, two_words + " ", 0, 1, 8},
		{"wide word after another word moves whole", 30, "B W", 0, 2, 3},
		// Words must end: a line starting with a character wider than the width.
		{"wide character after a newline", 30, "B\nW", 0, 3, 3},
		{"wide character inside an over-long word", 30, "BBBBBW", 0, 4, 6},
		{"wide character at a page end", 30, "B\nWB", 2, 3, 2},
	};
	for (const auto& c : cases) {
		const auto r = f->get_nr_of_lines_wrapped(c.width, c.text, c.max_lines);
		EXPECT_EQ(r.first, c.lines) << c.what;
		EXPECT_EQ(r.second, c.pos) << c.what;
	}
}

TEST_F(wrap_gl, printed_end_positions)
{
	system::instance().prepare_2d_drawing();
	const unsigned lh = line_height;
	const struct
	{
		const char* what;
		unsigned width;
		std::string text;
		unsigned max_height;
		unsigned pos;
	} cases[] = {
		{"all of it", 100, "BBB BBB BBB", 0, 11},
		{"a lower limit than a line still prints the first line", 30, "BBB BBB BBB", 5, 4},
		{"two lines fit", 30, "BBB BBB BBB", 2 * lh, 8},
		{"page ends after a newline", 100, "BBB\nBBB", 1, 4},
		{"page ends after the printed part of an over-long word", 30, ten, 1, 4},
		{"a line starting with a too-wide character ends", 30, "B\nW", 0, 3},
		{"and inside an over-long word", 30, "BBBBBW", 0, 6},
	};
	for (const auto& c : cases)
		EXPECT_EQ(f->print_wrapped(10, 10, c.width, 0, c.text, color::white(), false, c.max_height), c.pos)
			<< c.what;
}

TEST_F(wrap_gl, exactly_filled_line_prints_on_one_line)
{
	system::instance().prepare_2d_drawing();
	EXPECT_EQ(f->print_wrapped(100, 100, 47, 0, "BBB    BBB", color::white(), false, 0), 10u);
	const int top = glyph_top(100);
	// The second word follows one blank after the first, however many blanks there are.
	EXPECT_TRUE(lit(100 + 26, top));
	EXPECT_FALSE(lit(100 + 25, top));
	EXPECT_TRUE(lit(100 + 45, top)) << "its last glyph covers 100 + 40 to 100 + 45";
	EXPECT_FALSE(lit(100, top + int(line_height))) << "nothing on a second line";
	EXPECT_EQ(f->get_nr_of_lines_wrapped(47, "BBB    BBB").first, 2u) << "while counting gives two lines";
}

TEST_F(wrap_gl, over_long_word_continues_on_the_next_lines)
{
	system::instance().prepare_2d_drawing();
	// Line height 20 given, so the lines are 20 apart.
	f->print_wrapped(100, 100, 30, 20, ten, color::white(), false, 0);
	for (int line = 0; line < 3; ++line) {
		const int top = glyph_top(100 + 20 * line);
		const int letters = line < 2 ? 4 : 2;
		EXPECT_TRUE(lit(100 + 7 * (letters - 1), top)) << "line " << line;
		EXPECT_FALSE(lit(100 + 7 * letters, top)) << "line " << line;
	}
	EXPECT_FALSE(lit(100, glyph_top(160)));
}

TEST_F(wrap_gl, lower_limit_than_a_line_prints_the_first_line_only)
{
	system::instance().prepare_2d_drawing();
	EXPECT_EQ(f->print_wrapped(100, 100, 30, 0, "BBB BBB BBB", color::white(), false, 5), 4u);
	EXPECT_TRUE(lit(100, glyph_top(100)));
	EXPECT_FALSE(lit(100, glyph_top(100 + int(line_height))));
}

TEST_F(wrap_gl, colour_code_colours_the_rest_of_its_word_only)
{
	system::instance().prepare_2d_drawing();
	f->print_wrapped(100, 100, 300, 0, "B$00ff00B B", color(255, 0, 0), false, 0);
	const int top = glyph_top(100);
	EXPECT_EQ(read_pixel_2d(102, top)[0], 255);
	EXPECT_EQ(read_pixel_2d(109, top)[1], 255) << "green after the code";
	EXPECT_EQ(read_pixel_2d(109, top)[0], 0);
	// The next word starts at 100 + 14 + 5 in the given red again.
	EXPECT_EQ(read_pixel_2d(121, top)[0], 255);
	EXPECT_EQ(read_pixel_2d(121, top)[1], 0);
}

TEST_F(wrap_gl, shadow_of_each_word)
{
	system::instance().prepare_2d_drawing();
	background::clear(1, 1, 1);
	f->print_wrapped(100, 100, 30, 0, "BBB BBB", color(255, 0, 0), true, 0);
	// Second word on the second line; its shadow shows 2 right and 2 down past its corner.
	const int top = glyph_top(100 + int(line_height));
	const auto p = read_pixel_2d(100 + 20 + 1, top + 9);
	EXPECT_LT(p[0], 10);
	EXPECT_LT(p[1], 10);
}

TEST_F(wrap_gl, boundary_asymmetry_with_a_real_font)
{
	const font arial(real_font_bases()[0], 1);
	const std::string a = "Kiel", b = "Wilhelmshaven";
	const unsigned width = unsigned(arial.get_size(a).x + arial.get_size(b).x) + arial.get_char_width(' ');
	EXPECT_EQ(arial.get_nr_of_lines_wrapped(width, a + " " + b).first, 2u);
	EXPECT_EQ(arial.get_nr_of_lines_wrapped(width + 1, a + " " + b).first, 1u);
	system::instance().prepare_2d_drawing();
	const unsigned end = arial.print_wrapped(100, 100, width, 0, a + " " + b, color::white(), false,
						 arial.get_height());
	EXPECT_EQ(end, (a + " " + b).size()) << "both words fit on the one line allowed";
}
