#include "ocean/water_clipmap.h"

#include "support/exception_text.h"

#include "foundation/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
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
	water_settings s;
	s.wave_phases = 2;
	s.wave_fft_res = 32;
	s.wavetile_length = 64.0f;
	std::srand(3);
	water_phases sea(s);
	sea.compute_phases();
	sea.select_phase(0.0);
	const water_phases::wavetile_phase& phase = *sea.get_current_phase();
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
