// What the control room's stations compute without drawing: the gauges' needle angles for
// known values (stopped at each dial's scale), the telegraph needle's steps, the orders of
// clicks on the compass, depth, planes and telegraph, and the damage-control notes.
#include "station_fixture.h"

#include "stations/sub_damage_display.h"
#include "stations/sub_gauges_display.h"
#include "stations/sub_valves_display.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "math/angle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using gauges = sub_gauges_display;
// A knot is 1852 m per hour; speeds go to the gauge in metres per second.
constexpr double knot_ms = 1852.0 / 3600.0;

struct needle_case
{
	const char* what;
	// The call is deferred so each case reaches the gauge only when it is checked.
	std::function<double()> angle;
	double expected;
};

// A click on an instrument at a bearing from its centre, r units out.
struct gauge_point
{
	int x, y;
};
// The bearing runs clockwise from straight up. Screen y grows downward, so the cosine is
// subtracted. For example, bearing 90 with r 40 gives (cx + 40, cy).
gauge_point gauge_click(gauges::instrument i, double bearing, double r = 40)
{
	const gauges::rect& p = gauges::places[i];
	const double cx = p.x + p.w / 2, cy = p.y + p.h / 2;
	return {int(std::lround(cx + r * std::sin(bearing * M_PI / 180))),
		int(std::lround(cy - r * std::cos(bearing * M_PI / 180)))};
}

}

TEST(gauges_station, needles_stand_at_the_angles_of_known_values_and_stop_at_the_scale)
{
	// Depth moves 1.36 degrees per metre about 100 m: 0 m gives -136 and 200 m gives 136. A depth
	// of 400 m is held at 260 m, and 260 × 1.36 - 136 = 217.6. Negative depths read as 0. The
	// compass card turns by minus the course. The speed needle reads the size of the speed, so
	// astern reads forward, and it stops at 24 kn. The rudder gives 2.25 degrees per degree up to
	// ±40. The planes give 2 degrees per degree up to 30, with the bow sign reversed.
	const std::vector<needle_case> cases = {
		{"depth 0 m", [] { return gauges::depth_angle(0); }, -136},
		{"depth 50 m", [] { return gauges::depth_angle(50); }, -68},
		{"depth 100 m: straight up", [] { return gauges::depth_angle(100); }, 0},
		{"depth 200 m", [] { return gauges::depth_angle(200); }, 136},
		{"depth 400 m stops at 260", [] { return gauges::depth_angle(400); }, 217.6},
		{"above the surface stops at 0", [] { return gauges::depth_angle(-3); }, -136},
		{"course 0", [] { return gauges::compass_angle(0); }, 0},
		{"course 90: the card turns left", [] { return gauges::compass_angle(90); }, -90},
		{"course 270", [] { return gauges::compass_angle(270); }, -270},
		{"stopped", [] { return gauges::speed_angle(0); }, -131},
		{"10 kn", [] { return gauges::speed_angle(10 * knot_ms); }, -131 + 22.33512 * 10 * knot_ms},
		{"astern 2 m/s reads 2 m/s", [] { return gauges::speed_angle(-2); }, -131 + 2 * 22.33512},
		{"40 kn stops at 24", [] { return gauges::speed_angle(40 * knot_ms); }, -131 + 22.33512 * 24 * knot_ms},
		{"rudder 20 starboard", [] { return gauges::rudder_angle(20); }, 45},
		{"rudder 90 stops at 40", [] { return gauges::rudder_angle(90); }, 90},
		{"rudder -40", [] { return gauges::rudder_angle(-40); }, -90},
		{"bow planes 15 down", [] { return gauges::bow_planes_angle(15); }, -30},
		{"bow planes 50 stop at 30", [] { return gauges::bow_planes_angle(50); }, -60},
		{"stern planes 15 down", [] { return gauges::stern_planes_angle(15); }, 30},
		{"stern planes -45 stop at -30", [] { return gauges::stern_planes_angle(-45); }, -60},
	};
	// The expected values are computed in double as well, hence the tight tolerance.
	for (const needle_case& c : cases)
		EXPECT_NEAR(c.expected, c.angle(), 1e-9) << c.what;
}

