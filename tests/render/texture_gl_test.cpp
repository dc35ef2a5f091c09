// Textures from pixel buffers and empty storage, read back from the driver with
// glGetTexImage and glGetTexParameter; and the matrix exchange with OpenGL's stacks.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "foundation/cfg.h"
#include "math/matrix4.h"
#include "render/texture.h"


using display_fixture::gl_test;
using display_fixture::message_of;
using display_fixture::read_texture;
using picture_fixture::npot_override;

namespace {

// set_gl_texture binds the texture, so the query reads its parameters, and the texture is still
// bound afterwards.
GLint parameter(const texture& tex, GLenum name)
{
	GLint v = 0;
	tex.set_gl_texture();
	glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
	return v;
}

GLint internal_format(const texture& tex)
{
	GLint v = 0;
	tex.set_gl_texture();
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
	return v;
}

/// Sets a bool option for one test.
struct option_override
{
	// The current value is saved before it is overwritten, and the destructor puts it back when
	// the test's scope ends.
	option_override(const char* name_, bool value) : name(name_), saved(cfg::instance().getb(name_))
	{
		cfg::instance().set(name, value);
	}
	~option_override() { cfg::instance().set(name, saved); }
	std::string name;
	bool saved;
};

// The bytes are i × 7 + 3, wrapping at 256: 3, 10, 17 and so on. Neighbouring bytes differ, so a
// swapped channel or row would show.
std::vector<uint8_t> ramp(std::size_t n)
{
	std::vector<uint8_t> v(n);
	for (std::size_t i = 0; i < n; ++i)
		v[i] = uint8_t(i * 7 + 3);
	return v;
}

} // namespace

TEST_F(gl_test, pixel_buffer_textures_read_back_unchanged)
{
	struct format_case
	{
		int format;
		unsigned bpp;
	};
	for (const auto& c : {format_case{GL_RGBA, 4}, format_case{GL_RGB, 3}, format_case{GL_LUMINANCE, 1},
			      format_case{GL_LUMINANCE_ALPHA, 2}}) {
		// 4 × 2 texels times the bytes per texel: 32 for RGBA and 8 for luminance.
		const auto pixels = ramp(4 * 2 * c.bpp);
		texture tex(pixels, 4, 2, c.format, texture::NEAREST, texture::REPEAT);
		EXPECT_EQ(tex.get_width(), 4u);
		EXPECT_EQ(tex.get_gl_height(), 2u);
		EXPECT_EQ(tex.get_format(), c.format);
		EXPECT_EQ(tex.get_bpp(), c.bpp);
		EXPECT_EQ(tex.get_name(), "");
		EXPECT_EQ(read_texture(tex, GLenum(c.format)), pixels) << "format " << c.format;
		GLint bound = 0;
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
		EXPECT_EQ(GLuint(bound), tex.get_opengl_name()) << "the new texture stays bound";
	}
}

TEST_F(gl_test, npot_sizes_pass_only_with_support)
{
	{
		// The fixture's GL takes any size, so 3 × 5 is stored as given.
		texture tex(ramp(3 * 5), 3, 5, GL_LUMINANCE, texture::NEAREST, texture::REPEAT);
		EXPECT_EQ(tex.get_gl_width(), 3u);
		EXPECT_EQ(tex.get_gl_height(), 5u);
	}
	npot_override npot(0);
	// The size rule comes before the mode check, the width before the height.
	EXPECT_EQ(message_of([] { texture(ramp(15), 3, 5, GL_LUMINANCE, texture::mapping_mode(9), texture::REPEAT); }),
		  "Ovix error: texture \"\" error: texture width is no power of two!");
	// A width of 0 counts as no power of two.
	EXPECT_EQ(message_of([] { texture(0, 4, GL_RGB, texture::LINEAR, texture::REPEAT); }),
		  "Ovix error: texture \"\" error: texture width is no power of two!");
	// 4 passes, so it is the height 3 that is reported.
	EXPECT_EQ(message_of([] { texture(ramp(12), 4, 3, GL_LUMINANCE, texture::NEAREST, texture::REPEAT); }),
		  "Ovix error: texture \"\" error: texture height is no power of two!");
	// 1 is 2⁰, so a width of 1 is accepted.
	texture one(ramp(2), 1, 2, GL_LUMINANCE, texture::NEAREST, texture::REPEAT);
	EXPECT_EQ(one.get_width(), 1u);
}

