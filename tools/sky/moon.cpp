// gen_moon: "moon_d.png", the colour map of the moon's disc as seen from the earth: bright,
// cratered highlands and the dark basaltic plains (maria) in their familiar places, the ray
// systems of Tycho and Copernicus, on black. The disc fills the square picture exactly, as
// the generated normal map of the moon's hemisphere does.
//
// usage: gen_moon <moon_d.png>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned size = 256;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double e0, double e1, double v)
{
	const double t = clamp01((v - e0) / (e1 - e0));
	return t * t * (3 - 2 * t);
}

// A mare: an ellipse on the disc (x right, y up, radius 1) with a ragged shore.
struct mare
{
	double x, y, rx, ry, darkness;
};

// Positions as the near side shows itself to the naked eye, north up.
const mare maria[] = {
	{-0.25, 0.52, 0.30, 0.26, 1.0},	  // Mare Imbrium
	{0.24, 0.45, 0.17, 0.16, 0.9},	  // Mare Serenitatis
	{0.38, 0.14, 0.20, 0.18, 0.95},	  // Mare Tranquillitatis
	{0.72, 0.30, 0.11, 0.13, 1.0},	  // Mare Crisium
	{0.62, -0.14, 0.13, 0.19, 0.8},	  // Mare Fecunditatis
	{0.40, -0.27, 0.09, 0.09, 0.85},  // Mare Nectaris
	{-0.62, 0.08, 0.26, 0.45, 0.85},  // Oceanus Procellarum
	{-0.15, -0.36, 0.17, 0.14, 0.8},  // Mare Nubium
	{-0.56, -0.38, 0.10, 0.10, 0.9},  // Mare Humorum
	{0.00, 0.78, 0.38, 0.09, 0.6},	  // Mare Frigoris
	{0.06, 0.30, 0.08, 0.06, 0.8},	  // Mare Vaporum
	{-0.30, -0.16, 0.11, 0.09, 0.7},  // Mare Cognitum
	{0.00, 0.05, 0.06, 0.05, 0.6},	  // Sinus Medii
	{-0.93, -0.08, 0.04, 0.07, 1.0},  // Grimaldi's dark floor
	{-0.10, 0.83, 0.04, 0.025, 1.0},  // Plato
};

struct crater
{
	double x, y, r, rays;
};

const crater ray_craters[] = {
	{-0.16, -0.72, 0.035, 1.0},	// Tycho
	{-0.30, 0.17, 0.04, 0.6},	// Copernicus
	{-0.55, 0.13, 0.02, 0.35},	// Kepler
	{-0.70, 0.40, 0.015, 0.3},	// Aristarchus
};

/// How much of the point lies in maria, 0..1.
double mare_cover(double x, double y)
{
	double cover = 0.0;
	for (const mare& m : maria) {
		const double dx = (x - m.x) / (1.15 * m.rx), dy = (y - m.y) / (1.15 * m.ry);
		const double shore = 0.7 * (fbm(x * 4 + 11, y * 4 + 5, 4242, 5) - 0.5);
		const double d = std::sqrt(dx * dx + dy * dy) + shore;
		cover = std::max(cover, m.darkness * (1.0 - smooth(0.7, 1.15, d)));
	}
	return cover;
}

/// Brightness added by the ray systems at (x, y).
double rays(double x, double y)
{
	double sum = 0.0;
	for (const crater& c : ray_craters) {
		const double dx = x - c.x, dy = y - c.y, d = std::hypot(dx, dy);
		const double a = std::atan2(dy, dx);
		// streaks: narrow in angle, long in reach, each with its own length
		const double streak = std::pow(value_noise(a * 30.0 / M_PI + 40, 0.5, 777 + unsigned(c.x * 100), 60, 0), 10.0);
		const double reach = 0.25 + 0.9 * c.rays;
		const double fall = std::exp(-d / reach) * smooth(c.r * 0.8, c.r * 2.5, d);
		const double halo = std::exp(-d / (c.r * 2.5)) * 0.5;
		sum += c.rays * (0.5 * streak * fall + 0.6 * halo * smooth(c.r * 0.9, c.r * 1.3, d));
	}
	return sum;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_moon", argc, argv, 1, "<moon_d.png>", [](const std::vector<std::string>& a) {
		// small craters all over, most of them on the highlands' older ground
		rng g(1969);
		std::vector<crater> small;
		for (int i = 0; i < 400; ++i) {
			const double r = std::sqrt(g.uniform()), t = g.uniform() * 2 * M_PI;
			const double rad = 0.005 + 0.04 * std::pow(g.uniform(), 4.0);
			small.push_back({r * std::cos(t), r * std::sin(t), rad, 0});
		}

		raster img(size, size, 3);
		const double c = size / 2.0;
		for (unsigned py = 0; py < size; ++py)
			for (unsigned px = 0; px < size; ++px) {
				const double x = (px + 0.5 - c) / c, y = -(py + 0.5 - c) / c;
				const double r = std::hypot(x, y);
				const double inside = clamp01((1.0 - r) * c + 0.5);
				if (inside <= 0.0)
					continue;
				const double mare = mare_cover(x, y);
				const double texture = fbm(x * 9 + 3, y * 9 + 7, 1234, 5) - 0.5;
				const double speckle = fbm(x * 40 + 1, y * 40 + 2, 99, 3) - 0.5;
				const double lava = fbm(x * 5 + 9, y * 5 + 4, 5150, 4);
				double albedo = 0.78 + 0.22 * texture + 0.12 * speckle - mare * (0.30 + 0.25 * lava);
				for (const crater& k : small) {
					const double d = std::hypot(x - k.x, y - k.y) / k.r;
					if (d > 1.4)
						continue;
					// a darker floor, a bright rim lit from the west, fainter on the maria
					const double floor = 1.0 - smooth(0.6, 0.95, d);
					const double rim = std::exp(-std::pow((d - 1.0) / 0.18, 2.0));
					const double lit = 0.5 + 0.5 * ((x - k.x) * -0.7 + (y - k.y) * 0.7) / (d * k.r + 1e-9);
					const double weight = 1.0 - 0.6 * mare;
					albedo += weight * (-0.07 * floor + 0.09 * rim * lit);
				}
				albedo += rays(x, y) * (1.0 - 0.3 * mare);
				// the full moon shows almost no darkening toward its rim
				const double mu = std::sqrt(std::max(0.0, 1.0 - r * r));
				const double v = clamp01(albedo * (0.88 + 0.12 * mu)) * inside;
				uint8_t* p = img.at(px, py);
				p[0] = uint8_t(std::lround(v * 250.0));
				p[1] = uint8_t(std::lround(v * 244.0));
				p[2] = uint8_t(std::lround(v * 232.0));
			}
		make_parent_dirs(a[0]);
		write_png(a[0], img);
	});
}
