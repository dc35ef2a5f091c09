// The credits' landscape and text without a window: the canyon's terraces and heights, the
// tree places, the fly-through path, the view matrix, the fade-in spiral and the scrolling,
// on seeded draws.
#include "app/credits.h"
#include "app/credits_scene.h"
#include "app/credits_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr unsigned size = canyon::credits_size;

heightmap credits_heightmap(const std::vector<float>& s)
{
	return heightmap(s, size, size, vector2f(heightmap::credits_min, heightmap::credits_min),
			 vector2f(heightmap::credits_max, heightmap::credits_max),
			 vector2f(heightmap::credits_extent, heightmap::credits_extent));
}

/// The vertical part of the picture's up direction in the world: the view matrix's second
/// row, normalised.
double up_z(const matrix4t<double>& m)
{
	return m.elem(1, 2) / std::sqrt(m.elem(1, 0) * m.elem(1, 0) + m.elem(1, 1) * m.elem(1, 1) + m.elem(1, 2) * m.elem(1, 2));
}

/// Where a terraced value lies on its terrace: v' / step - k - 0.5 = asin(f^3) / pi, in
/// [-0.5, 0.5).
double terrace_offset(float v) { return v / canyon::terrace_step - std::floor(v / canyon::terrace_step + 1e-6) - 0.5; }

}

TEST(credits_canyon, terrace_maps_raw_values_onto_six_terraces)
{
	struct
	{
		float raw, want, tol;
	} cases[] = {
		{0, 0, 1e-4f},		// the bottom stays at the bottom
		{21, 21.333334f, 0.01f},	// the middle of the first terrace
		{64, 64, 1e-3f},		// the middle of the second
		{255, 248.9f, 0.05f},	// high on the sixth
		{128, 128, 0.05f},		// a raw boundary stays in place, in the middle of a step
	};
	for (const auto& c : cases)
		EXPECT_NEAR(canyon::terrace(c.raw), c.want, c.tol) << "raw " << c.raw;
	for (int k = 0; k < 6; ++k)
		EXPECT_NEAR(canyon::terrace((k + 0.5f) * canyon::terrace_step), (k + 0.5f) * canyon::terrace_step, 1e-3)
			<< "terrace " << k;
	// monotonic, flat in the middles and steep at the steps
	float last = -1;
	for (int v = 0; v < 256; ++v) {
		const float t = canyon::terrace(float(v));
		EXPECT_GE(t, last - 1e-4f) << v;
		last = t;
	}
	EXPECT_LT(canyon::terrace(66) - canyon::terrace(62), 0.5f);
	EXPECT_GT(canyon::terrace(86) - canyon::terrace(84), 8.0f);
}

class credits_seeded : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(credits_seeded, canyon_samples_lie_on_terraces_and_band_the_rock)
{
	std::srand(GetParam());
	const std::vector<float> s = canyon::make_samples(size, size);
	ASSERT_EQ(s.size(), size * size);
	std::set<int> levels;
	for (float v : s) {
		ASSERT_GE(v, 0.0f);
		ASSERT_LT(v, 256.0f);
		levels.insert(int(v / canyon::terrace_step));
	}
	EXPECT_GE(levels.size(), 3u) << "a canyon has more than one or two levels";
	// most samples sit near a terrace middle: the steps between them are steep
	unsigned flat = 0;
	for (float v : s)
		flat += std::abs(terrace_offset(v)) < 0.2;
	EXPECT_GT(flat, s.size() / 2);

	const std::vector<vector2f> tc = canyon::make_texcoords(s, size, size);
	EXPECT_NEAR(tc[0].x, 0, 1e-5);			   // sin 0 = 0 on the first row
	EXPECT_NEAR(tc[size - 1].x, 32, 1e-4);	   // 32 rock widths across
	EXPECT_NEAR(tc[(size - 1) * size].x, 0, 1e-3); // eight whole periods down
	for (std::size_t i = 0; i < s.size(); i += 1013)
		EXPECT_FLOAT_EQ(tc[i].y, s[i] / 256.0f);
}