TEST_F(gl_test, modes_are_checked_and_set)
{
	// Both modes are bad, and the mapping mode is reported first.
	EXPECT_EQ(message_of([] { texture(ramp(4), 2, 2, GL_LUMINANCE, texture::mapping_mode(6), texture::clamping_mode(2)); }),
		  "Ovix error: texture \"\" error: illegal mapping mode!");
	// Mapping mode 5 is accepted, so the clamping mode is reported this time.
	EXPECT_EQ(message_of([] { texture(ramp(4), 2, 2, GL_LUMINANCE, texture::mapping_mode(5), texture::clamping_mode(2)); }),
		  "Ovix error: texture \"\" error: illegal clamping mode!");

	texture a(ramp(64), 8, 8, GL_LUMINANCE, texture::LINEAR_MIPMAP_NEAREST, texture::CLAMP);
	EXPECT_EQ(parameter(a, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
	// A mipmapped minifying mode still gets a plain GL_LINEAR magnifying filter, and CLAMP maps to
	// GL_CLAMP_TO_EDGE.
	EXPECT_EQ(parameter(a, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
	EXPECT_EQ(parameter(a, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
	EXPECT_EQ(parameter(a, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
	// Mipmapped modes get the whole chain: level 3 of 8 x 8 is 1 x 1, the mean of all.
	const auto top = read_texture(a, GL_LUMINANCE, 3);
	// Level 3 exists only if the whole chain was built: 8 >> 3 = 1.
	ASSERT_EQ(top.size(), 1u);

	texture b(ramp(64), 8, 8, GL_LUMINANCE, texture::NEAREST, texture::REPEAT);
	EXPECT_EQ(parameter(b, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
	EXPECT_EQ(parameter(b, GL_TEXTURE_WRAP_S), GL_REPEAT);
}

TEST_F(gl_test, size_limit_is_the_cards_maximum)
{
	const unsigned max = texture::get_max_size();
	ASSERT_GT(max, 0u);
	// A width exactly at the maximum is accepted, with one luminance byte per texel.
	texture at_max(std::vector<uint8_t>(max), max, 1, GL_LUMINANCE, texture::NEAREST, texture::REPEAT);
	EXPECT_EQ(at_max.get_width(), max);
	const unsigned over = max * 2;   // a power of two too
	EXPECT_EQ(message_of([&] { texture(std::vector<uint8_t>(over), over, 1, GL_LUMINANCE, texture::NEAREST, texture::REPEAT); }),
		  "Ovix error: texture \"\" error: texture values too large, not supported by card");
}

TEST_F(gl_test, a_short_pixel_buffer_is_refused)
{
	// A 2 × 2 RGBA picture needs 16 bytes, and 15 are given.
	EXPECT_THROW(texture(std::vector<uint8_t>(15), 2, 2, GL_RGBA, texture::NEAREST, texture::REPEAT), texture::texerror);
}

TEST_F(gl_test, height_pictures_become_normal_maps)
{
	const auto heights = ramp(8 * 8);
	// The height flag with a scale of 2 turns the luminance picture into RGB normals, equal to
	// what make_normals gives for the same input.
	texture plain(heights, 8, 8, GL_LUMINANCE, texture::NEAREST, texture::REPEAT, true, 2.0f);
	EXPECT_EQ(plain.get_format(), GL_RGB);
	EXPECT_EQ(read_texture(plain, GL_RGB), texture::make_normals(heights, 8, 8, 2.0f));

	std::vector<uint8_t> with_alpha;
	for (uint8_t h : heights) {
		with_alpha.push_back(h);
		// The alpha channel is 255 − h, so it differs from the height in each texel.
		with_alpha.push_back(uint8_t(255 - h));
	}
	texture alpha(with_alpha, 8, 8, GL_LUMINANCE_ALPHA, texture::LINEAR_MIPMAP_LINEAR, texture::REPEAT, true);
	EXPECT_EQ(alpha.get_format(), GL_RGBA);
	// Without an explicit scale, the result matches make_normals_with_alpha at a scale of 1.0.
	EXPECT_EQ(read_texture(alpha, GL_RGBA), texture::make_normals_with_alpha(with_alpha, 8, 8, 1.0f));

	// Colour pictures are not height pictures: the flag has no effect.
	const auto rgb = ramp(4 * 4 * 3);
	texture colour(rgb, 4, 4, GL_RGB, texture::NEAREST, texture::REPEAT, true);
	EXPECT_EQ(colour.get_format(), GL_RGB);
	// A colour picture passes through unchanged even with the height flag set.
	EXPECT_EQ(read_texture(colour, GL_RGB), rgb);
}

TEST_F(gl_test, one_dimensional_textures)
{
	const auto pixels = ramp(8 * 3);
	texture line(pixels, 8, 1, GL_RGB, texture::LINEAR, texture::CLAMP, false, 1.0f, GL_TEXTURE_1D);
	std::vector<uint8_t> back(pixels.size());
	// The pack alignment is set to 1 so the read comes back tightly packed like the source. It is
	// then put back to OpenGL's default of 4.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	EXPECT_EQ(back, pixels);
	// The 1D binding is cleared so that it does not stay behind for later tests.
	glBindTexture(GL_TEXTURE_1D, 0);

	// Mipmapping and normals are refused for 1D targets, and each gives its own message.
	EXPECT_EQ(message_of([&] { texture(pixels, 8, 1, GL_RGB, texture::LINEAR_MIPMAP_LINEAR, texture::CLAMP, false, 1.0f, GL_TEXTURE_1D); }),
		  "Ovix error: texture \"\" error: mip mapping only supported for 2D textures");
	EXPECT_EQ(message_of([&] { texture(ramp(8), 8, 1, GL_LUMINANCE, texture::LINEAR, texture::CLAMP, true, 1.0f, GL_TEXTURE_1D); }),
		  "Ovix error: texture \"\" error: normals only supported for 2D textures");
	glBindTexture(GL_TEXTURE_1D, 0);
}

TEST_F(gl_test, empty_textures_and_sub_images)
{
	texture target(16, 8, GL_RGBA, texture::LINEAR, texture::CLAMP);
	EXPECT_EQ(internal_format(target), GL_RGBA);
	GLint w = 0;
	// internal_format left the texture bound, so this query reads its width.
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
	EXPECT_EQ(w, 16);

	const std::vector<uint8_t> patch(2 * 2 * 4, 200);
	// The patch covers texels x 3 to 4 and y 4 to 5.
	target.sub_image(3, 4, 2, 2, patch, GL_RGBA);
	const auto back = read_texture(target, GL_RGBA);
	// The first byte of texel (3, 4) and the alpha byte of texel (5, 4) come from the patch.
	EXPECT_EQ(back[(4 * 16 + 3) * 4], 200);
	EXPECT_EQ(back[(5 * 16 + 4) * 4 + 3], 200);
	// A 4 × 4 RGBA box needs 64 bytes, and the patch has only 16.
	EXPECT_THROW(target.sub_image(0, 0, 4, 4, patch, GL_RGBA), texture::texerror);

	texture depth(16, 16, GL_DEPTH_COMPONENT24, texture::NEAREST, texture::CLAMP, true);
	EXPECT_NE(depth.get_opengl_name(), 0u);
}

TEST_F(gl_test, compression_follows_the_option)
{
	option_override compress("use_compressed_textures", true);
	texture empty(16, 16, GL_RGB, texture::LINEAR, texture::CLAMP);
	GLint compressed = 0;
	// The new empty texture is still bound, so this reads its level 0.
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
	EXPECT_TRUE(compressed) << "internal format " << internal_format(empty);
	// With the extra true argument, GL_RGB is kept even though the option asks for compression.
	texture kept(16, 16, GL_RGB, texture::LINEAR, texture::CLAMP, true);
	EXPECT_EQ(internal_format(kept), GL_RGB);

	texture buffer(ramp(16 * 16 * 4), 16, 16, GL_RGBA, texture::LINEAR, texture::CLAMP);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
	// A texture built from pixels is compressed too when it has no mipmaps.
	EXPECT_TRUE(compressed);
	// GLU builds every level itself, uncompressed.
	texture mipmapped(ramp(16 * 16 * 4), 16, 16, GL_RGBA, texture::LINEAR_MIPMAP_LINEAR, texture::CLAMP);
	EXPECT_EQ(internal_format(mipmapped), GL_RGBA);
}

TEST_F(gl_test, anisotropy_follows_the_option)
{
	if (!system::instance().extension_supported("GL_EXT_texture_filter_anisotropic"))
		GTEST_SKIP() << "no anisotropic filtering here";
	option_override ani("use_ani_filtering", true);
	// The level is set before the texture is built, so construction picks it up. It is reset to 1
	// at the end.
	cfg::instance().set("anisotropic_level", 4.0f);
	texture tex(ramp(16), 4, 4, GL_LUMINANCE, texture::LINEAR, texture::REPEAT);
	GLfloat level = 0;
	glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
	EXPECT_EQ(level, 4.0f);
	cfg::instance().set("anisotropic_level", 1.0f);
}

TEST_F(gl_test, unknown_format_has_no_byte_count)
{
	texture tex(4, 4, GL_RGBA8, texture::NEAREST, texture::REPEAT);
	// GL_RGBA8 is not a format get_bpp knows, so it throws. The message ends in a newline.
	EXPECT_EQ(message_of([&] { tex.get_bpp(); }),
		  "Ovix error: texture \"\" error: unknown texture format " + std::to_string(GL_RGBA8) + "\n");
}

TEST_F(gl_test, matrices_travel_to_and_from_the_gl_stacks)
{
	glMatrixMode(GL_MODELVIEW);
	// Each stack is pushed before it is changed and popped at the end, so the GL state is left as
	// it was found.
	glPushMatrix();
	glLoadIdentity();
	glTranslated(1, 2, 3);
	const auto m = matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX);
	// get_gl returns the matrix row-major, so glTranslated's translation appears at m[3], m[7] and
	// m[11].
	EXPECT_EQ(m[3], 1.0);
	EXPECT_EQ(m[7], 2.0);
	EXPECT_EQ(m[11], 3.0);

	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	// set_gl loads the projection and leaves the matrix mode at GL_MODELVIEW, as the check shows.
	m.set_gl(GL_PROJECTION);
	GLint mode = 0;
	glGetIntegerv(GL_MATRIX_MODE, &mode);
	EXPECT_EQ(mode, GL_MODELVIEW);
	const auto p = matrix4t<double>::get_gl(GL_PROJECTION_MATRIX);
	for (unsigned k = 0; k < 16; ++k)
		EXPECT_EQ(p[k], m[k]) << k;
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);

	// multiply_gl applies the matrix after what is on the stack: translate, then scale.
	glLoadIdentity();
	glScaled(2, 2, 2);
	// The stack holds S × T. The translation (1, 2, 3) is scaled by 2 to (2, 4, 6), and the
	// diagonal becomes 2.
	m.multiply_gl();
	const auto both = matrix4t<double>::get_glf(GL_MODELVIEW_MATRIX);
	EXPECT_EQ(both[3], 2.0);
	EXPECT_EQ(both[7], 4.0);
	EXPECT_EQ(both[11], 6.0);
	EXPECT_EQ(both[0], 2.0);
	// This pops the model-view matrix pushed at the start.
	glPopMatrix();
}
