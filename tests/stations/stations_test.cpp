// What the fire-control and torpedo management stations compute without drawing: the
// pointers' angles from the computer's and the settings' fields, the parallax dial's and
// the knobs' orders, the places' layout and hit test, the transfer clock and the torpedo
// descriptions.
#include "station_fixture.h"

#include "stations/instruments.h"
#include "stations/sub_tdc_display.h"
#include "stations/sub_torpedo_display.h"
#include "stations/sub_torpsetup_display.h"

#include "foundation/error.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"
#include "vessels/tdc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kn = 1852.0 / 3600.0;	// m/s per knot

using tdc_angles = sub_tdc_display::pointer_angles;

// One pointer check: set changes a default tdc, heading is angles_of's second argument, and
// pointer picks the member of the returned angles that must lie within 0.01 of expected.
struct tdc_case
{
	const char* what;
	std::function<void(tdc&)> set;
	double heading;
	double tdc_angles::*pointer;
	double expected;
};

}

TEST(tdc_station, pointers_stand_at_the_angles_of_the_computers_fields)
{
	// Several scales turn 6 degrees per unit and stop at their ends: target speed runs from 15 at
	// rest to 15 + 55 × 6 = 345, and parallax 10 + 5 = 15 reads 90 while 26 reads 156; a bearing
	// of 30 at heading 350 gives 30 − 350 = −320, shown as 40.
	const std::vector<tdc_case> cases = {
		{"angle on the bow 90", [](tdc& t) { t.angleonthebow = 90; }, 0, &tdc_angles::aob, 90},
		{"angle on the bow 90: fine disc at 0", [](tdc& t) { t.angleonthebow = 90; }, 0, &tdc_angles::aob_inner, 0},
		{"angle on the bow -5: fine disc half round", [](tdc& t) { t.angleonthebow = -5; }, 0, &tdc_angles::aob_inner, 180},
		{"angle on the bow 200 reads -160", [](tdc& t) { t.angleonthebow = 200; }, 0, &tdc_angles::aob, -160},
		{"torpedo 30 kn", [](tdc& t) { t.torpedo_speed = 30 * kn; }, 0, &tdc_angles::torpspeed_inner, 195},
		{"target at standstill", [](tdc&) {}, 0, &tdc_angles::targetspeed, 15},
		{"target 80 kn stops at the dial's 55", [](tdc& t) { t.target_speed = 80 * kn; }, 0, &tdc_angles::targetspeed, 345},
		{"target going astern stops at 0", [](tdc& t) { t.target_speed = -3; }, 0, &tdc_angles::targetspeed, 15},
		{"parallax 10 + 5", [](tdc& t) { t.parallaxangle = 10; t.additional_parallaxangle = 5; }, 0, &tdc_angles::parallax, 90},
		{"parallax 30 stops at 26", [](tdc& t) { t.parallaxangle = 30; }, 0, &tdc_angles::parallax, 156},
		{"parallax -200 is +160, stops at +26", [](tdc& t) { t.parallaxangle = -200; }, 0, &tdc_angles::parallax, 156},
		{"correction 25", [](tdc& t) { t.additional_parallaxangle = 25; }, 0, &tdc_angles::parallax_marker, 60},
		{"correction 40 stops at 25", [](tdc& t) { t.additional_parallaxangle = 40; }, 0, &tdc_angles::parallax_marker, 60},
		{"run time 90 s: seconds", [](tdc& t) { t.torpedo_runtime = 90; }, 0, &tdc_angles::runtime_sec, 180},
		{"run time 90 s: minutes", [](tdc& t) { t.torpedo_runtime = 90; }, 0, &tdc_angles::runtime_min, 9},
		{"run time below 0 reads 0", [](tdc& t) { t.torpedo_runtime = -4; }, 0, &tdc_angles::runtime_sec, 0},
		{"target 30 off north, boat heading 350", [](tdc& t) { t.bearing_dial = 30; }, 350, &tdc_angles::targetpos, 40},
		{"lead angle 123", [](tdc& t) { t.lead_angle = 123; }, 0, &tdc_angles::hgyro, 123},
		{"lead angle 123: fine pointer", [](tdc& t) { t.lead_angle = 123; }, 0, &tdc_angles::hgyro_fine, 108},
		{"lead angle -5 reads 355", [](tdc& t) { t.lead_angle = -5; }, 0, &tdc_angles::hgyro, 355},
		{"range 100 m stops at 300 m", [](tdc& t) { t.target_distance = 100; }, 0, &tdc_angles::targetrange, 10},
		{"range 10 km", [](tdc& t) { t.target_distance = 10000; }, 0, &tdc_angles::targetrange, 350},
		{"range 20 km stops at 11 km", [](tdc& t) { t.target_distance = 20000; }, 0, &tdc_angles::targetrange, 367.59},
	};
	// A fresh tdc per case keeps one case's fields out of the next.
	for (const tdc_case& c : cases) {
		tdc t;
		c.set(t);
		EXPECT_NEAR(c.expected, sub_tdc_display::angles_of(t, c.heading).*c.pointer, 0.01) << c.what;
	}
}

