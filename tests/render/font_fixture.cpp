/*
 * Writes a small font to disk and sets up GL tests that draw with it. test_glyphs builds the glyph
 * table, metric_text turns it into the metric file text, and write_font writes that text beside a
 * PNG strip of the glyphs; write_test_font chains the three. background saves the clear colour
 * before clearing and restores it on destruction. test_font_gl::SetUp runs gl_test::SetUp first,
 * then clears to black, then loads the font; TearDown undoes these steps in reverse order.
 */
#include "font_fixture.h"

#include <fstream>
#include <numeric>
#include <sstream>

namespace font_fixture {

std::vector<glyph> test_glyphs()
{
	// 123 - 32 = 91 entries, one for each code from 32 to 122; each glyph's top equals its height,
	// so it stands on the baseline.
	std::vector<glyph> g(123 - 32, glyph{glyph_w, glyph_h, 0, int(glyph_h)});
	g[' ' - 32].width = 3;
	g['W' - 32].width = wide_w;
	g['i' - 32].width = 2;
	g['x' - 32].width = blank_w;
	return g;
}

std::string metric_text(unsigned b, unsigned first, unsigned last, const std::vector<glyph>& glyphs)
{
	std::ostringstream out;
	out << b << " " << first << " " << last << "\n";
	for (const glyph& g : glyphs)
		out << g.width << " " << g.height << " " << g.left << " " << g.top << "\n";
	return out.str();
}

void write_font(const std::string& base, const std::string& metric, const std::vector<glyph>& glyphs,
		unsigned first)
{
	std::ofstream(base + ".metric") << metric;
	// Glyphs lie side by side in one row-major strip, as wide as all widths together: 87 × 6 + 3 +
	// 40 + 2 + 5 = 572 for the test table. Starting h at 1 and raising w to at least 1 keeps the
	// picture non-empty when the table is empty.
	unsigned w = 0, h = 1;
	for (const glyph& g : glyphs) {
		w += g.width;
		h = std::max(h, g.height);
	}
	w = std::max(w, 1u);
	std::vector<uint8_t> strip(std::size_t(w) * h, 0);
	unsigned x0 = 0;
	for (std::size_t i = 0; i < glyphs.size(); ++i) {
		const glyph& g = glyphs[i];
		// 'A' is opaque in its upper half only, so a picture upside down shows.
		const unsigned rows = (first + i == 'A') ? g.height / 2 : g.height;
		for (unsigned y = 0; y < rows; ++y)
			for (unsigned x = 0; x < g.width; ++x)
				strip[std::size_t(y) * w + x0 + x] = 255;
		x0 += g.width;
	}
	picture_fixture::write_png(base + ".png", w, h, picture_fixture::png_kind::grey, strip);
}

std::string write_test_font(const scratch_folder& dir, const std::string& name)
{
	const std::string base = dir.path(name);
	const std::vector<glyph> g = test_glyphs();
	write_font(base, metric_text(base_height, 32, 122, g), g, 32);
	return base;
}

background::background(float r, float g, float b)
{
	// Saved before the clear so that the destructor can put the display's clear colour back.
	glGetFloatv(GL_COLOR_CLEAR_VALUE, saved.data());
	clear(r, g, b);
}

background::~background()
{
	glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

void background::clear(float r, float g, float b)
{
	glClearColor(r, g, b, 1);
	glClear(GL_COLOR_BUFFER_BIT);
}

void test_font_gl::SetUp()
{
	gl_test::SetUp();
	black_background.emplace(0.0f, 0.0f, 0.0f);
	f = std::make_unique<font>(write_test_font(dir), 1);
}

void test_font_gl::TearDown()
{
	// The font goes first, the shared display last.
	f.reset();
	black_background.reset();
	gl_test::TearDown();
}

const std::vector<std::string>& real_font_bases()
{
	// Built once, on the first call.
	static const std::vector<std::string> bases = [] {
		std::vector<std::string> b;
		for (const char* name : {"font_arial", "font_jphsl", "font_vtremington10", "font_vtremington12",
					 "font_typenr16"})
			b.push_back(std::string(KELVANE_TEST_DATA_DIR) + "fonts/" + name);
		return b;
	}();
	return bases;
}

}
