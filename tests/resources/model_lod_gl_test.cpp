// The cheap drawing of far ships on a real display, with a generated convoy ship: the coarse
// version covers the same pixels as the full one at the distances it is used at, models out
// of sight send no triangles to the GL while the mirrored reflection pass still draws what
// the mirror shows, and a picture of the full and coarse versions side by side goes to
// "screenshots/model_lod.png" in the build folder.
#include "ocean/scene_shot.h"
#include "render/display_fixture.h"

#include "foundation/datadirs.h"
#include "render/framebufferobject.h"
#include "render/oglext.h"
#include "render/texture.h"
#include "resources/model.h"
#include "resources/model_lod.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace {

/// Leaves both switches as they were.
struct lod_switches
{
	bool culling = model_lod::culling, coarse = model_lod::coarse_levels;
	~lod_switches()
	{
		model_lod::culling = culling;
		model_lod::coarse_levels = coarse;
	}
};

class lod_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		ship = std::make_unique<model>(get_data_dir() + "models/merchant_large.ovxml");
		ship->register_layout(model::default_layout);
		ship->set_layout(model::default_layout);
	}
	void TearDown() override
	{
		ship.reset();
		glsl_program::use_fixed();
		gl_test::TearDown();
	}

	/// Light 0 as the game sets it, from above in eye space.
	static void game_light()
	{
		const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1}, diffuse[4] = {1, 1, 1, 1}, position[4] = {0, 0, 1, 0};
		glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
		glLightfv(GL_LIGHT0, GL_POSITION, position);
	}

	/// A light from behind the viewer's left shoulder and more light all round than at sea,
	/// so that the ship's sides show their paint and shape.
	static void viewer_light()
	{
		glPushMatrix();
		glLoadIdentity();
		const GLfloat position[4] = {-0.5f, 0.5f, 1, 0}, ambient[4] = {0.4f, 0.4f, 0.4f, 1};
		glLightfv(GL_LIGHT0, GL_POSITION, position);
		glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
		glPopMatrix();
	}

	/// The game's camera (60 degrees high) on a viewport, the eye 10 m above the sea looking
	/// north, the ship broadside at the given distance, turned by its heading.
	static void place_ship(int x, int y, int w, int h, double distance, double heading = 90)
	{
		glViewport(x, y, w, h);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		gluPerspective(60, double(w) / h, 1, 30500);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		gluLookAt(0, 0, 10, 0, distance, 0, 0, 0, 1);
		game_light();
		glTranslated(0, distance, 0);
		glRotated(-heading, 0, 0, 1);
	}

	/// The distance at which the ship's bounding sphere is `pixels` high in radius on a
	/// viewport `h` pixels high.
	double distance_for(double pixels, int h) const
	{
		return ship->get_bounding_sphere_radius() * h / (2 * std::tan(M_PI / 6)) / pixels;
	}

	std::unique_ptr<model> ship;
	lod_switches saved;
};

/// Draws into a square texture target and counts the pixels drawn (those whose depth is
/// nearer than the cleared far plane, whatever their colour).
class coverage_target
{
public:
	static constexpr int size = 256;
	coverage_target() : target(size, size, GL_RGBA, texture::NEAREST, texture::CLAMP, true), fbo(target, true) {}

	unsigned draw(const std::function<void()>& f)
	{
		return paint(f).pixels;
	}

