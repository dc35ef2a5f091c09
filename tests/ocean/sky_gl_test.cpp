// The sky drawn for real: the dome's colours and opacity from the sun, light 0 from the sun
// or the moon, the cloud texture following the game time, the GL state it leaves, and
// pictures of noon, dusk and a moonlit night saved into the build folder.
#include "scene_shot.h"

#include "ocean/daysky.h"
#include "ocean/sky.h"

#include "render/display_fixture.h"

#include "math/tevMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using display_fixture::read_pixel;

namespace {

constexpr double view_dist = 30000.0;	// m
const vector3 viewer(0, 0, 6);
/// Far enough that only the direction counts, as for the game's sun and moon.
constexpr double sun_dist = 1.5e11, moon_dist = 3.8e8;

class sky_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		std::srand(1941);
		s = std::make_unique<class sky>(0.0, 64, 16);
	}
	void TearDown() override
	{
		s.reset();
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glDisable(GL_BLEND);
		glDisable(GL_FOG);
		glsl_shader_setup::default_opaque->use();
		gl_test::TearDown();
	}

	/// One frame as a 3D view draws it: recolour, clear with the horizon colour, draw the
	/// main pass with blending.
	void frame(const vector3& sun, const vector3& moon)
	{
		s->rebuild_colors(sun, moon, viewer);
		const colorf h(s->get_dome_colors()[0]);
		// the dome's opacity fades the horizon colour out at night
		glClearColor(h.r * h.a, h.g * h.a, h.b * h.a, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		s->display(colorf(1, 1, 1, 1), viewer, view_dist, false);
	}

	/// Where a direction from the viewer lands on the screen, (x, y) from the lower left.
	static vector2t<int> screen_of(const vector3& dir) { return scene_shot::screen_of(dir * (0.95 * view_dist)); }

	std::unique_ptr<class sky> s;
};

int brightness(const std::array<uint8_t, 4>& p)
{
	return (p[0] + p[1] + p[2]) / 3;
}

TEST_F(sky_gl, dome_and_horizon_colour_follow_the_sky_model)
{
	EXPECT_EQ(s->get_dome_vertex_count(), 1105u);
	EXPECT_EQ(s->get_dome_index_count(), 2110u);
	EXPECT_EQ(s->get_dome_colors()[0], color(0, 0, 0, 255)) << "black until the first recolouring";

	// the sun in the north-west, 20 degrees up
	const vector3 sun = scene_shot::toward(315, 20, sun_dist);
	s->rebuild_colors(sun, scene_shot::toward(90, 10, moon_dist), viewer);
	const vector3 dir = sun * (1.0 / sun.length());
	const float az = float(std::atan2(dir.y, dir.x));
	const float el = float(tevMath::instance().arc_trig_func_interpolate(dir.z, 0));
	const colorf want = daysky(-az, el, 2.0f).get_color(float(2 * M_PI), 0.001f, el);
	const color got = s->get_dome_colors()[0];
	EXPECT_NEAR(got.r, std::min(1.0f, want.r) * 255, 1.0);
	EXPECT_NEAR(got.g, std::min(1.0f, want.g) * 255, 1.0);
	EXPECT_NEAR(got.b, std::min(1.0f, want.b) * 255, 1.0);
	EXPECT_EQ(got.a, 255);
	// every vertex was coloured: the zenith is blue
	const color zenith = s->get_dome_colors().back();
	EXPECT_GT(zenith.b, zenith.r);
}

TEST_F(sky_gl, colours_follow_the_sun_in_half_degree_steps_and_fade_out_at_night)
{
	const vector3 moon = scene_shot::toward(90, 10, moon_dist);
	s->rebuild_colors(scene_shot::toward(200, 30, sun_dist), moon, viewer);
	const std::vector<color> before = s->get_dome_colors();
	s->rebuild_colors(scene_shot::toward(200.4, 30, sun_dist), moon, viewer);
	EXPECT_EQ(s->get_dome_colors(), before) << "less than half a degree: kept";
	s->rebuild_colors(scene_shot::toward(201.5, 30, sun_dist), moon, viewer);
	EXPECT_NE(s->get_dome_colors(), before) << "more than half a degree: recoloured";

	const struct
	{
		double sun_z;
		int alpha;
	} cases[] = {{0.5, 255}, {0.0, 255}, {-0.125, 127}, {-0.2, 51}, {-0.26, 0}, {-0.9, 0}};
	for (const auto& c : cases) {
		const vector3 sun(0.3, std::sqrt(1 - 0.09 - c.sun_z * c.sun_z), c.sun_z);
		s->rebuild_colors(sun * sun_dist, moon, viewer);
		for (const color& col : s->get_dome_colors())
			ASSERT_EQ(col.a, c.alpha) << "sun z " << c.sun_z;
	}
}

