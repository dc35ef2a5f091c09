/*
 * Drives sea_object probes, built from a merchant vessel_spec, through their physics and state
 * calls and checks the results against hand-worked numbers. It covers free fall, turning, heading
 * changes, the engine noise point, the alive stages, targets, detection lists, compress, the
 * collision response and the map conversion between metres and degrees. The fixture keeps each
 * object it makes in a vector of unique_ptr. Ships that must be seen by others are built with new
 * and spawned into the game.
 */
#include "vessels/sea_object.h"

#include "foundation/error.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double rad2deg = 180.0 / std::numbers::pi;
// The trigonometric tables interpolate with errors below 1e-5.
constexpr double table_tolerance = 2e-5;

class sea_object_test : public ::testing::Test
{
protected:
	// A file name numbered by count gives each object its own file. Holding unique_ptr keeps the
	// returned reference valid while the vector grows.
	probe<sea_object>& make(const std::string& extra = "")
	{
		objects.push_back(std::make_unique<probe<sea_object>>(
			gm, files.root("o" + std::to_string(objects.size()) + ".data", vessel_spec("merchant", "", extra))));
		return *objects.back();
	}

	xml_files files;
	test_game gm;
	std::vector<std::unique_ptr<probe<sea_object>>> objects;
};

TEST_F(sea_object_test, falls_freely_with_position_lagging_one_step_behind_the_momentum)
{
	auto& o = make();	// 2000 kg
	const double dt = 0.1;
	for (unsigned n = 1; n <= 6; ++n) {
		o.simulate(dt);
		// Each step moves by the momentum from before that step's gravity: after n steps
		// z = -g dt^2 (0 + 1 + ... + n-1).
		EXPECT_NEAR(-9.806 * dt * dt * n * (n - 1) / 2, o.get_pos().z, 1e-12) << n;
		// Momentum grows by m g dt each step: after n = 3 it is -9.806*2000*0.3 = -5883.6, and
		// velocity is that over 2000 kg.
		EXPECT_NEAR(-9.806 * 2000 * dt * n, o.linear_momentum.z, 1e-9) << n;
		EXPECT_NEAR(-9.806 * dt * n, o.get_velocity().z, 1e-12) << n;
		EXPECT_EQ(0.0, o.get_pos().x);
		EXPECT_EQ(0.0, o.get_pos().y);
	}
}

TEST_F(sea_object_test, a_rotation_step_turns_by_twice_the_angular_velocity)
{
	auto& o = make();
	// Identity inertia makes the angular velocity equal to the angular momentum.
	o.inertia_tensor = matrix3::identity();
	o.inertia_tensor_inv = matrix3::identity();
	const double omega = 0.1;	// rad/s about +z: to port
	o.angular_momentum = vector3t<double>(0, 0, omega);
	// Setting the momentum directly leaves the derived values stale until compute_helper_values
	// runs.
	o.compute_helper_values();
	EXPECT_NEAR(omega * rad2deg, o.get_turn_velocity(), 1e-12);

	const double dt = 0.5;
	o.simulate(dt);
	// One step of 0.5 s at 0.1 rad/s turns by -0.1 rad, about -5.73 degrees; a turn about +z
	// counts negative in heading.
	EXPECT_NEAR(-2 * omega * dt * rad2deg, o.get_heading().raw(), table_tolerance * rad2deg);
	EXPECT_NEAR(1.0, o.get_orientation().square_length(), 1e-8);
	o.simulate(dt);
	EXPECT_NEAR(-4 * omega * dt * rad2deg, o.get_heading().raw(), 2 * table_tolerance * rad2deg);
	// A quarter turn to starboard shows as a heading of 90.
	o.angular_momentum = vector3t<double>(0, 0, -std::numbers::pi / 4);
	o.manipulate_heading(angle(0));
	o.simulate(1.0);
	EXPECT_NEAR(90.0, o.get_heading().raw(), table_tolerance * rad2deg);
}

