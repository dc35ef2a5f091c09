#include "ocean/water_clipmap.h"

#include "foundation/error.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void clipmap_indices::add(unsigned i)
{
	indices.push_back(i);
	min_index = std::min(min_index, i);
	max_index = std::max(max_index, i);
}

namespace {

/// A strip patch whose stitch (edge borders) joins the finer level's boundary vertices
/// first_fine .. first_fine + 2 * (its length along the hole) only: a piece of an edge
/// patch. The whole patch is the piece from 0 along all of the hole's side.
clipmap_indices strip_piece(unsigned D, unsigned l, unsigned border, unsigned xo, unsigned yo, unsigned C, unsigned Rw,
			    unsigned first_fine, unsigned fine_count)
{
	if (l == 0 && border != border_none)
		throw error("can't use border on innermost level");
	if (C == 0 || Rw == 0)
		throw std::invalid_argument("water clipmap: a patch needs at least one column and one row");
	const auto V = [&](unsigned x, unsigned y) { return clipmap_vertex(D, l, xo + x, yo + y); };
	const auto fine = [&](unsigned c, unsigned j) { return clipmap_vertex(D, l - 1, c, j); };
	// The corner of the hole that a corner patch takes from the finer level.
	unsigned corner = UINT_MAX, corner_fine = 0;
	switch (border) {
	case ring_bottom_left: corner = V(C, Rw); corner_fine = fine(0, 0); break;
	case ring_bottom_right: corner = V(0, Rw); corner_fine = fine(D, 0); break;
	case ring_top_left: corner = V(C, 0); corner_fine = fine(0, D); break;
	case ring_top_right: corner = V(0, 0); corner_fine = fine(D, D); break;
	default: break;
	}
	const auto own = [&](unsigned v) { return v == corner ? corner_fine : v; };

	clipmap_indices p;
	p.indices.reserve(2 * Rw * (C + 2) - 2 + 4 + 4 * std::max(C, Rw) + 2 * D);
	for (unsigned b = 0; b < Rw; ++b) {
		const bool even = (b % 2) == 0;
		if (b > 0) {
			// Two degenerate triangles join the bands: the last index repeated, then the
			// next band's first, which keeps the level's own vertex.
			p.add(p.indices.back());
			p.add(even ? V(0, b + 1) : V(C, b));
		}
		for (unsigned i = 0; i <= C; ++i) {
			const unsigned x = even ? i : C - i;
			if (even) {
				p.add(own(V(x, b + 1)));
				p.add(own(V(x, b)));
			} else {
				p.add(own(V(x, b)));
				p.add(own(V(x, b + 1)));
			}
		}
	}
	// Edge patches stitch their row or column next to the hole to the finer level's boundary
	// vertices (all D+1 for a whole patch), one coarse vertex serving two fine ones. Here f
	// counts them from the piece's start; first_fine + f is their place on the finer side.
	const auto stitch = [&](auto coarse_of, auto fine_of, bool downwards) {
		const unsigned last = fine_count - 1;
		p.add(p.indices.back());
		p.add(coarse_of(downwards ? last : 0));
		for (unsigned k = 0; k <= last; ++k) {
			const unsigned f = downwards ? last - k : k;
			p.add(coarse_of(f));
			p.add(fine_of(first_fine + f));
		}
	};
	switch (border) {
	case ring_bottom:
		stitch([&](unsigned f) { return V((f + 1) / 2, Rw); }, [&](unsigned f) { return fine(f, 0); }, true);
		break;
	case ring_top:
		stitch([&](unsigned f) { return V(f / 2, 0); }, [&](unsigned f) { return fine(f, D); }, false);
		break;
	case ring_left:
		stitch([&](unsigned f) { return V(C, f / 2); }, [&](unsigned f) { return fine(0, f); }, false);
		break;
	case ring_right:
		stitch([&](unsigned f) { return V(0, (f + 1) / 2); }, [&](unsigned f) { return fine(D, f); }, true);
		break;
	default:
		break;
	}
	return p;
}

/// Ring patch k's place in a ring for the finer level's shift (dx, dy).
struct ring_patch
{
	unsigned border;
	int xo, yo, columns, rows;
};

ring_patch ring_table(unsigned D, int dx, int dy, unsigned k)
{
	const int q = int(D) / 4, h = int(D) / 2, t = 3 * int(D) / 4;
	const ring_patch table[8] = {
		{ring_bottom_left, 0, 0, q + dx, q + dy},
		{ring_bottom, q + dx, 0, h, q - 1 + dy},
		{ring_bottom_right, t + dx, 0, q - dx, q + dy},
		{ring_left, 0, q + dy, q - 1 + dx, h},
		{ring_right, t + 1 + dx, q + dy, q - 1 - dx, h},
		{ring_top_left, 0, t + dy, q + dx, q - dy},
		{ring_top, q + dx, t + 1 + dy, h, q - 1 - dy},
		{ring_top_right, t + dx, t + dy, q - dx, q - dy},
	};
	const ring_patch& e = table[k];
	if (e.columns <= 0 || e.rows <= 0)
		throw std::invalid_argument("water clipmap: detail too small for a ring");
	return e;
}

}

