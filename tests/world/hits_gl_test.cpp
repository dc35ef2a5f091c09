// Torpedo strikes and depth charges in a running game: a torpedo that reaches a hull floods
// it through its voxels, sinks it on record or leaves it burning, or is a dud; fast torpedoes
// strike a moving hull from every side at one 1/30 s step per call; a depth charge hurts each
// submarine by its distance. The splashes and charges take their models from the model cache,
// which needs the window.
#include "hits_fixture.h"

#include "render/display_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/log.h"
#include "ocean/particle.h"
#include "resources/global_data.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/submarine.h"
#include "vessels/water_splash.h"
#include "world/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace hits_gl_test {

using namespace hits_fixture;

// Lines of the log searched for what a test's step wrote.
constexpr unsigned log_lines_looked_at = 200;

class strikes : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		set_data_dir(KELVANE_TEST_DATA_DIR);
		global_data::create_instance(new global_data());
	}
	void TearDown() override
	{
		// The splashes give their models back to the cache before it goes.
		w.gm.reset();
		global_data::create_instance(nullptr);
		gl_test::TearDown();
	}

	hit_world w;
};

// ---- torpedo strikes

TEST_F(strikes, a_torpedo_that_reaches_a_merchant_floods_its_voxels_and_sinks_it_on_record)
{
	// 1941-05-20 12:34:56 and seven tenths.
	const double at = date(1941, 5, 20, 12, 34, 56).get_linear_time() + 0.7;
	w.gm->set_time(at);
	// The player's own ship, far off: its loss would be no sinking on record.
	w.add_ship("merchant_small", vector3t<double>(0, 5000, 0), 0);
	hull& target = w.add_ship("merchant_medium", vector3t<double>(0, 0, 0), 0);
	const unsigned tons = target.get_tonnage();
	run_game(*w.gm, 10);	// settles on the water
	live_torpedo& t = w.add_torpedo(vector3t<double>(-600, 0, -3), 90);
	ASSERT_TRUE(w.run_until_gone(t, 4096)) << "4096 calls of a 1/30 s step reach the hull";

	EXPECT_LT(t.get_pos().x, -target.get_width() / 2 + 2.0) << "ends at the hull's side, not inside";
	EXPECT_GT(t.get_pos().x, -target.get_width() / 2 - 8.0);
	EXPECT_TRUE(target.is_inactive()) << "sinking";
	EXPECT_GT(flooded_voxels(target), 0u) << "water came in where it struck";
	EXPECT_EQ(1u, count_events<event_torpedo_explosion>(*w.gm));
	EXPECT_EQ(1u, count_events<event_ship_sunk>(*w.gm));
	EXPECT_EQ(0u, count_events<event_torpedo_dud>(*w.gm) + count_events<event_torpedo_dud_shortrange>(*w.gm));
	ASSERT_EQ(1u, w.gm->get_water_splashes().size());
	const water_splash* splash = w.gm->get_water_splashes()[0];
	EXPECT_NE(nullptr, dynamic_cast<const torpedo_water_splash*>(splash));
	EXPECT_EQ(0.0, splash->get_pos().z) << "on the surface above the torpedo";
	EXPECT_NEAR(t.get_pos().x, splash->get_pos().x, 1e-9);
	unsigned explosions = 0;
	for (const particle* p : w.gm->get_particles())
		explosions += dynamic_cast<const explosion_particle*>(p) != nullptr;
	EXPECT_EQ(1u, explosions);

	ASSERT_EQ(1u, w.gm->get_sunken_ships().size());
	const game::sink_record& r = w.gm->get_sunken_ships().front();
	EXPECT_EQ(vessel_name(target), r.descr);
	EXPECT_FALSE(r.descr.empty());
	EXPECT_EQ("merchant_medium.ovxml", r.mdlname);
	EXPECT_EQ("merchant_medium", r.specfilename);
	EXPECT_EQ("convoy_grey", r.layoutname);
	EXPECT_EQ(tons, r.tons);
	EXPECT_GT(r.tons, 0u);
	// The date of the moment it went down, to the whole second.
	EXPECT_EQ(unsigned(w.time_before), r.sink_date.get_linear_time());
	EXPECT_GT(r.sink_date.get_linear_time(), unsigned(at) + 20);

	// The wreck takes no second hit: an armed torpedo that meets it runs on.
	live_torpedo& second = w.add_torpedo(vector3t<double>(-500, 10, -3), 90);
	EXPECT_FALSE(w.run_until_gone(second, 1500));
	EXPECT_GT(second.get_run_length(), second.get_arming_distance() + 100.0) << "it met the wreck armed";
	EXPECT_EQ(1u, w.gm->get_sunken_ships().size());
}

