// The moon's generated normal map, its orientation toward the moon and the sun's direction
// in the disc's frame, which makes its phase.
#include "ocean/moon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::array<int, 3> texel(const std::vector<std::uint8_t>& map, unsigned x, unsigned y)
{
	const std::uint8_t* t = &map[(y * moon::normal_map_size + x) * 3];
	return {t[0], t[1], t[2]};
}

TEST(moon, normal_map_is_a_hemisphere_facing_the_viewer)
{
	const std::vector<std::uint8_t> map = moon::make_normal_map();
	ASSERT_EQ(map.size(), 256u * 256u * 3u);
	EXPECT_EQ(texel(map, 127, 127), (std::array<int, 3>{127, 127, 254}));	// centre: toward the viewer
	EXPECT_EQ(texel(map, 127, 0), (std::array<int, 3>{127, 254, 127}));	// top rim: up
	EXPECT_EQ(texel(map, 255, 127), (std::array<int, 3>{254, 127, 127}));	// right rim
	EXPECT_EQ(texel(map, 0, 0), (std::array<int, 3>{37, 217, 127}));	// corner: on the rim's line
	// every texel decodes to a unit normal
	for (unsigned y = 0; y < 256; y += 5)
		for (unsigned x = 0; x < 256; x += 5) {
			const auto t = texel(map, x, y);
			const double n[3] = {(t[0] - 127.5) / 127, (t[1] - 127.5) / 127, (t[2] - 127.5) / 127};
			ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 0.03) << x << ", " << y;
		}
}

TEST(moon, orientation_turns_the_x_axis_toward_the_moon)
{
	for (const vector3& d : {vector3(1, 0, 0), vector3(0, -1, 0), vector3(-0.6, 0.48, 0.64), vector3(0, 0, 1)}) {
		const vector3 n = d * (1.0 / d.length());
		const vector3 x = moon::orientation(n) * vector3(1, 0, 0);
		EXPECT_NEAR(x.x, n.x, 2e-3) << n;
		EXPECT_NEAR(x.y, n.y, 2e-3) << n;
		EXPECT_NEAR(x.z, n.z, 2e-3) << n;
	}
}

TEST(moon, sun_direction_in_the_disc_frame_gives_the_phase)
{
	const vector3 south_moon(0, -1000, 577);	// 30 degrees up in the south
	const struct
	{
		const char* phase;
		vector3 sun;
		float x, y, z;
	} cases[] = {
		{"full: the sun behind the viewer", -south_moon, 0, 0, 1},
		{"new: the sun behind the moon", south_moon * 400.0, 0, 0, -1},
		// facing south, the west lies to the right
		{"waxing half, lit from the right", vector3(-1, 0, 0), 1, 0, 0},
		{"waning half, lit from the left", vector3(5, 0, 0), -1, 0, 0},
	};
	for (const auto& c : cases) {
		const vector3f l = moon::light_direction(south_moon, c.sun);
		EXPECT_NEAR(l.x, c.x, 1e-2f) << c.phase;
		EXPECT_NEAR(l.y, c.y, 1e-2f) << c.phase;
		EXPECT_NEAR(l.z, c.z, 1e-2f) << c.phase;
		EXPECT_NEAR(l.length(), 1.0f, 1e-5f) << c.phase;
	}
}

TEST(moon, missing_positions_give_a_full_disc_instead_of_nan)
{
	for (const auto& [m, s] : {std::pair{vector3(), vector3(1, 0, 0)}, std::pair{vector3(0, 1, 0), vector3()}}) {
		const vector3f l = moon::light_direction(m, s);
		EXPECT_EQ(l, vector3f(0, 0, 1));
	}
}

}
