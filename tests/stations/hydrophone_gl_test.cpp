// The three hydrophone desks drawn and worked with pushed mouse events: every desk by day and
// in red light saved as "screenshots/hydrophone_*.png" in the test folder of the build; the
// knobs' hit areas, turns and the pointers' angles; and the KDB operator finding a convoy's
// bearing when the player lets go of the turn knob near it.
#include "gl_suite_fixture.h"
#include "hydrophone_fixture.h"

#include "stations/hydrophone.h"
#include "stations/sub_bg_display.h"
#include "stations/sub_ghg_display.h"
#include "stations/sub_kdb_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "render/display_fixture.h"
#include "render/sdl_image.h"
#include "support/exception_text.h"
#include "widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using widget_fixture::motion;
using widget_fixture::press;
using widget_fixture::release;
using widget_fixture::through_queue;

/// Notes the sound effects the station plays instead of playing them.
class hydrophone_listening_ui : public station_fixture::station_ui
{
public:
	using station_ui::station_ui;
	void play_sound_effect(const std::string& name, const vector3t<double>& pos) const override
	{
		played.push_back({name, pos});
	}

	mutable std::vector<std::pair<std::string, vector3t<double>>> played;
};

class hydrophone_gl : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite() { station_fixture::set_up_gl_suite(); }
	static void TearDownTestSuite() { station_fixture::tear_down_gl_suite(); }

	void SetUp() override
	{
		gl_test::SetUp();
		ui = std::make_unique<hydrophone_listening_ui>(w.gm);
	}
	void TearDown() override
	{
		ui.reset();
		gl_test::TearDown();
	}

	void send(user_display& d, const std::list<SDL_Event>& events) { d.process_input(w.gm, through_queue(events)); }

	/// A left drag of `pixels` to the right (left when negative) from (x, y) in steps of 8.
	void drag(user_display& d, int x, int y, int pixels)
	{
		std::list<SDL_Event> events = {press(x, y)};
		for (int done = 0; done != pixels;) {
			const int step = std::clamp(pixels - done, -8, 8);
			done += step;
			events.push_back(motion(x + done, y, step, 0, SDL_BUTTON(1)));
		}
		events.push_back(release(x + pixels, y));
		send(d, events);
	}

	void shoot(const user_display& d, const std::string& name)
	{
		glClear(GL_COLOR_BUFFER_BIT);
		d.display(w.gm);
		widget_fixture::save_frame("screenshots/hydrophone_" + name + ".png");
	}

	hydrophone_fixture::world w;
	std::unique_ptr<hydrophone_listening_ui> ui;
};

/// Red outweighs green clearly in the red-light pictures, not by day.
bool hydrophone_red_light(int x, int y)
{
	const auto c = display_fixture::rgb_2d(x, y);
	return c[0] > 2 * c[1] + 10;
}

struct hydrophone_desk_case
{
	const char* name;
	std::function<std::unique_ptr<user_display>(user_interface&)> make;
	int brass_x, brass_y;	// a point on the dial's bezel
};

// Turn-knob press points of each desk.
constexpr int kdb_turn_x = 166 + 48, kdb_turn_y = 682 + 20;
constexpr int bg_turn_x = 110 + 55, bg_turn_y = 641 + 40;
constexpr int ghg_turn_x = 373, ghg_turn_y = 583;

}

TEST_F(hydrophone_gl, every_desk_draws_by_day_and_in_red_light)
{
	const std::vector<hydrophone_desk_case> cases = {
		{"kdb", [](user_interface& u) { return std::make_unique<sub_kdb_display>(u); }, 377, 373 - 236},
		{"bg", [](user_interface& u) { return std::make_unique<sub_bg_display>(u); }, 373, 346 - 208},
		{"ghg", [](user_interface& u) { return std::make_unique<sub_ghg_display>(u); }, 376, 372 - 270},
	};
	for (const hydrophone_desk_case& c : cases) {
		const std::unique_ptr<user_display> d = c.make(*ui);
		const std::string cls = std::string("Ovix error: sub_") + c.name + "_display::";
		EXPECT_EQ(cls + "display without scheme!", exception_text<error>([&] { d->display(w.gm); }));
		for (bool day : {true, false}) {
			d->enter(day);
			// Away from the knobs' rest so that a frame other than the first shows too.
			shoot(*d, std::string(c.name) + (day ? "_day" : "_night"));
			EXPECT_EQ(!day, hydrophone_red_light(c.brass_x, c.brass_y)) << c.name << " day " << day;
			d->leave();
		}
		EXPECT_EQ(cls + "process_input without scheme!",
			  exception_text<error>([&] { d->process_input(w.gm, press(1, 1)); }));
	}
}

