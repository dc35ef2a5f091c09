// The font's UTF-8 functions, and loading faults that are found before any glyph texture is
// made (so no window is needed): missing, short and damaged metric files, and pictures that
// do not fit the metric file.
#include "font_fixture.h"

#include "foundation/error.h"
#include "render/font.h"

#include <gtest/gtest.h>

#include <fstream>

using font_fixture::glyph;

TEST(font_utf8, read_character_decodes_up_to_three_bytes)
{
	const unsigned bad = font::invalid_character;
	const struct
	{
		std::string text;
		unsigned pos;
		unsigned code;
	} cases[] = {
		{"a", 0, 'a'},
		{"\xC3\xA4", 0, 0xE4},          // a-umlaut
		{"\xE2\x82\xAC", 0, 0x20AC},    // euro sign
		{"\xC3", 0, bad},               // two-byte lead cut off
		{"\xE2\x82", 0, bad},           // three-byte lead cut off
		{"\xF0\x9F\x98\x80", 0, bad},   // four-byte form
		{"\xA4", 0, bad},               // stray continuation byte
		{"ab", 2, bad},                 // past the end
	};
	for (const auto& c : cases)
		EXPECT_EQ(font::read_character(c.text, c.pos), c.code) << "text of " << c.text.size() << " bytes at " << c.pos;
}

TEST(font_utf8, cursor_moves_by_whole_characters)
{
	const std::string a_ae = "a\xC3\xA4";  // a letter and a two-byte character
	EXPECT_EQ(font::character_left(a_ae, 3), 1u);
	EXPECT_EQ(font::character_right(a_ae, 1), 3u);
	EXPECT_EQ(font::character_left(a_ae, 1), 0u);
	EXPECT_EQ(font::character_left(a_ae, 0), 0u);
	EXPECT_EQ(font::character_right(a_ae, 3), 3u);

	const std::string euro = "x\xE2\x82\xAC";
	EXPECT_EQ(font::character_right(euro, 1), 4u);
	EXPECT_EQ(font::character_left(euro, 4), 1u);

	// A four-byte form is stepped over one byte at a time.
	const std::string four = "\xF0\x9F\x98\x80";
	EXPECT_EQ(font::character_right(four, 0), 1u);
	EXPECT_EQ(font::character_right(four, 1), 2u);
	// Cut-off sequences end at the text's end.
	EXPECT_EQ(font::character_right(std::string("\xE2\x82"), 0), 2u);
}

TEST(font_utf8, to_utf8_encodes_16_bit_codes)
{
	EXPECT_EQ(font::to_utf8(0), "");
	EXPECT_EQ(font::to_utf8('A'), "A");
	EXPECT_EQ(font::to_utf8(0xE9), "\xC3\xA9");
	EXPECT_EQ(font::to_utf8(0x20AC), "\xE2\x82\xAC");
	for (unsigned short code : {0x41, 0x7F, 0x80, 0xDF, 0x7FF, 0x800, 0x20AC, 0xFFFF}) {
		const std::string s = font::to_utf8(code);
		EXPECT_EQ(font::read_character(s, 0), code);
		EXPECT_EQ(font::character_right(s, 0), s.size());
	}
}

namespace {

/// A font folder with one font whose metric text and picture the test chooses.
class font_loading : public ::testing::Test
{
protected:
	scratch_folder dir;
	std::string base = dir.path("f");
	std::vector<glyph> glyphs = font_fixture::test_glyphs();

	/// The error text of loading the font, or "" when it loads.
	std::string load_error()
	{
		try {
			font f(base, 1);
		} catch (const std::exception& e) {
			return e.what();
		}
		return "";
	}
	std::string metric_error() const { return "Ovix error: error reading font metricfile for " + base; }
};

} // namespace

TEST_F(font_loading, short_or_damaged_metric_file_is_an_error_naming_it)
{
	const std::string good = font_fixture::metric_text(12, 32, 122, glyphs);
	// The last record cut short: its missing fields are an error too.
	const std::string last_cut = good.substr(0, good.rfind(' '));
	const std::string cases[] = {
		"",                                      // empty
		"12 32",                                 // header cut short
		"12 32 122\n6 8 0 8\n",                  // records missing
		last_cut,                                // the last record's last field missing
		"12 32 122\n" + std::string("6 8 0 8 x"),// not a number
		"12 32 33\n-6 8 0 8\n6 8 0 8\n",         // negative width
		"12 40 35\n",                            // first above last + 1
		"12 0 4294967295\n",                     // a range no 16-bit code reaches
		"-12 32 33\n6 8 0 8\n6 8 0 8\n",         // negative base height
	};
	for (const std::string& metric : cases) {
		font_fixture::write_font(base, metric, glyphs, 32);
		EXPECT_EQ(load_error(), metric_error()) << "metric file:\n" << metric;
	}
}

TEST_F(font_loading, missing_metric_file_is_an_error_naming_it)
{
	EXPECT_EQ(load_error(), metric_error());
}

TEST_F(font_loading, picture_faults_are_errors)
{
	const std::string metric = font_fixture::metric_text(12, 32, 122, glyphs);
	std::ofstream(base + ".metric") << metric;
	EXPECT_EQ(load_error(), "Ovix error: failed to load: " + base + ".png");

	// Three bytes per pixel.
	picture_fixture::write_png(base + ".png", 8, 8, picture_fixture::png_kind::rgb, std::vector<uint8_t>(8 * 8 * 3));
	EXPECT_EQ(load_error(), "Ovix error: font: only grayscale images are supported! font " + base);

	// Grey, but narrower and lower than the glyphs the metric file describes: the loader
	// must not read outside it.
	picture_fixture::write_png(base + ".png", 16, 4, picture_fixture::png_kind::grey, std::vector<uint8_t>(16 * 4));
	EXPECT_EQ(load_error(), "Ovix error: font: glyphs reach outside the picture! font " + base);
}
