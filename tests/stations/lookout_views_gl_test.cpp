// The three lookout views over the convoy of the scene page (tests/support), by day and by
// night: the periscope wide, zoomed and with its lens pass, the target binoculars and the
// bridge with and without the hand binoculars. The pictures go to
// "screenshots/lookout_*.png" in the test's build folder. Each view reads the bearing strip,
// the target marker and the mouse against a ship whose bearing is known.
#include "stations/lookout_view.h"
#include "stations/sub_bridge_display.h"
#include "stations/sub_periscope_display.h"
#include "stations/sub_uzo_display.h"

#include "interface/user_interface.h"
#include "render/display_fixture.h"
#include "support/scene_page.h"
#include "support/world_fixture.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/keys.h"
#include "render/shader.h"
#include "render/texture.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

namespace {

constexpr double noon = 12.0, night = 0.5;

SDL_Event key(SDLKey k)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = k;
	return e;
}

SDL_Event wheel(Uint8 button)
{
	SDL_Event e{};
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.button = button;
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

std::string save(const std::string& name)
{
	std::filesystem::create_directories("screenshots");
	return widget_fixture::save_frame("screenshots/lookout_" + name + ".png");
}

/// Where a picture became redder than another: the centroid (2D units, y down) of the pixels
/// whose red rose by more than 30 while green did not, and their number.
struct red_spot
{
	double x = 0, y = 0;
	unsigned n = 0;
};
red_spot redder(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after)
{
	const unsigned w = display_fixture::window_w, h = display_fixture::window_h;
	red_spot s;
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x) {
			const size_t i = (size_t(y) * w + x) * 3;
			if (int(after[i]) - int(before[i]) > 30 && int(after[i + 1]) <= int(before[i + 1]) + 2) {
				s.x += x;
				s.y += h - 1 - y;
				++s.n;
			}
		}
	if (s.n) {
		s.x /= s.n;
		s.y /= s.n;
	}
	return s;
}

/// The mean difference per channel of two pictures inside the window rectangle (y up).
double difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int w, int h)
{
	double sum = 0;
	for (int y = y0; y < y0 + h; ++y)
		for (int x = x0; x < x0 + w; ++x)
			for (int c = 0; c < 3; ++c) {
				const size_t i = (size_t(y) * display_fixture::window_w + x) * 3 + c;
				sum += std::abs(int(a[i]) - int(b[i]));
			}
	return sum / (3.0 * w * h);
}

/// The binoculars' place on the page's boat, which brings no bridge of its own.
constexpr vector3t<double> uzo_place(0, 1.2, 5.6), bridge_place(0, 0.6, 5.2);

class test_uzo : public sub_uzo_display
{
public:
	explicit test_uzo(user_interface& ui_) : sub_uzo_display(ui_) { eye_offset = uzo_place; }
};

class test_bridge : public sub_bridge_display
{
public:
	explicit test_bridge(user_interface& ui_) : sub_bridge_display(ui_) { eye_offset = bridge_place; }
};

class lookout_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		register_default_keys(cfg::instance());
		try {
			cfg::instance().getb("use_hqsfx");
		} catch (const std::exception&) {
			cfg::instance().register_option("use_hqsfx", false);
		}
		scene_page::options o;	// less water detail than the game's
		o.water.wave_phases = 16;
		o.water.wave_fft_res = 64;
		o.water.water_detail = 64;
		page = std::make_unique<scene_page>(o);
		// The nearest burning merchant is the target.
		for (ship* s : page->ships())
			if (s == &page->burning_ship())
				target = s;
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
	submarine& boat() { return dynamic_cast<submarine&>(*gm().get_player()); }

	/// One frame as the game loop draws it.
	std::vector<uint8_t> frame(const freeview_display& view)
	{
		glClearColor(0, 0, 0, 0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		user_interface& ui = page->get_interface();
		ui.set_time(gm().get_time());
		ui.display();
		view.display(gm());
		return display_fixture::read_window();
	}

	/// The target's compass bearing from the boat, degrees.
	double target_bearing() const
	{
		const vector3t<double> d = target->get_pos() - page->uboat().get_pos();
		return std::atan2(d.x, d.y) * 180.0 / std::numbers::pi;
	}
	/// Looks level at the target, `off` degrees to its right.
	void look_at_target(double off = 0.0) { page->look(target_bearing() + off, 0.0); }

	std::unique_ptr<scene_page> page;
	ship* target = nullptr;
};

