#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "foundation/log.h"
#include "math/triangulate.h"

namespace {

using poly = std::vector<vector2t<double>>;

double area2(const poly& p, uint32_t a, uint32_t b, uint32_t c)
{
	return (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x);
}

double polygon_area2(const poly& p)
{
	double a = 0;
	for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
		a += p[j].x * p[i].y - p[i].x * p[j].y;
	return a;
}

// The triangles cover the polygon: n - 2 of them, all counter-clockwise, summing to its area.
void expect_full_cover(const poly& p, const std::vector<uint32_t>& tri)
{
	ASSERT_EQ(tri.size(), 3 * (p.size() - 2));
	double sum = 0;
	for (size_t k = 0; k < tri.size(); k += 3) {
		const double a = area2(p, tri[k], tri[k + 1], tri[k + 2]);
		EXPECT_GE(a, 0.0) << "triangle " << k / 3 << " is clockwise";
		sum += a;
	}
	EXPECT_NEAR(sum, std::fabs(polygon_area2(p)), 1e-9 * std::fabs(polygon_area2(p)) + 1e-12);
}

} // namespace

TEST(triangulate, reference_examples)
{
	const struct {
		const char* name;
		poly p;
		std::vector<uint32_t> expected;
	} cases[] = {
		{"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3}},
		// (1,1) lies on the border of the first candidate, which is rejected.
		{"concave pentagon", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, {1, 2, 3, 3, 4, 0, 3, 0, 1}},
		{"straight corner skipped", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, {1, 2, 3, 1, 3, 4, 1, 4, 0}},
		{"triangle clockwise", {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 2}},
		{"two corners", {{0, 0}, {1, 0}}, {}},
		{"empty", {}, {}},
	};
	for (const auto& c : cases) {
		bool complete = false;
		EXPECT_EQ(triangulate::compute(c.p, complete), c.expected) << c.name;
		EXPECT_TRUE(complete) << c.name;
	}
}

TEST(triangulate, clockwise_input_is_triangulated_counter_clockwise)
{
	const std::filesystem::path before = std::filesystem::current_path();
	const poly cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	bool complete = false;
	const auto tri = triangulate::compute(cw, complete);
	EXPECT_TRUE(complete);
	expect_full_cover(cw, tri);
	EXPECT_EQ(tri, (std::vector<uint32_t>{0, 3, 2, 0, 2, 1}));
	// No diagnostic files from the game.
	for (const auto& e : std::filesystem::directory_iterator(before))
		EXPECT_EQ(e.path().filename().string().rfind("failed_triang_", 0), std::string::npos);
}

TEST(triangulate, large_polygons_finish)
{
	// A 10 000-corner star-ish polygon, both orientations: far more corners than any
	// fixed step budget would allow.
	const size_t n = 10000;
	poly p;
	for (size_t k = 0; k < n; ++k) {
		const double a = 2 * std::numbers::pi * double(k) / double(n);
		const double r = (k % 2) ? 1.0 : 0.8;
		p.push_back({r * std::cos(a), r * std::sin(a)});
	}
	bool complete = false;
	expect_full_cover(p, triangulate::compute(p, complete));
	EXPECT_TRUE(complete);
	poly rev(p.rbegin(), p.rend());
	expect_full_cover(rev, triangulate::compute(rev, complete));
	EXPECT_TRUE(complete);
}

TEST(triangulate, comb_polygon_is_covered)
{
	// A comb: many reflex corners, ears only at the teeth.
	poly p = {{0, 0}, {20, 0}};
	for (int k = 9; k >= 0; --k) {
		p.push_back({2.0 * k + 2, 5});
		p.push_back({2.0 * k + 1.5, 5});
		p.push_back({2.0 * k + 1, 1});
		p.push_back({2.0 * k + 0.5, 1});
	}
	p.push_back({0, 5});
	bool complete = false;
	expect_full_cover(p, triangulate::compute(p, complete));
	EXPECT_TRUE(complete);
}

TEST(triangulate, failure_is_reported_to_the_caller)
{
	// A figure eight crosses itself: once the loops meet no ear can be cut.
	const poly eight = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, -1}, {0, -1}};
	bool complete = true;
	const auto tri = triangulate::compute(eight, complete);
	EXPECT_FALSE(complete);
	EXPECT_LT(tri.size(), 3 * (eight.size() - 2));
	EXPECT_NE(log::instance().get_last_n_lines(1).find("triangulate: polygon of 6 corners"),
		  std::string::npos);
	// All corners on one line: no area, nothing to cut.
	const poly line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
	complete = true;
	EXPECT_TRUE(triangulate::compute(line, complete).empty());
	EXPECT_FALSE(complete);
}

TEST(triangulate, point_in_triangle_counts_the_border)
{
	const vector2t<double> a(0, 0), b(2, 0), c(0, 2);
	const struct { vector2t<double> p; bool inside; } cases[] = {
		{{0.5, 0.5}, true}, {{0, 0}, true}, {{2, 0}, true}, {{1, 0}, true}, {{1, 1}, true},
		{{1.01, 1}, false}, {{-0.01, 0.5}, false}, {{0.5, -1e-9}, false}};
	for (const auto& k : cases)
		EXPECT_EQ(triangulate::is_inside_triangle(a, b, c, k.p), k.inside) << k.p;
	// Collinear corners: no area, every point counts as inside.
	EXPECT_TRUE(triangulate::is_inside_triangle({0, 0}, {1, 1}, {2, 2}, {50, -3}));
}
