// The fire-control stations and the torpedo management drawn and worked with the mouse in a
// game with a U-boat as player and a merchant as its target: every screen by day and in red
// light saved as "screenshots/station_*.png" in the test folder of the build, and mouse
// events pushed through SDL's queue that set the parallax correction, select a tube, switch
// the computer, change every torpedo setting, fire a tube and move a torpedo into a tube.
#include "station_fixture.h"

#include "stations/sub_tdc_display.h"
#include "stations/sub_torpedo_display.h"
#include "stations/sub_torpsetup_display.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "interface/map_display.h"
#include "render/display_fixture.h"
#include "resources/global_data.h"
#include "support/exception_text.h"
#include "vessels/tdc.h"
#include "widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <memory>

namespace {

using widget_fixture::motion;
using widget_fixture::press;
using widget_fixture::release;
using widget_fixture::through_queue;

class stations_gl : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite()
	{
		display_fixture::display();
		global_data::create_instance(new global_data());
		init_global_data();
		data_file_handler::create_instance(new data_file_handler());
		texts::set_language("en");
		std::filesystem::create_directories("screenshots");
	}
	static void TearDownTestSuite()
	{
		data_file_handler::create_instance(nullptr);
		global_data::create_instance(nullptr);
	}

	void SetUp() override
	{
		gl_test::SetUp();
		ui = std::make_unique<station_fixture::station_ui>(w.gm);
		// The computer gets the target's data from the boat's own steps.
		w.run(5);
	}
	void TearDown() override
	{
		ui.reset();
		gl_test::TearDown();
	}

	/// The events pushed through SDL's queue and handed to the display as the game does.
	void send(user_display& d, const std::list<SDL_Event>& events) { d.process_input(w.gm, through_queue(events)); }

	/// Draws the display on a cleared frame and saves it.
	void shoot(const user_display& d, const std::string& name)
	{
		glClear(GL_COLOR_BUFFER_BIT);
		d.display(w.gm);
		widget_fixture::save_frame("screenshots/station_" + name + ".png");
	}

	tdc& computer() { return w.boat->get_tdc(); }
	const submarine::stored_torpedo& place(unsigned i) const { return w.boat->get_torpedoes().at(i); }

	station_fixture::world w;
	std::unique_ptr<station_fixture::station_ui> ui;
};

/// Red outweighs green clearly in the red-light pictures, not by day.
bool looks_red(int x, int y)
{
	const auto c = display_fixture::rgb_2d(x, y);
	return c[0] > 2 * c[1] + 10;
}

}

TEST_F(stations_gl, the_tdc_draws_both_screens_by_day_and_in_red_light)
{
	sub_tdc_display d(*ui);
	EXPECT_EQ("Ovix error: sub_tdc_display::display without scheme!", exception_text<error>([&] { d.display(w.gm); }));
	for (bool day : {true, false}) {
		d.enter(day);
		ASSERT_TRUE(d.is_screen1_active());
		shoot(d, std::string("tdc1_") + (day ? "day" : "night"));
		// a brass bezel of the angle-on-the-bow dial
		EXPECT_EQ(!day, looks_red(512 - 158, 550)) << "day " << day;
		d.next_sub_screen(day);
		ASSERT_FALSE(d.is_screen1_active());
		shoot(d, std::string("tdc2_") + (day ? "day" : "night"));
		d.leave();
		// Coming back shows the screen last shown.
		d.enter(day);
		EXPECT_FALSE(d.is_screen1_active());
		d.next_sub_screen(day);
	}
	d.leave();
	EXPECT_EQ("Ovix error: sub_tdc_display::process_input without scheme!",
		  exception_text<error>([&] { d.process_input(w.gm, press(1, 1)); }));
}

