#include "ocean/water_clipmap.h"

#include "support/exception_text.h"

#include "foundation/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace {

/// V_l(c, j) for detail D.
struct numbering
{
	unsigned D;
	unsigned operator()(unsigned l, unsigned c, unsigned j) const { return clipmap_vertex(D, l, c, j); }
};

using level = water_phases::wavetile_phase::mipmap_level;

/// A calm phase: all samples at rest, 2^shift samples per side.
water_phases::wavetile_phase flat_phase(unsigned shift, double spacing)
{
	water_phases::wavetile_phase p;
	const size_t n = size_t(1) << shift;
	p.levels.emplace_back(std::vector<vector2t<float>>(n * n), std::vector<float>(n * n), shift, spacing);
	for (unsigned i = 1; i < shift; ++i)
		p.levels.emplace_back(p.levels[i - 1].samples, shift - i, spacing * (1u << i));
	return p;
}

/// A small sea of two phases on a 64 m tile, 32 samples per side, at its first phase.
struct small_sea
{
	static water_settings settings()
	{
		water_settings s;
		s.wave_phases = 2;
		s.wave_fft_res = 32;
		s.wavetile_length = 64.0f;
		return s;
	}
	explicit small_sea(unsigned seed) : sea(settings(), seed)
	{
		sea.compute_phases();
		sea.select_phase(0.0);
	}
	const water_phases::wavetile_phase& phase() const { return *sea.get_current_phase(); }

	water_phases sea;
};

/// The triangles a strip draws, each counter-clockwise as drawn and starting at its
/// smallest index; the degenerate ones joining bands are left out.
std::vector<std::array<uint32_t, 3>> strip_triangles(const clipmap_indices& p)
{
	std::vector<std::array<uint32_t, 3>> out;
	for (size_t k = 0; k + 2 < p.indices.size(); ++k) {
		std::array<uint32_t, 3> t = {p.indices[k], p.indices[k + 1], p.indices[k + 2]};
		if (k % 2 == 1)
			std::swap(t[0], t[1]);
		if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
			continue;
		std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
		out.push_back(t);
	}
	return out;
}

/// The view of a camera at the origin: bearing clockwise from +y, elevation up from the
/// horizontal, both in degrees, horizontal field of view fov_x and a 4:3 picture.
frustum camera_view(double bearing, double elevation, double fov_x)
{
	const double b = bearing * M_PI / 180, e = elevation * M_PI / 180;
	const vector3t<double> ahead(std::sin(b) * std::cos(e), std::cos(b) * std::cos(e), std::sin(e));
	const vector3t<double> right = ahead.cross(vector3t<double>(0, 0, 1)).normal();
	const vector3t<double> up = right.cross(ahead);
	const double tx = std::tan(fov_x * M_PI / 360), ty = tx * 0.75;
	const auto corner = [&](double sx, double sy) { return ahead + right * (sx * tx) + up * (sy * ty); };
	return frustum(polygon_t<double>(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)),
		       vector3t<double>(0, 0, 0), 1.0);
}

}

TEST(water_clipmap, strip_runs_band_by_band_counter_clockwise)
{
	const numbering V{16};
	const clipmap_indices p = clipmap_strip(16, 0, border_none, 0, 0, 3, 2);
	const std::vector<uint32_t> expected = {V(0, 0, 1), V(0, 0, 0), V(0, 1, 1), V(0, 1, 0), V(0, 2, 1), V(0, 2, 0),
						V(0, 3, 1), V(0, 3, 0), V(0, 3, 0), V(0, 3, 1), V(0, 3, 1), V(0, 3, 2),
						V(0, 2, 1), V(0, 2, 2), V(0, 1, 1), V(0, 1, 2), V(0, 0, 1), V(0, 0, 2)};
	EXPECT_EQ(p.indices, expected);
	EXPECT_FALSE(p.fan);
	EXPECT_EQ(p.min_index, V(0, 0, 0));
	EXPECT_EQ(p.max_index, V(0, 3, 2));
}

