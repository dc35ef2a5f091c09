// The control room's stations and the picture pop-ups drawn and clicked in a game with a
// U-boat as player: the gauges, damage-control and valves screens and the control, torpedo
// data computer and recognition card pop-ups by day and in red light, saved as
// "screenshots/control_*.png" in the test folder of the build; clicks pushed through SDL's
// queue on the telegraph, the depth gauge, the compass and the rudder; the damage scheme of
// a boat with damaged parts.
#include "gl_suite_fixture.h"
#include "station_fixture.h"

#include "stations/sub_control_popup.h"
#include "stations/sub_damage_display.h"
#include "stations/sub_ecard_popup.h"
#include "stations/sub_gauges_display.h"
#include "stations/sub_tdc_popup.h"
#include "stations/sub_valves_display.h"

#include "foundation/date.h"
#include "render/display_fixture.h"
#include "widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using widget_fixture::motion;
using widget_fixture::press;
using widget_fixture::through_queue;
using gauges = sub_gauges_display;

// A boat whose parts the test damages directly.
class damaged_boat : public probe_submarine
{
public:
	using probe_submarine::probe_submarine;
	using submarine::damage_status;
	using submarine::head_to;
};

// The 38 parts of the damage-control screen, boxes anywhere (the screen places them by
// their number).
std::string damage_parts()
{
	std::string s = "<damage>";
	for (unsigned i = 0; i < sub_damage_display::nr_parts; ++i)
		s += "<part name=\"p" + std::to_string(i) + "\" x1=\"0.4\" y1=\"0.4\" z1=\"0.4\" x2=\"0.6\" y2=\"0.6\" z2=\"0.6\"/>";
	return s + "</damage>";
}

class control_gl : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite() { station_fixture::set_up_gl_suite(); }
	static void TearDownTestSuite() { station_fixture::tear_down_gl_suite(); }

	void SetUp() override
	{
		gl_test::SetUp();
		std::string spec = station_fixture::boat_spec();
		spec.insert(spec.find("<depths"), damage_parts());
		boat = new damaged_boat(w.gm, w.files.root("damaged.data", spec));
		w.gm.spawn_submarine(boat);
		w.gm.set_player(boat);
		ui = std::make_unique<station_fixture::station_ui>(w.gm);
	}
	void TearDown() override
	{
		ui.reset();
		gl_test::TearDown();
	}

	void send(user_display& d, const std::list<SDL_Event>& events) { d.process_input(w.gm, through_queue(events)); }

	void shoot(const user_display& d, const std::string& name, const user_popup* popup = nullptr)
	{
		glClear(GL_COLOR_BUFFER_BIT);
		d.display(w.gm);
		if (popup)
			popup->display(w.gm);
		widget_fixture::save_frame("screenshots/control_" + name + ".png");
	}

	/// Night falls: the first midnight of the war.
	void go_night()
	{
		w.gm.set_time(date(1939, 9, 1, 0, 0, 0).get_linear_time());
		ASSERT_FALSE(w.gm.is_day_mode());
	}

	station_fixture::world w;
	damaged_boat* boat = nullptr;	// owned by w.gm
	std::unique_ptr<station_fixture::station_ui> ui;
};

bool red_lit(int x, int y)
{
	const auto c = display_fixture::rgb_2d(x, y);
	return c[0] > 2 * c[1] + 10;
}

bool bright_at(int x, int y)
{
	const auto c = display_fixture::rgb_2d(x, y);
	return c[0] + c[1] + c[2] > 450;
}

// The screen point r units from an instrument's centre at a bearing.
SDL_Event press_on(gauges::instrument i, double bearing, double r, Uint8 button = SDL_BUTTON_LEFT)
{
	const gauges::rect& p = gauges::places[i];
	const double cx = p.x + p.w / 2, cy = p.y + p.h / 2;
	return press(int(std::lround(cx + r * std::sin(bearing * M_PI / 180))),
		     int(std::lround(cy - r * std::cos(bearing * M_PI / 180))), button);
}

}