TEST_F(sea_object_test, a_step_without_rotation_leaves_the_orientation_untouched)
{
	auto& o = make();
	// Not a unit quaternion: a step that turned would renormalise it.
	o.orientation = quaterniont<double>(2, 0, 0, 0);
	o.simulate(0.1);
	EXPECT_EQ(quaterniont<double>(2, 0, 0, 0), o.get_orientation());
}

struct heading_case
{
	double order;
	double heading_raw;
	vector3t<double> velocity;
};

TEST_F(sea_object_test, a_heading_turns_the_body_and_keeps_its_body_velocity)
{
	auto& o = make();
	o.manipulate_speed(5.0);
	o.angular_momentum = vector3t<double>(1, 2, 3);
	// The order is normalised to a raw heading: 450 gives 90 and 270 gives -90, while 180 stays
	// 180. The bow velocity of 5 follows the heading: 0 is +y, 90 is +x.
	const heading_case cases[] = {
		{90, 90, {5, 0, 0}},	{450, 90, {5, 0, 0}},  {180, 180, {0, -5, 0}},
		{-90, -90, {-5, 0, 0}}, {0, 0, {0, 5, 0}},     {270, -90, {-5, 0, 0}},
	};
	for (const heading_case& c : cases) {
		o.manipulate_heading(angle(c.order));
		EXPECT_NEAR(c.heading_raw, o.get_heading().raw(), 1e-3) << c.order;
		EXPECT_NEAR(c.velocity.x, o.get_velocity().x, 1e-4) << c.order;
		EXPECT_NEAR(c.velocity.y, o.get_velocity().y, 1e-4) << c.order;
		EXPECT_NEAR(5.0, o.get_speed(), 1e-9) << c.order;
	}
	// Changing the heading leaves the angular momentum alone.
	EXPECT_EQ(vector3t<double>(1, 2, 3), o.angular_momentum);

	o.manipulate_heading(angle(90));
	o.manipulate_speed(7.0);
	EXPECT_NEAR(7.0, o.get_velocity().x, 1e-4);
	// The new speed keeps the heading, and momentum is 7 * 2000 = 14000.
	EXPECT_NEAR(7.0 * 2000, o.linear_momentum.length(), 1e-6);
}

TEST_F(sea_object_test, the_engines_are_heard_three_tenths_of_the_length_astern)
{
	auto& o = make();
	// Length is y, 100 m; with the bow east the point 30 m astern is x = 970.
	o.size3d = vector3t<float>(10, 100, 20);
	o.manipulate_heading(angle(90));
	o.manipulate_position(vector3t<double>(1000, 500, -5));
	const vector2t<double> src = o.get_engine_noise_source();
	EXPECT_NEAR(1000 - 0.3 * 100, src.x, 1e-4);
	EXPECT_NEAR(500, src.y, 1e-4);
}

TEST_F(sea_object_test, a_killed_object_passes_two_dead_steps_then_is_defunct)
{
	auto& o = make();
	EXPECT_TRUE(o.is_alive());
	EXPECT_EQ(0u, o.calc_damage());
	o.kill();
	// A second kill on a dead object changes nothing and does not throw.
	o.kill();
	EXPECT_EQ(sea_object::dead, o.get_alive_stage());
	EXPECT_TRUE(o.is_dead());
	EXPECT_FALSE(o.is_reference_ok());
	EXPECT_EQ(100u, o.calc_damage());
	EXPECT_EQ("Ovix error: illegal alive_stat switch (dead to inactive)",
		  exception_text<error>([&] { o.set_inactive(); }));

	// Each simulate of a dead object throws and moves it on one stage.
	EXPECT_THROW(o.simulate(0.1), sea_object::is_dead_exception);
	EXPECT_EQ(sea_object::dead_second_step, o.get_alive_stage());
	EXPECT_TRUE(o.is_dead());
	// From the second dead step an object may still be made inactive (sinking).
	o.set_inactive();
	EXPECT_TRUE(o.is_inactive());
	EXPECT_TRUE(o.is_reference_ok());
	// Two more throwing steps after this kill end in defunct, which no longer counts as dead.
	o.kill();
	EXPECT_THROW(o.simulate(0.1), sea_object::is_dead_exception);
	EXPECT_THROW(o.simulate(0.1), sea_object::is_dead_exception);
	EXPECT_TRUE(o.is_defunct());
	EXPECT_FALSE(o.is_dead());
	EXPECT_THROW(o.simulate(0.1), sea_object::is_dead_exception);
	EXPECT_TRUE(o.is_defunct());
	EXPECT_EQ("Ovix error: illegal alive_stat switch (defunct to inactive)",
		  exception_text<error>([&] { o.set_inactive(); }));
	// A defunct object refuses even kill.
	EXPECT_THROW(o.kill(), error);
	EXPECT_TRUE(o.is_defunct());
}