TEST_F(strikes, a_torpedo_before_arming_or_with_a_failing_fuse_is_a_dud_and_a_hit_that_does_not_sink_sets_fire)
{
	struct hit_case
	{
		const char* what;
		double arming_m;
		float fuse_failure;
		bool sink;
		unsigned short_range, dud, explosion;
		bool burning, flooded;
	};
	const hit_case cases[] = {
		{"not armed", 1000, 0.0f, true, 1, 0, 0, false, false},
		{"fuse fails", 100, 1.0f, true, 0, 1, 0, false, false},
		{"hit, afloat", 100, 0.0f, false, 0, 0, 1, true, true},
	};
	for (const hit_case& c : cases) {
		SCOPED_TRACE(c.what);
		w.clear_ships();
		hull& target = w.add_ship("merchant_small", vector3t<double>(0, 0, 0), 0);
		run_game(*w.gm, 5);
		live_torpedo& t = w.add_torpedo(vector3t<double>(-400, 5, -3), 90);
		t.arming_distance = c.arming_m;
		t.contact_fuse.failure_probability = c.fuse_failure;
		ASSERT_TRUE(w.run_until_gone(t, 4096, c.sink));
		EXPECT_EQ(c.short_range, count_events<event_torpedo_dud_shortrange>(*w.gm));
		EXPECT_EQ(c.dud, count_events<event_torpedo_dud>(*w.gm));
		EXPECT_EQ(c.explosion, count_events<event_torpedo_explosion>(*w.gm));
		EXPECT_EQ(c.burning, target.get_fire() != nullptr);
		EXPECT_EQ(c.flooded, flooded_voxels(target) > 0);
		EXPECT_TRUE(target.is_alive());
		EXPECT_EQ(0u, count_events<event_ship_sunk>(*w.gm));
	}
	EXPECT_TRUE(w.gm->get_sunken_ships().empty());
}

TEST_F(strikes, a_convoy_ship_hit_and_left_afloat_burns_and_smokes_as_it_sails_on)
{
	// A merchant in convoy at 8 knots, struck amidships by a hit that does not sink it, then
	// followed for ten minutes.
	hull& target = w.add_ship("merchant_medium", vector3t<double>(0, 0, 0), 0, 8 * kn);
	target.set_throttle(8);
	run_game(*w.gm, 5);
	// Aimed ahead of it by what it runs while the torpedo runs.
	live_torpedo& t = w.add_torpedo(target.get_pos() + vector3t<double>(-400, 100, -3), 90);
	ASSERT_TRUE(w.run_until_gone(t, 4096, false));
	ASSERT_EQ(1u, count_events<event_torpedo_explosion>(*w.gm));
	ASSERT_TRUE(target.is_alive());
	for (int minute = 1; minute <= 10; ++minute) {
		SCOPED_TRACE("minute " + std::to_string(minute));
		run_game(*w.gm, 60);
		const fire_particle* fire = target.get_fire();
		ASSERT_NE(nullptr, fire) << "still burning";
		EXPECT_FALSE(fire->is_defunct());
		EXPECT_LT(fire->get_pos().xy().distance(target.get_pos().xy()), 20.0) << "the fire goes with the ship";
		unsigned smoke_near = 0;
		for (const particle* p : w.gm->get_particles())
			if (dynamic_cast<const smoke_particle*>(p) && p->get_pos().xy().distance(target.get_pos().xy()) < 200.0)
				++smoke_near;
		EXPECT_GT(smoke_near, 0u) << "smoke rises from it";
	}
	EXPECT_GT(target.calc_damage(), 0u);
}

// Fast torpedoes (44 kn) aimed with the right lead at points from near the stern to near the
// bow of a narrow destroyer at flank speed (36 kn), from every side and at glancing angles:
// each strikes, none passes through between two steps.
TEST_F(strikes, fast_torpedoes_strike_a_moving_hull_from_every_side_at_one_step_per_call)
{
	struct shot
	{
		double along_m, heading_deg;	// aim point forward of the centre, torpedo's course
	};
	std::vector<shot> shots;
	for (double along : {-50.0, -25.0, 0.0, 25.0, 50.0})
		for (double h : {90.0, 270.0, 45.0, 315.0, 135.0, 225.0, 20.0, 160.0})
			shots.push_back({along, h});
	constexpr double run_m = 300;
	for (const shot& s : shots) {
		SCOPED_TRACE(testing::Message() << s.along_m << " m, course " << s.heading_deg);
		w.clear_ships();
		hull& target = w.add_ship("destroyer_tribal", vector3t<double>(0, 0, 0), 0, 36 * kn);
		target.set_throttle(36);
		run_game(*w.gm, 5);
		live_torpedo& t = w.add_torpedo(vector3t<double>(), s.heading_deg, torpedo::speed_fast);
		const double flight_s = run_m / t.get_torp_speed();
		const vector3t<double> meet = target.get_pos() + target.get_velocity() * flight_s + vector3t<double>(0, s.along_m, 0);
		const vector2t<double> dir = angle(s.heading_deg).direction();
		t.launch(vector3t<double>(meet.x - dir.x * run_m, meet.y - dir.y * run_m, -3), angle(s.heading_deg));
		t.arming_distance = 0;
		ASSERT_TRUE(w.run_until_gone(t, 4096, false));
		EXPECT_EQ(1u, count_events<event_torpedo_explosion>(*w.gm));
		EXPECT_LT(target.get_pos().distance(t.get_pos()), target.get_length() / 2 + 8.0);
	}
}


