// Picture files written by the tests themselves: PNG (grey, paletted, RGB, RGBA, with or
// without a transparent colour), JPEG and DDS files, each in a fresh temporary folder (a scratch_folder).
#pragma once

#include "render/texture.h"

#include "support/scratch_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace picture_fixture {

struct rgb
{
	uint8_t r, g, b;
};

enum class png_kind
{
	grey,       ///< 8-bit greyscale, one byte per pixel
	grey_alpha, ///< greyscale with alpha, two bytes per pixel
	rgb,        ///< three bytes per pixel
	rgba,       ///< four bytes per pixel
	palette     ///< one index byte per pixel, colours from `palette`
};

/// Writes an 8-bit PNG. With transparent_index >= 0 a tRNS chunk makes that grey value or
/// palette index fully transparent (the others opaque).
void write_png(const std::string& path, unsigned w, unsigned h, png_kind kind, const std::vector<uint8_t>& pixels,
	       const std::vector<rgb>& palette = {}, int transparent_index = -1);

/// Writes a baseline JPEG at quality 100 from rows of RGB bytes (or grey bytes with grey).
void write_jpeg(const std::string& path, unsigned w, unsigned h, const std::vector<uint8_t>& pixels,
		bool grey = false);

/// Writes bytes to a file as they are.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

/// The 128-byte header of a DDS file of fourcc ("DXT1", "DXT3", "DXT5") with the fields
/// the loader reads; the caller appends the data.
std::vector<uint8_t> dds_header(const char* fourcc, uint32_t w, uint32_t h, uint32_t linear_size,
				uint32_t mipmaps);

/// Pretends for one scope that the GL has (1) or lacks (0) non-power-of-two textures.
class npot_override : private texture
{
public:
	explicit npot_override(int value) : saved(size_non_power_2) { size_non_power_2 = value; }
	~npot_override() { size_non_power_2 = saved; }
	npot_override(const npot_override&) = delete;
	npot_override& operator=(const npot_override&) = delete;

private:
	int saved;
};

/// The palette of 8-bit greyscale pictures: index i is grey i.
std::vector<rgb> grey_ramp_palette();

}