clipmap_indices clipmap_strip(unsigned D, unsigned l, unsigned border, unsigned xo, unsigned yo, unsigned C,
			      unsigned Rw)
{
	return strip_piece(D, l, border, xo, yo, C, Rw, 0, D + 1);
}

clipmap_indices clipmap_fan(unsigned D, unsigned l, unsigned border)
{
	const auto H = [&](unsigned k) { return (l + 1) * (D + 1) * (D + 1) + k; };
	const auto V = [&](unsigned c, unsigned j) { return clipmap_vertex(D, l, c, j); };
	clipmap_indices p;
	p.fan = true;
	switch (border) {
	case 1:
		p.add(H(6));
		p.add(H(5));
		for (unsigned x = 0; x <= D; ++x)
			p.add(V(x, D));
		p.add(H(7));
		break;
	case 2:
		p.add(H(4));
		p.add(H(7));
		for (unsigned y = D + 1; y-- > 0;)
			p.add(V(D, y));
		p.add(H(2));
		break;
	case 4:
		p.add(H(1));
		p.add(H(2));
		for (unsigned x = D + 1; x-- > 0;)
			p.add(V(x, 0));
		p.add(H(0));
		break;
	case 8:
		p.add(H(3));
		p.add(H(0));
		for (unsigned y = 0; y <= D; ++y)
			p.add(V(0, y));
		p.add(H(5));
		break;
	default:
		throw std::invalid_argument("water clipmap: a horizon fan needs border 1, 2, 4 or 8");
	}
	return p;
}

std::vector<clipmap_indices> clipmap_ring(unsigned D, unsigned l, int dx, int dy)
{
	std::vector<clipmap_indices> ring;
	ring.reserve(8);
	for (unsigned k = 0; k < 8; ++k) {
		const ring_patch e = ring_table(D, dx, dy, k);
		ring.push_back(clipmap_strip(D, l, e.border, unsigned(e.xo), unsigned(e.yo), unsigned(e.columns),
					     unsigned(e.rows)));
	}
	return ring;
}

std::vector<clipmap_indices> clipmap_edge_pieces(unsigned D, unsigned l, int dx, int dy, unsigned k, unsigned parts)
{
	const ring_patch e = ring_table(D, dx, dy, k);
	const bool along_x = e.border == ring_bottom || e.border == ring_top;
	const unsigned length = D / 2;  // of every edge patch's side along the hole
	if (!clipmap_edge_patch(k) || parts == 0 || length % parts != 0)
		throw std::invalid_argument("water clipmap: only edge patches split, in parts that divide their side");
	const unsigned n = length / parts;
	std::vector<clipmap_indices> pieces;
	pieces.reserve(parts);
	for (unsigned i = 0; i < parts; ++i) {
		const unsigned xo = unsigned(e.xo) + (along_x ? i * n : 0), yo = unsigned(e.yo) + (along_x ? 0 : i * n);
		pieces.push_back(strip_piece(D, l, e.border, xo, yo, along_x ? n : unsigned(e.columns),
					     along_x ? unsigned(e.rows) : n, 2 * i * n, 2 * n + 1));
	}
	return pieces;
}

std::vector<clipmap_indices> clipmap_blocks(unsigned D, unsigned per_side)
{
	if (per_side == 0 || D % per_side != 0)
		throw std::invalid_argument("water clipmap: the innermost level's blocks must divide its side");
	const unsigned n = D / per_side;
	std::vector<clipmap_indices> blocks;
	blocks.reserve(per_side * per_side);
	for (unsigned by = 0; by < per_side; ++by)
		for (unsigned bx = 0; bx < per_side; ++bx)
			blocks.push_back(clipmap_strip(D, 0, border_none, bx * n, by * n, n, n));
	return blocks;
}

