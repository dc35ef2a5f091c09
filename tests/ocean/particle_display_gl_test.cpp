// The particles' texture set and their drawing under a real GL: users counted, the smoke,
// spray and fire pictures, the atlas of quad pictures, a failed build undone, drawing far to
// near, upright quads, drawing from the atlas as each quad from its own texture, and pictures
// of smoke with an explosion and of fireworks saved into the build folder.
#include "scene_shot.h"

#include "ocean/particle.h"

#include "render/display_fixture.h"
#include "render/shader.h"
#include "render/texture.h"

#include "foundation/datadirs.h"

#include "support/scratch_folder.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

using display_fixture::read_pixel;
using display_fixture::read_texture;

namespace {

class particle_display_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		std::srand(1942);
		particle::init();
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	}
	void TearDown() override
	{
		while (particle::init_count > 0)
			particle::deinit();
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glsl_shader_setup::default_opaque->use();
		gl_test::TearDown();
	}

	/// Clears to a colour and draws the particles seen from the viewer.
	void draw(const std::vector<particle*>& pts, const vector3& viewer, float r, float g, float b)
	{
		glClearColor(r, g, b, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		particle::display_all(pts, viewer, gm, colorf(1, 1, 1, 1));
	}

	/// The box of pixels that differ from the black background: width and height.
	static std::pair<int, int> lit_extent()
	{
		std::vector<uint8_t> px(1024 * 768 * 3);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		int x0 = 1024, x1 = -1, y0 = 768, y1 = -1;
		for (int y = 0; y < 768; ++y)
			for (int x = 0; x < 1024; ++x) {
				const uint8_t* p = &px[(y * 1024 + x) * 3];
				if (p[0] + p[1] + p[2] > 60) {
					x0 = std::min(x0, x);
					x1 = std::max(x1, x);
					y0 = std::min(y0, y);
					y1 = std::max(y1, y);
				}
			}
		return {x1 - x0 + 1, y1 - y0 + 1};
	}

	/// The window's RGB bytes.
	static std::vector<uint8_t> window_pixels()
	{
		std::vector<uint8_t> px(1024 * 768 * 3);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		return px;
	}

	test_game gm;
};

TEST_F(particle_display_gl, texture_set_lives_from_the_first_user_to_the_last)
{
	EXPECT_EQ(particle::init_count, 1u);
	const texture* smoke = particle::tex_smoke[0].get();
	ASSERT_NE(smoke, nullptr);
	particle::init();
	EXPECT_EQ(particle::init_count, 2u);
	EXPECT_EQ(particle::tex_smoke[0].get(), smoke) << "a second user only counts";
	particle::deinit();
	EXPECT_EQ(particle::init_count, 1u);
	EXPECT_NE(particle::tex_marker, nullptr) << "still in use";
	particle::deinit();
	EXPECT_EQ(particle::init_count, 0u);
	EXPECT_EQ(particle::tex_smoke[0], nullptr);
	EXPECT_EQ(particle::tex_fire[63], nullptr);
	EXPECT_EQ(particle::explosionbig[14], nullptr);
	EXPECT_EQ(particle::tex_marker, nullptr);
	particle::deinit();
	EXPECT_EQ(particle::init_count, 0u) << "an extra deinit changes nothing";
}

TEST_F(particle_display_gl, smoke_is_clear_where_thin_and_spray_is_white_in_the_last_puff)
{
	for (const auto& t : particle::tex_smoke) {
		ASSERT_EQ(t->get_width(), 64u);
		const auto la = read_texture(*t, GL_LUMINANCE_ALPHA);
		for (size_t i = 0; i < la.size(); i += 2) {
			const int l = la[i], a = la[i + 1];
			ASSERT_EQ(a, l <= 63 ? 0 : l - 64) << "luminance " << l;
			ASSERT_LT(l, 248);
		}
	}
	const auto spray = read_texture(*particle::tex_spray, GL_LUMINANCE_ALPHA);
	const auto last = read_texture(*particle::tex_smoke[15], GL_LUMINANCE_ALPHA);
	for (size_t i = 0; i < spray.size(); i += 2) {
		ASSERT_EQ(spray[i], 255);
		ASSERT_EQ(spray[i + 1], last[i + 1]);
	}
}

