// The water drawn for real: construction with its shaders, textures and loading lines, the
// phase's normal map, the light-dependent colours, the reflection and foam targets, the
// surface seen from above and below, and pictures of a calm and a rough sea from above and
// below (and a ship's wake) saved into the build folder.
#include "scene_shot.h"

#include "ocean/sky.h"
#include "ocean/water.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "render/display_fixture.h"
#include "render/shader.h"
#include "render/texture.h"
#include "support/game_options.h"
#include "resources/global_data.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using display_fixture::read_pixel;

namespace {

// The view distance handed to both the water's and the sky's display calls.
constexpr double view_dist = 30000.0;  // m

// Settings for a small sea: 8 phases, 32 FFT samples per side, detail 32, a 64 m tile. The
// construction test expects 3 levels from these.
water_settings small_settings()
{
	water_settings s;
	s.wave_phases = 8;
	s.wave_fft_res = 32;
	s.water_detail = 32;
	s.wavetile_length = 64.0f;
	return s;
}

/// The colour of the pixel at (x, y) from the lower left.
display_fixture::pixel_rgb rgb_at(int x, int y)
{
	// read_pixel counts rows from the bottom, as GL does. Only red, green and blue are kept.
	const auto p = read_pixel(x, y);
	return {p[0], p[1], p[2]};
}

// Fixture shared by the GL water tests. SetUp fixes the random seed and empties the loading lines,
// so each test sees the same sea and only its own progress lines. TearDown restores matrices,
// viewport and the default shader for the next test.
class water_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		// A fixed seed, so anything drawn from std::rand is the same on every run.
		std::srand(1943);
		loading_screen_messages.clear();
	}
	void TearDown() override
	{
		// The water goes first, before the base class takes down its GL state.
		w.reset();
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glViewport(0, 0, GLsizei(display_fixture::window_w), GLsizei(display_fixture::window_h));
		glsl_shader_setup::default_opaque->use();
		gl_test::TearDown();
	}

	void make(const water_settings& s = small_settings(), double time = 0.0)
	{
		// Replaces any earlier water; time is the sea's starting time.
		w = std::make_unique<water>(time, s);
	}

	/// Light 0 as the sky sets it: a directional sun, given with the camera's matrix.
	static void sun_light(double bearing, double elevation)
	{
		// The fourth component 0 makes the light directional. GL transforms the position by the
		// current modelview, so this must follow the camera set-up.
		const vector3 d = scene_shot::toward(bearing, elevation);
		const GLfloat pos[4] = {GLfloat(d.x), GLfloat(d.y), GLfloat(d.z), 0};
		const GLfloat diffuse[4] = {1, 0.95f, 0.85f, 1}, ambient[4] = {0.25f, 0.25f, 0.28f, 1};
		glLightfv(GL_LIGHT0, GL_POSITION, pos);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
		glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
	}

	/// One frame of the water alone over a cleared screen, the reflection texture a plain
	/// sky blue.
	void water_frame(const vector3& viewer, double bearing, double elevation, bool under,
			 const std::vector<water::ship_foam>& ships = {})
	{
		// The order matters. The camera comes first, then the light under it. The reflection
		// target is filled plain sky blue, and the viewport is restored because binding the target
		// changes it. Then the screen is cleared black, so undrawn pixels stay black, and foam is
		// computed before display reads it.
		scene_shot::look(bearing, elevation, 70);
		sun_light(30, 20);
		w->set_refraction_color(colorf(1, 1, 1));
		w->refltex_render_bind();
		glClearColor(0.55f, 0.7f, 0.85f, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		w->refltex_render_unbind();
		glViewport(0, 0, GLsizei(display_fixture::window_w), GLsizei(display_fixture::window_h));
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		w->compute_amount_of_foam_texture(w->get_time(), viewer, ships);
		w->display(viewer, view_dist, under);
	}

	std::unique_ptr<water> w;
};

