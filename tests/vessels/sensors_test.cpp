/*
 * Tests the three sensor kinds and the lookout in two parts. The first part uses bare sensors: the
 * range and cone of each type, the cone test against bearing plus heading, the distance factor,
 * the threshold drawn from a 15-bit number and the bearing's sweep and rotation. The second part
 * uses a fixture that builds vessels from XML specifications in a test game and calls is_detected
 * with an observer and a target. Where a random threshold decides, the test reseeds std::srand
 * before drawing its own threshold and again before the call, so both start from the same state.
 */
#include "vessels/sensors.h"

#include "math/rnd.h"
#include "ocean/particle.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// One row of expected values: a number cast to the sensor's type enum, the range it reports and
// the cone it reports.
struct type_case
{
	unsigned type;
	double range;
	double cone;
};

TEST(sensor, each_type_has_its_range_and_cone)
{
	// Type 3 reports no range at all, but it still has a full 360-degree cone.
	const type_case passive[] = {{0, 9500, 360}, {1, 1000, 20}, {2, 1500, 40}, {3, 0, 360}};
	for (const type_case& c : passive) {
		const passive_sonar_sensor s{passive_sonar_sensor::passive_sonar_type(c.type)};
		EXPECT_EQ(c.range, s.get_range()) << "passive " << c.type;
		EXPECT_EQ(c.cone, s.get_detection_cone()) << "passive " << c.type;
		// A newly made sensor points along the bow, with bearing 0.
		EXPECT_EQ(0.0, s.get_bearing().raw());
	}
	const type_case radar[] = {{0, 0, 360},     {1, 18520, 360}, {2, 18520, 360}, {3, 18520, 360},
				   {4, 46300, 360}, {5, 7500, 20},   {6, 7000, 60},   {7, 7000, 360},
				   {8, 7000, 360},  {9, 10000, 360}, {10, 0, 360}};
	for (const type_case& c : radar) {
		const radar_sensor s{radar_sensor::radar_type(c.type)};
		EXPECT_EQ(c.range, s.get_range()) << "radar " << c.type;
		EXPECT_EQ(c.cone, s.get_detection_cone()) << "radar " << c.type;
	}
	const type_case active[] = {{0, 1500, 15}, {1, 0, 360}};
	for (const type_case& c : active) {
		const active_sonar_sensor s{active_sonar_sensor::active_sonar_type(c.type)};
		EXPECT_EQ(c.range, s.get_range()) << "active sonar " << c.type;
		EXPECT_EQ(c.cone, s.get_detection_cone()) << "active sonar " << c.type;
	}
	// The lookout reports a range of 0, because its limit is the game's view distance, as the
	// detection tests below show.
	const lookout_sensor eyes;
	EXPECT_EQ(0.0, eyes.get_range());
	EXPECT_EQ(360.0, eyes.get_detection_cone());
}

// cone is the cone setting, bearing is the sensor's direction relative to the bow, heading is the
// vessel's, target_dir is the target's absolute direction, and why labels a failure.
struct cone_case
{
	double cone, bearing, heading, target_dir;
	bool inside;
	const char* why;
};

TEST(sensor, the_cone_is_measured_from_the_bearing_plus_the_heading)
{
	// The difference of target and bearing plus heading is reduced to -180..180 and then compared
	// with the cone setting as an inclusive limit to either side. For example, cone 20 with
	// bearing 90 and heading 0 looks east, so 110 (difference 20) is inside and 111 is not. With
	// heading 5, a target at 355 gives -350, which reduces to 10.
	const cone_case cases[] = {
		{20, 0, 350, 5, true, "difference -15"},
		{20, 0, 350, 20, false, "difference -30"},
		{20, 0, 5, 355, true, "-350 reduces to 10"},
		{15, 0, 10, 0, true, "north from heading 10: difference 10"},
		{15, 0, 200, 0, false, "north from heading 200: difference -160"},
		{20, 90, 0, 110, true, "a sensor to starboard, 20 off its bearing: on the edge"},
		{20, 90, 0, 111, false, "just past the edge"},
		{20, -90, 0, 270, true, "a sensor to port"},
		{360, 0, 0, 180, true, "all round"},
	};
	for (const cone_case& c : cases) {
		passive_sonar_sensor s;
		s.set_detection_cone(c.cone);
		s.set_bearing(angle(c.bearing));
		// The target lies 100 m out in the absolute direction target_dir.
		const vector2t<double> rel = angle(c.target_dir).direction() * 100.0;
		EXPECT_EQ(c.inside, s.is_within_detection_cone(rel, angle(c.heading))) << c.why;
	}
}