TEST(water_clipmap, edge_patch_stitches_every_fine_boundary_vertex)
{
	const numbering V{16};
	const clipmap_indices p = clipmap_strip(16, 1, ring_bottom, 4, 0, 8, 3);
	ASSERT_EQ(p.indices.size(), 94u);
	EXPECT_EQ(std::vector<uint32_t>(p.indices.begin(), p.indices.begin() + 4),
		  (std::vector<uint32_t>{V(1, 4, 1), V(1, 4, 0), V(1, 5, 1), V(1, 5, 0)}));
	// the main strip ends at V1(12, 2); the connector and the stitch follow
	EXPECT_EQ(std::vector<uint32_t>(p.indices.begin() + 57, p.indices.begin() + 65),
		  (std::vector<uint32_t>{V(1, 12, 2), V(1, 12, 2), V(1, 12, 3), V(1, 12, 3), V(0, 16, 0), V(1, 12, 3),
					 V(0, 15, 0), V(1, 11, 3)}));
	EXPECT_EQ(p.indices[65], V(0, 14, 0));
	EXPECT_EQ(p.indices[92], V(1, 4, 3));
	EXPECT_EQ(p.indices[93], V(0, 0, 0));
	EXPECT_EQ(p.min_index, V(0, 0, 0));
	EXPECT_EQ(p.max_index, V(1, 12, 3));
}

TEST(water_clipmap, corner_patch_takes_the_finer_corner)
{
	const numbering V{16};
	const clipmap_indices p = clipmap_strip(16, 1, ring_bottom_left, 0, 0, 4, 4);
	const std::multiset<uint32_t> used(p.indices.begin(), p.indices.end());
	EXPECT_EQ(used.count(V(0, 0, 0)), 1u);
	EXPECT_EQ(used.count(V(1, 4, 4)), 0u);
}

TEST(water_clipmap, horizon_fan_joins_the_outermost_side)
{
	const numbering V{4};
	const unsigned H = 3 * 25;  // first horizon vertex after levels 0..2
	const clipmap_indices p = clipmap_fan(4, 2, 1);
	EXPECT_TRUE(p.fan);
	EXPECT_EQ(p.indices, (std::vector<uint32_t>{H + 6, H + 5, V(2, 0, 4), V(2, 1, 4), V(2, 2, 4), V(2, 3, 4),
						   V(2, 4, 4), H + 7}));
}

TEST(water_clipmap, refuses_a_border_on_the_innermost_level_and_empty_patches)
{
	EXPECT_EQ(exception_text<error>([] { clipmap_strip(16, 0, ring_bottom, 0, 0, 4, 4); }),
		  "Ovix error: can't use border on innermost level");
	EXPECT_THROW(clipmap_strip(16, 1, border_none, 0, 0, 0, 4), std::invalid_argument);
	EXPECT_THROW(clipmap_ring(8, 1, -1, -1), std::invalid_argument);
	EXPECT_THROW(clipmap_fan(16, 1, 3), std::invalid_argument);
}

TEST(water_clipmap, ring_variant_widths_stay_within_one_sample)
{
	for (double x : {-1000.3, -17.0, -0.001, 0.0, 0.999, 1.0, 3.5, 31.9, 77.7, 255.99})
		for (double s : {2.0, 4.0, 16.0}) {
			const clipmap_place p = clipmap_level_place(vector2t<float>(float(x), float(-x)), s, 16);
			for (int w0 : {p.w[0], p.h[0]}) {
				EXPECT_GE(w0, 3) << x << " at spacing " << s;
				EXPECT_LE(w0, 5) << x << " at spacing " << s;
			}
			EXPECT_EQ(p.w[1], 8);
			EXPECT_EQ(p.bx[0] % 2, 0);
		}
}