TEST_P(credits_seeded, heightmap_matches_samples_and_clamps_outside)
{
	std::srand(GetParam());
	const std::vector<float> s = canyon::make_samples(size, size);
	const heightmap hm = credits_heightmap(s);
	auto sample = [&](unsigned row, unsigned col) { return s[row * size + col]; };
	EXPECT_FLOAT_EQ(hm.compute_height(vector2f(-256, -256)), sample(0, 0));
	EXPECT_FLOAT_EQ(hm.compute_height(vector2f(256, 256)), sample(size - 1, size - 1));
	EXPECT_FLOAT_EQ(hm.compute_height(vector2f(900, 900)), sample(size - 1, size - 1));
	for (float y : {-200.0f, 0.0f, 77.5f})
		EXPECT_FLOAT_EQ(hm.compute_height(vector2f(-300, y)), hm.compute_height(vector2f(-256, y)));
	// everywhere between the neighbouring samples
	for (float x = -250; x < 250; x += 37.3f)
		for (float y = -250; y < 250; y += 41.1f) {
			const float fx = size * (x + 256) / heightmap::credits_extent;
			const float fy = size * (y + 256) / heightmap::credits_extent;
			const unsigned ix = unsigned(fx), iy = unsigned(fy);
			const float lo = std::min({sample(iy, ix), sample(iy, ix + 1), sample(iy + 1, ix), sample(iy + 1, ix + 1)});
			const float hi = std::max({sample(iy, ix), sample(iy, ix + 1), sample(iy + 1, ix), sample(iy + 1, ix + 1)});
			const float h = hm.compute_height(vector2f(x, y));
			EXPECT_GE(h, lo - 1e-3f);
			EXPECT_LE(h, hi + 1e-3f);
		}
}

TEST_P(credits_seeded, trees_stand_on_flat_inner_cells_at_the_ground)
{
	std::srand(GetParam());
	const std::vector<float> s = canyon::make_samples(size, size);
	const std::vector<plant> trees = plant_set::place(s, 2000, size, size, vector2f(2, 2));
	ASSERT_EQ(trees.size(), 2000u);
	std::set<unsigned> types;
	for (const plant& p : trees) {
		const unsigned ix = unsigned((256 + p.pos.x) / 2), iy = unsigned((256 + p.pos.y) / 2);
		ASSERT_GT(ix, 0u);
		ASSERT_LT(ix, size - 1);
		ASSERT_GT(iy, 0u);
		ASSERT_LT(iy, size - 1);
		const double gx = s[iy * size + ix - 1] - s[iy * size + ix + 1];
		const double gy = s[(iy - 1) * size + ix] - s[(iy + 1) * size + ix];
		EXPECT_GE(4 / std::sqrt(gx * gx + gy * gy + 16), plant_set::min_flatness);
		EXPECT_FLOAT_EQ(p.pos.z, 0.5f * s[iy * size + ix]);
		EXPECT_GE(p.width, 2.0f);
		EXPECT_LE(p.width, 2.5f);
		EXPECT_GE(p.height, 4.0f);
		EXPECT_LE(p.height, 5.0f);
		EXPECT_LT(p.type, plant_set::nr_types);
		types.insert(p.type);
	}
	EXPECT_EQ(types.size(), plant_set::nr_types);
}

TEST_P(credits_seeded, path_is_closed_inside_the_canyon_and_above_its_points)
{
	std::srand(GetParam());
	const heightmap hm = credits_heightmap(canyon::make_samples(size, size));
	const auto path = make_credits_path(hm);
	const vector3t<double> a = path.value(0), b = path.value(1);
	EXPECT_DOUBLE_EQ(a.x, b.x);
	EXPECT_DOUBLE_EQ(a.y, b.y);
	EXPECT_DOUBLE_EQ(a.z, b.z);
	EXPECT_DOUBLE_EQ(a.x, 0);
	EXPECT_DOUBLE_EQ(a.y, 192);
	// at least 20 over the ground at its points; more where the curve between them is lifted
	EXPECT_GE(a.z, 0.5 * hm.compute_height(vector2f(0, 192)) + 20);
	for (double t = 0; t <= 1.0; t += 0.001) {
		const vector3t<double> p = path.value(t);
		ASSERT_LE(std::abs(p.x), 192 + 1e-9) << t;
		ASSERT_LE(std::abs(p.y), 192 + 1e-9) << t;
		// the spline stays within its control points' heights: 20 to 147.5 over the ground
		ASSERT_GE(p.z, 20 - 1e-9) << t;
		ASSERT_LT(p.z, 0.5 * 256 + 20) << t;
	}
	// the camera loops every 120 s and always looks ahead along the path
	for (long long ms : {0LL, 30000LL, 119990LL, 120000LL, 250000LL}) {
		const camera c = camera_on_path(path, ms);
		const camera d = camera_on_path(path, ms % 120000);
		EXPECT_EQ(c.pos, d.pos) << ms;
		EXPECT_GT((c.lookat - c.pos).length(), 0.1) << ms;
	}
}

