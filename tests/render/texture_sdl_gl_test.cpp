// Textures from picture files: the GL format each kind of picture gives, the texels that
// reach GL storage (read back), power-of-two padding and rectangles of a picture.
#include "display_fixture.h"
#include "picture_fixture.h"

#include "foundation/error.h"
#include "render/sdl_image.h"
#include "render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

using display_fixture::gl_test;
using display_fixture::read_texture;
using namespace picture_fixture;

namespace {

class texture_sdl : public gl_test
{
protected:
	scratch_folder dir;
};

} // namespace

TEST_F(texture_sdl, picture_kinds_give_their_gl_formats)
{
	// 4 x 2 pictures; every kind with a distinct content.
	const std::vector<uint8_t> grey = {0, 30, 60, 90, 120, 150, 180, 210};
	const std::vector<uint8_t> idx = {0, 1, 1, 0, 1, 0, 0, 1};
	const std::vector<rgb> two = {{255, 0, 0}, {0, 0, 255}};
	std::vector<uint8_t> rgb_px(4 * 2 * 3), rgba_px(4 * 2 * 4);
	for (size_t i = 0; i < rgb_px.size(); ++i)
		rgb_px[i] = uint8_t(i * 10);
	for (size_t i = 0; i < rgba_px.size(); ++i)
		rgba_px[i] = uint8_t(i * 8);
	write_png(dir.path("grey.png"), 4, 2, png_kind::grey, grey);
	// The grey value 60 is the colour key. Only pixel 2 carries it, so in the expected RGBA texels
	// only that pixel's alpha is 0.
	write_png(dir.path("greykey.png"), 4, 2, png_kind::grey, grey, {}, 60);
	// Palette indices that are the grey values themselves, through a grey ramp palette. The row
	// table expects GL_LUMINANCE with the grey bytes, so a grey palette reads as grey.
	write_png(dir.path("ramp.png"), 4, 2, png_kind::palette, grey, grey_ramp_palette());
	write_png(dir.path("pal2.png"), 4, 2, png_kind::palette, idx, two);
	// Palette index 1 (blue) is the colour key here, which is why pal_alpha is 0 exactly where idx
	// is 1.
	write_png(dir.path("pal2key.png"), 4, 2, png_kind::palette, idx, two, 1);
	write_png(dir.path("rgb.png"), 4, 2, png_kind::rgb, rgb_px);
	write_png(dir.path("rgba.png"), 4, 2, png_kind::rgba, rgba_px);
	const std::vector<uint8_t> flat(4 * 2 * 3, 128);
	write_jpeg(dir.path("flat.jpg"), 4, 2, flat);
	// pair.jpg and pair.png share a base name. The name "pair.jpg|png" joins them: colour from the
	// JPEG and alpha from the PNG's grey values, as checked after the loop.
	write_jpeg(dir.path("pair.jpg"), 4, 2, flat);
	write_png(dir.path("pair.png"), 4, 2, png_kind::grey, grey);
	// A BMP stores blue, green, red; the texture must still get red, green, blue.
	{
		// Wraps rgb_px as a 4 x 2 surface of 24 bits per pixel with 12 bytes per row (4 pixels of
		// 3 bytes). The masks put red in the first byte of each pixel, so the surface shows
		// exactly the colours of rgb.png.
		const surface_ptr packed(SDL_CreateRGBSurfaceFrom(rgb_px.data(), 4, 2, 24, 12, SDL_SwapLE32(0xFF),
								  SDL_SwapLE32(0xFF00), SDL_SwapLE32(0xFF0000), 0));
		// The converted surface is saved as the BMP instead of the wrapper around rgb_px. The BMP
		// then holds the same colours as rgb.png, in its own blue, green, red order, and the row
		// for bgr.bmp expects rgb_px back.
		const surface_ptr bgr(SDL_ConvertSurface(packed.get(), packed->format, SDL_SWSURFACE));
		ASSERT_NE(bgr, nullptr);
		ASSERT_EQ(SDL_SaveBMP(bgr.get(), dir.path("bgr.bmp").c_str()), 0);
	}

	// Interleaves three colour bytes per pixel with that pixel's alpha. alpha.size() sets the
	// pixel count, so colours must hold at least three times as many bytes. Example: colours
	// {1,2,3,4,5,6} with alpha {9,8} give {1,2,3,9,4,5,6,8}.
	auto with_alpha = [](const std::vector<uint8_t>& colours, const std::vector<uint8_t>& alpha) {
		std::vector<uint8_t> out;
		for (size_t i = 0; i < alpha.size(); ++i) {
			out.insert(out.end(), colours.begin() + long(3 * i), colours.begin() + long(3 * i + 3));
			out.push_back(alpha[i]);
		}
		return out;
	};
	std::vector<uint8_t> grey3, pal_rgb, pal_alpha, key_alpha;
	// Expected texels of the 8 pixels. grey3 spreads each grey value over R, G and B, and pal_rgb
	// looks up each index in `two`. The alpha tables are 0 only at the keyed pixels; for example,
	// pixel 2 has grey 60, so key_alpha[2] is 0.
	for (size_t i = 0; i < 8; ++i) {
		grey3.insert(grey3.end(), 3, grey[i]);
		const rgb& c = two[idx[i]];
		pal_rgb.insert(pal_rgb.end(), {c.r, c.g, c.b});
		pal_alpha.push_back(idx[i] == 1 ? 0 : 255);
		key_alpha.push_back(grey[i] == 60 ? 0 : 255);
	}

	struct row
	{
		const char* file;
		int format;
		std::vector<uint8_t> texels; // in `format`; empty: not compared (lossy JPEG)
	};
	// A grey picture or grey palette stays one channel. A colour key adds alpha, so keyed grey
	// becomes RGBA with the grey spread over three channels. A coloured palette becomes RGB.
	const row rows[] = {
		{"grey.png", GL_LUMINANCE, grey},
		{"ramp.png", GL_LUMINANCE, grey},
		{"greykey.png", GL_RGBA, with_alpha(grey3, key_alpha)},
		{"pal2.png", GL_RGB, pal_rgb},
		{"pal2key.png", GL_RGBA, with_alpha(pal_rgb, pal_alpha)},
		{"rgb.png", GL_RGB, rgb_px},
		{"rgba.png", GL_RGBA, rgba_px},
		{"bgr.bmp", GL_RGB, rgb_px},
		{"flat.jpg", GL_RGB, {}},
		{"pair.jpg|png", GL_RGBA, {}},
	};
	// Set before every texture in this test, so that the 4 x 2 storage is not padded and the
	// read-back holds exactly the 8 pixels compared below.
	npot_override npot(1);
	for (const row& r : rows) {
		SCOPED_TRACE(r.file);
		texture t(dir.path(r.file));
		EXPECT_EQ(t.get_format(), r.format);
		EXPECT_EQ(t.get_name(), dir.path(r.file));
		EXPECT_EQ(t.get_width(), 4u);
		EXPECT_EQ(t.get_height(), 2u);
		if (!r.texels.empty()) {
			EXPECT_EQ(read_texture(t, GLenum(r.format)), r.texels);
		}
	}
	// The pair's alpha is exactly the PNG's grey values.
	texture pair(dir.path("pair.jpg|png"));
	const std::vector<uint8_t> texels = read_texture(pair, GL_RGBA);
	for (size_t i = 0; i < 8; ++i) {
		// The alpha of pixel i is byte 4i + 3. The red byte only has to lie within 2 of 128, since
		// JPEG is lossy.
		EXPECT_EQ(texels[4 * i + 3], grey[i]) << i;
		EXPECT_NEAR(texels[4 * i], 128, 2) << i;
	}
}