TEST(tdc_station, a_press_on_the_parallax_dial_orders_its_direction_over_6)
{
	struct press_case
	{
		const char* what;
		int x, y;
		bool acts;
		double expected;
	};
	// The centre is (846, 201); a press orders its direction clockwise from up divided by 6,
	// clamped at 25: right 90 / 6 = 15, left −15, down 180 / 6 = 30 clamped to 25, upper-right
	// corner 45 / 6 = 7.5. The square reaches 117 from the centre, so 118 is refused.
	const std::vector<press_case> cases = {
		{"on the centre", 846, 201, true, 0},
		{"straight right", 896, 201, true, 15},
		{"straight left", 796, 201, true, -15},
		{"straight down, clamped", 846, 260, true, 25},
		{"upper right corner of the square", 846 + 117, 201 - 117, true, 7.5},
		{"just outside the square", 846 + 118, 201, false, 0},
	};
	for (const press_case& c : cases) {
		double got = -99;
		EXPECT_EQ(c.acts, sub_tdc_display::parallax_from_mouse(c.x, c.y, got)) << c.what;
		// A refused press is checked by its return value only.
		if (c.acts) {
			EXPECT_NEAR(c.expected, got, 1e-9) << c.what;
		}
	}
}

TEST(torpsetup_station, dials_show_the_settings_clamped_to_their_scales)
{
	struct setup_case
	{
		const char* what;
		std::function<void(torpedo::setup&)> set;
		double sub_torpsetup_display::pointer_angles::*pointer;
		double expected;
	};
	using a = sub_torpsetup_display::pointer_angles;
	// Range 1600 m stands at 0 and each 100 m turns 20 back, so 1500 reads 20 and the 3200 end
	// −320; turn is −1.8 per degree; depth is 30 + 12 per metre, so 10 m reads 150 and the 25 m
	// end 330.
	const std::vector<setup_case> cases = {
		{"default range 1500 m", [](torpedo::setup&) {}, &a::primrunlen, 20},
		{"range 1600 m", [](torpedo::setup& s) { s.primaryrange = 1600; }, &a::primrunlen, 0},
		{"range 3200 m", [](torpedo::setup& s) { s.primaryrange = 3200; }, &a::primrunlen, -320},
		{"range 9000 m stops at 3200", [](torpedo::setup& s) { s.primaryrange = 9000; }, &a::primrunlen, -320},
		{"turn 90", [](torpedo::setup& s) { s.turnangle = 90; }, &a::turnangle, -162},
		{"turn 180", [](torpedo::setup& s) { s.turnangle = 180; }, &a::turnangle, -324},
		{"depth 10 m", [](torpedo::setup& s) { s.rundepth = 10; }, &a::rundepth, 150},
		{"depth 0 m", [](torpedo::setup& s) { s.rundepth = 0; }, &a::rundepth, 30},
		{"depth 40 m stops at 25", [](torpedo::setup& s) { s.rundepth = 40; }, &a::rundepth, 330},
	};
	for (const setup_case& c : cases) {
		torpedo::setup s;
		c.set(s);
		EXPECT_NEAR(c.expected, sub_torpsetup_display::angles_of(s, 0).*c.pointer, 1e-4) << c.what;
	}
	// The time-driven indicators.
	const torpedo::setup s;
	// A default setup at three values of the second argument, compared exactly.
	EXPECT_DOUBLE_EQ(513, sub_torpsetup_display::angles_of(s, 0).tempscale_y);
	EXPECT_DOUBLE_EQ(-60, sub_torpsetup_display::angles_of(s, 65).torpspeed);
	EXPECT_DOUBLE_EQ(120, sub_torpsetup_display::angles_of(s, 42).primrange);
}