TEST(gauges_station, the_telegraph_needle_walks_a_degree_a_frame_to_each_order)
{
	struct order_case
	{
		int throttle, target;
	};
	// Throttle -5 and the unknown codes 0, 12 and -10 all target the needle's rest at 0.
	const std::vector<order_case> cases = {
		{-1, 126}, {-2, 108}, {-3, 90}, {-4, 72}, {-5, 0}, {-6, 54}, {-7, -90}, {-8, -107}, {-9, -125},
		{0, 0},	   {12, 0},   {-10, 0},
	};
	for (const order_case& c : cases)
		EXPECT_EQ(c.target, gauges::telegraph_target(c.throttle)) << "order " << c.throttle;

	station_fixture::world w;
	station_fixture::station_ui ui(w.gm);
	gauges g(ui);
	int frames = 0;
	// The needle starts at 0 and steps one degree per call. The 125 calls that return 1..125 are
	// counted, and the 126th returns 126 and ends the loop.
	while (g.compute_throttle_angle(-1) != 126 && frames < 1000)
		++frames;
	EXPECT_EQ(125, frames) << "126 frames in all, the last one reaching 126";
	EXPECT_EQ(126, g.compute_throttle_angle(-1));
	// A new order moves the needle only one degree per call.
	EXPECT_EQ(125, g.compute_throttle_angle(-9)) << "one step back";
	// 400 calls cover the 251 degrees from 125 to -125 with room to spare.
	for (int i = 0; i < 400; ++i)
		g.compute_throttle_angle(-9);
	EXPECT_EQ(-125, g.get_throttle_angle());
	for (int i = 0; i < 400; ++i)
		g.compute_throttle_angle(-5);
	EXPECT_EQ(0, g.get_throttle_angle()) << "order -5 rests at stop";
}

TEST(gauges_station, a_click_orders_by_its_bearing_on_the_instrument)
{
	struct bearing_case
	{
		const char* what;
		gauges::instrument on;
		double bearing;
		bool acts;
		double value;
	};
	// The depth dial joins at bearing 225: just before it reads 266 m and just after it reads 0 m.
	// Plane values are fractions of full plane, where -1 is hard up. A bearing off the planes' arc
	// goes to the nearer end. Telegraph bearings 120 and 200 fall in gaps, and 44 and 46 lie on
	// either side of the boundary between full ahead and full astern.
	const std::vector<bearing_case> cases = {
		{"compass east", gauges::compass, 90, true, 90},
		{"depth dial top: 100 m", gauges::depth, 0, true, 100},
		{"depth just before 0 m", gauges::depth, 224.9, true, 266},
		{"depth just after 0 m", gauges::depth, 225.1, true, 0},
		{"bow planes left: 0", gauges::bow_planes, 270, true, 0},
		{"bow planes 60 above: hard up", gauges::bow_planes, 330, true, -1},
		{"bow planes 60 below: hard down", gauges::bow_planes, 210, true, 1},
		{"bow planes far off: the nearer end", gauges::bow_planes, 100, true, 1},
		{"stern planes right: 0", gauges::stern_planes, 90, true, 0},
		{"stern planes 60 above: hard up", gauges::stern_planes, 30, true, -1},
		{"stern planes 30 below", gauges::stern_planes, 120, true, 0.5},
		{"telegraph 30: full ahead", gauges::telegraph, 30, true, -1},
		{"telegraph 44: full ahead", gauges::telegraph, 44, true, -1},
		{"telegraph 46: full astern", gauges::telegraph, 46, true, -9},
		{"telegraph 70: half astern", gauges::telegraph, 70, true, -8},
		{"telegraph 90: slow astern", gauges::telegraph, 90, true, -7},
		{"telegraph 180: stop", gauges::telegraph, 180, true, 0},
		{"telegraph 120: nothing", gauges::telegraph, 120, false, 0},
		{"telegraph 200: nothing", gauges::telegraph, 200, false, 0},
		{"telegraph 234: listen", gauges::telegraph, 234, true, -6},
		{"telegraph 252: slow", gauges::telegraph, 252, true, -4},
		{"telegraph 270: half", gauges::telegraph, 270, true, -3},
		{"telegraph 288: full", gauges::telegraph, 288, true, -2},
		{"telegraph 306: flank", gauges::telegraph, 306, true, -1},
		{"speed takes no clicks", gauges::speed, 90, false, 0},
	};
	for (const bearing_case& c : cases) {
		const gauges::click_order o = gauges::order_of_bearing(c.on, c.bearing, 0);
		EXPECT_EQ(c.acts, o.acts) << c.what;
		// The value is compared only when both sides act, since a mismatch in acts has already
		// been reported.
		if (c.acts && o.acts) {
			EXPECT_NEAR(c.value, o.value, 1e-9) << c.what;
		}
	}
	// Clicks on the screen: the centre of the compass is north, of the depth gauge 100 m;
	// every telegraph mark orders what it shows (the needle hangs down at rest, so its
	// marks lie half a turn from the needle's angle).
	EXPECT_DOUBLE_EQ(0, gauges::order_at(87 + 169, 378 + 169, 0).value);
	// An exact centre has bearing 0, as the area test below shows, so the compass orders north and
	// the depth gauge orders 100 m.
	EXPECT_EQ(gauges::compass, gauges::order_at(87 + 169, 378 + 169, 0).on);
	EXPECT_DOUBLE_EQ(100, gauges::order_at(391 + 135, 50 + 135, 0).value);
	for (int code : {-1, -2, -3, -4, -6, -7, -8, -9}) {
		// For example, order -3 targets 90, so its mark lies at bearing 270, which the table above
		// reads as half.
		const gauge_point c = gauge_click(gauges::telegraph, 180 + gauges::telegraph_target(code), 60);
		const gauges::click_order o = gauges::order_at(c.x, c.y, 0);
		EXPECT_TRUE(o.acts) << code;
		EXPECT_EQ(code, int(o.value)) << "the mark of order " << code;
	}
	// Neither a point outside every instrument nor the speed gauge acts.
	EXPECT_FALSE(gauges::order_at(2, 2, 0).acts) << "outside every instrument";
	EXPECT_FALSE(gauges::order_at(848, 161, 0).acts) << "the speed gauge";
}

