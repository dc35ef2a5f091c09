#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "math/simplex_noise.h"

TEST(simplex_noise, zero_at_the_origin)
{
	EXPECT_EQ(simplex_noise::interpolate2D(vector2t<double>(0, 0)), 0.0);
	EXPECT_EQ(simplex_noise::interpolate3D(vector3t<double>(0, 0, 0)), 0.0);
	EXPECT_EQ(simplex_noise::interpolate4D(vector4t<double>(0, 0, 0, 0)), 0.0);
}

TEST(simplex_noise, reference_values)
{
	EXPECT_NEAR(simplex_noise::interpolate2D({0.25, 0.25}), -0.4987, 5e-5);
	EXPECT_NEAR(simplex_noise::interpolate2D({3, 0}), 0.2353, 5e-5);
	EXPECT_NEAR(simplex_noise::interpolate3D({0.25, 0.25, 0.25}), 0.9265, 5e-5);
	EXPECT_NEAR(simplex_noise::interpolate4D({0.25, 0.25, 0.25, 0.25}), 0.5116, 5e-5);
	EXPECT_NEAR(simplex_noise::interpolate4D({1, 1, 1, 1}), 0.8109, 5e-5);
	// Not exactly 0: the decimal skew constants leave a tiny residue on the lattice point.
	const double v = simplex_noise::interpolate3D({1, 1, 1});
	EXPECT_NE(v, 0.0);
	EXPECT_NEAR(v, 1.66e-11, 0.05e-11);
}

TEST(simplex_noise, tables_are_consistent)
{
	std::set<int> seen(simplex_noise::perm, simplex_noise::perm + 256);
	EXPECT_EQ(seen.size(), 256u);
	EXPECT_EQ(*seen.begin(), 0);
	EXPECT_EQ(*seen.rbegin(), 255);
	EXPECT_EQ(simplex_noise::perm[0], 151);
	EXPECT_EQ(simplex_noise::perm[255], 180);
	for (int i = 0; i < 256; ++i)
		ASSERT_EQ(simplex_noise::perm[i + 256], simplex_noise::perm[i]);
	EXPECT_EQ(std::vector<int>(simplex_noise::simplex4D[0], simplex_noise::simplex4D[0] + 4),
		  (std::vector<int>{0, 1, 2, 3}));
	EXPECT_EQ(std::vector<int>(simplex_noise::simplex4D[63], simplex_noise::simplex4D[63] + 4),
		  (std::vector<int>{3, 2, 1, 0}));
	int valid = 0;
	for (const auto& row : simplex_noise::simplex4D)
		valid += (row[0] | row[1] | row[2] | row[3]) != 0;
	EXPECT_EQ(valid, 24); // one row per ordering of four coordinates
	EXPECT_EQ(std::vector<int>(simplex_noise::grad4[31], simplex_noise::grad4[31] + 4),
		  (std::vector<int>{-1, -1, -1, 0}));
}

TEST(simplex_noise, stays_bounded_and_continuous)
{
	double lo = 0, hi = 0, worst_step = 0;
	double prev = simplex_noise::interpolate3D({-20.0, 3.3 - 6.0, 7.1 + 2.0});
	for (int k = 1; k < 20000; ++k) {
		const double x = -20.0 + k * 0.002;
		const double v = simplex_noise::interpolate3D({x, 3.3 + 0.3 * x, 7.1 - 0.1 * x});
		lo = std::min(lo, v);
		hi = std::max(hi, v);
		worst_step = std::max(worst_step, std::fabs(v - prev));
		prev = v;
	}
	EXPECT_GE(lo, -1.05);
	EXPECT_LE(hi, 1.05);
	EXPECT_LT(worst_step, 0.05); // no jumps across cell borders (negative cells included)
	EXPECT_GT(hi - lo, 0.5);
}

TEST(simplex_noise, octave_sum)
{
	const vector3t<double> p(1.3, -2.7, 0.4);
	EXPECT_EQ(simplex_noise::noise(p, 0, 0.5f), 0.0);
	EXPECT_EQ(simplex_noise::noise(p, 1, 0.5f), simplex_noise::interpolate3D(p));
	EXPECT_DOUBLE_EQ(simplex_noise::noise(p, 3, 0.5f),
			 simplex_noise::interpolate3D(p) + 0.5 * simplex_noise::interpolate3D(p * 2.0) +
				 0.25 * simplex_noise::interpolate3D(p * 4.0));
	const vector2t<double> q(0.7, 0.1);
	EXPECT_DOUBLE_EQ(simplex_noise::noise(q, 2, 0.25f),
			 simplex_noise::interpolate2D(q) + 0.25 * simplex_noise::interpolate2D(q * 2.0));
	const vector4t<double> r(0.7, 0.1, -3.0, 2.5);
	EXPECT_EQ(simplex_noise::noise(r, 1, 0.5f), simplex_noise::interpolate4D(r));
}

TEST(simplex_noise, map_sizes_and_range)
{
	EXPECT_TRUE(simplex_noise::noise_map2D({0, 5}, 3, 0.5f, 0.1f).empty());
	EXPECT_TRUE(simplex_noise::noise_map2D({5, 0}, 3, 0.5f, 0.1f).empty());
	// No octaves: every value is 0, the range collapses and every byte is 0.
	const auto flat = simplex_noise::noise_map2D({4, 3}, 0, 0.5f, 0.1f);
	EXPECT_EQ(flat, std::vector<uint8_t>(12, 0));

	const int w = 24, h = 16;
	const auto map = simplex_noise::noise_map2D({w, h}, 3, 0.5f, 0.13f);
	ASSERT_EQ(map.size(), size_t(w * h));
	// The range covers at least [0, 1]; the smallest value maps to 0, the largest to 255.
	double lo = 1.0, hi = 0.0;
	std::vector<double> v;
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x) {
			v.push_back(simplex_noise::noise(vector2t<double>(0.13f * double(x), 0.13f * double(y)), 3, 0.5f));
			lo = std::min(lo, v.back());
			hi = std::max(hi, v.back());
		}
	ASSERT_LT(lo, 0.0);
	for (size_t k = 0; k < v.size(); ++k)
		ASSERT_EQ(map[k], uint8_t(int((v[k] - lo) * (255.0 / (hi - lo))))) << k;
	EXPECT_EQ(*std::min_element(map.begin(), map.end()), 0);
}
