/*
 * Tests the two noise generators. simplex_noise is exercised on exact reference values, the
 * consistency of its lookup tables, its boundedness and continuity, octave sums, byte maps, and
 * far or non-finite points. perlinnoise and perlinnoise3d are built from a map side and frequency
 * bounds, or from a level side, a smallest frequency and a level count. The tests check the
 * derived level grids, the order of constructor errors, point and rectangle reads, the scaling
 * into bytes, seamless tiling and quadratic interpolation. Messages are compared through
 * exception_text. std::srand is called before some constructions so those runs repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/perlinnoise.h"
#include "math/simplex_noise.h"

#include "support/exception_text.h"

TEST(simplex_noise, zero_at_the_origin)
{
	// A point on the lattice origin gives exactly zero in every dimension.
	EXPECT_EQ(simplex_noise::interpolate2D(vector2t<double>(0, 0)), 0.0);
	EXPECT_EQ(simplex_noise::interpolate3D(vector3t<double>(0, 0, 0)), 0.0);
	EXPECT_EQ(simplex_noise::interpolate4D(vector4t<double>(0, 0, 0, 0)), 0.0);
}

TEST(simplex_noise, reference_values)
{
	// The reference values are compared within 5e-5, which is the rounding of the four-digit
	// constants.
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
	// 256 distinct values with a minimum of 0 and a maximum of 255 mean the first half of perm is
	// a permutation of 0..255.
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
	// Rows that are entirely zero are placeholders. The remaining rows are counted.
	for (const auto& row : simplex_noise::simplex4D)
		valid += (row[0] | row[1] | row[2] | row[3]) != 0;
	EXPECT_EQ(valid, 24); // one row per ordering of four coordinates
	EXPECT_EQ(std::vector<int>(simplex_noise::grad4[31], simplex_noise::grad4[31] + 4),
		  (std::vector<int>{-1, -1, -1, 0}));
}

TEST(simplex_noise, stays_bounded_and_continuous)
{
	double lo = 0, hi = 0, worst_step = 0;
	// The starting point is the k = 0 point of the line walked below (x = -20, y = 3.3 - 6, z =
	// 7.1 + 2), so the first difference is measured from a real neighbour.
	double prev = simplex_noise::interpolate3D({-20.0, 3.3 - 6.0, 7.1 + 2.0});
	// 20000 steps of 0.002 walk x from -20 to about 20 while y and z move along with it, which
	// crosses many cells on both sides of zero.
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
	// Each step moves the point only about 0.002 in x, so a difference of 0.05 or more would show
	// a jump.
	EXPECT_LT(worst_step, 0.05); // no jumps across cell borders (negative cells included)
	// A spread above 0.5 rules out a line that stays nearly flat.
	EXPECT_GT(hi - lo, 0.5);
}

TEST(simplex_noise, octave_sum)
{
	const vector3t<double> p(1.3, -2.7, 0.4);
	// Zero octaves sum nothing.
	EXPECT_EQ(simplex_noise::noise(p, 0, 0.5f), 0.0);
	EXPECT_EQ(simplex_noise::noise(p, 1, 0.5f), simplex_noise::interpolate3D(p));
	// Octave k samples the point scaled by 2^k and is weighted by persistence^k. With 3 octaves at
	// 0.5 the weights are 1, 0.5 and 0.25.
	EXPECT_DOUBLE_EQ(simplex_noise::noise(p, 3, 0.5f),
			 simplex_noise::interpolate3D(p) + 0.5 * simplex_noise::interpolate3D(p * 2.0) +
				 0.25 * simplex_noise::interpolate3D(p * 4.0));
	const vector2t<double> q(0.7, 0.1);
	// At persistence 0.25 the second octave gets weight 0.25.
	EXPECT_DOUBLE_EQ(simplex_noise::noise(q, 2, 0.25f),
			 simplex_noise::interpolate2D(q) + 0.25 * simplex_noise::interpolate2D(q * 2.0));
	const vector4t<double> r(0.7, 0.1, -3.0, 2.5);
	EXPECT_EQ(simplex_noise::noise(r, 1, 0.5f), simplex_noise::interpolate4D(r));
}

TEST(simplex_noise, map_sizes_and_range)
{
	// A zero width or height yields an empty map.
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
			// The coordinates are built from the float 0.13f widened to double, so the sums match
			// the map's own samples exactly, as the byte comparison below requires.
			v.push_back(simplex_noise::noise(vector2t<double>(0.13f * double(x), 0.13f * double(y)), 3, 0.5f));
			lo = std::min(lo, v.back());
			hi = std::max(hi, v.back());
		}
	// lo starts at 1.0, so this guarantees that lo is a sampled value. Only then can the smallest
	// byte be expected to be 0.
	ASSERT_LT(lo, 0.0);
	for (size_t k = 0; k < v.size(); ++k)
		ASSERT_EQ(map[k], uint8_t(int((v[k] - lo) * (255.0 / (hi - lo))))) << k;
	EXPECT_EQ(*std::min_element(map.begin(), map.end()), 0);
}

TEST(perlinnoise, level_count_and_grid_sides)
{
	const perlinnoise p(256, 4, 128);
	// With size 256 and frequencies 4 to 128, the level sides run from 256/128 = 2 to 256/4 = 64,
	// doubling each time, which makes 6 levels.
	ASSERT_EQ(p.get_number_of_levels(), 6u);
	const unsigned sides[] = {2, 4, 8, 16, 32, 64};
	for (unsigned i = 0; i < 6; ++i) {
		EXPECT_EQ(p.level(i).size, sides[i]);
		EXPECT_EQ(p.level(i).data.size(), sides[i] * sides[i]);
	}
	EXPECT_EQ(p.get_size(), 256u);
	EXPECT_EQ(p.generate().size(), 256u * 256u);
	// Equal frequencies leave one level.
	EXPECT_EQ(perlinnoise(64, 64, 64).get_number_of_levels(), 1u);
	const perlinnoise q(8, 2, 3, false);
	// With the level-count form, the map side here is 8*2 shifted left by 2, which is 64.
	EXPECT_EQ(q.get_size(), 8u * 2u << 2);
	EXPECT_EQ(q.get_number_of_levels(), 3u);
	EXPECT_EQ(q.level(2).size, 8u);
}

TEST(perlinnoise, constructor_checks_in_order)
{
	// The cases are ordered like the checks. Power-of-two tests come first, for size, then the
	// smallest frequency, then the largest. Range tests follow. {256, 4, 1} has its maximum below
	// its minimum and is reported against sizeminfreq. {0, 0, 2} shows that zero gets past the
	// power-of-two tests of this constructor.
	const struct { unsigned a, b, c; const char* text; } cases[] = {
		{255, 4, 128, "size is not power of two"},
		{256, 3, 128, "sizeminfreq is not power of two"},
		{256, 4, 100, "sizemaxfreq is not power of two"},
		{64, 4, 128, "sizemaxfreq out of range"},
		{256, 256, 128, "sizeminfreq out of range"},
		{256, 4, 1, "sizeminfreq out of range"},
		{0, 0, 2, "sizeminfreq out of range"},
		{256, 1, 1, "sizemaxfreq out of range"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(exception_text<std::invalid_argument>([&] { perlinnoise(c.a, c.b, c.c); }), c.text)
			<< c.a << " " << c.b << " " << c.c;
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise(6, 2, 3, false); }), "levelsize is not power of two");
	// Unlike the first constructor, this one rejects a zero side as not a power of two.
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise(0, 2, 3, false); }), "levelsize is not power of two");
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise(8, 0, 3, false); }), "sizeminfreq is not power of two");
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise(8, 2, 0, false); }), "levels must be >= 1");
	// A side of 256 doubled across 40 levels is far beyond the limit.
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise(256, 256, 40, false); }), "map size too large");
	// Both constructors refuse a side beyond one 16.16 map width, before any grid is made.
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise(1u << 20, 1, 2); }), "map size too large");
	// 65536 is accepted as the largest side.
	EXPECT_EQ(perlinnoise(65536, 16384, 32768).get_size(), 65536u);
}

TEST(perlinnoise, constant_levels_give_constant_maps)
{
	// When every grid holds 128, the sum is constant whatever the phase, for both the linear and
	// the quadratic reading.
	perlinnoise p(64, 4, 32);
	for (unsigned i = 0; i < p.get_number_of_levels(); ++i)
		std::fill(p.level(i).data.begin(), p.level(i).data.end(), uint8_t(128));
	p.set_phase(1, 0.3f, 0.7f);
	EXPECT_EQ(p.generate(), std::vector<uint8_t>(64 * 64, 128));
	EXPECT_EQ(p.generate_sqr(), std::vector<uint8_t>(64 * 64, 128));

	perlinnoise one(32, 1, 32);
	// Frequencies 1 to 32 on side 32 give sides 1 through 32, which is 6 levels.
	ASSERT_EQ(one.get_number_of_levels(), 6u);
	perlinnoise single(4, 8, 1, false);
	std::fill(single.level(0).data.begin(), single.level(0).data.end(), uint8_t(255));
	// 128 + floor(127 * 19 / 32)
	EXPECT_EQ(single.generate(), std::vector<uint8_t>(32 * 32, 203));
	EXPECT_EQ(single.value(5, 9, 1), 203);
}

TEST(perlinnoise, point_reads)
{
	std::srand(11);
	const perlinnoise single(8, 4, 1, false);
	// A read over zero levels sums nothing, which gives the midpoint byte 128 and the float 0.
	EXPECT_EQ(single.value(3, 4, 0), 128);
	EXPECT_EQ(single.valuef(3, 4, 0), 0.0f);
	// With one level a point read is the map itself, wrapped into it.
	const std::vector<uint8_t> map = single.generate();
	const unsigned S = single.get_size();
	for (unsigned y = 0; y < S; y += 3)
		for (unsigned x = 0; x < S; x += 5) {
			ASSERT_EQ(single.value(x, y, 1), map[y * S + x]);
			// Coordinates moved by whole map sides wrap back, and asking for 7 levels of a
			// one-level map reads the same byte.
			ASSERT_EQ(single.value(x + S, y + 2 * S, 7), map[y * S + x]);
			// valuef is the unscaled sum the byte is made from.
			ASSERT_EQ(int(map[y * S + x]), 128 + int(std::floor(single.valuef(x, y, 1) * 19.0f / 32.0f)));
		}
	const perlinnoise p(64, 2, 16);
	// values returns a w*h block in row-major order. Starting at x = 60 on a 64-wide map, the 7
	// columns run past the edge and wrap.
	const auto rect = p.values(60, 3, 7, 4, 3);
	const auto rectf = p.valuesf(60, 3, 7, 4, 3);
	for (unsigned j = 0; j < 4; ++j)
		for (unsigned i = 0; i < 7; ++i) {
			EXPECT_EQ(rect[j * 7 + i], p.value(60 + i, 3 + j, 3));
			EXPECT_EQ(rectf[j * 7 + i], p.valuef(60 + i, 3 + j, 3));
		}
}

TEST(perlinnoise, map_tiles_seamlessly)
{
	std::srand(5);
	const perlinnoise p(128, 4, 64);
	const unsigned S = p.get_size();
	// The linear map and the quadratic map are both checked.
	for (const auto& map : {p.generate(), p.generate_sqr()}) {
		int inner = 0, seam = 0;
		for (unsigned y = 0; y < S; ++y) {
			for (unsigned x = 0; x + 1 < S; ++x)
				inner = std::max(inner, std::abs(map[y * S + x + 1] - map[y * S + x]));
			// This compares the first and last entries of row y across the horizontal seam. The
			// next line does the same for column y across the vertical seam.
			seam = std::max(seam, std::abs(map[y * S] - map[y * S + S - 1]));
			seam = std::max(seam, std::abs(map[y] - map[(S - 1) * S + y]));
		}
		// A nonzero inner step shows the map is not flat, so the seam bound has meaning.
		EXPECT_GT(inner, 0);
		// The map tiles when no jump across a wrap edge exceeds the largest step inside it.
		EXPECT_LE(seam, inner);
	}
}

TEST(perlinnoise3d, levels_checks_and_values)
{
	std::srand(3);
	const perlinnoise3d p(16, 2, 8);
	// Side 16 with frequencies 2 to 8 gives 3 levels.
	ASSERT_EQ(p.get_number_of_levels(), 3u);
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise3d(16, 3, 8); }), "sizeminfreq is not power of two");
	EXPECT_EQ(exception_text<std::invalid_argument>([] { perlinnoise3d(4, 2, 8); }), "sizemaxfreq out of range");
	float lo = 0, hi = 0;
	// generate reports the minimum and maximum through its reference arguments.
	const std::vector<float> v = p.generate(lo, hi);
	ASSERT_EQ(v.size(), 16u * 16u * 16u);
	EXPECT_EQ(*std::min_element(v.begin(), v.end()), lo);
	EXPECT_EQ(*std::max_element(v.begin(), v.end()), hi);
	EXPECT_GE(lo, 0.0f);
	EXPECT_LT(hi, 1.75f); // 1 + 0.5 + 0.25
	// The index is z*256 + y*16 + x. A level count of 99 reads the same as all 3 levels.
	EXPECT_EQ(p.valuef(3, 5, 7, 99), v[7 * 256 + 5 * 16 + 3]);
	// x + 16 and z + 32 wrap onto the same voxel.
	EXPECT_EQ(p.valuef(3 + 16, 5, 7 + 32, 3), v[7 * 256 + 5 * 16 + 3]);
	EXPECT_EQ(p.valuef(3, 5, 7, 0), 0.0f);
	// Side 8 with frequencies 4 to 8 gives 2 levels, weighted 1 and 0.5. Filled with 0.5, every
	// voxel is 0.5 + 0.25 = 0.75.
	perlinnoise3d c(8, 4, 8);
	for (unsigned i = 0; i < c.get_number_of_levels(); ++i)
		std::fill(c.level(i).data.begin(), c.level(i).data.end(), 0.5f);
	c.generate(lo, hi);
	EXPECT_FLOAT_EQ(lo, 0.75f);
	EXPECT_FLOAT_EQ(hi, 0.75f);
}

TEST(simplex_noise, far_and_non_finite_points_stay_defined)
{
	// Octave sums multiply the point by up to 2^31, so cell indices leave the int range.
	for (const double far : {3e9, -3e9, 1e17, -1e17}) {
		// Far coordinates still give bounded values.
		EXPECT_LE(std::fabs(simplex_noise::interpolate2D({far, 0.5})), 1.5) << far;
		EXPECT_LE(std::fabs(simplex_noise::interpolate3D({0.5, far, 0.25})), 1.5) << far;
		EXPECT_LE(std::fabs(simplex_noise::interpolate4D({0.5, 0.25, far, 0.75})), 1.5) << far;
	}
	// 40 octaves scale the point up to 2^39, and the sum stays finite.
	EXPECT_TRUE(std::isfinite(simplex_noise::noise(vector3t<double>(0.3, 0.7, 0.1), 40, 0.5f)));
	// A point that is not a number yields no number, never an error.
	const double nan = std::numeric_limits<double>::quiet_NaN();
	EXPECT_TRUE(std::isnan(simplex_noise::interpolate2D({nan, 0.0})));
	EXPECT_TRUE(std::isnan(simplex_noise::interpolate3D({0.0, nan, 0.0})));
	EXPECT_TRUE(std::isnan(simplex_noise::interpolate4D({0.0, 0.0, nan, 0.0})));
}

TEST(perlinnoise, quadratic_reading_bends_towards_the_lower_neighbour)
{
	// One level of side 2 read half-way between two grid points (a quarter map width).
	perlinnoise p(64, 32, 32);
	ASSERT_EQ(p.get_number_of_levels(), 1u);
	perlinnoise::noise_func& nf = p.level(0);
	ASSERT_EQ(nf.size, 2u);
	// Raw fixed-point 16384 is 16384/65536 = 0.25 of the map width, which is half a cell on a
	// side-2 grid.
	const fixed32 half_cell = fixed32::from_raw(16384), zero = fixed32::from_raw(0);
	const struct { uint8_t grid[4]; fixed32 x, y; int expected; const char* what; } cases[] = {
		{{0, 255, 0, 255}, half_cell, zero, 63, "rising along the row: weight f^2"},
		{{255, 0, 255, 0}, half_cell, zero, 63, "falling along the row: weight 2f - f^2"},
		{{0, 0, 255, 255}, zero, half_cell, 63, "rising between rows"},
		{{255, 255, 0, 0}, zero, half_cell, 63, "falling between rows"},
		{{0, 255, 0, 255}, zero, zero, 0, "on a grid point"},
	};
	for (const auto& c : cases) {
		nf.data.assign(c.grid, c.grid + 4);
		// At f = 0.5 the weights are f^2 = 0.25 and 2f - f^2 = 0.75. A rise to 255 gives 255*0.25
		// = 63.75. A fall from 255 gives 255*(1 - 0.75) = 63.75. Both truncate to 63.
		EXPECT_EQ(int(nf.interpolate_sqr(c.x, c.y)), c.expected) << c.what;
	}
}