TEST(gauges_station, a_click_on_the_compass_orders_the_figure_its_turned_card_shows_there)
{
	// The card turns with the heading (the course under the top mark), so a figure lies at
	// the screen bearing figure - heading; a click there orders that figure, whatever the
	// heading, and every other instrument ignores the heading.
	struct card_case
	{
		const char* what;
		double heading, figure;
	};
	const std::vector<card_case> cases = {
		{"heading 275, the card's 300", 275, 300},
		{"heading 275, the card's 180, left of the top", 275, 180},
		{"heading 0: the card stands north up", 0, 300},
		{"heading 90, the card's 45", 90, 45},
		{"heading 90, the card's 270, straight down", 90, 270},
		{"heading 350, the card's 10: across north", 350, 10},
		{"heading 10, the card's 350: across north the other way", 10, 350},
		{"heading 180, the card's 0, straight down", 180, 0},
	};
	for (const card_case& c : cases) {
		// For example, heading 275 with figure 300 clicks at screen bearing 25. Heading 350 with
		// figure 10 gives -340, the same point as 20.
		const gauge_point p = gauge_click(gauges::compass, c.figure - c.heading, 120);
		const gauges::click_order o = gauges::order_at(p.x, p.y, c.heading);
		ASSERT_TRUE(o.acts) << c.what;
		EXPECT_EQ(gauges::compass, o.on) << c.what;
		// The ordered course is normalised into [0, 360) even when the screen bearing is negative.
		EXPECT_GE(o.value, 0) << c.what;
		EXPECT_LT(o.value, 360) << c.what;
		// Half a degree: the click lands on a whole pixel 120 units out.
		EXPECT_LT(angle(o.value).diff(angle(c.figure)), 0.5) << c.what << ": ordered " << o.value;
	}
	const gauge_point depth_100 = gauge_click(gauges::depth, 0, 80);
	// Only the compass uses the heading, so heading 275 still orders 100 m here.
	EXPECT_DOUBLE_EQ(100, gauges::order_at(depth_100.x, depth_100.y, 275).value) << "the depth gauge does not turn";
}

TEST(gauges_station, an_instruments_area_answers_whether_a_point_is_over_it_and_its_bearing)
{
	// The telegraph's odd square (173): its centre lies at (88 + 86, 93 + 86).
	const gauges::rect& t = gauges::places[gauges::telegraph];
	struct point_case
	{
		const char* what;
		int mx, my;
		bool over;
		double bearing;
	};
	// Bearings run from -90 to 270: the upper left quarter gives negative angles, such as -45 for
	// (100, 105), while the lower left quarter gives 225. The right and lower edges at 88 + 173
	// are outside, yet the bearing is still computed there.
	const std::vector<point_case> cases = {
		{"the centre", 174, 179, true, 0},
		{"straight up", 174, 100, true, 0},
		{"right", 250, 179, true, 90},
		{"straight down", 174, 260, true, 180},
		{"straight left: the low end, -90", 100, 179, true, -90},
		{"up and left: below 0, not 315", 100, 105, true, -45},
		{"down and left", 100, 253, true, 225},
		{"the top-left corner is inside", 88, 93, true, -45},
		{"the right edge is outside", 88 + 173, 179, false, 90},
		{"the lower edge is outside", 174, 93 + 173, false, 180},
		{"one left of the square", 87, 179, false, -90},
	};
	for (const point_case& c : cases) {
		EXPECT_EQ(c.over, t.is_over(c.mx, c.my)) << c.what;
		EXPECT_NEAR(c.bearing, t.get_angle(c.mx, c.my), 1e-9) << c.what;
	}
}

