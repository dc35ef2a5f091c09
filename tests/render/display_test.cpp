// The display's arithmetic without a window: the 2D area, mouse conversion, the frame
// schedule, the extension list, the shader header and the texture helpers.
#include "picture_fixture.h"

#include "render/oglext.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct area_case
{
	unsigned w, h;
	int x, y, aw, ah;
};

TEST(display, area_2d_is_the_largest_centred_4_to_3_rectangle)
{
	const area_case cases[] = {
		{1024, 768, 0, 0, 1024, 768},
		{800, 600, 0, 0, 800, 600},
		{1280, 1024, 0, 32, 1280, 960},    // taller than 4:3
		{1920, 1080, 240, 0, 1440, 1080},  // wider than 4:3
		{1366, 768, 171, 0, 1024, 768},
	};
	for (const auto& c : cases) {
		const auto a = system::compute_area_2d(c.w, c.h);
		EXPECT_EQ(a.x, c.x) << c.w << "x" << c.h;
		EXPECT_EQ(a.y, c.y) << c.w << "x" << c.h;
		EXPECT_EQ(a.w, c.aw) << c.w << "x" << c.h;
		EXPECT_EQ(a.h, c.ah) << c.w << "x" << c.h;
	}
}

TEST(display, mouse_positions_are_clamped_into_the_area_and_scaled)
{
	struct pos_case
	{
		int pos, area_pos, area_size;
		unsigned res_2d;
		int expected;
	};
	const pos_case cases[] = {
		{640, 0, 1280, 1024, 512},
		{512, 32, 960, 768, 384},
		{0, 32, 960, 768, 0},         // 32 pixels above the area: the top edge, not the bottom
		{1023, 32, 960, 768, 767},    // below the area: the bottom edge
		{1279, 0, 1280, 1024, 1023},
		{100, 240, 1440, 1024, 0},    // left of a centred area
		{5000, 240, 1440, 1024, 1023},
		{-7, 0, 1024, 1024, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(system::convert_2d_pos(c.pos, c.area_pos, c.area_size, c.res_2d), c.expected)
			<< "position " << c.pos << " in area " << c.area_pos << "+" << c.area_size;
}

TEST(display, relative_motion_is_scaled_toward_zero)
{
	EXPECT_EQ(system::convert_2d_rel(-3, 1280, 1024), -2);
	EXPECT_EQ(system::convert_2d_rel(5, 960, 768), 4);
	EXPECT_EQ(system::convert_2d_rel(-1, 1280, 1024), 0);
	EXPECT_EQ(system::convert_2d_rel(1280, 1280, 1024), 1024);
}

TEST(display, frame_schedule_advances_by_whole_frames_and_restarts_after_a_late_one)
{
	unsigned last = 0;
	// The first frame is late against the start value: the schedule starts now.
	EXPECT_EQ(system::frame_delay(1000, last, 60), 0u);
	EXPECT_EQ(last, 1000u);
	// 60 fps gives 16 ms frames. A frame that took 5 ms sleeps 11 ms, and the next frame is
	// scheduled from the previous scheduled time, not from the wake-up.
	EXPECT_EQ(system::frame_delay(1005, last, 60), 11u);
	EXPECT_EQ(last, 1016u);
	EXPECT_EQ(system::frame_delay(1020, last, 60), 12u);
	EXPECT_EQ(last, 1032u);
	// A frame that took 20 ms does not sleep and restarts the schedule.
	EXPECT_EQ(system::frame_delay(1052, last, 60), 0u);
	EXPECT_EQ(last, 1052u);
	// Exactly one frame late is late.
	EXPECT_EQ(system::frame_delay(1068, last, 60), 0u);
	EXPECT_EQ(last, 1068u);
}

TEST(display, frame_schedule_without_limit_or_above_1000_fps_never_sleeps)
{
	unsigned last = 500;
	EXPECT_EQ(system::frame_delay(501, last, 0), 0u);
	EXPECT_EQ(last, 500u) << "no limit leaves the schedule alone";
	EXPECT_EQ(system::frame_delay(501, last, 2000), 0u);
	EXPECT_EQ(system::frame_delay(501, last, 2000), 0u);
}

TEST(display, frame_schedule_survives_the_clock_wrapping)
{
	unsigned last = 0xFFFFFFF8u;
	EXPECT_EQ(system::frame_delay(2, last, 100), 0u);   // 10 ms after, frame of 10 ms: late
	last = 0xFFFFFFFCu;
	EXPECT_EQ(system::frame_delay(2, last, 100), 4u);   // 6 ms after the wrap
	EXPECT_EQ(last, 6u);
}

TEST(display, extension_string_splits_at_single_blanks)
{
	auto names = oglext_split_extensions("GL_A GL_B  GL_C GL_A");
	EXPECT_EQ(names, (std::set<std::string>{"GL_A", "GL_B", "", "GL_C"}));
	EXPECT_TRUE(oglext_split_extensions(nullptr).empty());
	EXPECT_EQ(oglext_split_extensions("GL_X"), (std::set<std::string>{"GL_X"}));
}

TEST(display, the_default_constructor_is_forbidden)
{
	ASSERT_EQ(system::instance_ptr(), nullptr);
	try {
		system::instance();
		ADD_FAILURE() << "expected an exception";
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "default constructor of system class forbidden!");
	}
	EXPECT_EQ(system::instance_ptr(), nullptr);
}

// ---- shader header

struct header_flags
{
	header_flags(bool nvidia, bool hq)
	{
		glsl_shader::is_nvidia_card = nvidia;
		glsl_shader::enable_hqsfx = hq;
	}
	~header_flags()
	{
		glsl_shader::is_nvidia_card = false;
		glsl_shader::enable_hqsfx = false;
	}
};

TEST(shader_header, plain_header_is_the_version_line)
{
	header_flags flags(false, false);
	EXPECT_EQ(glsl_shader::make_header({}), "#version 120\n");
}

TEST(shader_header, vendor_pragmas_quality_switch_and_defines_in_order)
{
	header_flags flags(true, true);
	EXPECT_EQ(glsl_shader::make_header({"USE_COL", "N 4"}),
		  "#version 120\n"
		  "#pragma optionNV(fastmath on)\n"
		  "#pragma optionNV(fastprecision on)\n"
		  "#pragma optionNV(inline all)\n"
		  "#define HQSFX\n"
		  "#define USE_COL\n"
		  "#define N 4\n");
}

// ---- texture helpers

using picture_fixture::npot_override;

TEST(texture_helpers, texerror_names_the_texture_and_the_reason)
{
	texture::texerror e("maps/coast.png", "illegal mapping mode!");
	EXPECT_STREQ(e.what(), "Ovix error: texture \"maps/coast.png\" error: illegal mapping mode!");
	const error& as_error = e;
	EXPECT_STREQ(as_error.what(), e.what());
}

TEST(texture_helpers, compressed_counterparts)
{
	EXPECT_EQ(texture::compressed_format(GL_RGBA), GL_COMPRESSED_RGBA_ARB);
	EXPECT_EQ(texture::compressed_format(GL_RGB), GL_COMPRESSED_RGB_ARB);
	EXPECT_EQ(texture::compressed_format(GL_LUMINANCE), GL_COMPRESSED_LUMINANCE_ARB);
	EXPECT_EQ(texture::compressed_format(GL_LUMINANCE_ALPHA), GL_COMPRESSED_LUMINANCE_ALPHA_ARB);
	EXPECT_EQ(texture::compressed_format(GL_ALPHA), GL_ALPHA);
}

TEST(texture_helpers, next_power_of_two_stops_at_the_top_bit)
{
	const std::pair<unsigned, unsigned> rows[] = {
		{0, 1}, {1, 1}, {3, 4}, {256, 256}, {257, 512}, {0x80000000u, 0x80000000u},
		// Larger values have no power of two in 32 bits; the old loop never ended on them.
		{0x80000001u, 0x80000000u}, {0xFFFFFFFFu, 0x80000000u},
	};
	for (const auto& [v, expected] : rows)
		EXPECT_EQ(texture::next_power_of_two(v), expected) << v;
}

TEST(texture_helpers, scale_half_averages_2x2_blocks)
{
	npot_override npot(0);
	// 4 x 2 two-byte pixels.
	const std::vector<uint8_t> src = {
		0, 10, 4, 20, 100, 0, 200, 0,
		8, 30, 3, 40, 101, 1, 202, 3,
	};
	const auto half = texture::scale_half(src, 4, 2, 2);
	EXPECT_EQ(half, (std::vector<uint8_t>{(0 + 4 + 8 + 3) >> 2, (10 + 20 + 30 + 40) >> 2,
					      (100 + 200 + 101 + 202) >> 2, (0 + 0 + 1 + 3) >> 2}));
}

TEST(texture_helpers, scale_half_needs_powers_of_two_without_npot_support)
{
	npot_override npot(0);
	const std::vector<uint8_t> src(12 * 12);
	try {
		texture::scale_half(src, 3, 5, 1);
		ADD_FAILURE() << "expected texerror";
	} catch (const texture::texerror& e) {
		EXPECT_STREQ(e.what(), "Ovix error: texture \"[scale_half]\" error: texture width is no power of two!");
	}
	try {
		texture::scale_half(src, 4, 6, 1);
		ADD_FAILURE() << "expected texerror";
	} catch (const texture::texerror& e) {
		EXPECT_STREQ(e.what(), "Ovix error: texture \"[scale_half]\" error: texture height is no power of two!");
	}
}

TEST(texture_helpers, scale_half_drops_the_odd_edge_with_npot_support)
{
	npot_override npot(1);
	const std::vector<uint8_t> src = {4, 8, 99, 4, 8, 99, 99, 99, 99};
	EXPECT_EQ(texture::scale_half(src, 3, 3, 1), (std::vector<uint8_t>{6}));
	EXPECT_THROW(texture::scale_half(src, 4, 4, 1), texture::texerror) << "buffer too small";
}

} // namespace