TEST(torpsetup_station, knobs_order_ranges_turns_and_depths_from_their_angles)
{
	struct knob_case
	{
		unsigned knob;
		float angle;
		double expected;
	};
	// Range steps 100 m every 338.9 / 16 ≈ 21.18 degrees from 1600 at 0, so 21.17 still gives
	// 1600; turn gives 90 below 90 degrees, else 180; depth is 25 m per full turn, 144 / 360 × 25
	// = 10.
	const std::vector<knob_case> cases = {
		{sub_torpsetup_display::primary_range, 0, 1600},    {sub_torpsetup_display::primary_range, 21.17f, 1600},
		{sub_torpsetup_display::primary_range, 21.18f, 1700}, {sub_torpsetup_display::primary_range, 338.9f, 3200},
		{sub_torpsetup_display::primary_range, 359, 3200},   {sub_torpsetup_display::turn_angle, 89.9f, 90},
		{sub_torpsetup_display::turn_angle, 90, 180},         {sub_torpsetup_display::turn_angle, 179, 180},
		{sub_torpsetup_display::run_depth, 144, 10},          {sub_torpsetup_display::run_depth, 360, 25},
	};
	for (const knob_case& c : cases) {
		torpedo::setup s;
		sub_torpsetup_display::apply_knob(c.knob, c.angle, s);
		const double got = c.knob == sub_torpsetup_display::primary_range ? double(s.primaryrange)
				   : c.knob == sub_torpsetup_display::turn_angle  ? s.turnangle.raw()
										  : s.rundepth;
		EXPECT_NEAR(c.expected, got, 1e-4) << "knob " << c.knob << " at " << c.angle;
	}
}

TEST(instruments, a_knob_stops_at_its_ends_and_shows_a_frame_per_7_5_degrees)
{
	knob_turn k{0, 0, 359};
	// Turns stop at 0 and 359; 64 units give 45 degrees.
	EXPECT_FLOAT_EQ(0, k.turn(-10));
	EXPECT_FLOAT_EQ(45, k.turn(64));
	EXPECT_FLOAT_EQ(359, k.turn(1000));
	// One frame per 7.5 degrees, rounded, six repeating: 3.75 is half a frame and rounds to 1, 45
	// is frame 6 and wraps to 0, −7.5 is −1 and wraps to 5.
	EXPECT_EQ(0u, knob::frame_of(3.7f));
	EXPECT_EQ(1u, knob::frame_of(3.75f));
	EXPECT_EQ(0u, knob::frame_of(45));
	EXPECT_EQ(5u, knob::frame_of(-7.5f));
	// Values clamp to 0..10 and each unit adds 6 to a start of 15: 11 reads as 10, 15 + 60 = 75.
	const dial_scale s{0, 10, 6, 15};
	EXPECT_DOUBLE_EQ(15, s.angle_of(-1));
	EXPECT_DOUBLE_EQ(75, s.angle_of(11));
	EXPECT_DOUBLE_EQ(15, s.angle_of(std::nan(""))) << "no number stands at the start";
}

TEST(torpedo_station, places_are_laid_out_in_columns_per_group)
{
	station_fixture::world w;
	const auto coords = sub_torpedo_display::get_tubecoords(*w.boat);
	const auto at = [&](std::pair<unsigned, unsigned> range, unsigned k) { return coords.at(range.first + k); };
	// Bow tubes at x 23, bow reserve at 161, stern tubes at 823, stern reserve at 684; rows 13
	// apart from y 162 (row 3 at 162 + 39 = 201), deck places above at y 145.
	EXPECT_EQ(vector2t<int>(23, 162), at(w.boat->get_bow_tube_indices(), 0));
	EXPECT_EQ(vector2t<int>(23, 201), at(w.boat->get_bow_tube_indices(), 3));
	EXPECT_EQ(vector2t<int>(161, 162), at(w.boat->get_bow_reserve_indices(), 0));
	EXPECT_EQ(vector2t<int>(161, 201), at(w.boat->get_bow_reserve_indices(), 3));
	EXPECT_EQ(vector2t<int>(161, 145), at(w.boat->get_bow_deckreserve_indices(), 0));
	EXPECT_EQ(vector2t<int>(823, 188), at(w.boat->get_stern_tube_indices(), 0));
	EXPECT_EQ(vector2t<int>(684, 188), at(w.boat->get_stern_reserve_indices(), 0));
	EXPECT_EQ(vector2t<int>(684, 145), at(w.boat->get_stern_deckreserve_indices(), 0));
	// Neighbouring rows overlap by 3 units: the lower index wins; nothing outside.
	const unsigned first = w.boat->get_bow_tube_indices().first;
	// Rows are 128 wide: y 176 lies in rows 0 and 1 and gives row 0, y 178 only in row 1, and x
	// 151 is past the edge.
	EXPECT_EQ(int(first), sub_torpedo_display::get_tube_below(coords, 23 + 127, 162 + 14));
	EXPECT_EQ(int(first + 1), sub_torpedo_display::get_tube_below(coords, 23, 162 + 16));
	EXPECT_EQ(-1, sub_torpedo_display::get_tube_below(coords, 23 + 128, 162));
	EXPECT_EQ(-1, sub_torpedo_display::get_tube_below({}, 0, 0));
}