TEST(damage_station, states_notes_and_corners)
{
	set_data_dir(KELVANE_TEST_DATA_DIR);
	// The note texts come from the test data's language files, so both the data directory and the
	// language must be set first.
	texts::set_language("en");
	using d = sub_damage_display;
	struct state_case
	{
		double v;
		unsigned state;
	};
	// Zero or less, including -1 for a part the boat lacks, is state 0. Up to 0.25 is state 1, up
	// to 0.5 is state 2, 0.75 is state 3, and 0.999 is state 4. Values of 1 and above are state 5.
	for (const state_case& c : std::vector<state_case>{
		     {-1, 0}, {0, 0}, {0.01, 1}, {0.25, 1}, {0.2501, 2}, {0.5, 2}, {0.75, 3}, {0.999, 4}, {1.0, 5}, {3, 5}})
		EXPECT_EQ(c.state, d::damage_state(c.v)) << c.v;

	// The first flag decides "Repairable at sea" against "Cannot be repaired at sea", and the
	// second flag limits repair to when surfaced.
	const d::repair_data at_sea{true, false, 3600}, surfaced{true, true, 3600}, yard{false, false, 0};
	EXPECT_EQ("Rudder\nDamage: intact (0 percent)\n", d::note_text(0, 0, at_sea, 0));
	// Repair seconds are rounded to minutes with half rounded up: 89 s gives 1 minute, 90 s gives
	// 2 and 29 s gives 0. An intact part ends after its damage line.
	EXPECT_EQ("Diesel engines\nDamage: medium (40 percent)\nRepairable at sea.\nRepair time: 1 minute",
		  d::note_text(10, 0.4, at_sea, 89));
	EXPECT_EQ("Diesel engines\nDamage: medium (40 percent)\nRepairable at sea.\nRepair time: 2 minutes",
		  d::note_text(10, 0.4, at_sea, 90));
	EXPECT_EQ("Diesel engines\nDamage: light (1 percent)\nRepairable at sea.\nRepair time: 0 minutes",
		  d::note_text(10, 0.01, at_sea, 29));
	EXPECT_EQ("Deck gun\nDamage: wrecked (100 percent)\nRepairable only when surfaced.",
		  d::note_text(35, 1, surfaced, 600));
	EXPECT_EQ("Pressure hull\nDamage: critical (90 percent)\nCannot be repaired at sea.",
		  d::note_text(37, 0.9, yard, 0));
	// The language goes back to English afterwards so the later checks and tests read English.
	texts::set_language("de");
	EXPECT_EQ("Ruder\nSchaden: leicht (10 Prozent)\nAuf See reparierbar.\nReparaturdauer: 6 Minuten",
		  d::note_text(0, 0.1, at_sea, 360));
	texts::set_language("en");

	int x0 = 0, y0 = 0;
	// The pointer is in the left half (x < 512) and the upper half (y < 384), which gives corner
	// (100, 30). The right and lower halves give (604, 480).
	d::note_corner(511 < 512, 383 >= 384, x0, y0);
	EXPECT_EQ(100, x0);
	EXPECT_EQ(30, y0);
	d::note_corner(512 < 512, 384 >= 384, x0, y0);
	EXPECT_EQ(604, x0);
	EXPECT_EQ(480, y0);
	// For the diesels, 0.25 gives 1800 s, a quarter of 7200 s. No damage, or a part number beyond
	// the table, costs 0.
	EXPECT_EQ(1800u, d::repair_time(10, 0.25)) << "diesels: a quarter of two hours";
	EXPECT_EQ(0u, d::repair_time(10, 0)) << "nothing to mend";
	EXPECT_EQ(0u, d::repair_time(99, 0.5)) << "a part without a row";
	// This is the picture for night, when the light is red.
	EXPECT_EQ("valves_screen_redlight_t7cv1.jpg", sub_valves_display::picture_name(false));
}