	struct result
	{
		unsigned pixels = 0;
		std::array<double, 3> mean{};  ///< colour of the pixels drawn
	};
	result paint(const std::function<void()>& f)
	{
		fbo.bind();
		glClearColor(0, 0, 0, 1);
		glClearDepth(1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		f();
		std::vector<float> depth(std::size_t(size) * size);
		glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
		std::vector<uint8_t> rgba(depth.size() * 4);
		glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		fbo.unbind();
		result r;
		for (std::size_t i = 0; i < depth.size(); ++i)
			if (depth[i] < 1.0f) {
				++r.pixels;
				for (unsigned c = 0; c < 3; ++c)
					r.mean[c] += rgba[4 * i + c];
			}
		for (double& c : r.mean)
			c /= std::max(r.pixels, 1u);
		return r;
	}

private:
	texture target;
	framebufferobject fbo;
};

/// The primitives the GL was given while f ran.
unsigned primitives_drawn(const std::function<void()>& f)
{
	GLuint q = 0;
	glGenQueries(1, &q);
	glBeginQuery(GL_PRIMITIVES_GENERATED, q);
	f();
	glEndQuery(GL_PRIMITIVES_GENERATED);
	GLuint n = 0;
	glGetQueryObjectuiv(q, GL_QUERY_RESULT, &n);
	glDeleteQueries(1, &q);
	return n;
}

TEST_F(lod_gl, a_model_read_from_its_file_has_its_coarse_versions_before_it_is_drawn)
{
	// Built while the model loads, so that no frame pays for them.
	ASSERT_TRUE(ship->has_lod());
	EXPECT_EQ(ship->get_lod().get_levels().size(), 2u);
	const unsigned sent = primitives_drawn([&] {
		for (const auto& l : ship->get_lod().get_levels())
			ship->get_lod().display(l, nullptr);
	});
	EXPECT_GT(sent, 0u) << "uploaded with the model";
	glsl_program::use_fixed();
}

TEST_F(lod_gl, coarse_versions_are_drawn_below_their_size_on_the_screen)
{
	const model_lod& lod = ship->get_lod();
	const std::vector<model_lod::level>& levels = lod.get_levels();
	ASSERT_FALSE(levels.empty());
	EXPECT_LT(levels[0].triangles, lod.get_full_triangles() / 3);
	// Just outside a version's range the next finer one is drawn, just inside it that one,
	// in the view and in the mirror alike.
	for (std::size_t i = 0; i < levels.size(); ++i) {
		const unsigned finer = i == 0 ? lod.get_full_triangles() : levels[i - 1].triangles;
		EXPECT_LT(levels[i].triangles, finer);
		for (const double share : {1.1, 0.9}) {
			const double pixels = share * levels[i].below_pixels;
			const unsigned drawn = primitives_drawn([&] {
				place_ship(0, 0, 256, 256, distance_for(pixels, 256));
				ship->display();
				place_ship(0, 0, 256, 256, distance_for(pixels, 256));
				glScaled(1, 1, -1);
				ship->display_mirror_clip();
			});
			EXPECT_EQ(2 * (share > 1 ? finer : levels[i].triangles), drawn) << "radius " << pixels << " pixels";
		}
	}
}

TEST_F(lod_gl, coarse_versions_cover_the_pixels_of_the_full_one)
{
	// Each version just inside its range, against the full ship at the same place; summed
	// over headings all round, so that single pixels of the outline even out.
	coverage_target t;
	for (const model_lod::level& l : ship->get_lod().get_levels()) {
		const double d = distance_for(0.9 * l.below_pixels, t.size);
		unsigned full = 0, coarse = 0;
		for (double heading = 0; heading < 360; heading += 30) {
			auto draw = [&] {
				place_ship(0, 0, t.size, t.size, d, heading);
				ship->display();
			};
			model_lod::coarse_levels = false;
			full += t.draw(draw);
			model_lod::coarse_levels = true;
			coarse += t.draw(draw);
		}
		EXPECT_GT(full, 100u);
		EXPECT_NEAR(double(full), double(coarse), 0.05 * full) << l.cells << " cells: full " << full << ", coarse " << coarse;
	}
}

TEST_F(lod_gl, coarse_versions_wear_the_selected_skin)
{
	// An escort with a camouflage skin on its hull and superstructure, drawn large from the
	// side: the coarse versions take the skin's colours as the full ship does.
	ship = std::make_unique<model>(get_data_dir() + "models/destroyer_tribal.ovxml");
	const std::string skin = "western_approaches";
	for (const std::string& layout : {model::default_layout, skin})
		ship->register_layout(layout);
	const model_lod& lod = ship->get_lod();
	ASSERT_FALSE(lod.get_levels().empty());
	coverage_target t;
	const double d = distance_for(0.45 * t.size, t.size);
	auto full = [&](const std::string& layout) {
		return t.paint([&] {
			place_ship(0, 0, t.size, t.size, d);
			viewer_light();
			ship->set_layout(layout);
			model_lod::coarse_levels = false;
			ship->display();
			model_lod::coarse_levels = true;
		});
	};
	const coverage_target::result grey = full(model::default_layout), painted = full(skin);
	auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
		return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
	};
	ASSERT_GT(distance(grey.mean, painted.mean), 5) << "the skin must change the ship's colour";
	for (const model_lod::level& l : lod.get_levels()) {
		for (const std::string& layout : {model::default_layout, skin}) {
			const coverage_target::result coarse = t.paint([&] {
				place_ship(0, 0, t.size, t.size, d);
				viewer_light();
				ship->set_layout(layout);
				lod.display(l, nullptr);
			});
			const coverage_target::result& want = layout == skin ? painted : grey;
			const coverage_target::result& other = layout == skin ? grey : painted;
			EXPECT_LT(distance(coarse.mean, want.mean), distance(coarse.mean, other.mean))
				<< l.cells << " cells, layout " << layout;
		}
	}
	for (const std::string& layout : {model::default_layout, skin})
		ship->unregister_layout(layout);
}

