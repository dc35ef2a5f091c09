// The ship AI: its decision timer, steering towards a position, waypoints, the zig-zag (a
// merchant's track over half an hour drawn as "screenshots/ai_zigzag.png"), the escort's
// search, gunfire and pings, a sinking escort, objects that die while followed, and the saved
// form. The run-in and the depth charges (which need OpenGL) are in ai_gl_test.cpp.
#include "convoy_fixture.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "support/world_fixture.h"
#include "vessels/sensors.h"
#include "vessels/submarine.h"
#include "world/ai.h"
#include "world/convoy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

// A ship whose ordered course and steering bits the test reads.
class steered : public probe<ship>
{
public:
	using probe<ship>::probe;
	using ship::head_to;
	using ship::head_to_fixed;
};

// A submarine that carries an escort's AI.
class hunting_submarine : public probe_submarine
{
public:
	hunting_submarine(game& gm, const xml_elem& spec) : probe_submarine(gm, spec)
	{
		// The escort AI is given directly here, since the spec passed to add leaves out the ai
		// element.
		myai = std::make_unique<ai>(this, ai::escort);
	}
};

// These sensor and gun fragments are spliced into vessel specs by add.
const std::string lookout = "<sensor type=\"lookout\"/>";
const std::string passive = "<sensor type=\"passivesonar\"/>";
const std::string active = "<sensor type=\"activesonar\"/>";
const std::string gun =
	"<gun_turrets><turret shell_capacity=\"100\" initial_velocity=\"500\" max_declination=\"-10\" "
	"max_inclination=\"40\" time_to_man=\"30\" time_to_unman=\"30\" shell_damage=\"100\" "
	"exclusion_radius_start=\"0\" exclusion_radius_end=\"0\" calibre=\"102\" barrels=\"1\"/></gun_turrets>";

// Degrees per metre run for the smallest turning radius r (m).
double turn_rate_for_radius(double r)
{
	// Running through 180 degrees of a circle of radius r covers pi * r metres. For r = 300 this
	// gives 180 / (pi * 300), about 0.191 degrees per metre.
	return 180.0 / (std::numbers::pi * r);
}

class ai_test : public ::testing::Test
{
protected:
	ai_test()
	{
		// Seeds the process generator so runs repeat. The player submarine is placed 40 km out
		// along y, beyond the 10 km view distance set below.
		std::srand(5);
		player = add<probe_submarine>("submarine", "", "");
		player->place(vector3t<double>(0, -40000, 0));
		gm.set_player(player);
		gm.set_max_view_distance(10000);
	}

	template <class V = steered>
	V* add(const std::string& type, const std::string& sensors, const std::string& ai_type,
	       const std::string& extra = "", double turn_radius = 0)
	{
		// An empty ai_type leaves out the ai element, so the vessel gets no AI.
		std::string text = vessel_spec(type, sensors, (ai_type.empty() ? "" : "<ai type=\"" + ai_type + "\"/>") + extra);
		if (turn_radius > 0)
			text.replace(text.find("turnrate=\"1.5\""), 14, "turnrate=\"" + std::to_string(turn_rate_for_radius(turn_radius)) + "\"");
		// Each vessel gets its own file, v1.data, v2.data and so on, numbered by count.
		V* v = new V(gm, files.root("v" + std::to_string(++count) + ".data", text));
		// Submarines and ships are spawned into different game lists, chosen at compile time by
		// type.
		if constexpr (std::is_base_of_v<submarine, V>)
			gm.spawn_submarine(v);
		else
			gm.spawn_ship(v);
		return v;
	}

	/// Runs the AI's timer to its next decision.
	static void decide(game& g, ai& a) { a.act(g, a.get_remaining_time() + 1e-6); }

	xml_files files;
	ship_fixture::ship_game gm;
	probe_submarine* player;
	unsigned count = 0;
};

