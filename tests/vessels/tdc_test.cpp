/*
 * Tests a fire-control computer that turns target bearing, course, speed and distance, plus
 * torpedo speed and run length, into angle on the bow, lead angle, run time and parallax, and says
 * whether a shot is possible. Most cases sit in one table: a lambda builds a fresh computer, one
 * simulate step of a given length runs, and only the listed fields are checked. Separate tests
 * cover firing data kept after a solution is lost, the bearing following the boat's turns, a save
 * and load round trip, load errors, and the shot being held back while the bearing dial still
 * turns.
 */
#include "vessels/tdc.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>
#include <string>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace tdc_test {

// Every numeric field in the table uses this, except the dial, which is held to 1e-9; the flags
// are compared exactly.
constexpr double tol = 0.05;	// degrees, seconds: the trigonometric table is interpolated

// A computer with a target 1000 m away on the dial bearing, ready for one step.
tdc with_target(double bearing, double course, double target_speed, double torp_speed,
		double runlength = 10000)
{
	tdc t;
	// The default run length of 10000 m easily covers the fixed 1000 m distance, while passing 999
	// leaves the run one metre short.
	t.set_torpedo_data(torp_speed, runlength);
	t.set_target_speed(target_speed);
	t.set_target_distance(1000);
	t.set_bearing(angle(bearing));
	// Setting the dial to the bearing means the step does not have to turn it at 2.5 degrees a
	// second, and the last test shows that no solution is given until the dial arrives.
	t.bearing_dial = angle(bearing);
	t.set_target_course(angle(course));
	return t;
}

// One expected value of a case: a field and its value (flags as 0 or 1).
enum field { dial, aob, lead, runtime, parallax, course, bow_left, valid };

// Flags are stored as 0 or 1 in the double and read back as value != 0.
struct expect
{
	field f;
	double value;
};

// dt is the length of the single simulate call, so 0 runs the computation with no time passing.
// Because only the listed fields are checked, a case can state just what it is about.
struct worked_case
{
	const char* what;
	std::function<tdc()> arrange;
	double dt;
	std::vector<expect> expected;
};

