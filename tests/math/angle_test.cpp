/*
 * Tests the angle type, which keeps raw degrees and reduces them only when read. Bearings count
 * clockwise from +y, so 90 degrees points along +x. value() reads in [0, 360) and value_signed()
 * in (-180, 180]. The tests check reduction of huge and tiny inputs, errors on non-finite input,
 * the smallest difference, the shorter turn direction and a round trip through a direction vector.
 */
#include "math/angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

TEST(angle, from_direction_vector)
{
	// raw keeps the signed result: (-1, 0) gives -90, which value reduces to 270. The zero vector
	// gives 0.
	struct { double x, y, deg, reduced; } cases[] = {
		{0, 1, 0, 0}, {1, 0, 90, 90}, {0, -1, 180, 180}, {-1, 0, -90, 270}, {0, 0, 0, 0},
		{1, 1, 45, 45}, {-1, -1, 225, 225}, {-1, 1, -45, 315},
	};
	for (const auto& c : cases) {
		const angle a(vector2(c.x, c.y));
		EXPECT_NEAR(a.raw(), c.deg, 1e-12) << c.x << "," << c.y;
		EXPECT_NEAR(a.value(), c.reduced, 1e-12) << c.x << "," << c.y;
	}
}

TEST(angle, value_reduces_into_one_turn)
{
	// 180 stays 180 while 190 becomes -170, so the signed range includes +180 but not -180.
	struct { double in, value, value_signed; } cases[] = {
		{-10, 350, -10}, {725, 5, 5}, {-725, 355, -5}, {-360, 0, 0}, {360, 0, 0},
		{190, 190, -170}, {180, 180, 180}, {-190, 170, 170}, {0, 0, 0}, {359.5, 359.5, -0.5},
	};
	for (const auto& c : cases) {
		EXPECT_DOUBLE_EQ(angle(c.in).value(), c.value) << c.in;
		EXPECT_DOUBLE_EQ(angle(c.in).value_signed(), c.value_signed) << c.in;
	}
}

TEST(angle, tiny_negative_value_reads_as_north_not_full_turn)
{
	// -1e-20 + 360 rounds to 360; the reading must stay inside [0, 360).
	EXPECT_EQ(angle(-1e-20).value(), 0.0);
}

TEST(angle, huge_values_reduce_without_hanging)
{
	const double v = angle(1e300).value();
	EXPECT_GE(v, 0.0);
	EXPECT_LT(v, 360.0);
	// 360e12 + 30 must come back as exactly 30, so the reduction loses no precision here.
	EXPECT_DOUBLE_EQ(angle(360.0 * 1e12 + 30.0).value(), 30.0);
	EXPECT_NO_THROW(angle(-1e300).sin());
}

TEST(angle, non_finite_angle_is_an_error)
{
	const double bad[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
			      std::numeric_limits<double>::quiet_NaN()};
	for (double b : bad) {
		// Any read (value, sin or diff against it) throws, not only construction-time use.
		EXPECT_THROW(angle(b).value(), std::invalid_argument);
		EXPECT_THROW(angle(b).sin(), std::invalid_argument);
		EXPECT_THROW(angle(30).diff(angle(b)), std::invalid_argument);
	}
}

TEST(angle, diff_is_smallest_deviation)
{
	EXPECT_DOUBLE_EQ(angle(350).diff(angle(10)), 20);
	EXPECT_DOUBLE_EQ(angle(10).diff(angle(350)), 20);
	EXPECT_DOUBLE_EQ(angle(10).diff(angle(-350)), 0);
	EXPECT_DOUBLE_EQ(angle(0).diff(angle(180)), 180);
	EXPECT_DOUBLE_EQ(angle(90).diff(angle(271)), 179);
}

TEST(angle, clockwise_is_shorter_turn_direction)
{
	EXPECT_TRUE(angle(350).clockwise_is_shorter(angle(10)));
	EXPECT_FALSE(angle(10).clockwise_is_shorter(angle(350)));
	// When both ways are equally short, including equal angles, clockwise wins.
	EXPECT_TRUE(angle(0).clockwise_is_shorter(angle(180)));    // exactly half a turn
	EXPECT_TRUE(angle(270).clockwise_is_shorter(angle(90)));   // the same from the other side
	EXPECT_FALSE(angle(0).clockwise_is_shorter(angle(180.5)));
	EXPECT_TRUE(angle(45).clockwise_is_shorter(angle(45)));
}

TEST(angle, arithmetic_keeps_raw_degrees)
{
	angle a(355);
	// += adds raw degrees, so a holds 365 and only its reading reduces to 5.
	a += angle(10);
	EXPECT_EQ(a.raw(), 365);
	EXPECT_EQ(a.value(), 5);
	EXPECT_EQ((angle(10) - angle(20)).raw(), -10);
	EXPECT_EQ((-angle(30)).raw(), -30);
}

TEST(angle, direction_and_trig_from_tables)
{
	struct { double deg, x, y; } cases[] = {{0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {-90, -1, 0}, {30, 0.5, std::sqrt(3.0) / 2}};
	for (const auto& c : cases) {
		const vector2 d = angle(c.deg).direction();
		EXPECT_NEAR(d.x, c.x, 1e-5) << c.deg;
		EXPECT_NEAR(d.y, c.y, 1e-5) << c.deg;
		EXPECT_NEAR(angle(c.deg).sin(), c.x, 1e-5);
		EXPECT_NEAR(angle(c.deg).cos(), c.y, 1e-5);
	}
	// rad reads the reduced value: -90 gives 270 degrees, which is 1.5 pi.
	EXPECT_NEAR(angle(-90).rad(), 1.5 * M_PI, 1e-12);
}

TEST(angle, bearing_round_trip_through_direction)
{
	for (double deg = -720; deg <= 720; deg += 7.25) {
		const angle back(angle(deg).direction());
		EXPECT_NEAR(back.diff(angle(deg)), 0.0, 1e-3) << deg;
	}
}

}