TEST_F(ai_test, a_ship_gets_the_ai_its_file_names)
{
	// A missing ai element and the type "none" both give no AI, while an unknown type throws
	// error.
	EXPECT_EQ(nullptr, add("merchant", "", "")->get_ai());
	EXPECT_EQ(nullptr, add("merchant", "", "none")->get_ai());
	ai* d = add("merchant", "", "dumb")->get_ai();
	ASSERT_NE(nullptr, d);
	EXPECT_EQ(ai::dumb, d->get_type());
	ai* e = add("escort", "", "escort")->get_ai();
	ASSERT_NE(nullptr, e);
	EXPECT_EQ(ai::escort, e->get_type());
	EXPECT_EQ(ai::followpath, e->get_state());
	EXPECT_EQ(1u, e->get_zigzagstate());
	EXPECT_THROW(add("merchant", "", "clever"), error);
}

TEST_F(ai_test, the_first_decision_comes_within_ten_seconds_then_every_seven_and_a_half_to_ten)
{
	steered* s = add("merchant", "", "dumb");
	double lowest = 1e9, highest = -1e9;
	for (int i = 0; i < 200; ++i) {
		// A fresh AI's first timer lies in [0, 10]. Running half of it makes no decision, so the
		// zig-zag state stays 1. Running the rest makes a decision, which moves the state to 2 and
		// draws a new interval.
		ai a(s, ai::dumb);
		EXPECT_GE(a.get_remaining_time(), 0.0);
		EXPECT_LE(a.get_remaining_time(), 10.0);
		a.act(gm, a.get_remaining_time() / 2);
		EXPECT_EQ(1u, a.get_zigzagstate()) << "no decision before the timer runs out";
		decide(gm, a);
		EXPECT_EQ(2u, a.get_zigzagstate());
		lowest = std::min(lowest, a.get_remaining_time());
		highest = std::max(highest, a.get_remaining_time());
	}
	// Over 200 draws the interval stays within [7.5, 10] yet comes close to both ends, which a
	// fixed interval would not.
	EXPECT_GE(lowest, 7.5 - 1e-6);
	EXPECT_LE(highest, 10.0);
	EXPECT_LT(lowest, 8.0) << "the interval is drawn";
	EXPECT_GT(highest, 9.5);
}

TEST_F(ai_test, the_next_decision_time_is_the_games_own_draw_which_a_save_keeps)
{
	// A loaded game resumes the game's generator, not the process's: the times of the
	// decisions must follow from the former alone.
	steered* s = add("merchant", "", "dumb");
	// The lambda seeds the game's generator and the process's separately. Equal results for
	// process seeds 1 and 2 show std::rand plays no part. Different results for game states 1942
	// and 1943 show the game's generator does.
	auto next_decision_after = [&](unsigned game_state, unsigned process_seed) {
		ai a(s, ai::dumb);
		gm.get_random_generator().set_seed(game_state);
		std::srand(process_seed);
		decide(gm, a);
		EXPECT_NE(gm.get_random_generator().get_state(), game_state) << "drawn from the game's generator";
		return a.get_remaining_time();
	};
	EXPECT_EQ(next_decision_after(1942, 1), next_decision_after(1942, 2));
	EXPECT_NE(next_decision_after(1942, 1), next_decision_after(1943, 1));
}

