// The global resources and the loading screen on a real display. The screenshot test keeps
// the screen as the game shows it at start in loading_screen.png in the test's build folder.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "render/font.h"
#include "render/image.h"
#include "resources/global_data.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Around each test, it starts with no recorded loading-screen lines. Afterwards it removes the
// global data and points the data directory back at the test data, before gl_test closes the
// display.
class global_data_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		// Lines left by an earlier test would upset the size and content checks.
		loading_screen_messages.clear();
	}
	void TearDown() override
	{
		// The cached fonts and pictures hold GL objects: gone while the display still exists.
		global_data::destroy_instance();
		// Tests that point the data directory at a scratch folder hand the shared one back to the
		// next test.
		set_data_dir(KELVANE_TEST_DATA_DIR);
		gl_test::TearDown();
	}
};

/// The frame just swapped, as RGB rows from the top.
std::vector<uint8_t> read_front_buffer()
{
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	// GL returns the rows from the bottom up; they are flipped into rows from the top below.
	std::vector<uint8_t> bottom_up(std::size_t(w) * h * 3);
	glReadBuffer(GL_BACK);
	// Alignment 1 packs rows of w * 3 bytes without gaps; a width of 101 would give 303-byte rows,
	// not a multiple of 4. The next call sets it back to 4.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	glReadBuffer(GL_BACK);
	std::vector<uint8_t> rows(bottom_up.size());
	for (unsigned y = 0; y < h; ++y)
		std::copy_n(&bottom_up[std::size_t(h - 1 - y) * w * 3], w * 3, &rows[std::size_t(y) * w * 3]);
	return rows;
}

} // namespace

TEST(loading_screen, a_line_carries_its_milliseconds)
{
	// The elapsed milliseconds follow the text in parentheses, with no padding; 0 gives "(0ms)".
	EXPECT_EQ(loading_screen_line("fonts loaded", 0), "fonts loaded (0ms)");
	EXPECT_EQ(loading_screen_line("Music list loaded", 1234), "Music list loaded (1234ms)");
}

TEST_F(global_data_gl, lines_are_recorded_before_the_fonts_and_shown_with_them)
{
	// A reset leaves only "Loading..." and marks the screen unusable until fonts exist.
	reset_loading_screen();
	EXPECT_FALSE(loading_screen_usable) << "nothing can be drawn before the fonts";
	EXPECT_EQ(loading_screen_messages, std::list<std::string>{"Loading..."});

	global_data::create_instance(new global_data());
	// Needs the instance just created. It adds the "fonts loaded" line as the second message and
	// makes the screen usable.
	init_global_data();
	EXPECT_TRUE(loading_screen_usable);
	ASSERT_EQ(loading_screen_messages.size(), 2u);
	EXPECT_EQ(loading_screen_messages.front(), "Loading...");
	// "fonts loaded (" + digits + "ms)"
	const std::string& last = loading_screen_messages.back();
	const std::string prefix = "fonts loaded (", suffix = "ms)";
	ASSERT_GT(last.size(), prefix.size() + suffix.size()) << last;
	EXPECT_EQ(last.substr(0, prefix.size()), prefix) << last;
	EXPECT_EQ(last.substr(last.size() - suffix.size()), suffix) << last;
	// The text between prefix and suffix must be digits only; for example, "fonts loaded (37ms)"
	// gives "37".
	const std::string digits = last.substr(prefix.size(), last.size() - prefix.size() - suffix.size());
	EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << last;

	// The five fonts come from the font cache, one reference each; asking again shares them.
	objcachet<font>& fonts = global_data::instance().get_fontcache();
	EXPECT_EQ(fonts.get_basedir(), std::string(KELVANE_TEST_DATA_DIR) + "fonts/");
	for (const char* name : {"font_arial", "font_jphsl", "font_vtremington10", "font_vtremington12", "font_typenr16"})
		EXPECT_EQ(fonts.count(name), 1u) << name;
	// ref returns the pointer already held in font_arial and raises its count from 1 to 2.
	EXPECT_EQ(fonts.ref("font_arial"), font_arial);
	EXPECT_EQ(fonts.count("font_arial"), 2u);
	EXPECT_NE(font_jphsl, font_vtremington10);
	EXPECT_EQ(global_data::instance().get_imagecache().count("entryscreen.png"), 1u) << "drawn once so far";

	add_loading_screen("Music list loaded");
	EXPECT_EQ(loading_screen_messages.size(), 3u);
	// The reset drops every line after "Loading...".
	reset_loading_screen();
	EXPECT_EQ(loading_screen_messages, std::list<std::string>{"Loading..."});

	// Nothing may point into the caches once they are gone.
	global_data::destroy_instance();
	EXPECT_EQ(font_arial, nullptr);
	EXPECT_EQ(font_typenr16, nullptr);
	EXPECT_FALSE(loading_screen_usable);
	EXPECT_TRUE(loading_screen_messages.empty());
}

