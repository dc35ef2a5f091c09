// Ships without a model: what the specification gives, the engine orders, the rudder and the
// course controller, the body forces, hits, fire, sinking, the trail and the saved state.
#include "vessels/ship.h"

#include "foundation/error.h"
#include "math/rnd.h"
#include "ocean/particle.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"
#include "world/ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

/// A ship with the state the tests look at open.
class open_ship : public ship
{
public:
	using ship::ship;
	using ship::consumption_a;
	using ship::flooding_speed;
	using ship::head_to;
	using ship::head_to_fixed;
	using ship::linear_momentum;
	using ship::position;
	using ship::rudder;
	using ship::alive_stat;
	using ship::bow_damage;
	using ship::midship_damage;
	using ship::stern_damage;
	using ship::fuel_level;
	void set_descriptions(const std::string& near, const std::string& medium)
	{
		descr_near = near;
		descr_medium = medium;
	}
};

class ship_test : public ::testing::Test
{
protected:
	/// A merchant of 2000 kg, 20 knots (10.29 m/s), 0.5 m/s^2, with `inner` added.
	open_ship& make(const std::string& inner = "<tonnage value=\"5000\"/>", const std::string& type = "merchant")
	{
		ships.push_back(std::make_unique<open_ship>(gm, spec(inner, type)));
		return *ships.back();
	}
	xml_elem spec(const std::string& inner, const std::string& type = "merchant")
	{
		return files.root("s" + std::to_string(++n) + ".data", vessel_spec(type, "", inner));
	}
	std::string construction_error(const std::string& inner, const std::string& type = "merchant")
	{
		return exception_text<error>([&] { open_ship s(gm, spec(inner, type)); });
	}

	xml_files files;
	test_game gm;
	std::vector<std::unique_ptr<open_ship>> ships;
	unsigned n = 0;
};

constexpr double max_speed_20kn = 20 * 1852.0 / 3600.0;

TEST_F(ship_test, reads_the_ship_part_of_its_specification)
{
	auto& s = make("<tonnage value=\"5000\"/><smoke x=\"0\" y=\"-4\" z=\"12\" type=\"1\"/>"
		       "<smoke x=\"1\" y=\"2\" z=\"3\" type=\"2\"/><fuel capacity=\"900\" consumption_a=\"0.5\" "
		       "consumption_t=\"4\"/><gun_turrets><turret barrels=\"2\" shell_capacity=\"300\" "
		       "initial_velocity=\"807\" calibre=\"120\" exclusion_radius_start=\"150\" "
		       "exclusion_radius_end=\"210\"/><turret barrels=\"0\" calibre=\"20\"/></gun_turrets>");
	EXPECT_EQ(ship::merchant, s.get_class());
	EXPECT_EQ(5000u, s.get_tonnage());
	EXPECT_NEAR(max_speed_20kn, s.get_max_speed(), 1e-12);
	EXPECT_EQ(0.5, s.get_max_accel());
	EXPECT_EQ(1.5, s.get_turn_rate());
	ASSERT_EQ(2u, s.get_smoke_sources().size());
	EXPECT_EQ(1u, s.get_smoke_sources().front().type);
	EXPECT_EQ(12.0, s.get_smoke_sources().front().pos.z);
	EXPECT_EQ(2u, s.get_smoke_sources().back().type);
	EXPECT_EQ(0.5, s.consumption_a);
	ASSERT_EQ(2u, s.get_gun_turrets().size());
	const ship::gun_turret& t = s.get_gun_turrets().front();
	EXPECT_EQ(300u, t.shells_remaining);
	EXPECT_EQ(300u, t.shell_capacity);
	EXPECT_EQ(807.0, t.initial_velocity);
	EXPECT_EQ(150, t.exclusion_radius_start);
	EXPECT_EQ(210, t.exclusion_radius_end);
	EXPECT_EQ(2u, t.barrels.size());
	EXPECT_FALSE(t.is_manned);
	EXPECT_TRUE(s.get_gun_turrets().back().barrels.empty()) << "a turret without barrels is still a turret";
	EXPECT_EQ(-1, s.get_spec_ai_type());
	// Without a model the rudder sits at the middle and the ship has no voxels.
	EXPECT_TRUE(s.get_voxel_flooding().empty());
}