TEST_F(ai_test, steering_heads_straight_for_a_reachable_position_else_turns_about)
{
	struct steer_case
	{
		const char* what;
		vector2t<double> target;
		bool straight;
		double course;	// ordered, reduced
		int bits;
	};
	const int port = ship::turn_port | ship::hold_side | ship::full_rudder;
	const int stbd = ship::turn_starboard | ship::hold_side | ship::full_rudder;
	// At heading 0 with a 300 m turning radius, a target inside the turning circle on either side
	// cannot be reached directly. The ship turns about to 180 on the side away from the target:
	// (100, 100) lies to starboard, so it turns to port.
	const steer_case cases[] = {
		{"dead ahead", {0, 1000}, true, 0, stbd},
		{"ahead to port, outside the circle", {-1000, 1000}, true, 315, port},
		{"ahead to starboard, outside the circle", {1000, 1000}, true, 45, stbd},
		{"ahead to starboard inside the circle: turn about to port", {100, 100}, false, 180, port},
		{"ahead to port inside the circle: turn about to starboard", {-100, 100}, false, 180, stbd},
		{"astern to port: about to port", {-500, -10}, false, 180, port},
		{"dead astern: about to starboard", {0, -1000}, false, 180, stbd},
	};
	steered* s = add("merchant", "", "dumb", "", 300);
	for (const steer_case& c : cases) {
		SCOPED_TRACE(c.what);
		ai a(s, ai::dumb);
		// Position and heading are reset for each case so the cases cannot affect each other.
		s->place(vector3t<double>(0, 0, 0), 0);
		// set_course_to_pos returns whether the ship can head straight for the target.
		EXPECT_EQ(c.straight, a.set_course_to_pos(c.target));
		EXPECT_NEAR(c.course, s->head_to.value(), 1e-6);
		EXPECT_EQ(c.bits, s->head_to_fixed);
		if (!c.straight)
			EXPECT_NEAR(c.course, a.get_main_course().value(), 1e-6);
		else
			EXPECT_EQ(0.0, a.get_main_course().raw()) << "a straight course keeps the main course";
	}
	// The reverse course is taken from the heading: heading 30 turns about onto 210 = 30 - 180.
	ai a(s, ai::dumb);
	s->place(vector3t<double>(0, 0, 0), 30);
	// The target lies 100 m off at 40 degrees, 10 degrees from heading 30 and inside the 300 m
	// circle, so the ship turns about. The raw main course of -150 is 210 written as a signed
	// angle.
	EXPECT_FALSE(a.set_course_to_pos(s->get_pos().xy() + angle(40).direction() * 100));
	EXPECT_NEAR(-150.0, a.get_main_course().raw(), 1e-6);
}

TEST_F(ai_test, waypoints_count_as_reached_within_100_m_and_cycle_when_asked)
{
	steered* s = add("merchant", "", "dumb");
	ai* a = s->get_ai();
	a->set_zigzag(false);
	a->add_waypoint({0, 99});
	a->add_waypoint({0, 5000});
	// A NaN coordinate is dropped when added, leaving two waypoints.
	a->add_waypoint({std::nan(""), 0});
	EXPECT_EQ(2u, a->get_waypoints().size()) << "a waypoint that is no position is dropped";
	decide(gm, *a);
	// The first decision finds (0, 99) at 99 m from the origin, under 100 m, and removes it.
	ASSERT_EQ(1u, a->get_waypoints().size()) << "99 m away: reached";
	EXPECT_EQ(vector2t<double>(0, 5000), a->get_waypoints().front());
	decide(gm, *a);
	EXPECT_EQ(1u, a->get_waypoints().size()) << "5 km away: not yet";

	// Cycling: the reached waypoint goes to the end, the route repeats.
	a->clear_waypoints();
	a->set_cyclewaypoints(true);
	a->add_waypoint({0, 50});
	a->add_waypoint({0, 80});
	// With cycling on, each reached waypoint moves to the back, so both are still there after five
	// decisions.
	for (int i = 0; i < 5; ++i)
		decide(gm, *a);
	EXPECT_EQ(2u, a->get_waypoints().size());

	// A convoy AI drops them, never cycling.
	ai c(s, ai::convoy);
	// A convoy AI removes reached waypoints even with cycling set.
	c.set_cyclewaypoints(true);
	c.add_waypoint({0, 50});
	decide(gm, c);
	EXPECT_TRUE(c.get_waypoints().empty());
}

