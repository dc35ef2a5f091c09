/*
 * Checks the double and float 4x4 matrices and the 3x3 matrix: storage order, how products
 * compose, inverses, conversion between precisions, and applying a matrix to points, directions
 * and homogeneous vectors. expect_near compares vectors component by component, and rot_z builds a
 * rotation about z to serve as a known non-trivial rigid part.
 */
#include "math/matrix3.h"
#include "math/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

void expect_near(const vector3& a, const vector3& b, double eps = 1e-12)
{
	EXPECT_NEAR(a.x, b.x, eps);
	EXPECT_NEAR(a.y, b.y, eps);
	EXPECT_NEAR(a.z, b.z, eps);
}

matrix4 rot_z(double rad)
{
	const double c = std::cos(rad), s = std::sin(rad);
	// Rows are passed in order, so the upper-left block is [c -s; s c]. For example, rot_z(pi/2)
	// sends (1,0,0) to (0,1,0).
	return matrix4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

TEST(matrix4, row_major_layout_with_translation_in_fourth_column)
{
	const matrix4 t = matrix4::translation(vector3(1, 2, 3));
	// In row-major storage indices 3, 7 and 11 are the last entries of rows 0 to 2, which places
	// the translation in the fourth column.
	EXPECT_EQ(t[3], 1);
	EXPECT_EQ(t[7], 2);
	EXPECT_EQ(t[11], 3);
	EXPECT_EQ(t.elem(1, 3), 2);
	expect_near(t * vector3(5, 5, 5), vector3(6, 7, 8));
	// apply_direction uses only the 3x3 part, so the translation has no effect.
	expect_near(t.apply_direction(vector3(5, 5, 5)), vector3(5, 5, 5));
	// With w = 0 the translation column is multiplied by zero, so x stays 1.
	const vector4 h = t * vector4(1, 1, 1, 0);
	EXPECT_EQ(h.x, 1);
	EXPECT_EQ(h.w, 0);
}

TEST(matrix4, product_applies_right_operand_first)
{
	// translation * rotation: rotate, then move.
	const matrix4 m = matrix4::translation(vector3(10, 0, 0)) * rot_z(M_PI / 2);
	// The rotation acts first and maps (1,0,0) to (0,1,0). The translation then adds 10 to x.
	expect_near(m * vector3(1, 0, 0), vector3(10, 1, 0));
	const matrix4 n = rot_z(M_PI / 2) * matrix4::translation(vector3(10, 0, 0));
	// Here the translation acts first and gives (11,0,0), which the rotation turns into (0,11,0).
	expect_near(n * vector3(1, 0, 0), vector3(0, 11, 0));
	// Element formula on a non-symmetric pair.
	const matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
	const matrix4 p = a * a.transpose();
	// Entry (i,j) of a times its transpose is the dot product of rows i and j, so (0,0) is 30 and
	// (0,1) is 70.
	EXPECT_EQ(p.elem(0, 0), 1 + 4 + 9 + 16);
	EXPECT_EQ(p.elem(0, 1), 5 + 12 + 21 + 32);
	EXPECT_EQ(p.elem(3, 2), 13 * 9 + 14 * 10 + 15 * 11 + 16 * 12);
}

TEST(matrix4, inverse_of_rigid_transform_undoes_it)
{
	const matrix4 m = matrix4::translation(vector3(3, -7, 2)) * rot_z(0.7);
	const matrix4 inv = m.inverse();
	const vector3 p(12.5, -3, 8);
	expect_near(inv * (m * p), p);
	// Rotation part transposed, translation -R^T t.
	for (unsigned i = 0; i < 3; ++i)
		for (unsigned j = 0; j < 3; ++j)
			EXPECT_NEAR(inv.elem(i, j), m.elem(j, i), 1e-15);
	// The transpose followed by apply_direction gives R^T t, with the translation part left out.
	expect_near(inv.column3(), -(m.transpose().apply_direction(m.column3())));
	// Rows 0 and 1 are equal, so the matrix is singular and inverse throws.
	EXPECT_THROW(matrix4(1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1).inverse(), std::invalid_argument);
}

TEST(matrix4, converts_between_float_and_double)
{
	const matrix4 d = matrix4::translation(vector3(0.5, 1.5, 2.5)) * rot_z(0.3);
	const matrix4f f(d);
	for (unsigned k = 0; k < 16; ++k)
		EXPECT_EQ(f[k], float(d[k]));
	const vector3f p = f.inverse() * (f * vector3f(1, 2, 3));
	EXPECT_NEAR(p.x, 1, 1e-5);
	EXPECT_NEAR(p.z, 3, 1e-5);
}

TEST(matrix3, inertia_tensor_operations)
{
	const matrix3 m(2, 0, 1, 0, 3, 0, 1, 0, 4);
	// The rows give 2+0+1, 0+3+0 and 1+0+4.
	expect_near(m * vector3(1, 1, 1), vector3(3, 3, 5));
	const matrix3 half = m / 2.0;
	EXPECT_EQ(half.elem(2, 2), 2);
	const matrix3 p = m * m.inverse();
	for (unsigned i = 0; i < 3; ++i)
		for (unsigned j = 0; j < 3; ++j)
			EXPECT_NEAR(p.elem(i, j), i == j ? 1.0 : 0.0, 1e-15);
	// A default-constructed matrix3 equals the identity.
	EXPECT_EQ(matrix3(), matrix3::identity());
	EXPECT_EQ(m.transpose().elem(0, 2), m.elem(2, 0));
}

}