TEST_F(sky_gl, light_zero_follows_the_sun_by_day_and_the_moon_by_night)
{
	const vector3 moon = scene_shot::toward(90, 30, moon_dist);
	const vector3 moon_dir = moon * (1.0 / moon.length());
	const struct
	{
		double sun_elevation;
		bool sun_lights;
	} cases[] = {{40, true}, {0.5, true}, {0, false}, {-20, false}};
	for (const auto& c : cases) {
		const vector3 sun = scene_shot::toward(250, c.sun_elevation, sun_dist);
		s->rebuild_colors(sun, moon, viewer);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glEnable(GL_BLEND);
		s->display(colorf(1, 1, 1, 1), viewer, view_dist, false);
		GLfloat pos[4];
		glGetLightfv(GL_LIGHT0, GL_POSITION, pos);
		const vector3 want = (c.sun_lights ? sun * (1.0 / sun.length()) : moon_dir) * view_dist;
		EXPECT_NEAR(pos[0], want.x, 1.0) << c.sun_elevation;
		EXPECT_NEAR(pos[1], want.y, 1.0) << c.sun_elevation;
		EXPECT_NEAR(pos[2], want.z, 1.0) << c.sun_elevation;
		EXPECT_EQ(pos[3], 0.0f) << "a directional light";
	}
}

TEST_F(sky_gl, drawing_leaves_depth_fog_and_blending_as_the_scene_expects)
{
	for (bool mirrored : {true, false}) {
		s->rebuild_colors(scene_shot::toward(180, 30, sun_dist), scene_shot::toward(0, 30, moon_dist), viewer);
		glEnable(GL_BLEND);
		glBlendFunc(GL_ONE, GL_ONE);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_FOG);
		s->display(colorf(1, 1, 1, 1), viewer, view_dist, mirrored);
		EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
		EXPECT_TRUE(glIsEnabled(GL_FOG));
		GLboolean depth_writes = GL_FALSE;
		glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
		EXPECT_TRUE(depth_writes);
		GLint src = 0, dst = 0, buffer = -1, elements = -1;
		glGetIntegerv(GL_BLEND_SRC, &src);
		glGetIntegerv(GL_BLEND_DST, &dst);
		EXPECT_EQ(src, GL_SRC_ALPHA);
		EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
		glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
		glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
		EXPECT_EQ(buffer, 0);
		EXPECT_EQ(elements, 0);
		EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
		EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
		EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
		GLint attrib_on = 1;
		glGetVertexAttribiv(glsl_shader_setup::idx_c_color, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attrib_on);
		EXPECT_FALSE(attrib_on);
	}
}

TEST_F(sky_gl, cloud_texture_follows_the_game_time)
{
	const unsigned made = s->get_cloud_texture_count();
	EXPECT_EQ(made, 1u) << "one cloud picture at construction";
	const double t0 = 10 * 86400.0 + 14 * 3600.0;	// 14:00 on a day
	s->set_time(t0);
	EXPECT_EQ(s->get_cloud_phase(), 0.0);
	s->set_time(t0 + 1.0 / 512);
	EXPECT_EQ(s->get_cloud_texture_count(), made) << "1/512 s: no change";
	s->set_time(t0 + 10.0);
	EXPECT_EQ(s->get_cloud_texture_count(), made) << "still in the first 1/256 of the hour";
	s->set_time(t0 + 20.0);
	EXPECT_EQ(s->get_cloud_texture_count(), made + 1) << "the next 1/256 of the hour";
	EXPECT_NEAR(s->get_cloud_phase(), 20.0 / 3600, 1e-9);
	s->set_time(t0 + 10.0);
	EXPECT_EQ(s->get_cloud_texture_count(), made + 1) << "back in time: a new set, no new picture";
	EXPECT_NEAR(s->get_cloud_phase(), 10.0 / 3600, 1e-9);
	EXPECT_EQ(s->get_time(), t0 + 10.0);
}

