#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/bspline.h"
#include "math/vector2.h"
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

namespace {

/// De Boor's triangle as first written, each level in a vector of its own; the curves
/// evaluate in place and must give the same bits.
double reference_blend(double a, double b, double alpha) { return a * (1.0 - alpha) + b * alpha; }
template <class U> vector2t<U> reference_blend(const vector2t<U>& a, const vector2t<U>& b, double alpha)
{
	return vector2t<U>(vector2t<double>(a) * (1.0 - alpha) + vector2t<double>(b) * alpha);
}
template <class U> vector3t<U> reference_blend(const vector3t<U>& a, const vector3t<U>& b, double alpha)
{
	return vector3t<U>(vector3t<double>(a) * (1.0 - alpha) + vector3t<double>(b) * alpha);
}

template <class T>
T reference_value(const non_uniform_bsplinet<T>& s, const std::vector<T>& d, double t)
{
	const unsigned n = s.degree(), m = unsigned(d.size()) - 1;
	const std::vector<double>& tvec = s.knots();
	t = std::min(std::max(t, 0.0), 1.0);
	const unsigned l = std::min(s.find_l(t), m);
	std::vector<T> level(d.begin() + (l - n), d.begin() + (l + 1));
	for (unsigned r = 1; r <= n; ++r) {
		std::vector<T> next;
		for (unsigned i = l - n + r; i <= l; ++i) {
			const double alpha = (t - tvec[i]) / (tvec[i + n + 1 - r] - tvec[i]);
			const unsigned k = i - (l - n + r);
			next.push_back(reference_blend(level[k], level[k + 1], alpha));
		}
		level = next;
	}
	return level[0];
}

/// Parameters on every knot, between knots, at the ends and beyond them.
std::vector<double> parameters(const std::vector<double>& knots)
{
	std::vector<double> ts = {-0.5, 0.0, 1e-9, 0.3, 1.0 / 3.0, 0.999999, 1.0, 1.5};
	for (size_t j = 0; j + 1 < knots.size(); ++j) {
		ts.push_back(knots[j]);
		ts.push_back(0.37 * knots[j] + 0.63 * knots[j + 1]);
	}
	return ts;
}

/// Irregular control points: a wobbly coast-like line.
std::vector<vector2t<double>> coast_points(unsigned count)
{
	std::vector<vector2t<double>> d;
	for (unsigned j = 0; j < count; ++j)
		d.emplace_back(j * 3.0 + std::sin(j * 1.7) * 5.0, std::cos(j * 0.9) * 7.0 + j * j * 0.01);
	return d;
}

}

TEST(bspline, in_place_evaluation_matches_the_triangle_bit_for_bit)
{
	// Degrees 1..16 as the coast lines use them, and 20, beyond the array on the stack.
	std::vector<unsigned> degrees;
	for (unsigned n = 1; n <= 16; ++n)
		degrees.push_back(n);
	degrees.push_back(20);
	for (const unsigned n : degrees) {
		const std::vector<vector2t<double>> d = coast_points(2 * n + 5);
		const bsplinet<vector2t<double>> s(n, d);
		for (const double t : parameters(s.knots()))
			EXPECT_EQ(s.value(t), reference_value(s, d, t)) << "degree " << n << " t=" << t;

		std::vector<vector3t<float>> df;
		std::vector<double> dd;
		for (const vector2t<double>& p : d) {
			df.emplace_back(float(p.x), float(p.y), float(p.x * p.y));
			dd.push_back(p.y);
		}
		const bsplinet<vector3t<float>> sf(n, df);
		const bsplinet<double> sd(n, dd);
		// A base reference takes the virtual interval search.
		const non_uniform_bsplinet<double>& base = sd;
		for (const double t : parameters(sd.knots())) {
			EXPECT_EQ(sf.value(t), reference_value(sf, df, t)) << "degree " << n << " t=" << t;
			EXPECT_EQ(sd.value(t), reference_value(sd, dd, t)) << "degree " << n << " t=" << t;
			EXPECT_EQ(base.value(t), sd.value(t)) << "degree " << n << " t=" << t;
		}
	}
	// Uneven knots with a double inner knot.
	const std::vector<double> dd = {1.0, -2.0, 4.0, 0.5, 3.0, -1.0};
	const non_uniform_bsplinet<double> s(2, dd, {0.0, 0.0, 0.0, 0.1, 0.6, 0.6, 1.0, 1.0, 1.0});
	for (const double t : parameters(s.knots()))
		EXPECT_EQ(s.value(t), reference_value(s, dd, t)) << "t=" << t;
}

TEST(bspline, non_finite_alpha_throws_whichever_level_makes_it)
{
	// A NaN parameter is not clamped: every alpha is NaN.
	const bsplinet<vector2t<double>> s(3, coast_points(6));
	EXPECT_EQ(exception_text<std::runtime_error>([&] { s.value(std::numeric_limits<double>::quiet_NaN()); }),
		  "bspline: invalid number generated");
	// The parameter falls into a zero-length span: alphas of both levels divide by zero.
	const non_uniform_bsplinet<double> z(2, {0.0, 10.0, 20.0, 30.0}, {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0});
	EXPECT_EQ(exception_text<std::runtime_error>([&] { z.value(0.0); }), "bspline: invalid number generated");
	EXPECT_EQ(z.value(0.75), reference_value(z, {0.0, 10.0, 20.0, 30.0}, 0.75));
}
