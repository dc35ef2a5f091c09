// gen_credits_textures: the pictures of the credits' canyon.
//   sandrock.png  sandstone in horizontal strata (rows are heights: the canyon maps its
//                 terrace heights onto v), repeating left to right without a seam;
//   grass.png     short meadow grass seen from above, repeating both ways;
//   plants.png    eight trees side by side, 64 x 128 each, foot at the bottom, clear
//                 around them: four conifers, then four broad-leaved trees.
//
// usage: gen_credits_textures <output folder, ending in />
#include <algorithm>
#include <cmath>

#include "common/noise.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned rock_size = 256, grass_size = 256;
constexpr unsigned tree_w = 64, tree_h = 128, nr_trees = 8;

uint8_t byte(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

struct colour
{
	double r, g, b;
};

colour mix(const colour& a, const colour& b, double t)
{
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void put(raster& r, unsigned x, unsigned y, const colour& c, double alpha = 1.0)
{
	uint8_t* p = r.at(x, y);
	p[0] = byte(c.r);
	p[1] = byte(c.g);
	p[2] = byte(c.b);
	if (r.channels == 4)
		p[3] = byte(alpha);
}

raster sandrock()
{
	// the strata's colours from the canyon floor (first row) to the rim (last row)
	const colour strata[] = {{0.55, 0.33, 0.22}, {0.78, 0.52, 0.33}, {0.86, 0.70, 0.50}, {0.70, 0.42, 0.27},
				 {0.90, 0.78, 0.60}, {0.66, 0.45, 0.32}, {0.82, 0.60, 0.40}, {0.93, 0.84, 0.68}};
	constexpr int nr_strata = sizeof(strata) / sizeof(strata[0]);
	raster r(rock_size, rock_size, 3);
	for (unsigned y = 0; y < rock_size; ++y)
		for (unsigned x = 0; x < rock_size; ++x) {
			// the layers wander a little up and down along the wall
			const double warp = (fbm(x / 64.0, 0.5, 11, 3, 0.5, 4, 0) - 0.5) * 10.0;
			const double band = (y + warp) / rock_size * nr_strata * 2.0;
			const double fb = band - std::floor(band);
			const int i0 = ((int(std::floor(band)) % nr_strata) + nr_strata) % nr_strata;
			const int i1 = (i0 + 1) % nr_strata;
			colour c = mix(strata[i0], strata[i1], std::pow(fb, 4.0));
			// fine bedding lines and grain, streaked along the layers
			const double streak = fbm(x / 32.0, (y + warp) / 2.0, 23, 4, 0.55, 8, 0);
			const double grain = fbm(x / 4.0, y / 4.0, 37, 2, 0.5, 64, 64);
			const double shade = 0.78 + 0.32 * streak + 0.12 * (grain - 0.5);
			put(r, x, y, {c.r * shade, c.g * shade, c.b * shade});
		}
	return r;
}

raster grass()
{
	raster r(grass_size, grass_size, 3);
	rng blades(4711);
	std::vector<double> light(grass_size * grass_size, 0.0);
	// blades: short strokes of light, each leaning its own way
	for (int i = 0; i < 9000; ++i) {
		const double x0 = blades.range(0, grass_size), y0 = blades.range(0, grass_size);
		const double a = blades.range(0, 2 * M_PI), len = blades.range(2, 6), bright = blades.range(0.2, 1.0);
		for (double t = 0; t < len; t += 0.5) {
			const int x = (int(x0 + std::cos(a) * t) + grass_size) % grass_size;
			const int y = (int(y0 + std::sin(a) * t) + grass_size) % grass_size;
			light[y * grass_size + x] = std::max(light[y * grass_size + x], bright * (1.0 - t / len * 0.5));
		}
	}
	for (unsigned y = 0; y < grass_size; ++y)
		for (unsigned x = 0; x < grass_size; ++x) {
			const double patch = fbm(x / 64.0, y / 64.0, 91, 3, 0.5, 4, 4);
			const colour base = mix({0.22, 0.36, 0.10}, {0.45, 0.50, 0.18}, patch);
			const double l = 0.6 + 0.55 * light[y * grass_size + x];
			put(r, x, y, {base.r * l, base.g * l, base.b * l});
		}
	return r;
}

/// The crown's half width at a height of the picture (0 at the top, 1 at the foot) for a
/// conifer of `tiers` tiers; 0 where there is no crown.
double conifer_half_width(double v, int tiers, double crown_end, double spread)
{
	if (v > crown_end)
		return 0.0;
	const double t = v / crown_end * tiers;
	const double tier = t - std::floor(t);
	// each tier widens downwards and is pulled in again at its lower edge
	return spread * (0.15 + 0.85 * v / crown_end) * (0.55 + 0.45 * tier);
}

void draw_tree(raster& r, unsigned k, uint32_t seed)
{
	const unsigned x0 = k * tree_w;
	const bool conifer = k < 4;
	rng g(seed);
	const double crown_end = conifer ? g.range(0.82, 0.9) : g.range(0.72, 0.8);
	const double spread = g.range(0.8, 1.0);
	const int tiers = int(g.range(5, 9));
	const colour leaf = conifer ? mix({0.08, 0.22, 0.10}, {0.16, 0.30, 0.12}, g.uniform())
				    : mix({0.20, 0.38, 0.10}, {0.38, 0.46, 0.12}, g.uniform());
	const colour bark{0.30, 0.20, 0.12};
	// the blobs of a broad-leaved crown: centres and radii in picture units
	struct blob
	{
		double x, y, r;
	};
	std::vector<blob> blobs;
	if (!conifer)
		for (int i = 0; i < 9; ++i)
			blobs.push_back({g.range(-0.2, 0.2), g.range(0.17, 0.5), g.range(0.2, 0.3)});
	for (unsigned y = 0; y < tree_h; ++y)
		for (unsigned x = 0; x < tree_w; ++x) {
			const double u = (x + 0.5) / tree_w - 0.5;  // -0.5 .. 0.5 across
			const double v = (y + 0.5) / tree_h;          // 0 top .. 1 foot
			const double n = fbm(x / 6.0 + k * 17, y / 6.0, seed, 3);
			double cover = 0.0, shade = 0.0;
			if (conifer) {
				const double hw = conifer_half_width(v, tiers, crown_end, spread) * 0.5;
				const double edge = hw - std::abs(u) + (n - 0.5) * 0.08;
				if (edge > 0) {
					cover = 1.0;
					shade = 0.7 + 0.5 * (0.5 - u) * 0.8 + 0.3 * (n - 0.5);
				}
			} else {
				for (const blob& b : blobs) {
					// v counts twice: the picture is twice as tall as wide
					const double d = std::hypot(u - b.x, 2 * (v - b.y)) / b.r + (n - 0.5) * 0.35;
					if (d < 1.0) {
						cover = 1.0;
						// lit from the upper left, darker inside the crown
						shade = std::max(shade, 0.65 + 0.45 * ((b.x - u) + 2 * (b.y - v)) / b.r * 0.5 + 0.25 * (n - 0.5));
					}
				}
			}
			const bool trunk = std::abs(u) < 0.04 + 0.02 * v && v > (conifer ? 0.5 : 0.45);
			if (cover > 0) {
				put(r, x0 + x, y, {leaf.r * shade, leaf.g * shade, leaf.b * shade}, 1.0);
			} else if (trunk) {
				const double s = 0.8 + 0.3 * n - 0.3 * (u > 0 ? u * 8 : 0);
				put(r, x0 + x, y, {bark.r * s, bark.g * s, bark.b * s}, 1.0);
			} else {
				// clear, in the foliage's colour so that filtering leaves no dark fringe
				put(r, x0 + x, y, leaf, 0.0);
			}
		}
}

raster plants()
{
	raster r(tree_w * nr_trees, tree_h, 4);
	for (unsigned k = 0; k < nr_trees; ++k)
		draw_tree(r, k, 1301 + 7 * k);
	return r;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_credits_textures", argc, argv, 1, "<output folder/>", [](const std::vector<std::string>& a) {
		write_png(a[0] + "sandrock.png", sandrock());
		write_png(a[0] + "grass.png", grass());
		write_png(a[0] + "plants.png", plants());
	});
}