TEST_F(hydrophone_gl, kdb_knobs_are_picked_turned_and_dropped)
{
	sub_kdb_display d(*ui);
	d.enter(true);
	send(d, {press(166 - 100, 682 + 10)});
	EXPECT_EQ(0, d.get_dragged_knob()) << "within the turn knob's margin";
	send(d, {release(0, 0)});
	EXPECT_EQ(-1, d.get_dragged_knob());
	send(d, {press(683 - 1, 667 + 10)});
	EXPECT_EQ(-1, d.get_dragged_knob()) << "the volume knob has no margin";
	// Both knobs end above the info panel's strip, where the player can see and take them.
	const int panel_top = 768 - user_interface::panel_height;
	send(d, {press(683 + 1, panel_top)});
	EXPECT_EQ(-1, d.get_dragged_knob()) << "the volume knob ends above the panel";
	send(d, {press(683 + 1, panel_top - 1)});
	EXPECT_EQ(1, d.get_dragged_knob());
	for (const char* light : {"daylight", "redlight"}) {
		const sdl_image turn(get_data_dir() + "images/KDB_" + light + "_gauge1.png");
		EXPECT_LE(682 + turn.get_SDL_Surface()->h, panel_top) << light << ": the turn knob ends above the panel";
	}
	send(d, {release(0, 0), press(683 + 1, 667 + 10)});
	EXPECT_EQ(1, d.get_dragged_knob());
	send(d, {motion(700, 670, 600, 0, SDL_BUTTON(1))});
	EXPECT_FLOAT_EQ(360, d.get_knob_angle(1)) << "the volume stops at 360";
	send(d, {motion(700, 670, 20, 0, SDL_BUTTON(3))});
	send(d, {release(700, 670, SDL_BUTTON_RIGHT)});
	EXPECT_EQ(-1, d.get_dragged_knob()) << "any button lets go";
	SDL_Event key{};
	key.type = SDL_KEYDOWN;
	key.key.keysym.sym = SDLK_LEFT;
	send(d, {key});
	EXPECT_FLOAT_EQ(0, d.get_knob_angle(0));
	EXPECT_FLOAT_EQ(360, d.get_knob_angle(1));
	// The angles survive leaving the desk.
	d.leave();
	d.enter(false);
	EXPECT_FLOAT_EQ(360, d.get_knob_angle(1));
}

TEST_F(hydrophone_gl, nothing_of_the_kdb_knobs_lies_under_the_info_panel)
{
	sub_kdb_display d(*ui);
	d.enter(true);
	shoot(d, "kdb_knobs");
	const std::vector<uint8_t> px = display_fixture::read_window();
	// The panel's strip: the lowest rows of the window. Its brass is the knobs' collars.
	const struct
	{
		const char* knob;
		int left, right;
	} knobs[] = {{"turn", 166, 166 + 96}, {"volume", 683, 683 + 128}};
	for (const auto& k : knobs) {
		unsigned brass = 0;
		for (int y = 0; y < user_interface::panel_height; ++y)
			for (int x = k.left; x < k.right; ++x) {
				const uint8_t* p = &px[(size_t(y) * display_fixture::window_w + x) * 3];
				brass += p[0] > p[2] + 25;
			}
		EXPECT_EQ(brass, 0u) << "brass of the " << k.knob << " knob under the panel";
	}
}

