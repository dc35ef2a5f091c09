// Picture loading: what SDL_image delivers for each kind of file, the ".jpg|png" pairs and
// the failures, all without a GL context.
#include "render/sdl_image.h"

#include "foundation/error.h"
#include "render/texture.h"

#include "picture_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace picture_fixture;

namespace {

std::vector<uint8_t> ramp_pixels(unsigned w, unsigned h, unsigned bpp, unsigned step)
{
	std::vector<uint8_t> p(size_t(w) * h * bpp);
	for (size_t i = 0; i < p.size(); ++i)
		p[i] = uint8_t(i * step);
	return p;
}

template <class E>
std::string message_of(const std::string& name)
{
	try {
		sdl_image img(name);
	} catch (const E& e) {
		return e.what();
	} catch (const std::exception& e) {
		return std::string("wrong exception type: ") + e.what();
	}
	return "no exception";
}

} // namespace

// The layouts the texture conversion and the pair check rely on.
TEST(sdl_image, loader_layouts)
{
	scratch_folder d;
	const std::vector<uint8_t> grey = ramp_pixels(4, 2, 1, 30);
	write_png(d.path("grey.png"), 4, 2, png_kind::grey, grey);
	write_png(d.path("greykey.png"), 4, 2, png_kind::grey, grey, {}, 30);
	write_png(d.path("pal2.png"), 4, 2, png_kind::palette, {0, 1, 1, 0, 1, 0, 0, 1}, {{255, 0, 0}, {0, 0, 255}});
	write_png(d.path("pal2key.png"), 4, 2, png_kind::palette, {0, 1, 1, 0, 1, 0, 0, 1}, {{255, 0, 0}, {0, 0, 255}}, 1);
	write_png(d.path("rgb.png"), 4, 2, png_kind::rgb, ramp_pixels(4, 2, 3, 9));
	write_png(d.path("rgba.png"), 4, 2, png_kind::rgba, ramp_pixels(4, 2, 4, 7));
	write_jpeg(d.path("c.jpg"), 4, 2, std::vector<uint8_t>(4 * 2 * 3, 100));

	struct row
	{
		const char* file;
		int bytes_per_pixel;
		int palette_colors; // 0: no palette
		bool colorkey;
		bool alpha_mask;
	};
	const row rows[] = {
		{"grey.png", 1, 256, false, false},   // 256-entry grey ramp, index = grey
		{"greykey.png", 4, 0, false, true},   // turned into RGBA by the loader (see below)
		{"pal2.png", 1, 2, false, false},     // the palette keeps its own 2 colours
		{"pal2key.png", 1, 2, true, false},   // a single transparent index is a colour key
		{"rgb.png", 3, 0, false, false},
		{"rgba.png", 4, 0, false, true},
		{"c.jpg", 3, 0, false, false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.file);
		sdl_image img(d.path(r.file));
		const SDL_Surface* s = img.get_SDL_Surface();
		EXPECT_EQ(s->w, 4);
		EXPECT_EQ(s->h, 2);
		EXPECT_EQ(s->format->BytesPerPixel, r.bytes_per_pixel);
		EXPECT_EQ(s->format->palette ? s->format->palette->ncolors : 0, r.palette_colors);
		EXPECT_EQ((s->flags & SDL_SRCCOLORKEY) != 0, r.colorkey);
		EXPECT_EQ(s->format->Amask != 0, r.alpha_mask);
	}

	sdl_image grey_img(d.path("grey.png"));
	const SDL_Palette* pal = grey_img.get_SDL_Surface()->format->palette;
	for (int i = 0; i < 256; ++i)
		ASSERT_TRUE(pal->colors[i].r == i && pal->colors[i].g == i && pal->colors[i].b == i) << i;
	sdl_image key_img(d.path("pal2key.png"));
	EXPECT_EQ(key_img.get_SDL_Surface()->format->colorkey, 1u);
}

