/*
 * Tests the table-based trigonometry singleton. trig_func_interpolate takes degrees and a column
 * (0 sine, 1 cosine, 2 tangent) and interpolates between half-degree rows.
 * arc_trig_func_interpolate does the same for arcsine and arccosine. The tests cover reference
 * values, the zero returned for columns above 2 and for arguments outside [-1, 1], accuracy
 * against std, angle reduction matching stepwise reduction bit for bit, and invalid_argument on
 * non-finite input.
 */
#include "math/tevMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Every test reads the same shared instance.
const tevMath& tables() { return tevMath::instance(); }

double rad(double deg) { return deg * M_PI / 180.0; }

TEST(tevmath, reference_values)
{
	EXPECT_EQ(tables().trig_func_interpolate(90, 0), 1.0);
	EXPECT_EQ(tables().trig_func_interpolate(0, 1), 1.0);
	// 0.25 degrees lies halfway between the rows at 0 and 0.5, so the result is their mean.
	EXPECT_DOUBLE_EQ(tables().trig_func_interpolate(0.25, 0), 0.5 * (0.0 + std::sin(rad(0.5))));
	EXPECT_EQ(tables().trig_func_interpolate(-90, 0), -1.0);
	// 720.5 reduces to 0.5, which is a row, so no interpolation happens.
	EXPECT_EQ(tables().trig_func_interpolate(720.5, 1), std::cos(rad(0.5)));
	// Below the 0.0001 row fraction the row value is returned untouched.
	EXPECT_EQ(tables().trig_func_interpolate(10.00004, 0), std::sin(rad(10.0)));
	EXPECT_EQ(tables().trig_func_interpolate(10.00004, 0), tables().trig_func(10.0, 0));
	// 360 and tiny negative angles land on the last row, a copy of the first.
	EXPECT_EQ(tables().trig_func_interpolate(-1e-20, 1), 1.0);
}

TEST(tevmath, column_above_two_gives_zero)
{
	for (double x : {0.0, 45.0, -1000.0})
		EXPECT_EQ(tables().trig_func_interpolate(x, 3), 0.0);
	EXPECT_EQ(tables().arc_trig_func_interpolate(0.5, 3), 0.0);
}

TEST(tevmath, sine_and_cosine_within_table_accuracy)
{
	double worst = 0;
	// The odd 0.0137 step lands mostly between rows, across several whole turns in both
	// directions.
	for (double deg = -400; deg <= 400; deg += 0.0137) {
		worst = std::max(worst, std::fabs(tables().trig_func_interpolate(deg, 0) - std::sin(rad(deg))));
		worst = std::max(worst, std::fabs(tables().trig_func_interpolate(deg, 1) - std::cos(rad(deg))));
	}
	EXPECT_LT(worst, 1e-5);
	EXPECT_NEAR(tables().trig_func_interpolate(30, 2), std::tan(rad(30)), 1e-12);
}

TEST(tevmath, arc_functions_reference_values)
{
	EXPECT_NEAR(tables().arc_trig_func_interpolate(1, 0), M_PI / 2 - 4.2e-6, 0.1e-6);
	EXPECT_NEAR(tables().arc_trig_func_interpolate(1, 1), 4.2e-6, 0.1e-6);
	EXPECT_EQ(tables().arc_trig_func_interpolate(-1, 1), std::acos(-1.0));
	// Arguments just outside [-1, 1] give 0.
	EXPECT_EQ(tables().arc_trig_func_interpolate(1.0000001, 0), 0.0);
	EXPECT_EQ(tables().arc_trig_func_interpolate(-1.0000001, 1), 0.0);
	// The sample points drift above -1 + 0.001 k, so asin(0) is tiny but not zero.
	const double at0 = tables().arc_trig_func_interpolate(0, 0);
	EXPECT_NE(at0, 0.0);
	EXPECT_LT(std::fabs(at0), 1e-12);
	for (double x = -0.99; x <= 0.99; x += 0.0173) {
		EXPECT_NEAR(tables().arc_trig_func_interpolate(x, 0), std::asin(x), 1e-4) << x;
		EXPECT_NEAR(tables().arc_trig_func_interpolate(x, 1), std::acos(x), 1e-4) << x;
	}
}

// The reduction the tables were specified with: whole turns stepped off one at a time.
double reduce_by_steps(double x)
{
	// Adding 360 to a tiny negative value rounds to exactly 360, which the second loop then maps
	// to 0.
	while (x < 0)
		x += 360;
	while (x >= 360)
		x -= 360;
	return x;
}

TEST(tevmath, fmod_reduction_matches_stepwise_reduction_bit_for_bit)
{
	// -1e-20 and -1e-300 exercise that rounding, and the large values need many whole turns.
	const double xs[] = {-725.3, -360, -359.99999, -0.1, -1e-20, 0, 359.999999, 360, 720.5,
			     12345.678, -98765.4321, 1e6 + 0.3, 3600.0001, -1e-300};
	for (double x : xs)
		for (unsigned col = 0; col < 3; ++col)
			EXPECT_EQ(tables().trig_func_interpolate(x, col), tables().trig_func_interpolate(reduce_by_steps(x), col))
				<< x << " col " << col;
}

TEST(tevmath, huge_angles_reduce_at_once_and_non_finite_throws)
{
	// Stepping by 360 could never finish at 1e300, so a single reduction is required.
	const double s = tables().trig_func_interpolate(1e300, 0);
	EXPECT_TRUE(std::isfinite(s));
	EXPECT_NEAR(s, std::sin(rad(std::fmod(1e300, 360.0))), 1e-5);
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	// Infinity and NaN cannot be reduced, so they throw.
	EXPECT_THROW(tables().trig_func_interpolate(inf, 0), std::invalid_argument);
	EXPECT_THROW(tables().trig_func_interpolate(-inf, 1), std::invalid_argument);
	EXPECT_THROW(tables().trig_func_interpolate(nan, 0), std::invalid_argument);
	EXPECT_THROW(tables().trig_func(inf, 0), std::invalid_argument);
	EXPECT_THROW(tables().arc_trig_func_interpolate(nan, 0), std::invalid_argument);
}

}