TEST(water_clipmap, levels_and_rings_cover_the_horizon_square_without_cracks)
{
	// Flat sea, four levels of detail 16 on a 64 m tile: for viewers all over the tile,
	// the drawn triangles (innermost level, the fitting ring variant of each coarser level,
	// the horizon fans) must all face up and join edge to edge: every inner edge is met by
	// its reverse, only the horizon square's outline is left open.
	constexpr unsigned D = 16, levels = 4;
	const water_phases::wavetile_phase phase = flat_phase(6, 1.0);
	std::vector<clipmap_indices> patches;
	patches.push_back(clipmap_strip(D, 0, border_none, 0, 0, D, D));
	for (unsigned l = 1; l < levels; ++l)
		for (int dy = -1; dy <= 1; ++dy)
			for (int dx = -1; dx <= 1; ++dx)
				for (clipmap_indices& p : clipmap_ring(D, l, dx, dy))
					patches.push_back(std::move(p));
	for (unsigned b : {1u, 2u, 4u, 8u})
		patches.push_back(clipmap_fan(D, levels - 1, b));
	ASSERT_EQ(patches.size(), clipmap_patch_count(levels));

	const double max_dist = 5000;
	for (const vector3t<double> viewer : {vector3t<double>(0, 0, 10), vector3t<double>(13.3, -7.9, 5),
					      vector3t<double>(-100.4, 250.6, 2), vector3t<double>(33.0, 31.5, 1)}) {
		std::vector<float> vtx;
		clipmap_vertices(phase, 64.0f, D, levels, viewer, max_dist, vtx);
		const auto pos = [&](unsigned i) { return vector2t<double>(vtx[7 * i], vtx[7 * i + 1]); };
		std::vector<const clipmap_indices*> drawn = {&patches[0]};
		const vector2t<float> m = clipmap_viewer_in_tile(viewer, 64.0f);
		for (unsigned l = 1; l < levels; ++l) {
			const clipmap_place place = clipmap_level_place(m, double(1u << l), D);
			for (unsigned k = 0; k < 8; ++k)
				drawn.push_back(&patches[clipmap_ring_entry(l, place.variant_x, place.variant_y, k)]);
		}
		for (unsigned f = 0; f < 4; ++f)
			drawn.push_back(&patches[patches.size() - 4 + f]);

		// Edges are keyed by the positions of their ends: a corner patch's corner and the
		// finer level's corner are two vertices on one spot.
		using point = std::pair<float, float>;
		const auto at = [&](unsigned i) { return point(vtx[7 * i], vtx[7 * i + 1]); };
		std::map<std::pair<point, point>, int> edges;
		double area = 0;
		for (const clipmap_indices* p : drawn) {
			const std::vector<uint32_t>& ix = p->indices;
			for (size_t k = 0; k + 2 < ix.size(); ++k) {
				unsigned a = p->fan ? ix[0] : ix[k], b = ix[k + 1], c = ix[k + 2];
				if (!p->fan && k % 2 == 1)
					std::swap(a, b);
				const vector2t<double> u = pos(b) - pos(a), v = pos(c) - pos(a);
				const double cross = u.x * v.y - u.y * v.x;
				if (at(a) == at(b) || at(b) == at(c) || at(a) == at(c))
					continue;  // degenerate joint between bands or patches
				ASSERT_GT(cross, 0.0) << "triangle " << a << ", " << b << ", " << c << " faces down";
				area += cross / 2;
				++edges[{at(a), at(b)}];
				++edges[{at(b), at(c)}];
				++edges[{at(c), at(a)}];
			}
		}
		const float M = float(max_dist);
		const point corners[8] = {{-M, -M}, {0, -M}, {M, -M}, {M, 0}, {M, M}, {0, M}, {-M, M}, {-M, 0}};
		std::set<std::pair<point, point>> outline;
		for (int k = 0; k < 8; ++k)
			outline.insert({corners[k], corners[(k + 1) % 8]});
		for (const auto& [e, count] : edges) {
			ASSERT_EQ(count, 1) << "edge (" << e.first.first << ", " << e.first.second << ") -> (" << e.second.first
					    << ", " << e.second.second << ") drawn twice";
			if (!outline.count(e)) {
				ASSERT_TRUE(edges.count({e.second, e.first}))
					<< "edge (" << e.first.first << ", " << e.first.second << ") -> (" << e.second.first
					<< ", " << e.second.second << ") has no neighbour (crack)";
			}
		}
		EXPECT_NEAR(area, 4 * max_dist * max_dist, 1e-3);
	}
}

TEST(water_clipmap, surface_follows_the_wave_heights_and_repeats_over_tiles)
{
	const small_sea small(3);
	const water_phases& sea = small.sea;
	const water_phases::wavetile_phase& phase = small.phase();
	constexpr unsigned D = 16, levels = 3;
	const vector3t<double> viewer(-37.25, 1234.5, 6.0);
	std::vector<float> a, b;
	clipmap_vertices(phase, 64.0f, D, levels, viewer, 3000, a);
	clipmap_vertices(phase, 64.0f, D, levels, viewer + vector3t<double>(64.0, -128.0, 0), 3000, b);
	EXPECT_EQ(a, b) << "viewers a whole number of tiles apart see the same sea";

	// The innermost level's vertices lie at the wave heights that get_height gives at their
	// undisplaced world positions.
	const vector2t<float> m = clipmap_viewer_in_tile(viewer, 64.0f);
	const clipmap_place place = clipmap_level_place(m, 2.0, D);
	for (unsigned j = 0; j <= D; j += 3)
		for (unsigned c = 0; c <= D; c += 4) {
			const unsigned i = clipmap_vertex(D, 0, c, j);
			const vector2t<double> world(viewer.x - m.x + 2.0 * (place.bx[0] + int(c)),
						     viewer.y - m.y + 2.0 * (place.by[0] + int(j)));
			EXPECT_NEAR(a[7 * i + 2] + viewer.z, sea.get_height(world), 1e-4) << c << ", " << j;
		}
	// the outermost level's rim lies flat at sea level
	const unsigned rim = clipmap_vertex(D, levels - 1, 0, 5);
	EXPECT_EQ(a[7 * rim + 2], float(-viewer.z));
	EXPECT_EQ(a[7 * rim + 5], 1.0f);
}

