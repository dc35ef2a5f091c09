// DDS textures in GL: every level of a DXT1 and a DXT5 file reaches its mipmap level as
// compressed data (read back decoded), odd sizes are accepted, modes are checked first.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "render/texture.h"

using display_fixture::gl_test;
using display_fixture::read_pixel_2d;
using display_fixture::read_texture;
using namespace picture_fixture;

namespace {

void put16(std::vector<uint8_t>& v, uint16_t x)
{
	v.push_back(uint8_t(x));
	v.push_back(uint8_t(x >> 8));
}

// A DXT1 block of one opaque RGB565 colour (both end colours equal, every index 0).
void dxt1_block(std::vector<uint8_t>& v, uint16_t c565)
{
	put16(v, c565);
	put16(v, c565);
	v.insert(v.end(), 4, 0);
}

// A DXT5 block of one colour and one alpha value (every index 0 picks the first end).
void dxt5_block(std::vector<uint8_t>& v, uint16_t c565, uint8_t alpha)
{
	v.push_back(alpha);
	v.push_back(alpha);
	v.insert(v.end(), 6, 0);
	put16(v, c565);
	put16(v, 0);
	v.insert(v.end(), 4, 0);
}

struct level
{
	unsigned w, h;
	uint16_t c565;
	std::array<uint8_t, 4> rgba;
};

const level dxt1_levels[] = {
	{16, 8, 0xF800, {255, 0, 0, 255}}, {8, 4, 0x07E0, {0, 255, 0, 255}}, {4, 2, 0x001F, {0, 0, 255, 255}},
	{2, 1, 0xFFFF, {255, 255, 255, 255}}, {1, 1, 0xFFE0, {255, 255, 0, 255}},
};

const level dxt5_levels[] = {
	{8, 8, 0xF800, {255, 0, 0, 255}}, {4, 4, 0x07E0, {0, 255, 0, 128}}, {2, 2, 0x001F, {0, 0, 255, 64}},
	{1, 1, 0xFFFF, {255, 255, 255, 0}},
};

unsigned blocks(unsigned w, unsigned h)
{
	return ((w + 3) / 4) * ((h + 3) / 4);
}

// Checks every level of the bound texture: size, compressed size and decoded texels.
void expect_levels(const texture& t, const level* levels, size_t count, unsigned block_bytes, GLenum format)
{
	for (size_t i = 0; i < count; ++i) {
		const level& l = levels[i];
		SCOPED_TRACE("level " + std::to_string(i));
		const std::vector<uint8_t> texels = read_texture(t, GL_RGBA, int(i));
		ASSERT_EQ(texels.size(), size_t(l.w) * l.h * 4);
		GLint compressed = 0, size = 0, internal = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(i), GL_TEXTURE_COMPRESSED, &compressed);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(i), GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(i), GL_TEXTURE_INTERNAL_FORMAT, &internal);
		EXPECT_TRUE(compressed);
		EXPECT_EQ(GLenum(internal), format);
		EXPECT_EQ(unsigned(size), blocks(l.w, l.h) * block_bytes);
		for (size_t k = 0; k < texels.size(); k += 4)
			ASSERT_EQ((std::array<uint8_t, 4>{texels[k], texels[k + 1], texels[k + 2], texels[k + 3]}), l.rgba)
				<< "texel " << k / 4;
	}
}

class dds_texture : public gl_test
{
protected:
	scratch_folder dir;
};

} // namespace

TEST_F(dds_texture, dxt1_uploads_every_level)
{
	std::vector<uint8_t> file = dds_header("DXT1", 16, 8, 64, 5);
	for (const level& l : dxt1_levels)
		for (unsigned b = 0; b < blocks(l.w, l.h); ++b)
			dxt1_block(file, l.c565);
	write_bytes(dir.path("t.dds"), file);
	texture t(dir.path("t.dds"), true, texture::LINEAR_MIPMAP_LINEAR, texture::CLAMP);
	EXPECT_EQ(t.get_width(), 16u);
	EXPECT_EQ(t.get_gl_height(), 8u);
	EXPECT_EQ(t.get_name(), "");
	expect_levels(t, dxt1_levels, 5, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);

	// The complete chain makes a usable mipmapped texture: drawn at its own size it is red.
	system::instance().prepare_2d_drawing();
	t.draw(0, 0);
	const auto p = read_pixel_2d(8, 4);
	EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST_F(dds_texture, dxt5_uploads_every_level_with_alpha)
{
	std::vector<uint8_t> file = dds_header("DXT5", 8, 8, 64, 4);
	for (const level& l : dxt5_levels)
		for (unsigned b = 0; b < blocks(l.w, l.h); ++b)
			dxt5_block(file, l.c565, l.rgba[3]);
	write_bytes(dir.path("t.dds"), file);
	texture t(dir.path("t.dds"), true, texture::LINEAR, texture::REPEAT);
	expect_levels(t, dxt5_levels, 4, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
}

TEST_F(dds_texture, any_size_is_accepted)
{
	npot_override npot(0);
	std::vector<uint8_t> file = dds_header("DXT1", 100, 60, 3000, 1);
	for (unsigned b = 0; b < blocks(100, 60); ++b)
		dxt1_block(file, 0x07E0);
	write_bytes(dir.path("odd.dds"), file);
	texture t(dir.path("odd.dds"), true, texture::NEAREST, texture::CLAMP);
	EXPECT_EQ(t.get_gl_width(), 100u);
	EXPECT_EQ(t.get_gl_height(), 60u);
	const std::vector<uint8_t> texels = read_texture(t, GL_RGBA);
	ASSERT_EQ(texels.size(), 100u * 60 * 4);
	EXPECT_EQ(texels[(59 * 100 + 99) * 4 + 1], 255);
}

TEST_F(dds_texture, modes_are_checked_before_the_file)
{
	const std::string missing = dir.path("missing.dds");
	try {
		texture t(missing, true, texture::mapping_mode(6), texture::REPEAT);
		FAIL() << "no exception";
	} catch (const texture::texerror& e) {
		EXPECT_EQ(std::string(e.what()), "Ovix error: texture \"\" error: illegal mapping mode!");
	}
	try {
		texture t(missing, true, texture::LINEAR, texture::REPEAT);
		FAIL() << "no exception";
	} catch (const texture::texerror&) {
		FAIL() << "the missing file is not a texture error";
	} catch (const error& e) {
		EXPECT_EQ(std::string(e.what()), "Ovix error: couldn't find, or failed to load " + missing);
	}
	// A short file is refused before any GL object exists.
	std::vector<uint8_t> file = dds_header("DXT1", 16, 8, 64, 5);
	file.resize(file.size() + 100);
	write_bytes(dir.path("short.dds"), file);
	GLuint probe = 0;
	glGenTextures(1, &probe);
	glDeleteTextures(1, &probe);
	EXPECT_THROW(texture(dir.path("short.dds"), true, texture::LINEAR, texture::REPEAT), error);
	// A texture object made and left behind would be one of the next names.
	for (GLuint n = probe; n < probe + 16; ++n)
		EXPECT_FALSE(glIsTexture(n)) << "a refused file left texture " << n << " behind";
}