TEST(tdc, worked_examples)
{
	// Worked numbers: the dial turns 2.5 degrees a second, so going from 350 to 10 takes 8 seconds
	// and a 10 second step stops there. Deflection is arcsin(5/15 · sin 90°) = 19.47°. A target at
	// rest takes 1000/15 ≈ 66.7 s. Head-on, the closing speed is 5+15 = 20 m/s, giving 50 s. A
	// stern chase closes at 15−5 = 10 m/s, giving 100 s. A run of 141.5 m at 10 m/s takes 14.15 s.
	const worked_case cases[] = {
		{"dial turns clockwise through north at its rate",
		 [] { tdc t; t.bearing_dial = angle(350); t.set_bearing(angle(10)); return t; }, 1, {{dial, 352.5}}},
		{"a long step takes the dial all the way",
		 [] { tdc t; t.bearing_dial = angle(350); t.set_bearing(angle(10)); return t; }, 10, {{dial, 10}}},
		{"dial turns counter-clockwise the shorter way",
		 [] { tdc t; t.bearing_dial = angle(10); t.set_bearing(angle(350)); return t; }, 1, {{dial, 7.5}}},
		{"target crossing left to right: bow right", [] { return with_target(0, 90, 0, 15); }, 0,
		 {{aob, 90}, {course, 90}, {bow_left, 0}}},
		{"target crossing right to left: bow left", [] { return with_target(0, 270, 0, 15); }, 0,
		 {{aob, 90}, {course, 270}, {bow_left, 1}}},
		{"deflection arcsin(1/3) ahead of the target", [] { return with_target(0, 90, 5, 15); }, 0,
		 {{aob, 90}, {lead, 19.47}, {bow_left, 0}, {valid, 1}}},
		{"deflection to the other side for a bow on the left", [] { return with_target(0, 270, 5, 15); }, 0,
		 {{aob, 90}, {lead, 360 - 19.47}, {bow_left, 1}, {valid, 1}}},
		{"target faster across than the torpedo: no solution", [] { return with_target(0, 90, 20, 15); }, 0,
		 {{aob, 90}, {lead, 0}, {runtime, 0}, {parallax, 0}, {valid, 0}}},
		{"target at rest: run time distance over speed", [] { return with_target(0, 90, 0, 15); }, 0,
		 {{lead, 0}, {runtime, 1000.0 / 15}, {valid, 1}}},
		{"run beyond the torpedo's range: no solution, times kept", [] { return with_target(0, 90, 0, 15, 999); }, 0,
		 {{runtime, 1000.0 / 15}, {valid, 0}}},
		{"target at rest dead ahead is reachable", [] { return with_target(0, 180, 0, 10); }, 0,
		 {{aob, 0}, {lead, 0}, {runtime, 100}, {valid, 1}}},
		{"target coming straight at the boat closes at both speeds", [] { return with_target(0, 180, 5, 15); }, 0,
		 {{aob, 0}, {lead, 0}, {runtime, 50}, {valid, 1}}},
		{"target running away faster than the torpedo closes: no solution",
		 [] { return with_target(0, 10, 20, 15); }, 0, {{aob, 170}, {lead, 0}, {runtime, 0}, {valid, 0}}},
		{"target running away slower: a stern chase", [] { return with_target(0, 0, 5, 15); }, 0,
		 {{aob, 180}, {lead, 0}, {runtime, 100}, {valid, 1}}},
		{"lead along the heading: no parallax", [] { return with_target(0, 90, 0, 10); }, 0,
		 {{lead, 0}, {parallax, 0}, {valid, 1}}},
		{"lead abeam and a run of the parallax base: 45 degrees",
		 [] { tdc t = with_target(90, 180, 0, 10); t.set_target_distance(141.5); return t; }, 0,
		 {{lead, 90}, {runtime, 14.15}, {parallax, 45}, {valid, 1}}},
		{"run of the parallax base along the heading: parallax 0, not NaN",
		 [] { tdc t = with_target(0, 90, 0, 10); t.set_target_distance(141.5); return t; }, 0,
		 {{lead, 0}, {runtime, 14.15}, {parallax, 0}, {valid, 1}}},
		{"before any target data: no solution, nothing undefined", [] { return tdc(); }, 1,
		 {{dial, 0}, {aob, 180}, {lead, 0}, {runtime, 0}, {parallax, 0}, {valid, 0}}},
		{"torpedo speed 0 with a moving target: no solution", [] { return with_target(0, 90, 5, 0); }, 1,
		 {{aob, 90}, {lead, 0}, {runtime, 0}, {parallax, 0}, {valid, 0}}},
	};
	for (const worked_case& c : cases) {
		// Each failure is labelled with the case's text, so a failure in the loop still names its
		// case.
		SCOPED_TRACE(c.what);
		tdc t = c.arrange();
		t.simulate(c.dt);
		for (const expect& e : c.expected) {
			switch (e.f) {
			case dial:
				EXPECT_NEAR(e.value, t.bearing_dial.value(), 1e-9);
				break;
			case aob:
				EXPECT_NEAR(e.value, t.angleonthebow.value(), tol);
				break;
			case lead:
				// Comparing through diff lets 340.53 match a lead written as 360 − 19.47 whatever
				// range the angle is kept in, and the actual value is printed on failure.
				EXPECT_NEAR(0.0, t.lead_angle.diff(angle(e.value)), tol) << t.lead_angle.value();
				break;
			case runtime:
				EXPECT_NEAR(e.value, t.torpedo_runtime, tol);
				break;
			case parallax:
				EXPECT_NEAR(0.0, t.parallaxangle.diff(angle(e.value)), tol) << t.parallaxangle.value();
				break;
			case course:
				EXPECT_NEAR(0.0, t.get_target_course().diff(angle(e.value)), tol);
				break;
			case bow_left:
				EXPECT_EQ(e.value != 0, t.target_bow_is_left);
				break;
			case valid:
				EXPECT_EQ(e.value != 0, t.valid_solution);
				break;
			}
		}
		// Every case, including those with no data or no solution, must leave these four finite,
		// checked on the raw values.
		for (double v : {t.lead_angle.raw(), t.parallaxangle.raw(), t.torpedo_runtime, t.angleonthebow.raw()})
			EXPECT_TRUE(std::isfinite(v));
	}
}

TEST(tdc, no_solution_keeps_the_last_firing_data)
{
	tdc t = with_target(0, 90, 5, 15);
	t.simulate(0);
	ASSERT_TRUE(t.valid_solution);
	// These are the firing data of the valid 19.47 degree solution.
	const double lead = t.lead_angle.value(), runtime = t.torpedo_runtime;
	// A target speed of 20 beats the torpedo's 15 across the line of fire, so the solution is
	// lost.
	t.set_target_speed(20);
	t.simulate(0);
	EXPECT_FALSE(t.valid_solution);
	EXPECT_DOUBLE_EQ(lead, t.lead_angle.value());
	EXPECT_DOUBLE_EQ(runtime, t.torpedo_runtime);
}

TEST(tdc, bearing_follows_the_boat_through_north_only_while_tracking)
{
	for (bool tracking : {true, false}) {
		tdc t;
		t.enable_bearing_tracker(tracking);
		t.set_heading(angle(5));
		t.set_bearing(angle(40));
		// The heading goes from 5 to 355, a 10 degree turn to port through north, so a tracked
		// bearing drops from 40 to 30. The next change, from 355 to 15, is a 20 degree turn back,
		// which brings it to 50.
		t.update_heading(angle(355));
		EXPECT_NEAR(tracking ? 30.0 : 40.0, t.bearing.value(), 1e-9) << tracking;
		t.update_heading(angle(15));
		EXPECT_NEAR(tracking ? 50.0 : 40.0, t.bearing.value(), 1e-9) << tracking;
		EXPECT_NEAR(15.0, t.heading.value(), 1e-9);
	}
}