TEST_F(particle_display_gl, atlas_holds_every_quad_picture_whole_and_apart)
{
	ASSERT_NE(particle::atlas, nullptr);
	const unsigned aw = particle::atlas->get_width(), ah = particle::atlas->get_height();
	const auto atlas = read_texture(*particle::atlas, GL_RGBA);
	struct texel_box
	{
		int x0, y0, x1, y1;
	};
	// every picture the quad-drawn kinds show over their lives: each smoke texture, every
	// fire and explosion frame, spray and marker
	std::set<const texture*> shown;
	auto collect = [&](particle& p, double step, unsigned steps) {
		colorf col;
		for (unsigned i = 0; i < steps; ++i, p.simulate(gm, step))
			shown.insert(p.get_tex_and_col(gm, colorf(1, 1, 1, 1), col));
	};
	for (int i = 0; i < 400; ++i) {
		smoke_particle smoke{vector3()};
		collect(smoke, 0, 1);
	}
	fire_particle fire{vector3()};
	collect(fire, 2.0 / 64, 128);	// two looks at each frame
	explosion_particle blast{vector3()};
	collect(blast, 1.0 / 15, 31);
	spray_particle spray{vector3(), vector3()};
	marker_particle mark{vector3()};
	collect(spray, 0, 1);
	collect(mark, 0, 1);
	ASSERT_EQ(shown.size(), 16u + 64 + 15 + 2);

	std::vector<texel_box> boxes;
	for (const texture* t : shown) {
		const auto it = particle::atlas_map.find(t);
		ASSERT_NE(it, particle::atlas_map.end()) << "every quad picture is in the atlas";
		const particle::atlas_rect& r = it->second;
		const texel_box b{int(std::lround(r.u0 * aw)), int(std::lround(r.v0 * ah)), int(std::lround(r.u1 * aw)),
				  int(std::lround(r.v1 * ah))};
		ASSERT_EQ(unsigned(b.x1 - b.x0), t->get_gl_width()) << "same size, on texel edges";
		ASSERT_EQ(unsigned(b.y1 - b.y0), t->get_gl_height());
		// filtering at the rectangle's edge and the first mipmaps stay within the picture's own cell
		const int gutter = 16;
		ASSERT_GE(b.x0, gutter);
		ASSERT_GE(b.y0, gutter);
		ASSERT_LE(b.x1 + gutter, int(aw));
		ASSERT_LE(b.y1 + gutter, int(ah));
		for (const texel_box& o : boxes)
			ASSERT_TRUE(b.x1 + 2 * gutter <= o.x0 || o.x1 + 2 * gutter <= b.x0 || b.y1 + 2 * gutter <= o.y0 ||
				    o.y1 + 2 * gutter <= b.y0)
				<< "cells apart";
		boxes.push_back(b);
		// the same texels, the first row first; luminance pictures become grey
		auto own = read_texture(*t, GL_RGBA);
		if (t->get_format() == GL_LUMINANCE_ALPHA) {
			const auto la = read_texture(*t, GL_LUMINANCE_ALPHA);
			for (size_t i = 0; i < la.size() / 2; ++i) {
				own[4 * i] = own[4 * i + 1] = own[4 * i + 2] = la[2 * i];
				own[4 * i + 3] = la[2 * i + 1];
			}
		}
		const int w = b.x1 - b.x0;
		for (int y = 0; y < b.y1 - b.y0; ++y)
			ASSERT_TRUE(std::equal(&own[size_t(y * w) * 4], &own[size_t((y + 1) * w) * 4],
					       &atlas[(size_t(b.y0 + y) * aw + size_t(b.x0)) * 4]))
				<< "row " << y;
		// the gutter repeats the edge: the texel left of the first column is the first column's
		ASSERT_TRUE(std::equal(&own[0], &own[4], &atlas[(size_t(b.y0) * aw + size_t(b.x0 - 1)) * 4]));
	}
	EXPECT_EQ(particle::atlas_map.size(), boxes.size()) << "nothing else";
}