TEST(torpedo_station, a_boat_with_bow_reserve_but_no_bow_tubes_gets_a_column_of_one_row)
{
	station_fixture::world w;
	xml_files files;
	probe_submarine odd(w.gm, files.root("odd.data", station_fixture::boat_spec(
		"<torpedoes><tubes bow=\"0\" stern=\"1\" bowreserve=\"3\" sternreserve=\"0\" bowdeckreserve=\"0\" "
		"sterndeckreserve=\"0\"/><transfertimes bow=\"10\" stern=\"20\" bowdeck=\"40\" sterndeck=\"80\" "
		"bowsterndeck=\"160\"/></torpedoes>")));
	const auto coords = sub_torpedo_display::get_tubecoords(odd);
	const unsigned r = odd.get_bow_reserve_indices().first;
	// Without bow tubes the reserve fills one row at y 188, the stern tube's row, 138 apart from x
	// 161.
	EXPECT_EQ(vector2t<int>(161, 188), coords.at(r));
	EXPECT_EQ(vector2t<int>(299, 188), coords.at(r + 1));
	EXPECT_EQ(vector2t<int>(437, 188), coords.at(r + 2));
}

TEST(torpedo_station, the_clock_shows_the_time_left_of_a_transfer)
{
	// Hours turn 30 degrees each, minutes and seconds 6: 5400 s is 1 h 30 min, so 45, 180 and 0.
	const auto c = sub_torpedo_display::clock_of(5400);
	EXPECT_DOUBLE_EQ(45, c.hours);
	EXPECT_DOUBLE_EQ(180, c.minutes);
	EXPECT_DOUBLE_EQ(0, c.seconds);
	const auto z = sub_torpedo_display::clock_of(0);
	EXPECT_DOUBLE_EQ(0, z.hours + z.minutes + z.seconds);
	// 72.9 s is cut to 72, that is 1 min 12 s, so 12 × 6.
	EXPECT_DOUBLE_EQ(6 * 12, sub_torpedo_display::clock_of(72.9).seconds) << "whole seconds";
}

TEST(torpedo_station, descriptions_keep_every_line_and_unknown_types_have_no_picture)
{
	scratch_folder folder;
	const std::string three = folder.write("TI_en.txt", "first\n\nthird\n");
	const sub_torpedo_display::desc_text d(three);
	EXPECT_EQ(4u, d.nr_of_lines()) << "the line end after the last line gives an empty one";
	// Each line comes back with its own line end; a count past the end gives what is left, and a
	// first line past the end gives an empty string.
	EXPECT_EQ("first\n\nthird\n\n", d.str(0, 10));
	EXPECT_EQ("third\n", d.str(2, 1));
	EXPECT_EQ("", d.str(9, 3));
	EXPECT_EQ("Ovix error: couldn't open " + folder.path("none.txt"),
		  exception_text<error>([&] { sub_torpedo_display::desc_text n(folder.path("none.txt")); }));
	// A known type maps to its picture file; an unknown one throws error.
	EXPECT_STREQ("torpmanage_torp3afat2.png", sub_torpedo_display::torpedo_picture_name("TIIIa_FaTII"));
	EXPECT_EQ("Ovix error: illegal torpedo type TVII",
		  exception_text<error>([] { sub_torpedo_display::torpedo_picture_name("TVII"); }));
}