TEST_F(ai_test, the_zig_zag_holds_45_degrees_to_port_for_6_decisions_and_to_starboard_for_12)
{
	steered* s = add("merchant", "", "dumb");
	ai* a = s->get_ai();
	// Worked: a main course of 100 gives 100 - 45 = 55 on the port leg and 100 + 45 = 145 on the
	// starboard leg. At 6 + 12 = 18 decisions per cycle, 36 decisions make two cycles, giving the
	// orders 55, 145, 55, 145.
	a->set_main_course(angle(100));
	std::vector<double> orders;
	for (int i = 0; i < 36; ++i) {
		const double before = s->head_to.raw();
		decide(gm, *a);
		// Only changes of the ordered course are recorded, so decisions that hold a leg add
		// nothing.
		if (s->head_to.raw() != before)
			orders.push_back(s->head_to.value());
		if (i == 6) {
			EXPECT_EQ(ship::turn_port | ship::hold_side | ship::full_rudder, s->head_to_fixed);
		}
	}
	EXPECT_EQ((std::vector<double>{55, 145, 55, 145}), orders);
	a->set_zigzag(false);
	// Switching the zig-zag off sets the state to 0, and switching it on restarts it at 1. After
	// one decision, asking for it again leaves the running state at 2.
	EXPECT_EQ(0u, a->get_zigzagstate());
	a->set_zigzag(true);
	EXPECT_EQ(1u, a->get_zigzagstate());
	decide(gm, *a);
	a->set_zigzag(true);
	EXPECT_EQ(2u, a->get_zigzagstate()) << "asked again while it runs: the cycle goes on";
}

TEST_F(ai_test, a_ship_given_no_course_keeps_the_heading_it_was_placed_on)
{
	steered* s = add("merchant", "", "dumb");
	s->place(vector3t<double>(0, 0, 0), 240);
	ai& a = *s->get_ai();
	a.set_zigzag(false);
	decide(gm, a);
	// With the zig-zag off, no waypoints and no ship to follow, the decision orders the heading
	// the ship was placed on, 240.
	EXPECT_NE(0, s->head_to_fixed) << "no route, no ship to follow: it holds its heading";
	EXPECT_NEAR(240.0, s->head_to.value(), 1e-9);
	// A course it was ordered stays as ordered.
	s->head_to_course(angle(100), -1, true);
	decide(gm, a);
	// A course ordered through head_to_course survives the next decision instead of falling back
	// to 240.
	EXPECT_NEAR(100.0, s->head_to.value(), 1e-9);
	EXPECT_EQ(ship::turn_port | ship::hold_side | ship::full_rudder, s->head_to_fixed);
}