TEST_F(ship_test, refuses_unknown_ship_and_ai_types_naming_the_file)
{
	EXPECT_TRUE(construction_error("", "cruiser").ends_with("illegal ship type in " + files.folder.path("s1.data")));
	EXPECT_TRUE(construction_error("<tonnage value=\"1\"/><ai type=\"clever\"/>")
			    .ends_with("illegal AI type in " + files.folder.path("s2.data")));
	EXPECT_EQ(1000u, make("").get_tonnage()) << "the fixture's own tonnage";
	EXPECT_EQ(int(ai::escort), make("<tonnage value=\"1\"/><ai type=\"escort\"/>").get_spec_ai_type());
	EXPECT_EQ(int(ai::dumb), make("<tonnage value=\"1\"/><ai type=\"dumb\"/>").get_spec_ai_type());
	EXPECT_EQ(-1, make("<tonnage value=\"1\"/><ai type=\"none\"/>").get_spec_ai_type());
}

TEST_F(ship_test, a_torpedo_has_no_tonnage_and_no_speed_of_its_own)
{
	auto& t = make("<tonnage value=\"5000\"/>", "torpedo");
	EXPECT_EQ(0u, t.get_tonnage());
	EXPECT_EQ(0.0, t.get_max_speed());
	EXPECT_EQ(0.5, t.get_max_accel());
}

TEST_F(ship_test, tonnage_draws_stay_within_min_and_max)
{
	EXPECT_EQ(7000u, make("<tonnage min=\"7000\" max=\"7000\"/>").get_tonnage());
	// A seed whose first draw is the largest one, which would otherwise give max + 1.
	unsigned seed = 1;
	for (;; ++seed) {
		std::srand(seed);
		if (rand15() == 32767)
			break;
	}
	std::srand(seed);
	EXPECT_EQ(8000u, make("<tonnage min=\"6000\" max=\"8000\"/>").get_tonnage());
	std::srand(1);
	for (int i = 0; i < 50; ++i) {
		const unsigned t = make("<tonnage min=\"6000\" max=\"6001\"/>").get_tonnage();
		EXPECT_TRUE(t == 6000u || t == 6001u) << t;
	}
}

TEST_F(ship_test, without_fuel_data_a_ship_burns_nothing)
{
	auto& s = make();
	s.set_throttle(ship::aheadflank);
	EXPECT_EQ(0.0, s.get_fuel_consumption_rate());
	s.calculate_fuel_factor(100.0);
	EXPECT_EQ(0.0, s.get_fuel_level());
	auto& f = make("<tonnage value=\"1\"/><fuel capacity=\"10\" consumption_a=\"2\" consumption_t=\"10\"/>");
	f.set_throttle(ship::aheadflank);
	EXPECT_NEAR(2 * (std::exp(max_speed_20kn / 10) - 1), f.get_fuel_consumption_rate(), 1e-12);
}

TEST_F(ship_test, throttle_codes_order_speeds)
{
	auto& s = make();
	const double m = s.get_max_speed();
	const double third = double(0.33333f);
	const struct {
		int code;
		double speed;
	} cases[] = {
		{10, 10 * 1852.0 / 3600.0}, {40, m}, {0, 0}, {-1, m}, {-2, 0.75 * m}, {-3, 0.5 * m},
		{-4, third * m}, {-5, 0.25 * m}, {-6, 0.25 * m}, {-7, -0.25 * m}, {-8, -third * m},
		{-9, -0.5 * m}, {-10, 0},
	};
	for (const auto& c : cases) {
		s.set_throttle(c.code);
		EXPECT_DOUBLE_EQ(c.speed, s.get_throttle_speed()) << c.code;
		EXPECT_EQ(c.speed >= 0.75 * m, s.screw_cavitation()) << c.code;
	}
	s.set_throttle(ship::aheadflank);
	EXPECT_DOUBLE_EQ(s.get_max_accel(), s.get_throttle_accel());
	EXPECT_DOUBLE_EQ(1.0, s.get_noise_factor());
	s.set_throttle(ship::reversefull);
	EXPECT_DOUBLE_EQ(-0.25 * s.get_max_accel(), s.get_throttle_accel());
	EXPECT_DOUBLE_EQ(-0.5, s.get_noise_factor());
}

