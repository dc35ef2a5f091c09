/*
 * Tests the vector templates: arithmetic, dot and cross products, compound assignment, lengths,
 * swizzles and conversions, normalizing, solving by Cramer's rule including its failure and NaN
 * cases, the text form written by operator<<, and tight packing in arrays.
 */
#include "math/vector2.h"
#include "math/vector3.h"
#include "math/vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

namespace {

TEST(vector, arithmetic_and_products)
{
	const vector3 a(1, 2, 3), b(4, -5, 6);
	EXPECT_EQ(a + b, vector3(5, -3, 9));
	EXPECT_EQ(a - b, vector3(-3, 7, -3));
	EXPECT_EQ(-a, vector3(-1, -2, -3));
	EXPECT_EQ(a * 2.0, vector3(2, 4, 6));
	EXPECT_EQ(2.0 * a, vector3(2, 4, 6));
	EXPECT_EQ(a.dot(b), 4 - 10 + 18);
	// Each component of the cross product is the 2x2 determinant of the other two components.
	EXPECT_EQ(a.cross(b), vector3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
	EXPECT_EQ(vector3(1, 0, 0).cross(vector3(0, 1, 0)), vector3(0, 0, 1));
	vector3 c = a;
	c += b;
	c -= a;
	c *= 0.5;
	// (1,2,3) + (4,-5,6) - (1,2,3) = (4,-5,6), and halving that gives (2,-2.5,3).
	EXPECT_EQ(c, vector3(2, -2.5, 3));
	EXPECT_EQ(vector2(3, 4).length(), 5);
	// The square root of 1+4+4+16 is 5.
	EXPECT_EQ(vector4(1, 2, 2, 4).length(), 5);
	EXPECT_EQ(vector2i(2, 3) * 2, vector2i(4, 6));
	EXPECT_EQ(a.xy(), vector2(1, 2));
	EXPECT_EQ(vector2(7, 8).xy0(), vector3(7, 8, 0));
	EXPECT_EQ(vector3f(vector3(1.5, 2.5, 3.5)), vector3f(1.5f, 2.5f, 3.5f));
	// Converting to integers truncates toward zero, so 1.9 becomes 1 and -1.9 becomes -1.
	EXPECT_EQ(vector2i(vector2(1.9, -1.9)), vector2i(1, -1));
}

TEST(vector, normal_is_unit_and_zero_vector_gives_non_finite)
{
	const vector3 n = vector3(3, 0, 4).normal();
	EXPECT_DOUBLE_EQ(n.length(), 1.0);
	EXPECT_DOUBLE_EQ(n.x, 0.6);
	// A zero vector has zero length, so the division leaves non-finite components.
	const vector3 z = vector3().normal();
	EXPECT_FALSE(std::isfinite(z.x));
}

TEST(vector, solve_by_cramers_rule)
{
	float s = -1, t = -1, u = -1;
	const vector3f ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
	// With the unit axes, the coefficients are just the components.
	ASSERT_TRUE(vector3f(2, -3, 5).solve(ex, ey, ez, s, t, u));
	EXPECT_EQ(s, 2);
	EXPECT_EQ(t, -3);
	EXPECT_EQ(u, 5);

	const vector3f a(1, 1, 0), b(0, 1, 1), c(1, 0, 1);
	const vector3f p = a * 0.5f + b * 2.0f - c * 1.5f;
	ASSERT_TRUE(p.solve(a, b, c, s, t, u));
	EXPECT_NEAR(s, 0.5f, 1e-6);
	EXPECT_NEAR(t, 2.0f, 1e-6);
	EXPECT_NEAR(u, -1.5f, 1e-6);

	s = t = u = 7;
	// ex given twice makes the determinant zero, so solve returns false and leaves the outputs
	// unchanged.
	EXPECT_FALSE(vector3f(1, 2, 3).solve(ex, ex, ez, s, t, u));
	EXPECT_EQ(s, 7);
	EXPECT_EQ(t, 7);
	EXPECT_EQ(u, 7);

	// A NaN determinant is not zero: the outputs are written.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_TRUE(vector3f(1, 2, 3).solve(vector3f(nan, 0, 0), ey, ez, s, t, u));
	EXPECT_TRUE(std::isnan(s));
}

TEST(vector, text_form)
{
	std::ostringstream os;
	os << vector3(1, 2.5, -3);
	EXPECT_EQ(os.str(), "x=1; y=2.5; z=-3");
	std::ostringstream us;
	us << vector2us(65535, 7) << "|" << vector2i(-4, 0);
	EXPECT_EQ(us.str(), "x=65535; y=7|x=-4; y=0");
	// Float components are written as doubles.
	std::ostringstream fs;
	fs << std::setprecision(17) << vector3f(0.1f, 0, 0);
	// At 17 digits the widened float shows its binary rounding.
	EXPECT_EQ(fs.str(), "x=0.10000000149011612; y=0; z=0");
}

TEST(vector, arrays_are_tightly_packed)
{
	const vector2f v[2] = {vector2f(1, 2), vector2f(3, 4)};
	const float* f = &v[0].x;
	EXPECT_EQ(f[3], 4.0f);
	// Three vector4f take exactly twelve floats, so there is no padding.
	EXPECT_EQ(sizeof(vector4f[3]), 12 * sizeof(float));
}

}
