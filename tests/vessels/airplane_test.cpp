/*
 * Checks the airplane's flight physics, controls, saving and removal. A fixture builds each
 * airplane 1000 m up from a warship specification with a chosen forward speed. Each test sets the
 * controls, steps simulate, and compares position, velocity or orientation with worked values.
 */
#include "vessels/airplane.h"

#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Lift balances weight at sqrt(9.806 * 4000 / 0.75) m/s.
const double level_speed_ms = std::sqrt(9.806 * 4000 / 0.75);
// The trigonometric tables interpolate with errors below 1e-5.
constexpr double table_tolerance = 2e-5;

class airplane_test : public ::testing::Test
{
protected:
	// Each airplane gets its own data file name (a0, a1, …) from the vector's size. Momentum is
	// speed times mass, so the velocity along y comes out as forward_speed. compute_helper_values
	// runs last so that values derived from the state follow the new position and momentum.
	probe<airplane>& make(double forward_speed = 0)
	{
		planes.push_back(std::make_unique<probe<airplane>>(
			gm, files.root("a" + std::to_string(planes.size()) + ".data", vessel_spec("warship"))));
		probe<airplane>& a = *planes.back();
		a.position = vector3t<double>(0, 0, 1000);
		a.linear_momentum = vector3t<double>(0, forward_speed * a.sea_object::get_mass(), 0);
		a.compute_helper_values();
		return a;
	}

	xml_files files;
	test_game gm;
	// The unique_ptr keeps the references returned by make valid while the vector grows.
	std::vector<std::unique_ptr<probe<airplane>>> planes;
};

TEST_F(airplane_test, it_keeps_its_height_only_at_the_speed_where_lift_carries_its_weight)
{
	struct flight_case
	{
		double speed;
		int climb;	// sign of the height change
	};
	// The level speed is about 228.7 m/s, so 150 m/s sinks and 300 m/s climbs within 0.1 s.
	for (const flight_case& c : {flight_case{level_speed_ms, 0}, flight_case{150, -1}, flight_case{300, 1}}) {
		probe<airplane>& a = make(c.speed);
		a.simulate(0.1);
		const double dz = a.get_pos().z - 1000;
		if (c.climb == 0)
			EXPECT_NEAR(0.0, dz, 1e-6) << c.speed;
		else
			EXPECT_EQ(c.climb, dz > 0 ? 1 : -1) << c.speed << ": " << dz;
	}
	// The engine and the forward drag: thrust 5 m/s^2 against 0.00005184 v^2.
	probe<airplane>& a = make(level_speed_ms);
	a.simulate(1.0);
	// One step of 1 s from v ≈ 228.7 gives 228.7 + 5 − 0.00005184 · 52298.7 ≈ 230.99 m/s; the drag
	// is taken at the starting speed.
	EXPECT_NEAR(level_speed_ms + 5.0 - 0.00005184 * level_speed_ms * level_speed_ms, a.get_velocity().y, 1e-9);
}

TEST_F(airplane_test, the_controls_turn_it_about_its_body_axes)
{
	probe<airplane>& a = make(100);
	a.pitch_up();
	a.simulate(1.0);
	// Pitching for 1 s turns the plane 45°, and the quaternion holds half of that angle. Rolling
	// reaches the same angle in 0.5 s, and rolling left gives a negative y part.
	const double half = 22.5 * std::numbers::pi / 180;
	EXPECT_NEAR(std::cos(half), a.get_orientation().s, table_tolerance);
	EXPECT_NEAR(std::sin(half), a.get_orientation().v.x, table_tolerance);
	EXPECT_NEAR(0.0, a.get_orientation().v.y, 1e-12);

	probe<airplane>& b = make(100);
	b.roll_left();
	b.simulate(0.5);
	EXPECT_NEAR(std::cos(half), b.get_orientation().s, table_tolerance);
	EXPECT_NEAR(-std::sin(half), b.get_orientation().v.y, table_tolerance);

	// Long flights in circles keep a unit orientation.
	b.pitch_up();
	// These 2000 steps of 0.05 s make 100 s of pitching and rolling together.
	for (int i = 0; i < 2000; ++i)
		b.simulate(0.05);
	EXPECT_NEAR(1.0, b.get_orientation().square_length(), 1e-12);
}

TEST_F(airplane_test, a_saved_airplane_comes_back_with_its_controls_and_velocity)
{
	probe<airplane>& a = make(200);
	a.roll_right();
	a.pitch_down();
	for (int i = 0; i < 5; ++i)
		a.simulate(0.1);
	xml_elem root = files.fresh("save.xml", "airplane");
	root.set_attr(std::string("testvessel"), "type");
	a.save(root);

	probe<airplane>& b = make();
	b.load(root);
	EXPECT_EQ(1.0, b.get_roll_factor());
	EXPECT_EQ(-1.0, b.get_pitch_factor());
	EXPECT_NEAR(0.0, (b.get_velocity() - a.get_velocity()).length(), 1e-6);
	EXPECT_NEAR(0.0, (b.get_pos() - a.get_pos()).length(), 1e-6);
}

TEST_F(airplane_test, a_killed_airplane_passes_its_dead_steps_and_is_removed)
{
	// Made with new and handed to the game, not to the fixture's vector.
	auto* a = new probe<airplane>(gm, files.root("killed.data", vessel_spec("warship")));
	gm.spawn_airplane(a);
	a->kill();
	for (int i = 0; i < 2; ++i)
		EXPECT_THROW(a->simulate(0.1), sea_object::is_dead_exception);
	EXPECT_TRUE(a->is_defunct());
	EXPECT_EQ(1u, gm.get_airplanes().size());
	// The game's next step clears it away.
	gm.set_player(&make());
	gm.simulate(0.01);
	EXPECT_EQ(0u, gm.get_airplanes().size());
}

}