TEST_F(ship_test, rudder_orders_are_clamped_and_end_a_held_course)
{
	auto& s = make();
	s.head_to_course(angle(90));
	EXPECT_NE(0, s.head_to_fixed);
	s.set_rudder(3);
	EXPECT_EQ(40.0, s.rudder.to_angle);
	EXPECT_EQ(0, s.head_to_fixed);
	s.set_rudder(-1);
	EXPECT_EQ(-20.0, s.rudder.to_angle);

	// The rudder swings at its turn speed and stops on the order.
	s.rudder.simulate(1.0);
	EXPECT_EQ(-10.0, s.rudder.angle);
	s.rudder.simulate(1.5);
	EXPECT_EQ(-20.0, s.rudder.angle);
}

TEST_F(ship_test, the_controller_turns_the_shorter_way_or_holds_the_ordered_side)
{
	auto& s = make();
	s.manipulate_heading(angle(350));
	s.head_to_course(angle(10));
	EXPECT_EQ(ship::turn_starboard, s.head_to_fixed);
	EXPECT_EQ(20.0, s.rudder.to_angle) << "half rudder to starboard, not 340 degrees to port";
	s.steering_logic();
	EXPECT_EQ(20.0, s.rudder.to_angle) << "20 degrees to go asks for the whole half rudder";

	// Ordered to port from 10 to 100: full rudder to port while 180 degrees or more remain.
	s.manipulate_heading(angle(10));
	s.head_to_course(angle(100), -1, true);
	EXPECT_EQ(ship::hold_side | ship::turn_port | ship::full_rudder, s.head_to_fixed);
	EXPECT_EQ(-40.0, s.rudder.to_angle);
	// (Placing the ship drops the order: it is given again.)
	s.manipulate_heading(angle(290));	// 190 degrees of the port turn left
	s.head_to = angle(100);
	s.head_to_fixed = ship::hold_side | ship::turn_port | ship::full_rudder;
	s.rudder.to_angle = 0;
	s.steering_logic();
	EXPECT_EQ(-40.0, s.rudder.to_angle);
	EXPECT_TRUE(s.head_to_fixed & ship::hold_side);
	s.manipulate_heading(angle(270));	// 170 left: the controller takes over, to port
	s.head_to = angle(100);
	s.head_to_fixed = ship::hold_side | ship::turn_port | ship::full_rudder;
	s.steering_logic();
	EXPECT_EQ(ship::turn_port | ship::full_rudder, s.head_to_fixed);
	EXPECT_EQ(-40.0, s.rudder.to_angle);
}

TEST_F(ship_test, on_course_with_the_rudder_amidships_the_controller_holds_the_course_until_a_rudder_order)
{
	auto& s = make();
	s.manipulate_heading(angle(45));
	s.head_to_course(angle(45.2));
	s.rudder.angle = 5;	// still swinging back
	s.steering_logic();
	EXPECT_NE(0.0, s.rudder.to_angle) << "not yet on course";
	s.rudder.angle = 0.5;
	s.steering_logic();
	EXPECT_EQ(0.0, s.rudder.to_angle) << "on course: amidships";
	EXPECT_NE(0, s.head_to_fixed) << "the course stays held";

	// The sea turns the ship 3 degrees off (placing it would drop the order): the
	// controller takes the rudder again, to starboard.
	s.sea_object::manipulate_heading(angle(42));
	s.rudder.angle = 0;
	s.steering_logic();
	EXPECT_GT(s.rudder.to_angle, 0.0);
	EXPECT_NEAR(45.2, s.head_to.value(), 1e-9);

	// A rudder order ends the held course: the ship is left where the rudder takes it.
	s.set_rudder(0);
	s.steering_logic();
	EXPECT_EQ(0, s.head_to_fixed);
	EXPECT_EQ(0.0, s.rudder.to_angle);
}

