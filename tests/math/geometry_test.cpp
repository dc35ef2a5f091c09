/*
 * Checks plane distance, plane construction from three points, segment crossing and translation,
 * polygon size and normal, and sphere overlap and containment.
 */
#include "math/plane.h"
#include "math/polygon.h"
#include "math/sphere.h"

#include <gtest/gtest.h>

namespace {

TEST(plane, signed_distance)
{
	const vector3 n = vector3(1, 2, 2).normal();
	const vector3 p0(3, -1, 4);
	const plane pl(n, p0);
	EXPECT_NEAR(pl.distance(p0), 0.0, 1e-15);
	EXPECT_NEAR(pl.distance(p0 + n), 1.0, 1e-15);
	EXPECT_NEAR(pl.distance(p0 - n * 2.5), -2.5, 1e-15);
	EXPECT_TRUE(pl.is_left(p0));
	EXPECT_FALSE(pl.is_left(p0 - n));
}

TEST(plane, from_three_points_and_crossing)
{
	const plane pl(vector3(0, 0, 1), vector3(1, 0, 1), vector3(0, 1, 1));
	EXPECT_EQ(pl.N, vector3(0, 0, 1));
	// N = (0, 0, 1) and d = -1 make a point's distance z - 1, so the segment from z = 0 to z = 4
	// crosses at z = 1.
	EXPECT_EQ(pl.d, -1);
	const vector3 x = pl.intersection(vector3(2, 2, 0), vector3(2, 2, 4));
	EXPECT_EQ(x, vector3(2, 2, 1));
	plane moved = pl;
	moved.translate(vector3(5, 5, 2));
	// The translation's z of 2 lifts the plane to z = 3.
	EXPECT_EQ(moved.distance(vector3(0, 0, 3)), 0);
}

TEST(polygon, corners_normal_and_plane)
{
	polygon poly(vector3(0, 0, 0), vector3(2, 0, 0), vector3(2, 2, 0), vector3(0, 2, 0));
	EXPECT_EQ(poly.size(), 4u);
	EXPECT_EQ(poly.normal(), vector3(0, 0, 1));
	poly.translate(vector3(0, 0, 3));
	EXPECT_EQ(poly.get_plane().distance(vector3(7, 7, 3)), 0);
	EXPECT_TRUE(polygon().empty());
}

TEST(sphere, overlap_is_strict)
{
	const spheref a(vector3f(0, 0, 0), 1), b(vector3f(2, 0, 0), 1), c(vector3f(1.9f, 0, 0), 1);
	// Centres 2 apart with radii summing to 2 touch but do not overlap, while a point at exactly
	// the radius counts as inside.
	EXPECT_FALSE(a.intersects(b));  // touching only
	EXPECT_TRUE(a.intersects(c));
	EXPECT_TRUE(a.is_inside(vector3f(1, 0, 0)));
	EXPECT_FALSE(a.is_inside(vector3f(1, 0.1f, 0)));
}

}
