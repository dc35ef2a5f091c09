// The game's free view and torpedo camera over the convoy of the scene page (tests/support):
// the outside camera behind the U-boat at noon, at dusk, at night and under the sea, flown
// with the keypad and the mouse; the torpedo camera in its inset riding a torpedo to the hull
// it hits. The pictures go to "screenshots/freeview_*.png" in the test's build folder.
#include "interface/freeview_display.h"
#include "interface/torpedo_camera_display.h"
#include "interface/user_interface.h"
#include "land/geoclipmap.h"
#include "stations/sub_periscope_display.h"

#include "ocean/scene_shot.h"
#include "support/scene_page.h"
#include "support/world_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "render/shader.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "vessels/torpedo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using display_fixture::pixel_rgb;

/// Saves the back buffer as screenshots/<name>.png below the working directory (the test's
/// build folder).
std::string save_picture(const std::string& name)
{
	std::filesystem::create_directories("screenshots");
	const std::string path = (std::filesystem::current_path() / "screenshots" / (name + ".png")).string();
	scene_shot::save_as(path);
	return path;
}

/// The RGB bytes of the window rectangle x, y, w, h (y from the bottom), row by row.
std::vector<uint8_t> read_rect(int x, int y, int w, int h)
{
	std::vector<uint8_t> px(size_t(w) * h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	return px;
}

/// The mean brightness (0 to 255) of the window rectangle x, y, w, h (y from the bottom).
double mean_brightness(int x, int y, int w, int h)
{
	const std::vector<uint8_t> px = read_rect(x, y, w, h);
	double sum = 0;
	for (uint8_t v : px)
		sum += v;
	return sum / double(px.size());
}

double mean_brightness()
{
	return mean_brightness(0, 0, int(display_fixture::window_w), int(display_fixture::window_h));
}

/// How many pixels of the window rectangle x, y, w, h (y from the bottom) are a blank white.
unsigned blank_white(int x, int y, int w, int h)
{
	const std::vector<uint8_t> px = read_rect(x, y, w, h);
	unsigned n = 0;
	for (size_t i = 0; i < px.size(); i += 3)
		n += px[i] >= 250 && px[i + 1] >= 250 && px[i + 2] >= 250;
	return n;
}

pixel_rgb rgb_at(int x, int y)
{
	const auto c = display_fixture::read_pixel(x, y);
	return {c[0], c[1], c[2]};
}

SDL_Event key(SDLKey k)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = k;
	return e;
}

SDL_Event drag(int xrel, int yrel)
{
	SDL_Event e{};
	e.type = SDL_MOUSEMOTION;
	e.motion.state = SDL_BUTTON_LMASK;
	e.motion.xrel = Sint16(xrel);
	e.motion.yrel = Sint16(yrel);
	return e;
}

class freeview_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		scene_page::options o;	// less water detail than the game's, which the benchmark uses
		o.water.wave_phases = 16;
		o.water.wave_fft_res = 64;
		o.water.water_detail = 64;
		page = std::make_unique<scene_page>(o);
	}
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

	game& gm() { return page->get_game(); }

	/// One frame as the game loop draws it: the interface follows the game time and sets
	/// the water's light, then the view draws.
	void frame(const freeview_display& view)
	{
		user_interface& ui = page->get_interface();
		ui.set_time(gm().get_time());
		ui.display();
		view.display(gm());
	}

	std::unique_ptr<scene_page> page;
};

// ---- the outside camera