/// A kind whose picture is not in the atlas: it is drawn on its own between the batches.
class splash_particle : public particle
{
public:
	using particle::particle;
	double get_width() const override { return 12.0; }
	double get_height() const override { return 12.0; }
	texture* get_tex_and_col(const game&, const colorf&, colorf& col) const override
	{
		col = colorf(0.8f, 0.9f, 1.0f, 0.9f);
		return particle::explosionsml[6].get();
	}
	double get_life_time() const override { return 1.0; }
};

TEST_F(particle_display_gl, drawing_from_the_atlas_looks_like_each_quad_on_its_own)
{
	// overlapping smoke, spray, fire, an explosion, a marker, fireworks and a kind outside
	// the atlas, near and far (the far ones small enough for coarser mipmap levels)
	const vector3 viewer(0, 0, 8);
	scene_shot::look(0, 5, 60);
	std::vector<std::unique_ptr<particle>> owned;
	for (int i = 0; i < 12; ++i) {
		owned.push_back(std::make_unique<smoke_particle>(vector3(-20 + i * 4, 120 + i * 3, 15 + i)));
		owned.back()->simulate(gm, i * 2.0);
	}
	owned.push_back(std::make_unique<smoke_particle_escort>(vector3(0, 1500, 30)));
	owned.back()->simulate(gm, 10);
	owned.push_back(std::make_unique<explosion_particle>(vector3(10, 110, 8)));
	owned.back()->simulate(gm, 0.5);
	owned.push_back(std::make_unique<fire_particle>(vector3(-12, 105, 6)));
	owned.back()->simulate(gm, 2.1);
	owned.push_back(std::make_unique<fire_particle>(vector3(-100, 900, 6)));
	owned.push_back(std::make_unique<spray_particle>(vector3(-5, 80, 3), vector3(-3, -1, 1.5)));
	owned.back()->simulate(gm, 1.0);
	owned.push_back(std::make_unique<marker_particle>(vector3(20, 100, 12)));
	owned.back()->simulate(gm, 0.05);
	owned.push_back(std::make_unique<fireworks_particle>(vector3(0, 115, 0)));
	owned.back()->simulate(gm, 3.0);
	owned.push_back(std::make_unique<splash_particle>(vector3(4, 100, 10)));
	std::vector<particle*> pts;
	for (auto& p : owned)
		pts.push_back(p.get());

	std::vector<uint8_t> pictures[2];
	for (bool from_atlas : {false, true}) {
		particle::draw_from_atlas = from_atlas;
		draw(pts, viewer, 0.47f, 0.58f, 0.72f);
		pictures[from_atlas] = window_pixels();
		scene_shot::save(from_atlas ? "particles_from_atlas" : "particles_per_quad");
	}
	particle::draw_from_atlas = true;
	double sum = 0;
	unsigned far_off = 0, changed = 0;
	const uint8_t sky[3] = {120, 148, 184};
	for (size_t i = 0; i < pictures[0].size(); ++i) {
		const int d = std::abs(int(pictures[0][i]) - int(pictures[1][i]));
		sum += d;
		far_off += d > 24;
		changed += std::abs(int(pictures[0][i]) - int(sky[i % 3])) > 8;
	}
	EXPECT_GT(changed, 30000u) << "the particles cover a good part of the window";
	EXPECT_LT(sum / pictures[0].size(), 0.1) << "mean difference per channel, levels";
	EXPECT_LT(far_off, 100u) << "channels more than 24 levels apart";
}