/// A ship of 80 x 10 m heading north-east at 8 m/s, its trail of 30 records 5 m apart.
water::ship_foam steaming_ship(double now)
{
	// The trail spacing and timestamps agree with 8 m/s. Record 0 lies 5 m back and is 0.625 s
	// old; record 29 lies 150 m back and is 18.75 s old.
	water::ship_foam s;
	s.heading = 45;
	s.length = 80;
	s.width = 10;
	s.speed = 8;
	const vector2t<double> dir(std::sqrt(0.5), std::sqrt(0.5));
	s.pos = dir * 60.0;
	for (int i = 0; i < 30; ++i) {
		const double back = 5.0 * (i + 1);
		s.trail.push_back({s.pos - dir * back, dir, now - back / 8.0, 8.0});
	}
	return s;
}

}

TEST_F(water_gl, builds_with_every_uniform_its_programs_look_up)
{
	make();
	EXPECT_EQ(w->get_nr_of_levels(), 3u);
	// The expected patch count for the three levels, 72 * 3 - 67 = 149.
	EXPECT_EQ(w->get_patches().size(), size_t(72 * 3 - 67));
	// every uniform and the foam attribute are active in our shaders (reflection_mvp with the
	// high-quality switch, the only case in which it is set): none was optimised away
	const bool hq = glsl_shader::enable_hqsfx;
	// reflection_mvp exists only with the high-quality switch, so it is turned on here and
	// restored after both programs are checked. ~0u is the "not found" location.
	glsl_shader::enable_hqsfx = true;
	glsl_shader_setup setup_w(get_data_dir() + "shaders/water.vshader", get_data_dir() + "shaders/water.fshader");
	setup_w.use();
	for (const char* u : {"noise_xform_0", "noise_xform_1", "reflection_mvp", "viewpos", "upwelltop", "upwellbot",
			      "upwelltopbot", "tex_normal", "tex_reflection", "tex_foam", "tex_foamamount", "foam_transform",
			      "reflection_transform", "reflection_area"})
		EXPECT_NE(setup_w.get_program().get_uniform_location(u), ~0u) << "water: " << u;
	EXPECT_NE(setup_w.get_program().get_vertex_attrib_index("amount_of_foam"), ~0u);
	glsl_shader_setup setup_u(get_data_dir() + "shaders/under_water.vshader",
				  get_data_dir() + "shaders/under_water.fshader");
	setup_u.use();
	for (const char* u : {"noise_xform_0", "noise_xform_1", "viewpos", "upwelltop", "upwellbot", "upwelltopbot",
			      "tex_normal"})
		EXPECT_NE(setup_u.get_program().get_uniform_location(u), ~0u) << "under_water: " << u;
	glsl_shader::enable_hqsfx = hq;
	// progress lines in order
	std::vector<std::string> lines(loading_screen_messages.begin(), loading_screen_messages.end());
	ASSERT_GE(lines.size(), 3u);
	// Only the last three lines are checked, each by its prefix: rfind at position 0 returning 0
	// means the line starts with that text.
	const std::vector<std::string> last(lines.end() - 3, lines.end());
	EXPECT_EQ(last[0].rfind("water maps inited (", 0), 0u) << last[0];
	EXPECT_EQ(last[1].rfind("water height data computed (", 0), 0u) << last[1];
	EXPECT_EQ(last[2].rfind("water created (", 0), 0u) << last[2];
	// the reflection target has the window's size (high quality)
	EXPECT_EQ(w->get_reflection_texture().get_width(), display_fixture::window_w);
	EXPECT_EQ(w->get_foam_amount_texture().get_width(), 256u);
}

TEST_F(water_gl, refuses_a_bad_option_by_name)
{
	// Every option is valid but wave_fft_res. The message must name that option, its range and the
	// bad value. The option is set back to 128 afterwards so later tests get a valid set.
	cfg& c = cfg::instance();
	c.register_option("wave_phases", 256);
	c.register_option("wavetile_length", 256.0f);
	c.register_option("wave_tidecycle_time", 10.24f);
	c.register_option("wave_fft_res", -5);
	c.register_option("water_detail", 128);
	c.register_option("use_hqsfx", true);
	EXPECT_EQ(display_fixture::message_of([] { water w(0.0, 0u); }),
		  "Ovix error: water: option wave_fft_res must lie between 8 and 1024, not -5");
	c.register_option("wave_fft_res", 128);
}

namespace {

/// A game that builds its water as a played game does.
class game_with_water : public game
{
public:
	// Builds the water through the game's own path, as a played game does.
	game_with_water() { create_water(); }
};

}

