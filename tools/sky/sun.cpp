// gen_sun: the two pictures of the sun. "sunglow.png" is the billboard the sky draws at the
// sun: a white disc of about half a degree inside a warm glow that fades to nothing well
// before the picture's edge (the texture repeats, so the edges must be clear).
// "thesun.png" is the bare disc with the darkening toward its limb.
//
// usage: gen_sun <sunglow.png> <thesun.png>
#include <algorithm>
#include <cmath>

#include "common/raster.h"
#include "common/tool_main.h"

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
uint8_t byte(double v) { return uint8_t(std::lround(clamp01(v) * 255.0)); }

/// Coverage of a pixel by a disc of radius rd (pixels) whose edge is at distance r: a one-pixel
/// ramp keeps the rim smooth.
double coverage(double r, double rd) { return clamp01(rd - r + 0.5); }

// The glow quad spans about 3 degrees from centre to edge; the disc takes a sixth of that.
raster sunglow(unsigned size)
{
	raster img(size, size, 4);
	const double c = size / 2.0, disc = 0.16;
	for (unsigned y = 0; y < size; ++y)
		for (unsigned x = 0; x < size; ++x) {
			const double r = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;	// 0 centre, 1 edge
			const double window = std::pow(clamp01((0.98 - r) / 0.35), 2.0);
			const double halo = 0.85 * std::exp(-std::max(0.0, r - disc) * 10.0) + 0.30 * std::exp(-r * 3.2);
			const double glow = clamp01(halo * window);
			const double in_disc = coverage(r * c, disc * c);
			const double a = in_disc + (1.0 - in_disc) * glow;
			// white disc, the glow turning from pale yellow near it to warm gold outside
			const double warm = clamp01((r - disc) / 0.6);
			const double g = in_disc + (1.0 - in_disc) * (0.95 - 0.17 * warm);
			const double b = in_disc * 0.96 + (1.0 - in_disc) * (0.82 - 0.42 * warm);
			uint8_t* p = img.at(x, y);
			p[0] = 255;
			p[1] = byte(g);
			p[2] = byte(b);
			p[3] = byte(a);
		}
	return img;
}

raster thesun(unsigned size)
{
	raster img(size, size, 4);
	const double c = size / 2.0, rd = c - 4.0;
	for (unsigned y = 0; y < size; ++y)
		for (unsigned x = 0; x < size; ++x) {
			const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
			const double mu = std::sqrt(std::max(0.0, 1.0 - (r / rd) * (r / rd)));
			// limb darkening: the rim shows cooler, higher layers
			const double i = 1.0 - 0.55 * (1.0 - mu);
			uint8_t* p = img.at(x, y);
			p[0] = byte(i * 1.0 + 0.02);
			p[1] = byte(i * 0.94);
			p[2] = byte(i * 0.80);
			p[3] = byte(coverage(r, rd));
		}
	return img;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_sun", argc, argv, 2, "<sunglow.png> <thesun.png>", [](const std::vector<std::string>& a) {
		make_parent_dirs(a[0]);
		write_png(a[0], sunglow(256));
		write_png(a[1], thesun(128));
	});
}