TEST_F(lod_gl, models_out_of_sight_send_nothing_and_the_mirror_pass_still_draws)
{
	coverage_target t;
	const double d = distance_for(100, t.size);	// near: drawn in full
	auto behind = [&] {
		place_ship(0, 0, t.size, t.size, d);
		glTranslated(0, -2 * d, 0);
		ship->display();
	};
	// The reflection pass mirrors the scene at the sea. Looking 45 degrees down, a ship
	// lifted as high above the sea as the middle of the view lies below it is out of sight,
	// and its mirror image lies in the middle of the view.
	auto look_down = [&] {
		glViewport(0, 0, t.size, t.size);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		gluPerspective(60, 1, 1, 30500);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		gluLookAt(0, 0, 10, 0, d, 10 - d, 0, 0, 1);
		game_light();
	};
	auto mirrored = [&] {
		look_down();
		glScaled(1, 1, -1);
		glTranslated(0, d, d - 10);
		ship->display_mirror_clip();
	};
	auto lifted = [&] {
		look_down();
		glTranslated(0, d, d - 10);
		ship->display();
	};
	model_lod::culling = false;
	EXPECT_GT(primitives_drawn(behind), 0u) << "without culling the GL gets the ship";
	const unsigned mirror_full = t.draw(mirrored);
	model_lod::culling = true;
	EXPECT_EQ(0u, primitives_drawn(behind));
	EXPECT_EQ(0u, primitives_drawn(lifted));
	EXPECT_EQ(0u, t.draw(lifted));
	EXPECT_GT(mirror_full, 500u);
	EXPECT_EQ(mirror_full, t.draw(mirrored));
}

TEST_F(lod_gl, picture_of_the_full_and_coarse_versions)
{
	const model_lod& lod = ship->get_lod();
	const std::vector<model_lod::level>& levels = lod.get_levels();
	const int ww = int(display_fixture::window_w), wh = int(display_fixture::window_h);
	const int cols = 1 + int(levels.size()), w = ww / cols, h = 448;
	glClearColor(0.55f, 0.65f, 0.75f, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	// Upper row, close up from ahead on the bow: the full ship, then each version.
	for (int col = 0; col < cols; ++col) {
		place_ship(col * w, wh - h, w, h, distance_for(0.95 * w / 2, h), 60);
		viewer_light();
		if (col == 0) {
			model_lod::coarse_levels = false;
			ship->display();
			model_lod::coarse_levels = true;
		} else {
			lod.display(levels[std::size_t(col - 1)], nullptr);
		}
	}
	std::vector<uint8_t> px(std::size_t(ww) * wh * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, ww, wh, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	// Lower row: each as the game draws it just inside its range (the full ship at a
	// radius of 48 pixels), enlarged twice.
	constexpr int small = 128, zoom = 2;
	std::vector<uint8_t> tile(small * small * 3);
	glEnable(GL_SCISSOR_TEST);
	glScissor(0, 0, small, small);
	for (int col = 0; col < cols; ++col) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		const double radius_px = col == 0 ? 48 : 0.9 * levels[std::size_t(col - 1)].below_pixels;
		place_ship(0, 0, small, small, distance_for(radius_px, small), 60);
		viewer_light();
		ship->display();
		glReadPixels(0, 0, small, small, GL_RGB, GL_UNSIGNED_BYTE, tile.data());
		const int x0 = col * w + (w - small * zoom) / 2;
		for (int y = 0; y < small * zoom; ++y)
			for (int x = 0; x < small * zoom; ++x)
				std::copy_n(&tile[std::size_t((y / zoom) * small + x / zoom) * 3], 3,
					    &px[(std::size_t(y) * ww + std::size_t(x0 + x)) * 3]);
	}
	glDisable(GL_SCISSOR_TEST);
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	std::vector<uint8_t> rows(px.size());
	for (int y = 0; y < wh; ++y)	// GL rows run bottom-up
		std::copy_n(&px[std::size_t(wh - 1 - y) * ww * 3], ww * 3, &rows[std::size_t(y) * ww * 3]);
	picture_fixture::write_png(scene_shot::folder() + "model_lod.png", unsigned(ww), unsigned(wh),
				   picture_fixture::png_kind::rgb, rows);
}

}