TEST(water_clipmap, innermost_blocks_hold_exactly_the_innermost_levels_triangles)
{
	for (unsigned D : {16u, 128u})
		for (unsigned per_side : {1u, 2u, 4u, 8u}) {
			std::multiset<std::array<uint32_t, 3>> whole, blocks;
			for (const auto& t : strip_triangles(clipmap_strip(D, 0, border_none, 0, 0, D, D)))
				whole.insert(t);
			for (const clipmap_indices& b : clipmap_blocks(D, per_side)) {
				EXPECT_FALSE(b.fan);
				for (const auto& t : strip_triangles(b))
					blocks.insert(t);
			}
			EXPECT_EQ(whole.size(), size_t(2 * D * D));
			EXPECT_TRUE(blocks == whole) << "detail " << D << ", " << per_side << " blocks per side";
		}
	EXPECT_THROW(clipmap_blocks(16, 3), std::invalid_argument);
	EXPECT_THROW(clipmap_blocks(16, 0), std::invalid_argument);
}

TEST(water_clipmap, edge_pieces_hold_exactly_their_patchs_triangles)
{
	const auto triangle_set = [](const std::vector<clipmap_indices>& patches) {
		std::multiset<std::array<uint32_t, 3>> set;
		for (const clipmap_indices& p : patches)
			for (const auto& t : strip_triangles(p))
				set.insert(t);
		return set;
	};
	for (unsigned D : {16u, 64u})
		for (int dy = -1; dy <= 1; ++dy)
			for (int dx = -1; dx <= 1; ++dx) {
				const std::vector<clipmap_indices> ring = clipmap_ring(D, 2, dx, dy);
				for (unsigned k : {1u, 3u, 4u, 6u})
					for (unsigned parts : {1u, 2u, 4u, 8u}) {
						const std::vector<clipmap_indices> pieces = clipmap_edge_pieces(D, 2, dx, dy, k, parts);
						ASSERT_EQ(pieces.size(), parts);
						EXPECT_TRUE(triangle_set(pieces) == triangle_set({ring[k]}))
							<< "detail " << D << ", shift " << dx << ", " << dy << ", patch " << k
							<< " in " << parts;
					}
			}
	EXPECT_THROW(clipmap_edge_pieces(16, 1, 0, 0, 0, 2), std::invalid_argument) << "a corner patch";
	EXPECT_THROW(clipmap_edge_pieces(16, 1, 0, 0, 1, 3), std::invalid_argument);
}

TEST(water_clipmap, box_is_culled_only_when_wholly_out_of_view)
{
	// looking north, level, 70 degrees wide
	const frustum north = camera_view(0, 0, 70);
	struct box_case
	{
		const char* what;
		vector3t<double> lo, hi;
		bool seen;
	};
	const box_case cases[] = {
		{"ahead", {-5, 50, -5}, {5, 60, 5}, true},
		{"around the eye", {-1, -1, -1}, {1, 1, 1}, true},
		{"beside the view", {-200, 10, -5}, {-100, 20, 5}, false},
		// reaches across both side planes behind the eye, wholly beyond neither
		{"wide behind the eye", {-500, -60, -5}, {500, -0.5, 5}, false},
		// no corner in view, the view passes through it
		{"larger than the view ahead", {-300, 20, -300}, {300, 30, 300}, true},
		{"above the view", {-10, 20, 50}, {10, 30, 60}, false},
	};
	for (const box_case& c : cases)
		EXPECT_EQ(clipmap_box_seen(north, c.lo, c.hi), c.seen) << c.what;
	EXPECT_TRUE(clipmap_box_seen(frustum(), {1e6, 1e6, 1e6}, {2e6, 2e6, 2e6})) << "no planes, no culling";

	// From 10 m looking down 45 degrees, 60 wide: the sea is seen from 4 m ahead on, so a
	// rectangle reaching to 3.5 m is out of view, but a crest 2 m high over it is not.
	const frustum down = camera_view(0, -45, 60);
	const double sea = -10;
	EXPECT_FALSE(clipmap_rect_seen(down, clipmap_wave_extent{}, sea, -1, 1, 1, 3.5));
	EXPECT_TRUE(clipmap_rect_seen(down, clipmap_wave_extent{0.0f, -1.0f, 2.0f}, sea, -1, 1, 1, 3.5));
	// nor are waves swaying a metre sideways
	EXPECT_TRUE(clipmap_rect_seen(down, clipmap_wave_extent{1.0f, 0.0f, 0.0f}, sea, -1, 1, 1, 3.5));
}