// One test for the pictures and the flying: the page takes long to build under the sanitizers,
// and every test runs in a process of its own.
TEST_F(freeview_gl, shows_the_convoy_at_noon_dusk_night_and_from_below_and_flies_within_bounds)
{
	freeview_display view(page->get_interface());
	EXPECT_EQ(view.get_eye_offset(), vector3t<double>(0, -40.26, 9.36)) << "the boat's own outside camera place";
	EXPECT_EQ(view.get_viewpos(gm()), page->uboat().get_pos() + view.get_eye_offset());
	const freeview_display::projection_data pd = view.get_projection_data(gm());
	EXPECT_EQ(pd.w, display_fixture::window_w);
	EXPECT_EQ(pd.h, display_fixture::window_h);
	EXPECT_TRUE(pd.fullscreen);

	// Behind the boat looking north over it at the convoy, a little down.
	page->look(0.0, -6.0);
	page->set_game_hour(12.0);
	frame(view);
	save_picture("freeview_noon");
	const pixel_rgb sky = rgb_at(512, 700);
	EXPECT_GT(sky[2], 120) << "a daylight sky";
	EXPECT_GT(sky[2], sky[0]);
	// The boat, seen from outside, stands in the lower middle of the picture: the player is
	// drawn though it never sees itself.
	const double noon = mean_brightness();
	const double boat = mean_brightness(412, 250, 200, 110);
	EXPECT_GT(std::abs(boat - mean_brightness(412, 60, 200, 110)), 3.0) << "the hull differs from the open sea";
	// The sea below the horizon, the foam along the boat's hull and the convoy's wakes with
	// it: bright in the sun, but nowhere a blank white.
	EXPECT_LT(blank_white(0, 0, int(display_fixture::window_w), 440), 10u) << "white pixels on the sea";

	page->look(300.0, 0.0);
	page->set_game_hour(19.7);
	frame(view);
	save_picture("freeview_dusk");
	const double dusk = mean_brightness();

	page->look(0.0, -6.0);
	page->set_game_hour(0.5);
	frame(view);
	save_picture("freeview_night");
	const double night = mean_brightness();
	EXPECT_LT(night, 0.4 * noon);
	// Dark, but moon and starlight keep the boat and the sea readable, as an eye used to the
	// dark sees them.
	EXPECT_GT(night, 16.0) << "the night scene is not black";
	EXPECT_GT(mean_brightness(412, 250, 200, 110) - mean_brightness(412, 60, 200, 110), 8.0)
		<< "the boat stands out from the sea by night";
	EXPECT_LT(dusk, noon);
	EXPECT_GT(boat, 0.0);

	// Fifteen metres down along the camera's up axis (level view: straight down) puts the eye
	// under the sea.
	page->set_game_hour(12.0);
	page->look(0.0, 10.0);
	view.process_input(gm(), key(SDLK_KP1));
	view.process_input(gm(), key(SDLK_KP1));
	EXPECT_LT(view.get_viewpos(gm()).z, -5.0);
	EXPECT_FALSE(view.holds_underwater_background());
	frame(view);
	save_picture("freeview_below");
	EXPECT_TRUE(view.holds_underwater_background()) << "loaded when the eye went under water";
	// The generated picture of the texture folder, shared through the texture cache.
	objcachet<texture>& textures = global_data::instance().get_texturecache();
	EXPECT_EQ(textures.count("underwater_background.png"), 1u);
	ASSERT_NE(view.get_underwater_background(), nullptr);
	EXPECT_EQ(view.get_underwater_background()->get_name(), get_data_dir() + "textures/underwater_background.png");
	EXPECT_EQ(view.get_underwater_background()->get_width(), 256u);
	// The deep straight below is the picture's darkest end, tinted by the noon light: teal,
	// darker than the water near the horizon.
	const pixel_rgb deep = rgb_at(512, 2);
	EXPECT_GT(int(deep[1]), int(deep[0]) + 5) << "the deep's green over red";
	EXPECT_GT(mean_brightness(0, 0, int(display_fixture::window_w), 40), 5.0) << "the deep below the horizon";
	EXPECT_GT(mean_brightness(0, int(display_fixture::window_h) - 40, int(display_fixture::window_w), 40), 5.0)
		<< "the surface seen from below";
	view.leave();
	EXPECT_FALSE(view.holds_underwater_background()) << "released when the view is left";
	EXPECT_EQ(textures.count("underwater_background.png"), 0u) << "and its cache entry with it";

	// No input flies the eye out of reach or turns the view over the zenith.
	for (int i = 0; i < 400; ++i)
		view.process_input(gm(), key(SDLK_KP8));
	EXPECT_LE(view.get_eye_offset().length(), freeview_display::max_eye_offset_m + 1e-6);
	view.process_input(gm(), drag(0, -10000));
	EXPECT_LE(page->get_interface().get_elevation().raw(), 180.0);
	view.process_input(gm(), drag(0, 10000));
	EXPECT_GE(page->get_interface().get_elevation().raw(), 0.0);
	// The mouse turns the view every other view shares: half a degree per unit.
	const double b = page->get_interface().get_absolute_bearing().raw();
	view.process_input(gm(), drag(20, 0));
	EXPECT_DOUBLE_EQ(page->get_interface().get_absolute_bearing().raw(), b + 10.0);
	// Keys and motions without a meaning change nothing.
	const vector3t<double> before = view.get_eye_offset();
	view.process_input(gm(), key(SDLK_KP7));
	view.process_input(gm(), drag(0, 0));
	EXPECT_EQ(view.get_eye_offset(), before);
}

