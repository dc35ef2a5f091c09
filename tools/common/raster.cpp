// PNG and JPEG writing and reading for the asset tools.
#include "common/raster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <jpeglib.h>
#include <png.h>

// All w·h·ch bytes are set to fill; the size_t cast keeps the product from wrapping in unsigned,
// e.g. 1024·768·3 = 2,359,296 bytes.
raster::raster(unsigned w, unsigned h, unsigned ch, uint8_t fill)
	: width(w), height(h), channels(ch), pixels(size_t(w) * h * ch, fill)
{
}

namespace {

struct file_closer
{
	// Closing on scope exit means every throw below still releases the file.
	void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

file_ptr open_file(const std::string& filename, const char* mode)
{
	file_ptr f(std::fopen(filename.c_str(), mode));
	if (!f)
		throw tool_error("cannot open " + filename + ": " + std::strerror(errno));
	return f;
}

// The error pointer is the file name handed to png_create_*_struct; png_longjmp returns to the
// caller's setjmp, which frees the structs and throws tool_error.
[[noreturn]] void png_fail(png_structp png, png_const_charp msg)
{
	auto* name = static_cast<const std::string*>(png_get_error_ptr(png));
	// libpng requires leaving through longjmp; the text goes to the caller through it.
	std::fprintf(stderr, "png error in %s: %s\n", name->c_str(), msg);
	png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a read or write.
void png_warn(png_structp, png_const_charp) {}

}

void make_parent_dirs(const std::string& filename)
{
	auto parent = std::filesystem::path(filename).parent_path();
	// A bare file name has an empty parent, so nothing is created.
	if (!parent.empty())
		std::filesystem::create_directories(parent);
}

void write_png(const std::string& filename, const raster& r)
{
	int type;
	// The channel count picks the PNG colour type; two channels have no case and are refused.
	switch (r.channels) {
	case 1: type = PNG_COLOR_TYPE_GRAY; break;
	case 3: type = PNG_COLOR_TYPE_RGB; break;
	case 4: type = PNG_COLOR_TYPE_RGB_ALPHA; break;
	default: throw tool_error(filename + ": no PNG form for " + std::to_string(r.channels) + " channels");
	}
	// Checked before the file is opened, so a refused picture leaves no empty file behind.
	if (r.width == 0 || r.height == 0)
		throw tool_error(filename + ": empty picture");
	make_parent_dirs(filename);
	file_ptr f = open_file(filename, "wb");
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, const_cast<std::string*>(&filename), png_fail, png_warn);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!info) {
		png_destroy_write_struct(&png, nullptr);
		throw tool_error(filename + ": out of memory for the PNG writer");
	}
	std::vector<png_bytep> rows(r.height);
	// Row y starts y·width·channels bytes into pixels; libpng reads the rows straight from the
	// raster.
	for (unsigned y = 0; y < r.height; ++y)
		rows[y] = const_cast<png_bytep>(r.at(0, y));
	// Returns nonzero when png_fail jumps back; the open file is closed by file_ptr as the
	// exception leaves.
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		throw tool_error("failed to write " + filename);
	}
	png_init_io(png, f.get());
	// Level 9 is zlib's smallest output, paid for in time.
	png_set_compression_level(png, 9);
	png_set_IHDR(png, info, r.width, r.height, 8, type, PNG_INTERLACE_NONE,
		     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	png_write_image(png, rows.data());
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	// Buffered bytes may still fail to reach the disk; flushing surfaces that as an error.
	if (std::fflush(f.get()) != 0)
		throw tool_error("failed to write " + filename);
}

void write_jpeg(const std::string& filename, const raster& r, int quality)
{
	if (r.channels != 3)
		throw tool_error(filename + ": a JPEG needs an RGB picture");
	make_parent_dirs(filename);
	file_ptr f = open_file(filename, "wb");
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);	// the default handler exits on failure
	jpeg_create_compress(&cinfo);
	jpeg_stdio_dest(&cinfo, f.get());
	cinfo.image_width = r.width;
	cinfo.image_height = r.height;
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_RGB;
	jpeg_set_defaults(&cinfo);
	// TRUE limits the quantisation tables to baseline values.
	jpeg_set_quality(&cinfo, quality, TRUE);
	// Computed Huffman tables give a smaller file with the same pixels.
	cinfo.optimize_coding = TRUE;
	jpeg_start_compress(&cinfo, TRUE);
	// jpeg_write_scanlines advances next_scanline, one row per call.
	while (cinfo.next_scanline < cinfo.image_height) {
		JSAMPROW row = const_cast<JSAMPROW>(r.at(0, cinfo.next_scanline));
		jpeg_write_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	if (std::fflush(f.get()) != 0)
		throw tool_error("failed to write " + filename);
}

