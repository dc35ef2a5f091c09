// gen_explosion: the animation frames of an explosion, "<prefix>0001.png" .. "<prefix>0015.png":
// a white-hot flash swells into a turbulent orange fireball, cools to dark red and leaves a
// drifting cloud of smoke that thins out by the last frame. The game plays the large set at
// torpedo hits on a 20 m billboard; the small set is the same fire at a smaller scale.
//
// usage: gen_explosion <output folder> <file prefix> <scale 0..1> <seed>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned size = 128;
constexpr unsigned frames = 15;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double e0, double e1, double v)
{
	const double t = clamp01((v - e0) / (e1 - e0));
	return t * t * (3 - 2 * t);
}

struct rgbf
{
	double r, g, b;
};

rgbf mix(const rgbf& a, const rgbf& b, double t)
{
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// Colour of burning gas by its heat, 0 (cold smoke) to 1 (white hot).
rgbf fire_colour(double h)
{
	static const rgbf keys[] = {{0.22, 0.20, 0.19}, {0.55, 0.14, 0.04}, {1.0, 0.50, 0.10},
				    {1.0, 0.82, 0.40}, {1.0, 1.0, 0.90}};
	const double p = clamp01(h) * 4.0;
	const int i = std::min(3, int(p));
	return mix(keys[i], keys[i + 1], p - i);
}

raster frame(unsigned f, double scale, uint32_t seed)
{
	const double t = double(f) / (frames - 1);	// 0 .. 1 over the animation
	const double radius = scale * (0.30 + 0.55 * std::sqrt(t));	// of the half side
	const double heat = std::pow(1.0 - t, 1.8);
	const double fade = 1.0 - smooth(0.55, 1.0, t);
	raster img(size, size, 4);
	for (unsigned py = 0; py < size; ++py)
		for (unsigned px = 0; px < size; ++px) {
			// picture coordinates, y up; the cloud rises a little as it cools
			const double x = (px + 0.5) / size * 2 - 1, y = 1 - (py + 0.5) / size * 2 - 0.25 * t * t;
			// a warped, billowing ball
			const double wx = fbm(x * 2.5 + 7, y * 2.5 + t * 1.2, seed, 3) - 0.5;
			const double wy = fbm(x * 2.5 - 3, y * 2.5 - t * 1.2, seed + 1, 3) - 0.5;
			const double billow = fbm(x * 2.6 + wx * 1.8, y * 2.6 + wy * 1.8 - t * 1.5, seed + 2, 4);
			const double r = std::hypot(x, y) / radius;
			const double density = clamp01((1.1 - r) * 3.0 + (billow - 0.5) * 2.6);
			// hot in the core, the rim cooler; the whole ball cools over time
			const double core = clamp01(1.2 - r);
			const double h = clamp01(heat * (0.55 + 0.75 * core) + (billow - 0.5) * 0.5 * heat);
			const rgbf c = fire_colour(h);
			const double a = density * fade * (0.55 + 0.45 * clamp01(h * 2));
			uint8_t* p = img.at(px, py);
			p[0] = uint8_t(std::lround(clamp01(c.r) * 255));
			p[1] = uint8_t(std::lround(clamp01(c.g) * 255));
			p[2] = uint8_t(std::lround(clamp01(c.b) * 255));
			p[3] = uint8_t(std::lround(clamp01(a) * 255));
		}
	return img;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_explosion", argc, argv, 4, "<output folder> <file prefix> <scale> <seed>",
			 [](const std::vector<std::string>& a) {
		std::string dir = a[0];
		if (!dir.empty() && dir.back() != '/')
			dir += '/';
		const double scale = std::stod(a[2]);
		const uint32_t seed = uint32_t(std::stoul(a[3]));
		for (unsigned f = 0; f < frames; ++f) {
			char name[64];
			std::snprintf(name, sizeof name, "%s%04u.png", a[1].c_str(), f + 1);
			make_parent_dirs(dir + name);
			write_png(dir + name, frame(f, scale, seed));
		}
	});
}
