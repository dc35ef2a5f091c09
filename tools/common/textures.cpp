/*
 * Procedural backgrounds built pixel by pixel from seeded noise: stained, fibrous paper; metal
 * with clouding, brushing, pits and optional Cairo-drawn scratches that can tile without seams;
 * and a grain pass for existing pictures.
 */
#include "common/textures.h"

#include <algorithm>
#include <cmath>

#include "common/noise.h"

namespace {

uint8_t to_byte(double v)
{
	// Maps 0..1 to 0..255 with rounding and clamping, so shades above 1 saturate at white.
	return uint8_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
}

}

raster paper_texture(unsigned w, unsigned h, uint32_t seed, const rgb& base)
{
	raster r(w, h, 3);
	rgb stain = base.mixed(rgb::bytes(150, 110, 60), 0.55);
	for (unsigned y = 0; y < h; ++y) {
		for (unsigned x = 0; x < w; ++x) {
			double cloud = fbm(x / 90.0, y / 90.0, seed, 5, 0.55);
			double blot = std::max(0.0, fbm(x / 40.0, y / 40.0, seed + 7, 4, 0.5) - 0.62) * 2.2;
			// fibres: noise strongly stretched in one direction
			double fibre = value_noise(x / 1.6, y / 14.0, seed + 11) - 0.5;
			double grain = lattice_hash(int(x), int(y), seed + 13) - 0.5;
			double shade = 1.0 + (cloud - 0.5) * 0.10 + fibre * 0.035 + grain * 0.05;
			rgb c = base.mixed(stain, std::clamp(blot, 0.0, 0.6)).scaled(shade);
			uint8_t* p = r.at(x, y);
			p[0] = to_byte(c.r);
			p[1] = to_byte(c.g);
			p[2] = to_byte(c.b);
		}
	}
	return r;
}

raster metal_texture(unsigned w, unsigned h, uint32_t seed, const metal_style& s)
{
	// Noise lattices of whole cells across the picture, so the pattern wraps when tiled.
	const int cloud_cells = std::max(1u, w / 64), cloud_rows = std::max(1u, h / 64);
	// Brushing uses many more rows than columns, e.g. 256×256 gives 2 cells by 128 rows, so
	// streaks run horizontally; max(1u) keeps pictures under 64 or 96 pixels at one cell.
	const int brush_cells = std::max(1u, w / 96), brush_rows = std::max(1u, h / 2);
	// The cell counts are passed as periods only for tileable textures, otherwise 0.
	auto px = [&](int cells) { return s.tileable ? cells : 0; };
	raster r(w, h, 3);
	for (unsigned y = 0; y < h; ++y) {
		for (unsigned x = 0; x < w; ++x) {
			double u = double(x) / w, v = double(y) / h;
			double cloud = fbm(u * cloud_cells, v * cloud_rows, seed, 5, 0.55, px(cloud_cells), px(cloud_rows));
			double brush = fbm(u * brush_cells, v * brush_rows, seed + 3, 3, 0.6, px(brush_cells), px(brush_rows));
			double pit = lattice_hash(int(x), int(y), seed + 5);
			// Hash values above 0.985 darken by up to 0.6 (pits), below 0.01 brighten by 0.5
			// (specks), the rest are untouched.
			double speck = pit > 0.985 ? -(pit - 0.985) * 40 : (pit < 0.01 ? 0.5 : 0.0);
			double shade = 1.0 + (cloud - 0.5) * 2 * s.cloud + (brush - 0.5) * 2 * s.brush + speck * s.speckle * 4;
			rgb c = s.base.scaled(shade);
			uint8_t* p = r.at(x, y);
			p[0] = to_byte(c.r);
			p[1] = to_byte(c.g);
			p[2] = to_byte(c.b);
		}
	}
	if (s.scratches > 0) {
		canvas cv(r);
		cairo_t* cr = cv.cr();
		rng g(seed + 17);
		cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
		for (int i = 0; i < s.scratches; ++i) {
			double x0 = g.range(0, w), y0 = g.range(0, h);
			// About three in ten scratches are turned a quarter turn, so they run across as well
			// as along.
			double len = g.range(8, 60), ang = g.range(-0.5, 0.5) + (g.uniform() < 0.3 ? M_PI / 2 : 0);
			double bright = g.uniform() < 0.6 ? 1.0 : 0.0;
			double alpha = g.range(0.04, 0.12);
			cairo_set_line_width(cr, g.range(0.5, 1.1));
			// draw the scratch and its wrapped copies so tiles meet without a seam
			int reps = s.tileable ? 1 : 0;
			// Tileable textures draw each scratch nine times, shifted by whole picture widths and
			// heights, so a part leaving one edge reappears on the opposite one.
			for (int dy = -reps; dy <= reps; ++dy)
				for (int dx = -reps; dx <= reps; ++dx) {
					double ox = x0 + dx * double(w), oy = y0 + dy * double(h);
					cairo_move_to(cr, ox, oy);
					cairo_curve_to(cr, ox + std::cos(ang) * len * 0.3, oy + std::sin(ang) * len * 0.3 + 1,
						       ox + std::cos(ang) * len * 0.6, oy + std::sin(ang) * len * 0.6 - 1,
						       ox + std::cos(ang) * len, oy + std::sin(ang) * len);
					cairo_set_source_rgba(cr, bright, bright, bright, alpha);
					cairo_stroke(cr);
				}
		}
		// Only a scratched texture takes the canvas's copy; without scratches r is returned as
		// painted.
		r = cv.to_raster(3);
	}
	return r;
}

void add_grain(raster& r, uint32_t seed, double amplitude)
{
	size_t n = size_t(r.width) * r.height;
	unsigned colour = std::min(r.channels, 3u);
	for (size_t i = 0; i < n; ++i) {
		// Pixel i lies at (i mod width, i / width); one offset per pixel, e.g. hash 0.75 with
		// amplitude 8 gives +4, is added to every colour channel, so grain stays grey and a fourth
		// channel keeps its alpha.
		double d = (lattice_hash(int(i % r.width), int(i / r.width), seed) - 0.5) * 2 * amplitude;
		for (unsigned c = 0; c < colour; ++c) {
			uint8_t& v = r.pixels[i * r.channels + c];
			v = uint8_t(std::clamp(v + d + 0.5, 0.0, 255.0));
		}
	}
}