TEST_F(sea_object_test, damage_kills_an_object_at_once)
{
	auto& o = make();
	EXPECT_TRUE(o.damage(vector3t<double>(), 1));
	EXPECT_TRUE(o.is_dead());
}

TEST_F(sea_object_test, a_target_must_be_alive_when_set_and_is_dropped_once_it_is_not)
{
	auto& hunter = make();
	auto& prey = make();
	auto& other = make();
	hunter.set_target(&prey);
	EXPECT_EQ(&prey, hunter.get_target());
	// A null target is ignored and the old target stays.
	hunter.set_target(nullptr);
	EXPECT_EQ(&prey, hunter.get_target());
	other.kill();
	// A dead object is refused as a target.
	hunter.set_target(&other);
	EXPECT_EQ(&prey, hunter.get_target());

	// A sinking target is dropped too, at the hunter's next step.
	prey.set_inactive();
	EXPECT_EQ(&prey, hunter.get_target());
	hunter.simulate(0.1);
	EXPECT_EQ(nullptr, hunter.get_target());
}

TEST_F(sea_object_test, the_detection_lists_refresh_at_the_first_step_and_then_every_second)
{
	auto* o = new probe<ship>(gm, files.root("watcher.data", vessel_spec("escort", "<sensor type=\"lookout\"/>")));
	gm.spawn_ship(o);
	gm.set_max_view_distance(10000);
	// The lookout in the specification turns detection on.
	EXPECT_TRUE(o->detect_other_sea_objects());
	o->simulate(0.25);
	// Its own lookout never reports the object itself.
	EXPECT_TRUE(o->get_visible_objects().empty());

	auto* near = new probe<ship>(gm, files.root("near.data", vessel_spec()));
	near->visibility = 1000;
	near->manipulate_position(vector3t<double>(0, 500, 0));
	gm.spawn_ship(near);
	// Three steps plus the next make the one second between refreshes.
	for (int i = 0; i < 3; ++i)
		o->simulate(0.25);
	EXPECT_TRUE(o->get_visible_objects().empty()) << "0.75 s after the refresh";
	o->simulate(0.25);
	ASSERT_EQ(1u, o->get_visible_objects().size()) << "1.0 s after the refresh";
	EXPECT_EQ(near, o->get_visible_objects()[0]);

	// A killed object leaves the lists at the holder's next step, also when the lists were
	// last cleared after their refresh.
	o->simulate(0.1);
	ASSERT_EQ(1u, o->get_visible_objects().size());
	near->kill();
	o->simulate(0.1);
	EXPECT_TRUE(o->get_visible_objects().empty());

	// Without detection the lists stay empty.
	auto& blind = make();
	blind.simulate(2.0);
	EXPECT_TRUE(blind.get_visible_objects().empty());
	EXPECT_TRUE(blind.get_sonar_objects().empty());
}

TEST_F(sea_object_test, compress_removes_the_objects_that_are_no_valid_reference)
{
	auto& a = make();
	auto& b = make();
	auto& c = make();
	auto& d = make();
	b.kill();
	c.set_inactive();
	d.kill();
	std::vector<sea_object*> v = {&a, &b, &c, &d, &a};
	// Dead b and d go, while inactive c stays. Order and the repeated a are kept.
	sea_object::compress(v);
	EXPECT_EQ((std::vector<sea_object*>{&a, &c, &a}), v);
	std::list<sea_object*> l = {&d, &c, &b};
	sea_object::compress(l);
	EXPECT_EQ((std::list<sea_object*>{&c}), l);
}

