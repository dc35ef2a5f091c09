// The generators of the particles' pictures: smoothed and fractal noise, upscaling with
// cosine weights, and the fire's heat map.
#include "ocean/particle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class particle_display : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// the cosine weights as the texture set's construction makes them
		for (unsigned i = 0; i < 256; ++i)
			particle::interpolate_func[i] = float(0.5 - 0.5 * std::cos(i * M_PI / 256));
		std::srand(1939);
	}
};

TEST_F(particle_display, smoothed_noise_spans_the_byte_range)
{
	for (unsigned s : {4u, 16u, 64u}) {
		const auto m = particle::make_2d_smoothed_noise_map(s);
		ASSERT_EQ(m.size(), s * s);
		EXPECT_EQ(*std::min_element(m.begin(), m.end()), 0) << s;
		EXPECT_GE(*std::max_element(m.begin(), m.end()), 240) << s;
	}
	std::srand(7);
	const auto a = particle::make_2d_smoothed_noise_map(16);
	std::srand(7);
	EXPECT_EQ(particle::make_2d_smoothed_noise_map(16), a) << "the same draws give the same map";
}

TEST_F(particle_display, upscaling_meets_the_map_at_its_cells_and_wraps)
{
	const unsigned m = 4, s = 16, c = s / m;
	std::vector<std::uint8_t> map(m * m);
	for (unsigned i = 0; i < map.size(); ++i)
		map[i] = std::uint8_t(10 + 15 * i);
	for (unsigned y = 0; y < m; ++y)
		for (unsigned x = 0; x < m; ++x)
			EXPECT_EQ(particle::interpolate_2d_map(map, m, x * c, y * c, s), map[y * m + x]);
	// half way between the last column and the first, across the edge
	EXPECT_EQ(particle::interpolate_2d_map(map, m, 3 * c + c / 2, 0, s), (map[3] + map[0]) / 2u);
	// a map as fine as the picture is copied
	for (unsigned i = 0; i < map.size(); ++i)
		EXPECT_EQ(particle::interpolate_2d_map(map, m, i % m, i / m, m), map[i]);
}

TEST_F(particle_display, smoke_noise_of_five_levels_stays_below_248)
{
	const auto n = particle::make_2d_perlin_noise(64, 2);
	ASSERT_EQ(n.size(), 64u * 64u);
	EXPECT_LT(*std::max_element(n.begin(), n.end()), 248);
	EXPECT_GT(*std::max_element(n.begin(), n.end()), 150) << "bright cores";
	EXPECT_LT(*std::min_element(n.begin(), n.end()), 100) << "thin edges";
}

TEST_F(particle_display, fire_rises_cools_and_is_fed_from_the_bottom_rows)
{
	const unsigned s = 64;
	// a uniformly hot field cools by about a twentieth per step as it rises
	const std::vector<std::uint8_t> hot(s * s, 200);
	const auto next = particle::compute_fire_frame(s, hot);
	for (unsigned y = 0; y + 2 < s; ++y) {
		for (unsigned x = 1; x + 1 < s; ++x) {
			ASSERT_GE(next[y * s + x], ((1800 - 63) * 28) >> 8);
			ASSERT_LE(next[y * s + x], (1800 * 28) >> 8);
		}
		EXPECT_EQ(next[y * s], 200) << "outer columns keep their heat";
		EXPECT_EQ(next[y * s + s - 1], 200);
	}

	// from a cold field only the two seed rows get heat, mostly in the middle half
	const std::vector<std::uint8_t> cold(s * s, 0);
	for (int step = 0; step < 50; ++step) {
		const auto f = particle::compute_fire_frame(s, cold);
		for (unsigned y = 0; y + 2 < s; ++y)
			for (unsigned x = 0; x < s; ++x)
				ASSERT_EQ(f[y * s + x], 0);
		for (unsigned row : {s - 2, s - 1}) {
			unsigned outside = 0;
			for (unsigned x = 0; x < s; ++x) {
				const unsigned v = f[row * s + x];
				ASSERT_TRUE(v == 0 || (v >= 200 && v <= 254)) << v;
				outside += v > 0 && (x < s / 4 || x >= 3 * s / 4);
			}
			EXPECT_LE(outside, s / 4 - 7 * s / 32) << "only the last spots may land outside";
			EXPECT_EQ(f[row * s], 0) << "never in the outer columns";
			EXPECT_EQ(f[row * s + s - 1], 0);
		}
	}
}

}

TEST(particle_visible_parts, hold_every_texel_a_filtered_level_may_read_and_cut_the_clear_rim)
{
	// A 64 x 64 picture clear but for texels 20..43 across and 24..31 down (alpha 1).
	std::vector<std::uint8_t> rgba(64 * 64 * 4, 255);
	for (unsigned y = 0; y < 64; ++y)
		for (unsigned x = 0; x < 64; ++x)
			rgba[(y * 64 + x) * 4 + 3] = x >= 20 && x <= 43 && y >= 24 && y <= 31 ? 1 : 0;
	const particle::visible_parts v = particle::find_visible_parts(rgba, 64, 64);
	// Level l reads the aligned blocks of 2^l texels around them, and a linear look-up reads
	// a block from half a block before it to one and a half after its start.
	const float texels[particle::atlas_levels][4] = {
		{19.5f, 23.5f, 44.5f, 32.5f}, {19, 23, 45, 33}, {18, 22, 46, 34}, {12, 20, 52, 36}, {8, 8, 56, 40},
	};
	for (unsigned l = 0; l < particle::atlas_levels; ++l)
		for (unsigned i = 0; i < 4; ++i)
			EXPECT_FLOAT_EQ(v[l][i], texels[l][i] / 64) << "level " << l << " side " << i;

	// Clear throughout: nothing to draw; seen at two corners: all of it.
	std::fill(rgba.begin(), rgba.end(), 0);
	for (const auto& part : particle::find_visible_parts(rgba, 64, 64))
		EXPECT_TRUE(part[2] <= part[0] && part[3] <= part[1]);
	rgba[3] = 255;
	rgba[(64 * 64 - 1) * 4 + 3] = 255;
	for (const auto& part : particle::find_visible_parts(rgba, 64, 64))
		EXPECT_EQ(part, (std::array<float, 4>{0, 0, 1, 1}));
}
