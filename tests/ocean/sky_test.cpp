// The sky's pieces that need no OpenGL: dome layout, cloud texture coordinates, the noise
// maps and their sampling, the cloud image and the hourly cloud animation.
#include "ocean/sky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

TEST(sky, dome_of_64_by_16_sectors_has_1105_vertices_and_2110_indices)
{
	const sky::dome_geometry g = sky::build_dome(64, 16);
	EXPECT_EQ(g.vertices.size(), 1105u);
	EXPECT_EQ(g.angles.size(), 1105u);
	EXPECT_EQ(g.indices.size(), 2110u);
	for (std::uint32_t i : g.indices)
		ASSERT_LT(i, 1105u);
}

TEST(sky, dome_rings_run_from_the_horizon_to_the_zenith)
{
	const unsigned H = 8, V = 4;
	const sky::dome_geometry g = sky::build_dome(H, V);
	ASSERT_EQ(g.vertices.size(), (H + 1) * (V + 1));
	// vertex 0: east, just above the horizon; the last vertex of a ring repeats the first
	EXPECT_NEAR(g.vertices[0].x, 1.0f, 1e-5f);
	EXPECT_NEAR(g.vertices[0].z, 0.001f, 1e-5f);
	EXPECT_FLOAT_EQ(g.angles[0].y, 0.001f);
	for (unsigned j = 0; j <= V; ++j) {
		const auto& first = g.vertices[j * (H + 1)];
		const auto& last = g.vertices[j * (H + 1) + H];
		EXPECT_NEAR(first.x, last.x, 1e-5f) << j;
		EXPECT_NEAR(first.y, last.y, 1e-5f) << j;
	}
	// a quarter turn on: north; the azimuths count the other way round for the sky model
	EXPECT_NEAR(g.vertices[2].y, 1.0f, 1e-5f);
	EXPECT_NEAR(g.angles[2].x, 2 * M_PI - M_PI / 2, 1e-5);
	// rings crowd toward the horizon: the first ones at half the even spacing
	EXPECT_NEAR(g.angles[1 * (H + 1)].y, M_PI / 2 / V * 0.5, 1e-6);
	EXPECT_NEAR(g.angles[3 * (H + 1)].y, 3 * M_PI / 2 / V * std::pow(0.75, 1.3), 1e-6);
	EXPECT_FLOAT_EQ(g.angles[V * (H + 1)].y, 1.5707964f);
	EXPECT_NEAR(g.vertices[V * (H + 1)].z, 1.0f, 1e-6f);
	for (const auto& v : g.vertices)
		ASSERT_NEAR(v.length(), 1.0f, 1e-5f);

	// each band walks its upper and lower ring from vertex H down to 0, and joins the next
	EXPECT_EQ(g.indices[0], (H + 1) + H);
	EXPECT_EQ(g.indices[1], H);
	EXPECT_EQ(g.indices[2 * H], H + 1);
	EXPECT_EQ(g.indices[2 * H + 1], 0u);
	EXPECT_EQ(g.indices[2 * H + 2], 0u);
	EXPECT_EQ(g.indices[2 * H + 3], 2 * (H + 1) + H);
	EXPECT_EQ(g.indices[2 * H + 4], 2 * (H + 1) + H);
	EXPECT_EQ(g.indices.back(), (V - 1) * (H + 1));
}

TEST(sky, cloud_layer_maps_the_horizon_to_a_circle_and_the_zenith_to_the_centre)
{
	const auto tc = sky::cloud_texcoords(8, 4);
	ASSERT_EQ(tc.size(), 45u);
	EXPECT_NEAR(tc[0].x, 1.0f, 1e-5f);
	EXPECT_NEAR(tc[0].y, 0.5f, 1e-5f);
	EXPECT_NEAR(tc[2].x, 0.5f, 1e-5f);
	EXPECT_NEAR(tc[2].y, 1.0f, 1e-5f);
	for (unsigned i = 0; i <= 8; ++i)
		EXPECT_NEAR(std::hypot(tc[i].x - 0.5f, tc[i].y - 0.5f), 0.5f, 1e-5f) << i;
	for (unsigned i = 36; i < 45; ++i) {
		EXPECT_FLOAT_EQ(tc[i].x, 0.5f);
		EXPECT_FLOAT_EQ(tc[i].y, 0.5f);
	}
}

TEST(sky, cloud_weights_rise_along_a_half_cosine)
{
	const auto& t = sky::cloud_interpolation_table();
	EXPECT_EQ(t[0], 0u);
	EXPECT_EQ(t[128], 127u);	// cos(pi / 2) rounds to a hair above 0
	EXPECT_EQ(t[255], 255u);
	EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
}

TEST(sky, smoothing_wraps_around_and_stretches_to_the_full_range)
{
	const unsigned s = 4;
	// one bright cell in the corner: its neighbours across both edges get some of it
	sky::bytemap m(s * s, 0);
	m[0] = 200;
	sky::smooth_and_equalize_bytemap(s, m);
	EXPECT_EQ(m[0], 255);			    // 200/4 = 50, the maximum
	EXPECT_EQ(m[1 * s + 0], 25 * 255 / 50);	    // direct neighbour: 200/8
	EXPECT_EQ(m[3 * s + 0], 25 * 255 / 50);	    // across the top edge
	EXPECT_EQ(m[3 * s + 3], 12 * 255 / 50);	    // diagonal across the corner: 200/16
	EXPECT_EQ(m[2 * s + 2], 0);

	// a flat map has no range to stretch and keeps its smoothed values
	sky::bytemap flat(s * s, 100);
	sky::smooth_and_equalize_bytemap(s, flat);
	for (auto v : flat)
		EXPECT_EQ(v, 100 / 8 * 0 + 400 / 8 + 100 / 4 + 400 / 16);
}

