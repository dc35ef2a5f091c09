// The whole scene drawn: a convoy of 40 ships off the coast with the U-boat on its flank, at
// noon, at dusk, at night, low beside a ship on the waves and from under the sea, and the coast
// mirrored in the water, saved as "scene_*.png" into the build folder's screenshots.
#include "support/scene_page.h"

#include "ocean/scene_shot.h"

#include "ocean/water.h"
#include "render/shader.h"
#include "resources/model.h"
#include "vessels/ship.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using display_fixture::pixel_rgb;

/// The mean brightness (0 to 255) of the window's rows from y0 to y1 (from the bottom).
double mean_brightness(int y0, int y1)
{
	const int w = int(display_fixture::window_w);
	std::vector<uint8_t> px(size_t(w) * (y1 - y0) * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, y0, w, y1 - y0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	double sum = 0;
	for (uint8_t v : px)
		sum += v;
	return sum / double(px.size());
}

pixel_rgb rgb_at(const vector2t<int>& p)
{
	const auto c = display_fixture::read_pixel(p.x, p.y);
	return {c[0], c[1], c[2]};
}

int difference(const pixel_rgb& a, const pixel_rgb& b)
{
	return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class scene_page_gl : public display_fixture::gl_test
{
protected:
	void TearDown() override
	{
		page.reset();
		glsl_shader_setup::default_opaque->use();
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		gl_test::TearDown();
	}

	/// Where a world position lands in the window after page->draw(cam, ...).
	static vector2t<int> screen_of(const scene_page::camera& cam, const vector3t<double>& p)
	{
		return scene_shot::screen_of(vector3(p - cam.eye));
	}

	/// How many of 21 points along the line from a to b (world) differ clearly from `sea`.
	static int differing_along(const scene_page::camera& cam, const vector3t<double>& a, const vector3t<double>& b,
				   const pixel_rgb& sea)
	{
		int n = 0;
		for (int i = 0; i <= 20; ++i) {
			const vector2t<int> s = screen_of(cam, a + (b - a) * (i / 20.0));
			n += difference(rgb_at(s), sea) > 40;
		}
		return n;
	}

	/// Of 21 points along the middle of a vessel (`share` of its length each way), `up_m`
	/// over the waterline, how many differ from the sea `sea_m` south of it.
	static int hull_standing_out(const scene_page::camera& cam, const sea_object& v, double share, double up_m,
				     double sea_m)
	{
		const vector3t<double> p = v.get_pos();
		const vector3t<double> along = v.get_orientation().rotate(vector3t<double>(0, share * v.get_length(), 0));
		const vector3t<double> up(0, 0, up_m);
		const pixel_rgb sea = rgb_at(screen_of(cam, vector3t<double>(p.x, p.y - sea_m, 0.0)));
		return differing_along(cam, p - along + up, p + along + up, sea);
	}

	std::unique_ptr<scene_page> page;
};

// One test for the four pictures: the scene takes long to build under the sanitizers, and
// every test runs in a process of its own.
TEST_F(scene_page_gl, a_convoy_at_sea_at_noon_dusk_night_and_from_below)
{
	scene_page::options o;	// less water detail than the game's, which the benchmark uses
	o.water.wave_phases = 16;
	o.water.wave_fft_res = 64;
	o.water.water_detail = 64;
	page = std::make_unique<scene_page>(o);

	EXPECT_EQ(page->nr_of_ships(), 41u) << "40 ships and the U-boat";
	EXPECT_GT(page->nr_of_particles(), 100u) << "the funnel smoke and spray of the way so far";
	EXPECT_NE(page->burning_ship().get_fire(), nullptr);
	EXPECT_GE(page->burning_ship().get_previous_positions().size(), 20u) << "a wake of a minute at 8 knots";
	// The hulls afloat and upright: the keel under water, the deck edge above it.
	for (const sea_object* s : {static_cast<const sea_object*>(&page->burning_ship()), &page->uboat()}) {
		const vector3t<double> p = s->get_pos();
		EXPECT_LT(p.z + s->get_model().get_min().z, -1.0) << s->get_specfilename();
		EXPECT_GT(p.z + s->get_model().get_max().z, 1.0) << s->get_specfilename();
		EXPECT_NEAR(s->get_orientation().rotate(vector3t<double>(0, 0, 1)).z, 1.0, 0.01) << s->get_specfilename();
	}

	{
		SCOPED_TRACE("noon");
		const scene_page::camera cam = page->flank_view();
		scene_page::pass_times times{};
		page->draw(cam, 12.0, &times);
		scene_shot::save("scene_noon");
		for (unsigned p = 0; p < scene_page::nr_of_passes; ++p)
			EXPECT_GT(times[p], 0.0) << scene_page::pass_name(p);
		// The sky above the horizon is a daylight blue.
		const pixel_rgb sky = rgb_at({512, 700});
		EXPECT_GT(sky[2], 120) << "sky";
		EXPECT_GT(sky[2], sky[0]) << "sky";
		// The burning ship's hull stands out from the open sea in front of it.
		EXPECT_GE(hull_standing_out(cam, page->burning_ship(), 0.4, 3.0, 250.0), 10);
		const double noon = mean_brightness(0, int(display_fixture::window_h));

		SCOPED_TRACE("night");
		page->draw(cam, 0.5);
		scene_shot::save("scene_night");
		EXPECT_LT(mean_brightness(0, int(display_fixture::window_h)), 0.4 * noon);
		// Dark, but moon and stars light the U-boat: its hull stands out from the sea beside it.
		// The line runs 0.75 m over the waterline: at 1 m it grazes the low deck's edge, and
		// a boat pitching on the waves leaves it over the deck or under it by chance.
		EXPECT_GE(hull_standing_out(cam, page->uboat(), 0.3, 0.75, 60.0), 8);
	}
	{
		SCOPED_TRACE("shore");
		const scene_page::camera cam = page->shore_view();
		page->draw(cam, 12.0);
		scene_shot::save("scene_shore");
		// The cliffs are mirrored in the water below the shore line: the reflection (cut at
		// the sea surface) is darker than the open water that mirrors the sky.
		const int shore = screen_of(cam, cam.eye + vector3t<double>(0, 600, -cam.eye.z)).y;
		EXPECT_LT(mean_brightness(shore - 40, shore - 10), 0.8 * mean_brightness(60, 160));
	}
	{
		SCOPED_TRACE("dusk");
		const double hour = 17.9;
		page->draw(page->dusk_view(), hour);
		scene_shot::save("scene_dusk");
		const vector2t<int> sun = scene_shot::screen_of(scene_page::sun_direction(hour) * 20000.0);
		const pixel_rgb glow = rgb_at({sun.x, sun.y + 20});
		EXPECT_GT(glow[0], glow[2]) << "red over blue near the setting sun";
	}
	{
		SCOPED_TRACE("waves");
		// Low over the sea beside the burning ship, as a lookout in a boat would see it: the
		// hull rides the waves, its waterline in the swell rather than on a flat plane.
		const vector3t<double> p = page->burning_ship().get_pos();
		const scene_page::camera cam{vector3t<double>(p.x, p.y - 140.0, 3.0), 0.0, -1.0, 50.0};
		page->draw(cam, 10.0);
		scene_shot::save("scene_waves");
		EXPECT_GE(hull_standing_out(cam, page->burning_ship(), 0.4, 3.0, 60.0), 10);
	}
	{
		SCOPED_TRACE("below");
		page->draw(page->under_water_view(), 12.0);
		scene_shot::save("scene_below");
		// Nothing keeps the clear colour: deep water below, the surface seen from below above.
		EXPECT_GT(mean_brightness(0, 40), 5.0) << "the deep water below the horizon";
		EXPECT_GT(mean_brightness(int(display_fixture::window_h) - 40, int(display_fixture::window_h)), 5.0)
			<< "the surface seen from below";
	}
}

}