TEST_F(sky_gl, noon_shows_a_blue_sky_with_clouds)
{
	const vector3 sun = scene_shot::toward(175, 50, sun_dist);
	scene_shot::look(155, 28);
	frame(sun, scene_shot::toward(330, -30, moon_dist));
	scene_shot::save("sky_noon");
	// high up the sky is blue; near the horizon paler
	const auto high = read_pixel(200, 700), low = read_pixel(200, 300);
	EXPECT_GT(high[2], high[0] + 40);
	EXPECT_GT(brightness(low), 100);
	// the sun's glow
	const vector2t<int> at = screen_of(sun * (1.0 / sun.length()));
	ASSERT_TRUE(at.x >= 0 && at.x < 1024 && at.y >= 0 && at.y < 768) << "the sun is in view";
	EXPECT_GT(brightness(read_pixel(at.x, at.y)), 215);
	EXPECT_GT(brightness(read_pixel(at.x, at.y)), brightness(read_pixel(at.x - 400, at.y)) + 40);
}

TEST_F(sky_gl, dusk_glows_red_toward_the_sun)
{
	const vector3 sun = scene_shot::toward(270, 1.0, sun_dist);
	scene_shot::look(265, 12);
	frame(sun, scene_shot::toward(100, 5, moon_dist));
	scene_shot::save("sky_dusk");
	const vector2t<int> at = screen_of(sun * (1.0 / sun.length()));
	const auto near_sun = read_pixel(at.x + 150, at.y + 20);
	EXPECT_GT(near_sun[0], near_sun[2] + 60) << "red and gold beside the sun";
	const auto above = read_pixel(at.x, 760);
	EXPECT_LT(brightness(above), brightness(near_sun)) << "darker overhead";
}

TEST_F(sky_gl, night_shows_the_moon_and_the_stars)
{
	// the sun deep below the northern horizon, the moon high in the south-east: nearly full
	const vector3 sun = scene_shot::toward(0, -40, sun_dist);
	const vector3 moon = scene_shot::toward(150, 30, moon_dist);
	scene_shot::look(160, 25);
	frame(sun, moon);
	scene_shot::save("sky_night");

	const vector2t<int> m = screen_of(moon * (1.0 / moon.length()));
	ASSERT_TRUE(m.x > 40 && m.x < 984 && m.y > 40 && m.y < 728) << "the moon is in view";
	EXPECT_GT(brightness(read_pixel(m.x, m.y)), 120) << "the moon's disc is bright";

	// a dark sky with many small points of light
	std::vector<uint8_t> px(1024 * 768 * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	unsigned dark = 0, points = 0;
	for (int y = 1; y < 767; ++y)
		for (int x = 1; x < 1023; ++x) {
			if (std::abs(x - m.x) < 80 && std::abs(y - m.y) < 80)
				continue;
			auto b = [&](int xx, int yy) {
				const uint8_t* p = &px[(yy * 1024 + xx) * 3];
				return (p[0] + p[1] + p[2]) / 3;
			};
			const int v = b(x, y);
			dark += v < 20;
			if (v > 60 && b(x - 1, y) < v && b(x + 1, y) <= v && b(x, y - 1) < v && b(x, y + 1) <= v)
				++points;
		}
	EXPECT_GT(dark, 1024u * 768u * 9 / 10);
	EXPECT_GT(points, 100u) << "stars";
}

}

namespace {

/// The mean difference per channel of window rows y0 and y1 (from the bottom).
double row_difference(int y0, int y1)
{
	double sum = 0;
	for (int x = 0; x < 1024; x += 2) {
		const auto a = read_pixel(x, y0), b = read_pixel(x, y1);
		for (int c = 0; c < 3; ++c)
			sum += std::abs(int(a[c]) - int(b[c]));
	}
	return sum / (3.0 * 512);
}

TEST_F(sky_gl, clouds_thin_out_toward_the_horizon_leaving_no_line_of_bare_sky)
{
	// Through the zoomed periscope, level, all round: the row at the horizon, under the cloud
	// layer's rim, looks like one a few rows higher. A cloud layer cut off at its rim left a
	// line of bare sky under the clouds there, which the sea's far edge broke into dashes.
	const vector3 sun = scene_shot::toward(175, 50, sun_dist);
	double worst = 0;
	int worst_bearing = 0;
	for (int b = 0; b < 360; b += 30) {
		scene_shot::look(b, 0, 13.31);
		frame(sun, scene_shot::toward(330, -30, moon_dist));
		const double d = row_difference(383, 392);
		if (d > worst) {
			worst = d;
			worst_bearing = b;
		}
	}
	scene_shot::look(worst_bearing, 0, 13.31);
	frame(sun, scene_shot::toward(330, -30, moon_dist));
	scene_shot::save("sky_horizon_zoomed");
	EXPECT_LT(worst, 6.0) << "at bearing " << worst_bearing;
}

}