TEST_F(ship_test, body_forces_vanish_at_rest_and_drag_turns_quadratic_above_one_metre_per_second_without_a_step)
{
	auto& s = make();
	vector3t<double> f, t;
	s.compute_force_and_torque(f, t);
	EXPECT_EQ(vector3t<double>(), f) << "no model: no weight, and at rest no body force";
	EXPECT_EQ(vector3t<double>(), t);

	const double m = s.get_mass(), k = s.get_max_accel() / (s.get_max_speed() * s.get_max_speed());
	for (double v : {0.5, -0.5, 3.0, -3.0}) {
		s.manipulate_speed(v);
		s.compute_force_and_torque(f, t);
		const double d = std::fabs(v) < 1 ? v : v * std::fabs(v);
		EXPECT_NEAR(-k * d * m, f.y, 1e-9) << v;
	}
	// The linear law meets the quadratic one at 1 m/s: no step in the drag there.
	s.manipulate_speed(1.0 - 1e-9);
	s.compute_force_and_torque(f, t);
	const double below = f.y;
	s.manipulate_speed(1.0);
	s.compute_force_and_torque(f, t);
	EXPECT_NEAR(f.y, below, 1e-6 * k * m);
	// At flank and full speed the thrust and the drag cancel.
	s.manipulate_speed(s.get_max_speed());
	s.set_throttle(ship::aheadflank);
	s.compute_force_and_torque(f, t);
	EXPECT_NEAR(0.0, f.y, 1e-9);
}

TEST_F(ship_test, a_ship_ordered_slow_from_rest_gets_up_to_the_ordered_speed)
{
	// Ordered 3 knots (1.54 m/s): from rest it has to pass through the linear drag below
	// 1 m/s, which must not hold it there.
	auto& s = make();
	s.set_throttle(3);
	const double ordered = s.get_throttle_speed();
	ASSERT_GT(ordered, 1.0);
	for (int i = 0; i < 20 * 60 * 10; ++i)
		s.simulate(0.05);
	EXPECT_NEAR(ordered, s.get_speed(), 0.02 * ordered);
}

TEST_F(ship_test, the_rudder_pushes_the_stern_to_port_to_turn_to_starboard)
{
	ship::generic_rudder r;
	r.pos = vector3t<double>(0, -30, 0);
	r.angle = 30;
	vector3t<double> f, t;
	const double passing = r.compute_force_and_torque(f, t, vector3t<double>(0, 5, 0), 1000, 2000);
	const double side = (4 * 1000 * 25 + 2000) * -0.5;
	EXPECT_NEAR(side, f.x, 1e-6);
	EXPECT_NEAR(30 * side, t.z, 1e-4) << "negative about z: the bow swings to starboard";
	EXPECT_NEAR(2000 * std::sqrt(3.0) / 2, passing, 1e-2);
	r.is_dive_plane = true;
	vector3t<double> fd, td;
	r.compute_force_and_torque(fd, td, vector3t<double>(0, 5, 0), 1000, 2000);
	EXPECT_NEAR(side, fd.z, 1e-6);
	EXPECT_NEAR(-30 * side, td.x, 1e-4);
}

TEST_F(ship_test, damage_states_add_up_to_percent)
{
	auto& s = make();
	const struct {
		unsigned bow, mid, stern, percent;
	} cases[] = {{0, 0, 0, 0}, {1, 1, 1, 45}, {2, 2, 2, 90}, {3, 3, 2, 100}, {4, 0, 0, 100}, {0, 0, 4, 100}};
	for (const auto& c : cases) {
		s.bow_damage = c.bow;
		s.midship_damage = c.mid;
		s.stern_damage = c.stern;
		EXPECT_EQ(c.percent, s.calc_damage()) << c.bow << c.mid << c.stern;
	}
}

