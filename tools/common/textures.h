// Procedural surfaces shared by the pictures: paper, painted and bare metal, grain.
// All are deterministic in their seed.
#pragma once

#include <cstdint>

#include "common/canvas.h"
#include "common/raster.h"

// Aged paper: a base tint with cloudy stains, fibres and fine grain (RGB).
raster paper_texture(unsigned w, unsigned h, uint32_t seed, const rgb& base);

struct metal_style
{
	rgb base = rgb::bytes(58, 60, 62);
	double cloud = 0.18;	///< strength of large, uneven patches
	double brush = 0.10;	///< strength of horizontal brushing streaks
	double speckle = 0.05;	///< strength of pits and paint flecks
	int scratches = 40;	///< number of fine scratches
	bool tileable = true;	///< wraps at the picture's edges
};

// Worn metal (RGB); tileable when the style asks for it.
raster metal_texture(unsigned w, unsigned h, uint32_t seed, const metal_style& style);

// Adds zero-mean grain of the given amplitude (in byte units) to every colour channel.
void add_grain(raster& r, uint32_t seed, double amplitude);
