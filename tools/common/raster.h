// Plain pixel buffers and the file writers and readers of the asset tools.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A picture in memory: rows top-down, no padding, 1 (grey), 3 (RGB) or 4 (RGBA,
// straight alpha) bytes per pixel.
struct raster
{
	unsigned width = 0;
	unsigned height = 0;
	unsigned channels = 0;
	std::vector<uint8_t> pixels;

	raster() = default;
	raster(unsigned w, unsigned h, unsigned ch, uint8_t fill = 0);

	uint8_t* at(unsigned x, unsigned y) { return &pixels[(size_t(y) * width + x) * channels]; }
	const uint8_t* at(unsigned x, unsigned y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Failure of a tool, with the file name in the message.
struct tool_error : std::runtime_error
{
	explicit tool_error(const std::string& msg) : std::runtime_error(msg) {}
};

// Writes an 8-bit PNG: grey for 1 channel, RGB for 3, RGBA for 4. No time stamp or
// other varying chunk is written, so equal pixels give equal bytes.
void write_png(const std::string& filename, const raster& r);

// Writes a baseline 24-bit JFIF JPEG of a 3-channel raster.
void write_jpeg(const std::string& filename, const raster& r, int quality = 90);

// Writes an RGBA picture as base + ".jpg" (its colour) and base + ".png" (its alpha in grey);
// the game's loader joins the two again.
void write_jpeg_with_alpha(const std::string& base, const raster& rgba, int quality = 92);

// Reads a PNG or JPEG (by its content) into an RGBA raster; grey becomes grey RGB.
raster read_picture_rgba(const std::string& filename);

// Converts between channel counts (grey <-> RGB <-> RGBA; alpha dropped or set opaque).
raster convert_channels(const raster& r, unsigned channels);

// Replaces every pixel's colour by its brightness, per channel times gain plus lift (capped
// at white); alpha is kept. Pictures with fewer than three channels stay as they are.
void tint_by_luminance(raster& r, const std::array<double, 3>& gain, const std::array<double, 3>& lift = {});

// Makes the parent folders of a file path.
void make_parent_dirs(const std::string& filename);