TEST_F(ai_test, a_zig_zagging_merchant_sails_its_legs_for_half_an_hour)
{
	ship_fixture::ship_world w("merchant_medium");
	w.gm.set_max_view_distance(10000);
	ship& s = *w.s;
	s.manipulate_heading(angle(60));
	s.set_throttle(8);
	s.manipulate_speed(8 * ship::knots_to_ms);
	ai* a = s.get_ai();
	ASSERT_NE(nullptr, a);
	a->set_main_course(angle(60));
	a->set_zigzag(true);

	const vector2t<double> start = s.get_pos().xy();
	convoy_fixture::plan_view v(700, 700, start + angle(75).direction() * 3500, 12);
	v.grid(500, {24, 46, 72});
	v.line(start, start + angle(60).direction() * 10000, {60, 110, 150});
	double lowest = 1e9, highest = -1e9;
	for (int i = 0; i < 1800; ++i) {
		w.run(1.0);
		v.dot(s.get_pos().xy(), 0, {230, 230, 210});
		// The first minute is skipped while the merchant turns onto its first leg.
		if (i > 60) {
			const double rel = (s.get_heading() - angle(60)).value_signed();
			lowest = std::min(lowest, rel);
			highest = std::max(highest, rel);
		}
		if (i % 60 == 0)
			v.hull(s.get_pos().xy(), s.get_heading().value(), s.get_length(), {240, 200, 80});
	}
	v.save("ai_zigzag");
	// The short port leg ends before a slow merchant has turned through all of it; the long
	// starboard leg is sailed in full.
	EXPECT_LT(lowest, -20.0) << "the port leg";
	// The lowest heading lies between -48 and -20 because the port leg is only partly turned. The
	// highest lies within 3 of +45.
	EXPECT_GT(lowest, -48.0);
	EXPECT_NEAR(45.0, highest, 3.0) << "the starboard leg";
	// One third of the time on the port leg, two thirds to starboard: the mean course lies
	// to starboard of the main course.
	const vector2t<double> run = s.get_pos().xy() - start;
	// Worked: a third of the time at -45 and two thirds at +45 average to +15. The port leg falls
	// short of -45, which pushes the mean further to starboard, so 25 ± 12 covers both effects.
	EXPECT_NEAR(25.0, (angle(run) - angle(60)).value_signed(), 12.0);
	// A straight run at 8 knots for 1800 s covers about 7408 m. Requiring 0.55 of that, about 4074
	// m, allows for the ±45 degree legs and the turns.
	EXPECT_GT(run.length(), 0.55 * 1800 * 8 * ship::knots_to_ms);
}

TEST_F(ai_test, an_escort_that_sees_a_submarine_mans_its_guns_runs_in_and_calls_its_convoy)
{
	steered* e = add("escort", lookout, "escort", gun);
	steered* other = add("escort", "", "escort");
	e->place(vector3t<double>(0, 0, 0), 0);
	other->place(vector3t<double>(5000, 0, 0), 0);
	// The boat is placed about 1530 m off, at (300, 1500), so a gun range over 2 km reaches it.
	ASSERT_GT(e->max_gun_range(), 2000.0);
	convoy c(gm, vector2t<double>(0, 0), "HX-1");
	c.add_ship(e);
	c.add_ship(other);
	e->get_ai()->set_convoy(&c);

	auto* u = add<probe_submarine>("submarine", "", "");
	u->visibility = 1000;
	u->place(vector3t<double>(300, 1500, 0));
	decide(gm, *e->get_ai());
	const ai& a = *e->get_ai();
	EXPECT_EQ(ai::attackcontact, a.get_state());
	EXPECT_EQ(u->get_pos(), a.get_contact());
	EXPECT_TRUE(a.is_attackrun());
	EXPECT_EQ(int(ship::aheadflank), e->get_throttle());
	// A running manning timer shows the guns are being manned. No shell is fired before manning
	// ends, which takes 30 s per the gun spec.
	EXPECT_GT(e->get_gun_turrets().front().manning_timer, 0.0) << "the unmanned guns are manned";
	// The second escort, 5 km away and without sensors, gets the contact only through the shared
	// convoy.
	EXPECT_EQ(ai::attackcontact, other->get_ai()->get_state()) << "the convoy's other escort joins";
	EXPECT_EQ(u->get_pos(), other->get_ai()->get_contact());
	EXPECT_TRUE(gm.get_gun_shells().empty()) << "nothing fired while the guns are not manned";
}