TEST(tdc, every_field_survives_save_and_load)
{
	xml_files files;
	tdc a;
	a.bearing_tracking = false;
	a.angleonthebow_tracking = false;
	a.auto_mode = false;
	a.target_speed = 4.25;
	a.target_distance = 2345.5;
	a.target_course = angle(-100);	// saved as -100, read as 260
	a.target_bow_is_left = false;
	a.angleonthebow = angle(33.5);
	a.torpedo_speed = 15.4;
	a.torpedo_runlength = 7500;
	a.bearing = angle(725);		// two turns and 5 degrees
	a.bearing_dial = angle(7);
	a.heading = angle(359.75);
	a.parallaxangle = angle(-3.25);
	a.additional_parallaxangle = angle(1.5);
	a.lead_angle = angle(12.125);
	a.torpedo_runtime = 98.5;
	a.compute_stern_tube = true;
	a.valid_solution = true;
	// Save writes into this root element and load reads from the same one, so nothing is written
	// to disk between them.
	xml_elem root = files.fresh("tdc.xml", "sub");
	a.save(root);

	tdc b;
	b.load(root);
	EXPECT_EQ(a.bearing_tracking, b.bearing_tracking);
	EXPECT_EQ(a.angleonthebow_tracking, b.angleonthebow_tracking);
	EXPECT_EQ(a.auto_mode, b.auto_mode);
	EXPECT_EQ(a.target_speed, b.target_speed);
	EXPECT_EQ(a.target_distance, b.target_distance);
	// The course keeps its raw −100 through save and load, whereas the bearing of 725 comes back
	// as 5.
	EXPECT_EQ(-100.0, b.target_course.raw());
	EXPECT_EQ(a.target_bow_is_left, b.target_bow_is_left);
	EXPECT_EQ(a.angleonthebow.raw(), b.angleonthebow.raw());
	EXPECT_EQ(a.torpedo_speed, b.torpedo_speed);
	EXPECT_EQ(a.torpedo_runlength, b.torpedo_runlength);
	EXPECT_EQ(5.0, b.bearing.raw());
	EXPECT_EQ(a.bearing_dial.raw(), b.bearing_dial.raw());
	EXPECT_EQ(a.heading.raw(), b.heading.raw());
	EXPECT_EQ(a.parallaxangle.raw(), b.parallaxangle.raw());
	EXPECT_EQ(a.additional_parallaxangle.raw(), b.additional_parallaxangle.raw());
	EXPECT_EQ(a.lead_angle.raw(), b.lead_angle.raw());
	EXPECT_EQ(a.torpedo_runtime, b.torpedo_runtime);
	EXPECT_EQ(a.compute_stern_tube, b.compute_stern_tube);
	EXPECT_EQ(a.valid_solution, b.valid_solution);
}

TEST(tdc, load_needs_its_element_and_refuses_non_finite_numbers)
{
	xml_files files;
	const xml_elem empty = files.root("none.xml", "<sub/>");
	tdc t;
	// Load needs a TDC child, as in the next document, and throws on an element that has none.
	EXPECT_THROW(t.load(empty), xml_elem_error);

	const xml_elem bad = files.root("bad.xml", "<sub><TDC torpedo_speed=\"nan\" bearing=\"inf\" target_speed=\"5\"/></sub>");
	// The nan and inf values read back as 0.
	t.load(bad);
	EXPECT_EQ(0.0, t.torpedo_speed);
	EXPECT_EQ(0.0, t.bearing.raw());
	EXPECT_FALSE(t.bearing_tracking);	// a missing flag reads false
	// With a torpedo speed of 0 and a target speed of 5, no solution can come out.
	t.simulate(1);
	EXPECT_FALSE(t.valid_solution);
}

} // namespace tdc_test

TEST(tdc, no_shot_while_the_dial_still_turns_towards_the_bearing)
{
	// A stopped target 1000 m away, abeam to starboard; the dial starts at north.
	tdc t;
	t.set_torpedo_data(15, 7500);
	t.set_target_distance(1000);
	t.set_bearing(angle(90));
	t.set_target_course(angle(0));
	// After one second the dial has turned only 2.5 degrees from north, well short of the 90
	// degree bearing.
	t.simulate(1);
	EXPECT_DOUBLE_EQ(2.5, t.bearing_dial.value());
	EXPECT_FALSE(t.valid_solution) << "a lead 87.5 degrees short of the target";
	// Together with the first step this makes 36 seconds, and 36 × 2.5 brings the dial to exactly
	// 90.
	for (int s = 0; s < 35; ++s)
		t.simulate(1);
	EXPECT_DOUBLE_EQ(90, t.bearing_dial.value());
	EXPECT_TRUE(t.valid_solution);
	// A stopped target needs no deflection, so the lead equals the bearing.
	EXPECT_DOUBLE_EQ(90, t.lead_angle.value());
}