TEST_F(control_gl, the_gauges_show_course_depth_and_the_engine_order_by_day_and_night)
{
	gauges d(*ui);
	// 100 m deep heading east, full ahead ordered: the depth needle stands straight up.
	boat->place(vector3t<double>(0, 0, -100), 90);
	boat->set_throttle(-1);
	for (bool day : {true, false}) {
		if (!day)
			go_night();
		d.enter(day);
		for (int frame = 0; frame < 130; ++frame)
			d.display(w.gm);
		EXPECT_EQ(126, d.get_throttle_angle());
		shoot(d, std::string("gauges_") + (day ? "day" : "night"));
		// the depth needle's tip above the gauge's centre (526, 185)
		if (day) {
			EXPECT_TRUE(bright_at(526, 185 - 80));
		} else {
			EXPECT_TRUE(red_lit(526, 185 - 80));
		}
		d.leave();
	}
	// At 300 m the needle stops at the dial's last mark, not past 0 m.
	boat->place(vector3t<double>(0, 0, -300), 0);
	d.enter(true);
	shoot(d, "gauges_300m");
	d.leave();
	EXPECT_EQ(126, d.get_throttle_angle()) << "the needle keeps its place over leave and enter";
}

TEST_F(control_gl, clicks_on_the_telegraph_depth_gauge_and_compass_give_orders)
{
	gauges d(*ui);
	send(d, {press_on(gauges::telegraph, 180 + 126, 60)});
	EXPECT_EQ(0, boat->get_throttle()) << "without its pictures the screen takes no clicks";
	d.enter(true);
	// The needles on the screen answer for their instruments' squares.
	for (unsigned i = 0; i < gauges::nr_instruments; ++i) {
		const gauges::indicator* n = d.get_indicator(gauges::instrument(i));
		ASSERT_NE(nullptr, n);
		const gauges::rect& p = gauges::places[i];
		EXPECT_TRUE(n->is_over(int(p.x), int(p.y + p.h - 1)));
		EXPECT_FALSE(n->is_over(int(p.x + p.w), int(p.y)));
		EXPECT_DOUBLE_EQ(90, n->get_angle(int(p.x + p.w - 1), int(p.y + p.h / 2)));
	}
	// Every mark of the telegraph orders what it shows; the gaps order nothing.
	for (int code : {-1, -2, -3, -4, -6, -7, -8, -9, 0}) {
		send(d, {press_on(gauges::telegraph, 180 + gauges::telegraph_target(code), 60)});
		EXPECT_EQ(code, boat->get_throttle()) << "mark of " << code;
	}
	boat->set_throttle(-2);
	send(d, {press_on(gauges::telegraph, 120, 60), press_on(gauges::telegraph, 200, 60)});
	EXPECT_EQ(-2, boat->get_throttle()) << "the gaps";
	send(d, {press_on(gauges::telegraph, 306, 60, SDL_BUTTON_RIGHT)});
	EXPECT_EQ(-1, boat->get_throttle()) << "the right button acts alike";

	// The depth gauge: 100 m at the top, 200 m at 136 degrees, 0 m at 225 degrees.
	send(d, {press_on(gauges::depth, 0, 80)});
	EXPECT_DOUBLE_EQ(100, boat->get_dive_to_depth());
	send(d, {press_on(gauges::depth, 136, 80)});
	EXPECT_DOUBLE_EQ(200, boat->get_dive_to_depth());
	send(d, {press_on(gauges::depth, 226, 100, SDL_BUTTON_WHEELUP)});
	EXPECT_DOUBLE_EQ(0, boat->get_dive_to_depth());

	// The rudder gauge takes no clicks; the compass orders a course with full rudder, and
	// the rudder then turns to starboard for a course east.
	const double rudder_before = boat->get_rudder_pos();
	send(d, {press_on(gauges::rudder, 60, 50)});
	w.run(0.5);
	EXPECT_DOUBLE_EQ(rudder_before, boat->get_rudder_pos());
	send(d, {press_on(gauges::compass, 90, 100)});
	boat->set_throttle(-2);
	w.run(3);
	EXPECT_GT(boat->get_rudder_pos(), 5) << "hard to starboard";
	// The planes: bow planes hard up, stern planes hard down.
	send(d, {press_on(gauges::bow_planes, 330, 50), press_on(gauges::stern_planes, 150, 50)});
	w.run(4);
	EXPECT_LT(boat->get_bow_rudder(), -10);
	EXPECT_GT(boat->get_stern_rudder(), 10);
	for (int frame = 0; frame < 130; ++frame)
		d.display(w.gm);
	shoot(d, "gauges_orders");

	// The telegraph's needle moved 40 units right takes its clicks along: its square and its
	// centre (214, 179) answer, not the instrument's place (centre 174, 179). (Entering the
	// screen again cuts every needle anew.)
	const_cast<gauges::indicator*>(d.get_indicator(gauges::telegraph))->x += 40;
	struct moved_case
	{
		const char* what;
		int x, y;
		int throttle;
	};
	const moved_case moved[] = {
		{"below the needle's centre: stop (a gap from the old centre)", 214, 239, 0},
		{"right of the old square: slow astern", 284, 179, -7},
		{"left in the old square, off the needle: nothing", 100, 179, -2},
	};
	for (const moved_case& c : moved) {
		boat->set_throttle(-2);
		send(d, {press(c.x, c.y)});
		EXPECT_EQ(c.throttle, boat->get_throttle()) << c.what;
	}
	d.leave();
}

