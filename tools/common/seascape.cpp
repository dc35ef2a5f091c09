#include "common/seascape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/noise.h"

namespace {

double smoothstep(double a, double b, double x)
{
	double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
	return t * t * (3 - 2 * t);
}

uint8_t byte(double v)
{
	return uint8_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
}

rgb add(const rgb& a, const rgb& b, double f)
{
	return {a.r + b.r * f, a.g + b.g * f, a.b + b.b * f};
}

rgb sky_at(const sea_scene& s, double x, double y)
{
	double t = std::clamp(y / s.horizon, 0.0, 1.0);
	rgb c = s.sky_top.mixed(s.sky_horizon, std::pow(t, 1.6));
	double dx = (x - s.light_x) / 420, dy = (y - s.light_y) / 170;
	double glow = std::exp(-(dx * dx + dy * dy));
	c = add(c, s.glow, glow * 0.55);
	// clouds: horizontal banks, flatter and thinner towards the horizon
	double sx = 300, sy = 60 + 40 * (1 - t);
	double d = fbm(x / sx, y / sy, s.seed, 6, 0.55);
	double threshold = 0.62 - 0.3 * s.cloud_cover + 0.08 * t;
	double cover = smoothstep(threshold, threshold + 0.16, d);
	// the side of a cloud facing the light is lit: compare with the density a step
	// towards the light
	double lx = s.light_x - x, ly = s.light_y - y, ln = std::max(1.0, std::hypot(lx, ly));
	double d2 = fbm((x + lx / ln * 14) / sx, (y + ly / ln * 14) / sy, s.seed, 6, 0.55);
	double rim = std::clamp((d - d2) * 7.0, 0.0, 1.0) * (0.35 + glow);
	rgb cloud = s.cloud_dark.mixed(s.sky_horizon, 0.25 * t);
	cloud = add(cloud, s.glow, rim * 0.55);
	c = c.mixed(cloud, cover * 0.92);
	// thin rain veils hanging from the darkest banks
	double veil = smoothstep(0.5, 0.9, value_noise(x / 36, 0.5, s.seed + 9)) * cover * t * 0.15;
	return c.mixed(s.cloud_dark, veil);
}

// A point of a ship's side view: a fraction of the length from the stern, and a height
// above some base line in hundredths of the length.
struct ship_point
{
	double f, h;
};

// A path through the points of a ship from x0, len long: a move to the first, lines on.
void path_through(cairo_t* cr, double x0, double len, double base, std::initializer_list<ship_point> points)
{
	const double u = len / 100;
	bool first = true;
	for (const ship_point& p : points) {
		const double x = x0 + p.f * len, y = base - p.h * u;
		if (first)
			cairo_move_to(cr, x, y);
		else
			cairo_line_to(cr, x, y);
		first = false;
	}
}

}

raster paint_seascape(const sea_scene& s)
{
	raster r(s.width, s.height, 3);
	for (unsigned y = 0; y < s.height; ++y) {
		for (unsigned x = 0; x < s.width; ++x) {
			rgb c;
			double fy = y + 0.5, fx = x + 0.5;
			if (fy < s.horizon) {
				c = sky_at(s, fx, fy);
			} else {
				double depth = (fy - s.horizon) / (s.height - s.horizon);	// 0 horizon .. 1 bottom
				double p = depth + 0.015;
				// waves: long and thin far off, larger and rounder near by
				// waves on the sea plane seen in perspective from a low eye: world x and
				// range grow as 1/p; far off the detail is finer than a pixel and fades out
				double wx = (fx - s.width / 2.0) * 0.4 / p, wz = 270.0 / p;
				double detail = smoothstep(0.0, 0.1, p);
				double n = fbm(wx / 90, wz / 40, s.seed + 21, 5, 0.55);
				double chop = fbm(wx / 22, wz / 12, s.seed + 23, 3, 0.5);
				n = 0.5 + (n - 0.5) * detail;
				chop = 0.5 + (chop - 0.5) * (0.3 + 0.7 * detail);
				c = s.sea_far.mixed(s.sea_near, std::pow(depth, 0.45));
				c = c.scaled(0.62 + 0.7 * n + 0.25 * (chop - 0.5));
				// the sky's glow mirrored in a path of glints under the light
				double spread = 90 + 380 * depth;
				double path = std::exp(-std::pow((fx - s.light_x) / spread, 2)) * std::pow(1 - depth, 1.3);
				double glint = smoothstep(0.52, 0.78, n * 0.7 + chop * 0.3);
				c = add(c, s.glow, path * (0.18 + 0.9 * glint));
				// haze on the horizon
				double haze = std::exp(-(fy - s.horizon) / 10.0);
				c = c.mixed(s.sky_horizon.mixed(s.glow, 0.2), haze * 0.6);
				// whitecaps
				double cap = smoothstep(0.80, 0.9, chop) * smoothstep(0.5, 0.7, n) * 0.35;
				c = c.mixed(rgb::bytes(170, 174, 170), cap);
			}
			uint8_t* q = r.at(x, y);
			q[0] = byte(c.r);
			q[1] = byte(c.g);
			q[2] = byte(c.b);
		}
	}
	return r;
}

