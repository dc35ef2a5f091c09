#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/bspline.h"
#include "math/vector3.h"

#include "support/exception_text.h"

TEST(bspline, degree_one_is_the_polygon_line_with_clamped_parameter)
{
	const bsplinet<double> s(1, {0.0, 10.0, 20.0});
	const struct { double t, v; } cases[] = {
		{0.0, 0.0}, {0.25, 5.0}, {0.5, 10.0}, {0.75, 15.0}, {1.0, 20.0}, {-1.0, 0.0}, {2.0, 20.0}};
	for (const auto& c : cases)
		EXPECT_DOUBLE_EQ(s.value(c.t), c.v) << "t=" << c.t;
}

TEST(bspline, clamped_ends_hit_the_first_and_last_control_points)
{
	const std::vector<vector3t<float>> d = {
		{1, 2, 3}, {5, -1, 0}, {4, 4, 4}, {-2, 7, 1}, {0, 0, 9}};
	for (unsigned n = 1; n <= 4; ++n) {
		const bsplinet<vector3t<float>> s(n, d);
		EXPECT_EQ(s.value(0.0), d.front()) << "degree " << n;
		const vector3t<float> end = s.value(1.0);
		EXPECT_NEAR(end.x, d.back().x, 1e-5) << "degree " << n;
		EXPECT_NEAR(end.y, d.back().y, 1e-5) << "degree " << n;
		EXPECT_NEAR(end.z, d.back().z, 1e-5) << "degree " << n;
	}
}

TEST(bspline, float_points_blend_in_double)
{
	// Blending in float would give 167772.234 here; in double, rounded once, 167772.25.
	const bsplinet<vector3t<float>> s(1, {{0.1f, 0, 0}, {16777215.0f, 0, 0}});
	EXPECT_EQ(s.value(0.01).x, float((1.0 - 0.01) * double(0.1f) + 0.01 * 16777215.0));
	EXPECT_EQ(s.value(0.01).x, 167772.25f);
}

TEST(bspline, quadratic_knots_and_midpoint)
{
	const bsplinet<double> s(2, {0.0, 1.0, 0.0});
	EXPECT_EQ(s.knots(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
	EXPECT_DOUBLE_EQ(s.value(0.5), 0.5);
}

TEST(bspline, uniform_find_l_by_arithmetic)
{
	const bsplinet<double> s(2, std::vector<double>(6, 0.0)); // n = 2, m = 5
	const struct { double t; unsigned l; } cases[] = {{0.0, 2}, {0.5, 4}, {1.0, 5}, {0.2499, 2}, {0.25, 3},
		// Outside [0, 1] the end intervals answer.
		{-7.0, 2}, {1e30, 5}, {std::numeric_limits<double>::quiet_NaN(), 2}, {-1e30, 2}};
	for (const auto& c : cases)
		EXPECT_EQ(s.find_l(c.t), c.l) << "t=" << c.t;
}

TEST(bspline, non_uniform_find_l_takes_the_lower_interval_on_a_knot)
{
	const non_uniform_bsplinet<double> s(1, {0.0, 1.0, 2.0}, {0.0, 0.0, 0.5, 1.0, 1.0});
	EXPECT_EQ(s.find_l(0.0), 1u);
	EXPECT_EQ(s.find_l(0.5), 1u);
	EXPECT_EQ(s.find_l(0.75), 2u);
	EXPECT_EQ(s.find_l(1.5), 3u); // outside every interval: m + 1
	EXPECT_DOUBLE_EQ(s.value(0.25), 0.5);
	EXPECT_DOUBLE_EQ(s.value(0.75), 1.5);
}

TEST(bspline, constructor_checks_in_order)
{
	EXPECT_EQ(exception_text<std::runtime_error>([] { bsplinet<double>(3, {0.0, 1.0, 2.0}); }),
		  "bspline: n too large");
	EXPECT_EQ(exception_text<std::runtime_error>([] { bsplinet<double>(0, {0.0}); }),
		  "bspline: d has too few elements");
	EXPECT_EQ(exception_text<std::runtime_error>([] { non_uniform_bsplinet<double>(1, {0.0, 1.0, 2.0}, {0, 0, 1, 1}); }),
		  "bspline: tvec has illegal size");
}

TEST(bspline, zero_length_span_throws_and_object_stays_usable)
{
	const non_uniform_bsplinet<double> s(1, {0.0, 10.0, 20.0}, {0.0, 0.0, 0.0, 1.0, 1.0});
	EXPECT_EQ(s.find_l(0.0), 1u);
	EXPECT_EQ(exception_text<std::runtime_error>([&] { s.value(0.0); }), "bspline: invalid number generated");
	EXPECT_DOUBLE_EQ(s.value(0.5), 15.0);
}

TEST(bspline, knots_not_covering_the_range_stay_within_the_control_points)
{
	// Inner range [0, 0.5]: t = 1 lies in no interval; the last one is used instead of
	// reading past the control points.
	const non_uniform_bsplinet<double> s(1, {0.0, 10.0, 20.0}, {0.0, 0.0, 0.25, 0.5, 0.5});
	EXPECT_EQ(s.find_l(1.0), 3u);
	EXPECT_DOUBLE_EQ(s.value(1.0), 40.0); // extrapolated along the last segment
}