TEST_F(water_gl, game_answers_the_water_height_of_its_waves)
{
	// The small options must be registered before the game builds its water.
	register_small_game_options();
	game_with_water g;
	ASSERT_NE(g.get_water(), nullptr);
	double spread = 0;
	for (const vector2t<double> p : {vector2t<double>(1.5, 2.5), vector2t<double>(-30.25, 17.0), vector2t<double>(40, 41)}) {
		// The game must return exactly the water's height. A nonzero sum of magnitudes shows the
		// sea has waves.
		EXPECT_EQ(g.compute_water_height(p), g.get_water()->get_height(p));
		spread += std::abs(g.compute_water_height(p));
	}
	EXPECT_GT(spread, 0.0) << "a sea with waves";
}

TEST_F(water_gl, normal_map_shows_the_current_phase)
{
	make();
	const double T = w->get_waves().get_tidecycle_time();
	ASSERT_NE(w->get_normal_map(), nullptr);
	for (unsigned phase : {0u, 5u}) {
		// With 8 phases per tide cycle, 100T + T * (phase + 0.5) / 8 falls mid-phase. For phase 5
		// that is 100T + 5.5T/8. The texture must match that phase's level 0 normal bytes.
		w->set_time(100 * T + T * (phase + 0.5) / 8);
		EXPECT_EQ(w->get_waves().get_current_phase(), &w->get_waves().get_phases()[phase]);
		const auto& bytes = w->get_waves().get_phases()[phase].levels[0].normal_bytes;
		EXPECT_EQ(display_fixture::read_texture(*w->get_normal_map(), GL_RGB),
			  std::vector<uint8_t>(bytes.begin(), bytes.end()))
			<< "phase " << phase;
	}
	// the vertex data follows a phase change even when the time is set again in between
	EXPECT_TRUE(w->is_phase_changed());
	// 5.6/8 is still phase 5, so the pending change stays set until display takes it.
	w->set_time(100 * T + T * 5.6 / 8);
	EXPECT_TRUE(w->is_phase_changed());
	scene_shot::look(0, -30);
	w->display(vector3(0, 0, 10), view_dist, false);
	EXPECT_FALSE(w->is_phase_changed());
}

TEST_F(water_gl, water_colours_follow_the_light_in_steps)
{
	make();
	// the colours go to both programs, the under-water one last, which stays in use
	const auto upwelltop = [] {
		GLint prog = 0;
		glGetIntegerv(GL_CURRENT_PROGRAM, &prog);
		GLfloat v[3] = {};
		glGetUniformfv(GLuint(prog), glGetUniformLocation(GLuint(prog), "upwelltop"), v);
		return vector3t<float>(v[0], v[1], v[2]);
	};
	w->set_refraction_color(colorf(1, 1, 1));
	// White light gives this green. A change under 1/128 leaves it alone, and half the light
	// halves it.
	EXPECT_NEAR(upwelltop().y, 0.32549020648002625f, 1e-6f);
	w->set_refraction_color(colorf(0.996f, 0.996f, 0.996f));  // less than 1/128 darker
	EXPECT_NEAR(upwelltop().y, 0.32549020648002625f, 1e-6f) << "a tiny change must not count";
	w->set_refraction_color(colorf(0.5f, 0.5f, 0.5f));
	EXPECT_NEAR(upwelltop().y, 0.5f * 0.32549020648002625f, 1e-6f);
	// Unbinds the program left in use by set_refraction_color.
	glsl_shader_setup::use_fixed();
}