void draw_uboat(cairo_t* cr, double x0, double wl, double len, const rgb& body, const rgb& rim, bool foam)
{
	const double u = len / 100;	// one hundredth of the length
	auto X = [&](double f) { return x0 + f * len; };
	const double deck_aft = wl - 1.6 * u, deck_fore = wl - 2.3 * u;
	auto deck = [&](double f) { return deck_aft + (deck_fore - deck_aft) * f; };

	auto path = [&](double base, std::initializer_list<ship_point> points) {
		path_through(cr, x0, len, base, points);
	};

	cairo_save(cr);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

	// The upper edges that the light from behind catches: the deck from the stern with its
	// sheer rising to the raked bow, and the bridge from its aft corner round the fore edge.
	// Drawn without a current point, each begins with a move to its first corner.
	auto deck_edge = [&]() {
		cairo_line_to(cr, X(0.0), deck(0.0));
		cairo_line_to(cr, X(0.80), deck(0.8));
		cairo_curve_to(cr, X(0.90), deck(0.9) - 0.3 * u, X(0.96), deck(0.96) - 1.2 * u, X(1.0), deck(1.0) - 2.4 * u);
	};
	auto bridge_edge = [&]() {
		double b = deck(0.45);
		cairo_line_to(cr, X(0.38), b - 7.8 * u);
		cairo_line_to(cr, X(0.505), b - 8.4 * u);
		cairo_curve_to(cr, X(0.525), b - 8.2 * u, X(0.535), b - 6.8 * u, X(0.535), b - 5.5 * u);
	};
	// hull above the water: low aft deck, a slight sheer rising to a raked bow
	auto hull = [&]() {
		cairo_move_to(cr, X(0.03), wl + 0.5 * u);
		deck_edge();
		cairo_curve_to(cr, X(0.99), wl - 1.2 * u, X(0.975), wl, X(0.965), wl + 0.5 * u);
		cairo_close_path(cr);
	};
	// conning tower with the bridge, the aft platform and the raked fore edge
	auto tower = [&]() {
		double b = deck(0.45);
		path(b, {{0.33, 0}, {0.335, 4.2}, {0.375, 4.6}});
		bridge_edge();
		cairo_curve_to(cr, X(0.545), b - 3.5 * u, X(0.56), b - 1.0 * u, X(0.575), b);
		cairo_close_path(cr);
	};
	auto masts = [&]() {
		double b = deck(0.45) - 8.2 * u;
		// two periscopes, the attack periscope slimmer, and the folded radio mast
		cairo_rectangle(cr, X(0.455), b - 7.5 * u, 0.55 * u, 7.6 * u);
		cairo_rectangle(cr, X(0.475), b - 5.0 * u, 0.75 * u, 5.1 * u);
		cairo_rectangle(cr, X(0.44), b - 2.6 * u, 0.35 * u, 2.7 * u);
		// deck gun ahead of the tower: pedestal and barrel
		double g = deck(0.64);
		cairo_rectangle(cr, X(0.632), g - 2.2 * u, 1.4 * u, 2.3 * u);
		path(g, {{0.628, 2.6}, {0.645, 3.4}, {0.66, 2.7}});
		cairo_close_path(cr);
		path(g, {{0.64, 3.05}, {0.72, 3.3}, {0.72, 2.75}, {0.64, 2.45}});
		cairo_close_path(cr);
		// light gun on the aft platform
		double p = deck(0.45) - 4.6 * u;
		cairo_rectangle(cr, X(0.345), p - 2.0 * u, 0.8 * u, 2.1 * u);
		path(p, {{0.35, 1.9}, {0.31, 3.6}, {0.305, 3.3}, {0.345, 1.5}});
		cairo_close_path(cr);
		// net cutter on the bow
		cairo_move_to(cr, X(0.965), deck(0.97) - 1.6 * u);
		cairo_line_to(cr, X(0.975), deck(0.97) - 4.4 * u);
		cairo_line_to(cr, X(0.985), deck(0.98) - 2.0 * u);
		cairo_close_path(cr);
	};

	// the reflection: the silhouette mirrored, broken up and faint
	cairo_save(cr);
	cairo_new_path(cr);
	cairo_translate(cr, 0, 2 * wl);
	cairo_scale(cr, 1, -1);
	hull();
	tower();
	masts();
	cairo_restore(cr);
	set_colour(cr, body, 0.35);
	cairo_fill(cr);

	cairo_new_path(cr);
	hull();
	tower();
	masts();
	set_colour(cr, body);
	cairo_fill(cr);

	// light from behind catches the upper edges
	cairo_save(cr);
	cairo_set_line_width(cr, std::max(0.8, 0.35 * u));
	cairo_new_path(cr);
	deck_edge();
	set_colour(cr, rim, 0.55);
	cairo_stroke(cr);
	bridge_edge();
	set_colour(cr, rim, 0.6);
	cairo_stroke(cr);
	// dark band of the saddle tanks along the waterline
	cairo_rectangle(cr, X(0.08), wl - 0.9 * u, 0.84 * len, 0.9 * u);
	set_colour(cr, body.scaled(0.6), 0.8);
	cairo_fill(cr);
	cairo_restore(cr);

	// jumping wires from the bow over the tower to the stern
	cairo_set_line_width(cr, std::max(0.6, 0.18 * u));
	const double b = deck(0.45);
	cairo_move_to(cr, X(0.975), deck(0.97) - 4.3 * u);
	cairo_line_to(cr, X(0.52), b - 8.2 * u);
	cairo_move_to(cr, X(0.38), b - 7.5 * u);
	cairo_line_to(cr, X(0.02), deck(0.0) - 0.5 * u);
	set_colour(cr, body, 0.9);
	cairo_stroke(cr);

	if (foam) {
		rng g(uint64_t(len * 1000));
		cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
		// bow wave: spray thrown up and aside by the stem
		for (int i = 0; i < 140; ++i) {
			double f = g.uniform();
			double x = X(0.955 + 0.05 * f) + g.gauss() * 0.8 * u;
			double y = wl - g.uniform() * 1.8 * u * (1 - f * 0.5);
			cairo_move_to(cr, x, y);
			cairo_line_to(cr, x - g.range(1, 4) * u, y + g.range(0.0, 0.5) * u);
			cairo_set_line_width(cr, g.range(0.5, 1.4));
			cairo_set_source_rgba(cr, 0.85, 0.86, 0.84, g.range(0.08, 0.3));
			cairo_stroke(cr);
		}
		// wash along the hull and the wake astern: thin broken streaks on the water
		for (int i = 0; i < 420; ++i) {
			double f = g.uniform() * 1.25 - 0.25;	// below 0: astern
			double spread = f < 0 ? -f * 6 * u : 0.4 * u;
			double x = X(f) + g.gauss() * u;
			double y = wl + 0.2 * u + std::abs(g.gauss()) * spread;
			double l = g.range(1.5, 6) * u;
			cairo_move_to(cr, x, y);
			cairo_line_to(cr, x + l, y + g.gauss() * 0.1 * u);
			cairo_set_line_width(cr, g.range(0.5, 1.3));
			double a = (f < 0 ? 0.18 * (1 + f * 3) : 0.12) * g.range(0.3, 1);
			cairo_set_source_rgba(cr, 0.8, 0.82, 0.8, std::max(0.0, a));
			cairo_stroke(cr);
		}
	}
	cairo_restore(cr);
}

