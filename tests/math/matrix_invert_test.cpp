/*
 * Tests matrix_invert and matrix_columnpivot. matrix_invert inverts a row-major N by N float or
 * double matrix in place. matrix_columnpivot performs one partial-pivoting step: it swaps a row up
 * into pivot position and records the swap in a permutation. Inverses are checked against
 * identity, permutation, rigid-transform and random matrices, and singular input throws
 * invalid_argument and leaves the array as it was.
 */
#include "math/matrix_invert.h"
#include "math/random_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Row-major product: r[i][j] sums a[i][k] * b[k][j] over k.
template <unsigned N> std::array<double, N * N> product(const std::array<double, N * N>& a, const std::array<double, N * N>& b)
{
	std::array<double, N * N> r{};
	for (unsigned i = 0; i < N; ++i)
		for (unsigned j = 0; j < N; ++j)
			for (unsigned k = 0; k < N; ++k)
				r[N * i + j] += a[N * i + k] * b[N * k + j];
	return r;
}

TEST(matrix_invert, identity_inverts_to_itself_without_row_exchange)
{
	std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const auto id = m;
	unsigned perm[4] = {0, 1, 2, 3};
	for (unsigned i = 0; i < 3; ++i)
		matrix_columnpivot<double, 4>(m.data(), perm, i);
	EXPECT_EQ(m, id);
	EXPECT_EQ(perm[1], 1u);
	EXPECT_EQ(perm[3], 3u);
	matrix_invert<double, 4>(m.data());
	EXPECT_EQ(m, id);
}

TEST(matrix_invert, permutation_inverts_to_its_transpose)
{
	// Rows 1, 2, 0 of the identity.
	std::array<double, 9> m{0, 1, 0, 0, 0, 1, 1, 0, 0};
	matrix_invert<double, 3>(m.data());
	const std::array<double, 9> transposed{0, 0, 1, 1, 0, 0, 0, 1, 0};
	EXPECT_EQ(m, transposed);
}

TEST(matrix_invert, pivot_tie_keeps_the_upper_row_and_skips_nan)
{
	// Column 0 holds 1, -1 and 1, and no lower row beats row 0, so it stays.
	double tie[9] = {1, 2, 3, -1, 5, 6, 1, 8, 10};
	unsigned perm[3] = {0, 1, 2};
	matrix_columnpivot<double, 3>(tie, perm, 0);
	EXPECT_EQ(tie[0], 1.0);
	EXPECT_EQ(tie[1], 2.0);
	EXPECT_EQ(perm[0], 0u);

	// The NaN in row 1 is passed over and the 2 in row 2 wins, so rows 0 and 2 swap both in the
	// matrix and in perm2.
	double with_nan[9] = {0, 1, 1, std::numeric_limits<double>::quiet_NaN(), 1, 1, 2, 1, 0};
	unsigned perm2[3] = {0, 1, 2};
	matrix_columnpivot<double, 3>(with_nan, perm2, 0);
	EXPECT_EQ(with_nan[0], 2.0);
	EXPECT_EQ(perm2[0], 2u);
	EXPECT_EQ(perm2[2], 0u);

	// The last step has nothing to choose from.
	double last[4] = {1, 2, 3, 4};
	unsigned perm3[2] = {0, 1};
	matrix_columnpivot<double, 2>(last, perm3, 1);
	EXPECT_EQ(last[2], 3.0);
}

TEST(matrix_invert, rigid_transform_inverts_to_transposed_rotation_and_back_translation)
{
	// Rotation by 30 degrees about z, then translation (10, -4, 2).
	const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
	// The rotation fills the upper 3 by 3 block and the translation the last column.
	std::array<double, 16> m{c, -s, 0, 10, s, c, 0, -4, 0, 0, 1, 2, 0, 0, 0, 1};
	matrix_invert<double, 4>(m.data());
	// -R^T t
	const double tx = -(c * 10 + s * -4), ty = -(-s * 10 + c * -4), tz = -2;
	const std::array<double, 16> expect{c, s, 0, tx, -s, c, 0, ty, 0, 0, 1, tz, 0, 0, 0, 1};
	for (unsigned k = 0; k < 16; ++k)
		EXPECT_NEAR(m[k], expect[k], 1e-14) << k;
}

TEST(matrix_invert, random_matrices_times_inverse_give_identity)
{
	random_generator rg(42);
	for (int n = 0; n < 50; ++n) {
		std::array<double, 16> a;
		for (double& v : a)
			v = rg.rndf() * 2.0 - 1.0;
		for (unsigned i = 0; i < 4; ++i)
			a[5 * i] += 2.0;  // keep it well conditioned
		auto inv = a;
		matrix_invert<double, 4>(inv.data());
		const auto p = product<4>(a, inv);
		for (unsigned i = 0; i < 4; ++i)
			for (unsigned j = 0; j < 4; ++j)
				EXPECT_NEAR(p[4 * i + j], i == j ? 1.0 : 0.0, 1e-12);
	}
}

TEST(matrix_invert, float_and_double_agree)
{
	const double d[16] = {4, 1, 0, 2, 1, 5, 1, 0, 0, 2, 6, 1, 1, 0, 1, 3};
	double dm[16];
	float fm[16];
	for (unsigned k = 0; k < 16; ++k) {
		dm[k] = d[k];
		fm[k] = float(d[k]);
	}
	matrix_invert<double, 4>(dm);
	matrix_invert<float, 4>(fm);
	for (unsigned k = 0; k < 16; ++k)
		EXPECT_NEAR(fm[k], dm[k], 1e-6) << k;
}

TEST(matrix_invert, singular_matrix_throws_and_leaves_values_unchanged)
{
	struct { std::array<double, 9> m; const char* what; } cases[] = {
		{{1, 2, 3, 1, 2, 3, 0, 1, 1}, "two equal rows"},
		{{1, 2, 3, 2, 4, 6, 0, 0, 0}, "zero row"},
		{{0, 1, 2, 0, 3, 4, 0, 5, 6}, "zero column"},
		{{1, 0, 0, 0, 1, 0, 0, 0, std::numeric_limits<double>::quiet_NaN()}, "NaN"},
		{{1e-310, 0, 0, 0, 1, 0, 0, 0, 1}, "inverse overflows"},
	};
	for (auto& c : cases) {
		auto m = c.m;
		// 1e-310 is subnormal and its inverse 1e310 exceeds the double range, so this case also
		// counts as singular.
		EXPECT_THROW((matrix_invert<double, 3>(m.data())), std::invalid_argument) << c.what;
		// m[k] != m[k] is true only for NaN, so a NaN left in place counts as unchanged.
		for (unsigned k = 0; k < 9; ++k)
			EXPECT_TRUE(m[k] == c.m[k] || (m[k] != m[k] && c.m[k] != c.m[k])) << c.what;
	}
}

}