TEST_F(ship_test, a_hit_either_sinks_the_ship_or_damages_it)
{
	auto& invulnerable = make();
	invulnerable.manipulate_invulnerability(true);
	EXPECT_FALSE(invulnerable.damage(vector3t<double>(), 100));
	EXPECT_EQ(0u, invulnerable.calc_damage());

	// The hit sinks the ship when the top bit of the game's next draw is clear: from seed 0 it is.
	gm.get_random_generator().set_seed(0);
	auto& sunk = make();
	EXPECT_TRUE(sunk.damage(vector3t<double>(), 100));
	EXPECT_EQ(100u, sunk.calc_damage());
	EXPECT_TRUE(sunk.is_inactive());
	EXPECT_FALSE(sunk.damage(vector3t<double>(), 100)) << "a sinking ship is not sunk twice";

	gm.get_random_generator().set_seed(300);	// next draw 3133000170: top bit set
	auto& damaged = make();
	EXPECT_FALSE(damaged.damage(vector3t<double>(), 100));
	EXPECT_EQ(90u, damaged.calc_damage());
	EXPECT_TRUE(damaged.is_alive());

	auto& dead = make();
	dead.kill();
	EXPECT_FALSE(dead.damage(vector3t<double>(), 100)) << "a dead ship is not sunk again";

	// A hull on its way down, hit again by a draw that would sink a living ship: it is not
	// sunk again, so whoever hit it does not record it (and its tonnage) a second time.
	auto& going = make();
	going.sink();
	const double inflow = going.flooding_speed;
	for (std::uint32_t seed : {0u, 300u}) {
		gm.get_random_generator().set_seed(seed);	// from seed 0 the draw sinks
		EXPECT_FALSE(going.damage(vector3t<double>(), 100)) << seed;
		EXPECT_EQ(inflow, going.flooding_speed) << "sunk only once";
	}
	auto& gone = make();
	gone.kill();
	gm.get_random_generator().set_seed(0);
	EXPECT_FALSE(gone.damage(vector3t<double>(), 100)) << "a dead ship is not sunk again";
}

TEST_F(ship_test, a_vessel_is_named_by_the_first_sentence_of_its_near_description)
{
	struct name_case
	{
		const char* near;
		const char* medium;
		const char* name;
	};
	const name_case cases[] = {
		{"Type VIIC. The ocean-going workhorse of the U-boat arm, commissioned from 1940: 67 m long.",
		 "U-boat, type VIIC", "Type VIIC"},
		{"Korvette der Flower-Klasse. Geleitschiff der Royal Navy: 62,5 m lang.", "Geleitschiff",
		 "Korvette der Flower-Klasse"},
		{"Empire Protector", "Freighter", "Empire Protector"},
		{"Small tanker.", "Tanker", "Small tanker"},
		// No short first sentence: the class.
		{"T III (G7e): the electric torpedo with improved pistols, 533 mm, 7.16 m, 1608 kg, 280 kg warhead",
		 "TIII g7e electric torpedo", "TIII g7e electric torpedo"},
		{"", "Escort", "Escort"},
		{"", "", ""},
	};
	for (const name_case& c : cases) {
		auto& s = make("<tonnage value=\"5000\"/>");
		s.set_descriptions(c.near, c.medium);
		EXPECT_EQ(c.name, vessel_name(s)) << c.near;
	}
}

TEST_F(ship_test, a_fire_burns_only_on_a_living_ship_and_goes_out_with_it)
{
	auto& s = make();
	s.ignite();
	const fire_particle* first = s.get_fire();
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(1u, gm.particle_list().size());
	s.ignite();
	EXPECT_TRUE(first->is_defunct()) << "a new fire replaces the old";
	ASSERT_NE(nullptr, s.get_fire());
	const fire_particle* second = s.get_fire();
	s.sink();
	EXPECT_TRUE(second->is_defunct());
	EXPECT_EQ(nullptr, s.get_fire());
	s.ignite();
	EXPECT_EQ(nullptr, s.get_fire()) << "no fire on a sinking ship";

	auto& k = make();
	k.ignite();
	const fire_particle* f = k.get_fire();
	k.kill();
	EXPECT_TRUE(f->is_defunct());
	EXPECT_EQ(nullptr, k.get_fire());
	k.ignite();
	EXPECT_EQ(nullptr, k.get_fire());
}

