// Fonts under a real window: glyphs placed by the metric file and read back from the frame
// buffer, colour codes, tabs, the shadow, centring, measuring, and the five real fonts.
#include "display_fixture.h"
#include "font_fixture.h"

#include "render/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using display_fixture::near;
using display_fixture::rgb_2d;
using namespace font_fixture;

namespace {

using rgb = display_fixture::pixel_rgb;

const rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

/// The test font on the shared display, in 2D mode for the test's whole body.
class font_gl : public test_font_gl
{
protected:
	void SetUp() override
	{
		test_font_gl::SetUp();
		system::instance().prepare_2d_drawing();
	}
	static void clear_to(float r, float g, float b) { background::clear(r, g, b); }
};

} // namespace

TEST_F(font_gl, glyph_sits_on_the_baseline_upright)
{
	f->print(100, 100, "A", color(255, 0, 0));
	const int top = glyph_top(100);  // 106
	// 'A' is opaque in its upper four rows only: the picture is not upside down.
	EXPECT_TRUE(near(rgb_2d(100, top), red)) << "upper left of the glyph";
	EXPECT_TRUE(near(rgb_2d(105, top + 3), red)) << "right edge, fourth row";
	EXPECT_TRUE(near(rgb_2d(102, top + 4), black)) << "lower half is transparent";
	EXPECT_TRUE(near(rgb_2d(102, top - 1), black)) << "above the glyph";
	EXPECT_TRUE(near(rgb_2d(99, top), black)) << "left of the glyph";
	EXPECT_TRUE(near(rgb_2d(106, top), black)) << "right of the glyph";
}

TEST_F(font_gl, pen_advances_by_width_plus_spacing_and_newline_by_line_height)
{
	f->print(100, 100, "BB\nB", color(255, 255, 255));
	const int top = glyph_top(100);
	EXPECT_TRUE(near(rgb_2d(105, top), white));
	EXPECT_TRUE(near(rgb_2d(106, top), black)) << "the one pixel of spacing";
	EXPECT_TRUE(near(rgb_2d(107, top), white)) << "second glyph at 100 + 6 + 1";
	EXPECT_TRUE(near(rgb_2d(100, top + int(line_height)), white)) << "next line back at x and 18 lower";
	EXPECT_TRUE(near(rgb_2d(107, top + int(line_height)), black));
}

TEST_F(font_gl, colour_codes_set_an_opaque_colour_for_the_rest_of_the_text)
{
	clear_to(1, 1, 1);
	// Half-transparent red print colour; the code switches to opaque blue.
	f->print(100, 100, "B$0000ffB B", color(255, 0, 0, 128));
	const int top = glyph_top(100);
	EXPECT_TRUE(near(rgb_2d(102, top), {255, 127, 127})) << "translucent red over white";
	EXPECT_TRUE(near(rgb_2d(109, top), blue)) << "after the code";
	EXPECT_TRUE(near(rgb_2d(107 + 7 + 5 + 2, top), blue)) << "the next word keeps it";

	// Upper-case digits count 0: "$FF0000" is black.
	f->print(100, 200, "$FF0000B", color(255, 0, 0));
	EXPECT_TRUE(near(rgb_2d(102, glyph_top(200)), black));

	// A code cut short by the end of the text ends it; a text made of a code draws nothing.
	f->print(100, 300, "B$00ff", color(255, 0, 0));
	EXPECT_TRUE(near(rgb_2d(102, glyph_top(300)), red));
	EXPECT_TRUE(near(rgb_2d(109, glyph_top(300)), white));
}

TEST_F(font_gl, tabs_stop_every_four_line_heights)
{
	const int stop = 4 * int(line_height);  // 72
	f->print(100, 100, "\tB", color(255, 255, 255));
	EXPECT_TRUE(near(rgb_2d(100 + stop, glyph_top(100)), white));
	EXPECT_TRUE(near(rgb_2d(100 + stop - 1, glyph_top(100)), black));
	// Seven letters and a blank bring the pen to 54 = 3 line heights: the tab goes to 72.
	f->print(100, 200, "BBBBBBB \tB", color(255, 255, 255));
	EXPECT_TRUE(near(rgb_2d(100 + stop, glyph_top(200)), white));
	EXPECT_TRUE(near(rgb_2d(100 + 54, glyph_top(200)), black));
}