TEST_F(sea_object_test, the_collision_operations_use_the_world_inertia)
{
	auto& o = make();	// 2000 kg
	o.inertia_tensor = matrix3::diagonal(vector3t<double>(1000, 2000, 4000));
	o.inertia_tensor_inv = o.inertia_tensor.inverse();
	o.manipulate_heading(angle(90));	// body y points east
	o.manipulate_position(vector3t<double>(10, 20, 0));
	const vector3t<double> p(11, 20, 0);	// 1 m east: on the body's y axis
	const vector3t<double> n(0, 1, 0);
	// r x n = (0, 0, 1) is the body z axis, inverse inertia 1/4000; ((0,0,1/4000) x r).n.
	EXPECT_NEAR(1.0 / 2000 + 1.0 / 4000, o.compute_collision_response_value(p, n), 1e-9);

	// 400 north on 2000 kg gives 0.2 m/s; r x J = (1,0,0) x (0,400,0) = (0,0,400).
	o.apply_collision_impulse(p, vector3t<double>(0, 400, 0));
	EXPECT_NEAR(0.2, o.get_velocity().y, 1e-9);
	EXPECT_EQ(vector3t<double>(0, 0, 400), o.angular_momentum);
	// Turning at 0.1 rad/s about z, the point 1 m east moves north at 0.1 m/s more.
	const vector3t<double> v = o.compute_linear_velocity(p);
	EXPECT_NEAR(0.0, v.x, 1e-9);
	EXPECT_NEAR(0.2 + 0.1, v.y, 1e-9);
}

TEST(sea_object_map, metres_turn_into_degrees_and_rounded_minutes)
{
	struct map_case
	{
		double x, y;
		bool west;
		unsigned degx, minx;
		bool south;
		unsigned degy, miny;
	};
	// The expected values are derived from the same perimeter the conversion uses.
	const double m_per_deg = sea_object::earth_perimeter_m / 360.0;
	const map_case cases[] = {
		{-1000, 0, true, 0, 1, false, 0, 0},	// 0.54 minutes round to 1
		{0, -500, false, 0, 0, true, 0, 0},	// 0.27 minutes round to 0
		{10.5 * m_per_deg, 45.25 * m_per_deg, false, 10, 30, false, 45, 15},
		{-29.995 * m_per_deg, -59.7 / 60 * m_per_deg, true, 30, 0, true, 1, 0},	// 59.7 minutes carry
	};
	for (const map_case& c : cases) {
		bool west, south;
		unsigned degx, minx, degy, miny;
		// Negative x means west and negative y south. Minutes round to the nearest, and 60 carries
		// into the degree.
		sea_object::meters2degrees(c.x, c.y, west, degx, minx, south, degy, miny);
		EXPECT_EQ(c.west, west) << c.x;
		EXPECT_EQ(c.degx, degx) << c.x;
		EXPECT_EQ(c.minx, minx) << c.x;
		EXPECT_EQ(c.south, south) << c.y;
		EXPECT_EQ(c.degy, degy) << c.y;
		EXPECT_EQ(c.miny, miny) << c.y;
	}
	double x, y;
	// The inverse: west puts x negative.
	sea_object::degrees2meters(true, 10, 30, false, 45, 15, x, y);
	EXPECT_NEAR(-10.5 * m_per_deg, x, 1e-6);
	EXPECT_NEAR(45.25 * m_per_deg, y, 1e-6);
}

TEST_F(sea_object_test, an_object_without_model_draws_nothing_and_has_no_cross_section)
{
	auto& o = make();
	// Without a model the cross section is 0 and display does nothing, but get_model throws.
	EXPECT_EQ(0.0, o.get_cross_section(vector2t<double>(100, 0)));
	EXPECT_EQ("Ovix error: sea_object::get_model(), no model set", exception_text<error>([&] { o.get_model(); }));
	o.display();
	o.display_mirror_clip();
	// An empty specification name is refused at construction.
	EXPECT_THROW(sea_object(gm, std::string()), error);
}

}
