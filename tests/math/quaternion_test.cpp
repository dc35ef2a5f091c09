#include "math/angle.h"
#include "math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expect_near(const vector3& a, const vector3& b, double eps)
{
	EXPECT_NEAR(a.x, b.x, eps);
	EXPECT_NEAR(a.y, b.y, eps);
	EXPECT_NEAR(a.z, b.z, eps);
}

const vector3 up(0, 0, 1);

quaternion heading_orientation(double deg) { return quaternion::rotation(-deg * M_PI / 180.0, up); }

TEST(quaternion, rotation_by_minus_90_about_z_turns_north_to_east)
{
	const quaternion q = quaternion::rotation(-M_PI / 2, up);
	expect_near(q.rotate(vector3(0, 1, 0)), vector3(1, 0, 0), 1e-5);
	EXPECT_NEAR(q.s, std::cos(M_PI / 4), 1e-5);
	EXPECT_NEAR(q.v.z, -std::sin(M_PI / 4), 1e-5);
}

TEST(quaternion, heading_of_orientation_matches_table)
{
	for (double h : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 359.0, 12.5}) {
		const quaternion q = heading_orientation(h);
		const angle heading(q.rotate(vector3(0, 1, 0)).xy());
		EXPECT_NEAR(heading.diff(angle(h)), 0.0, 1e-3) << h;
	}
}

TEST(quaternion, rotation_matrix_reference)
{
	// 90 degrees about +z: x to y, y to -x.
	const quaternion q(std::sqrt(0.5), 0, 0, std::sqrt(0.5));
	const matrix4 m = q.rotation_matrix();
	const double expect[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	for (unsigned k = 0; k < 16; ++k)
		EXPECT_NEAR(m[k], expect[k], 1e-15) << k;
	// Any unit quaternion: the matrix and rotate agree.
	const quaternion r = quaternion(0.3, 0.5, -0.2, 0.7).normal();
	const vector3 p(1.5, -2, 0.25);
	expect_near(r.rotation_matrix() * p, r.rotate(p), 1e-14);
	// The camera uses the conjugate: its matrix is the transpose.
	const matrix4 mc = r.conj().rotation_matrix(), mt = r.rotation_matrix().transpose();
	for (unsigned k = 0; k < 16; ++k)
		EXPECT_NEAR(mc[k], mt[k], 1e-15);
}

TEST(quaternion, product_applies_right_factor_first)
{
	const quaternion a = quaternion::rotation(M_PI / 2, up);
	const quaternion b = quaternion::rotation(M_PI / 2, vector3(1, 0, 0));
	const vector3 p(0, 1, 0);
	expect_near((a * b).rotate(p), a.rotate(b.rotate(p)), 1e-12);
	// b first: y about x to z, then z about z stays z.
	expect_near((a * b).rotate(p), vector3(0, 0, 1), 1e-5);
	// q * conj(q) is the square length.
	const quaternion q(1, 2, 3, 4);
	const quaternion n = q * q.conj();
	EXPECT_EQ(n.s, 30);
	EXPECT_EQ(n.v, vector3());
}

TEST(quaternion, non_unit_rotate_scales_by_square_length)
{
	const quaternion q(1, 1, -1, 1);  // square length 4
	const quaternion u = q * 0.5;
	const vector3 p(1, 2, 3);
	expect_near(q.rotate(p), u.rotate(p) * 4.0, 1e-12);
	EXPECT_EQ(q.square_length(), 4.0);
	EXPECT_EQ(q.normal(), u);
	// The literal double product gives the same.
	const quaternion lit = q * quaternion(0, p) * q.conj();
	expect_near(q.rotate(p), lit.v, 1e-12);
}

}