// SDL_image hands a grey PNG with a transparent grey over as two bytes (grey, alpha) under
// 24-bit masks, which nothing can read; the loader makes it an ordinary RGBA picture.
TEST(sdl_image, grey_png_with_transparent_grey_becomes_rgba)
{
	scratch_folder d;
	const std::vector<uint8_t> grey = ramp_pixels(4, 2, 1, 30);
	write_png(d.path("greykey.png"), 4, 2, png_kind::grey, grey, {}, 60);
	sdl_image img(d.path("greykey.png"));
	unsigned w, h, bpp;
	const std::vector<uint8_t> data = img.get_plain_data(w, h, bpp);
	ASSERT_EQ(bpp, 4u);
	for (unsigned i = 0; i < w * h; ++i) {
		EXPECT_EQ(data[4 * i + 0], grey[i]);
		EXPECT_EQ(data[4 * i + 1], grey[i]);
		EXPECT_EQ(data[4 * i + 2], grey[i]);
		EXPECT_EQ(data[4 * i + 3], grey[i] == 60 ? 0 : 255) << "pixel " << i;
	}
}

TEST(sdl_image, plain_data_drops_row_padding)
{
	scratch_folder d;
	const std::vector<uint8_t> px = ramp_pixels(3, 2, 3, 11);
	write_png(d.path("p.png"), 3, 2, png_kind::rgb, px);
	sdl_image img(d.path("p.png"));
	ASSERT_EQ(img.get_SDL_Surface()->pitch, 12);
	unsigned w = 0, h = 0, bpp = 0;
	EXPECT_EQ(img.get_plain_data(w, h, bpp), px);
	EXPECT_EQ(w, 3u);
	EXPECT_EQ(h, 2u);
	EXPECT_EQ(bpp, 3u);
}

TEST(sdl_image, jpg_png_pair_joins_colour_and_alpha)
{
	scratch_folder d;
	const unsigned w = 256, h = 128;
	std::vector<uint8_t> colour(w * h * 3), alpha(w * h);
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x) {
			uint8_t* c = &colour[3 * (y * w + x)];
			c[0] = uint8_t(x);
			c[1] = uint8_t(2 * y);
			c[2] = 200;
			alpha[y * w + x] = uint8_t(x ^ y);
		}
	write_jpeg(d.path("pic.jpg"), w, h, colour);
	write_png(d.path("pic.png"), w, h, png_kind::grey, alpha);

	sdl_image pair(d.path("pic.jpg|png"));
	const SDL_Surface* s = pair.get_SDL_Surface();
	EXPECT_EQ(s->format->BytesPerPixel, 4);
	EXPECT_EQ(s->format->Amask, SDL_SwapLE32(0xFF000000u));
	EXPECT_EQ(s->format->Rmask, SDL_SwapLE32(0x000000FFu));
	unsigned pw, ph, pbpp;
	const std::vector<uint8_t> joined = pair.get_plain_data(pw, ph, pbpp);
	ASSERT_EQ(pw, w);
	ASSERT_EQ(ph, h);
	ASSERT_EQ(pbpp, 4u);
	// The colour bytes are those SDL_image decodes from the JPEG (which is lossy).
	sdl_image jpeg(d.path("pic.jpg"));
	unsigned jw, jh, jbpp;
	const std::vector<uint8_t> decoded = jpeg.get_plain_data(jw, jh, jbpp);
	for (unsigned i = 0; i < w * h; ++i) {
		ASSERT_EQ(joined[4 * i + 0], decoded[3 * i + 0]) << i;
		ASSERT_EQ(joined[4 * i + 1], decoded[3 * i + 1]) << i;
		ASSERT_EQ(joined[4 * i + 2], decoded[3 * i + 2]) << i;
		ASSERT_EQ(joined[4 * i + 3], alpha[i]) << i;
	}
}

