// The 25 convoy ships afloat: each, built from its specification file on its model, floats
// level at its historical draught, runs at its maximum speed, turns onto an ordered course
// and, once sunk, floods and goes down, also after a save and load in the middle of it.
#include "ship_fixture.h"

#include "foundation/xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace ship_fixture;

class convoy_ship_test : public ::testing::TestWithParam<std::string>
{
protected:
	void SetUp() override { world = std::make_unique<ship_world>(GetParam()); }

	/// Mean of f() over `seconds` of simulation.
	template <class F>
	double mean_over(double seconds, F f)
	{
		double sum = 0;
		unsigned n = 0;
		for (double t = 0; t < seconds; t += game::max_sub_step_s, ++n) {
			world->gm.simulate(game::max_sub_step_s);
			sum += f();
		}
		return sum / n;
	}

	std::unique_ptr<ship_world> world;
};

TEST_P(convoy_ship_test, settles_level_where_buoyancy_equals_weight_at_its_historical_draught)
{
	convoy_ship& s = *world->s;
	const figures fig = historical_figures(GetParam());
	EXPECT_NEAR(fig.displacement_t * 1000, s.get_mass(), 1.0) << "the specification's mass is the displacement";
	EXPECT_NEAR(fig.loa_m, s.get_length(), 0.05 * fig.loa_m);

	world->run(120);
	const double weight = s.get_mass() * sea_object::gravity_ms2;
	const double draught = mean_over(30, [&] { return s.draught(); });
	const double lift = mean_over(10, [&] {
		vector3t<double> f, t;
		s.compute_force_and_torque(f, t);
		return f.z;
	});
	EXPECT_NEAR(fig.draught_m, draught, 0.15 * fig.draught_m);
	EXPECT_NEAR(0.0, lift, 0.03 * weight) << "buoyancy balances the weight";
	std::printf("%s: draught %.2f m (%.2f), trim %.2f, heel %.2f, lift %.4f of the weight\n", GetParam().c_str(), draught,
		    fig.draught_m, s.trim_deg(), s.heel_deg(), lift / weight);
	// The corvettes, whose mass the voxels spread over a long forecastle, trim 1.5 degrees
	// by the bow; every other ship within half a degree.
	EXPECT_NEAR(0.0, s.trim_deg(), 2.0);
	EXPECT_NEAR(0.0, s.heel_deg(), 0.5);
	EXPECT_NEAR(0.0, s.get_pos().x, 0.5) << "a ship at rest stays where it is";
	EXPECT_NEAR(0.0, s.get_pos().y, 0.5);
}

TEST_P(convoy_ship_test, reaches_its_maximum_speed_at_flank)
{
	convoy_ship& s = *world->s;
	s.set_throttle(ship::aheadflank);
	const double vmax = s.get_max_speed();
	EXPECT_TRUE(world->run_until(900, [&] { return s.get_speed() >= 0.98 * vmax; }))
		<< "speed " << s.get_speed() << " of " << vmax;
	world->run(60);
	EXPECT_NEAR(vmax, s.get_speed(), 0.02 * vmax);
	EXPECT_NEAR(0.0, s.get_heading().value_signed(), 0.5) << "it runs straight";
}

TEST_P(convoy_ship_test, turns_from_350_to_starboard_and_comes_to_rest_on_course_10)
{
	convoy_ship& s = *world->s;
	world->run(30);	// settle first
	s.manipulate_heading(angle(350));
	s.set_throttle(ship::aheadflank);
	s.manipulate_speed(s.get_max_speed());
	s.head_to_course(angle(10));
	double lowest = 0;	// most negative signed turn from 350
	const bool reached = world->run_until(900, [&] {
		lowest = std::min(lowest, (s.get_heading() - angle(350)).value_signed());
		return std::fabs((s.get_heading() - angle(10)).value_signed()) <= 0.25 && s.rudder.to_angle == 0.0 &&
		       std::fabs(s.rudder.angle) < 1.0;
	});
	ASSERT_TRUE(reached) << "heading " << s.get_heading().value();
	EXPECT_GT(lowest, -1.0) << "it turned to port";
	EXPECT_NEAR(0.0, (s.get_heading() - angle(10)).value_signed(), 0.25);
	EXPECT_NE(0, s.head_to_fixed) << "the course stays held";
}

TEST_P(convoy_ship_test, floods_after_sinking_and_dies_below_200_metres)
{
	convoy_ship& s = *world->s;
	world->run(10);
	s.set_throttle(ship::aheadflank);
	s.sink();
	double deepest = 0;
	const bool dead = world->run_until(3600, [&] {
		deepest = std::min(deepest, s.get_pos().z);
		return !s.is_reference_ok();
	});
	ASSERT_TRUE(dead) << "still at " << s.get_pos().z << " m";
	EXPECT_LT(deepest, ship::sunk_depth_m);
	EXPECT_GT(deepest, ship::sunk_depth_m - 20) << "killed in the step it got there";
	EXPECT_EQ(0, s.get_throttle());
}

TEST_P(convoy_ship_test, a_saved_sinking_ship_goes_on_sinking_the_same_way)
{
	convoy_ship& s = *world->s;
	world->run(10);
	s.sink();
	// Saved on the way down, with the hull part flooded.
	ASSERT_TRUE(world->run_until(1800, [&] { return s.get_pos().z < -30.0; }));
	ASSERT_TRUE(s.is_inactive());

	xml_elem saved = world->files.fresh("save.xml", "ship");
	saved.set_attr(s.get_specfilename(), "type");
	s.save(saved);
	std::unique_ptr<convoy_ship> twin = world->make_twin();
	twin->load(saved);
	EXPECT_TRUE(twin->is_inactive());
	EXPECT_EQ(s.flooding_speed, twin->flooding_speed);

	// Both sink on, one in the game and one beside it, until the first is gone.
	double worst = 0;
	for (unsigned i = 0; s.is_reference_ok() && i < 72000; ++i) {
		world->gm.simulate(game::max_sub_step_s);
		try {
			twin->simulate(game::max_sub_step_s);
		} catch (const sea_object::is_dead_exception&) {
		}
		worst = std::max(worst, std::fabs(s.get_pos().z - twin->get_pos().z));
	}
	EXPECT_FALSE(s.is_reference_ok());
	EXPECT_LT(worst, 2.0) << "the loaded ship drifts apart from the saved one";
	EXPECT_LT(twin->get_pos().z, -150.0);
}

std::string name_of(const testing::TestParamInfo<std::string>& info)
{
	return info.param;
}

INSTANTIATE_TEST_SUITE_P(convoy, convoy_ship_test, testing::ValuesIn(convoy_ship_names()), name_of);

}