// The factor is (range/distance) to a power and is 0 past the range. For passive sonar 9500/4750 =
// 2, squared gives 4. For active sonar 1500/750 = 2, to the fourth gives 16.
TEST(sensor, the_distance_factor_is_one_at_the_range_and_zero_beyond)
{
	const passive_sonar_sensor passive;	// 9500 m, square law
	const active_sonar_sensor active;	// 1500 m, fourth power
	EXPECT_DOUBLE_EQ(1.0, passive.get_distance_factor(9500));
	EXPECT_DOUBLE_EQ(4.0, passive.get_distance_factor(4750));
	// One millimetre past the range already gives 0.
	EXPECT_EQ(0.0, passive.get_distance_factor(9500.001));
	EXPECT_DOUBLE_EQ(1.0, active.get_distance_factor(1500));
	EXPECT_DOUBLE_EQ(16.0, active.get_distance_factor(750));
	EXPECT_EQ(0.0, active.get_distance_factor(1500.001));
}

TEST(sensor, the_threshold_steps_by_a_hundredth_per_tenth_of_the_draw_range)
{
	struct threshold_case
	{
		int draw;
		int k;
	};
	// k is floor(10·draw/32767). 3276 gives 0.9998, so k is 0, while 3277 gives 1.0001, so k is 1.
	// Only the top draw 32767 reaches 0.2.
	const threshold_case cases[] = {{0, 0}, {3276, 0}, {3277, 1}, {16384, 5}, {32766, 9}, {32767, 10}};
	for (const threshold_case& c : cases)
		EXPECT_EQ(0.1f + 0.01f * float(c.k), sensor::detection_threshold(c.draw)) << c.draw;
	// Whatever rand returns, random_threshold must stay within 0.1..0.2.
	for (int i = 0; i < 200; ++i) {
		const float t = sensor::random_threshold();
		EXPECT_GE(t, 0.1f);
		EXPECT_LE(t, 0.2f);
	}
}

TEST(sensor, the_forward_sweep_turns_back_at_the_sides)
{
	active_sonar_sensor s;	// cone 15: steps of 22.5
	s.set_bearing(angle(90));
	// The step is 1.5 × cone = 22.5 and the first step goes up. Passing ±90 turns the sweep back,
	// so 112.5 is followed by 90, and -112.5 by -90.
	const double expected[] = {112.5, 90, 67.5, 45, 22.5, 0, -22.5, -45, -67.5, -90, -112.5, -90, -67.5};
	for (double e : expected) {
		s.auto_move_bearing(sensor::sweep);
		EXPECT_DOUBLE_EQ(e, s.get_bearing().raw());
	}
	// Rotating keeps going round, unreduced.
	active_sonar_sensor r;
	r.set_bearing(angle(340));
	r.auto_move_bearing(sensor::rotate);
	r.auto_move_bearing(sensor::rotate);
	// 340 + 2 × 22.5 = 385; the bearing is never wrapped back to 25.
	EXPECT_DOUBLE_EQ(385, r.get_bearing().raw());
	// An all-round sensor never moves.
	passive_sonar_sensor all;
	// A 360-degree cone has nothing to sweep, so the bearing stays as set.
	all.set_bearing(angle(10));
	all.auto_move_bearing(sensor::sweep);
	EXPECT_EQ(10.0, all.get_bearing().raw());
}

// Two vessels of a game for the detection tests; the observer is at the origin heading north.
class detection : public ::testing::Test
{
protected:
	detection()
	{
		// The lookout's hard limit, which the lookout and particle tests cross.
		gm.set_max_view_distance(10000);
	}

	template <class V>
	V* make(const std::string& type, const std::string& sensors = "")
	{
		// Each vessel gets its own specification file, v0.data, v1.data and so on, numbered by how
		// many objects exist already, so that names never collide.
		objects.push_back(std::make_unique<V>(gm, files.root("v" + std::to_string(objects.size()) + ".data",
								     vessel_spec(type, sensors))));
		// The cast is sound because the element just pushed was made as a V.
		return static_cast<V*>(objects.back().get());
	}

	xml_files files;
	test_game gm;
	// Declared after files and gm, so it is destroyed before them and the vessels go before the
	// game they refer to.
	std::vector<std::unique_ptr<sea_object>> objects;
};