// ---- the torpedo camera

/// A G7 torpedo whose pistol never fails: the picture is of a hit, not of a dud.
class sure_torpedo : public torpedo
{
public:
	sure_torpedo(game& g, const xml_elem& spec, const setup& s) : torpedo(g, spec, s)
	{
		contact_fuse.failure_probability = 0.0f;
	}
};

/// A sure G7 torpedo launched from `from` toward `to`, running at 3 m.
torpedo* launch_torpedo(game& g, const vector3t<double>& from, const vector3t<double>& to)
{
	xml_doc spec(get_data_dir() + "objects/torpedoes/TI.data");
	spec.load();
	torpedo::setup s;
	s.rundepth = 3;
	s.torpspeed = torpedo::speed_fast;
	auto t = std::make_unique<sure_torpedo>(g, spec.first_child(), s);
	const vector3t<double> d = to - from;
	t->launch(vector3t<double>(from.x, from.y, -3.0), angle(vector2t<double>(d.x, d.y)));
	torpedo* raw = t.get();
	g.spawn_torpedo(t.release());
	return raw;
}

TEST_F(freeview_gl, the_torpedo_camera_rides_a_torpedo_to_its_hit_in_the_bottom_right_inset)
{
	torpedo_camera_display cam(page->get_interface());
	EXPECT_EQ(cam.get_popup_allow_mask(), 0u);
	const freeview_display::projection_data pd = cam.get_projection_data(gm());
	EXPECT_EQ(pd.x, 768);
	EXPECT_EQ(pd.y, 0);
	EXPECT_EQ(pd.w, 256u);
	EXPECT_EQ(pd.h, 192u);
	EXPECT_FALSE(pd.fullscreen);
	EXPECT_EQ(cam.get_viewpos(gm()), vector3t<double>()) << "nothing followed yet";

	// The nearest merchant of the southern column, north of the U-boat, aimed at where it
	// will be when a fast torpedo gets there.
	const vector3t<double> sub = page->uboat().get_pos();
	const ship* target = nullptr;
	for (const ship* s : page->ships())
		if (s->get_pos().y > sub.y && (!target || s->get_pos().distance(sub) < target->get_pos().distance(sub)))
			target = s;
	ASSERT_NE(target, nullptr);
	const double run_s = target->get_pos().distance(sub) / 20.0;
	const vector3t<double> lead = target->get_pos() + target->get_velocity() * run_s;
	torpedo* t = launch_torpedo(gm(), sub + vector3t<double>(0, 40, 0), lead);
	cam.set_tracked_object(t);
	EXPECT_DOUBLE_EQ(cam.get_viewpos(gm()).z, t->get_pos().z + 0.5);

	freeview_display outside(page->get_interface());
	page->set_game_hour(12.0);
	// Step by step, as the game loop runs: a torpedo that has hit stays listed (dead) for two
	// steps before the game deletes it, and the interface drops it in that time.
	auto listed = [&] {
		const auto& ts = gm().get_torpedoes();
		return std::find(ts.begin(), ts.end(), t) != ts.end();
	};
	bool framed = false, hit = false;
	for (int step = 0; step < 2400 && !hit; ++step) {
		page->run(0.05);
		ASSERT_TRUE(listed()) << "a torpedo is deleted only after its dead steps";
		hit = !t->is_reference_ok();
		if (hit)
			break;
		const double to_target = t->get_pos().xy().distance(target->get_pos().xy());
		if (!framed && to_target < 100.0) {
			// The window's frame first, then the inset over it.
			page->look(t->get_heading().value(), -2.0);
			frame(outside);
			const pixel_rgb outside_px = rgb_at(100, 100);
			const double inset_before = mean_brightness(768, 0, 256, 192);
			frame(cam);
			save_picture("freeview_torpedo_run");
			framed = true;
			EXPECT_EQ(rgb_at(100, 100), outside_px) << "the window outside the inset keeps its frame";
			EXPECT_NE(mean_brightness(768, 0, 256, 192), inset_before) << "the inset is drawn";
			// The camera looks along the run: the target's hull, ahead of the torpedo, lies in
			// the middle of the inset (the inset's matrices are still in force).
			const vector2t<int> p = scene_shot::screen_of(vector3(target->get_pos() - cam.get_viewpos(gm())));
			EXPECT_GT(p.x, 768 + 32);
			EXPECT_LT(p.x, 1024 - 32);
			EXPECT_GT(p.y, 0);
			EXPECT_LT(p.y, 192);
		}
	}
	EXPECT_TRUE(framed) << "the torpedo came within 100 m of its target";
	ASSERT_TRUE(hit) << "the torpedo ended within two minutes";
	EXPECT_FALSE(gm().get_water_splashes().empty()) << "the hit threw up its column of water";

	// The frame of the hit: the camera lets the dead torpedo go at once and draws nothing.
	page->look(t->get_heading().value(), -2.0);
	frame(outside);
	const double inset_outside = mean_brightness(768, 0, 256, 192);
	frame(cam);
	EXPECT_EQ(cam.get_tracked_object(), nullptr);
	EXPECT_EQ(cam.get_viewpos(gm()), vector3t<double>());
	EXPECT_EQ(mean_brightness(768, 0, 256, 192), inset_outside) << "no inset once the torpedo is gone";
	// Half a second on, the column of water stands over the hull.
	page->run(0.5);
	frame(outside);
	save_picture("freeview_torpedo_hit");
}