TEST_P(credits_seeded, camera_stays_upright_and_over_the_ground_and_trees_along_the_whole_flight)
{
	std::srand(GetParam());
	const heightmap hm = credits_heightmap(canyon::make_samples(size, size));
	const auto path = make_credits_path(hm);
	constexpr double tallest_tree = 5, near_plane = 1;
	// every 10 ms of the 120 s loop
	for (long long ms = 0; ms < 120000; ms += 10) {
		const camera c = camera_on_path(path, ms);
		ASSERT_TRUE(c.usable()) << "eye and look-at point finite, apart and with a heading at " << ms << " ms";
		const matrix4t<double> m = c.get_transformation();
		ASSERT_GE(up_z(m), 0.5 - 1e-9) << "up vector at " << ms << " ms";
		for (unsigned i = 0; i < 4; ++i)
			for (unsigned j = 0; j < 4; ++j)
				ASSERT_TRUE(std::isfinite(m.elem(i, j))) << ms;
		// the ground within two samples of the eye, trees standing on it
		double ground = 0;
		for (int dx = -2; dx <= 2; ++dx)
			for (int dy = -2; dy <= 2; ++dy)
				ground = std::max(ground, 0.5 * hm.compute_height(vector2f(float(c.pos.x + dx), float(c.pos.y + dy))));
		ASSERT_GT(c.pos.z, ground + tallest_tree + near_plane) << "eye at " << ms << " ms";
	}
}