TEST_F(detection, a_lookout_sees_by_visible_area_over_distance_within_the_view_distance)
{
	auto* obs = make<probe<ship>>("escort", "<sensor type=\"lookout\"/>");
	auto* target = make<probe<ship>>("merchant");
	const lookout_sensor& eyes = *static_cast<const lookout_sensor*>(obs->get_sensor(sea_object::lookout_system));
	target->visibility = 100;
	struct range_case
	{
		double distance;
		bool seen;
	};
	// 100 m^2 at 1500 m is 0.067, at 2000 m exactly 0.05, at 2500 m only 0.04.
	const range_case cases[] = {{1500, true}, {2000, true}, {2500, false}};
	for (const range_case& c : cases) {
		target->place(vector3t<double>(0, c.distance, 0));
		EXPECT_EQ(c.seen, eyes.is_detected(&gm, obs, target)) << c.distance;
	}
	// Anything within a metre is seen, even with no visible area.
	target->visibility = 0;
	// Only x and y count towards the one-metre rule: the 30 m depth is ignored, and the horizontal
	// distance is about 0.71 m.
	target->place(vector3t<double>(0.5, 0.5, -30));
	EXPECT_TRUE(eyes.is_detected(&gm, obs, target));
	// Never at or beyond the view distance, however large.
	target->visibility = 1e9;
	target->place(vector3t<double>(0, 10000, 0));
	// At exactly the view distance the target is not seen, and raising the limit by half a metre
	// makes it seen, so the limit is strict.
	EXPECT_FALSE(eyes.is_detected(&gm, obs, target));
	gm.set_max_view_distance(10000.5);
	EXPECT_TRUE(eyes.is_detected(&gm, obs, target));
}

TEST_F(detection, a_lookout_sees_any_particle_out_to_two_kilometres)
{
	auto* obs = make<probe<ship>>("escort", "<sensor type=\"lookout\"/>");
	const lookout_sensor& eyes = *static_cast<const lookout_sensor*>(obs->get_sensor(sea_object::lookout_system));
	const explosion_particle small(vector3t<double>(0, 1999, 0));	// 20 x 20 m counts as 400 m^2
	const spray_particle tiny_near(vector3t<double>(0, 1999, 0), vector3t<double>());	// 2 x 2 counts as 100
	// 100/2001 is just under 0.05, while 100/1999 is just over it.
	const spray_particle tiny_far(vector3t<double>(0, 2001, 0), vector3t<double>());
	// 400/7999 is just over 0.05, so the big flash is seen far beyond two kilometres until the
	// view distance is cut to 5000.
	const explosion_particle big_far(vector3t<double>(0, 7999, 0));
	EXPECT_TRUE(eyes.is_detected(&gm, obs, &small));
	EXPECT_TRUE(eyes.is_detected(&gm, obs, &tiny_near));
	EXPECT_FALSE(eyes.is_detected(&gm, obs, &tiny_far));
	EXPECT_TRUE(eyes.is_detected(&gm, obs, &big_far));
	gm.set_max_view_distance(5000);
	EXPECT_FALSE(eyes.is_detected(&gm, obs, &big_far));
}

TEST_F(detection, radar_needs_a_value_strictly_above_the_drawn_threshold)
{
	auto* obs = make<probe<ship>>("escort", "<sensor type=\"radar\" model=\"German FuMO 29\"/>");
	auto* target = make<probe<ship>>("merchant");
	const sensor& radar = *obs->get_sensor(sea_object::radar_system);
	// With a distance factor of 1 the value compared is the visibility itself.
	target->place(vector3t<double>(0, 7500, 0));	// at the range: distance factor 1
	const unsigned seed = 4711;
	std::srand(seed);
	const float threshold = sensor::detection_threshold(rand15());

	target->visibility = threshold;
	std::srand(seed);
	EXPECT_FALSE(radar.is_detected(&gm, obs, target)) << "equal to the threshold";
	// The smallest float above the threshold already passes.
	target->visibility = std::nextafter(threshold, 1.0f);
	std::srand(seed);
	EXPECT_TRUE(radar.is_detected(&gm, obs, target));

	// FuMO 29 looks 20 degrees to either side of the bow only.
	target->visibility = 1e9;
	// About 4243 m out, within range but 45 degrees off the bow and so outside the 20-degree cone;
	// turning the observer to heading 45 puts the target dead ahead.
	target->place(vector3t<double>(3000, 3000, 0));
	EXPECT_FALSE(radar.is_detected(&gm, obs, target));
	obs->place(vector3t<double>(), 45);
	EXPECT_TRUE(radar.is_detected(&gm, obs, target));
	// Beyond its range nothing.
	target->place(vector3t<double>(6000, 6000, 0));
	EXPECT_FALSE(radar.is_detected(&gm, obs, target));
	EXPECT_FALSE(radar.is_detected(&gm, obs, nullptr));
}