clipmap_wave_extent clipmap_wave_bounds(const std::vector<water_phases::wavetile_phase>& phases)
{
	clipmap_wave_extent e;
	for (const water_phases::wavetile_phase& ph : phases) {
		if (ph.levels.empty())
			continue;
		for (const vector3t<float>& smp : ph.levels[0].samples) {
			e.reach = std::max(e.reach, std::max(std::abs(smp.x), std::abs(smp.y)));
			e.low = std::min(e.low, smp.z);
			e.high = std::max(e.high, smp.z);
		}
	}
	return e;
}

bool clipmap_box_seen(const frustum& f, const vector3t<double>& lo, const vector3t<double>& hi)
{
	if (f.planes.empty())
		return true;
	// Cheap first: out of view when wholly beyond one plane. The view lies within all
	// planes, so also on the inner side of their sum, a plane through the eye facing ahead:
	// it culls what lies behind the eye, which may reach across every plane's back.
	if (f.box_outside(lo, hi))
		return false;
	vector3t<double> ahead;
	double ahead_d = 0;
	for (const plane_t<double>& pl : f.planes) {
		ahead += pl.N;
		ahead_d += pl.d;
	}
	const double ahead_length = ahead.length();
	if (ahead_length > 0
	    && frustum::box_beyond(plane_t<double>(ahead * (1 / ahead_length), ahead_d / ahead_length), lo, hi))
		return false;
	const vector3t<double> corner[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
					    {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
	for (const vector3t<double>& c : corner)
		if (std::all_of(f.planes.begin(), f.planes.end(),
				[&](const plane_t<double>& pl) { return pl.distance(c) >= 0; }))
			return true;
	// No corner in view, yet the box may still cut through it (the eye above a block, a
	// narrow view passing through): the unbounded view volume then leaves the box through
	// one of its faces.
	static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
	for (const auto& q : faces)
		if (f.clip(polygon_t<double>(corner[q[0]], corner[q[1]], corner[q[2]], corner[q[3]])).size() >= 3)
			return true;
	return false;
}

bool clipmap_rect_seen(const frustum& f, const clipmap_wave_extent& waves, double sea_z, double x0, double y0,
		       double x1, double y1)
{
	// a centimetre more for the rounding of the vertices to float
	constexpr double margin = 0.01;
	const double r = waves.reach + margin;
	return clipmap_box_seen(f, vector3t<double>(x0 - r, y0 - r, sea_z + waves.low - margin),
				vector3t<double>(x1 + r, y1 + r, sea_z + waves.high + margin));
}

std::array<unsigned, 8> clipmap_ring_seen(const frustum& f, const clipmap_wave_extent& waves,
					  const clipmap_place& place, const vector2t<float>& m, double sea_z,
					  unsigned parts)
{
	// Ring patch k spans band band[k][0] of the level's x bands and band[k][1] of its y
	// bands; the edge patches lie in the middle band (1) of one axis, along the hole.
	static const unsigned band[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
	if (parts == 0 || parts > 32)
		throw std::invalid_argument("water clipmap: from 1 to 32 pieces per edge patch");
	const double s = place.spacing;
	std::array<unsigned, 8> seen{};
	for (unsigned k = 0; k < 8; ++k) {
		const unsigned bp = band[k][0], bq = band[k][1];
		const double x0 = s * place.bx[bp] - m.x, y0 = s * place.by[bq] - m.y;
		const double x1 = x0 + s * place.w[bp], y1 = y0 + s * place.h[bq];
		if (!clipmap_rect_seen(f, waves, sea_z, x0, y0, x1, y1))
			continue;
		if (!clipmap_edge_patch(k)) {
			seen[k] = 1;
			continue;
		}
		const double step = (bp == 1 ? x1 - x0 : y1 - y0) / parts;
		for (unsigned i = 0; i < parts; ++i) {
			const bool in_view = bp == 1 ? clipmap_rect_seen(f, waves, sea_z, x0 + i * step, y0, x0 + (i + 1) * step, y1)
						     : clipmap_rect_seen(f, waves, sea_z, x0, y0 + i * step, x1, y0 + (i + 1) * step);
			seen[k] |= unsigned(in_view) << i;
		}
	}
	return seen;
}

std::vector<bool> clipmap_blocks_seen(const frustum& f, const clipmap_wave_extent& waves, const vector2t<float>& m,
				      double sea_z, double s, unsigned D, unsigned per_side)
{
	const clipmap_place place = clipmap_level_place(m, s, D);
	const unsigned n = D / per_side;
	const double side = s * n;
	std::vector<bool> seen(size_t(per_side) * per_side);
	for (unsigned by = 0; by < per_side; ++by)
		for (unsigned bx = 0; bx < per_side; ++bx) {
			const double x0 = s * (place.bx[0] + int(bx * n)) - m.x;
			const double y0 = s * (place.by[0] + int(by * n)) - m.y;
			seen[by * per_side + bx] = clipmap_rect_seen(f, waves, sea_z, x0, y0, x0 + side, y0 + side);
		}
	return seen;
}

vector2t<float> clipmap_viewer_in_tile(const vector3t<double>& viewer, float tile_length)
{
	const double l = tile_length;
	return vector2t<float>(float(viewer.x - l * std::trunc(viewer.x / l)),
			       float(viewer.y - l * std::trunc(viewer.y / l)));
}

clipmap_place clipmap_level_place(const vector2t<float>& m, double s, unsigned D)
{
	clipmap_place p;
	p.spacing = s;
	const double quarter = D / 4;
	const double coords[2] = {m.x, m.y};
	int* b[2] = {p.bx, p.by};
	int* w[2] = {p.w, p.h};
	unsigned* variant[2] = {&p.variant_x, &p.variant_y};
	for (int a = 0; a < 2; ++a) {
		const double v = coords[a];
		b[a][0] = 2 * int(std::floor(v / (2 * s) - quarter + 0.5));
		b[a][1] = int(std::floor(v / s - quarter + 0.5));
		b[a][2] = int(std::floor(v / s + quarter + 0.5));
		b[a][3] = 2 * int(std::floor(v / (2 * s) + quarter + 0.5));
		for (int k = 0; k < 3; ++k)
			w[a][k] = b[a][k + 1] - b[a][k];
		*variant[a] = w[a][0] == int(D / 4) - 1 ? 0 : (w[a][0] == int(D / 4) + 1 ? 2 : 1);
	}
	return p;
}

void clipmap_vertices(const water_phases::wavetile_phase& phase, float tile_length, unsigned D, unsigned levels,
		      const vector3t<double>& viewer, double max_view_dist, std::vector<float>& out)
{
	const unsigned side = D + 1;
	out.resize((size_t(side) * side * levels + 8) * clipmap_vertex_floats);
	const vector2t<float> m = clipmap_viewer_in_tile(viewer, tile_length);
	const float vz = float(viewer.z);
	const float r = float(phase.levels.at(0).resolution);
	float* o = out.data();
	for (unsigned l = 0; l < levels; ++l) {
		const water_phases::wavetile_phase::mipmap_level& lv = phase.levels.at(l);
		const double s = double(tile_length) / r * double(1u << l);
		const clipmap_place place = clipmap_level_place(m, s, D);
		const int x0 = place.bx[0], y0 = place.by[0];
		const bool rim_level = l + 1 == levels;
		for (unsigned j = 0; j < side; ++j)
			for (unsigned c = 0; c < side; ++c) {
				const size_t k = lv.index(x0 + int(c), y0 + int(j));
				const vector3t<float>& smp = lv.samples[k];
				if (rim_level && (c == 0 || j == 0 || c == D || j == D)) {
					// Flat at sea level, where the horizon fans meet it.
					*o++ = float(s * (x0 + int(c)) - m.x) + smp.x;
					*o++ = float(s * (y0 + int(j)) - m.y) + smp.y;
					*o++ = -vz;
					*o++ = 0;
					*o++ = 0;
					*o++ = 1;
					*o++ = 0;
					continue;
				}
				const vector3t<float>& n = lv.normals[k];
				*o++ = float(s * (x0 + int(c)) - m.x) + smp.x;
				*o++ = float(s * (y0 + int(j)) - m.y) + smp.y;
				*o++ = smp.z - vz;
				*o++ = n.x;
				*o++ = n.y;
				*o++ = n.z;
				*o++ = lv.amount_of_foam[k];
			}
	}
	static const int horizon[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
	const float md = float(max_view_dist);
	for (const auto& h : horizon) {
		*o++ = md * h[0];
		*o++ = md * h[1];
		*o++ = -vz;
		*o++ = 0;
		*o++ = 0;
		*o++ = 1;
		*o++ = 0;
	}
}