/// The share of the window rectangle's pixels (x, y, w, h, y from the bottom) whose depth
/// lies nearer than `metres` from the eye, under a perspective from near_m to far_m.
double share_nearer(int x, int y, int w, int h, double near_m, double far_m, double metres)
{
	std::vector<float> depth(size_t(w) * h);
	glReadPixels(x, y, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
	size_t nearer = 0;
	for (float d : depth)
		if (near_m * far_m / (far_m - d * (far_m - near_m)) < metres)
			++nearer;
	return double(nearer) / double(depth.size());
}

TEST_F(freeview_gl, the_torpedo_camera_draws_the_ground_at_its_torpedo_and_leaves_the_views_terrain_at_the_boat)
{
	try {
		cfg::instance().getb("use_hqsfx");
	} catch (const std::exception&) {
		cfg::instance().register_option("use_hqsfx", false);
	}
	sub_periscope_display periscope(page->get_interface());
	periscope.enter(true);
	torpedo_camera_display cam(page->get_interface());
	const geoclipmap& shared = *page->get_interface().get_geoclipmap();
	page->set_game_hour(12.0);
	page->look(0.0, 0.0);

	// Running at 3 m for the cliffs of Groix, kilometres north of the boat: first over the sea
	// floor 30 m down, then 45 m short of the island's shore. Looking level, the inset's rows
	// (from its bottom) show ground nearer than `within_m`; without ground they would show
	// the deep's background at the far plane.
	const struct
	{
		double run_m;
		unsigned row, rows;
		double within_m;
		const char* what;
	} places[] = {
		{0.0, 0, 48, 2000.0, "the sea floor below the eye"},
		{190.0, 88, 16, 200.0, "the island's foot ahead"},
	};
	const vector3t<double> off_groix = page->shore_view().eye;
	torpedo* t = launch_torpedo(gm(), off_groix, off_groix + vector3t<double>(0, 1000, 0));
	cam.set_tracked_object(t);
	for (const auto& place : places) {
		SCOPED_TRACE(place.what);
		t->manipulate_position(vector3t<double>(off_groix.x, off_groix.y + place.run_m, t->get_pos().z));
		// The periscope's frame at the boat, then the inset over it, as the game draws them.
		frame(periscope);
		const geoclipmap::area at_boat = shared.get_level(0).get_area();
		cam.display(gm());
		EXPECT_EQ(shared.get_level(0).get_area(), at_boat) << "the views' terrain stays at the boat";

		ASSERT_NE(cam.get_terrain(), nullptr);
		const geoclipmap::level& finest = cam.get_terrain()->get_level(0);
		const vector3t<double> eye = cam.get_viewpos(gm()) / finest.get_spacing();
		EXPECT_LE(finest.get_area().bl.x, eye.x);
		EXPECT_GE(finest.get_area().tr.x, eye.x);
		EXPECT_LE(finest.get_area().bl.y, eye.y);
		EXPECT_GE(finest.get_area().tr.y, eye.y) << "the inset's terrain follows the torpedo";
		const freeview_display::projection_data pd = cam.get_projection_data(gm());
		EXPECT_GT(share_nearer(pd.x, pd.y + int(place.row), int(pd.w), int(place.rows), pd.near_z, pd.far_z,
				       place.within_m),
			  0.9);
	}
	save_picture("freeview_periscope_with_torpedo_camera");
	periscope.leave();
}

}