/// The column of the strip whose texels best match the drawn window: the strip is read back
/// from its texture and slid along the rows drawn from 2D height y on (`rows` of them, the
/// strip's rows from 0) from x0 on (n columns, `mark` of them left of the bearing mark). The
/// rows must take in the figures: the ticks alone repeat every ten degrees.
unsigned matching_column(const texture& strip, const std::vector<uint8_t>& frame, int y2d, unsigned rows, int x0, int n,
			 int mark)
{
	const std::vector<uint8_t> tex = display_fixture::read_texture(strip, GL_RGB);
	const unsigned S = strip.get_width(), gw = strip.get_gl_width();
	const unsigned h = display_fixture::window_h;
	unsigned best = 0;
	double best_err = 1e300;
	for (unsigned c = 0; c < S; ++c) {
		double err = 0;
		for (unsigned r = 0; r < rows; ++r) {
			const unsigned row = h - 1 - unsigned(y2d) - r;
			for (int i = 0; i < n; ++i) {
				const unsigned col = (c + S + unsigned(i) - unsigned(mark)) % S;
				const size_t t = (size_t(r) * gw + col) * 3;
				const size_t f = (size_t(row) * display_fixture::window_w + unsigned(x0 + i)) * 3;
				for (int k = 0; k < 3; ++k)
					err += std::abs(int(tex[t + k]) - int(frame[f + k]));
			}
		}
		if (err < best_err) {
			best_err = err;
			best = c;
		}
	}
	return best;
}

// ---- the periscope

