// Convoys: the generated formation for every size with and without escorts (also drawn as
// "screenshots/convoy_formations.png"), a convoy keeping that formation along its route for
// an hour of game time (drawn as "screenshots/convoy_hour.png"), the centre's step, the
// ships it forgets, add_ship and the saved form.
#include "convoy_fixture.h"

#include "foundation/xml.h"
#include "math/rnd.h"
#include "support/world_fixture.h"
#include "vessels/submarine.h"
#include "world/ai.h"
#include "world/convoy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using convoy_fixture::plan_view;
using rgb = picture_fixture::rgb;

class convoy_test : public ::testing::Test
{
protected:
	convoy_test() { std::srand(7); }

	convoy_fixture::data_ships ships;
	ship_fixture::ship_game gm;
};

// The generated convoy's frame: metres to port and ahead of the start along its course.
struct frame
{
	double s, k;
	double to_port(const vector2t<double>& off) const { return -off.x * k + off.y * s; }
	double ahead(const vector2t<double>& off) const { return off.x * s + off.y * k; }
};

frame frame_of(const vector2t<double>& first_leg_end)
{
	const angle course(first_leg_end);
	return {course.sin(), course.cos()};
}

void draw_convoy(plan_view& v, const convoy& c)
{
	v.grid(1000, {24, 46, 72});
	for (const convoy::member& m : c.get_merchants())
		v.hull(m.first->get_pos().xy(), m.first->get_heading().value(), m.first->get_length(), {225, 225, 210});
	for (const convoy::member& m : c.get_escorts())
		v.hull(m.first->get_pos().xy(), m.first->get_heading().value(), m.first->get_length(), {240, 70, 60});
	v.dot(c.get_pos(), 3, {250, 220, 60});
}