// ---- depth charges

// A U-boat on its model, its life stage open to the test.
class boat : public on_model<submarine>
{
public:
	using on_model::on_model;

	using submarine::alive_stat;
};

TEST_F(strikes, a_depth_charge_hurts_every_boat_by_its_distance_and_leaves_wrecks_alone)
{
	// Boats at 100 m depth, each at its own distance from one charge going off at the same
	// depth: lethal within 120 - 0.4 x 100 = 80 m, harmful within 480 - 1.6 x 100 = 320 m.
	struct at_distance
	{
		double distance_m;
		bool killed, hurt;
	};
	const at_distance rows[] = {{50, true, false}, {100, false, true}, {200, false, true},
				    {300, false, true}, {340, false, false}, {5000, false, false}};
	const std::string spec_text = spec_without_model("submarines", "submarine_VIIc");
	std::vector<boat*> boats;
	for (const at_distance& r : rows) {
		auto* b = new boat(*w.gm, w.files.root("boat" + std::to_string(boats.size()) + ".data", spec_text),
				   hull_model("submarine_VIIc"));
		b->manipulate_position(vector3t<double>(r.distance_m, 0, -100));
		w.gm->spawn_submarine(b);
		boats.push_back(b);
	}
	w.gm->set_player(boats.back());
	// A boat that passes its last dead stage in the very step the charge goes off, close by.
	auto* wreck = new boat(*w.gm, w.files.root("wreck.data", spec_text), hull_model("submarine_VIIc"));
	wreck->manipulate_position(vector3t<double>(0, 30, -100));
	wreck->alive_stat = sea_object::dead_second_step;
	w.gm->spawn_submarine(wreck);

	// Just below its depth: it goes off in the first step.
	w.gm->spawn_depth_charge(new depth_charge(*w.gm, 99.99, vector3t<double>(0, 0, -100)));
	ASSERT_NO_THROW(w.gm->simulate(frame_s));

	ASSERT_EQ(1u, count_events<event_depth_charge_exploding>(*w.gm));
	ASSERT_EQ(1u, w.gm->get_water_splashes().size());
	const water_splash* splash = w.gm->get_water_splashes()[0];
	EXPECT_NE(nullptr, dynamic_cast<const depth_charge_water_splash*>(splash));
	EXPECT_NEAR(0.0, splash->get_pos().x, 1e-9);
	EXPECT_EQ(0.0, splash->get_pos().z) << "on the surface above the charge";
	double nearer = 2.0;
	for (std::size_t i = 0; i < boats.size(); ++i) {
		SCOPED_TRACE(rows[i].distance_m);
		EXPECT_EQ(rows[i].killed, !boats[i]->is_alive());
		const double d = worst_damage(*boats[i]);
		EXPECT_EQ(rows[i].hurt, d > 0) << d;
		EXPECT_LE(d, 1.0);
		if (rows[i].hurt) {
			EXPECT_LT(d, nearer) << "less harm farther away";
			nearer = d;
		}
	}
	EXPECT_TRUE(wreck->is_defunct()) << "passed on, not killed again";
	EXPECT_EQ(0.0, worst_damage(*wreck));
}

// ---- the boat's end in the log

// A shell whose path the test lays across a hull.
class laid_shell : public gun_shell
{
public:
	using gun_shell::gun_shell;
	using gun_shell::oldpos;
	using gun_shell::position;
};

// The flat-sea game played, not edited: the player's loss ends it.
class played_hit_game : public hit_game
{
public:
	bool is_editor() const override { return false; }
};