TEST_F(control_gl, a_click_on_the_turned_compass_card_orders_the_course_printed_under_it)
{
	gauges d(*ui);
	d.enter(true);
	// The figure clicked lies at its bearing less the heading on the screen, 120 units out.
	struct card_click
	{
		double heading, figure;
	};
	const card_click clicks[] = {{275, 300}, {0, 0}, {90, 45}, {350, 10}, {20, 340}};
	for (const card_click& c : clicks) {
		boat->place(vector3t<double>(0, 0, -20), c.heading);
		send(d, {press_on(gauges::compass, c.figure - c.heading, 120)});
		EXPECT_LT(boat->head_to.diff(angle(c.figure)), 0.5)
			<< "heading " << c.heading << ", the card's " << c.figure << ": ordered " << boat->head_to.value();
	}
	// The card at heading 275 with its 275 under the top mark, as the click found it.
	boat->place(vector3t<double>(0, 0, -20), 275);
	shoot(d, "gauges_compass_heading_275");
	d.leave();
}

TEST_F(control_gl, the_damage_scheme_marks_the_damaged_parts_and_notes_the_one_under_the_mouse)
{
	sub_damage_display d(*ui);
	d.enter(true);
	shoot(d, "damage_intact");
	EXPECT_FALSE(red_lit(60, 600)) << "the paper by day";
	// Damage the diesels (part 10) a quarter, the control room (17) critically, wreck the
	// periscope (16) and the deck gun (35), scratch the port saddle tank (30).
	boat->damage_status[10].status = 0.25;
	boat->damage_status[17].status = 0.8;
	boat->damage_status[16].status = 1;
	boat->damage_status[35].status = 1;
	boat->damage_status[30].status = 0.6;
	boat->damage_status[4].status = -1;	// not on this boat
	const int yoff = (768 - 380) / 2;
	const sub_damage_display::rect& diesel = sub_damage_display::rect_data[10];
	const sub_damage_display::rect& control = sub_damage_display::rect_data[17];
	const sub_damage_display::rect& gun = sub_damage_display::rect_data[35];
	send(d, {motion(diesel.x + 20, diesel.y + yoff + 20)});
	EXPECT_EQ(diesel.x + 20, d.get_mouse_x());
	shoot(d, "damage_diesels");
	// The symbols: red for critical in the control room, black for the wrecked gun.
	const auto ctl = display_fixture::rgb_2d(control.x + control.w / 2 - 8, control.y + yoff + control.h / 2 - 8);
	EXPECT_GT(ctl[0], 150);
	EXPECT_LT(ctl[1], 90);
	EXPECT_FALSE(bright_at(gun.x + gun.w / 2 - 10, gun.y + yoff + gun.h / 2));
	// The note of the critically damaged control room sits at the bottom right.
	send(d, {motion(control.x + 5, control.y + yoff + 5)});
	shoot(d, "damage_control_room");
	// The border line of the port saddle tank and the diesels: two notes.
	send(d, {motion(diesel.x + 60, diesel.y + yoff)});
	shoot(d, "damage_two_notes");
	d.leave();
	go_night();
	d.enter(false);
	send(d, {motion(gun.x + 10, gun.y + yoff + 10)});
	shoot(d, "damage_night_gun");
	EXPECT_TRUE(red_lit(60, 600)) << "the paper in red light, as every station at night";
	EXPECT_TRUE(red_lit(300, 320)) << "the boat's scheme too";
	d.leave();
}