TEST_F(hydrophone_gl, the_pointers_stand_at_half_the_turn_knobs_angle)
{
	struct pointer_case
	{
		const char* what;
		int pixels;
		double kdb, bg, ghg;
	};
	// The drags add up: each row starts where the one before ended.
	const std::vector<pointer_case> cases = {
		{"rest", 0, 0, 0, 0},
		{"20 pixels left", -20, 352.96875, 352.96875, -7.03125},
		{"back to 0", 20, 0, 0, 0},
		{"128 pixels right: a quarter of the knob's first turn", 128, 45, 45, 45},
		{"512 more: the GHG stops at 160", 512, 225, 225, 160},
		{"384 more: KDB and BG go round", 384, 0, 0, 160},
	};
	sub_kdb_display kdb(*ui);
	sub_bg_display bg(*ui);
	sub_ghg_display ghg(*ui);
	kdb.enter(true);
	bg.enter(true);
	ghg.enter(true);
	for (const pointer_case& c : cases) {
		drag(kdb, kdb_turn_x, kdb_turn_y, c.pixels);
		drag(bg, bg_turn_x, bg_turn_y, c.pixels);
		drag(ghg, ghg_turn_x, ghg_turn_y, c.pixels);
		EXPECT_NEAR(c.kdb, kdb.pointer_angle(), 1e-4) << c.what;
		EXPECT_NEAR(c.bg, bg.pointer_angle(), 1e-4) << c.what;
		EXPECT_NEAR(c.ghg, ghg.pointer_angle(), 1e-4) << c.what;
	}
	shoot(kdb, "kdb_turned");
	shoot(ghg, "ghg_turned");
}

TEST_F(hydrophone_gl, ghg_knobs_are_picked_and_the_volume_dial_follows)
{
	sub_ghg_display d(*ui);
	d.enter(true);
	// (790, 560) lies on the volume knob, far from the hand wheel.
	send(d, {press(790, 560)});
	EXPECT_EQ(1, d.get_dragged_knob());
	// The wheel's margin of 64 reaches to x = 306 + 134 + 64 = 504; the volume knob starts at
	// 783, so no press lies in both.
	send(d, {press(503, 560)});
	EXPECT_EQ(0, d.get_dragged_knob());
	send(d, {press(504, 560)});
	EXPECT_EQ(-1, d.get_dragged_knob());
	EXPECT_DOUBLE_EQ(-18, d.volume_dial_angle());
	drag(d, 800, 600, 600);
	EXPECT_FLOAT_EQ(252, d.get_knob_angle(1));
	EXPECT_DOUBLE_EQ(-270, d.volume_dial_angle());
	shoot(d, "ghg_full_volume");
}

TEST_F(hydrophone_gl, letting_go_of_the_kdb_knob_near_a_convoy_finds_its_bearing)
{
	w.add_convoy(60);
	w.add_ship(-100, 1500);	// to port: another array
	sub_kdb_display d(*ui);
	d.enter(true);
	// Volume half up, then the pointer to about 52 degrees: 148 pixels turn the knob 104.06.
	drag(d, 683 + 60, 667 + 40, 256);
	EXPECT_FALSE(d.has_searched()) << "the volume knob starts no search";
	drag(d, kdb_turn_x, kdb_turn_y, 148);
	EXPECT_NEAR(52.03, d.pointer_angle(), 0.01);
	ASSERT_TRUE(d.has_searched());
	ASSERT_TRUE(d.get_last_noise().heard);
	EXPECT_NEAR(60, d.get_last_noise().bearing.value(), sub_kdb_display::listening_step_deg);
	EXPECT_NEAR(52.03, d.pointer_angle(), 0.01) << "the operator leaves the knob where it is";
	ASSERT_FALSE(ui->get_messages().empty());
	EXPECT_NE(std::string::npos, ui->get_messages().back().second.find("060")) << ui->get_messages().back().second;
	// Played from the convoy's direction.
	ASSERT_EQ(1u, ui->played.size());
	const vector3t<double> p = ui->played[0].second;
	EXPECT_NEAR(60, angle(vector2t<double>(p.x, p.y)).value(), 1);
	shoot(d, "kdb_convoy");

	// With the volume down nothing is played, though the operator still reports.
	drag(d, 683 + 60, 667 + 40, -600);
	drag(d, kdb_turn_x, kdb_turn_y, 4);
	EXPECT_EQ(1u, ui->played.size());
	EXPECT_NEAR(60, d.get_last_noise().bearing.value(), sub_kdb_display::listening_step_deg);

	// Turned far off the convoy the operator hears nothing and says so.
	drag(d, kdb_turn_x, kdb_turn_y, 256);
	EXPECT_FALSE(d.get_last_noise().heard);
	EXPECT_EQ(texts::get(1491), ui->get_messages().back().second);
	EXPECT_EQ(1u, ui->played.size());
}