TEST(water_clipmap, wave_bounds_hold_every_sample_and_sea_level)
{
	water_phases::wavetile_phase a = flat_phase(2, 1.0), b = flat_phase(2, 1.0);
	a.levels[0].samples[3] = vector3t<float>(-2.5f, 1.0f, 0.5f);
	b.levels[0].samples[7] = vector3t<float>(0.5f, 1.5f, 3.0f);
	b.levels[0].samples[8] = vector3t<float>(0.0f, 0.0f, 1.0f);
	const clipmap_wave_extent e = clipmap_wave_bounds({a, b});
	EXPECT_EQ(e.reach, 2.5f);
	EXPECT_EQ(e.low, 0.0f) << "the rim at sea level";
	EXPECT_EQ(e.high, 3.0f);
}

TEST(water_clipmap, culled_blocks_and_ring_pieces_leave_no_hole_in_any_view)
{
	// A rough little sea, the innermost level 32 m wide in blocks of 8 m, two rings with
	// their edge patches in four pieces: from cameras low and high, looking all ways, no
	// triangle of a culled block, patch or piece may reach into the view.
	const small_sea small(7);
	const water_phases::wavetile_phase& phase = small.phase();
	const float tile = small_sea::settings().wavetile_length;
	const clipmap_wave_extent waves = clipmap_wave_bounds(small.sea.get_phases());
	ASSERT_GT(waves.reach, 0.1f);
	ASSERT_GT(waves.high - waves.low, 0.2f);

	constexpr unsigned D = 16, levels = 3, per_side = 4, parts = 4;
	const std::vector<clipmap_indices> blocks = clipmap_blocks(D, per_side);
	std::mt19937 rng(11);
	std::uniform_real_distribution<double> unit(0.0, 1.0);
	unsigned culled = 0, drawn = 0;
	std::vector<float> vtx;
	for (int cam = 0; cam < 300; ++cam) {
		const vector3t<double> viewer(200 * unit(rng) - 100, 200 * unit(rng) - 100, 0.3 + 25 * unit(rng) * unit(rng));
		const frustum view = camera_view(360 * unit(rng), -85 * unit(rng) + 5 * unit(rng), 20 + 70 * unit(rng));
		clipmap_vertices(phase, tile, D, levels, viewer, 3000, vtx);
		const auto at = [&](uint32_t i) { return vector3t<double>(vtx[7 * i], vtx[7 * i + 1], vtx[7 * i + 2]); };
		const auto count = [&](bool seen, const clipmap_indices& p) {
			if (seen) {
				++drawn;
				return;
			}
			++culled;
			for (const auto& t : strip_triangles(p))
				ASSERT_LT(view.clip(polygon_t<double>(at(t[0]), at(t[1]), at(t[2]))).size(), 3u)
					<< "culled though its triangle " << t[0] << ", " << t[1] << ", " << t[2]
					<< " shows, camera " << cam;
		};
		const vector2t<float> m = clipmap_viewer_in_tile(viewer, tile);
		const double s = tile / 32;
		const std::vector<bool> seen = clipmap_blocks_seen(view, waves, m, -viewer.z, s, D, per_side);
		ASSERT_EQ(seen.size(), blocks.size());
		for (size_t b = 0; b < blocks.size(); ++b)
			count(seen[b], blocks[b]);
		for (unsigned l = 1; l < levels; ++l) {
			const clipmap_place place = clipmap_level_place(m, s * (1u << l), D);
			const int dx = int(place.variant_x) - 1, dy = int(place.variant_y) - 1;
			const std::array<unsigned, 8> ring_seen = clipmap_ring_seen(view, waves, place, m, -viewer.z, parts);
			const std::vector<clipmap_indices> ring = clipmap_ring(D, l, dx, dy);
			for (unsigned k = 0; k < 8; ++k) {
				if (clipmap_edge_patch(k)) {
					const std::vector<clipmap_indices> pieces = clipmap_edge_pieces(D, l, dx, dy, k, parts);
					for (unsigned i = 0; i < parts; ++i)
						count(ring_seen[k] & (1u << i), pieces[i]);
				} else {
					EXPECT_LE(ring_seen[k], 1u);
					count(ring_seen[k] != 0, ring[k]);
				}
			}
		}
	}
	EXPECT_GT(culled, drawn / 4) << "the views leave many parts out";
}