TEST_F(convoy_test, the_generator_stands_merchants_in_columns_and_escorts_on_four_sides)
{
	struct size_case
	{
		convoy::types size;
		convoy::esctypes escorts;
	};
	const size_case cases[] = {{convoy::small, convoy::etnone},  {convoy::small, convoy::etsmall},
				   {convoy::medium, convoy::etnone}, {convoy::medium, convoy::etmedium},
				   {convoy::large, convoy::etnone},  {convoy::large, convoy::etlarge}};
	const unsigned panel = 360;
	plan_view sheet(3 * panel, 2 * panel, {0, 0}, 1);
	unsigned nr = 0;
	for (const size_case& sc : cases) {
		SCOPED_TRACE(testing::Message() << "size " << sc.size << ", escorts " << sc.escorts);
		ship_fixture::ship_game g;
		convoy c(g, sc.size, sc.escorts, [&](game& gg, const std::string& id) { return ships.make(gg, id); });

		ASSERT_EQ(5u, c.get_waypoints().size()) << "the start and four legs";
		EXPECT_EQ("Custom", c.get_name());
		const double knots = c.get_velocity() / ship::knots_to_ms;
		EXPECT_TRUE(std::fabs(knots - 4) < 1e-9 || std::fabs(knots - 8) < 1e-9) << knots;

		const unsigned n = unsigned(c.get_merchants().size());
		EXPECT_GE(n, (20u << sc.size) - 5);
		EXPECT_LE(n, (20u << sc.size) + 5);
		ASSERT_EQ(5u * sc.escorts, c.get_escorts().size());
		EXPECT_TRUE(c.get_warships().empty());
		ASSERT_EQ(n + 5u * sc.escorts, g.get_ships().size()) << "every ship is spawned";

		EXPECT_EQ(vector2t<double>(0, 0), c.get_waypoints().front());
		const vector2t<double> first_leg_end = *std::next(c.get_waypoints().begin());
		for (const vector2t<double>& wp : c.get_waypoints()) {
			EXPECT_LE(std::fabs(wp.x), 150000.0);
			EXPECT_LE(std::fabs(wp.y), 150000.0);
		}
		const frame f = frame_of(first_leg_end);
		const angle course(first_leg_end);

		// Merchants: column i, place j in order, 1000 m apart, each at most 30 m off its place.
		const unsigned gsize = unsigned(std::sqrt(double(n)));
		const int half = int(gsize / 2);
		unsigned k = 0;
		std::size_t listed = 0;
		for (const convoy::member& m : c.get_merchants()) {
			const int i = int(k / (gsize + 1)), j = int(k % (gsize + 1));
			EXPECT_NEAR(1000.0 * (i - half), f.to_port(m.second), 30.0 + 1e-6) << "merchant " << k;
			EXPECT_NEAR(1000.0 * (j - half), f.ahead(m.second), 30.0 + 1e-6) << "merchant " << k;
			EXPECT_EQ(m.first, g.get_ships()[listed++]) << "merchants are spawned first, in order";
			EXPECT_NEAR(0.0, m.first->get_pos().xy().distance(m.second), 1e-6) << "the start is at (0, 0)";
			EXPECT_NEAR(0.0, (m.first->get_heading() - course).value_signed(), 1e-4);
			EXPECT_EQ(ship::merchant, m.first->get_class());
			++k;
		}
		// Neighbours 940 to 1060 m apart.
		for (const convoy::member& a : c.get_merchants()) {
			double nearest = 1e30;
			for (const convoy::member& b : c.get_merchants())
				if (a.first != b.first)
					nearest = std::min(nearest, a.second.distance(b.second));
			EXPECT_GE(nearest, 940.0);
			EXPECT_LE(nearest, 1062.0);
		}

		// Escorts: on the port, ahead, starboard and astern sides in turn, R from the centre
		// and 1500 m apart along their side, each at most 50 m off.
		const int m = int(5 * sc.escorts);
		const double radius = 1000.0 * half + 3000.0;
		const int sides[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
		int e = 0;
		for (const convoy::member& esc : c.get_escorts()) {
			const int a = sides[e % 4][0], b = sides[e % 4][1];
			const double d = (m / 4 - 1) * 1500.0 - (e / 4) * 1500.0;
			EXPECT_NEAR(radius * b + d * a, f.to_port(esc.second), 50.0 + 1e-6) << "escort " << e;
			EXPECT_NEAR(radius * a - d * b, f.ahead(esc.second), 50.0 + 1e-6) << "escort " << e;
			EXPECT_EQ(esc.first, g.get_ships()[listed++]);
			EXPECT_EQ(ship::escort, esc.first->get_class());
			for (const convoy::member& mer : c.get_merchants())
				EXPECT_GT(esc.second.distance(mer.second), 1900.0) << "escort " << e << " stands clear";
			++e;
		}

		// Every ship sails the convoy's route shifted by its offset, at its speed, without a
		// zig-zag of its own.
		for (const ship* s : g.get_ships()) {
			ai* a = const_cast<ship*>(s)->get_ai();
			ASSERT_NE(nullptr, a);
			EXPECT_EQ(0u, a->get_zigzagstate());
			ASSERT_EQ(4u, a->get_waypoints().size());
			const vector2t<double> off = s->get_pos().xy();
			EXPECT_NEAR(0.0, a->get_waypoints().front().distance(first_leg_end + off), 1e-6);
			EXPECT_EQ(int(std::lround(knots)), s->get_throttle());
			EXPECT_NEAR(c.get_velocity(), s->get_speed(), 1e-3);
		}

		plan_view v(panel - 4, panel - 4, {0, 0}, 50);
		draw_convoy(v, c);
		sheet.paste(v, (nr % 3) * panel + 2, (nr / 3) * panel + 2);
		++nr;
	}
	sheet.save("convoy_formations");
}

TEST_F(convoy_test, sizes_above_large_give_an_empty_sc_122_with_a_route)
{
	convoy c(gm, convoy::types(3), convoy::etlarge, [&](game& g, const std::string& id) { return ships.make(g, id); });
	EXPECT_EQ("SC-122", c.get_name());
	EXPECT_EQ(5u, c.get_waypoints().size());
	EXPECT_TRUE(c.get_merchants().empty());
	EXPECT_TRUE(c.get_escorts().empty());
	EXPECT_TRUE(gm.get_ships().empty());
	EXPECT_EQ(0.0, c.get_velocity());
}

TEST_F(convoy_test, a_ship_file_that_fails_leaves_no_ship_behind)
{
	unsigned built = 0;
	auto make = [&](game& g, const std::string& id) -> ship* {
		if (++built == 10)
			throw error("broken ship file");
		return ships.make(g, id);
	};
	EXPECT_THROW({ convoy c(gm, convoy::small, convoy::etsmall, make); }, error);
	EXPECT_TRUE(gm.get_ships().empty());
}

TEST_F(convoy_test, weighted_draws_follow_the_weights)
{
	std::map<std::string, unsigned> seen;
	const unsigned draws = 28000;
	for (unsigned i = 0; i < draws; ++i)
		++seen[get_random_ship(escortships)];
	for (const ship_probability* p = escortships; p->name; ++p)
		EXPECT_NEAR(p->prob / 2.8, seen[p->name] / double(draws), 0.012) << p->name;
	std::set<std::string> civil;
	for (unsigned i = 0; i < 2000; ++i)
		civil.insert(get_random_ship(civilships));
	EXPECT_EQ(18u, civil.size());
}

// Seeds whose convoy turns at its first waypoint within the hour: the route's first draws
// put that waypoint 5 to 10 km from the start.
unsigned seed_with_a_near_first_waypoint()
{
	for (unsigned seed = 1; seed < 100000; ++seed) {
		std::srand(seed);
		const int r1 = rand15(), r2 = rand15();
		const vector2t<double> wp(r2 / 32767.0 * 300000 - 150000, r1 / 32767.0 * 300000 - 150000);
		if (wp.length() > 5000 && wp.length() < 10000)
			return seed;
	}
	return 1;
}

TEST_F(convoy_test, a_convoy_keeps_its_formation_along_its_route_for_an_hour)
{
	std::srand(seed_with_a_near_first_waypoint());
	auto* c = new convoy(gm, convoy::small, convoy::etsmall, [&](game& g, const std::string& id) { return ships.make(g, id); });
	gm.spawn_convoy(c);
	gm.set_player(gm.get_ships()[0]);
	const vector2t<double> turn = *std::next(c->get_waypoints().begin());

	const vector2t<double> end = turn + (*std::next(c->get_waypoints().begin(), 2) - turn).normal() * 4000;
	plan_view v(800, 800, (end + vector2t<double>(0, 0)) * 0.5, std::max(20.0, (end.length() + 14000) / 800));
	v.grid(1000, {24, 46, 72});
	// Each ship's place against its station, once the first minutes have settled the ships at
	// their speed. Before the turn every ship keeps its station. A ship loses ground in the
	// turn (it slows as it swings round on its own circle, only 100 m before its corner) and
	// makes it up by running faster than the convoy until it is abreast of its station again;
	// the turn leaves all about equally far off to one side, so the formation itself is
	// measured with the convoy's common shift taken out.
	int turned_in = 0;
	double worst_before = 0, closest = 1e30;
	std::vector<double> last;
	vector2t<double> common_shift;
	for (int minute = 1; minute <= 60; ++minute) {
		ship_fixture::run_game(gm, 60);
		if (!turned_in && c->get_waypoints().size() < 4)
			turned_in = minute;
		std::vector<vector2t<double>> errs;
		for (const std::list<convoy::member>* l : {&c->get_merchants(), &c->get_escorts()})
			for (const convoy::member& m : *l) {
				v.dot(m.first->get_pos().xy(), 0, l == &c->get_escorts() ? rgb{200, 80, 70} : rgb{150, 150, 140});
				errs.push_back(m.first->get_pos().xy() - (c->get_pos() + m.second));
			}
		if (minute >= 5 && !turned_in)
			for (const vector2t<double>& e : errs)
				worst_before = std::max(worst_before, e.length());
		vector2t<double> shift;
		for (const vector2t<double>& e : errs)
			shift += e * (1.0 / errs.size());
		common_shift = shift;
		last.clear();
		for (const vector2t<double>& e : errs)
			last.push_back((e - shift).length());
		for (const convoy::member& a : c->get_merchants())
			for (const convoy::member& b : c->get_merchants())
				if (a.first != b.first)
					closest = std::min(closest, a.first->get_pos().xy().distance(b.first->get_pos().xy()));
		v.dot(c->get_pos(), 1, {250, 220, 60});
	}
	draw_convoy(v, *c);
	v.save("convoy_hour");

	ASSERT_GT(turned_in, 5) << "the convoy passed its first waypoint and turned within the hour";
	EXPECT_LT(worst_before, 250.0) << "before the turn each ship keeps within 250 m of its station";
	std::sort(last.begin(), last.end());
	EXPECT_LT(last[last.size() / 2], 250.0) << "after the turn most ships hold their place in the formation";
	EXPECT_LT(last.back(), 1000.0) << "and none strays";
	ASSERT_FALSE(c->get_waypoints().empty());
	const vector2t<double> course = (c->get_waypoints().front() - c->get_pos()).normal();
	EXPECT_LT(std::abs(common_shift.x * course.x + common_shift.y * course.y), 50.0)
		<< "the convoy's ships are abreast of the centre again, not behind it";
	EXPECT_EQ(c->get_merchants().size() + c->get_escorts().size(), gm.get_ships().size()) << "none lost";
	EXPECT_GT(closest, 400.0) << "no two merchants close in on each other";
}

// ---- the centre, the lists and the saved form, with ships without models

class convoy_lists : public ::testing::Test
{
protected:
	convoy_lists() { std::srand(3); }

	template <class V = probe<ship>>
	V* add(const std::string& type, const vector3t<double>& pos)
	{
		V* v = new V(gm, files.root("v" + std::to_string(++count) + ".data",
					   vessel_spec(type, "", type == "escort" ? "<ai type=\"escort\"/>" : "<ai type=\"dumb\"/>")));
		v->place(pos);
		if constexpr (std::is_base_of_v<submarine, V>)
			gm.spawn_submarine(v);
		else
			gm.spawn_ship(v);
		return v;
	}

	xml_files files;
	ship_fixture::ship_game gm;
	unsigned count = 0;
};

TEST_F(convoy_lists, add_ship_sorts_by_class_and_refuses_submarines)
{
	convoy c(gm, vector2t<double>(100, 200), "HX-1");
	auto* m = add("merchant", {150, 260, 0});
	auto* e = add("escort", {-900, 200, 0});
	auto* w = add("warship", {100, 1200, 0});
	auto* u = add<probe_submarine>("submarine", {0, 0, 0});
	EXPECT_TRUE(c.add_ship(m));
	EXPECT_TRUE(c.add_ship(e));
	EXPECT_TRUE(c.add_ship(w));
	EXPECT_FALSE(c.add_ship(u));
	ASSERT_EQ(1u, c.get_merchants().size());
	ASSERT_EQ(1u, c.get_escorts().size());
	ASSERT_EQ(1u, c.get_warships().size());
	EXPECT_NEAR(0.0, c.get_merchants().front().second.distance({50, 60}), 1e-9);
	EXPECT_NEAR(0.0, c.get_escorts().front().second.distance({-1000, 0}), 1e-9);
	EXPECT_NEAR(0.0, c.get_warships().front().second.distance({0, 1000}), 1e-9);
}

TEST_F(convoy_lists, the_centre_runs_the_route_and_stops_at_its_end)
{
	convoy c(gm, vector2t<double>(0, 0), "ON-2");
	c.set_velocity(10);
	c.add_waypoint({0, 0});
	c.add_waypoint({0, 100});
	c.add_waypoint({50, 100});
	c.simulate(5);
	EXPECT_EQ(2u, c.get_waypoints().size()) << "the start is passed at once";
	EXPECT_NEAR(0.0, c.get_pos().distance({0, 50}), 1e-9);
	for (int i = 0; i < 200; ++i)
		c.simulate(0.1);
	EXPECT_TRUE(c.get_waypoints().empty());
	const vector2t<double> end = c.get_pos();
	EXPECT_LT(end.distance({50, 100}), 3.2);
	c.simulate(100);
	EXPECT_EQ(end, c.get_pos()) << "a used-up route: the convoy stops";
}

TEST_F(convoy_lists, sinking_ships_stay_listed_until_defunct_and_contacts_go_to_every_escort)
{
	gm.set_player(add("merchant", {0, -5000, 0}));
	auto* c = new convoy(gm, vector2t<double>(0, 0), "SC-7");
	gm.spawn_convoy(c);
	auto* m = add("merchant", {0, 0, 0});
	auto* e1 = add("escort", {1000, 0, 0});
	auto* e2 = add("escort", {-1000, 0, 0});
	c->add_ship(m);
	c->add_ship(e1);
	c->add_ship(e2);

	c->add_contact(vector3t<double>(10, 20, -30));
	for (ship* e : {static_cast<ship*>(e1), static_cast<ship*>(e2)}) {
		EXPECT_EQ(ai::attackcontact, e->get_ai()->get_state());
		EXPECT_EQ(vector3t<double>(10, 20, -30), e->get_ai()->get_contact());
	}

	// A merchant, a warship and an escort go down; every list lets its ship go once the game
	// deletes it, and a contact then reaches only the escort left.
	auto* w = add("warship", {0, 1000, 0});
	c->add_ship(w);
	for (ship* s : {static_cast<ship*>(m), static_cast<ship*>(w), static_cast<ship*>(e1)})
		s->set_inactive();
	gm.simulate(0.05);
	EXPECT_EQ(1u, c->get_merchants().size()) << "sinking: still listed";
	EXPECT_EQ(1u, c->get_warships().size()) << "sinking: still listed";
	EXPECT_EQ(2u, c->get_escorts().size()) << "sinking: still listed";
	for (ship* s : {static_cast<ship*>(m), static_cast<ship*>(w), static_cast<ship*>(e1)})
		s->kill();
	for (int i = 0; i < 4; ++i)
		gm.simulate(0.05);
	EXPECT_TRUE(c->get_merchants().empty()) << "gone once defunct";
	EXPECT_TRUE(c->get_warships().empty()) << "gone once defunct";
	ASSERT_EQ(1u, c->get_escorts().size()) << "a deleted escort stays listed";
	EXPECT_EQ(e2, c->get_escorts().front().first);
	c->add_contact(vector3t<double>(-10, -20, -40));
	EXPECT_EQ(vector3t<double>(-10, -20, -40), e2->get_ai()->get_contact());
}

TEST_F(convoy_lists, a_saved_convoy_loads_back_with_its_ships_and_route)
{
	gm.set_player(add("merchant", {0, -5000, 0}));
	auto* m = add("merchant", {30, 40, 0});
	auto* e = add("escort", {-1000, 0, 0});
	convoy c(gm, vector2t<double>(10, 10), "HX-229");
	c.add_ship(m);
	c.add_ship(e);
	c.set_velocity(4.25);
	for (const vector2t<double>& wp : {vector2t<double>(1000, 2000), vector2t<double>(-3000.5, 4000.25)})
		c.add_waypoint(wp);

	xml_elem saved = files.fresh("convoy.xml", "convoy");
	c.save(saved);
	EXPECT_EQ(2u, saved.child("waypoints").attru("nr"));
	EXPECT_EQ(2u, saved.child("merchants").child("merchant").attru("ref"));

	convoy back(gm);
	back.load(saved);
	EXPECT_EQ("HX-229", back.get_name());
	EXPECT_EQ(c.get_pos(), back.get_pos());
	EXPECT_EQ(4.25, back.get_velocity());
	EXPECT_EQ(c.get_waypoints(), back.get_waypoints());
	ASSERT_EQ(1u, back.get_merchants().size());
	EXPECT_EQ(m, back.get_merchants().front().first);
	EXPECT_EQ(c.get_merchants().front().second, back.get_merchants().front().second);
	ASSERT_EQ(1u, back.get_escorts().size());
	EXPECT_EQ(e, back.get_escorts().front().first);

	// A reference to no ship, or to a number beyond the lists, is the file's fault.
	saved.child("escorts").child("escort").set_attr(99u, "ref");
	convoy broken(gm);
	try {
		broken.load(saved);
		ADD_FAILURE() << "a reference to nothing loaded";
	} catch (const error& err) {
		EXPECT_NE(std::string::npos, std::string(err.what()).find("convoy.xml")) << err.what();
	}
	// A submarine is a ship too, but never a convoy's: its number is refused as the game's
	// numbering refuses it.
	auto* boat = add<probe_submarine>("submarine", {0, 0, 0});
	saved.child("escorts").child("escort").set_attr(gm.save_ptr(boat), "ref");
	try {
		broken.load(saved);
		ADD_FAILURE() << "a submarine loaded as an escort";
	} catch (const error& err) {
		EXPECT_NE(std::string::npos, std::string(err.what()).find("could not translate nr to ship ptr")) << err.what();
		EXPECT_NE(std::string::npos, std::string(err.what()).find("convoy.xml")) << err.what();
	}
}

}