void write_jpeg_with_alpha(const std::string& base, const raster& rgba, int quality)
{
	// Colour goes through convert_channels, which drops the alpha; the mask below copies the
	// fourth byte of each pixel into one grey channel.
	write_jpeg(base + ".jpg", convert_channels(rgba, 3), quality);
	raster alpha(rgba.width, rgba.height, 1);
	for (unsigned y = 0; y < rgba.height; ++y)
		for (unsigned x = 0; x < rgba.width; ++x)
			*alpha.at(x, y) = rgba.at(x, y)[3];
	write_png(base + ".png", alpha);
}

void tint_by_luminance(raster& r, const std::array<double, 3>& gain, const std::array<double, 3>& lift)
{
	if (r.channels < 3)
		return;
	for (unsigned y = 0; y < r.height; ++y)
		for (unsigned x = 0; x < r.width; ++x) {
			uint8_t* p = r.at(x, y);
			// E.g. (200, 100, 50) gives 60 + 59 + 5.5 = 124.5; with gains (0.92, 0.10, 0.07) and
			// no lift that is (114, 12, 8), since the byte cast truncates.
			const double lum = 0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2];
			for (int c = 0; c < 3; ++c)
				p[c] = uint8_t(std::min(255.0, lum * gain[c] + lift[c]));
		}
}

namespace {

raster read_png_rgba(const std::string& filename, FILE* f)
{
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<std::string*>(&filename), png_fail, png_warn);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!info) {
		png_destroy_read_struct(&png, nullptr, nullptr);
		throw tool_error(filename + ": out of memory for the PNG reader");
	}
	raster r;
	std::vector<png_bytep> rows;
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_read_struct(&png, &info, nullptr);
		throw tool_error("failed to read " + filename);
	}
	png_init_io(png, f);
	png_read_info(png, info);
	// These four transforms bring any PNG (palette, low-bit grey, 16-bit, with or without
	// transparency) to 8-bit RGBA, so the raster is always 4 channels.
	png_set_expand(png);
	png_set_strip_16(png);
	png_set_gray_to_rgb(png);
	png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
	png_read_update_info(png, info);
	r = raster(png_get_image_width(png, info), png_get_image_height(png, info), 4);
	rows.resize(r.height);
	for (unsigned y = 0; y < r.height; ++y)
		rows[y] = r.at(0, y);
	png_read_image(png, rows.data());
	png_read_end(png, nullptr);
	png_destroy_read_struct(&png, &info, nullptr);
	return r;
}

raster read_jpeg_rgba(FILE* f)
{
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_decompress(&cinfo);
	jpeg_stdio_src(&cinfo, f);
	jpeg_read_header(&cinfo, TRUE);
	// Asking for RGB makes grey JPEGs come out as three equal channels.
	cinfo.out_color_space = JCS_RGB;
	jpeg_start_decompress(&cinfo);
	raster rgb(cinfo.output_width, cinfo.output_height, 3);
	while (cinfo.output_scanline < cinfo.output_height) {
		JSAMPROW row = rgb.at(0, cinfo.output_scanline);
		jpeg_read_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	// JPEG has no alpha, so convert_channels adds an opaque 255.
	return convert_channels(rgb, 4);
}

}

raster read_picture_rgba(const std::string& filename)
{
	file_ptr f = open_file(filename, "rb");
	unsigned char magic[8] = {};
	size_t n = std::fread(magic, 1, sizeof magic, f.get());
	// The decoders need the file from its start, signature included.
	std::rewind(f.get());
	if (n == 8 && png_sig_cmp(magic, 0, 8) == 0)
		return read_png_rgba(filename, f.get());
	// A JPEG begins with the start-of-image marker 0xFF 0xD8; files shorter than two bytes end in
	// the throw.
	if (n >= 2 && magic[0] == 0xff && magic[1] == 0xd8)
		return read_jpeg_rgba(f.get());
	throw tool_error(filename + ": neither PNG nor JPEG");
}

raster convert_channels(const raster& r, unsigned channels)
{
	// Same count returns a plain copy.
	if (r.channels == channels)
		return r;
	raster out(r.width, r.height, channels);
	for (unsigned y = 0; y < r.height; ++y) {
		for (unsigned x = 0; x < r.width; ++x) {
			const uint8_t* s = r.at(x, y);
			uint8_t rgba[4];
			// Each source pixel is first widened to RGBA: grey fills all three colours, alpha is
			// 255 unless the source has four channels.
			if (r.channels < 3) {
				rgba[0] = rgba[1] = rgba[2] = s[0];
			} else {
				rgba[0] = s[0]; rgba[1] = s[1]; rgba[2] = s[2];
			}
			rgba[3] = (r.channels == 4) ? s[3] : 255;
			uint8_t* d = out.at(x, y);
			// Weights 77 + 150 + 29 sum to 256 and +128 rounds, e.g. pure red (255, 0, 0) gives
			// (19635 + 128) >> 8 = 77.
			if (channels == 1)
				d[0] = uint8_t((rgba[0] * 77 + rgba[1] * 150 + rgba[2] * 29 + 128) >> 8);
			else
				for (unsigned c = 0; c < channels; ++c)
					d[c] = rgba[c];
		}
	}
	return out;
}
