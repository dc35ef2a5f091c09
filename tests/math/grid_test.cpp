/*
 * Tests bivector and morton_bivector. bivector is a row-major grid whose at checks bounds and
 * throws out_of_range, and it offers sub_area, smooth upsampling with optional wrapping, wrapped
 * shifted addition and bounded Gaussian noise. morton_bivector is a square grid stored in Z order.
 * Moving either kind leaves the source with size zero, so any later access throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "math/bivector.h"
#include "math/morton_bivector.h"

#include "support/exception_text.h"

namespace {

// Builds a w by h grid and replaces its storage with v, read row by row, so v should hold w * h
// values.
bivector<float> grid(int w, int h, const std::vector<float>& v)
{
	bivector<float> g(vector2t<int>(w, h));
	g.data() = v;
	return g;
}

} // namespace

TEST(bivector, at_addresses_row_by_row_and_checks_bounds)
{
	bivector<float> g(vector2t<int>(3, 2));
	EXPECT_EQ(g.data(), std::vector<float>(6, 0.0f));
	g.at(2, 1) = 7;
	// The row-major index is y * width + x = 1 * 3 + 2 = 5.
	EXPECT_EQ(g.data()[5], 7);
	EXPECT_EQ(g.at(vector2t<int>(2, 1)), 7);
	using oor = std::out_of_range;
	// The int overload prints "x=3 y=0", while the vector overload prints the vector with a
	// semicolon; negative coordinates are rejected as well.
	EXPECT_EQ(exception_text<oor>([&] { g.at(3, 0); }), "bivector::at x=3 y=0");
	EXPECT_EQ(exception_text<oor>([&] { g.at(0, 2); }), "bivector::at x=0 y=2");
	EXPECT_EQ(exception_text<oor>([&] { g.at(vector2t<int>(0, 2)); }), "bivector::at x=0; y=2");
	EXPECT_EQ(exception_text<oor>([&] { g.at(-1, 0); }), "bivector::at x=-1 y=0");
}

TEST(bivector, sub_area)
{
	const bivector<float> g = grid(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
	const bivector<float> s = g.sub_area({1, 1}, {2, 2});
	EXPECT_EQ(s.get_size(), vector2t<int>(2, 2));
	EXPECT_EQ(s.data(), (std::vector<float>{5, 6, 8, 9}));
	using ia = std::invalid_argument;
	// When both offsets are bad the y message wins, as the second case shows, and a negative
	// offset is rejected too.
	EXPECT_EQ(exception_text<ia>([&] { g.sub_area({2, 0}, {2, 1}); }), "bivector::sub_area, offset.x invalid");
	EXPECT_EQ(exception_text<ia>([&] { g.sub_area({2, 2}, {2, 2}); }), "bivector::sub_area, offset.y invalid");
	EXPECT_EQ(exception_text<ia>([&] { g.sub_area({-1, 0}, {1, 1}); }), "bivector::sub_area, offset.x invalid");
}

TEST(bivector, smooth_upsampled_sizes)
{
	const bivector<float> g(vector2t<int>(3, 3));
	// A 3 by 3 grid grows to 2n - 1 = 5 per side without wrapping and to 2n = 6 with it, while a 2
	// by 5 base is refused.
	EXPECT_EQ(g.smooth_upsampled(false).get_size(), vector2t<int>(5, 5));
	EXPECT_EQ(g.smooth_upsampled(true).get_size(), vector2t<int>(6, 6));
	EXPECT_EQ(exception_text<std::invalid_argument>([] { bivector<float>(vector2t<int>(2, 5)).smooth_upsampled(false); }),
		  "bivector::smooth_upsampled base size invalid");
}

TEST(bivector, smooth_upsampled_ramp_row)
{
	std::vector<float> v;
	for (int y = 0; y < 3; ++y)
		v.insert(v.end(), {0, 16, 32, 48});
	const bivector<float> up = grid(4, 3, v).smooth_upsampled(false);
	ASSERT_EQ(up.get_size(), vector2t<int>(7, 5));
	// Each new value weighs its two neighbours by 0.5625 and the next two out by -0.0625. Between
	// 16 and 32 that is 0.5625 * 48 - 0.0625 * (0 + 48) = 24. Between 32 and 48 it is 45 - 0.0625
	// * (16 + 48) = 41, with the last value 48 reused past the end.
	const std::vector<float> row = {0, 7, 16, 24, 32, 41, 48};
	for (int y = 0; y < 5; ++y)
		for (int x = 0; x < 7; ++x)
			EXPECT_FLOAT_EQ(up.at(x, y), row[x]) << x << "," << y;
}

TEST(bivector, smooth_upsampled_keeps_old_values_and_constants)
{
	const std::vector<float> v = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4};
	const bivector<float> g = grid(5, 4, v);
	for (bool wrap : {false, true}) {
		const bivector<float> up = g.smooth_upsampled(wrap);
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 5; ++x)
				EXPECT_EQ(up.at(2 * x, 2 * y), g.at(x, y)) << "wrap " << wrap;
	}
	const bivector<float> c = grid(4, 4, std::vector<float>(16, 2.5f)).smooth_upsampled(true);
	for (float x : c.data())
		EXPECT_FLOAT_EQ(x, 2.5f);
	// A periodic grid: the extra last column lies between the last and the first one.
	const bivector<float> w = grid(4, 4, {0, 16, 32, 16, 0, 16, 32, 16, 0, 16, 32, 16, 0, 16, 32, 16})
					  .smooth_upsampled(true);
	// Column 7 lies between 16 and 0, with 32 and 16 as its outer neighbours: 9 - 2 - 1 = 6.
	EXPECT_FLOAT_EQ(w.at(7, 0), 16 * 0.5625f - 32 * 0.0625f - 16 * 0.0625f);
}

TEST(bivector, add_shifted_wraps_the_other_grid)
{
	bivector<float> other(vector2t<int>(4, 4));
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x)
			other.at(x, y) = float(10 * x + y);
	bivector<float> g(vector2t<int>(6, 2));
	// add_shifted returns the grid, so the chained calls add the values twice. Cell (x, y)
	// receives other((x + 5) mod 4, (y - 1) mod 4), so for example (5, 1) takes other(2, 0).
	g.add_shifted(other, {5, -1}).add_shifted(other, {5, -1});
	EXPECT_EQ(g.at(0, 0), 2 * other.at(1, 3));
	EXPECT_EQ(g.at(3, 0), 2 * other.at(0, 3));
	EXPECT_EQ(g.at(5, 1), 2 * other.at(2, 0));
}

TEST(bivector, gauss_noise_is_bounded_and_reproducible)
{
	bivector<float> a(vector2t<int>(32, 32)), b(vector2t<int>(32, 32));
	random_generator ga(42), gb(42);
	a.add_gauss_noise(3.0f, ga);
	b.add_gauss_noise(3.0f, gb);
	// Equal seeds give equal noise, and no value leaves [-3, 3].
	EXPECT_EQ(a.data(), b.data());
	double sum = 0, sq = 0;
	for (float v : a.data()) {
		EXPECT_LE(std::abs(v), 3.0f);
		sum += v;
		sq += double(v) * v;
	}
	const double n = double(a.data().size());
	// Standard deviation 1/pi of the unit draw (slightly less after the cut at +-1).
	EXPECT_NEAR(sum / n, 0.0, 0.1);
	EXPECT_NEAR(std::sqrt(sq / n) / 3.0, 0.318, 0.03);
	// Each accepted value consumes an even number of draws, at least two.
	struct counting_generator : random_generator {
		unsigned draws = 0;
		uint32_t rnd() override { ++draws; return random_generator::rnd(); }
	} counter;
	bivector<float> some(vector2t<int>(5, 7));
	some.add_gauss_noise(1.0f, counter);
	EXPECT_EQ(counter.draws % 2, 0u);
	// 35 cells at two draws or more make at least 70 draws.
	EXPECT_GE(counter.draws, 2u * 35u);
}

TEST(morton_bivector, z_order_indices_and_bounds)
{
	morton_bivector<short> m(4);
	const struct { int x, y; uint32_t index; } cases[] = {
		{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}, {2, 0, 4}, {3, 3, 15}, {2, 1, 6}, {0, 2, 8}};
	for (const auto& c : cases) {
		EXPECT_EQ(m.index(c.x, c.y), c.index) << c.x << "," << c.y;
		m.at(c.x, c.y) = short(c.index + 100);
		EXPECT_EQ(m.data()[c.index], short(c.index + 100));
	}
	using oor = std::out_of_range;
	EXPECT_EQ(exception_text<oor>([&] { m.at(4, 0); }), "morton_bivector::at x=4 y=0");
	EXPECT_EQ(exception_text<oor>([&] { m.at(vector2t<int>(0, 4)); }), "morton_bivector::at x=0; y=4");
	// The largest side: 256, index of the far corner is the last value.
	morton_bivector<short> big(256);
	EXPECT_EQ(big.index(255, 255), 65535u);
	// Here x alone fills the even bits, so 255 gives 0x5555.
	EXPECT_EQ(big.index(255, 0), 0x5555u);
	// A side of 12 and a side of 512 are refused, unlike 4, 8 and 256.
	EXPECT_THROW(morton_bivector<short>(12), std::invalid_argument);
	EXPECT_THROW(morton_bivector<short>(512), std::invalid_argument);
}

TEST(morton_bivector, copy_keeps_values_by_position)
{
	morton_bivector<short> m(8);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 8; ++x)
			m.at(x, y) = short(x * 8 + y);
	const morton_bivector<short> c(m);
	EXPECT_EQ(c.get_size(), 8);
	EXPECT_EQ(c.data(), m.data());
	// The value written at (5, 3) was 5 * 8 + 3 = 43.
	EXPECT_EQ(c.at(5, 3), 43);
}

TEST(grids, moved_from_grid_is_empty_and_still_checked)
{
	// A grid that keeps its size after its values were moved away would pass the bounds
	// check and read freed storage.
	bivector<float> a(vector2t<int>(3, 2));
	a.at(2, 1) = 5.0f;
	bivector<float> b(std::move(a));
	EXPECT_EQ(b.at(2, 1), 5.0f);
	EXPECT_EQ(a.get_size(), vector2t<int>(0, 0));
	EXPECT_THROW(a.at(0, 0), std::out_of_range);
	bivector<float> c;
	c = std::move(b);
	EXPECT_EQ(c.get_size(), vector2t<int>(3, 2));
	EXPECT_EQ(b.get_size(), vector2t<int>(0, 0));
	EXPECT_THROW(b.at(0, 0), std::out_of_range);

	// The same holds for morton_bivector, for the move constructor and move assignment alike.
	morton_bivector<short> m(4);
	m.at(3, 3) = 7;
	morton_bivector<short> n(std::move(m));
	EXPECT_EQ(n.at(3, 3), 7);
	EXPECT_EQ(m.get_size(), 0);
	EXPECT_THROW(m.at(0, 0), std::out_of_range);
	morton_bivector<short> k;
	k = std::move(n);
	EXPECT_EQ(k.at(3, 3), 7);
	EXPECT_EQ(n.get_size(), 0);
	EXPECT_THROW(n.at(0, 0), std::out_of_range);
}