TEST(sdl_image, pair_mismatches_name_the_faulty_file)
{
	scratch_folder d;
	std::vector<uint8_t> colour(8 * 4 * 3, 90);
	write_jpeg(d.path("tall.jpg"), 8, 4, colour);
	write_png(d.path("tall.png"), 8, 5, png_kind::grey, std::vector<uint8_t>(8 * 5, 1));
	write_jpeg(d.path("key.jpg"), 8, 4, colour);
	write_png(d.path("key.png"), 8, 4, png_kind::grey, std::vector<uint8_t>(8 * 4, 1), {}, 1);
	write_jpeg(d.path("pal.jpg"), 8, 4, colour);
	std::vector<rgb> pal16(16, rgb{1, 2, 3});
	write_png(d.path("pal.png"), 8, 4, png_kind::palette, std::vector<uint8_t>(8 * 4, 3), pal16);
	// A colour picture with alpha stored under the JPEG's name: SDL_image reads by content.
	write_png(d.path("alpha.jpg"), 8, 4, png_kind::rgba, std::vector<uint8_t>(8 * 4 * 4, 5));
	write_png(d.path("alpha.png"), 8, 4, png_kind::grey, std::vector<uint8_t>(8 * 4, 1));
	write_jpeg(d.path("ramp.jpg"), 8, 4, colour);
	write_png(d.path("ramp.png"), 8, 4, png_kind::palette, std::vector<uint8_t>(8 * 4, 3), grey_ramp_palette());

	const std::string png_reason = ".png: no 8bit greyscale non-alpha-channel image!";
	struct row
	{
		const char* name;
		std::string faulty;
		std::string reason;
	};
	const row rows[] = {
		{"tall.jpg|png", d.path("tall.jpg|png"), "jpg/png load: widths/heights don't match"},
		{"key.jpg|png", d.path("key.png"), png_reason},
		{"pal.jpg|png", d.path("pal.png"), png_reason},
		{"alpha.jpg|png", d.path("alpha.jpg"), ".jpg: no 3 byte/pixel RGB image!"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		EXPECT_EQ(message_of<texture::texerror>(d.path(r.name)),
			  "Ovix error: texture \"" + r.faulty + "\" error: " + r.reason);
	}
	// A 256-entry grey ramp written as a palette PNG is as good as a greyscale PNG.
	EXPECT_NO_THROW(sdl_image(d.path("ramp.jpg|png")));
}

TEST(sdl_image, missing_or_damaged_files_are_file_read_errors)
{
	scratch_folder d;
	write_jpeg(d.path("only.jpg"), 4, 4, std::vector<uint8_t>(4 * 4 * 3, 9));
	write_png(d.path("only.png"), 4, 4, png_kind::grey, std::vector<uint8_t>(16, 9));
	write_png(d.path("good.png"), 16, 16, png_kind::rgb, std::vector<uint8_t>(16 * 16 * 3, 9));
	std::vector<uint8_t> truncated;
	{
		std::ifstream in(d.path("good.png"), std::ios::binary);
		truncated.assign(std::istreambuf_iterator<char>(in), {});
	}
	truncated.resize(truncated.size() / 2);
	write_bytes(d.path("cut.png"), truncated);
	write_bytes(d.path("junk.jpg"), std::vector<uint8_t>(100, 0x42));
	std::filesystem::create_directories(d.path("dir.d"));
	write_png(d.path("dir.d/noext"), 4, 4, png_kind::grey, std::vector<uint8_t>(16, 9));

	const std::string prefix = "Ovix error: failed to load: ";
	struct row
	{
		std::string name;
		std::string reported;
	};
	const row rows[] = {
		{d.path("absent.png"), d.path("absent.png")},
		{d.path("cut.png"), d.path("cut.png")},
		{d.path("junk.jpg"), d.path("junk.jpg")},
		// A pair stops at its first missing part.
		{d.path("nothing.jpg|png"), d.path("nothing.jpg")},
		{d.path("only.jpg|pngx"), d.path("only.jpg|pngx")},
		// Upper case is not the pair form; the name goes to the loader as it is.
		{d.path("only.JPG|PNG"), d.path("only.JPG|PNG")},
		// Without any dot the name has no extension at all.
		{"noext", "noext"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		EXPECT_EQ(message_of<file_read_error>(r.name), prefix + r.reported);
	}
	std::filesystem::remove(d.path("only.png"));
	EXPECT_EQ(message_of<file_read_error>(d.path("only.jpg|png")), prefix + d.path("only.png"));
	// A dot in a folder name with none in the file name: the full name goes to the loader.
	EXPECT_NO_THROW(sdl_image(d.path("dir.d/noext")));
}

TEST(sdl_image, headers_claiming_huge_pictures_are_refused_before_decoding)
{
	scratch_folder d;
	const auto bytes_of = [&](const std::string& name) {
		std::ifstream in(d.path(name), std::ios::binary);
		return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
	};
	const auto put_be = [](std::vector<uint8_t>& b, std::size_t at, uint32_t v, unsigned n) {
		for (unsigned k = 0; k < n; ++k)
			b[at + k] = uint8_t(v >> (8 * (n - 1 - k)));
	};
	// A small PNG whose header (with its checksum mended) claims 16383 x 32000 pixels.
	write_png(d.path("small.png"), 4, 4, png_kind::rgb, std::vector<uint8_t>(4 * 4 * 3, 9));
	std::vector<uint8_t> png = bytes_of("small.png");
	put_be(png, 16, 16383, 4);
	put_be(png, 20, 32000, 4);
	put_be(png, 29, uint32_t(crc32(0, png.data() + 12, 17)), 4);
	write_bytes(d.path("huge.png"), png);
	// A small JPEG whose frame header claims 65535 x 65535 pixels.
	write_jpeg(d.path("small.jpg"), 4, 4, std::vector<uint8_t>(4 * 4 * 3, 9));
	std::vector<uint8_t> jpg = bytes_of("small.jpg");
	std::size_t sof = 2;
	while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0))
		sof += 2 + (std::size_t(jpg[sof + 2]) << 8 | jpg[sof + 3]);
	ASSERT_LT(sof + 9, jpg.size()) << "no baseline frame header in the written JPEG";
	put_be(jpg, sof + 5, 65535, 2);
	put_be(jpg, sof + 7, 65535, 2);
	write_bytes(d.path("huge.jpg"), jpg);
	// A bitmap header of 20000 x -20000 pixels (rows top down) and nothing after it.
	std::vector<uint8_t> bmp(54, 0);
	bmp[0] = 'B';
	bmp[1] = 'M';
	bmp[14] = 40;
	for (const auto& [at, v] : {std::pair<std::size_t, uint32_t>{18, 20000u}, {22, uint32_t(-20000)}})
		for (unsigned k = 0; k < 4; ++k)
			bmp[at + k] = uint8_t(v >> (8 * k));
	write_bytes(d.path("huge.bmp"), bmp);

	const std::pair<const char*, const char*> cases[] = {
		{"huge.png", "16383 x 32000"}, {"huge.jpg", "65535 x 65535"}, {"huge.bmp", "20000 x 20000"}};
	for (const auto& [file, size] : cases) {
		const std::string got = message_of<texture::texerror>(d.path(file));
		EXPECT_EQ(got.find("Ovix error: texture \"" + d.path(file) + "\" error: picture of " + size + " pixels"), 0u)
			<< got;
	}
	// The same files with their own sizes load.
	EXPECT_NO_THROW(sdl_image(d.path("small.png")));
	EXPECT_NO_THROW(sdl_image(d.path("small.jpg")));
}