TEST_F(ai_test, an_escort_without_a_contact_pings_sweeping_every_decision)
{
	steered* e = add("escort", active, "escort");
	e->place(vector3t<double>(0, 0, 0), 0);
	ai& a = *e->get_ai();
	const double first = e->get_sensor(sea_object::active_sonar_system)->get_bearing().value();
	for (int i = 1; i <= 4; ++i) {
		decide(gm, a);
		// Each decision adds one ping to the game's list, so the count runs from 1 to 4.
		EXPECT_EQ(unsigned(i), gm.get_pings().size());
	}
	EXPECT_NE(first, e->get_sensor(sea_object::active_sonar_system)->get_bearing().value()) << "the sensor sweeps";
	EXPECT_EQ(ai::followpath, a.get_state());

	// A boat in the cone answers: the escort attacks where the echo put it.
	auto* u = add<probe_submarine>("submarine", "", "");
	u->dive();
	u->echo = 1.0f;
	const angle dir = e->get_sensor(sea_object::active_sonar_system)->get_bearing();
	// The boat is placed 1000 m out along the sonar's current bearing at 60 m depth, inside the
	// cone of the next ping.
	u->place(vector3t<double>(0, 0, -60) + vector3t<double>(dir.direction().x, dir.direction().y, 0) * 1000);
	decide(gm, a);
	ASSERT_EQ(ai::attackcontact, a.get_state());
	// The bound 20 * sqrt(3), about 34.6 m, is the diagonal of a 20 m cube, i.e. at most 20 m off
	// along each axis.
	EXPECT_LE((a.get_contact() - u->get_pos()).length(), 20 * std::sqrt(3.0) + 1e-9);
	// An echo alone puts the escort in attackcontact without starting the flank-speed run.
	EXPECT_FALSE(a.is_attackrun());
}

TEST_F(ai_test, a_sinking_escort_only_follows_its_route)
{
	steered* e = add("escort", lookout, "escort");
	e->place(vector3t<double>(0, 0, 0), 0);
	auto* u = add<probe_submarine>("submarine", "", "");
	u->visibility = 1000;
	u->place(vector3t<double>(0, 800, 0));
	ai& a = *e->get_ai();
	a.set_zigzag(false);
	a.attack_contact(u->get_pos());
	// Once inactive, an escort in attackcontact gives no orders. After relax and a new waypoint it
	// steers again, and it drops no charges.
	e->set_inactive();
	decide(gm, a);
	EXPECT_EQ(0, e->head_to_fixed) << "in state 3 a sinking escort gives no orders";
	EXPECT_FALSE(a.is_attackrun());
	a.relax();
	a.add_waypoint({-3000, 0});
	decide(gm, a);
	EXPECT_NE(0, e->head_to_fixed) << "it still follows its route";
	EXPECT_TRUE(gm.get_depth_charges().empty());
}

TEST_F(ai_test, an_escort_that_is_a_submarine_does_not_hunt_itself)
{
	auto* u = add<hunting_submarine>("submarine", lookout + passive, "");
	u->visibility = 1000;
	u->place(vector3t<double>(0, 0, 0));
	// The submarine's own lookout can see its own hull. Its AI must skip its parent and stay in
	// followpath.
	decide(gm, *u->get_ai());
	EXPECT_EQ(ai::followpath, u->get_ai()->get_state());
}

TEST_F(ai_test, a_followed_object_is_forgotten_once_it_dies)
{
	steered* s = add("merchant", "", "dumb");
	steered* leader = add("merchant", "", "");
	s->place(vector3t<double>(0, 0, 0), 0);
	leader->place(vector3t<double>(2000, 2000, 0), 0);
	ai& a = *s->get_ai();
	a.set_zigzag(false);
	a.set_followme(leader);
	a.follow();
	ASSERT_EQ(ai::followobject, a.get_state());
	decide(gm, a);
	// The leader at (2000, 2000), seen from the origin, lies on bearing 45.
	EXPECT_NEAR(45.0, s->head_to.value(), 1e-6) << "it steers for the leader";

	leader->kill();
	// A few simulation steps after kill remove the leader from the game. The AI must drop its
	// follow pointer, fall back to followpath, and make the last decision without touching the
	// dead ship.
	for (int i = 0; i < 5; ++i)
		gm.simulate(0.05);
	EXPECT_EQ(gm.get_ships().end(), std::find(gm.get_ships().begin(), gm.get_ships().end(), leader)) << "deleted";
	EXPECT_EQ(nullptr, a.get_followme());
	EXPECT_EQ(ai::followpath, a.get_state());
	decide(gm, a);
}

