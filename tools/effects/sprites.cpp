// gen_sprites: the small pictures of the effects.
//   splash.png           a column of white water thrown up by a shell, seen from the side
//   splashring.png       the ring of foam that a splash leaves on the water, seen from above
//   fireworks.png        colour ramps of the rockets: the upper half colours a spark's
//                        line from burnt out (left) to fresh (right), the lower half the
//                        rising rocket's trail from its tail (left) to its head (right)
//   fireworks_flare.png  the glint at the tip of each spark
//   marker.png           a ring with cross hairs that marks a place on the sea
//
// usage: gen_sprites <output folder>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double e0, double e1, double v)
{
	const double t = clamp01((v - e0) / (e1 - e0));
	return t * t * (3 - 2 * t);
}
uint8_t byte(double v) { return uint8_t(std::lround(clamp01(v) * 255)); }

void put(raster& img, unsigned x, unsigned y, double r, double g, double b, double a)
{
	uint8_t* p = img.at(x, y);
	p[0] = byte(r);
	p[1] = byte(g);
	p[2] = byte(b);
	p[3] = byte(a);
}

raster splash()
{
	const unsigned w = 128, h = 128;
	raster img(w, h, 4);
	rng g(1917);
	// droplets flung out of the column
	struct drop { double x, y, r; };
	std::vector<drop> drops;
	for (int i = 0; i < 90; ++i) {
		const double y = std::pow(g.uniform(), 0.7);
		const double spread = 0.12 + 0.35 * y;
		drops.push_back({g.range(-spread, spread), y, 0.006 + 0.012 * g.uniform()});
	}
	for (unsigned py = 0; py < h; ++py)
		for (unsigned px = 0; px < w; ++px) {
			const double x = (px + 0.5) / w * 2 - 1, y = 1 - (py + 0.5) / h;	// y: 0 water, 1 top
			// the column widens as it rises and frays at the top
			const double width = 0.22 + 0.40 * y * y;
			const double frays = fbm(x * 6, y * 5, 31, 4) - 0.5;
			double a = clamp01((width - std::fabs(x)) / width * 1.6 + frays * 1.2) * (1.0 - smooth(0.55, 0.98, y + frays * 0.3));
			a *= 0.65 + 0.35 * fbm(x * 12 + 3, y * 12, 32, 3);
			for (const drop& d : drops)
				a = std::max(a, 0.9 * clamp01(1.0 - std::hypot(x - d.x, (y - d.y) * 0.9) / d.r));
			const double shade = 0.82 + 0.18 * fbm(x * 8 + 5, y * 8 + 1, 33, 3);
			put(img, px, py, shade * 0.96, shade * 0.98, shade, a);
		}
	return img;
}

raster splashring()
{
	const unsigned s = 128;
	raster img(s, s, 4);
	for (unsigned py = 0; py < s; ++py)
		for (unsigned px = 0; px < s; ++px) {
			const double x = (px + 0.5) / s * 2 - 1, y = (py + 0.5) / s * 2 - 1;
			const double r = std::hypot(x, y), a = std::atan2(y, x);
			const double ragged = fbm(a / M_PI * 8 + 16, r * 4, 41, 4, 0.5, 16, 0) - 0.5;
			const double ring = std::exp(-std::pow((r - 0.72 - ragged * 0.12) / 0.11, 2.0));
			const double inner = 0.35 * smooth(0.75, 0.2, r);	// churned water inside
			const double foam = fbm(x * 10, y * 10, 42, 4);
			const double alpha = clamp01((ring + inner) * (0.55 + 0.7 * foam)) * (1.0 - smooth(0.9, 0.99, r));
			put(img, px, py, 0.93, 0.96, 0.97, alpha);
		}
	return img;
}

raster fireworks()
{
	const unsigned w = 128, h = 32;
	raster img(w, h, 4);
	for (unsigned py = 0; py < h; ++py)
		for (unsigned px = 0; px < w; ++px) {
			const double u = (px + 0.5) / w;
			if (py < h / 2) {
				// spark: white when fresh, gold, then red embers fading to nothing
				double r, g, b, a;
				if (u > 0.75) {
					const double t = (u - 0.75) / 0.25;
					r = 1.0; g = 0.80 + 0.20 * t; b = 0.35 + 0.6 * t; a = 1.0;
				} else if (u > 0.35) {
					const double t = (u - 0.35) / 0.4;
					r = 1.0; g = 0.35 + 0.45 * t; b = 0.10 + 0.25 * t; a = 0.75 + 0.25 * t;
				} else {
					const double t = u / 0.35;
					r = 0.6 + 0.4 * t; g = 0.12 + 0.23 * t; b = 0.06 + 0.04 * t; a = t * t * 0.75;
				}
				put(img, px, py, r, g, b, a);
			} else {
				// trail: glowing head, a fading orange tail
				const double a = std::pow(u, 1.5);
				put(img, px, py, 1.0, 0.55 + 0.4 * u, 0.2 + 0.6 * u * u, a);
			}
		}
	return img;
}

raster fireworks_flare()
{
	const unsigned s = 32;
	raster img(s, s, 4);
	for (unsigned py = 0; py < s; ++py)
		for (unsigned px = 0; px < s; ++px) {
			const double x = (px + 0.5) / s * 2 - 1, y = (py + 0.5) / s * 2 - 1;
			const double r = std::hypot(x, y);
			const double core = std::exp(-r * r / 0.04);
			const double glow = 0.5 * std::exp(-r * r / 0.25);
			const double rays = 0.6 * (std::exp(-std::fabs(x) * 14) + std::exp(-std::fabs(y) * 14)) * clamp01(1 - r);
			const double a = clamp01(core + glow + rays) * clamp01((1 - r) * 4);
			put(img, px, py, 1.0, 0.95, 0.85 + 0.15 * core, a);
		}
	return img;
}

raster marker()
{
	const unsigned s = 64;
	raster img(s, s, 4);
	const double px_size = 2.0 / s;
	for (unsigned py = 0; py < s; ++py)
		for (unsigned px = 0; px < s; ++px) {
			const double x = (px + 0.5) / s * 2 - 1, y = (py + 0.5) / s * 2 - 1;
			const double r = std::hypot(x, y);
			// lines a little over two pixels wide, their edges smoothed
			auto line = [&](double d, double half) { return clamp01((half - d) / px_size + 0.5); };
			const double ring = line(std::fabs(r - 0.78), 0.06);
			const double cross = std::max(line(std::fabs(x), 0.035) * (r > 0.25 && r < 0.95),
						      line(std::fabs(y), 0.035) * (r > 0.25 && r < 0.95));
			const double dot = line(r, 0.08);
			const double a = std::max({ring, cross, dot});
			put(img, px, py, 1.0, 0.35, 0.1, a);
		}
	return img;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_sprites", argc, argv, 1, "<output folder>", [](const std::vector<std::string>& a) {
		std::string dir = a[0];
		if (!dir.empty() && dir.back() != '/')
			dir += '/';
		make_parent_dirs(dir + "splash.png");
		write_png(dir + "splash.png", splash());
		write_png(dir + "splashring.png", splashring());
		write_png(dir + "fireworks.png", fireworks());
		write_png(dir + "fireworks_flare.png", fireworks_flare());
		write_png(dir + "marker.png", marker());
	});
}
