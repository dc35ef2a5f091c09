// Volume textures under a real window: the size and mode checks, a slice drawn through the
// volume and read back, box updates, the configured compression, and the buffer checks.
#include "display_fixture.h"
#include "font_fixture.h"
#include "picture_fixture.h"

#include "foundation/cfg.h"
#include "render/shader.h"
#include "render/texture3d.h"

#include <gtest/gtest.h>

#include <optional>

using display_fixture::message_of;
using display_fixture::read_pixel_2d;

namespace {

/// 4 x 4 x 3 RGB texels: slice 0 green, slice 1 red, slice 2 blue.
std::vector<uint8_t> three_slices()
{
	// Texels are laid out slice after slice: 16 texels of 3 bytes, so 48 bytes per slice and 144
	// in all.
	std::vector<uint8_t> v;
	const uint8_t colours[3][3] = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}};
	for (const auto& c : colours)
		for (int i = 0; i < 16; ++i)
			v.insert(v.end(), c, c + 3);
	return v;
}

// The black background is held in an optional, so it is built after the GL fixture's SetUp and
// destroyed before its TearDown.
class texture3d_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		black.emplace(0.0f, 0.0f, 0.0f);
	}
	void TearDown() override
	{
		black.reset();
		gl_test::TearDown();
	}

	/// Draws the plane through the volume over the 2D rectangle 100, 100, 64, 64 with
	/// fixed-function 3D texturing, and returns the colour at its centre.
	static std::array<uint8_t, 4> draw_slice(const texture3d& t, float z)
	{
		class system& sys = system::instance();
		sys.prepare_2d_drawing();
		// Fixed function is put in use so that no program replaces 3D texturing.
		glsl_program::use_fixed();
		// The texture-coordinate array belongs to unit 0.
		glActiveTexture(GL_TEXTURE0);
		// 2D texturing is turned off so that only the volume gives the colour. It is turned on
		// again after the draw for the tests that follow.
		glDisable(GL_TEXTURE_2D);
		glEnable(GL_TEXTURE_3D);
		// White leaves the texels unmodulated, so pure slice colours come back.
		glColor4f(1, 1, 1, 1);
		// The plane starts at (0, 0, z) and spans the unit square along x and y at depth z.
		t.draw(100, 100, 64, 64, vector3t<float>(0, 0, z), vector3t<float>(1, 0, 0), vector3t<float>(0, 1, 0));
		glDisable(GL_TEXTURE_3D);
		glEnable(GL_TEXTURE_2D);
		sys.unprepare_2d_drawing();
		// The quad covers 100 to 164 on each axis, and (132, 132) is its centre.
		return read_pixel_2d(132, 132);
	}

	std::optional<font_fixture::background> black;
};

} // namespace

TEST_F(texture3d_gl, sizes_and_modes_are_checked_before_a_name_is_made)
{
	{
		const texture3d t(64, 64, 1, GL_RGB, texture::LINEAR, texture::CLAMP);
		// A depth of 1 is a power of two, so the storage depth equals the given one.
		EXPECT_EQ(t.get_depth(), 1u);
		EXPECT_EQ(t.get_gl_depth(), 1u);
		EXPECT_NE(t.get_opengl_name(), 0u);
	}
	{
		// Where the GL takes only powers of two.
		const picture_fixture::npot_override npot(0);
		// A depth of 0 is refused as no power of two. In the next case only the height, 48, fails.
		EXPECT_EQ(message_of([] { texture3d(64, 64, 0, GL_RGB, texture::LINEAR, texture::CLAMP); }),
			  "Ovix error: texture \"\" error: texture depth is no power of two!");
		EXPECT_EQ(message_of([] { texture3d(64, 48, 4, GL_RGB, texture::LINEAR, texture::CLAMP); }),
			  "Ovix error: texture \"\" error: texture height is no power of two!");
	}
	{
		// Sizes are kept as given where the GL takes any size.
		const picture_fixture::npot_override npot(1);
		// A depth of 3 is kept, not padded up to 4.
		const texture3d t(three_slices(), 4, 4, 3, GL_RGB, texture::NEAREST, texture::CLAMP);
		EXPECT_EQ(t.get_gl_depth(), 3u);
	}
	EXPECT_EQ(message_of([] { texture3d(4, 4, 4, GL_RGB, texture::mapping_mode(6), texture::CLAMP); }),
		  "Ovix error: texture \"\" error: illegal mapping mode!");
	EXPECT_EQ(message_of([] { texture3d(4, 4, 4, GL_RGB, texture::LINEAR, texture::clamping_mode(2)); }),
		  "Ovix error: texture \"\" error: illegal clamping mode!");
	const unsigned too_large = texture::get_max_size() * 2;
	// The maximum is doubled, which keeps it a power of two, so only the size limit can fail. This
	// error names the texture "3d tex", while the others show an empty name.
	EXPECT_EQ(message_of([&] { texture3d({}, 4, 4, too_large, GL_RGB, texture::LINEAR, texture::CLAMP); }),
		  "Ovix error: texture \"3d tex\" error: texture values too large, not supported by card");
}

