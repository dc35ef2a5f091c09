// What each object sees, picks up on radar, hears and pings, on small worlds built here:
// every query through the observer's own sensor, never finding the observer itself.

#include "foundation/date.h"
#include "math/rnd.h"
#include "support/world_fixture.h"
#include "vessels/ship_fixture.h"
#include "vessels/airplane.h"
#include "vessels/sensors.h"
#include "vessels/torpedo.h"
#include "world/convoy.h"
#include "world/events.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <list>
#include <sstream>

namespace {

// These sensor fragments are joined into a vessel spec; several are concatenated to fit one vessel
// with more than one sensor.
const std::string lookout = "<sensor type=\"lookout\"/>";
const std::string radar = "<sensor type=\"radar\" model=\"British Type 277\"/>";
const std::string passive = "<sensor type=\"passivesonar\"/>";
const std::string active = "<sensor type=\"activesonar\"/>";

// The game with its pings' clock and its torpedo list open.
class sensing_game : public test_game
{
public:
	// The homing torpedoes exist from 1943.
	sensing_game() { equipment_date = date(1944, 1, 1); }
	ptrvector<torpedo>& torpedo_list() { return torpedoes; }
};

// A torpedo specification of the data directory without its model, with a mass for the
// common part.
std::string data_torpedo_spec(const std::string& name)
{
	// The torpedo spec is taken from the data directory with its model removed.
	std::string text = ship_fixture::spec_without_model("torpedoes", name);
	// The mass element is inserted just past the first "/>" after "<classification", that is,
	// right after that tag closes.
	text.insert(text.find("/>", text.find("<classification")) + 2, "<mass value=\"1\"/>");
	return text;
}

class sensing_test : public ::testing::Test
{
protected:
	// Seed 1 makes random draws repeat across runs. The player lies 50 km south, outside every
	// range used here, so it never shows up in a result.
	sensing_test()
	{
		std::srand(1);
		player = add<probe_submarine>("submarine", "player.data");
		player->place(vector3t<double>(0, -50000, 0));	// out of every range
		gm.set_player(player);
		// The lookout's range of 10 km, which the cases count on.
		gm.set_max_view_distance(10000);
	}

	template <class V>
	V* add(const std::string& type, const std::string& sensors = "")
	{
		// count gives each vessel its own file name: "v1.data", "v2.data" and so on.
		V* v = new V(gm, files.root("v" + std::to_string(++count) + ".data", vessel_spec(type, sensors)));
		// Submarine is tested first, so a type that is also a ship is spawned as a submarine.
		if constexpr (std::is_base_of_v<submarine, V>)
			gm.spawn_submarine(v);
		else if constexpr (std::is_base_of_v<ship, V>)
			gm.spawn_ship(v);
		else
			gm.spawn_airplane(v);
		return v;
	}

