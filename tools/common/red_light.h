// The boat's red night lighting: a picture drawn by day turned into its red-light twin.
#pragma once

#include <string>

#include "common/raster.h"

// Only the brightness remains, in the red of the night lighting; alpha is kept.
raster red_light(const raster& day);

// Writes the day picture as a PNG and its red-light twin beside it (none when red_file is
// empty: pictures that are the same in both lights).
void write_day_and_red(const raster& day, const std::string& day_file, const std::string& red_file);

// The same for backgrounds: a colour JPEG per light (base + ".jpg"; no twin for an empty red
// base), with the transparency as a grey PNG of the same base name when with_alpha.
void write_jpeg_day_and_red(const raster& day, const std::string& day_base, const std::string& red_base,
			    bool with_alpha);