TEST_F(texture3d_gl, short_pixel_buffer_is_refused)
{
	std::vector<uint8_t> v = three_slices();
	// The buffer is one byte short: 143 of the 144 bytes needed.
	v.pop_back();
	EXPECT_NE(message_of([&] { texture3d(v, 4, 4, 3, GL_RGB, texture::NEAREST, texture::CLAMP); }).find("too small"),
		  std::string::npos);
	texture3d t(three_slices(), 4, 4, 3, GL_RGB, texture::NEAREST, texture::CLAMP);
	// A 4 × 4 × 1 RGB box needs 48 bytes, and 47 are given.
	EXPECT_NE(message_of([&] { t.sub_image(0, 0, 0, 4, 4, 1, std::vector<uint8_t>(47), GL_RGB); }).find("too small"),
		  std::string::npos);
}

TEST_F(texture3d_gl, draw_shows_the_slice_at_the_depth_coordinate)
{
	const texture3d t(three_slices(), 4, 4, 3, GL_RGB, texture::NEAREST, texture::CLAMP);
	// With NEAREST filtering and 3 slices, z in [1/3, 2/3) samples slice 1, so 0.5 gives red. 0.1
	// falls in slice 0 and 0.9 in slice 2.
	const auto middle = draw_slice(t, 0.5f);
	EXPECT_EQ(middle[0], 255);
	EXPECT_EQ(middle[1], 0);
	EXPECT_EQ(middle[2], 0);
	const auto front = draw_slice(t, 0.1f);
	EXPECT_EQ(front[1], 255) << "slice 0 is green";
	const auto back = draw_slice(t, 0.9f);
	EXPECT_EQ(back[2], 255) << "slice 2 is blue";
	GLint bound = -1;
	glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
	EXPECT_EQ(bound, 0) << "draw leaves no 3D texture bound";
}

TEST_F(texture3d_gl, sub_image_replaces_a_box)
{
	texture3d t(three_slices(), 4, 4, 3, GL_RGB, texture::NEAREST, texture::CLAMP);
	std::vector<uint8_t> yellow;
	for (int i = 0; i < 16; ++i)
		yellow.insert(yellow.end(), {255, 255, 0});
	// A depth offset of 1 with a depth of 1 replaces exactly slice 1.
	t.sub_image(0, 0, 1, 4, 4, 1, yellow, GL_RGB);
	const auto middle = draw_slice(t, 0.5f);
	EXPECT_EQ(middle[0], 255);
	EXPECT_EQ(middle[1], 255);
	EXPECT_EQ(middle[2], 0);
	EXPECT_EQ(draw_slice(t, 0.1f)[1], 255) << "the other slices stay";
}

TEST_F(texture3d_gl, configured_compression_applies_to_volumes_from_bytes_only)
{
	cfg& c = cfg::instance();
	// The option is set before either volume is built and switched off again after both have been
	// read.
	c.set("use_compressed_textures", true);
	GLint from_bytes = 0, empty = 0;
	{
		const texture3d t(three_slices(), 4, 4, 3, GL_RGB, texture::NEAREST, texture::CLAMP);
		glBindTexture(GL_TEXTURE_3D, t.get_opengl_name());
		glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &from_bytes);
	}
	{
		const texture3d t(4, 4, 4, GL_RGB, texture::NEAREST, texture::CLAMP);
		glBindTexture(GL_TEXTURE_3D, t.get_opengl_name());
		glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &empty);
	}
	// Unbinding keeps the last test volume's name from staying bound once it is deleted.
	glBindTexture(GL_TEXTURE_3D, 0);
	c.set("use_compressed_textures", false);
	EXPECT_NE(from_bytes, GL_RGB) << "asked for GL_COMPRESSED_RGB_ARB";
	// A volume built without pixels keeps the uncompressed format, reported either as GL_RGB or as
	// the driver's sized GL_RGB8.
	EXPECT_TRUE(empty == GL_RGB || empty == GL_RGB8) << "internal format " << empty;
}