TEST_F(lookout_gl, periscope_shows_the_convoy_reads_its_bearing_marks_the_target_and_rises)
{
	sub_periscope_display scope(page->get_interface());
	EXPECT_EQ(scope.get_eye_offset(), vector3t<double>(0, 0, 8));
	EXPECT_EQ(scope.get_popup_allow_mask(), 15u);
	page->set_game_hour(noon);
	scope.enter(true);
	ASSERT_TRUE(scope.holds_pictures());

	// Turned 20 degrees right of the burning merchant: the strip must read the merchant's
	// relative bearing plus 20 under its mark.
	look_at_target(20.0);
	const double rel = page->get_interface().get_relative_bearing().raw();
	const std::vector<uint8_t> off_target = frame(scope);
	{
		const texture strip(get_data_dir() + "images/periscope_compassbar.png", texture::NEAREST, texture::CLAMP);
		const unsigned c = matching_column(strip, off_target, sub_periscope_display::strip_top, strip.get_height(), 552, 230, 115);
		const double read = c * 360.0 / strip.get_width();
		const double want = rel - 360.0 * std::floor(rel / 360.0);
		EXPECT_NEAR(std::remainder(read - want, 360.0), 0.0, 0.5)
			<< "the strip under the mark reads " << read << " degrees, the view looks at " << want;
	}

	// Straight at the merchant, wide and zoomed, then with the lens pass.
	look_at_target();
	const std::vector<uint8_t> wide = frame(scope);
	save("periscope_day_wide");
	scope.process_input(gm(), wheel(SDL_BUTTON_WHEELUP));
	scope.process_input(gm(), wheel(SDL_BUTTON_WHEELUP));
	EXPECT_TRUE(scope.is_zoomed()) << "a second wheel-up stays zoomed";
	EXPECT_DOUBLE_EQ(scope.get_projection_data(gm()).fov_x, 13.31);
	const std::vector<uint8_t> zoomed = frame(scope);
	save("periscope_day_zoomed");
	EXPECT_GT(difference(wide, zoomed, 500, 200, 300, 150), 2.0) << "the zoom changes the view";
	// The housing around the field stays as it was.
	EXPECT_LT(difference(wide, zoomed, 20, 20, 300, 300), 0.5);

	scope.set_hqsfx(true);
	const std::vector<uint8_t> lens = frame(scope);
	save("periscope_day_zoomed_lens");
	EXPECT_EQ(scope.get_lens_passes(), 1u) << "one pass, drawn with the lens program bound";
	EXPECT_GT(difference(zoomed, lens, 500, 200, 300, 150), 1.0) << "the lens pass changes the view";
	EXPECT_LT(difference(zoomed, lens, 20, 20, 300, 300), 0.5) << "but only inside the field";
	scope.set_hqsfx(false);

	// The marker: a frame with the merchant selected is redder only just below its hull,
	// centred on the line of sight.
	scope.process_input(gm(), wheel(SDL_BUTTON_WHEELDOWN));
	EXPECT_FALSE(scope.is_zoomed());
	boat().set_target(target);
	const std::vector<uint8_t> marked = frame(scope);
	save("periscope_day_target");
	const red_spot m = redder(wide, marked);
	ASSERT_GT(m.n, 20u) << "a marker is drawn";
	EXPECT_NEAR(m.x, 453 + 212, 4.0) << "under the merchant at the field's centre";
	EXPECT_GT(m.y, 193 + 212);
	EXPECT_LT(m.y, 193 + 212 + 30);
	boat().set_target(nullptr);

	// Raising: the drag orders the scope from where it is; the eye follows as it moves.
	EXPECT_FLOAT_EQ(boat().get_scope_raise_level(), 0.0f);
	const double b = page->get_interface().get_absolute_bearing().raw();
	scope.process_input(gm(), drag(0, -50));
	scope.process_input(gm(), drag(0, -50));	// the scope has not moved: the same order
	EXPECT_DOUBLE_EQ(page->get_interface().get_absolute_bearing().raw(), b) << "a vertical drag does not turn";
	page->run(3.0);
	EXPECT_NEAR(boat().get_scope_raise_level(), 0.5f, 0.02f) << "two orders of +0.5 from 0 do not add up";
	EXPECT_NEAR(scope.get_viewpos(gm()).z - page->uboat().get_pos().z, 8.0 + 3.0, 0.15);
	scope.process_input(gm(), drag(0, 200));
	page->run(3.0);
	EXPECT_NEAR(boat().get_scope_raise_level(), 0.0f, 0.02f) << "lowered, never below 0";
	scope.process_input(gm(), drag(20, 0));
	EXPECT_DOUBLE_EQ(page->get_interface().get_absolute_bearing().raw(), b + 10.0) << "sideways turns";
	EXPECT_FLOAT_EQ(boat().get_scope_raise_level(), 0.0f);
	// Looking up in the free view does not tilt the periscope.
	const std::vector<uint8_t> level = frame(scope);
	page->get_interface().add_elevation(30.0);
	EXPECT_LT(difference(level, frame(scope), 453, 151, 424, 424), 0.5);
	page->get_interface().add_elevation(-30.0);

	// By night, in red light.
	scope.leave();
	EXPECT_FALSE(scope.holds_pictures());
	page->set_game_hour(night);
	scope.enter(false);
	look_at_target();
	frame(scope);
	save("periscope_night");
	const auto housing = display_fixture::rgb_2d(100, 400);
	EXPECT_GT(housing[0], housing[1] + 5) << "the red-light housing";
	scope.leave();
}

TEST_F(lookout_gl, a_missing_picture_is_an_error_naming_it)
{
	const std::string data = get_data_dir();
	const std::string empty = (std::filesystem::temp_directory_path() / "kelvane_lookout_empty/").string();
	std::filesystem::create_directories(empty);
	// Built while the data is there (the periscope loads its lens pass at once).
	sub_periscope_display scope(page->get_interface());
	sub_uzo_display uzo(page->get_interface());
	sub_bridge_display bridge(page->get_interface());
	const struct
	{
		freeview_display& view;
		const char* file;
	} cases[] = {{scope, "periscope_daylight"}, {uzo, "uzo.png"}, {bridge, "glasses.png"}};
	set_data_dir(empty);
	for (const auto& c : cases) {
		const std::string msg = display_fixture::message_of([&] { c.view.enter(true); });
		EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
	}
	set_data_dir(data);
	EXPECT_FALSE(scope.holds_pictures());
	EXPECT_FALSE(uzo.holds_pictures());
	EXPECT_FALSE(bridge.holds_pictures());
}

// ---- the target binoculars