TEST_F(ship_test, a_sinking_ship_stops_its_engines_and_dies_below_200_metres)
{
	auto& s = make();
	s.set_throttle(ship::aheadflank);
	s.sink();
	EXPECT_TRUE(s.is_inactive());
	EXPECT_EQ(ship::sinking_flooding_kg_s, s.flooding_speed);
	s.simulate(0.05);
	EXPECT_EQ(0, s.get_throttle());
	// Without a model neither weight nor buoyancy acts: sent down at 1 m/s it is killed in
	// the step that takes it below -200 m.
	s.position.z = -199.93;
	s.linear_momentum = vector3t<double>(0, 0, -s.get_mass());
	s.simulate(0.05);
	EXPECT_TRUE(s.is_inactive()) << s.get_pos().z;
	s.simulate(0.05);
	EXPECT_TRUE(s.is_dead()) << s.get_pos().z;
	EXPECT_TRUE(exception_text<error>([&] { s.sink(); }).ends_with("illegal alive_stat switch (dead to inactive)"));
}

TEST_F(ship_test, the_trail_keeps_a_record_per_five_metres_and_at_most_sixty)
{
	auto& s = make();
	s.manipulate_heading(angle(90));
	s.manipulate_speed(2.0);
	for (int i = 0; i < 100; ++i) {
		s.position = vector3t<double>(i * 2.0, 0, 0);
		s.remember_position(i);
	}
	const auto& trail = s.get_previous_positions();
	EXPECT_EQ(34u, trail.size()) << "every third position of 2 m steps is 6 m from the last";
	EXPECT_EQ(99.0, trail.front().time);
	EXPECT_EQ(198.0, trail.front().pos.x);
	EXPECT_NEAR(1.0, trail.front().dir.x, 1e-5);
	EXPECT_NEAR(0.0, trail.front().dir.y, 1e-5);
	EXPECT_NEAR(2.0, trail.front().speed, 1e-12);
	for (int i = 100; i < 300; ++i) {
		s.position = vector3t<double>(i * 5.0, 0, 0);
		s.remember_position(i);
	}
	EXPECT_EQ(ship::max_trail_records, trail.size());
	EXPECT_EQ(299.0, trail.front().time);
	EXPECT_EQ(240.0, trail.back().time);

	const water::ship_foam foam = s.get_foam();
	ASSERT_EQ(trail.size(), foam.trail.size());
	EXPECT_EQ(299.0, foam.trail.front().time) << "newest first, as the wake draws it";
	EXPECT_NEAR(90.0, foam.heading, 1e-9);
}

TEST_F(ship_test, saves_and_restores_course_rudder_damage_and_fuel)
{
	auto& a = make("<tonnage min=\"100\" max=\"9000\"/><fuel capacity=\"1\" consumption_a=\"1\" consumption_t=\"5\"/>");
	a.set_throttle(-3);
	a.manipulate_heading(angle(30));
	a.head_to_course(angle(200.5), -1, true);
	a.rudder.angle = -12.25;
	a.bow_damage = 3;
	a.midship_damage = 1;
	a.fuel_level = -17.125;
	xml_elem saved = files.fresh("save.xml", "ship");
	saved.set_attr(a.get_specfilename(), "type");
	a.save(saved);

	auto& b = make("<tonnage min=\"100\" max=\"9000\"/><fuel capacity=\"1\" consumption_a=\"1\" consumption_t=\"5\"/>");
	b.load(saved);
	EXPECT_EQ(a.get_tonnage(), b.get_tonnage());
	EXPECT_EQ(-3, b.get_throttle());
	EXPECT_EQ(-12.25, b.rudder.angle);
	EXPECT_EQ(-40.0, b.rudder.to_angle);
	EXPECT_EQ(a.head_to_fixed, b.head_to_fixed);
	EXPECT_EQ(200.5, b.head_to.value());
	EXPECT_EQ(3u, b.bow_damage);
	EXPECT_EQ(1u, b.midship_damage);
	EXPECT_EQ(0u, b.stern_damage);
	EXPECT_EQ(-17.125, b.get_fuel_level());
	EXPECT_NEAR(30.0, b.get_heading().value(), 1e-4);

	// The fire of a hit is not saved, but the hit shows again: a damaged ship burns once
	// loaded, an undamaged one does not.
	EXPECT_NE(nullptr, b.get_fire()) << "bow damaged: burning";
	auto& c = make();
	xml_elem whole = files.fresh("whole.xml", "ship");
	whole.set_attr(c.get_specfilename(), "type");
	c.save(whole);
	auto& d = make();
	d.load(whole);
	EXPECT_EQ(nullptr, d.get_fire()) << "no damage, no fire";
}

}