	xml_files files;
	sensing_game gm;
	probe_submarine* player;
	unsigned count = 0;
};

TEST_F(sensing_test, the_lookout_sees_within_the_visual_range_and_by_the_target_size)
{
	struct sight_case
	{
		const char* kind;
		double distance_m, visibility;
		bool seen;
	};
	// Range 10 km; a target of area a is seen up to a / 0.05 m.
	const sight_case cases[] = {
		{"ship", 9999, 1000, true},      {"ship", 10001, 1000, false},     {"ship", 1999, 100, true},
		{"ship", 2001, 100, false},      {"submarine", 9999, 1000, true},  {"submarine", 10001, 1000, false},
		{"airplane", 9999, 1000, true},  {"airplane", 10001, 1000, false}, {"ship", 0.5, 0, true},
	};
	// A range of 10 km applies, and a target of visibility a is seen up to a / 0.05 m. Visibility
	// 100 reaches 2000 m, so 1999 m is seen and 2001 m is not. Visibility 1000 would reach 20 km,
	// so the range decides at 10 km. At 0.5 m even visibility 0 is seen. Each case gets a fresh
	// game, so earlier targets cannot appear.
	for (const sight_case& c : cases) {
		sensing_game g;
		g.set_max_view_distance(10000);
		auto* obs = new probe<ship>(g, files.root("obs.data", vessel_spec("escort", lookout)));
		g.spawn_ship(obs);
		sea_object* target = nullptr;
		const std::string k = c.kind;
		if (k == "ship") {
			auto* t = new probe<ship>(g, files.root("t.data", vessel_spec()));
			t->visibility = c.visibility;
			g.spawn_ship(t);
			target = t;
		} else if (k == "submarine") {
			auto* t = new probe_submarine(g, files.root("t.data", vessel_spec("submarine")));
			t->visibility = c.visibility;
			g.spawn_submarine(t);
			target = t;
		} else {
			auto* t = new probe<airplane>(g, files.root("t.data", vessel_spec("warship")));
			t->visibility = c.visibility;
			g.spawn_airplane(t);
			target = t;
		}
		// The target moves along the x axis away from the observer at the origin.
		target->manipulate_position(vector3t<double>(c.distance_m, 0, 0));
		const std::vector<sea_object*> seen = g.visible_sea_objects(obs);
		// The expected list never holds the observer.
		const std::vector<sea_object*> expected = c.seen ? std::vector<sea_object*>{target} : std::vector<sea_object*>{};
		EXPECT_EQ(expected, seen) << c.kind << " at " << c.distance_m << " m, the observer never in it";
	}
}

TEST_F(sensing_test, a_target_behind_the_own_hull_is_seen_but_the_observer_never_finds_itself)
{
	auto* obs = add<probe<ship>>("escort", lookout + radar + passive);
	auto* close = add<probe<ship>>("merchant");
	close->place(vector3t<double>(0.5, 0, 0));	// within a metre: inside the own hull's outline
	close->set_throttle(ship::aheadflank);
	// With near-unlimited visibility for both, only the distance of 0.5 m is under test.
	obs->visibility = close->visibility = 1e9;
	EXPECT_EQ((std::vector<ship*>{close}), gm.visible_ships(obs));
	EXPECT_EQ((std::vector<ship*>{close}), gm.radar_ships(obs));
	const std::vector<sonar_contact> heard = gm.sonar_ships(obs);
	ASSERT_EQ(1u, heard.size());
	// Sonar reports the contact's exact position, not a rounded one.
	EXPECT_EQ(0.5, heard[0].pos.x);
	// At x = 0.5 the ship lies at bearing 90 from the observer.
	EXPECT_EQ(close, gm.contact_in_direction(obs, angle(90)));
	// A submarine looking for a contact near its own bearing finds nothing, not itself.
	auto* sub = add<probe_submarine>("submarine", lookout);
	// From 30 km north, every other vessel lies near bearing 180. At bearing 10 only the sub
	// itself, at distance 0, could be found.
	sub->place(vector3t<double>(0, 30000, 0));
	EXPECT_EQ(nullptr, gm.contact_in_direction(sub, angle(10)));
}

TEST_F(sensing_test, the_visual_range_follows_the_daylight)
{
	auto* obs = add<probe<ship>>("escort", lookout);
	auto* far = add<probe<ship>>("merchant");
	// A visibility of 5000 would reach 100 km, so the daylight range alone decides about a ship 20
	// km away.
	far->visibility = 5000;
	far->place(vector3t<double>(0, 20000, 0));
	player->place(vector3t<double>());
	struct light_case
	{
		const char* what;
		double hour;
		bool seen;
	};
	const light_case cases[] = {{"noon", 12, true}, {"midnight", 0, false}};
	for (const light_case& c : cases) {
		// Midsummer day 1941, plus the case's hour in seconds.
		gm.set_time(date(1941, 6, 21).get_linear_time() + c.hour * 3600);
		// The view distance has to be recomputed after each change of time.
		gm.compute_max_view_dist();
		EXPECT_EQ(c.seen, !gm.visible_ships(obs).empty()) << c.what;
	}
}

TEST_F(sensing_test, radar_and_passive_sonar_reach_to_their_range_and_not_from_under_water)
{
	auto* obs = add<probe<ship>>("escort", radar + passive);
	auto* boat = add<probe_submarine>("submarine", radar + passive);
	boat->place(vector3t<double>(-40000, 0, 0));
	// The ranges are read from the sensors themselves, so the cases sit 1 m on either side of
	// them.
	const double radar_range = obs->get_sensor(sea_object::radar_system)->get_range();
	const double sonar_range = obs->get_sensor(sea_object::passive_sonar_system)->get_range();
	struct range_case
	{
		const char* what;
		double radar_m, sonar_m;
		bool found;
	};
	const range_case cases[] = {
		{"just inside", radar_range - 1, sonar_range - 1, true},
		{"just outside", radar_range + 1, sonar_range + 1, false},
	};
	for (const range_case& c : cases) {
		// Each case adds new ships. The ships from the previous case were made defunct and moved
		// 10,000 km away, so they cannot be counted.
		auto* echo = add<probe<ship>>("merchant");
		echo->visibility = 1e6;
		echo->place(vector3t<double>(c.radar_m, 0, 0));
		auto* loud = add<probe<ship>>("merchant");
		loud->set_throttle(ship::aheadflank);	// noise factor 1
		loud->place(vector3t<double>(-c.sonar_m, 0, 0));
		const std::vector<ship*> on_radar = gm.radar_ships(obs);
		EXPECT_EQ(c.found, std::find(on_radar.begin(), on_radar.end(), echo) != on_radar.end()) << c.what;
		const std::vector<sonar_contact> heard = gm.sonar_ships(obs);
		const bool heard_loud = std::any_of(heard.begin(), heard.end(), [&](const sonar_contact& h) {
			// The loud ship is recognised by its exact x position, which sonar reports unchanged.
			return h.pos.x == -c.sonar_m;
		});
		EXPECT_EQ(c.found, heard_loud) << c.what;
		echo->alive_stat = sea_object::defunct;
		loud->alive_stat = sea_object::defunct;
		echo->place(vector3t<double>(0, -1e7, 0));
		loud->place(vector3t<double>(0, -1e7, 0));
	}
	// The boat's aerial and hydrophones: the radar works only surfaced, the hydrophones only
	// submerged.
	auto* near = add<probe<ship>>("merchant");
	near->visibility = 1e6;
	near->set_throttle(ship::aheadflank);
	// This ship is 1 km from the boat at -40 km and close enough for either of its sensors.
	near->place(vector3t<double>(-39000, 0, 0));
	boat->surface();
	EXPECT_EQ((std::vector<ship*>{near}), gm.radar_ships(boat));
	EXPECT_TRUE(gm.sonar_ships(boat).empty());
	boat->dive();
	EXPECT_TRUE(gm.radar_ships(boat).empty());
	EXPECT_EQ(1u, gm.sonar_ships(boat).size());
}

TEST_F(sensing_test, a_query_without_its_sensor_or_observer_answers_empty)
{
	auto* blind = add<probe<ship>>("escort");
	auto* other = add<probe<ship>>("merchant");
	other->visibility = 1e9;
	other->place(vector3t<double>(100, 0, 0));
	// A blind escort with no sensors and a null observer must both get empty answers from every
	// query.
	for (const sea_object* obs : {static_cast<const sea_object*>(blind), static_cast<const sea_object*>(nullptr)}) {
		EXPECT_TRUE(gm.visible_sea_objects(obs).empty());
		EXPECT_TRUE(gm.visible_surface_objects(obs).empty());
		EXPECT_TRUE(gm.visible_depth_charges(obs).empty());
		EXPECT_TRUE(gm.visible_gun_shells(obs).empty());
		EXPECT_TRUE(gm.visible_particles(obs).empty());
		EXPECT_TRUE(gm.radar_sea_objects(obs).empty());
		EXPECT_TRUE(gm.sonar_sea_objects(obs).empty());
		EXPECT_EQ(nullptr, gm.contact_in_direction(obs, angle(90)));
	}
	std::list<vector3t<double>> contacts;
	// A ping from a ship without active sonar records no ping and raises no event.
	gm.ping_ASDIC(contacts, blind, false, angle(0));
	EXPECT_TRUE(gm.get_pings().empty());
	EXPECT_TRUE(gm.get_events().empty());
}

TEST_F(sensing_test, the_direction_search_takes_the_nearest_bearing_within_thirty_degrees)
{
	struct direction_case
	{
		const char* what;
		double bearing, first_at, second_at;
		int found;	// 0 none, 1 the first ship, 2 the second
	};
	// Case 1: a ship at 10 is 20 degrees from 350 across north, so it is found. Case 2: 40 is 50
	// degrees off, so nothing is found. Case 3: from 90, 80 is 10 off and 110 is 20 off, so the
	// second ship wins. Case 4: 100 and 80 are both 10 off, so the earlier-spawned ship wins.
	const direction_case cases[] = {
		{"ten degrees across north", 350, 10, 200, 1},
		{"fifty degrees off", 350, 40, 200, 0},
		{"the nearer bearing wins", 90, 110, 80, 2},
		{"a tie goes to the earlier", 90, 100, 80, 1},
	};
	auto* obs = add<probe<ship>>("escort", lookout);
	for (const direction_case& c : cases) {
		auto* a = add<probe<ship>>("merchant");
		auto* b = add<probe<ship>>("merchant");
		for (auto [s, at] : {std::pair{a, c.first_at}, std::pair{b, c.second_at}}) {
			// Each ship is placed 3000 m from the origin on its bearing.
			const vector2t<double> p = angle(at).direction() * 3000.0;
			s->place(vector3t<double>(p.x, p.y, 0));
			s->visibility = 1e6;
		}
		sea_object* expected = c.found == 1 ? a : (c.found == 2 ? b : nullptr);
		EXPECT_EQ(expected, gm.contact_in_direction(obs, angle(c.bearing))) << c.what;
		for (auto* s : {a, b})
			s->place(vector3t<double>(0, -1e7, 0));
	}
	// A sinking ship is seen but not picked.
	auto* sinking = add<probe<ship>>("merchant");
	sinking->visibility = 1e6;
	sinking->place(vector3t<double>(0, 3000, 0));
	// An inactive ship still counts for sight but is skipped by the direction search.
	sinking->set_inactive();
	EXPECT_EQ((std::vector<ship*>{sinking}), gm.visible_ships(obs));
	EXPECT_EQ(nullptr, gm.contact_in_direction(obs, angle(0)));
}

TEST_F(sensing_test, a_ping_finds_submerged_boats_in_its_cone_and_is_forgotten_after_a_second)
{
	auto* escort = add<probe<ship>>("escort", active);
	// The escort is placed with heading 0, so its cone points north.
	escort->place(vector3t<double>(0, 0, 0), 0);
	struct echo_case
	{
		const char* what;
		vector3t<double> pos;
		bool submerged, found;
	};
	// Case 1 finds a boat 1499 m ahead and case 2 misses one at 1501 m. Case 3 misses a surfaced
	// boat. Case 4 misses a boat 1000 m east, outside the northward cone.
	const echo_case cases[] = {
		{"submerged just inside", {0, 1499, -50}, true, true},
		{"submerged just outside", {0, 1501, -50}, true, false},
		{"surfaced", {0, 1000, 0}, false, false},
		{"outside the cone", {1000, 0, -50}, true, false},
	};
	for (const echo_case& c : cases) {
		auto* boat = add<probe_submarine>("submarine");
		// An echo of 1.0 lets distance and the cone alone decide whether the boat is found.
		boat->echo = 1.0f;
		boat->place(c.pos);
		c.submerged ? boat->dive() : boat->surface();
		std::list<vector3t<double>> contacts;
		gm.ping_ASDIC(contacts, escort, false, angle(0));
		ASSERT_EQ(c.found ? 1u : 0u, contacts.size()) << c.what;
		if (c.found)
			for (double e : {contacts.front().x - c.pos.x, contacts.front().y - c.pos.y, contacts.front().z - c.pos.z}) {
				EXPECT_TRUE(e >= -20 && e <= 20) << e;
				EXPECT_EQ(std::trunc(e), e) << "whole metres";
			}
		boat->place(vector3t<double>(0, -1e7, 0));
	}
	// Every ping is recorded and sounds, found or not; the ordered bearing turns the sensor.
	EXPECT_EQ(4u, gm.get_pings().size());
	EXPECT_EQ(4u, gm.get_events().size());
	EXPECT_NE(nullptr, dynamic_cast<const event_ping*>(gm.get_events().front()));
	// With heading 90 and an ordered bearing of 120, the sensor's relative bearing becomes 120 -
	// 90 = 30, while the ping records 120.
	escort->manipulate_heading(angle(90));
	std::list<vector3t<double>> contacts;
	gm.ping_ASDIC(contacts, escort, false, angle(120));
	EXPECT_NEAR(30.0, escort->get_sensor(sea_object::active_sonar_system)->get_bearing().value(), 1e-9);
	EXPECT_NEAR(120.0, gm.get_pings().back().dir.value(), 1e-9);
	// With the sweep the sensor pings where it points, then moves on.
	gm.ping_ASDIC(contacts, escort, true, angle(300));
	EXPECT_NEAR(120.0, gm.get_pings().back().dir.value(), 1e-9);
	EXPECT_GT(std::abs(30.0 - escort->get_sensor(sea_object::active_sonar_system)->get_bearing().value()), 1e-6);

	// Forgotten once older than a second.
	player->place(vector3t<double>(0, 2000, 0));
	// All six pings (four from the cases, two since) date from one moment. After exactly 1 s they
	// are kept, and after 0.05 s more they are all dropped.
	gm.simulate(1.0);
	EXPECT_EQ(6u, gm.get_pings().size()) << "exactly a second old: kept";
	gm.simulate(0.05);
	EXPECT_TRUE(gm.get_pings().empty());
}

TEST_F(sensing_test, a_homing_torpedo_takes_the_loudest_ship_it_hears)
{
	// A running torpedo, whose own run must not drown what it hears.
	auto* t = new torpedo(gm, files.root("tv.data", data_torpedo_spec("TV")), torpedo::setup());
	gm.spawn_torpedo(t);
	// The torpedo is launched 3 m deep, heading north towards both targets.
	t->launch(vector3t<double>(0, 0, -3), angle(0));	// running north
	ASSERT_NE(nullptr, dynamic_cast<const passive_sonar_sensor*>(t->get_sensor(sea_object::passive_sonar_system)));
	auto* loud = add<probe<ship>>("merchant");
	auto* quiet = add<probe<ship>>("merchant");
	loud->set_throttle(ship::aheadflank);
	quiet->set_throttle(ship::aheadslow);
	struct target_case
	{
		const char* what;
		double loud_m, quiet_m;
		int expected;	// 1 loud, 2 quiet, 0 none
	};
	// Case 1: the loud ship wins even though it is farther away. Case 2: the loud ship is out of
	// hearing, so the quiet one is taken. Case 3: with both out of hearing there is no target.
	const target_case cases[] = {
		{"both ahead, the loud one farther", 1000, 800, 1},
		{"the loud one out of hearing", 50000, 800, 2},
		{"neither heard", 50000, 60000, 0},
	};
	for (const target_case& c : cases) {
		loud->place(vector3t<double>(0, c.loud_m, 0));
		quiet->place(vector3t<double>(0, c.quiet_m, 0));
		sea_object* expected = c.expected == 1 ? loud : (c.expected == 2 ? quiet : nullptr);
		EXPECT_EQ(expected, gm.sonar_acoustical_torpedo_target(t)) << c.what;
	}
	// A null torpedo gets no target.
	EXPECT_EQ(nullptr, gm.sonar_acoustical_torpedo_target(nullptr));
}

TEST_F(sensing_test, torpedoes_and_splashes_are_listed_for_every_observer_and_the_camera_follows_a_live_one)
{
	auto* blind = add<probe<ship>>("escort");
	auto* a = new torpedo(gm, files.root("a.data", data_torpedo_spec("TV")), torpedo::setup());
	auto* b = new torpedo(gm, files.root("b.data", data_torpedo_spec("TV")), torpedo::setup());
	gm.spawn_torpedo(a);
	gm.spawn_torpedo(b);
	// A sensorless observer still gets every torpedo, in spawn order. A torpedo is never given
	// itself.
	EXPECT_EQ((std::vector<torpedo*>{a, b}), gm.visible_torpedoes(blind));
	EXPECT_EQ((std::vector<torpedo*>{b}), gm.visible_torpedoes(a)) << "not itself";
	EXPECT_TRUE(gm.visible_water_splashes(blind).empty());
	a->kill();
	// A killed torpedo drops out of the list at once.
	EXPECT_EQ((std::vector<torpedo*>{b}), gm.visible_torpedoes(blind));
	// The camera index counts spawned torpedoes. Index 0 is the dead one and gives null, and an
	// index past the end also gives null.
	EXPECT_EQ(nullptr, gm.get_torpedo_for_camera_track(0)) << "dead";
	EXPECT_EQ(b, gm.get_torpedo_for_camera_track(1));
	EXPECT_EQ(nullptr, gm.get_torpedo_for_camera_track(2));
}

TEST_F(sensing_test, convoy_positions_are_their_centres_in_order)
{
	gm.spawn_convoy(new convoy(gm, vector2t<double>(100, 200), "HX-1"));
	gm.spawn_convoy(new convoy(gm, vector2t<double>(-5, 7), "SC-2"));
	// Each convoy's position is the centre it was built with, listed in spawn order.
	EXPECT_EQ((std::vector<vector2t<double>>{vector2t<double>(100, 200), vector2t<double>(-5, 7)}), gm.convoy_positions());
}

}