TEST_F(detection, a_submarine_uses_radar_on_the_surface_and_hydrophones_submerged)
{
	auto* boat = make<probe_submarine>("submarine",
					   "<sensor type=\"radar\" model=\"German FuMO 61\"/><sensor type=\"passivesonar\"/>");
	auto* target = make<probe<ship>>("merchant");
	target->visibility = 1e9;
	target->set_throttle(-1);	// flank: noise factor 1
	target->place(vector3t<double>(0, 1000, 0));
	const sensor& radar = *boat->get_sensor(sea_object::radar_system);
	const sensor& hydrophones = *boat->get_sensor(sea_object::passive_sonar_system);

	EXPECT_TRUE(radar.is_detected(&gm, boat, target));
	EXPECT_FALSE(hydrophones.is_detected(&gm, boat, target));
	boat->dive();
	EXPECT_FALSE(radar.is_detected(&gm, boat, target));
	EXPECT_TRUE(hydrophones.is_detected(&gm, boat, target));
}

TEST_F(detection, passive_sonar_hears_the_targets_noise_less_the_listeners_own)
{
	auto* obs = make<probe<ship>>("escort", "<sensor type=\"passivesonar\"/>");
	auto* target = make<probe<ship>>("merchant");
	const auto& sonar = *static_cast<const passive_sonar_sensor*>(obs->get_sensor(sea_object::passive_sonar_system));
	target->place(vector3t<double>(4750, 0, 0));	// half the range: distance factor 4
	target->set_throttle(-3);	// half: noise factor 0.5
	obs->set_throttle(-7);	// reverse: noise factor -0.25, so it hears 1.25 times as well
	// Starting at -1 shows that is_detected overwrites the strength.
	double strength = -1;
	EXPECT_TRUE(sonar.is_detected(strength, &gm, obs, target));
	// noise 0.5 × listening 1.25 × distance factor 4 = 2.5.
	EXPECT_DOUBLE_EQ(0.5 * 1.25 * 4, strength);

	// A stopped target makes no noise at all.
	target->set_throttle(0);
	EXPECT_FALSE(sonar.is_detected(strength, &gm, obs, target));
	// The strength is set to 0 even when nothing is heard.
	EXPECT_EQ(0.0, strength);
	// Beyond the range nothing, and the strength stays 0.
	target->set_throttle(-1);
	target->place(vector3t<double>(9600, 0, 0));
	EXPECT_FALSE(sonar.is_detected(strength, &gm, obs, target));
	EXPECT_EQ(0.0, strength);
}

TEST_F(detection, active_sonar_answers_only_for_submerged_submarines)
{
	auto* escort = make<probe<ship>>("escort", "<sensor type=\"activesonar\"/>");
	auto* boat = make<probe_submarine>("submarine", "<sensor type=\"activesonar\"/>");
	auto* merchant = make<probe<ship>>("merchant");
	const sensor& asdic = *escort->get_sensor(sea_object::active_sonar_system);
	boat->echo = 1000;
	// z = -50 alone does not make the boat submerged: that state comes from dive(), as the next
	// check shows.
	boat->place(vector3t<double>(0, 1000, -50));
	merchant->place(vector3t<double>(0, 1000, 0));
	EXPECT_FALSE(asdic.is_detected(&gm, escort, boat)) << "a surfaced boat";
	EXPECT_FALSE(asdic.is_detected(&gm, escort, merchant));
	EXPECT_FALSE(asdic.is_detected(&gm, escort, nullptr));
	boat->dive();
	EXPECT_TRUE(asdic.is_detected(&gm, escort, boat));
	// Outside the 15 degree cone around the bow.
	boat->place(vector3t<double>(500, 1000, -50));
	EXPECT_FALSE(asdic.is_detected(&gm, escort, boat));

	// value = (range/d)^4 x echo x (1 - own noise) x depth factor: echo 0.1 at the range and
	// 80 m depth gives 0.1 x 1.1, enough for any threshold but the highest two (0.19, 0.2).
	boat->echo = 0.1f;
	boat->place(vector3t<double>(0, 1500, -80));
	std::srand(1);
	const float t = sensor::detection_threshold(rand15());
	std::srand(1);
	// The expected result is computed from the same reseeded draw.
	EXPECT_EQ(double(0.1f) * 1.1 > t, asdic.is_detected(&gm, escort, boat));

	// A boat's own active sonar works only while it is submerged.
	auto* other = make<probe_submarine>("submarine");
	other->dive();
	other->echo = 1000;
	other->place(vector3t<double>(0, 1600, -50));
	const sensor& own = *boat->get_sensor(sea_object::active_sonar_system);
	EXPECT_TRUE(own.is_detected(&gm, boat, other));
	// Surfacing the listening boat turns its own active sonar off, even though the target stays
	// the same.
	boat->surface();
	EXPECT_FALSE(own.is_detected(&gm, boat, other));
}

}