TEST_F(stations_gl, the_parallax_dial_sets_the_correction_by_press_and_left_drag)
{
	sub_tdc_display d(*ui);
	d.enter(true);
	send(d, {press(846 + 50, 201)});
	EXPECT_DOUBLE_EQ(15, computer().additional_parallaxangle.raw()) << "straight right";
	send(d, {motion(846 - 50, 201, -100, 0, SDL_BUTTON(1))});
	EXPECT_DOUBLE_EQ(-15, computer().additional_parallaxangle.raw()) << "dragged straight left";
	send(d, {motion(846, 201 + 60, 0, 60, SDL_BUTTON(3))});
	EXPECT_DOUBLE_EQ(-15, computer().additional_parallaxangle.raw()) << "the right button doesn't drag";
	send(d, {press(846, 201 + 60)});
	EXPECT_DOUBLE_EQ(25, computer().additional_parallaxangle.raw()) << "straight down, clamped";
	send(d, {press(846 + 118, 201)});
	EXPECT_DOUBLE_EQ(25, computer().additional_parallaxangle.raw()) << "outside the dial's square";
	shoot(d, "tdc1_parallax_25");
}

TEST_F(stations_gl, screen_2_selects_a_tube_switches_the_computer_and_fires)
{
	sub_tdc_display d(*ui);
	d.enter(true);
	d.next_sub_screen(true);
	// Tube 3's lamp, then the auto/manual switch.
	send(d, {press(324 + 45, 605 + 45)});
	EXPECT_EQ(2u, ui->selected);
	const bool was_auto = computer().auto_mode;
	send(d, {press(950, 335)});
	EXPECT_NE(was_auto, computer().auto_mode);
	send(d, {press(950, 335)});
	EXPECT_EQ(was_auto, computer().auto_mode);
	// A lamp of a tube the boat hasn't (the sixth of five) selects nothing.
	send(d, {press(693 + 45, 605 + 45)});
	EXPECT_EQ(2u, ui->selected);
	// The stern tube carries an electric torpedo: the computer takes its cold 28 kn and 3 km
	// instead of the 30 kn and 7.5 km it assumes for a new target.
	ASSERT_EQ("TII", place(4).specfilename);
	send(d, {press(570 + 45, 605 + 45)});
	EXPECT_EQ(4u, ui->selected);
	EXPECT_NEAR(28 * 1852.0 / 3600.0, computer().torpedo_speed, 1e-9);
	EXPECT_DOUBLE_EQ(3000, computer().torpedo_runlength);
	send(d, {press(324 + 45, 605 + 45)});
	EXPECT_EQ(2u, ui->selected);
	shoot(d, "tdc2_tube3_selected");

	computer().valid_solution = true;
	ASSERT_TRUE(w.boat->is_tube_ready(2));
	send(d, {press(128, 152)});
	ASSERT_EQ(std::vector<int>{2}, ui->fired);
	EXPECT_EQ(1u, ui->launched);
	EXPECT_EQ(1u, w.gm.get_torpedoes().size()) << "the torpedo runs in the game";
	EXPECT_FALSE(w.boat->is_tube_ready(2));

	// The empty tube fires nothing and the message says why.
	send(d, {press(128, 152)});
	EXPECT_EQ(std::vector<int>{2}, ui->fired);
	ASSERT_FALSE(ui->get_messages().empty());
	EXPECT_EQ("Tube 3 is empty", ui->get_messages().back().second);
	shoot(d, "tdc2_after_firing");
	d.leave();
}