void draw_merchant(cairo_t* cr, double x0, double wl, double len, bool bow_right, const rgb& body)
{
	const double u = len / 100;
	cairo_save(cr);
	if (!bow_right) {
		cairo_translate(cr, 2 * x0 + len, 0);
		cairo_scale(cr, -1, 1);
	}
	auto X = [&](double f) { return x0 + f * len; };
	cairo_new_path(cr);
	// hull with raised poop, well decks, bridge island and forecastle
	path_through(cr, x0, len, wl,
		     {{0.02, 0}, {0.0, 9}, {0.12, 9}, {0.12, 7}, {0.38, 7}, {0.38, 9}, {0.60, 9}, {0.60, 7},
		      {0.86, 7.4}, {0.87, 10}, {1.0, 11}, {0.96, 0}});
	cairo_close_path(cr);
	// bridge house and funnel
	cairo_rectangle(cr, X(0.42), wl - 15 * u, 0.15 * len, 6.5 * u);
	cairo_rectangle(cr, X(0.45), wl - 18 * u, 0.08 * len, 3.5 * u);
	path_through(cr, x0, len, wl, {{0.46, 15}, {0.47, 25}, {0.53, 25}, {0.53, 15}});
	cairo_close_path(cr);
	// masts with derricks
	cairo_rectangle(cr, X(0.24), wl - 30 * u, 0.8 * u, 23 * u);
	cairo_rectangle(cr, X(0.74), wl - 30 * u, 0.8 * u, 23 * u);
	set_colour(cr, body);
	cairo_fill(cr);
	cairo_set_line_width(cr, std::max(0.5, 0.3 * u));
	path_through(cr, x0, len, wl, {{0.245, 22}, {0.16, 9}});
	path_through(cr, x0, len, wl, {{0.745, 22}, {0.83, 9}});
	path_through(cr, x0, len, wl, {{0.0, 9}, {0.245, 30}, {0.745, 30}, {1.0, 11}});
	cairo_stroke(cr);
	cairo_restore(cr);
}