TEST_F(texture_sdl, grey_conversion_takes_the_green_byte)
{
	write_png(dir.path("rgb.png"), 1, 1, png_kind::rgb, {10, 200, 30});
	write_png(dir.path("rgba.png"), 1, 1, png_kind::rgba, {10, 200, 30, 128});
	npot_override npot(1);
	// The last argument asks for grey. From (10, 200, 30) it keeps the green byte 200, not an
	// average of the three.
	texture g(dir.path("rgb.png"), texture::NEAREST, texture::REPEAT, false, 1.0f, true);
	EXPECT_EQ(g.get_format(), GL_LUMINANCE);
	EXPECT_EQ(read_texture(g, GL_LUMINANCE), std::vector<uint8_t>{200});
	texture ga(dir.path("rgba.png"), texture::NEAREST, texture::REPEAT, false, 1.0f, true);
	EXPECT_EQ(ga.get_format(), GL_LUMINANCE_ALPHA);
	EXPECT_EQ(read_texture(ga, GL_LUMINANCE_ALPHA), (std::vector<uint8_t>{200, 128}));
	// A normal map needs grey heights; from colour the flag does nothing.
	texture plain(dir.path("rgb.png"), texture::NEAREST, texture::REPEAT, true);
	EXPECT_EQ(plain.get_format(), GL_RGB);
	EXPECT_EQ(read_texture(plain, GL_RGB), (std::vector<uint8_t>{10, 200, 30}));
}