TEST_F(particle_display_gl, generated_pictures_sheet)
{
	// the pictures made at start, for the eye: 16 smoke puffs and the spray on grey, then
	// every fourth fire frame and the large explosion frames on dark blue
	class system& sys = system::instance();
	glClearColor(0.1f, 0.12f, 0.2f, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	sys.prepare_2d_drawing();
	display_fixture::fill_2d(0, 0, 1024, 200, colorf(0.45f, 0.55f, 0.7f, 1));
	for (unsigned i = 0; i < 17; ++i) {
		const texture& t = i < 16 ? *particle::tex_smoke[i] : *particle::tex_spray;
		t.draw(8 + int(i % 9) * 112, 4 + int(i / 9) * 96, 96, 96);
	}
	for (unsigned i = 0; i < 16; ++i)
		particle::tex_fire[i * 4]->draw(8 + int(i % 8) * 126, 210 + int(i / 8) * 126, 120, 120);
	for (unsigned i = 0; i < 15; ++i)
		particle::explosionbig[i]->draw(8 + int(i % 8) * 126, 470 + int(i / 8) * 126, 120, 120);
	sys.unprepare_2d_drawing();
	scene_shot::save("particles_textures");
}

TEST_F(particle_display_gl, fire_frames_burn_below_two_clear_rows)
{
	unsigned burning = 0;
	for (const auto& t : particle::tex_fire) {
		const auto rgba = read_texture(*t, GL_RGBA);
		for (unsigned i = 0; i < 2 * 64 * 4; ++i)
			ASSERT_EQ(rgba[i], 0) << "the two top rows are clear";
		for (size_t i = 2 * 64 * 4; i < rgba.size(); i += 4)
			burning += rgba[i + 3] > 128;
	}
	EXPECT_GT(burning, 64u * 100) << "hot flames in every frame";
}

TEST_F(particle_display_gl, a_failed_build_frees_what_it_made_and_keeps_the_count)
{
	particle::deinit();
	// a data directory that has every picture but the marker
	scratch_folder dir;
	const std::string from = get_data_dir() + "textures/", to = dir.path("textures/");
	std::filesystem::create_directories(to);
	for (const char* f : {"explosion01", "explosion02"})
		std::filesystem::copy(from + f, to + f);
	for (const char* f : {"splash.png", "fireworks.png", "fireworks_flare.png"})
		std::filesystem::copy_file(from + f, to + f);
	const std::string saved = get_data_dir();
	set_data_dir(dir.dir());
	const std::string msg = display_fixture::message_of([] { particle::init(); });
	set_data_dir(saved);
	EXPECT_NE(msg.find("marker.png"), std::string::npos) << msg;
	EXPECT_EQ(particle::init_count, 0u);
	EXPECT_EQ(particle::tex_smoke[0], nullptr);
	EXPECT_EQ(particle::tex_fire[0], nullptr);
	EXPECT_EQ(particle::explosionsml[14], nullptr);
	EXPECT_EQ(particle::tex_fireworks_flare, nullptr);
	// and the next try builds the whole set
	particle::init();
	EXPECT_EQ(particle::init_count, 1u);
	EXPECT_NE(particle::tex_marker, nullptr);
}

TEST_F(particle_display_gl, an_empty_list_draws_nothing)
{
	scene_shot::look(0, 0);
	draw({}, vector3(), 0, 0, 0);
	EXPECT_EQ(lit_extent().first, -1024) << "nothing lit";
	GLboolean depth_writes = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
	EXPECT_TRUE(depth_writes);
}

TEST_F(particle_display_gl, nearer_particles_are_drawn_over_farther_ones)
{
	// looking north: a white-hot explosion and an orange marker on the same line of sight
	scene_shot::look(0, 0);
	const vector3 viewer(500, -300, 10);
	explosion_particle blast(viewer + vector3(0, 200, 0));
	marker_particle mark(viewer + vector3(0, 100, 0));
	mark.simulate(gm, 0.1);	// grown to 18 m
	for (const auto& list : {std::vector<particle*>{&blast, &mark}, std::vector<particle*>{&mark, &blast}}) {
		draw(list, viewer, 0, 0, 0);
		const auto centre = read_pixel(512, 384);
		EXPECT_GT(centre[0], 200);
		EXPECT_LT(centre[1], 120) << "the marker in front, whatever the list's order";
	}
	mark.set_pos(viewer + vector3(0, 300, 0));
	draw({&mark, &blast}, viewer, 0, 0, 0);
	EXPECT_GT(read_pixel(512, 384)[1], 200) << "the explosion in front";
}

TEST_F(particle_display_gl, upright_particles_turn_only_about_the_vertical)
{
	// looking 60 degrees down at a particle 100 m away
	scene_shot::look(0, -60);
	const vector3 at = scene_shot::toward(0, -60, 100);
	explosion_particle blast(at);	// upright
	draw({&blast}, vector3(), 0, 0, 0);
	const auto upright = lit_extent();
	EXPECT_LT(upright.second, upright.first * 0.65) << "foreshortened: seen from above";

	marker_particle mark(at);	// faces the camera
	mark.simulate(gm, 0.1);
	draw({&mark}, vector3(), 0, 0, 0);
	const auto facing = lit_extent();
	EXPECT_NEAR(facing.second, facing.first, 3) << "a round ring";

	// straight below the camera there is no horizontal direction to face; still a quad
	scene_shot::look(0, -89.9);
	mark.set_pos(vector3(0, 0, -100));
	draw({&mark}, vector3(), 0, 0, 0);
	EXPECT_GT(lit_extent().first, 50);
}

TEST_F(particle_display_gl, smoke_and_explosion_picture)
{
	// a burning ship 130 m ahead: funnel smoke of 30 s, a hit, a fire and bow spray
	const vector3 viewer(0, 0, 8);
	scene_shot::look(0, 10, 75);
	std::vector<std::unique_ptr<particle>> owned;
	const vector3 funnel(0, 130, 18);
	for (double age = 0; age < 30; age += smoke_particle::get_produce_time()) {
		owned.push_back(std::make_unique<smoke_particle>(funnel));
		for (double t = 0; t < age; t += 0.5)
			owned.back()->simulate(gm, std::min(0.5, age - t));
	}
	const vector3 hit(18, 125, 8);
	owned.push_back(std::make_unique<explosion_particle>(hit));
	owned.back()->simulate(gm, 0.35);
	owned.push_back(std::make_unique<fire_particle>(vector3(-14, 132, 6)));
	owned.back()->simulate(gm, 1.7);
	for (int i = 0; i < 8; ++i) {
		owned.push_back(std::make_unique<spray_particle>(vector3(-30 + i * 1.5, 115, 1), vector3(-3, -1, 1.5)));
		owned.back()->simulate(gm, i * 0.4);
	}
	std::vector<particle*> pts;
	for (auto& p : owned)
		pts.push_back(p.get());
	draw(pts, viewer, 0.47f, 0.58f, 0.72f);
	scene_shot::save("particles_smoke_explosion");

	// smoke darkens the sky above and beside the funnel, drifting south-west
	const vector2t<int> f = scene_shot::screen_of(funnel + vector3(-5, -5, 25) - viewer);
	const auto sky = read_pixel(1000, 740);
	EXPECT_LT(read_pixel(f.x, f.y)[2] + 40, sky[2]) << "smoke above the ship";
	// the explosion's core glows yellow
	const vector2t<int> h = scene_shot::screen_of(hit - viewer);
	const auto core = read_pixel(h.x, h.y);
	EXPECT_GT(core[0], 230);
	EXPECT_GT(core[1], 150);
	EXPECT_LT(core[2], core[1]);
}

TEST_F(particle_display_gl, fireworks_rise_and_burst_into_sparks)
{
	const vector3 viewer(0, -90, 5);
	scene_shot::look(0, 35, 80);
	fireworks_particle rising(vector3(-30, 0, 0)), burst(vector3(15, 0, 0));
	rising.simulate(gm, 1.2);
	burst.simulate(gm, 3.3);
	glClearColor(0.02f, 0.03f, 0.08f, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	particle::display_all({&rising, &burst}, viewer, gm, colorf(1, 1, 1, 1));
	scene_shot::save("particles_fireworks");
	GLboolean sprites = GL_TRUE;
	glGetBooleanv(GL_POINT_SPRITE, &sprites);
	EXPECT_FALSE(sprites);
	GLfloat point_size = 0;
	glGetFloatv(GL_POINT_SIZE, &point_size);
	EXPECT_EQ(point_size, 1.0f);
	const auto [w, h] = lit_extent();
	EXPECT_GT(w, 150) << "sparks spread over the sky";
	EXPECT_GT(h, 150);
}

}