TEST(sdl_image, sizes_are_read_where_the_decoder_takes_them_from)
{
	scratch_folder d;
	const auto bytes = [](std::initializer_list<int> b) {
		std::vector<uint8_t> v;
		for (int x : b)
			v.push_back(uint8_t(x));
		return v;
	};
	const auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	// GIFs are not read at all (the decoder crashes on some and takes minutes over others),
	// whatever their first image claims: 65535 x 65535 pixels, 1 x 0, or a sound 4 x 4.
	const auto gif = [&](int w, int h) {
		return join(std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'},
			    bytes({4, 0, 4, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0, 0,
				   0, 0, w & 0xFF, w >> 8, h & 0xFF, h >> 8, 0, 2, 2, 0x4C, 0x01, 0, 0x3B}));
	};
	write_bytes(d.path("image.gif"), gif(0xFFFF, 0xFFFF));
	write_bytes(d.path("flat.gif"), gif(1, 0));
	write_bytes(d.path("sound.gif"), gif(4, 4));
	// A JPEG with a fill byte before its frame header, which the decoder steps over.
	write_jpeg(d.path("small.jpg"), 4, 4, std::vector<uint8_t>(4 * 4 * 3, 9));
	std::vector<uint8_t> jpg;
	{
		std::ifstream in(d.path("small.jpg"), std::ios::binary);
		jpg.assign(std::istreambuf_iterator<char>(in), {});
	}
	std::size_t sof = 2;
	while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0))
		sof += 2 + (std::size_t(jpg[sof + 2]) << 8 | jpg[sof + 3]);
	ASSERT_LT(sof + 9, jpg.size()) << "no baseline frame header in the written JPEG";
	jpg[sof + 5] = jpg[sof + 7] = 0xFD;
	jpg[sof + 6] = jpg[sof + 8] = 0xE8;
	jpg.insert(jpg.begin() + std::ptrdiff_t(sof), 0xFF);
	write_bytes(d.path("filled.jpg"), jpg);
	// A bitmap of negative width.
	std::vector<uint8_t> bmp(54, 0);
	bmp[0] = 'B';
	bmp[1] = 'M';
	bmp[14] = 40;
	for (const auto& [at, v] : {std::pair<std::size_t, uint32_t>{18, uint32_t(-20000)}, {22, 4u}})
		for (unsigned k = 0; k < 4; ++k)
			bmp[at + k] = uint8_t(v >> (8 * k));
	write_bytes(d.path("negative.bmp"), bmp);
	// Pictures whose header is not read here, whatever their name says.
	const std::string pnm = "P6\n30000 30000\n255\n";
	write_bytes(d.path("pnm.png"), std::vector<uint8_t>(pnm.begin(), pnm.end()));
	write_png(d.path("named.tga"), 4, 4, png_kind::rgb, std::vector<uint8_t>(4 * 4 * 3, 9));

	const std::pair<const char*, const char*> refused[] = {
		{"image.gif", "picture in a format whose size is not checked"},
		{"flat.gif", "picture in a format whose size is not checked"},
		{"sound.gif", "picture in a format whose size is not checked"},
		{"filled.jpg", "picture of 65000 x 65000 pixels"},
		{"negative.bmp", "picture of -20000 x 4 pixels"},
		{"pnm.png", "picture in a format whose size is not checked"},
		{"named.tga", "picture in a format whose size is not checked"},
	};
	for (const auto& [file, what] : refused) {
		const std::string got = message_of<texture::texerror>(d.path(file));
		EXPECT_EQ(got.find("Ovix error: texture \"" + d.path(file) + "\" error: " + what), 0u) << got;
	}

	// The old bitmap header holds 16-bit sizes: a 4 x 4 picture of 24 bits.
	std::vector<uint8_t> core = bytes({'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 4, 0, 4, 0, 1, 0, 24, 0});
	core.resize(74, 0x40);
	write_bytes(d.path("core.bmp"), core);
	sdl_image img(d.path("core.bmp"));
	EXPECT_EQ(4, img.get_SDL_Surface()->w);
	EXPECT_EQ(4, img.get_SDL_Surface()->h);
}
