// The five global fonts: metric files that the game's font loader reads completely, strips that
// hold every glyph the metric file describes, and the characters a German text needs.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <SDL_image.h>
#include <vector>

#include "data_fixture.h"

#include "render/font.h"

namespace {

using glyph_record = font::character;

/// The number of whitespace-separated fields in a file: a metric file holds exactly its
/// header and its records, nothing after them.
std::size_t field_count(const std::string& path)
{
	std::ifstream in(path);
	std::size_t n = 0;
	for (std::string field; in >> field;)
		++n;
	return n;
}

const char* const font_names[] = {"font_arial", "font_jphsl", "font_vtremington10",
				  "font_vtremington12", "font_typenr16"};

class font_files : public testing::TestWithParam<const char*>
{
protected:
	std::string base() const { return std::string("fonts/") + GetParam(); }
};

}

TEST_P(font_files, metric_covers_latin1_in_one_record_per_code)
{
	// The game's own loader reads the file completely (it throws on a short or damaged one).
	const font::metric m = font::read_metric(data_path(base()));
	EXPECT_EQ(field_count(data_path(base() + ".metric")), 3 + 4 * m.characters.size())
		<< "fields after the last record";
	EXPECT_EQ(m.first, 32u);
	EXPECT_EQ(m.last, 255u);
	EXPECT_EQ(m.characters.size(), 224u);
	// line layout: baseline at 7/6 and line advance at 3/2 of the base height must give
	// readable text on the 1024 x 768 screen
	EXPECT_GE(m.base_height * 3 / 2, 14u);
	EXPECT_LE(m.base_height * 3 / 2, 32u);
}

TEST_P(font_files, strip_is_grey_and_holds_every_glyph)
{
	const font::metric m = font::read_metric(data_path(base()));
	surface_ptr s = load_picture(base() + ".png");
	ASSERT_TRUE(s) << IMG_GetError();
	// the loader takes one byte per pixel as coverage: an 8-bit grey PNG without
	// transparency loads as 256-colour palettised without a colour key
	ASSERT_EQ(s->format->BytesPerPixel, 1);
	ASSERT_TRUE(s->format->palette);
	EXPECT_EQ(s->format->palette->ncolors, 256);
	EXPECT_EQ(s->flags & SDL_SRCCOLORKEY, 0u);

	// glyphs stand side by side from column 0 without gaps, all from row 0
	unsigned sum = 0, tallest = 0;
	for (const glyph_record& g : m.characters) {
		sum += g.width;
		tallest = std::max(tallest, g.height);
	}
	EXPECT_GE(unsigned(s->w), sum);
	EXPECT_GE(unsigned(s->h), tallest);

	// no ink outside the rows a glyph's record gives it: what lies below would be cut off
	SDL_LockSurface(s.get());
	auto px = [&](unsigned x, unsigned y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x]; };
	unsigned x0 = 0;
	for (unsigned i = 0; i < m.characters.size(); ++i) {
		const glyph_record& g = m.characters[i];
		for (unsigned y = g.height; y < unsigned(s->h); ++y)
			for (unsigned x = x0; x < x0 + g.width; ++x)
				ASSERT_EQ(px(x, y), 0) << "ink below the glyph of code " << (m.first + i);
		x0 += g.width;
	}
	// columns past the last glyph are empty too
	for (unsigned y = 0; y < unsigned(s->h); ++y)
		for (unsigned x = sum; x < unsigned(s->w); ++x)
			ASSERT_EQ(px(x, y), 0);
	SDL_UnlockSurface(s.get());
}

TEST_P(font_files, letters_digits_umlauts_and_sharp_s_have_ink)
{
	const font::metric m = font::read_metric(data_path(base()));
	surface_ptr s = load_picture(base() + ".png");
	ASSERT_TRUE(s);
	std::vector<unsigned> offset(m.characters.size() + 1, 0);
	for (unsigned i = 0; i < m.characters.size(); ++i)
		offset[i + 1] = offset[i] + m.characters[i].width;

	std::vector<unsigned> codes;
	for (unsigned c = 'A'; c <= 'Z'; ++c)
		codes.push_back(c);
	for (unsigned c = 'a'; c <= 'z'; ++c)
		codes.push_back(c);
	for (unsigned c = '0'; c <= '9'; ++c)
		codes.push_back(c);
	// Ä Ö Ü ä ö ü ß, degree sign, and a few French and Scandinavian letters
	for (unsigned c : {196u, 214u, 220u, 228u, 246u, 252u, 223u, 176u, 233u, 232u, 231u, 229u})
		codes.push_back(c);

	SDL_LockSurface(s.get());
	auto coverage = [&](unsigned c) {
		unsigned long sum = 0;
		for (unsigned y = 0; y < m.characters[c - m.first].height && y < unsigned(s->h); ++y)
			for (unsigned x = offset[c - m.first]; x < offset[c - m.first + 1]; ++x)
				sum += static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x];
		return sum;
	};
	// each umlaut differs from its plain letter
	EXPECT_NE(coverage(196), coverage('A'));
	EXPECT_NE(coverage(214), coverage('O'));
	EXPECT_NE(coverage(220), coverage('U'));
	EXPECT_NE(coverage(228), coverage('a'));
	for (unsigned c : codes) {
		const glyph_record& g = m.characters[c - m.first];
		EXPECT_GT(g.width, 0u) << "code " << c;
		EXPECT_GT(g.height, 0u) << "code " << c;
		EXPECT_GT(g.top, 0) << "code " << c << " should stand on the baseline";
		unsigned ink = 0;
		for (unsigned y = 0; y < g.height && y < unsigned(s->h); ++y)
			for (unsigned x = offset[c - m.first]; x < offset[c - m.first + 1]; ++x)
				ink += static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x] > 128;
		EXPECT_GT(ink, 3u) << "code " << c << " is blank";
	}
	SDL_UnlockSurface(s.get());

	// the blank is as wide as 'x'; control codes 127 to 159 take no room
	EXPECT_GT(m.characters['x' - m.first].width, 2u);
	for (unsigned c = 127; c < 160; ++c)
		EXPECT_EQ(m.characters[c - m.first].width, 0u) << "code " << c;
}

INSTANTIATE_TEST_SUITE_P(data, font_files, testing::ValuesIn(font_names),
			 [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
