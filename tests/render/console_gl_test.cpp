// The log console over a real window: the tiled metal background over the upper half, the
// last log lines on it, the number of lines for the screen height, and a console without a
// font.
#include "display_fixture.h"
#include "font_fixture.h"

#include "foundation/log.h"
#include "render/font.h"
#include "render/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using display_fixture::read_pixel_2d;

namespace {

bool is_black(const std::array<uint8_t, 4>& p)
{
	return p[0] < 4 && p[1] < 4 && p[2] < 4;
}

/// The rows y0 to y1 - 1 of the 2D screen from x 0 to w - 1, as RGB bytes.
std::vector<uint8_t> band(int y0, int y1, int w = 600)
{
	std::vector<uint8_t> px(std::size_t(w) * (y1 - y0) * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, int(display_fixture::window_h) - y1, w, y1 - y0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	return px;
}

std::size_t differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
	std::size_t n = 0;
	for (std::size_t i = 0; i < a.size(); ++i)
		n += a[i] != b[i];
	return n;
}

class console_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		black.emplace(0.0f, 0.0f, 0.0f);
		arial = std::make_unique<font>(font_fixture::real_font_bases()[0], 1);
		metal = std::make_unique<texture>(std::string(KELVANE_TEST_DATA_DIR) + "images/metalbackground.jpg",
						  texture::LINEAR, texture::REPEAT);
		system::instance().draw_console_with(arial.get(), metal.get());
	}
	void TearDown() override
	{
		system::instance().draw_console_with(nullptr, nullptr);
		system::instance().set_res_2d(1024, 768);
		metal.reset();
		arial.reset();
		black.reset();
		gl_test::TearDown();
	}

	std::optional<font_fixture::background> black;
	std::unique_ptr<font> arial;
	std::unique_ptr<texture> metal;
};

} // namespace

TEST_F(console_gl, background_covers_the_upper_half)
{
	ASSERT_EQ(arial->get_height(), 18u);
	system::instance().draw_console();
	// Below the last text line (19 lines from y 18 end at 360) only the background shows.
	for (int x : {5, 300, 700, 1020}) {
		EXPECT_FALSE(is_black(read_pixel_2d(x, 370))) << "background at " << x;
		EXPECT_FALSE(is_black(read_pixel_2d(x, 2))) << "background at the top, " << x;
		EXPECT_TRUE(is_black(read_pixel_2d(x, 390))) << "lower half untouched at " << x;
	}
	EXPECT_FALSE(system::instance().is_2d_drawing()) << "2D mode is left again";
}

TEST_F(console_gl, newest_log_line_is_the_nineteenth_line)
{
	class system& sys = system::instance();
	// 768 / (2 * 18) - 2 = 19 lines; line i has its top at 18 + 18 i, the last at 342.
	log::instance().append(log::level_info, "console test: first line");
	sys.draw_console();
	const auto last_before = band(342, 360), below_before = band(360, 384);
	glClear(GL_COLOR_BUFFER_BIT);
	log::instance().append(log::level_info, "console test: MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
	sys.draw_console();
	const auto last_after = band(342, 360), below_after = band(360, 384);
	EXPECT_GT(differing_bytes(last_before, last_after), 300u) << "the new record on the last line";
	EXPECT_EQ(differing_bytes(below_before, below_after), 0u) << "no twentieth line";
}

TEST_F(console_gl, short_screen_shows_no_lines_instead_of_wrapping_round)
{
	class system& sys = system::instance();
	log::instance().append(log::level_info, "console test: a line that must not show");
	// 60 / 36 - 2 is below zero: no lines (in unsigned arithmetic it would ask the log for
	// four thousand million lines).
	sys.set_res_2d(1024, 60);
	EXPECT_NO_THROW(sys.draw_console());
	sys.set_res_2d(1024, 768);
	EXPECT_FALSE(sys.is_2d_drawing());
}

TEST_F(console_gl, without_a_font_nothing_is_drawn)
{
	system::instance().draw_console_with(nullptr, metal.get());
	system::instance().draw_console();
	EXPECT_TRUE(is_black(read_pixel_2d(300, 370)));
	EXPECT_FALSE(system::instance().is_2d_drawing());
}