TEST_F(ai_test, a_saved_ai_loads_back_with_its_contact_route_and_links)
{
	steered* s = add("escort", "", "escort");
	steered* leader = add("merchant", "", "dumb");
	auto* c = new convoy(gm, vector2t<double>(0, 0), "SC-7");
	gm.spawn_convoy(c);
	ai& a = *s->get_ai();
	a.set_followme(leader);
	a.set_convoy(c);
	a.set_cyclewaypoints(true);
	a.add_waypoint({100.5, -200.25});
	a.add_waypoint({3000, 4000});
	a.set_main_course(angle(123));
	a.attack_contact(vector3t<double>(1000, 2000, -30));
	// One decision before saving moves the timer and zig-zag state away from their starting
	// values.
	decide(gm, a);

	xml_elem saved = files.fresh("ai.xml", "AI");
	a.save(gm, saved);
	// Links are written as the game's save numbers, and the only convoy is saved as 1.
	EXPECT_EQ(gm.save_ptr(s), saved.attru("parent"));
	EXPECT_EQ(gm.save_ptr(leader), saved.attru("followme"));
	EXPECT_EQ(1u, saved.attru("myconvoy"));

	// Loading into a dumb AI must replace its type, state, timer, route and links, so each is
	// compared with the original.
	ai b(s, ai::dumb);
	b.load(gm, saved);
	EXPECT_EQ(ai::escort, b.get_type());
	EXPECT_EQ(ai::attackcontact, b.get_state());
	EXPECT_TRUE(b.has_a_contact());
	EXPECT_EQ(a.get_contact(), b.get_contact());
	EXPECT_EQ(a.get_zigzagstate(), b.get_zigzagstate());
	EXPECT_EQ(a.is_attackrun(), b.is_attackrun());
	EXPECT_NEAR(a.get_remaining_time(), b.get_remaining_time(), 1e-5);
	EXPECT_NEAR(123.0, b.get_main_course().value(), 1e-6);
	EXPECT_EQ(a.get_waypoints(), b.get_waypoints());
	EXPECT_TRUE(b.get_cyclewaypoints());
	EXPECT_EQ(leader, b.get_followme());
	EXPECT_EQ(c, b.get_convoy());
	EXPECT_EQ(s, b.get_parent());

	// Broken files: each fault names the file.
	struct broken_case
	{
		const char* what;
		std::function<void(xml_elem&)> spoil;
	};
	const broken_case cases[] = {
		{"unknown type", [](xml_elem& e) { e.set_attr(9u, "type"); }},
		{"parent beyond the lists", [](xml_elem& e) { e.set_attr(99u, "parent"); }},
		{"parent a submarine", [](xml_elem& e) { e.set_attr(1u, "parent"); }},
		{"convoy beyond the list", [](xml_elem& e) { e.set_attr(2u, "myconvoy"); }},
		{"waypoint not a number", [](xml_elem& e) { e.child("waypoints").add_child("waypoint").set_attr(std::string("nan"), "x"); }},
		{"contact not a number", [](xml_elem& e) { e.child("contact").set_attr(std::string("inf"), "z"); }},
	};
	for (const broken_case& bc : cases) {
		SCOPED_TRACE(bc.what);
		// Each case writes its own file, broken_<index>.xml, so the error text can be checked for
		// the file's name.
		xml_elem e = files.fresh(std::string("broken_") + std::to_string(&bc - cases) + ".xml", "AI");
		a.save(gm, e);
		bc.spoil(e);
		ai x(s, ai::dumb);
		try {
			x.load(gm, e);
			ADD_FAILURE() << "loaded";
		} catch (const error& err) {
			// The message must contain "broken_", the start of the spoiled file's name.
			EXPECT_NE(std::string::npos, std::string(err.what()).find("broken_")) << err.what();
		}
	}
}

}
