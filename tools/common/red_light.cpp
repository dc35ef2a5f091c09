#include "common/red_light.h"

#include <algorithm>

raster red_light(const raster& day)
{
	raster r = day;
	if (r.channels < 3)
		return r;
	for (unsigned y = 0; y < r.height; ++y)
		for (unsigned x = 0; x < r.width; ++x) {
			uint8_t* p = r.at(x, y);
			const double lum = 0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2];
			p[0] = uint8_t(std::min(255.0, lum * 0.92));
			p[1] = uint8_t(lum * 0.10);
			p[2] = uint8_t(lum * 0.07);
		}
	return r;
}