TEST_F(stations_gl, the_torpedo_settings_change_by_every_knob_and_switch)
{
	sub_torpsetup_display d(*ui);
	ui->selected = 1;
	const torpedo::setup& s = w.boat->get_torp_in_tube(1).setup;
	d.enter(true);
	shoot(d, "torpsetup_day_defaults");
	// The primary range knob dragged right 64 units: 45 degrees, the third range, 1800 m.
	send(d, {press(373, 667), motion(400, 667, 64, 0, SDL_BUTTON(1)), release(400, 667)});
	EXPECT_EQ(1800u, s.primaryrange);
	EXPECT_FLOAT_EQ(45, d.get_knob_angle(sub_torpsetup_display::primary_range));
	// The turn-angle knob past 90 degrees: 180.
	send(d, {press(624, 667), motion(700, 667, 200, 0, SDL_BUTTON(1)), release(700, 667)});
	EXPECT_DOUBLE_EQ(180, s.turnangle.raw());
	send(d, {press(624, 667), motion(600, 667, -100, 0, SDL_BUTTON(1)), release(600, 667)});
	EXPECT_DOUBLE_EQ(90, s.turnangle.raw());
	// The run-depth knob to 144 degrees: 10 m.
	send(d, {press(915, 113), motion(950, 113, 204, 0, SDL_BUTTON(1)), motion(950, 113, 1, 0, SDL_BUTTON(1)),
		 release(950, 113)});
	EXPECT_NEAR(10, s.rundepth, 0.05);
	// Motion without the knob picked, or with only the right button, turns nothing.
	send(d, {motion(950, 113, 50, 0, SDL_BUTTON(1))});
	send(d, {press(915, 113), motion(950, 113, 50, 0, SDL_BUTTON(3))});
	EXPECT_NEAR(10, s.rundepth, 0.05);
	// The switches: first turn right then left, long and short legs, preheating on and off,
	// the three speeds.
	send(d, {press(64 + 110, 600)});
	EXPECT_FALSE(s.initialturn_left);
	send(d, {press(64 - 10, 600)});
	EXPECT_TRUE(s.initialturn_left);
	send(d, {press(803 + 110, 580)});
	EXPECT_FALSE(s.short_secondary_run);
	send(d, {press(803 + 10, 580)});
	EXPECT_TRUE(s.short_secondary_run);
	send(d, {press(760, 377 + 10)});
	EXPECT_TRUE(s.preheating);
	send(d, {press(760, 377 + 110)});
	EXPECT_FALSE(s.preheating);
	send(d, {press(870, 251 + 75)});
	EXPECT_EQ(1u, s.torpspeed);
	send(d, {press(870, 251 - 5)});
	EXPECT_EQ(2u, s.torpspeed);
	shoot(d, "torpsetup_day_set");
	send(d, {press(870, 251 + 155)});
	EXPECT_EQ(0u, s.torpspeed);
	// An empty tube's settings are shown and changed all the same.
	computer().valid_solution = true;
	ui->fire_tube(w.boat, 3);
	ASSERT_EQ(1u, ui->launched);
	ui->selected = 3;
	send(d, {press(760, 377 + 10)});
	EXPECT_TRUE(w.boat->get_torp_in_tube(3).setup.preheating);
	d.leave();
	d.enter(false);
	shoot(d, "torpsetup_night");
	EXPECT_TRUE(looks_red(258 - 185, 262));
	d.leave();
	EXPECT_FLOAT_EQ(45, d.get_knob_angle(sub_torpsetup_display::primary_range)) << "knobs keep their angles";
}

TEST_F(stations_gl, a_torpedo_dragged_from_the_reserve_into_an_empty_tube_is_loaded)
{
	sub_torpedo_display d(*ui);
	const auto bow_tubes = w.boat->get_bow_tube_indices();
	const auto reserve = w.boat->get_bow_reserve_indices();
	// Empty the first bow tube by firing it.
	computer().valid_solution = true;
	ui->fire_tube(w.boat, 0);
	ASSERT_EQ(1u, ui->launched);
	ASSERT_EQ(0u, place(bow_tubes.first).status);
	for (bool day : {true, false}) {
		d.enter(day);
		shoot(d, std::string("torpedoes_") + (day ? "day" : "night"));
		d.leave();
	}
	d.enter(true);
	const auto coords = sub_torpedo_display::get_tubecoords(*w.boat);
	const vector2t<int> from = coords[reserve.first], to = coords[bow_tubes.first];
	// A drag that ends outside every place moves nothing.
	send(d, {motion(from.x + 60, from.y + 8), press(from.x + 60, from.y + 8), motion(500, 400, 0, 0, SDL_BUTTON(1)),
		 release(500, 400)});
	EXPECT_EQ(-1, d.get_drag_source());
	EXPECT_EQ(3u, place(reserve.first).status);
	// Onto the empty tube: it loads.
	send(d, {motion(from.x + 60, from.y + 8), press(from.x + 60, from.y + 8)});
	EXPECT_EQ(int(reserve.first), d.get_drag_source());
	send(d, {motion(to.x + 70, to.y + 3, 0, 0, SDL_BUTTON(1))});
	shoot(d, "torpedoes_dragging");
	send(d, {release(to.x + 70, to.y + 3)});
	EXPECT_EQ(1u, place(bow_tubes.first).status) << "reloading";
	EXPECT_EQ(2u, place(reserve.first).status) << "unloading";
	// Hovering the loading tube with the left button held shows the time to go.
	send(d, {press(to.x + 70, to.y + 3), motion(to.x + 70, to.y + 3, 0, 0, SDL_BUTTON(1))});
	shoot(d, "torpedoes_loading");
	send(d, {release(to.x + 70, to.y + 3)});
	w.run(12);
	EXPECT_EQ(3u, place(bow_tubes.first).status) << "loaded after the bow transfer time";
	d.leave();
}