TEST_F(texture_sdl, storage_is_padded_to_powers_of_two_without_npot)
{
	std::vector<uint8_t> px(100 * 60 * 3);
	for (size_t i = 0; i < px.size(); ++i)
		px[i] = uint8_t(1 + i % 250); // never 0, so padding is told apart
	write_png(dir.path("pic.png"), 100, 60, png_kind::rgb, px);
	write_png(dir.path("one.png"), 1, 1, png_kind::rgb, {1, 2, 3});

	// With the override at 0, storage grows to the next powers of two (100 to 128, 60 to 64),
	// while get_width and get_height keep the picture's own size.
	npot_override npot(0);
	texture t(dir.path("pic.png"));
	EXPECT_EQ(t.get_width(), 100u);
	EXPECT_EQ(t.get_height(), 60u);
	EXPECT_EQ(t.get_gl_width(), 128u);
	EXPECT_EQ(t.get_gl_height(), 64u);
	const std::vector<uint8_t> texels = read_texture(t, GL_RGB);
	ASSERT_EQ(texels.size(), 128u * 64 * 3);
	size_t wrong = 0;
	for (unsigned y = 0; y < 64; ++y)
		for (unsigned x = 0; x < 128; ++x)
			for (unsigned c = 0; c < 3; ++c) {
				// Inside 100 x 60 the texel must be the picture's byte at (y * 100 + x) * 3 + c.
				// Anything else is padding and must be 0; for example x = 100, y = 0 is the first
				// padding texel.
				const uint8_t expect = (x < 100 && y < 60) ? px[(y * 100 + x) * 3 + c] : 0;
				wrong += texels[(y * 128 + x) * 3 + c] != expect;
			}
	EXPECT_EQ(wrong, 0u) << "the picture sits in the top-left corner, the rest is 0";

	// A 1 x 1 picture already has power-of-two sides, so no padding is added.
	texture one(dir.path("one.png"));
	EXPECT_EQ(one.get_gl_width(), 1u);
	EXPECT_EQ(one.get_gl_height(), 1u);
	sdl_image img(dir.path("one.png"));
	// A rectangle of width 0 still gets a padded storage width of 1. Inside the next block, with
	// the override at 1, the same rectangle keeps width 0.
	texture empty_rect(img, 0, 0, 0, 1, texture::NEAREST, texture::CLAMP);
	EXPECT_EQ(empty_rect.get_gl_width(), 1u);
	{
		npot_override any_size(1);
		texture npot_rect(img, 0, 0, 0, 1, texture::NEAREST, texture::CLAMP);
		EXPECT_EQ(npot_rect.get_gl_width(), 0u);
	}
}

TEST_F(texture_sdl, rectangle_of_a_picture)
{
	std::vector<uint8_t> px(64 * 64 * 4);
	// A pattern that changes with each byte position, so a row taken from the wrong place cannot
	// match.
	for (size_t i = 0; i < px.size(); ++i)
		px[i] = uint8_t(i * 13 + i / 256);
	write_png(dir.path("big.png"), 64, 64, png_kind::rgba, px);
	sdl_image img(dir.path("big.png"));
	npot_override npot(0);
	// A 16 x 16 rectangle starting at column 16, row 32. A texture cut from an image has an empty
	// name.
	texture t(img, 16, 32, 16, 16, texture::NEAREST, texture::CLAMP);
	EXPECT_EQ(t.get_name(), "");
	const std::vector<uint8_t> texels = read_texture(t, GL_RGBA);
	ASSERT_EQ(texels.size(), 16u * 16 * 4);
	for (unsigned r = 0; r < 16; ++r) {
		// Row r of the rectangle starts at picture row 32 + r, column 16, with 4 bytes per pixel.
		// Its 64 bytes (16 pixels) are compared with texel row r.
		const auto* src = px.data() + (32 + r) * 64 * 4 + 16 * 4;
		EXPECT_TRUE(std::equal(src, src + 64, texels.data() + r * 64)) << "row " << r;
	}
	// Rectangles reaching out of the picture are refused instead of reading past it.
	EXPECT_THROW(texture(img, 60, 0, 8, 8, texture::NEAREST, texture::CLAMP), texture::texerror);
	// Row 64 is one past the last row (63), even for a 1 x 1 rectangle.
	EXPECT_THROW(texture(img, 0, 64, 1, 1, texture::NEAREST, texture::CLAMP), texture::texerror);
}

TEST_F(texture_sdl, failures_name_the_file)
{
	write_png(dir.path("ok.png"), 4, 4, png_kind::rgb, std::vector<uint8_t>(48, 5));
	const std::string missing = dir.path("missing.png");
	try {
		texture t(missing);
		FAIL() << "a missing picture gave a texture";
	} catch (const file_read_error& e) {
		// The message carries the full path of the missing file.
		EXPECT_EQ(std::string(e.what()), "Ovix error: failed to load: " + missing);
	}
	try {
		// Mode 6 is cast from a number outside the named mapping modes. The error quotes the
		// picture's path.
		texture t(dir.path("ok.png"), texture::mapping_mode(6));
		FAIL() << "an illegal mapping mode gave a texture";
	} catch (const texture::texerror& e) {
		EXPECT_EQ(std::string(e.what()),
			  "Ovix error: texture \"" + dir.path("ok.png") + "\" error: illegal mapping mode!");
	}
}
