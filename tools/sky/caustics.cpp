// gen_caustics: the 32 frames of light that the waves focus onto things under water,
// "caustic00.png" .. "caustic31.png". Light falling straight down through a wavy surface is
// bent by the surface's slope; where neighbouring rays converge on the ground below, bright
// lines form. Each frame traces a dense grid of rays through a surface of a few wave trains
// and counts where they land. The waves have whole numbers of crests across the picture and
// whole numbers of periods in the loop, so the pictures tile and frame 31 leads back into
// frame 0.
//
// usage: gen_caustics <output folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned size = 256;
constexpr unsigned frames = 32;
/// Rays per texel along each axis.
constexpr unsigned rays = 3;
/// Depth of the ground below the surface, in picture widths per unit slope: enough for the
/// rays of the steeper waves to cross (focus) before they land.
constexpr double depth = 0.012;

struct wave
{
	int kx, ky;	// crests across the picture
	int periods;	// in the loop, signed: direction of travel
	double amplitude, phase;
};

std::vector<wave> make_waves()
{
	rng g(1940);
	std::vector<wave> w;
	const int dirs[][2] = {{3, 1}, {-2, 3}, {4, -1}, {1, 4}, {-3, -2}, {5, 2}, {-1, -5}, {6, -3}, {2, 6}, {-5, 4}};
	for (const auto& d : dirs) {
		const double k = std::hypot(d[0], d[1]);
		wave v;
		v.kx = d[0];
		v.ky = d[1];
		// deep-water waves: longer ones travel faster, so they cycle fewer times per loop
		v.periods = std::max(1, int(std::lround(std::sqrt(k))));
		v.amplitude = 1.0 / (k * k) * g.range(0.7, 1.3);
		v.phase = g.range(0.0, 2 * M_PI);
		w.push_back(v);
	}
	return w;
}

raster frame(const std::vector<wave>& waves, unsigned f)
{
	const unsigned n = size * rays;
	std::vector<double> hits(size * size, 0.0);
	const double t = double(f) / frames;
	for (unsigned sy = 0; sy < n; ++sy)
		for (unsigned sx = 0; sx < n; ++sx) {
			const double x = (sx + 0.5) / n, y = (sy + 0.5) / n;
			// the slope of the surface bends the ray
			double gx = 0, gy = 0;
			for (const wave& w : waves) {
				const double c = std::cos(2 * M_PI * (w.kx * x + w.ky * y - w.periods * t) + w.phase);
				gx += w.amplitude * 2 * M_PI * w.kx * c;
				gy += w.amplitude * 2 * M_PI * w.ky * c;
			}
			const double px = (x + depth * gx) * size - 0.5, py = (y + depth * gy) * size - 0.5;
			// spread the ray over the four nearest texels, wrapping around the edges
			const double fx = std::floor(px), fy = std::floor(py);
			const double ax = px - fx, ay = py - fy;
			const int ix = int(fx), iy = int(fy);
			auto add = [&](int cx, int cy, double wgt) {
				cx = ((cx % int(size)) + int(size)) % int(size);
				cy = ((cy % int(size)) + int(size)) % int(size);
				hits[cy * size + cx] += wgt;
			};
			add(ix, iy, (1 - ax) * (1 - ay));
			add(ix + 1, iy, ax * (1 - ay));
			add(ix, iy + 1, (1 - ax) * ay);
			add(ix + 1, iy + 1, ax * ay);
		}
	// rays per texel on flat water; the lines run several times brighter
	const double even = double(rays * rays);
	raster img(size, size, 1);
	for (unsigned i = 0; i < size * size; ++i) {
		const double light = hits[i] / even;
		const double v = std::clamp(0.22 * std::pow(light, 1.4), 0.0, 1.0);
		img.pixels[i] = uint8_t(std::lround(v * 255));
	}
	return img;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_caustics", argc, argv, 1, "<output folder>", [](const std::vector<std::string>& a) {
		std::string dir = a[0];
		if (!dir.empty() && dir.back() != '/')
			dir += '/';
		const std::vector<wave> waves = make_waves();
		for (unsigned f = 0; f < frames; ++f) {
			char name[32];
			std::snprintf(name, sizeof name, "caustic%02u.png", f);
			make_parent_dirs(dir + name);
			write_png(dir + name, frame(waves, f));
		}
	});
}