TEST_F(global_data_gl, the_caches_load_below_their_folders)
{
	// The model cache loads from the data directory itself; images and textures load from folders
	// below it.
	global_data& g = global_data::instance();
	const std::string data = KELVANE_TEST_DATA_DIR;
	EXPECT_EQ(g.get_modelcache().get_basedir(), data);
	EXPECT_EQ(g.get_imagecache().get_basedir(), data + "images/");
	EXPECT_EQ(g.get_texturecache().get_basedir(), data + "textures/");
	const image* title = g.get_imagecache().ref("titlebackgr.jpg");
	ASSERT_NE(title, nullptr);
	EXPECT_EQ(title->get_width(), 1024u);
	EXPECT_EQ(g.get_texturecache().ref(""), nullptr) << "an empty name gives no object";
}

TEST_F(global_data_gl, a_missing_entry_picture_fails_the_drawing_and_leaves_2d_mode)
{
	// A data directory with the fonts but without "images/entryscreen.png".
	const scratch_folder data;
	// Only the fonts folder is copied, so the entry picture cannot be found.
	std::filesystem::copy(std::string(KELVANE_TEST_DATA_DIR) + "fonts", data.path("fonts"));
	set_data_dir(data.dir());
	reset_loading_screen();
	global_data::create_instance(new global_data());
	// exception_text returns the message of the thrown error, which must name the missing picture.
	const std::string got = exception_text<error>([] { init_global_data(); });
	EXPECT_NE(got.find("entryscreen.png"), std::string::npos) << got;
	// The failed drawing must not leave 2D drawing on.
	EXPECT_FALSE(system::instance().is_2d_drawing());
	EXPECT_NE(font_arial, nullptr) << "the fonts loaded before stay";
}

TEST_F(global_data_gl, the_loading_screen_as_the_game_shows_it)
{
	reset_loading_screen();
	global_data::create_instance(new global_data());
	init_global_data();
	// Six more lines after "Loading..." and "fonts loaded" give the 8 lines checked below.
	for (const char* step : {"Music list loaded", "Water created", "Terrain created", "Coast map created",
				 "Models loaded", "User interface initialized"})
		add_loading_screen(step);

	// Written to the working folder so the picture can be looked at after the run.
	const std::vector<uint8_t> screen = read_front_buffer();
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	picture_fixture::write_png("loading_screen.png", w, h, picture_fixture::png_kind::rgb, screen);

	auto pixel = [&](unsigned x, unsigned y) { return &screen[(std::size_t(y) * w + x) * 3]; };
	// Counts pixels with all three channels above 230 in the half-open box [x0, x1) x [y0, y1).
	auto white_pixels = [&](unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
		unsigned n = 0;
		for (unsigned y = y0; y < y1; ++y)
			for (unsigned x = x0; x < x1; ++x)
				if (pixel(x, y)[0] > 230 && pixel(x, y)[1] > 230 && pixel(x, y)[2] > 230)
					++n;
		return n;
	};
	// Eight lines from the top left, one line height apart, over the picture.
	const unsigned line = font_arial->get_height();
	ASSERT_EQ(loading_screen_messages.size(), 8u);
	for (unsigned i = 0; i < 8; ++i)
		EXPECT_GT(white_pixels(0, i * line, 120, (i + 1) * line), 20u) << "no text on line " << i;
	// A band 20 to 40 pixels below the eighth line, at x 300 to 340, must hold no white.
	EXPECT_EQ(white_pixels(300, 8 * line + 20, 340, 8 * line + 40), 0u) << "text below the last line";
	// The entry picture fills the screen under the text.
	unsigned dark = 0;
	// Samples every 50th pixel from y 200 down. Near-black samples (channel sum under 15) count as
	// places the picture is missing.
	for (unsigned y = 200; y < h; y += 50)
		for (unsigned x = 0; x < w; x += 50)
			if (pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2] < 15)
				++dark;
	EXPECT_LT(dark, 20u) << "the picture is missing";
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
