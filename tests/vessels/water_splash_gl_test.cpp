// A water splash's column over its life (its height, its curves of radius and opacity, which
// columns it draws when, and its end), and the three kinds drawn as they rise, stand and
// fall, side by side in front of the viewer, with the pictures saved into the build folder.
// Every splash takes its model from the model cache, which needs OpenGL.
#include "vessels/water_splash.h"

#include "ocean/scene_shot.h"

#include "render/display_fixture.h"
#include "render/shader.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace water_splash_gl_test {

const std::string ring = "splashring.png";
constexpr double distance_m = 90;
// The three kinds stand this far apart across the view, m.
constexpr double spacing_m = 30;

// A splash needs no more than the GL context for its model.
using water_splash_life = display_fixture::gl_test;

TEST_F(water_splash_life, the_column_rises_falls_freely_and_ends_where_it_was_made)
{
	test_game gm;
	const torpedo_water_splash s(gm, vector3t<double>(0, 0, 0));
	struct point
	{
		double t, height;
	};
	for (const point& p : {point{0, 0}, point{0.3, 18.75}, point{0.4, 20}, point{1.4, 15.097}, point{2.42, 0}})
		EXPECT_NEAR(p.height, s.compute_height(p.t), 0.05) << p.t << " s";
	EXPECT_NEAR(0.0, s.compute_height(s.get_lifetime()), 1e-9) << "down again exactly at the end";

	// stepped as the game steps it
	gun_shell_water_splash g(gm, vector3t<double>(12, -7, 0));
	const double dt = 1.0 / 30;
	double t = 0;
	while (g.is_alive()) {
		g.simulate(dt);
		t += dt;
		ASSERT_LT(t, 10.0);
	}
	EXPECT_NEAR(1.85, g.get_lifetime(), 0.005);
	EXPECT_GE(t, g.get_lifetime() + 0.5 - 1e-9) << "the delayed column falls for half a second more";
	EXPECT_LT(t, g.get_lifetime() + 0.5 + dt);
	EXPECT_EQ(vector3t<double>(12, -7, 0), g.get_pos()) << "no drift";
}

TEST_F(water_splash_life, each_kind_widens_and_fades_with_a_delayed_column_behind)
{
	test_game gm;
	struct kind_case
	{
		const char* name;
		std::unique_ptr<water_splash> s;
		double lifetime, radius0, top1, bottom1, alpha0;
	};
	kind_case cases[] = {
		{"torpedo", std::make_unique<torpedo_water_splash>(gm, vector3t<double>()), 2.42, 4, 7.2, 4.64, 0.8},
		{"depth charge", std::make_unique<depth_charge_water_splash>(gm, vector3t<double>()), 3.07, 6, 10.8, 6.96, 1.0},
		{"gun shell", std::make_unique<gun_shell_water_splash>(gm, vector3t<double>()), 1.85, 2.5, 4.5, 2.9, 0.5},
	};
	for (const kind_case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_NEAR(c.lifetime, c.s->get_lifetime(), 0.005);
		EXPECT_NEAR(c.radius0, c.s->get_radius_top(0), 1e-9);
		EXPECT_NEAR(c.radius0, c.s->get_radius_bottom(0), 1e-9);
		EXPECT_NEAR(c.top1, c.s->get_radius_top(1), 1e-9);
		EXPECT_NEAR(c.bottom1, c.s->get_radius_bottom(1), 1e-9);
		EXPECT_NEAR(c.alpha0, c.s->get_alpha(0), 1e-9);
		EXPECT_NEAR(0.0, c.s->get_alpha(1), 1e-9);
		for (double u = 0; u <= 1.0; u += 0.01) {
			EXPECT_GE(c.s->get_alpha(u), 0.0);
			EXPECT_LE(c.s->get_alpha(u), 1.0) << "an opacity, even for the highest splash";
			EXPECT_LE(c.s->get_radius_bottom(u), c.s->get_radius_top(u)) << "it widens upwards";
		}
	}

	const water_splash& s = *cases[0].s;
	struct when_case
	{
		double elapsed;
		bool delayed, main;
	};
	for (const when_case& c : {when_case{0.4, false, true}, when_case{0.6, true, true}, when_case{2.5, true, false}}) {
		const water_splash::columns cols = s.compute_columns(c.elapsed);
		EXPECT_EQ(c.delayed, cols.delayed.drawn) << c.elapsed;
		EXPECT_EQ(c.main, cols.main.drawn) << c.elapsed;
	}
	const water_splash::columns at = s.compute_columns(1.0);
	EXPECT_NEAR(1.2 * s.compute_height(0.5), at.delayed.height, 1e-9) << "higher";
	EXPECT_NEAR(0.8 * s.get_radius_top(0.5 / s.get_lifetime()), at.delayed.radius_top, 1e-9) << "narrower";
	EXPECT_NEAR(s.compute_height(1.0), at.main.height, 1e-9);
	EXPECT_NEAR(s.get_alpha(1.0 / s.get_lifetime()), at.main.alpha, 1e-9);
}