TEST_F(lookout_gl, uzo_shows_the_convoy_reads_its_bearing_and_marks_the_target)
{
	test_uzo uzo(page->get_interface());
	EXPECT_EQ(uzo.get_popup_allow_mask(), 4u);
	page->set_game_hour(noon);
	uzo.enter(true);
	EXPECT_EQ(uzo.get_compass_window_width(), 284);
	EXPECT_EQ(uzo.get_compass_window_left(), 370);
	EXPECT_EQ(uzo.get_compass_window_top(), 705);

	look_at_target(-15.0);
	const double rel = page->get_interface().get_relative_bearing().raw();
	const std::vector<uint8_t> off_target = frame(uzo);
	{
		const texture strip(get_data_dir() + "textures/uzo_compass_daylight.png", texture::NEAREST, texture::REPEAT);
		const unsigned c = matching_column(strip, off_target, 705, strip.get_height(), 370, 284, 142);
		const double read = c * 360.0 / strip.get_width();
		const double want = rel - 360.0 * std::floor(rel / 360.0);
		EXPECT_NEAR(std::remainder(read - want, 360.0), 0.0, 0.5)
			<< "the window reads " << read << " degrees, the view looks at " << want;
	}

	look_at_target();
	const std::vector<uint8_t> plain = frame(uzo);
	save("uzo_day");
	boat().set_target(target);
	const std::vector<uint8_t> marked = frame(uzo);
	save("uzo_day_target");
	const red_spot m = redder(plain, marked);
	ASSERT_GT(m.n, 20u) << "a marker is drawn";
	EXPECT_NEAR(m.x, 512, 4.0) << "under the merchant at the view's centre";
	// Just below the middle, give or take the boat's pitch on the waves, which tilts the
	// view by some tenths of a degree (some tens of pixels) at the frame's moment.
	EXPECT_NEAR(m.y, 384 + 15, 45);

	// The eye stays put on the wheel and the keypad; the wheel zooms.
	const vector3t<double> eye = uzo.get_eye_offset();
	uzo.process_input(gm(), wheel(SDL_BUTTON_WHEELUP));
	uzo.process_input(gm(), key(SDLK_KP8));
	EXPECT_TRUE(uzo.is_zoomed());
	EXPECT_EQ(uzo.get_eye_offset(), eye);
	frame(uzo);
	save("uzo_day_zoomed");
	uzo.process_input(gm(), key(SDLK_y));
	EXPECT_FALSE(uzo.is_zoomed()) << "'y' toggles";

	uzo.leave();
	page->set_game_hour(night);
	uzo.enter(false);
	frame(uzo);
	save("uzo_night");
	uzo.leave();
}

// ---- the bridge

TEST_F(lookout_gl, bridge_shows_the_convoy_with_and_without_binoculars)
{
	test_bridge bridge(page->get_interface());
	EXPECT_EQ(bridge.get_popup_allow_mask(), 0u);
	page->set_game_hour(noon);
	bridge.enter(true);
	look_at_target();
	frame(bridge);
	save("bridge_day");
	freeview_display::projection_data pd = bridge.get_projection_data(gm());
	EXPECT_EQ(pd.w, 1024u);
	EXPECT_EQ(pd.h, 768u);
	EXPECT_DOUBLE_EQ(pd.fov_x, 70.0);

	bridge.process_input(gm(), key(SDLK_y));
	EXPECT_TRUE(bridge.has_glasses_raised());
	pd = bridge.get_projection_data(gm());
	EXPECT_EQ(pd.x, 0);
	EXPECT_EQ(pd.y, 0);
	EXPECT_EQ(pd.w, 1024u);
	EXPECT_EQ(pd.h, 1024u);
	EXPECT_DOUBLE_EQ(pd.fov_x, 20.0);
	frame(bridge);
	save("bridge_day_glasses");
	const auto outside = display_fixture::rgb_2d(20, 700);
	EXPECT_LT(outside[0] + outside[1] + outside[2], 40) << "the binoculars' body outside the eyepieces";

	// The wheel does nothing here; the binoculars survive leaving and coming back.
	const vector3t<double> eye = bridge.get_eye_offset();
	bridge.process_input(gm(), wheel(SDL_BUTTON_WHEELUP));
	bridge.process_input(gm(), key(SDLK_KP8));
	EXPECT_EQ(bridge.get_eye_offset(), eye);
	bridge.leave();
	page->set_game_hour(night);
	bridge.enter(false);
	EXPECT_TRUE(bridge.has_glasses_raised());
	frame(bridge);
	save("bridge_night_glasses");
	bridge.process_input(gm(), key(SDLK_y));
	frame(bridge);
	save("bridge_night");
	bridge.leave();
}

}
