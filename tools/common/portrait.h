// Drawn head-and-shoulders photographs of invented U-boat officers (no real person), in the
// brown tones of an old print: the pay book's photograph and the player's choice of face.
#pragma once

#include <string>

#include "common/raster.h"

// Officer nr's photograph, w by h pixels (RGB): a white border, the figure scaled to the
// width and standing on the lower edge. Every number gives another face; the same number
// the same bytes.
raster portrait_photo(unsigned nr, unsigned w, unsigned h);

// The alpha picture that cuts a photograph's corners round (one channel).
raster portrait_mask(unsigned w, unsigned h);

// Officer nr's photograph of w by h as a JPEG and its round-cornered mask as a PNG beside it.
void write_portrait(unsigned nr, unsigned w, unsigned h, const std::string& jpg, const std::string& png);
