// The boat's red night lighting: a picture drawn by day turned into its red-light twin.
#pragma once

#include "common/raster.h"

// Only the brightness remains, in the red of the night lighting; alpha is kept.
raster red_light(const raster& day);