TEST(credits_camera, a_look_at_point_without_heading_still_gives_an_upright_finite_view)
{
	const vector3t<double> eye(10, 20, 30);
	const double nan = std::nan("");
	const struct
	{
		vector3t<double> lookat;
		const char* what;
		bool usable;  // as the path gave it; a frame keeps the last usable camera otherwise
	} cases[] = {
		{eye, "on the eye", false},
		{eye + vector3t<double>(0, 0, 50), "straight above", false},
		{eye + vector3t<double>(0.1, 0, -50), "almost straight below", true},
		{vector3t<double>(nan, 0, 0), "not a number", false},
		{vector3t<double>(1.0 / 0.0, 0, 0), "infinitely far", false},
		{vector3t<double>(-1e308, 0, 0), "so far that the distance overflows", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(camera(eye, c.lookat).usable(), c.usable) << c.what;
		const matrix4t<double> m = camera(eye, c.lookat).get_transformation();
		for (unsigned i = 0; i < 4; ++i)
			for (unsigned j = 0; j < 4; ++j)
				EXPECT_TRUE(std::isfinite(m.elem(i, j))) << c.what;
		EXPECT_GE(up_z(m), 0.5 - 1e-9) << c.what;
	}
	// a steep look down keeps its heading and is limited to 60 degrees below level
	const vector3t<double> d = camera(eye, eye + vector3t<double>(0.1, 0, -50)).view_direction();
	EXPECT_NEAR(d.x, 0.5, 1e-9);
	EXPECT_NEAR(d.y, 0, 1e-9);
	EXPECT_NEAR(d.z, -std::sqrt(0.75), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(seeds, credits_seeded, ::testing::Values(1u, 1941u, 424242u));

TEST(credits_canyon, flat_field_accepts_every_inner_cell)
{
	std::srand(7);
	const std::vector<float> flat(16 * 16, 100.0f);
	const std::vector<plant> trees = plant_set::place(flat, 5000, 16, 16, vector2f(2, 2));
	std::set<std::pair<unsigned, unsigned>> cells;
	for (const plant& p : trees)
		cells.insert({unsigned((16 + p.pos.x) / 2), unsigned((16 + p.pos.y) / 2)});
	EXPECT_EQ(cells.size(), 14u * 14u) << "every inner cell, none on the border";
	EXPECT_EQ(cells.begin()->first, 1u);
	EXPECT_EQ(cells.rbegin()->first, 14u);
}

TEST(credits_canyon, plain_around_the_canyon_has_cells_no_larger_than_their_distance)
{
	// The canyon of the credits spans -256 to 254; a cell as large as the plain would take the
	// fog of its far corners right up to the canyon's edge.
	for (const auto& [lo, hi] : {std::pair{-256.0f, 254.0f}, std::pair{-16.0f, 14.0f}}) {
		const std::vector<float> l = canyon::skirt_lines(lo, hi);
		ASSERT_GE(l.size(), 4u);
		EXPECT_FLOAT_EQ(l.front(), -canyon::skirt_extent);
		EXPECT_FLOAT_EQ(l.back(), canyon::skirt_extent);
		EXPECT_EQ(std::count(l.begin(), l.end(), lo), 1) << "the canyon's sides are lines";
		EXPECT_EQ(std::count(l.begin(), l.end(), hi), 1);
		for (std::size_t i = 0; i + 1 < l.size(); ++i) {
			ASSERT_LT(l[i], l[i + 1]) << i;
			const float gap = l[i + 1] - l[i];
			const float from_canyon = std::max({0.0f, lo - l[i + 1], l[i] - hi});
			EXPECT_LE(gap, std::max(64.0f, from_canyon)) << "between " << l[i] << " and " << l[i + 1];
		}
	}
}

TEST(credits_canyon, tree_quads_share_the_foot_and_pick_their_picture)
{
	const plant p{vector3f(3, -4, 10), 2.4f, 4.5f, 7};
	plant_set::vertex v[4];
	plant_set::make_vertices(p, v);
	EXPECT_EQ(sizeof(plant_set::vertex), 24u);
	for (const auto& q : v) {
		EXPECT_FLOAT_EQ(q.x, 3);
		EXPECT_FLOAT_EQ(q.y, -4);
	}
	EXPECT_FLOAT_EQ(v[0].z, 10);
	EXPECT_FLOAT_EQ(v[2].z, 14.5f);
	EXPECT_FLOAT_EQ(v[0].u, 7 / 8.0f);
	EXPECT_FLOAT_EQ(v[1].u, 1.0f);
	EXPECT_FLOAT_EQ(v[0].v, 1);
	EXPECT_FLOAT_EQ(v[3].v, 0);
	EXPECT_FLOAT_EQ(v[0].treesize, -1.2f);
	EXPECT_FLOAT_EQ(v[2].treesize, 1.2f);
}

TEST(credits_canyon, trees_are_ordered_farthest_first)
{
	const std::vector<plant> trees = {{vector3f(1, 0, 0), 2, 4, 0}, {vector3f(10, 0, 50), 2, 4, 0},
					  {vector3f(0, -5, 0), 2, 4, 0}};
	std::vector<plant_alpha_sortidx> order = {{0, 0}, {0, 1}, {0, 2}};
	plant_set::sort_far_first(trees, order, vector3t<double>(0, 0, 1000));
	EXPECT_EQ(order[0].idx, 1u);
	EXPECT_EQ(order[1].idx, 2u);
	EXPECT_EQ(order[2].idx, 0u);
	EXPECT_FLOAT_EQ(order[0].sqrdist, 100);  // horizontal: the height does not count
}

namespace {

/// The credits' view volume (90 degrees across at 4 : 3, near plane at 1) of a camera at
/// the origin, 10 units up, looking along +x.
frustum view_along_x()
{
	const double n = 1, f = 30500, r = n, t = r * 3 / 4;
	const matrix4t<double> projection(n / r, 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(f + n) / (f - n),
					  -2 * f * n / (f - n), 0, 0, -1, 0);
	const camera c(vector3t<double>(0, 0, 10), vector3t<double>(100, 0, 10));
	return frustum::from_matrices(c.get_transformation(), projection);
}

}

TEST(credits_view, boxes_and_spheres_are_in_view_unless_wholly_beyond_a_side)
{
	const frustum view = view_along_x();
	ASSERT_EQ(view.planes.size(), 4u);
	// The sides run at 45 degrees left and right, the top and bottom at 36.87 degrees
	// (tan = 0.75) up and down.
	struct
	{
		const char* what;
		vector3f centre;
		float half;  // of the box's side; also the sphere's radius
		bool in;
	} cases[] = {
		{"ahead", {50, 0, 10}, 1, true},
		{"behind", {-50, 0, 10}, 1, false},
		{"far ahead, small", {5000, 0, 10}, 0.5f, true},
		{"left, beyond the side", {50, 60, 10}, 1, false},
		{"right, beyond the side", {50, -60, 10}, 1, false},
		{"left, reaching over the side", {50, 50.9f, 10}, 1, true},
		{"above the top", {40, 0, 10 + 40}, 1, false},
		{"below, reaching over the bottom", {40, 0, 10 - 30.5f}, 1, true},
		{"around the eye", {0, 0, 10}, 2, true},
	};
	for (const auto& c : cases) {
		const vector3f h(c.half, c.half, c.half);
		EXPECT_EQ(box_in_view(view, c.centre - h, c.centre + h), c.in) << c.what;
		EXPECT_EQ(sphere_in_view(view, c.centre, c.half), c.in) << c.what;
	}
	// A box corner pokes across the side where the sphere within it does not.
	EXPECT_TRUE(box_in_view(view, vector3f(49, 50.2f, 9), vector3f(51, 52.2f, 11)));
	EXPECT_FALSE(sphere_in_view(view, vector3f(50, 51.2f, 10), 0.1f));
}

TEST(credits_canyon, chunks_hold_the_strips_triangles_each_once)
{
	// 6 x 5 vertices: 5 x 4 cells in chunks of 2 x 2, the last column and row shorter.
	const unsigned w = 6, h = 5;
	std::vector<vector3f> v;
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x)
			v.emplace_back(float(x), float(y), float((x * 7 + y * 3) % 5));
	const canyon::chunked_triangles ct = canyon::make_chunks(v, w, h, 2);
	ASSERT_EQ(ct.chunks.size(), 6u);

	// The triangles with an area of the strip from index first on, count indices long, each
	// as its sorted corners.
	using triangle = std::array<unsigned, 3>;
	auto strip_triangles = [](const std::vector<unsigned>& idx, std::size_t first, std::size_t count) {
		std::multiset<triangle> t;
		for (std::size_t i = first; i + 2 < first + count; ++i)
			if (idx[i] != idx[i + 1] && idx[i + 1] != idx[i + 2] && idx[i] != idx[i + 2]) {
				triangle k{idx[i], idx[i + 1], idx[i + 2]};
				std::sort(k.begin(), k.end());
				t.insert(k);
			}
		return t;
	};
	// The same triangles as the height field's own strip, so the terrain looks the same,
	// and the joins of rows and chunks add none.
	const std::vector<unsigned> strip = model::mesh::height_field_strip(w, h);
	const std::multiset<triangle> all = strip_triangles(ct.indices, 0, ct.indices.size());
	EXPECT_EQ(all, strip_triangles(strip, 0, strip.size()));
	EXPECT_EQ(all.size(), 5u * 4 * 2);
	EXPECT_EQ(std::set<triangle>(all.begin(), all.end()).size(), all.size()) << "no triangle twice";

	// The chunks follow each other through the list; each, drawn alone, gives the two
	// triangles of each of its cells; its box and vertex range hold them, the range tightly.
	const unsigned cells_per_chunk[] = {4, 4, 2, 4, 4, 2};
	unsigned next = 0;
	for (unsigned n = 0; n < ct.chunks.size(); ++n) {
		const canyon::chunk& c = ct.chunks[n];
		EXPECT_EQ(c.first, next);
		next += c.count;
		EXPECT_EQ(strip_triangles(ct.indices, c.first, c.count).size(), 2 * cells_per_chunk[n]) << "chunk " << n;
		unsigned lowest = ~0u, highest = 0;
		for (unsigned i = c.first; i < c.first + c.count; ++i) {
			const vector3f& p = v[ct.indices[i]];
			EXPECT_TRUE(p.x >= c.min.x && p.y >= c.min.y && p.z >= c.min.z && p.x <= c.max.x &&
				    p.y <= c.max.y && p.z <= c.max.z)
				<< "index " << i;
			lowest = std::min(lowest, ct.indices[i]);
			highest = std::max(highest, ct.indices[i]);
		}
		EXPECT_EQ(c.lowest, lowest) << "chunk " << n;
		EXPECT_EQ(c.highest, highest) << "chunk " << n;
	}
	EXPECT_EQ(next, ct.indices.size());
	EXPECT_THROW(canyon::make_chunks(v, w, h + 1, 2), std::invalid_argument);
}

TEST(credits_canyon, visible_chunks_neighbouring_in_the_list_draw_as_one_range)
{
	// Boxes along x: behind the camera, ahead, ahead, beside (out), ahead.
	const float box_x[] = {-40, 20, 40, 20, 60}, box_y[] = {0, 0, 0, 200, 0};
	// Their vertices: 100 to 199 for the first, 90 to 189 for the second, and so on.
	std::vector<canyon::chunk> chunks;
	for (unsigned i = 0; i < 5; ++i)
		chunks.push_back({i * 600, 600, 100 - 10 * i, 199 - 10 * i, vector3f(box_x[i], box_y[i] - 5, 0),
				  vector3f(box_x[i] + 10, box_y[i] + 5, 20)});
	const std::vector<canyon::chunk> ranges = canyon::visible_ranges(chunks, view_along_x());
	struct
	{
		unsigned first, count, lowest, highest;
	} want[] = {{600, 1200, 80, 189}, {2400, 600, 60, 159}};
	ASSERT_EQ(ranges.size(), 2u);
	for (unsigned i = 0; i < 2; ++i) {
		EXPECT_EQ(ranges[i].first, want[i].first) << i;
		EXPECT_EQ(ranges[i].count, want[i].count) << i;
		EXPECT_EQ(ranges[i].lowest, want[i].lowest) << i;
		EXPECT_EQ(ranges[i].highest, want[i].highest) << i;
	}
}

TEST(credits_canyon, only_trees_that_can_reach_into_view_are_kept)
{
	// Trees 2 wide and 4 high, standing at z = 8 (the camera at 10 sees their crowns).
	const float wide = 2, high = 4;
	const std::vector<plant> trees = {
		{vector3f(30, 0, 8), wide, high, 0},	  // ahead
		{vector3f(-30, 0, 8), wide, high, 0},	  // behind
		{vector3f(30, 31.5f, 8), wide, high, 0},  // its foot just beyond the left side, within its size
		{vector3f(30, 34, 8), wide, high, 0},	  // wholly beyond the left side
		{vector3f(3000, 10, 8), wide, high, 0},  // far ahead
	};
	std::vector<plant_alpha_sortidx> order;
	plant_set::select_visible(trees, view_along_x(), order);
	std::vector<unsigned> kept;
	for (const auto& e : order)
		kept.push_back(e.idx);
	EXPECT_EQ(kept, (std::vector<unsigned>{0, 2, 4}));
}

TEST(credits_camera, view_matrix_looks_along_the_path_with_z_up)
{
	const camera c(vector3t<double>(10, 20, 30), vector3t<double>(10, 120, 30));  // looking north
	const matrix4t<double> m = c.get_transformation();
	// the camera's own position maps to the eye, the look-at point straight ahead (-z)
	auto apply = [&](const vector3t<double>& p) {
		return vector3t<double>(m.elem(0, 0) * p.x + m.elem(0, 1) * p.y + m.elem(0, 2) * p.z + m.elem(0, 3),
					m.elem(1, 0) * p.x + m.elem(1, 1) * p.y + m.elem(1, 2) * p.z + m.elem(1, 3),
					m.elem(2, 0) * p.x + m.elem(2, 1) * p.y + m.elem(2, 2) * p.z + m.elem(2, 3));
	};
	const vector3t<double> eye = apply(c.pos), ahead = apply(c.lookat), up = apply(c.pos + vector3t<double>(0, 0, 5));
	const vector3t<double> right = apply(c.pos + vector3t<double>(3, 0, 0));
	EXPECT_NEAR(eye.length(), 0, 1e-9);
	EXPECT_NEAR(ahead.z, -100, 1e-9);
	EXPECT_NEAR(up.y, 5, 1e-9);
	EXPECT_NEAR(right.x, 3, 1e-9);
	EXPECT_EQ(m.elem(3, 3), 1);
}

TEST(credits_fadein, spiral_opens_from_the_rim_inwards)
{
	std::vector<unsigned char> px(128, 0);
	auto alpha = [&](unsigned x, unsigned y) { return px[2 * (y * 8 + x) + 1]; };
	auto open_count = [&] {
		unsigned n = 0;
		for (unsigned i = 0; i < 64; ++i)
			n += px[2 * i + 1] == 0;
		return n;
	};
	generate_fadein_pixels(px, 0, 8);
	EXPECT_EQ(open_count(), 0u);
	generate_fadein_pixels(px, 64, 8);
	EXPECT_EQ(open_count(), 64u);
	generate_fadein_pixels(px, 7, 8);
	for (unsigned x = 0; x < 8; ++x)
		EXPECT_EQ(alpha(x, 0), x < 7 ? 0 : 255) << x;
	EXPECT_EQ(alpha(0, 1), 255);
	// the rings hold 28, 20, 12 and 4 pixels: after 28 the outer ring alone is open
	generate_fadein_pixels(px, 28, 8);
	EXPECT_EQ(open_count(), 28u);
	EXPECT_EQ(alpha(0, 1), 0);   // the last pixel of the ring, up the left column
	EXPECT_EQ(alpha(1, 1), 255); // the next ring's start
	generate_fadein_pixels(px, 29, 8);
	EXPECT_EQ(alpha(1, 1), 0);
	generate_fadein_pixels(px, 63, 8);
	EXPECT_EQ(open_count(), 63u);
	EXPECT_EQ(px[0], 0) << "luminance bytes are left alone";
	for (unsigned bad : {0u, 1u, 7u})
		EXPECT_THROW(generate_fadein_pixels(px, 0, bad), std::invalid_argument) << bad;
}

TEST(credits_text, atlas_packs_lines_in_rows_and_leaves_out_empty_and_overwide_ones)
{
	const std::vector<unsigned> widths = {300, 300, 300, 500, 0, 2000, 1024, 24};
	unsigned height = 0;
	const auto cells = credits_line_atlas::pack(widths, 10, 1024, height);
	struct
	{
		unsigned x, y, w;
	} want[] = {
		{0, 0, 300}, {300, 0, 300}, {600, 0, 300},	 // three fit in a row
		{0, 10, 500},				 // the fourth starts the next
		{0, 0, 0},				 // empty: no cell
		{0, 0, 0},				 // wider than the texture: no cell
		{0, 20, 1024},				 // exactly as wide fits, in a row of its own
		{0, 30, 24},
	};
	ASSERT_EQ(cells.size(), widths.size());
	for (std::size_t i = 0; i < cells.size(); ++i) {
		EXPECT_EQ(cells[i].x, want[i].x) << i;
		EXPECT_EQ(cells[i].y, want[i].y) << i;
		EXPECT_EQ(cells[i].w, want[i].w) << i;
		EXPECT_EQ(cells[i].h, want[i].w ? 10u : 0u) << i;
	}
	EXPECT_EQ(height, 40u);
	credits_line_atlas::pack({0, 0}, 10, 1024, height);
	EXPECT_EQ(height, 0u) << "nothing to print";
}

TEST(credits_text, table_has_its_sections_and_ends_with_thanks)
{
	ASSERT_EQ(credits_line_count(), 122u);
	const struct
	{
		unsigned line;
		const char* text;
	} titles[] = {{0, "$80ffc0Project idea and initial code"}, {7, "$80ffc0Program"}, {22, "$80ffc0Graphics"},
		      {32, "$80ffc0Models"}, {41, "$80ffc0Music and sound effects"},
		      {49, "$80ffc0Hardcore Beta Testing"}, {56, "$80ffc0Operating system adaption"},
		      {65, "$80ffc0Web site administrator"}, {74, "$80ffc0Packaging"}, {84, "$80ffc0Translation"},
		      {92, "$80ffc0Bug reporting and thanks"}, {119, "..."},
		      {120, "...and everyone else who helped along the way."}, {121, "Thank you for playing."}};
	for (const auto& t : titles)
		EXPECT_STREQ(credits[t.line], t.text);
	for (unsigned first : {1u, 8u, 23u, 33u, 42u, 50u, 57u, 66u, 67u, 68u, 75u, 93u})
		EXPECT_EQ(std::string(credits[first]).rfind("$ffffff", 0), 0u) << first;
	EXPECT_EQ(std::string(credits[85]).find('$'), std::string::npos);
	for (unsigned empty : {2u, 6u, 18u, 21u, 27u, 31u, 87u, 91u})
		EXPECT_STREQ(credits[empty], "") << empty;
}

TEST(credits_text, scroll_steps_two_lines_a_second_and_starts_over)
{
	EXPECT_EQ(credits_lines_per_screen(16), 48);
	credits_scroll s(48, 1000);
	EXPECT_EQ(s.first_line, -48);
	s.step(2200, 122, 48);  // 1.2 s: 2.4 lines
	EXPECT_EQ(s.first_line, -46);
	EXPECT_NEAR(s.fraction, 0.4f, 1e-5);
	// after 122 + 48 lines the text begins again from below
	credits_scroll t(48, 0);
	long long now = 0;
	for (int i = 0; i < 170; ++i)
		t.step(now += 500, 122, 48);
	EXPECT_EQ(t.first_line, -48);
}

TEST(credits_text, clock_stepping_back_neither_jumps_nor_stalls)
{
	credits_scroll s(48, 5000);
	s.step(5500, 122, 48);
	EXPECT_EQ(s.first_line, -47);
	s.step(100, 122, 48);  // the clock went back
	EXPECT_EQ(s.first_line, -47);
	s.step(600, 122, 48);  // and goes on from there
	EXPECT_EQ(s.first_line, -46);
	// a huge pause stays within the text's cycle
	s.step(600 + 4000000000LL, 122, 48);
	EXPECT_GE(s.first_line, -48);
	EXPECT_LT(s.first_line, 122);
	// the fade-in counts from the start, never below it
	EXPECT_EQ(credits_fadein_open(-5000), 0u);
	EXPECT_EQ(credits_fadein_open(0), 0u);
	EXPECT_EQ(credits_fadein_open(50), 1u);
	EXPECT_EQ(credits_fadein_open(3199), 63u);
	EXPECT_EQ(credits_fadein_open(3200), 64u);
	EXPECT_EQ(credits_fadein_open(1LL << 40), 64u);
}

TEST(credits_text, lines_sway_in_a_wave_and_only_keys_or_releases_end)
{
	EXPECT_EQ(credits_text_x(0), 512);
	EXPECT_EQ(credits_text_x(160), 576);  // 90 degrees
	EXPECT_EQ(credits_text_x(480), 448);  // 270 degrees
	EXPECT_EQ(credits_text_x(640), 512);  // one wave length
	SDL_Event press{}, release{}, key{}, motion{};
	press.type = SDL_MOUSEBUTTONDOWN;
	release.type = SDL_MOUSEBUTTONUP;
	key.type = SDL_KEYDOWN;
	motion.type = SDL_MOUSEMOTION;
	EXPECT_FALSE(credits_end_requested({}));
	EXPECT_FALSE(credits_end_requested({press, motion}));
	EXPECT_TRUE(credits_end_requested({press, release}));
	EXPECT_TRUE(credits_end_requested({motion, key}));
}
