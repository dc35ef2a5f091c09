/*
 * Tests a view frustum built from a window polygon, an eye position and a near distance. It holds
 * one plane per window edge, each passing through the eye with a unit normal that points inwards,
 * so a positive distance means inside. clip cuts a polygon against every plane with a small
 * tolerance, and box_outside rejects a box only when it lies wholly beyond one plane. get_mirrored
 * flips z and translate moves the eye and the planes, while from_matrices derives the same shape
 * from modelview and projection matrices. A frustum with no planes clips nothing and rejects
 * nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/frustum.h"

namespace {

using v3 = vector3t<double>;
using poly = polygon_t<double>;

void expect_near(const v3& a, const v3& b, double tol = 1e-12)
{
	EXPECT_NEAR(a.x, b.x, tol);
	EXPECT_NEAR(a.y, b.y, tol);
	EXPECT_NEAR(a.z, b.z, tol);
}

void expect_points(const poly& p, const std::vector<v3>& expected)
{
	ASSERT_EQ(p.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i) {
		SCOPED_TRACE(i);
		expect_near(p[i], expected[i]);
	}
}

poly P(std::vector<v3> pts)
{
	return poly(std::move(pts));
}

// Looking down -z from (0, 0, 1) through the window z = 0, x and y in [-1, 1].
frustum looking_down()
{
	// The planes spread one unit sideways per unit below the window, so at z = -1 the view spans x
	// and y in [-2, 2].
	return frustum(poly({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}), {0, 0, 1}, 1.0);
}

// A single plane x >= 0 (normal +x through the origin).
frustum half_space()
{
	// With normal +x and d = 0, a point's distance is its x coordinate.
	frustum f;
	f.planes.push_back(plane_t<double>(v3(1, 0, 0), 0.0));
	return f;
}

} // namespace

TEST(frustum, one_plane_per_edge_through_the_eye_pointing_inwards)
{
	const frustum f = looking_down();
	ASSERT_EQ(f.planes.size(), 4u);
	for (const auto& pl : f.planes) {
		EXPECT_NEAR(pl.distance(f.viewpos), 0.0, 1e-12);
		EXPECT_NEAR(pl.N.length(), 1.0, 1e-12);
		EXPECT_GT(pl.distance(v3(0, 0, -5)), 0.0); // straight ahead is inside
	}
	// Plane 0 belongs to edge 0, the lower edge y = -1: its normal points to +y.
	EXPECT_GT(f.planes[0].N.y, 0.0);
	// At z = -1 the lower plane runs through y = -2, so y = -3 is outside.
	EXPECT_LT(f.planes[0].distance(v3(0, -3, -1)), 0.0);
}

TEST(frustum, clip_small_polygons_and_empty_frustum)
{
	const poly two({{0, 0, 0}, {5, 0, 0}});
	// A two-point polygon comes back empty from a frustum with planes, while a frustum without
	// planes returns any polygon unchanged, even one far outside.
	EXPECT_TRUE(looking_down().clip(two).empty());
	expect_points(frustum().clip(two), two.points);
	const poly far_out = P({{50, 0, -1}, {60, 0, -1}, {55, 5, -1}});
	expect_points(frustum().clip(far_out), far_out.points);
}

TEST(frustum, clip_tolerance_cases)
{
	const frustum f = half_space();
	const struct {
		const char* name;
		poly in;
		std::vector<v3> out;
	} cases[] = {
		{"0.0005 outside counts as on the plane",
		 P({{-0.0005, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {{-0.0005, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
		{"0.002 outside is cut",
		 P({{-0.002, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
		 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0.002 / 1.002, 0}}},
		{"on or outside only is empty", P({{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}}), {}},
		{"all inside unchanged", P({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}), {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
		{"square half inside, walk order",
		 poly({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}),
		 {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}}},
		{"points on the plane make no crossing",
		 poly({0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}),
		 {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}}},
	};
	// In the 0.002 case the edge from (1, 1, 0) to (-0.002, 0, 0) meets x = 0 at t = 1 / 1.002,
	// giving y = 0.002 / 1.002. The cut point on the bottom edge leads the output and this
	// crossing point ends it. Points lying on the plane stay and add no crossing.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		expect_points(f.clip(c.in), c.out);
	}
}

TEST(frustum, clip_against_all_planes)
{
	// A big ground square seen from above is cut to the view window's footprint.
	const frustum f = looking_down();
	// The ground lies two units below the eye, twice the window's distance, so its visible part is
	// the window doubled.
	const poly ground({-10, -10, -1}, {10, -10, -1}, {10, 10, -1}, {-10, 10, -1});
	const poly c = f.clip(ground);
	ASSERT_EQ(c.size(), 4u);
	for (const v3& p : c.points) {
		EXPECT_NEAR(std::abs(p.x), 2.0, 1e-9);
		EXPECT_NEAR(std::abs(p.y), 2.0, 1e-9);
	}
	EXPECT_TRUE(f.clip(poly({20, 20, -1}, {30, 20, -1}, {30, 30, -1})).empty());
}

TEST(frustum, mirror_and_translate_round_trip)
{
	frustum f(poly({-1, 2, 3}, {1, 2, 3}, {1, 4, 3.5}, {-1, 4, 3.5}), {0, 0, 5}, 1.5);
	// Mirroring negates z of the eye and of each normal while d and znear stay, so mirroring twice
	// restores the frustum exactly.
	const frustum m = f.get_mirrored();
	EXPECT_EQ(m.viewpos, v3(0, 0, -5));
	EXPECT_EQ(m.znear, 1.5);
	for (size_t i = 0; i < f.planes.size(); ++i) {
		EXPECT_EQ(m.planes[i].N.z, -f.planes[i].N.z);
		EXPECT_EQ(m.planes[i].d, f.planes[i].d);
		// The mirrored eye lies on the mirrored planes.
		EXPECT_NEAR(m.planes[i].distance(m.viewpos), 0.0, 1e-12);
	}
	const frustum mm = m.get_mirrored();
	EXPECT_EQ(mm.viewpos, f.viewpos);
	for (size_t i = 0; i < f.planes.size(); ++i) {
		EXPECT_EQ(mm.planes[i].N, f.planes[i].N);
		EXPECT_EQ(mm.planes[i].d, f.planes[i].d);
	}
	frustum t = f;
	// translate shifts each plane's d along with the eye, which keeps the eye on all planes, and
	// the opposite shift brings d back.
	t.translate({3, -2, 7});
	expect_near(t.viewpos, v3(3, -2, 12));
	for (const auto& pl : t.planes)
		EXPECT_NEAR(pl.distance(t.viewpos), 0.0, 1e-12);
	t.translate({-3, 2, -7});
	for (size_t i = 0; i < f.planes.size(); ++i)
		EXPECT_NEAR(t.planes[i].d, f.planes[i].d, 1e-12);
}

TEST(frustum, from_identity_matrices)
{
	// With identity matrices the eye is the origin and the window lies one unit ahead on -z.
	const frustum f = frustum::from_matrices(matrix4t<double>(), matrix4t<double>());
	expect_near(f.viewpos, v3(0, 0, 0));
	EXPECT_NEAR(f.znear, 1.0, 1e-12);
	ASSERT_EQ(f.planes.size(), 4u);
	// The window corners (-1,-1,-1) .. (-1,1,-1): every plane passes through two of them.
	const v3 corners[] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
	for (size_t i = 0; i < 4; ++i) {
		EXPECT_NEAR(f.planes[i].distance(corners[i]), 0.0, 1e-12);
		EXPECT_NEAR(f.planes[i].distance(corners[(i + 1) % 4]), 0.0, 1e-12);
		EXPECT_GT(f.planes[i].distance(v3(0, 0, -1)), 0.0);
	}
}

TEST(frustum, from_a_camera_with_near_plane_one)
{
	// Symmetric perspective, near 1, far 100, half width 0.5 and half height 0.25 at the
	// near plane; camera at (10, 20, 30) looking down -z.
	const double n = 1, fa = 100, r = 0.5, t = 0.25;
	const matrix4t<double> prj(n / r, 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(fa + n) / (fa - n),
				   -2 * fa * n / (fa - n), 0, 0, -1, 0);
	const matrix4t<double> mv = matrix4t<double>::translation(v3(-10, -20, -30));
	const frustum f = frustum::from_matrices(mv, prj);
	expect_near(f.viewpos, v3(10, 20, 30), 1e-9);
	EXPECT_NEAR(f.znear, 1.0, 1e-9);
	// The corner ray through (10.5, 20.25, 29) lies on two planes; a point ahead is inside.
	const v3 corner(10.5 * 1, 20.25, 29);
	int on = 0;
	for (const auto& pl : f.planes) {
		on += std::abs(pl.distance(corner)) < 1e-9;
		EXPECT_GT(pl.distance(v3(10, 20, 0)), 0.0);
	}
	EXPECT_EQ(on, 2);
}

TEST(frustum, box_outside_only_when_wholly_beyond_one_plane)
{
	// For the box behind the eye, the lower plane's inward distance (y - z + 1) / sqrt 2 stays at
	// or below -0.9 / sqrt 2, so that one plane rejects it. The box starting at x = 2.0005 with z
	// = -1 lies only 0.0005 / sqrt 2 beyond the right plane, which is within the tolerance.
	const frustum f = looking_down();	// the pyramid below (0, 0, 1), |x|, |y| <= 1 - z
	const struct {
		const char* name;
		v3 lo, hi;
		bool outside;
	} cases[] = {
		{"straight ahead", {-0.5, -0.5, -3}, {0.5, 0.5, -2}, false},
		{"wholly right of the view", {5, -1, -2}, {6, 1, -1}, true},
		{"wholly below the lower edge", {-1, -9, -2}, {1, -8, -1}, true},
		{"behind the eye, narrower than the pyramid", {-0.1, -0.1, 2}, {0.1, 0.1, 3}, true},
		{"one corner reaching in", {2.9, 2.9, -3}, {8, 8, -2}, false},
		{"touching a plane within the tolerance", {2.0005, -1, -1}, {3, 1, -1}, false},
		{"containing the eye", {-1, -1, 0}, {1, 1, 2}, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(f.box_outside(c.lo, c.hi), c.outside);
	}
	EXPECT_FALSE(frustum().box_outside(v3(5, 5, 5), v3(6, 6, 6)));	// no planes: all is seen
}
