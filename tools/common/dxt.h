// S3TC (DXT1 and DXT5) compression and DDS files with full mipmap chains, for the textures
// the game loads compressed. Block colours come from the principal axis of each 4 x 4 block,
// refined once by least squares; the result is deterministic.
#pragma once

#include "common/raster.h"

#include <cstdint>
#include <string>
#include <vector>

/// One 8-byte DXT1 block (four-colour mode, no transparency) of 16 RGBA texels, row by row.
void compress_dxt1_block(const uint8_t rgba[16][4], uint8_t out[8]);
/// One 16-byte DXT5 block: interpolated alpha, then the colour block.
void compress_dxt5_block(const uint8_t rgba[16][4], uint8_t out[16]);

/// Decodes one DXT1 colour block into 16 RGBA texels (for tests of the encoder).
void decompress_dxt1_block(const uint8_t in[8], uint8_t rgba[16][4]);
/// Decodes one DXT5 block.
void decompress_dxt5_block(const uint8_t in[16], uint8_t rgba[16][4]);

/// The picture at half width and height (at least 1), each texel the mean of up to 2 x 2.
raster half_size(const raster& r);

/// Writes a DDS file of DXT1 (alpha = false; alpha ignored) or DXT5 data with every mipmap
/// level down to 1 x 1, each made from the previous by half_size. The sides must be powers
/// of two. Throws tool_error naming the file.
void write_dds(const std::string& filename, const raster& picture, bool alpha);