TEST(sky, noise_maps_are_one_equalised_map_per_level)
{
	std::srand(1943);
	const sky::noisemaps n = sky::compute_noisemaps();
	ASSERT_EQ(n.size(), sky::cloud_levels);
	for (const sky::bytemap& m : n) {
		ASSERT_EQ(m.size(), 16u * 16u);
		EXPECT_EQ(*std::min_element(m.begin(), m.end()), 0);
		EXPECT_EQ(*std::max_element(m.begin(), m.end()), 255);
	}
}

TEST(sky, levels_sample_their_maps_at_their_own_scale)
{
	sky::bytemap m(16 * 16);
	for (unsigned i = 0; i < m.size(); ++i)
		m[i] = std::uint8_t(i * 7);
	auto cell = [&](unsigned x, unsigned y) { return unsigned(m[y * 16 + x]); };
	// the finest level: one texel per cell, repeating every 16 texels
	EXPECT_EQ(sky::get_value_from_bytemap(3, 5, 4, m), cell(3, 5) * 256 * 256 >> 16);
	EXPECT_EQ(sky::get_value_from_bytemap(3 + 16, 5 + 32, 4, m), sky::get_value_from_bytemap(3, 5, 4, m));
	// the coarsest level: 16 texels per cell, exact at the cell corners, wrapping at 256
	EXPECT_EQ(sky::get_value_from_bytemap(2 * 16, 7 * 16, 0, m), cell(2, 7));
	EXPECT_EQ(sky::get_value_from_bytemap(15 * 16 + 8, 0, 0, m), (128 * cell(0, 0) + 128 * cell(15, 0)) >> 8);
	// in between, a mix of the neighbours
	const unsigned mid = sky::get_value_from_bytemap(2 * 16 + 4, 7 * 16, 0, m);
	EXPECT_GT(mid, std::min(cell(2, 7), cell(3, 7)));
	EXPECT_LT(mid, std::max(cell(2, 7), cell(3, 7)));
}

TEST(sky, cloud_image_clears_thin_cover_and_saturates_thick_cover)
{
	const sky::noisemaps empty(sky::cloud_levels, sky::bytemap(256, 0));
	const sky::noisemaps full(sky::cloud_levels, sky::bytemap(256, 255));
	const sky::noisemaps half(sky::cloud_levels, sky::bytemap(256, 100));
	auto all = [](const std::vector<std::uint8_t>& img, std::uint8_t v) {
		return img.size() == 256u * 256u && std::all_of(img.begin(), img.end(), [&](auto b) { return b == v; });
	};
	EXPECT_TRUE(all(sky::cloud_image(empty, empty, 0.0), 0));
	EXPECT_TRUE(all(sky::cloud_image(full, full, 0.0), 255));	// 491 at most
	// 100 per level sums to 100+50+25+12+6 = 193, 97 above the clear-sky threshold
	EXPECT_TRUE(all(sky::cloud_image(half, half, 0.3), 97));
	// the phase blends from the older set to the newer one
	EXPECT_TRUE(all(sky::cloud_image(empty, full, 0.0), 0));
	EXPECT_TRUE(all(sky::cloud_image(full, empty, 1.0), 0));
	EXPECT_TRUE(all(sky::cloud_image(empty, half, 1.0), 97));
	// blended bytes are truncated: 99.9 per level sums to 190, 94 above the threshold
	EXPECT_TRUE(all(sky::cloud_image(empty, half, 0.999), 94));
}

TEST(sky, clouds_morph_through_the_hour_in_256_steps)
{
	using action = sky::cloud_action;
	const double s = 1.0 / 3600;	// one second as a fraction of the hour
	const struct
	{
		const char* what;
		double phase, time;
		double new_phase;
		action act;
	} cases[] = {
		{"same time", 0.25, 900.0, 0.25, action::none},
		{"1/512 s later counts as no change", 0.25, 900.0 + 1.0 / 512, 0.25, action::none},
		{"within one 1/256 step", 0.25, 901.0, 0.25 + s, action::none},
		{"into the next 1/256 step", 0.25, 915.0, 0.25 + 15 * s, action::recompute},
		{"a later day, the same hour fraction", 0.25, 5 * 86400.0 + 7 * 3600.0 + 915.0, 0.25 + 15 * s,
		 action::recompute},
		{"back in time: the hour is finished", 0.5, 900.0, 0.25, action::new_set},
		{"the hour rolls over", 0.999, 3600.0 + 1.0, s, action::new_set},
	};
	for (const auto& c : cases) {
		double phase = c.phase;
		const action a = sky::advance_phase(phase, sky::cloud_phase_delta(c.time, phase));
		EXPECT_EQ(a, c.act) << c.what;
		EXPECT_NEAR(phase, c.new_phase, 1e-9) << c.what;
		EXPECT_GE(phase, 0.0) << c.what;
		EXPECT_LT(phase, 1.0) << c.what;
	}
}

}