TEST_F(control_gl, the_valve_panel_swaps_its_picture_with_the_light_and_takes_no_clicks)
{
	sub_valves_display d(*ui);
	d.enter(false);
	shoot(d, "valves_night");
	EXPECT_TRUE(red_lit(100, 150 + 54)) << "the rim of the first flood valve";
	d.leave();
	EXPECT_FALSE(d.has_picture());
	d.enter(true);
	shoot(d, "valves_day");
	EXPECT_FALSE(red_lit(512, 60));
	const int throttle = boat->get_throttle();
	send(d, {press(120, 150), press(500, 400, SDL_BUTTON_RIGHT), widget_fixture::key(SDLK_a)});
	EXPECT_EQ(throttle, boat->get_throttle());
	d.leave();
}

TEST_F(control_gl, the_picture_pop_ups_change_with_the_light_and_let_clicks_through)
{
	gauges below(*ui);
	below.enter(true);
	sub_control_popup control(*ui);
	sub_tdc_popup computer(*ui);
	sub_ecard_popup card(*ui);
	const std::vector<std::pair<const user_popup*, std::string>> popups = {
		{&control, "control"}, {&computer, "tdc"}, {&card, "ecard"}};
	for (const auto& [p, name] : popups)
		shoot(below, "popup_" + name + "_day", p);
	// A click through the control pop-up reaches the telegraph beneath it.
	std::list<SDL_Event> events = through_queue({press_on(gauges::telegraph, 180 + 90, 60)});
	control.process_input(w.gm, events);
	ASSERT_EQ(1u, events.size()) << "the pop-up consumes nothing";
	below.process_input(w.gm, events);
	EXPECT_EQ(-3, boat->get_throttle());

	// Night falls with the pop-ups open: the next frame is red.
	go_night();
	below.leave();
	below.enter(false);
	for (const auto& [p, name] : popups)
		shoot(below, "popup_" + name + "_night", p);
	glClear(GL_COLOR_BUFFER_BIT);
	card.display(w.gm);
	EXPECT_TRUE(red_lit(4 + 210, 79 + 40));
	below.leave();
}

TEST_F(control_gl, at_night_the_compass_card_is_red_like_every_other_dial)
{
	gauges d(*ui);
	go_night();
	d.enter(false);
	shoot(d, "gauges_night_compass");
	// Every lit pixel of the card (its figures, ticks and rose), away from its brass rim.
	const std::vector<uint8_t> px = display_fixture::read_window();
	const gauges::rect& c = gauges::places[gauges::compass];
	const int cx = int(c.x + c.w / 2), cy = int(c.y + c.h / 2), r = int(c.w / 2) - 20;
	unsigned lit = 0, red = 0;
	for (int y = cy - r; y <= cy + r; ++y)
		for (int x = cx - r; x <= cx + r; ++x) {
			if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
				continue;
			const uint8_t* p = &px[(size_t(display_fixture::window_h - 1 - y) * display_fixture::window_w + x) * 3];
			if (p[0] < 80 && p[1] < 80 && p[2] < 80)
				continue;
			++lit;
			red += p[0] > 2 * p[1] + 10;
		}
	ASSERT_GT(lit, 2000u) << "the card's figures and rose are drawn";
	EXPECT_GT(red, lit * 98 / 100) << red << " of " << lit << " lit pixels of the card are red";
	d.leave();
}