TEST_F(font_gl, shadow_is_black_with_the_print_alpha_and_ignores_colour_codes)
{
	clear_to(1, 1, 1);
	f->print(100, 100, "$00ff00B", color(255, 0, 0), true);
	const int top = glyph_top(100);
	EXPECT_TRUE(near(rgb_2d(100, top), green)) << "the glyph";
	EXPECT_TRUE(near(rgb_2d(107, top + 9), black)) << "its shadow, 2 right and 2 down";
	EXPECT_TRUE(near(rgb_2d(101, top + 9), white)) << "left of the shadow";

	f->print(100, 200, "B", color(255, 0, 0, 128), true);
	EXPECT_TRUE(near(rgb_2d(107, glyph_top(200) + 9), {127, 127, 127})) << "half-transparent shadow";
}

TEST_F(font_gl, centring_uses_half_the_measured_size)
{
	// "BB" measures 14 x 18.
	f->print_c(200, 200, "BB", color(255, 255, 255));
	EXPECT_TRUE(near(rgb_2d(193, glyph_top(191)), white));
	EXPECT_TRUE(near(rgb_2d(192, glyph_top(191)), black));
	f->print_hc(200, 300, "BB", color(255, 255, 255));
	EXPECT_TRUE(near(rgb_2d(193, glyph_top(300)), white));
	EXPECT_TRUE(near(rgb_2d(193, glyph_top(300) - 1), black));
	f->print_vc(200, 400, "BB", color(255, 255, 255));
	EXPECT_TRUE(near(rgb_2d(200, glyph_top(391)), white));
	EXPECT_TRUE(near(rgb_2d(199, glyph_top(391)), black));
}

TEST_F(font_gl, get_size_measures_lines)
{
	const struct
	{
		std::string text;
		int w, h;
	} cases[] = {
		{"", 0, 0},
		{"B", 7, 18},
		{"BB", 14, 18},
		{"B B", 19, 18},
		{"B\n", 7, 18},
		{"\n", 0, 18},
		{"\n\n", 0, 36},
		{"B\nBBB", 21, 36},
		{"$00ff00", 0, 0},
		{"B$00ff00B", 14, 18},
		{"B$00f", 7, 18},
		{"\t", 72, 18},
		{"BBBBBBB \tB", 79, 18},
		{"B\xF0\x9F\x98\x80", 7, 18},  // a four-byte form takes no room
		{"\xC3\xA4", 0, 0},             // a code outside the font takes no room
		{"W", 41, 18},
	};
	for (const auto& c : cases) {
		const vector2t<int> s = f->get_size(c.text);
		EXPECT_EQ(s.x, c.w) << '"' << c.text << '"';
		EXPECT_EQ(s.y, c.h) << '"' << c.text << '"';
	}
	EXPECT_EQ(f->get_height(), line_height);
	EXPECT_EQ(f->get_char_width(' '), blank_w);
	EXPECT_EQ(f->get_char_width('W'), wide_w);
	EXPECT_EQ(f->get_char_width(0xE4), 0u);
}

TEST_F(font_gl, blank_is_8_wide_without_an_x)
{
	// Codes 'A' and 'B' only.
	const std::vector<glyph> g(2, glyph{6, 8, 0, 8});
	const std::string base = dir.path("ab");
	write_font(base, metric_text(12, 'A', 'B', g), g, 'A');
	const font ab(base, 0);
	EXPECT_EQ(ab.get_char_width(' '), 8u);
	EXPECT_EQ(ab.get_size("A B").x, 6 + 8 + 6);
	EXPECT_EQ(ab.get_size("AxB").x, 12) << "out-of-range codes take no room";
}

TEST_F(font_gl, the_five_fonts_load_and_draw_umlauts)
{
	for (const std::string& base : real_font_bases()) {
		SCOPED_TRACE(base);
		const font real(base, 1);
		EXPECT_GT(real.get_height(), 10u);
		for (const char* text : {"\xC3\x84", "\xC3\x96", "\xC3\x9C", "\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F"}) {
			const vector2t<int> s = real.get_size(text);
			EXPECT_GT(s.x, 2) << "width of " << text;
			EXPECT_EQ(s.y, int(real.get_height()));
		}
		// Draw an umlaut large enough to find and count its lit pixels.
		clear_to(0, 0, 0);
		real.print(10, 10, "\xC3\x84", color(255, 255, 255));
		int lit = 0, dots = 0;
		const int w = real.get_size("\xC3\x84").x;
		for (int y = 0; y < 10 + int(real.get_height()); ++y)
			for (int x = 10; x < 10 + w; ++x)
				if (rgb_2d(x, y)[0] > 128) {
					++lit;
					if (y < 10 + int(real.get_height()) / 3)
						++dots;
				}
		EXPECT_GT(lit, 15) << "the glyph is drawn";
		EXPECT_GT(dots, 0) << "its dots sit in the upper third of the line";
	}
}