class water_splash_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		global_data::instance().get_texturecache().ref(ring);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		splashes[0] = std::make_unique<gun_shell_water_splash>(gm, vector3t<double>(-spacing_m, distance_m, 0));
		splashes[1] = std::make_unique<torpedo_water_splash>(gm, vector3t<double>(0, distance_m, 0));
		splashes[2] = std::make_unique<depth_charge_water_splash>(gm, vector3t<double>(spacing_m, distance_m, 0));
	}

	void TearDown() override
	{
		glDisable(GL_BLEND);
		global_data::instance().get_texturecache().unref(ring);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glsl_shader_setup::default_opaque->use();
		gl_test::TearDown();
	}

	/// Steps every splash to `elapsed` seconds after its start (those already killed stay),
	/// draws the living ones before a dark sea-blue background and answers the height in
	/// pixels of each one's lit column (0 for none).
	std::array<int, 3> draw_at(double elapsed)
	{
		for (auto& s : splashes)
			while (s->is_alive() && s->get_lifetime() - s->get_resttime() < elapsed - 1e-9)
				s->simulate(std::min(0.05, elapsed - (s->get_lifetime() - s->get_resttime())));
		glClearColor(0.1f, 0.2f, 0.3f, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glDisable(GL_DEPTH_TEST);
		scene_shot::look(0, 5, 60);
		for (auto& s : splashes) {
			if (!s->is_alive())
				continue;
			glPushMatrix();
			const vector3t<double> p = s->get_pos();
			glTranslated(p.x, p.y, p.z);
			s->display();
			glPopMatrix();
		}
		std::array<int, 3> heights{};
		const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
		std::vector<uint8_t> px(w * h * 3);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		for (int i = 0; i < 3; ++i) {
			const vector2t<int> left = scene_shot::screen_of(splashes[i]->get_pos() - vector3(12, 0, 0));
			const vector2t<int> right = scene_shot::screen_of(splashes[i]->get_pos() + vector3(12, 0, 0));
			int lo = int(h), hi = -1;
			for (int y = 0; y < int(h); ++y)
				for (int x = std::max(0, left.x); x < std::min(int(w), right.x); ++x) {
					const uint8_t* q = &px[(unsigned(y) * w + unsigned(x)) * 3];
					// brighter than the background by a visible step
					if (q[0] > 26 + 40) {
						lo = std::min(lo, y);
						hi = std::max(hi, y);
					}
				}
			heights[i] = hi < 0 ? 0 : hi - lo + 1;
		}
		return heights;
	}

	test_game gm;
	std::array<std::unique_ptr<water_splash>, 3> splashes;
};

TEST_F(water_splash_gl, the_three_kinds_rise_stand_and_fall)
{
	const std::array<int, 3> rising = draw_at(0.1);
	scene_shot::save("water_splash_rising");
	const std::array<int, 3> standing = draw_at(0.6);
	scene_shot::save("water_splash_standing");
	const std::array<int, 3> falling = draw_at(2.4);
	scene_shot::save("water_splash_falling");
	const std::array<int, 3> late = draw_at(3.2);
	scene_shot::save("water_splash_late");
	const char* const names[3] = {"gun shell", "torpedo", "depth charge"};
	for (int i = 0; i < 3; ++i) {
		SCOPED_TRACE(names[i]);
		EXPECT_GT(rising[i], 10) << "a column from the first moment";
		EXPECT_GT(standing[i], rising[i]) << "it rises";
	}
	EXPECT_LT(standing[0], standing[1]) << "a shell's splash is the lowest";
	EXPECT_LT(standing[1], standing[2]) << "a depth charge's the highest";
	EXPECT_EQ(0, falling[0]) << "the shell's splash is over";
	EXPECT_FALSE(splashes[0]->is_alive());
	EXPECT_LT(falling[1], standing[1]) << "the torpedo's columns fall";
	EXPECT_LT(falling[2], standing[2]) << "the depth charge's columns fall";
	EXPECT_EQ(0, late[1]) << "the torpedo's splash is over";
	EXPECT_GT(late[2], 10) << "the depth charge's delayed column still falls";
	EXPECT_LT(late[2], falling[2]);
}

} // namespace water_splash_gl_test
