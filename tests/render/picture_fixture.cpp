// Picture files written by the tests themselves.
#include "picture_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace picture_fixture {

namespace {

// libpng reports failures by longjmp; the jump target lives here, with no locals to lose.
bool png_guarded(png_structp png, const std::function<void()>& body)
{
	// setjmp returns 0 on the direct call and non-zero when libpng jumps back after a failure,
	// which ends up as false.
	if (setjmp(png_jmpbuf(png)))
		return false;
	// Any libpng error inside the body lands back at the setjmp above instead of returning here.
	body();
	return true;
}

}

void write_png(const std::string& path, unsigned w, unsigned h, png_kind kind, const std::vector<uint8_t>& pixels,
	       const std::vector<rgb>& palette, int transparent_index)
{
	struct layout
	{
		int color_type;
		unsigned bpp;
	};
	// Maps the kind to a PNG colour type and bytes per pixel; grey, and any value not listed,
	// falls to 8-bit grey with one byte.
	const layout lay = [kind]() -> layout {
		switch (kind) {
		case png_kind::grey_alpha: return {PNG_COLOR_TYPE_GRAY_ALPHA, 2};
		case png_kind::rgb: return {PNG_COLOR_TYPE_RGB, 3};
		case png_kind::rgba: return {PNG_COLOR_TYPE_RGB_ALPHA, 4};
		case png_kind::palette: return {PNG_COLOR_TYPE_PALETTE, 1};
		case png_kind::grey: break;
		}
		return {PNG_COLOR_TYPE_GRAY, 1};
	}();
	const int color_type = lay.color_type;
	const unsigned bpp = lay.bpp;
	// The buffer must hold exactly w × h × bpp bytes, e.g. 192 for an 8 × 8 RGB picture.
	if (pixels.size() != size_t(w) * h * bpp)
		throw std::invalid_argument("write_png: wrong pixel count");
	FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		throw std::runtime_error("write_png: cannot open " + path);
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	// These outlive the guarded lambda, so a longjmp out of it skips no destructors, and libpng is
	// still given live buffers.
	std::vector<png_color> pal;
	std::vector<png_byte> trans;
	png_color_16 trans_grey{};
	const bool ok = png_guarded(png, [&]() {
		png_init_io(png, f);
		png_set_IHDR(png, info, w, h, 8, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
			     PNG_FILTER_TYPE_DEFAULT);
		if (kind == png_kind::palette) {
			for (const rgb& c : palette)
				pal.push_back(png_color{c.r, c.g, c.b});
			png_set_PLTE(png, info, pal.data(), int(pal.size()));
			if (transparent_index >= 0) {
				// The alpha table runs up to the transparent index: index 3 gives {255, 255, 255,
				// 0}, and later palette entries count as opaque.
				trans.assign(size_t(transparent_index) + 1, 255);
				trans[size_t(transparent_index)] = 0;
				png_set_tRNS(png, info, trans.data(), int(trans.size()), nullptr);
			}
		} else if (kind == png_kind::grey && transparent_index >= 0) {
			// For grey pictures, tRNS names the one grey value that is transparent instead of
			// giving an alpha table.
			trans_grey.gray = png_uint_16(transparent_index);
			png_set_tRNS(png, info, nullptr, 0, &trans_grey);
		}
		png_write_info(png, info);
		for (unsigned y = 0; y < h; ++y)
			png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t(y) * w * bpp));
		png_write_end(png, nullptr);
	});
	// Cleanup runs whether or not libpng failed, before the error is thrown.
	png_destroy_write_struct(&png, &info);
	std::fclose(f);
	if (!ok)
		throw std::runtime_error("write_png: libpng failed on " + path);
}

void write_jpeg(const std::string& path, unsigned w, unsigned h, const std::vector<uint8_t>& pixels, bool grey)
{
	const unsigned comps = grey ? 1 : 3;
	if (pixels.size() != size_t(w) * h * comps)
		throw std::invalid_argument("write_jpeg: wrong pixel count");
	FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		throw std::runtime_error("write_jpeg: cannot open " + path);
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	jpeg_stdio_dest(&cinfo, f);
	cinfo.image_width = w;
	cinfo.image_height = h;
	cinfo.input_components = int(comps);
	cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, 100, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	// jpeg_write_scanlines advances next_scanline, which selects the next source row.
	while (cinfo.next_scanline < h) {
		JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * w * comps);
		jpeg_write_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	std::fclose(f);
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
	if (!out)
		throw std::runtime_error("write_bytes: cannot write " + path);
}

std::vector<uint8_t> dds_header(const char* fourcc, uint32_t w, uint32_t h, uint32_t linear_size, uint32_t mipmaps)
{
	std::vector<uint8_t> hdr(128, 0);
	// Fields are little-endian: put(4, 124) writes 7C 00 00 00.
	auto put = [&hdr](size_t at, uint32_t v) {
		for (int i = 0; i < 4; ++i)
			hdr[at + size_t(i)] = uint8_t(v >> (8 * i));
	};
	std::memcpy(hdr.data(), "DDS ", 4);
	put(4, 124);      // header size
	put(8, 0x81007);  // caps, height, width, pixel format, linear size
	put(12, h);
	put(16, w);
	put(20, linear_size);
	put(28, mipmaps);
	put(76, 32);      // pixel format size
	put(80, 4);       // FourCC present
	std::memcpy(hdr.data() + 84, fourcc, 4);
	put(108, 0x1000); // texture
	return hdr;
}

std::vector<rgb> grey_ramp_palette()
{
	std::vector<rgb> pal;
	for (int i = 0; i < 256; ++i)
		pal.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
	return pal;
}

}