TEST_F(water_gl, reflection_pass_draws_into_the_reflection_texture)
{
	make();
	w->refltex_render_bind();
	// cleared to dark sea blue
	EXPECT_TRUE(display_fixture::near(rgb_at(5, 5), {0, 16, 32}, 2));
	glClearColor(1, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	w->refltex_render_unbind();
	const std::vector<uint8_t> texels = display_fixture::read_texture(w->get_reflection_texture(), GL_RGB);
	EXPECT_EQ(texels[0], 255);
	EXPECT_EQ(texels[1], 0);
	EXPECT_EQ(texels[texels.size() / 2 + 1], 0);
}

TEST_F(water_gl, a_view_smaller_than_the_texture_draws_its_reflection_into_a_part_of_its_size)
{
	make();
	const unsigned tw = w->get_reflection_texture().get_width(), th = w->get_reflection_texture().get_height();
	// the whole texture first, in green
	w->refltex_render_bind();
	glClearColor(0, 1, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	w->refltex_render_unbind();
	// a view of 200 x 100 pixels: cleared and drawn in that corner only, as its viewport says
	w->refltex_render_bind(200, 100);
	GLint vp[4] = {};
	glGetIntegerv(GL_VIEWPORT, vp);
	EXPECT_EQ(vp[2], 200);
	EXPECT_EQ(vp[3], 100);
	EXPECT_EQ(w->get_reflection_width(), 200u);
	EXPECT_EQ(w->get_reflection_height(), 100u);
	EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
	w->refltex_render_unbind();
	const std::vector<uint8_t> texels = display_fixture::read_texture(w->get_reflection_texture(), GL_RGB);
	// Row-major texels, three bytes each, rows tw wide.
	const auto at = [&](unsigned x, unsigned y) { return &texels[(size_t(y) * tw + x) * 3]; };
	EXPECT_EQ(at(199, 99)[1], 16) << "the view's part is cleared to dark sea blue";
	EXPECT_EQ(at(200, 99)[1], 255) << "the rest is left as it was";
	EXPECT_EQ(at(199, 100)[1], 255);
	// a view as large as the texture or larger, or none given: the whole of it
	for (const auto& [vw, vh] : {std::pair{tw, th}, std::pair{tw, th + 256}, std::pair{0u, 0u}}) {
		w->refltex_render_bind(vw, vh);
		EXPECT_EQ(w->get_reflection_width(), tw) << vw << " x " << vh;
		EXPECT_EQ(w->get_reflection_height(), th) << vw << " x " << vh;
		w->refltex_render_unbind();
	}
}

TEST_F(water_gl, ship_foam_lands_in_the_foam_amount_texture)
{
	make();
	// The camera is 120 m up, just short of straight down. Texel (128, 128) is the middle of the
	// 256-wide foam texture, and (5, 128) lies beside the ship.
	const vector3 viewer(0, 0, 120);
	scene_shot::look(0, -89.9, 60);  // straight down, north up
	water::ship_foam ship;
	ship.length = 60;
	ship.width = 12;
	ship.speed = water::hull_foam_full_speed_ms;
	w->compute_amount_of_foam_texture(0.0, viewer, {});
	std::vector<uint8_t> texels = display_fixture::read_texture(w->get_foam_amount_texture(), GL_RGB);
	EXPECT_EQ(texels[3 * (128 * 256 + 128)], 0) << "no ships, no foam";
	w->compute_amount_of_foam_texture(0.0, viewer, {ship});
	texels = display_fixture::read_texture(w->get_foam_amount_texture(), GL_RGB);
	EXPECT_GT(texels[3 * (128 * 256 + 128)], 240) << "hull foam under the camera";
	EXPECT_EQ(texels[3 * (128 * 256 + 5)], 0) << "nothing beside the ship";
	// The depth test must be on again after the foam pass.
	EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
	ship.speed = 0;
	w->compute_amount_of_foam_texture(0.0, viewer, {ship});
	texels = display_fixture::read_texture(w->get_foam_amount_texture(), GL_RGB);
	EXPECT_EQ(texels[3 * (128 * 256 + 128)], 0) << "a hull lying still throws up no foam";
}

TEST_F(water_gl, surface_is_drawn_from_above_and_below)
{
	make();
	// From 8 m looking 25 degrees down, row 200 shows water and row 760 stays the black clear
	// colour. From 15 m under looking 40 degrees up, row 600 shows the surface. Back-face culling
	// must be in force afterwards.
	water_frame(vector3(10, -20, 8), 0, -25, false);
	const auto above = rgb_at(512, 200);
	EXPECT_FALSE(display_fixture::near(above, {0, 0, 0}, 2)) << "water below the horizon";
	EXPECT_GT(above[2], above[0]) << "the sea is blue";
	EXPECT_TRUE(display_fixture::near(rgb_at(512, 760), {0, 0, 0}, 0)) << "nothing above the horizon";
	water_frame(vector3(10, -20, -15), 0, 40, true);
	EXPECT_FALSE(display_fixture::near(rgb_at(512, 600), {0, 0, 0}, 2)) << "the surface from below";
	EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
	GLint cull = 0;
	glGetIntegerv(GL_CULL_FACE_MODE, &cull);
	EXPECT_EQ(cull, GL_BACK);
}

namespace {

// One picture: its file name, tile length (64 calm, 512 rough, 256 for the wake), whether seen
// from below and whether a ship steams through.
struct sea_picture
{
	const char* name;
	float tile_length;
	bool under;
	bool ship;
};

class water_pictures : public water_gl, public ::testing::WithParamInterface<sea_picture>
{
};

// Prints the picture's name in gtest output.
void PrintTo(const sea_picture& p, std::ostream* os)
{
	*os << p.name;
}

}

TEST_P(water_pictures, scene_is_saved_for_review)
{
	const sea_picture& pic = GetParam();
	water_settings s;
	s.wave_phases = 8;
	s.wavetile_length = pic.tile_length;
	make(s, 1000.0);
	auto sky = std::make_unique<class sky>(1000.0, 64, 16);
	// The viewer is 12 m under, 40 m up for the ship, otherwise 6 m up. The sun sits 14 degrees up
	// at bearing 15, with the moon below the horizon.
	const vector3 viewer(3, 7, pic.under ? -12.0 : (pic.ship ? 40.0 : 6.0));
	const vector3 sun = scene_shot::toward(15, 14, 1.5e11), moon = scene_shot::toward(200, -30, 3.8e8);
	const double bearing = pic.ship ? 20 : 0, elevation = pic.under ? 35 : (pic.ship ? -22 : -6);
	std::vector<water::ship_foam> ships;
	if (pic.ship)
		ships.push_back(steaming_ship(w->get_time()));

	scene_shot::look(bearing, elevation, 70);
	w->set_refraction_color(colorf(1, 1, 1));
	sky->rebuild_colors(sun, moon, viewer);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	// the mirrored sky for the reflection
	w->refltex_render_bind();
	glPushMatrix();
	// Scaling z by -1 mirrors the sky in the sea plane. The mirror flips winding, so front faces
	// are culled for that pass and back faces again after.
	glScalef(1, 1, -1);
	glCullFace(GL_FRONT);
	sky->display(colorf(1, 1, 1), viewer, view_dist, true);
	glCullFace(GL_BACK);
	glPopMatrix();
	w->refltex_render_unbind();
	glViewport(0, 0, GLsizei(display_fixture::window_w), GLsizei(display_fixture::window_h));
	// the main pass
	const colorf h(sky->get_dome_colors()[0]);
	// Above the sea the clear colour is the dome's first colour; below, a dark blue-green. The sky
	// is not drawn under water.
	glClearColor(pic.under ? 0.02f : h.r, pic.under ? 0.1f : h.g, pic.under ? 0.16f : h.b, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	if (!pic.under)
		sky->display(colorf(1, 1, 1), viewer, view_dist, false);
	w->compute_amount_of_foam_texture(w->get_time(), viewer, ships);
	w->display(viewer, view_dist, pic.under);
	scene_shot::save(std::string("water_") + pic.name);
	sky.reset();
	glDisable(GL_BLEND);
	// Blend and fog are switched off so the next test starts without them. The checked pixel must
	// not be black.
	glDisable(GL_FOG);
	const auto centre = rgb_at(512, pic.under ? 600 : 150);
	EXPECT_FALSE(display_fixture::near(centre, {0, 0, 0}, 3)) << "the sea fills the view";
}

// Each instance is named after its picture.
INSTANTIATE_TEST_SUITE_P(sea, water_pictures,
			 ::testing::Values(sea_picture{"calm_above", 64.0f, false, false},
					   sea_picture{"rough_above", 512.0f, false, false},
					   sea_picture{"calm_below", 64.0f, true, false},
					   sea_picture{"rough_below", 512.0f, true, false},
					   sea_picture{"wake_above", 256.0f, false, true}),
			 [](const ::testing::TestParamInfo<sea_picture>& i) { return std::string(i.param.name); });