// Whatever ends the player's boat, the log says what it was, once; the game's end follows in
// the next step.
TEST_F(strikes, every_end_of_the_players_boat_is_told_once_in_the_log)
{
	struct end_of_boat
	{
		const char* cause;
		// Ends the boat (afloat at the surface, heading north); `firer` is a ship 4 km off.
		std::function<void(hit_world&, boat&, hull& firer)> end;
		// What the line says (given the firer's name for a shell it fired).
		std::function<std::string(const hull& firer)> told;
	};
	// The boat's hull across its beam at midships, a third of the way up its box.
	auto lay_across = [](const boat& b, laid_shell& s) {
		const double z = b.get_pos().z + b.get_model().get_min().z + (b.get_model().get_max().z - b.get_model().get_min().z) / 3;
		s.oldpos = vector3t<double>(-30, 0, z);
		s.position = vector3t<double>(30, 0, z);
	};
	// The game's next draw, the hit's, sinks the hull: its top bit clear.
	auto next_draw_sinks = [](hit_world& w) {
		for (std::uint32_t seed = 1;; ++seed)
			if ((random_generator(seed).rnd() >> 31) == 0) {
				w.gm->get_random_generator().set_seed(seed);
				return;
			}
	};
	const end_of_boat ends[] = {
		{"a shell fired by a ship",
		 [&](hit_world& w, boat& b, hull& firer) {
			 laid_shell s(*w.gm, vector3t<double>(0, 0, 500), angle(0), angle(0), 100, 10, &firer);
			 lay_across(b, s);
			 next_draw_sinks(w);
			 s.check_collision();
		 },
		 [](const hull& firer) { return "submarine lost: shell hit from " + vessel_name(firer) + " at "; }},
		{"a shell from a saved game, which names no firer",
		 [&](hit_world& w, boat& b, hull&) {
			 laid_shell s(*w.gm, vector3t<double>(0, 0, 500), angle(0), angle(0), 100, 10);
			 lay_across(b, s);
			 next_draw_sinks(w);
			 s.check_collision();
		 },
		 [](const hull&) { return std::string("submarine lost: shell hit at "); }},
		{"a torpedo",
		 [](hit_world& w, boat&, hull&) {
			 live_torpedo& t = w.add_torpedo(vector3t<double>(-600, 0, -3), 90);
			 ASSERT_TRUE(w.run_until_gone(t, 4096));
		 },
		 [](const hull&) { return std::string("submarine lost: torpedo hit at "); }},
		{"a depth charge",
		 [](hit_world& w, boat&, hull&) {
			 w.gm->spawn_depth_charge(new depth_charge(*w.gm, 9.99, vector3t<double>(0, 20, -10)));
			 w.gm->simulate(frame_s);
		 },
		 [](const hull&) { return std::string("submarine lost: depth charge exploded "); }},
		{"the sea below the boat's depth",
		 [](hit_world& w, boat& b, hull&) {
			 b.manipulate_position(vector3t<double>(0, 0, -b.get_max_depth() - 20));
			 w.gm->simulate(frame_s);
		 },
		 [](const hull&) { return std::string("submarine lost: crushed at "); }},
		{"nothing the game knows of",
		 [](hit_world&, boat& b, hull&) { b.sink(); },
		 [](const hull&) { return std::string("submarine lost: sunk, cause unknown"); }},
	};
	const std::string spec_text = spec_without_model("submarines", "submarine_VIIc");
	for (const end_of_boat& e : ends) {
		SCOPED_TRACE(e.cause);
		hit_world world;
		world.gm = std::make_unique<played_hit_game>();
		world.gm->set_equipment_date(date(1941, 5, 20));
		auto* b = new boat(*world.gm, world.files.root("boat.data", spec_text), hull_model("submarine_VIIc"));
		world.gm->spawn_submarine(b);
		world.gm->set_player(b);
		hull& firer = world.add_ship("merchant_small", vector3t<double>(0, 4000, 0), 0);
		const std::string marker = std::string("the boat's end by ") + e.cause;
		log::instance().append(log::level_debug, marker);
		e.end(world, *b, firer);
		if (HasFatalFailure())
			return;
		world.gm->simulate(frame_s);
		EXPECT_EQ(game::player_killed, world.gm->get_run_state());

		const std::string logged = log::instance().get_last_n_lines(log_lines_looked_at);
		const std::size_t from = logged.rfind(marker);
		ASSERT_NE(std::string::npos, from) << logged;
		const std::string since = logged.substr(from);
		std::size_t lines = 0;
		for (std::size_t at = since.find("submarine lost"); at != std::string::npos;
		     at = since.find("submarine lost", at + 1))
			++lines;
		EXPECT_EQ(1u, lines) << since;
		EXPECT_NE(std::string::npos, since.find(e.told(firer))) << since;
	}
}

} // namespace hits_gl_test