TEST_F(stations_gl, a_loaded_torpedo_shows_its_description_and_the_wheel_scrolls_it)
{
	sub_torpedo_display d(*ui);
	d.enter(true);
	const auto reserve = w.boat->get_bow_reserve_indices();
	const vector2t<int> at = sub_torpedo_display::get_tubecoords(*w.boat)[reserve.first];
	send(d, {motion(at.x + 60, at.y + 8)});
	shoot(d, "torpedoes_description");
	// The sheet under the deck plan carries dark text.
	unsigned dark = 0;
	for (int y = 552; y < 640; y += 2)
		for (int x = 100; x < 670; x += 2) {
			const auto c = display_fixture::rgb_2d(x, y);
			dark += (c[0] + c[1] + c[2] < 150) ? 1 : 0;
		}
	EXPECT_GT(dark, 100u) << "the description of " << place(reserve.first).specfilename << " is printed";

	const sub_torpedo_display::desc_text text(data_file_handler::instance().get_path(place(reserve.first).specfilename) +
						  place(reserve.first).specfilename + "_en.txt");
	const unsigned lines = text.nr_of_lines();
	std::list<SDL_Event> far_down;
	for (unsigned i = 0; i < lines + 20; ++i)
		far_down.push_back(press(at.x + 60, at.y + 8, SDL_BUTTON_WHEELDOWN));
	send(d, far_down);
	EXPECT_EQ(lines + 20, d.get_desc_first_line());
	shoot(d, "torpedoes_description_past_end");
	EXPECT_EQ(lines, d.get_desc_first_line()) << "drawing lowers the first line to the number of lines";
	send(d, {press(at.x + 60, at.y + 8, SDL_BUTTON_WHEELUP)});
	EXPECT_EQ(lines - 1, d.get_desc_first_line()) << "one step back from the end shows the last line";
	d.leave();
}

TEST_F(stations_gl, every_torpedo_a_boat_sails_with_has_a_description_in_both_languages)
{
	std::set<std::string> types;
	for (unsigned year = 1939; year <= 1945; ++year)
		for (unsigned month = 1; month <= 12; ++month)
			for (const std::string& t : submarine::torpedo_types_at(date(year, month, 1)))
				types.insert(t);
	EXPECT_EQ(15u, types.size());
	for (const std::string& t : types)
		for (const char* lang : {"en", "de"}) {
			const std::string file = data_file_handler::instance().get_path(t) + t + "_" + lang + ".txt";
			const sub_torpedo_display::desc_text d(file);
			EXPECT_GE(d.nr_of_lines(), 8u) << file;
		}
}

TEST_F(stations_gl, the_chart_goes_to_red_light_at_night_as_the_stations_do)
{
	map_display chart(*ui);
	chart.enter(true);
	shoot(chart, "chart_day");
	const auto sea_by_day = display_fixture::rgb_2d(40, 40);
	EXPECT_GT(sea_by_day[2], 2 * sea_by_day[0] + 10) << "a blue sea by day";
	chart.leave();
	w.gm.set_time(date(1941, 6, 21, 0, 30, 0).get_linear_time());
	ASSERT_FALSE(w.gm.is_day_mode());
	chart.enter(false);
	shoot(chart, "chart_night");
	// The grid, the player's visual range and the symbols, all red; no blue anywhere.
	unsigned red = 0, blue = 0;
	for (int y = 0; y < 768; y += 8)
		for (int x = 0; x < 1024; x += 8) {
			const auto c = display_fixture::rgb_2d(x, y);
			red += looks_red(x, y) ? 1 : 0;
			blue += c[2] > c[0] + 10 ? 1 : 0;
		}
	EXPECT_EQ(0u, blue);
	EXPECT_GT(red, 50u);
	chart.leave();
}
