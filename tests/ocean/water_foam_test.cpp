// The geometry of a ship's hull and wake foam and the hull foam's texture, without GL.
#include "ocean/water.h"

#include "render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A ship 40 m long and 10 m wide heading east at (100, 50), seen from (90, 50, 5).
water::ship_foam eastbound()
{
	water::ship_foam s;
	s.pos = vector2t<double>(100, 50);
	s.heading = 90 + 720;  // whole turns don't matter
	s.length = 40;
	s.width = 10;
	return s;
}

const vector3t<double> viewer(90, 50, 5);

}

TEST(water_foam_geometry, hull_quad_spans_the_ship_counter_clockwise)
{
	const std::vector<vector3t<float>> c = water::hull_foam_corners(eastbound(), viewer);
	ASSERT_EQ(c.size(), 4u);
	const vector3t<float> want[4] = {{30, -5, -5}, {30, 5, -5}, {-10, 5, -5}, {-10, -5, -5}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_NEAR(c[i].x, want[i].x, 1e-4f) << "corner " << i;
		EXPECT_NEAR(c[i].y, want[i].y, 1e-4f) << "corner " << i;
		EXPECT_EQ(c[i].z, want[i].z) << "corner " << i;
	}
}

TEST(water_foam_geometry, wake_widens_and_fades_with_age)
{
	struct record
	{
		double age;
		double half_width;
		int alpha;
	};
	const record rows[5] = {
		{0, 0.0, 255},                                    // just laid: no width yet
		{10, 2 * 8.0 * (1 - 1 / (10 * 0.25 + 1)), 170},   // two thirds left
		{30, 2 * 8.0 * (1 - 1 / (30 * 0.25 + 1)), 0},     // faded out
		{40, 2 * 8.0 * (1 - 1 / (40 * 0.25 + 1)), 0},     // older still
		{5, 2 * 8.0 * (1 - 1 / (5 * 0.25 + 1)), 0},       // the oldest record always fades out
	};
	water::ship_foam s = eastbound();
	const double now = 100;
	const vector2t<double> east(1, 0);
	for (const record& r : rows)
		s.trail.push_back({s.pos - east * (8 * r.age), east, now - r.age, 8.0});
	const primitives_plain strip = water::wake_strip(now, s, viewer);
	ASSERT_EQ(strip.vertices.size(), 12u);
	ASSERT_EQ(strip.colors.size(), 12u);
	// the strip opens at the bow, solid
	EXPECT_NEAR(strip.vertices[0].x, 30.0f, 1e-4f);
	EXPECT_EQ(strip.vertices[0], strip.vertices[1]);
	EXPECT_EQ(strip.colors[0].a, 255);
	EXPECT_FLOAT_EQ(strip.texcoords[0].y, 10.0f);
	EXPECT_EQ(strip.texcoords[1].x, 1.0f);
	for (int i = 0; i < 5; ++i) {
		const vector3t<float>& a = strip.vertices[2 * i + 2];
		const vector3t<float>& b = strip.vertices[2 * i + 3];
		EXPECT_NEAR((a.y - b.y) / 2, -rows[i].half_width, 1e-4) << "record " << i;  // starboard is south
		EXPECT_NEAR(a.x, b.x, 1e-4f) << "record " << i;
		EXPECT_EQ(a.z, -5.0f);
		EXPECT_EQ(strip.colors[2 * i + 2].a, rows[i].alpha) << "record " << i;
		EXPECT_EQ(strip.colors[2 * i + 3].a, rows[i].alpha) << "record " << i;
		EXPECT_FLOAT_EQ(strip.texcoords[2 * i + 2].y, float((now - rows[i].age) * 0.1)) << "record " << i;
	}
	EXPECT_TRUE(water::wake_strip(now, eastbound(), viewer).vertices.empty()) << "no trail, no wake";
}

TEST(water_foam_geometry, hull_foam_texture_is_a_soft_disc)
{
	const std::vector<uint8_t> px = water::hull_foam_pixels();
	ASSERT_EQ(px.size(), 2u * 256 * 256);
	const auto alpha = [&](unsigned x, unsigned y) { return int(px[2 * (y * 256 + x) + 1]); };
	EXPECT_EQ(alpha(128, 128), 255);
	EXPECT_EQ(alpha(222, 127), 255);                // 94 texels out
	EXPECT_EQ(alpha(237, 127), 255 * 19 / 32);      // 109 texels out: on the rim
	EXPECT_EQ(alpha(0, 0), 0);
	EXPECT_EQ(alpha(255, 127), 255 / 32);           // 127 texels out: the rim's last texel
	for (size_t k = 0; k < px.size(); k += 2)
		ASSERT_EQ(px[k], 255);
}
