/*
 * Tests the game's simulation step and its services through a fixture that spawns probe vessels
 * from generated spec files and sets a submarine as the player. Each simulate call is cut into
 * equal sub-steps. Small subclasses make the step visible by recording sub-step lengths, posting
 * counted events, appending their names to a shared log or collecting trail times. Further tests
 * cover how a run ends, the save numbering of objects, what each sensor offers an observer, pings,
 * jobs, frozen time, the logbook and sink records.
 */
#include "world/game.h"

#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "ocean/particle.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"
#include "vessels/airplane.h"
#include "vessels/torpedo.h"
#include "world/convoy.h"
#include "world/event.h"
#include "world/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// An event that counts the live ones.
class counted_event : public event
{
public:
	// Counting in the constructor and destructor lets a test tell whether the game deleted the
	// events it dropped, not just whether it removed them from its list.
	counted_event() { ++alive; }
	~counted_event() override { --alive; }
	// Evaluation does nothing; only the event's lifetime matters to the tests.
	void evaluate(event_sink&) override {}
	// Static, so one counter is shared by every instance in every test. It starts at zero.
	static int alive;
};
int counted_event::alive = 0;

// A ship that records its steps and posts an event in each.
class recording_ship : public probe<ship>
{
public:
	using probe<ship>::probe;
	// Records the sub-step length before posting, so a test can count the sub-steps of one call
	// and check that they are equal. It then calls the base step so the ship still moves.
	void simulate(double delta_t) override
	{
		steps.push_back(delta_t);
		gm.add_event(new counted_event);
		probe<ship>::simulate(delta_t);
	}
	// One entry per sub-step, in call order.
	std::vector<double> steps;
};

// The game with its clock, pings and trail interval open to the test.
class step_game : public test_game
{
public:
	// Overriding the clock lets the frozen-time test move time by hand through now_ms.
	unsigned millisec() const override { return now_ms; }
	// Only the time of the ping matters to the ping test; the other arguments are fixed.
	void add_ping(double at) { pings.emplace_back(vector2t<double>(), angle(), at, 1000.0, angle(30)); }
	unsigned now_ms = 1000;
};

// A small steam torpedo without a model.
const std::string steam_torpedo_spec =
	"<ovix-ship><classification identifier=\"spec\" type=\"torpedo\" country=\"DE\"/>"
	"<mass value=\"1\"/><description/><sensors/><availability date=\"1939/01/01\"/>"
	"<weight value=\"1528\"/><untertrieb value=\"270\"/><warhead weight=\"280\" charge=\"Kc\"/>"
	"<arming><period from=\"1939/01/01\" until=\"1945/12/31\" runlength=\"250\"/></arming>"
	"<fuse><period from=\"1939/01/01\" until=\"1945/12/31\" type=\"Pi1\"/></fuse>"
	"<motion acceleration=\"5\" turnrate=\"0.6\"/><power type=\"steam\"/>"
	"<ranges><range throttle=\"slow\" distance=\"12500\" speed=\"30\"/>"
	"<range throttle=\"medium\" distance=\"7500\" speed=\"40\"/>"
	"<range throttle=\"fast\" distance=\"5000\" speed=\"44\"/></ranges></ovix-ship>";

// Vessels and convoys that write their steps into one log.
using step_log = std::vector<std::string>;

// Wraps any vessel or convoy type B so that its step only appends its name to a shared log and
// does not move it. A test can then read the order in which the game steps its lists.
template <class B>
class logged : public B
{
public:
	// The remaining arguments go unchanged to B's constructor. The log is held by reference, so it
	// must outlive the object.
	template <class... A>
	logged(step_log& log, std::string name, A&&... args) : B(std::forward<A>(args)...), log(log), name(std::move(name))
	{
	}
	// Replaces B's step entirely, and the length of the step is ignored.
	void simulate(double) override { log.push_back(name); }

	step_log& log;
	std::string name;
};

// Each test starts with a game that has a probe submarine as its player at the origin and a view
// distance of 10000.
class game_test : public ::testing::Test
{
protected:
	game_test()
	{
		// The player is spawned before anything else, so it takes save number 1 in the numbering
		// test.
		player = add<probe_submarine>("submarine", "player.data");
		gm.set_player(player);
		gm.set_max_view_distance(10000);
	}

	// Builds a vessel of type V from a spec file with the given name, type and sensors, then
	// spawns it into the list that matches its base type. The returned pointer stays the test's
	// handle on the vessel.
	template <class V>
	V* add(const std::string& type, const std::string& name, const std::string& sensors = "")
	{
		V* v = new V(gm, files.root(name, vessel_spec(type, sensors)));
		// Decided at compile time, so probe_submarine and any other submarine type reach
		// spawn_submarine, and every other type becomes a ship.
		if constexpr (std::is_base_of_v<submarine, V>)
			gm.spawn_submarine(v);
		else
			gm.spawn_ship(v);
		return v;
	}

	// Declared before gm, so it is built first and destroyed after gm.
	xml_files files;
	step_game gm;
	probe_submarine* player;
};

// Each case gives a call length and the number of equal sub-steps the test expects. For example,
// 0.06 gives two steps of 0.03. A length just past 0.05 already needs two steps. The table fixes
// 0.1 at three steps and 1.0 at twenty-one.
TEST_F(game_test, a_long_step_is_cut_into_equal_sub_steps_of_at_most_a_twentieth_second)
{
	struct cut_case
	{
		double delta;
		unsigned steps;
	};
	const cut_case cases[] = {{0.05, 1}, {0.0500001, 2}, {0.06, 2}, {0.099, 2}, {0.1, 3}, {1.0, 21}, {0.01, 1}};
	for (const cut_case& c : cases) {
		// A new ship for each case makes its steps hold only this call's sub-steps.
		auto* s = add<recording_ship>("merchant", "ship.data");
		const double before = gm.get_time();
		gm.simulate(c.delta);
		ASSERT_EQ(c.steps, s->steps.size()) << c.delta;
		double sum = 0;
		for (double d : s->steps) {
			// Every sub-step must equal delta divided by the count, within 1e-12.
			EXPECT_NEAR(c.delta / c.steps, d, 1e-12) << c.delta;
			sum += d;
		}
		EXPECT_NEAR(c.delta, sum, 1e-12);
		// The game time must advance by the whole delta. The tolerance is looser because the time
		// adds up over the cases.
		EXPECT_NEAR(before + c.delta, gm.get_time(), 1e-9);
		s->kill();
	}
}

// Events posted during a call must survive the call, while events from before the call are deleted
// when the next call starts.
TEST_F(game_test, every_event_of_one_call_stays_until_the_next_call)
{
	// Only the first sub-step of a 0.2 s call posts an event; it must still be there after
	// the call, when the game loop evaluates the list.
	class first_step_poster : public probe<ship>
	{
	public:
		using probe<ship>::probe;
		void simulate(double delta_t) override
		{
			// Posts only in the first of the five sub-steps that a 0.2 s call gives.
			if (steps++ == 0)
				gm.add_event(new counted_event);
			probe<ship>::simulate(delta_t);
		}
		int steps = 0;
	};
	auto* s = add<first_step_poster>("merchant", "ship.data");
	gm.add_event(new counted_event);	// from before the call: gone when it starts
	gm.simulate(0.2);
	EXPECT_EQ(5, s->steps);
	// Only the event from the first sub-step is left. A count of one alive shows that the earlier
	// event was deleted.
	EXPECT_EQ(1u, gm.get_events().size());
	EXPECT_EQ(1, counted_event::alive);

	add<recording_ship>("merchant", "poster.data");
	// The new ship posts once in each sub-step. The first ship posts nothing now because its
	// counter is past zero, and the event from the previous call is gone.
	gm.simulate(0.1);	// three sub-steps, one event each
	EXPECT_EQ(3u, gm.get_events().size());
	EXPECT_EQ(3, counted_event::alive);
}

// With the player as the only vessel, the run ends before the game time advances or any vessel
// moves.
TEST_F(game_test, the_game_ends_when_no_ship_is_left_before_anything_moves)
{
	// Gives the player speed, so a step that moved it would show in its position.
	player->manipulate_speed(5);
	gm.simulate(0.02);
	EXPECT_EQ(game::no_targets_left, gm.get_run_state());
	EXPECT_NE(log::instance().get_last_n_lines(1).find("no targets left"), std::string::npos) << "the log says why";
	EXPECT_EQ(0.0, gm.get_time());
	EXPECT_EQ(vector3t<double>(), player->get_pos());
	// It stays ended.
	add<recording_ship>("merchant", "late.data");
	gm.simulate(0.02);
	EXPECT_EQ(game::no_targets_left, gm.get_run_state());
	EXPECT_EQ(0.0, gm.get_time());
}

TEST_F(game_test, the_game_ends_when_the_player_is_no_longer_alive)
{
	add<recording_ship>("merchant", "ship.data");
	// A target ship keeps the first call running.
	gm.simulate(0.02);
	EXPECT_EQ(game::running, gm.get_run_state());
	player->set_inactive();
	// The check for the player comes before this call's time is added, so the time stays at the
	// first call's 0.02.
	gm.simulate(0.02);
	EXPECT_EQ(game::player_killed, gm.get_run_state());
	EXPECT_DOUBLE_EQ(0.02, gm.get_time());
}

// Contact is lost only when a ship is more than 50000 m from the player. Exactly 50000 m keeps the
// run going.
TEST_F(game_test, contact_is_lost_beyond_fifty_kilometres)
{
	auto* s = add<recording_ship>("merchant", "ship.data");
	// A 30000 by 40000 offset gives a distance of sqrt(9e8 + 1.6e9) = 50000.
	s->manipulate_position(vector3t<double>(30000, 40000, 0));	// exactly 50 km
	gm.simulate(0.02);
	EXPECT_EQ(game::running, gm.get_run_state());
	// The distance is measured before each vessel moves; place the ship again.
	s->manipulate_position(player->get_pos() + vector3t<double>(0, 50000.1, 0));
	gm.simulate(0.02);
	EXPECT_EQ(game::contact_lost, gm.get_run_state());
	EXPECT_NE(log::instance().get_last_n_lines(1).find("contact lost"), std::string::npos) << "the log says why";
	// Unlike the checks made before anything moves, contact loss lets the sub-step finish, so the
	// time reaches 0.04.
	EXPECT_DOUBLE_EQ(0.04, gm.get_time()) << "the sub-step ran to its end";
}

// A killed ship passes from dead to defunct over two steps, and the third step removes it from the
// list.
TEST_F(game_test, a_killed_vessel_is_deleted_at_the_start_of_the_third_step)
{
	// This ship keeps a target alive, so the run does not end once s is gone.
	add<recording_ship>("merchant", "keep.data");
	auto* s = add<recording_ship>("merchant", "ship.data");
	s->kill();
	gm.simulate(0.02);	// dead -> dead, second step
	gm.simulate(0.02);	// -> defunct
	ASSERT_EQ(2u, gm.get_ships().size());
	EXPECT_TRUE(s->is_defunct());
	gm.simulate(0.02);
	EXPECT_EQ(1u, gm.get_ships().size());
	EXPECT_NEAR(0.06, gm.get_time(), 1e-12);
}

// Particles move with the game's steps. A killed particle stays for one more step and is then
// removed.
TEST_F(game_test, particles_are_stepped_and_deleted_the_step_after_they_end)
{
	add<recording_ship>("merchant", "ship.data");
	// The spray moves at 1 m/s along x, so after 0.05 s its x is 0.05.
	auto* spray = new spray_particle(vector3t<double>(), vector3t<double>(1, 0, 0));
	gm.spawn_particle(new explosion_particle(vector3t<double>()));
	gm.spawn_particle(spray);
	gm.simulate(0.05);
	// Particles are brought up to the game's time when the game is asked for them.
	ASSERT_EQ(2u, gm.get_particles().size());
	EXPECT_NEAR(0.05, spray->get_pos().x, 1e-12);
	// The explosion was spawned first, so it holds index 0.
	gm.get_particles()[0]->kill();
	gm.simulate(0.05);
	ASSERT_EQ(1u, gm.get_particles().size());
	EXPECT_EQ(spray, gm.get_particles()[0]);
}

// Igniting a burning ship replaces its fire. Killing the ship clears its fire pointer and marks
// the fire defunct, so no fire particle is left after the next step.
TEST_F(game_test, a_killed_ship_puts_its_fire_out)
{
	add<recording_ship>("merchant", "keep.data");
	auto* s = add<probe<ship>>("merchant", "burning.data");
	s->ignite();
	const particle* first = s->get_fire();
	ASSERT_NE(nullptr, first);
	s->ignite();
	EXPECT_TRUE(first->is_defunct()) << "a new fire replaces the old one";
	const particle* fire = s->get_fire();
	// The first fire, now defunct, still holds index 0 until a step removes it.
	EXPECT_EQ(fire, gm.get_particles()[1]);

	s->kill();
	EXPECT_EQ(nullptr, s->get_fire());
	EXPECT_TRUE(fire->is_defunct());
	gm.simulate(0.05);
	for (const particle* p : gm.get_particles())
		EXPECT_EQ(nullptr, dynamic_cast<const fire_particle*>(p)) << "no fire burns on";
}

// Save number 0 stands for null. Submarines follow from 1 in spawn order, and ships are numbered
// after all the submarines.
TEST_F(game_test, objects_are_numbered_submarines_first_then_ships)
{
	auto* a = add<probe<ship>>("merchant", "a.data");
	auto* b = add<probe<ship>>("escort", "b.data");
	auto* u = add<probe_submarine>("submarine", "u.data");
	EXPECT_EQ(0u, gm.save_ptr(static_cast<const sea_object*>(nullptr)));
	EXPECT_EQ(1u, gm.save_ptr(player));
	EXPECT_EQ(2u, gm.save_ptr(u));
	EXPECT_EQ(3u, gm.save_ptr(a));
	EXPECT_EQ(4u, gm.save_ptr(b));
	// Loading and saving again must give back the same number for 0 to 4.
	for (unsigned nr = 0; nr <= 4; ++nr)
		EXPECT_EQ(nr, gm.save_ptr(gm.load_ptr(nr)));
	EXPECT_EQ(nullptr, gm.load_ptr(0));
	EXPECT_EQ("Ovix error: could not translate nr to submarine, ship or airplane ptr",
		  exception_text<error>([&] { gm.load_ptr(5); }));

	// Objects that were built but never spawned have no number. The error text names the lists
	// searched for that type.
	probe<ship> stray(gm, files.root("stray.data", vessel_spec()));
	probe_submarine stray_sub(gm, files.root("straysub.data", vessel_spec("submarine")));
	// A plain sea object is neither a submarine nor a ship, so no list can hold it.
	probe<sea_object> plain(gm, files.root("plain.data", vessel_spec()));
	EXPECT_EQ("Ovix error: could not translate ptr to ship nr", exception_text<error>([&] { gm.save_ptr(&stray); }));
	EXPECT_EQ("Ovix error: could not translate ptr to submarine nr",
		  exception_text<error>([&] { gm.save_ptr(&stray_sub); }));
	EXPECT_EQ("Ovix error: could not translate ptr to submarine, ship or airplane",
		  exception_text<error>([&] { gm.save_ptr(&plain); }));

	const std::vector<ship*> all = gm.get_all_ships();
	// Submarines come first, in the same order as the save numbers.
	EXPECT_EQ((std::vector<ship*>{player, u, a, b}), all);
}

// load_ship_ptr accepts only numbers in the ship range. With two submarines, the ships are 3 and
// 4.
TEST_F(game_test, only_ship_numbers_give_a_ship_and_convoys_are_numbered_apart)
{
	auto* u = add<probe_submarine>("submarine", "u.data");
	auto* a = add<probe<ship>>("merchant", "a.data");
	auto* b = add<probe<ship>>("escort", "b.data");
	EXPECT_EQ(a, gm.load_ship_ptr(gm.save_ptr(a)));
	// The player is 1, u is 2 and a is 3, so b is 4.
	EXPECT_EQ(b, gm.load_ship_ptr(4));
	// None, a submarine's number (a submarine is a ship too) and a number past the ships.
	for (const sea_object* o : {static_cast<const sea_object*>(nullptr), static_cast<const sea_object*>(player),
				    static_cast<const sea_object*>(u)})
		EXPECT_EQ("Ovix error: could not translate nr to ship ptr",
			  exception_text<error>([&] { gm.load_ship_ptr(gm.save_ptr(o)); }));
	EXPECT_EQ("Ovix error: could not translate nr to ship ptr", exception_text<error>([&] { gm.load_ship_ptr(5); }));

	// Convoys have their own numbering, from 1 in spawn order, with 0 for null.
	auto* first = new convoy(gm, vector2t<double>(0, 0), "HX-1");
	auto* second = new convoy(gm, vector2t<double>(0, 0), "HX-2");
	gm.spawn_convoy(first);
	gm.spawn_convoy(second);
	EXPECT_EQ(0u, gm.save_ptr(static_cast<const convoy*>(nullptr)));
	EXPECT_EQ(2u, gm.save_ptr(second));
	EXPECT_EQ(nullptr, gm.load_convoy_ptr(0));
	EXPECT_EQ(first, gm.load_convoy_ptr(1));
	EXPECT_EQ(second, gm.load_convoy_ptr(2));
	// A convoy that was never spawned fails in both directions.
	convoy stray(gm, vector2t<double>(0, 0), "stray");
	EXPECT_EQ("Ovix error: could not translate convoy ptr to nr", exception_text<error>([&] { gm.save_ptr(&stray); }));
	EXPECT_EQ("Ovix error: could not translate nr to convoy ptr", exception_text<error>([&] { gm.load_convoy_ptr(3); }));
}

// Only an observer with a lookout sees anything. The lookout list leaves out the observer itself,
// dead ships and ships beyond the view distance, but it keeps inactive, sinking ones.
TEST_F(game_test, what_an_observer_sees_depends_on_its_lookout_and_the_living_state)
{
	auto* obs = add<probe<ship>>("escort", "obs.data", "<sensor type=\"lookout\"/>");
	auto* sinking = add<probe<ship>>("merchant", "sinking.data");
	auto* dead = add<probe<ship>>("merchant", "dead.data");
	auto* far = add<probe<ship>>("merchant", "far.data");
	for (auto* s : {sinking, dead, far})
		s->visibility = 1000;
	player->visibility = 1000;
	obs->manipulate_position(vector3t<double>(0, 100, 0));
	// 15000 m is beyond the 10000 view distance that the fixture sets.
	far->manipulate_position(vector3t<double>(0, 15000, 0));
	sinking->set_inactive();
	dead->kill();
	EXPECT_EQ((std::vector<ship*>{sinking}), gm.visible_ships(obs)) << "sinking included, never itself";
	EXPECT_EQ((std::vector<submarine*>{player}), gm.visible_submarines(obs));
	// Ships are listed before submarines.
	EXPECT_EQ((std::vector<sea_object*>{sinking, player}), gm.visible_sea_objects(obs));
	// Without a lookout nothing.
	EXPECT_TRUE(gm.visible_ships(player).empty());
	EXPECT_TRUE(gm.visible_sea_objects(player).empty());

	gm.spawn_particle(new explosion_particle(vector3t<double>(0, 1000, 0)));
	gm.spawn_particle(new explosion_particle(vector3t<double>(0, 9000, 0)));
	// Only one of the two explosions is counted.
	EXPECT_EQ(1u, gm.visible_particles(obs).size());
	// A null entry in the particle list makes visible_particles throw rather than skip the entry.
	gm.particle_list().add(nullptr);
	EXPECT_EQ("Ovix error: particles[i] is 0!", exception_text<error>([&] { gm.visible_particles(obs); }));
}

// Radar needs a radar sensor and, unlike the lookout, offers dead ships too.
TEST_F(game_test, radar_is_offered_every_ship_dead_or_alive)
{
	auto* obs = add<probe<ship>>("escort", "obs.data", "<sensor type=\"radar\" model=\"British Type 277\"/><sensor type=\"lookout\"/>");
	auto* dead = add<probe<ship>>("merchant", "dead.data");
	dead->visibility = 1e9;
	dead->manipulate_position(vector3t<double>(0, 1000, 0));
	dead->kill();
	player->visibility = 1e9;
	player->manipulate_position(vector3t<double>(0, 2000, 0));
	EXPECT_EQ((std::vector<ship*>{dead}), gm.radar_ships(obs));
	EXPECT_EQ((std::vector<sea_object*>{dead, player}), gm.radar_sea_objects(obs));
	// Seen and on radar: the player stands twice.
	EXPECT_EQ((std::vector<sea_object*>{player, dead, player}), gm.visible_surface_objects(obs));
	EXPECT_TRUE(gm.radar_ships(player).empty());
}

// Passive sonar lists living ships sorted by distance and keeps at most five of them.
TEST_F(game_test, passive_sonar_hears_at_most_the_five_nearest_ships_nearest_first)
{
	auto* obs = add<probe<ship>>("escort", "obs.data", "<sensor type=\"passivesonar\"/>");
	const double distances[] = {3000, 500, 4000, 1000, 2000, 700, 600};
	std::vector<probe<ship>*> ships;
	for (double d : distances) {
		auto* s = add<probe<ship>>("merchant", "s" + std::to_string(int(d)) + ".data");
		s->manipulate_position(vector3t<double>(d, 0, 0));
		// Every ship gets the same throttle, so only the distance decides the order.
		s->set_throttle(-1);
		ships.push_back(s);
	}
	// The dead ship at 600 m is skipped, so the ship at 700 m takes its place.
	ships[6]->kill();	// 600 m, dead: not counted
	player->manipulate_position(vector3t<double>(0, 800, 0));
	player->set_throttle(-1);	// a submarine is silent to passive sonar
	const std::vector<sonar_contact> heard = gm.sonar_sea_objects(obs);
	// The living ships sorted by distance: the first five are kept and the one at 4000 m is cut.
	const double expected[] = {500, 700, 1000, 2000, 3000};
	ASSERT_EQ(5u, heard.size());
	for (unsigned i = 0; i < 5; ++i) {
		EXPECT_EQ(expected[i], heard[i].pos.x);
		EXPECT_EQ(int(ship::merchant), heard[i].type);
	}
	EXPECT_TRUE(gm.sonar_ships(player).empty()) << "no sonar";
}

// The result pairs the total level, as truncated decibels, with the decibels of each band.
TEST_F(game_test, listening_sums_the_sea_the_own_noise_and_the_vessels_on_the_listening_side)
{
	auto* listener = add<probe<ship>>("escort", "listener.data");
	listener->manipulate_heading(angle(300));
	player->manipulate_position(vector3t<double>(0, 1e7, 0));	// out of hearing
	// Alone: the calm sea and the own machinery at 50 m.
	noise expected;
	// The expected noise is built from its parts: the ambient noise computed for 0.2 plus the
	// listener's own signature at 50 m.
	expected += noise::compute_ambient_noise_strength(0.2);
	expected += listener->get_noise_signature().compute_signal_strength(50, 0, false);
	const auto alone = gm.sonar_listen_ships(listener, angle(90));
	// The total is 10·log10 of the summed strength, truncated toward zero.
	EXPECT_EQ(std::trunc(10 * std::log10(expected.compute_total_noise_strength())), alone.first);
	for (unsigned i = 0; i < noise::nr_of_bands; ++i)
		EXPECT_NEAR(10 * std::log10(expected[i]), alone.second[i], 1e-9);

	// A loud warship at true bearing 30, relative 90: dead on the starboard beam.
	auto* loud = add<probe<ship>>("warship", "loud.data");
	// With the listener's heading at 300 and the target at true bearing 30, the relative bearing
	// is 30 − 300 = −270, which is 90, on the starboard side.
	const vector2t<double> beam = angle(30).direction() * 5000.0;
	loud->manipulate_position(vector3t<double>(beam.x, beam.y, 0));
	loud->set_throttle(-1);
	const auto starboard = gm.sonar_listen_ships(listener, angle(90));
	const auto port = gm.sonar_listen_ships(listener, angle(-90));
	EXPECT_GT(starboard.first, alone.first + 30);
	// Listening to port hears only the baseline noise.
	EXPECT_EQ(alone.first, port.first) << "the other side of the hull hears nothing of it";
	// Repeating the same query must give the same level.
	EXPECT_EQ(starboard.first, gm.sonar_listen_ships(listener, angle(90)).first) << "no random part";

	// Dead astern counts as starboard.
	listener->manipulate_heading(angle(0));
	// With the heading at 0, a target at (0, −5000) lies at relative bearing 180. Listening at 179
	// hears it, and listening at −1 does not.
	loud->manipulate_position(vector3t<double>(0, -5000, 0));
	EXPECT_GT(gm.sonar_listen_ships(listener, angle(179)).first, alone.first);
	EXPECT_EQ(alone.first, gm.sonar_listen_ships(listener, angle(-1)).first);
}

// A game built without the fixture: the depth factor is 1 at the surface and 1.5 at 400 m depth,
// the water height is zero, the run starts as running and the game is not the editor.
TEST(game, the_simple_services)
{
	test_game a;
	EXPECT_EQ(1.0, a.get_depth_factor(vector3t<double>(5, 5, 0)));
	EXPECT_EQ(1.5, a.get_depth_factor(vector3t<double>(5, 5, -400)));
	EXPECT_EQ(0.0, a.compute_water_height(vector2t<double>(123, -456)));
	EXPECT_EQ(game::running, a.get_run_state());
	EXPECT_FALSE(a.is_editor());
}

// Within one step the lists run as ships, submarines, airplanes, torpedoes and convoys, and each
// list runs in spawn order.
TEST_F(game_test, the_step_removes_what_has_ended_then_steps_every_list_in_its_order)
{
	step_log log;
	gm.spawn_torpedo(new logged<torpedo>(log, "torpedo", gm, files.root("t.data", steam_torpedo_spec), torpedo::setup()));
	gm.spawn_convoy(new logged<convoy>(log, "convoy", gm));
	gm.spawn_airplane(new logged<probe<airplane>>(log, "airplane", gm, files.root("p.data", vessel_spec("warship"))));
	gm.spawn_submarine(new logged<probe_submarine>(log, "submarine", gm, files.root("u.data", vessel_spec("submarine"))));
	auto* a = new logged<probe<ship>>(log, "ship a", gm, files.root("a.data", vessel_spec()));
	auto* b = new logged<probe<ship>>(log, "ship b", gm, files.root("b.data", vessel_spec()));
	gm.spawn_ship(a);
	gm.spawn_ship(b);
	gm.simulate(0.02);
	EXPECT_EQ((step_log{"ship a", "ship b", "submarine", "airplane", "torpedo", "convoy"}), log);

	// A defunct ship is gone before anything moves; the rest keep their order.
	a->alive_stat = sea_object::defunct;
	log.clear();
	gm.simulate(0.02);
	EXPECT_EQ((step_log{"ship b", "submarine", "airplane", "torpedo", "convoy"}), log);
	EXPECT_EQ(1u, gm.get_ships().size());
	EXPECT_EQ(b, gm.get_ships()[0]);
}

// A player with one other submarine ends the run with no targets left, at time 0. Any airplane,
// torpedo or ship keeps the run going.
TEST(game, only_submarines_left_end_the_game_but_an_airplane_torpedo_or_ship_keeps_it_going)
{
	struct state_case
	{
		const char* what;
		std::function<void(step_game&, xml_files&)> add;
		game::run_states expected;
	};
	const state_case cases[] = {
		{"submarines only", [](step_game&, xml_files&) {}, game::no_targets_left},
		{"an airplane",
		 [](step_game& g, xml_files& f) { g.spawn_airplane(new probe<airplane>(g, f.root("a.data", vessel_spec("warship")))); },
		 game::running},
		{"a torpedo",
		 [](step_game& g, xml_files& f) { g.spawn_torpedo(new torpedo(g, f.root("t.data", steam_torpedo_spec), torpedo::setup())); },
		 game::running},
		{"a ship", [](step_game& g, xml_files& f) { g.spawn_ship(new probe<ship>(g, f.root("s.data", vessel_spec()))); },
		 game::running},
	};
	for (const state_case& c : cases) {
		xml_files files;
		step_game g;
		auto* p = new probe_submarine(g, files.root("p.data", vessel_spec("submarine")));
		g.spawn_submarine(p);
		g.set_player(p);
		g.spawn_submarine(new probe_submarine(g, files.root("u.data", vessel_spec("submarine"))));
		c.add(g, files);
		g.simulate(0.02);
		EXPECT_EQ(c.expected, g.get_run_state()) << c.what;
		// The game time moves only when the run is still going.
		EXPECT_EQ(c.expected == game::running ? 0.02 : 0.0, g.get_time()) << c.what;
	}
}

// A vessel records its position when a sub-step starts at a whole second of game time. Time 0
// gives no entry.
TEST_F(game_test, vessels_record_their_trail_once_a_second_of_game_time)
{
	class trail_ship : public probe<ship>
	{
	public:
		using probe<ship>::probe;
		void remember_position(double t) override { times.push_back(t); }
		std::vector<double> times;
	};
	auto* s = add<trail_ship>("merchant", "ship.data");
	// Sub-steps of 1/32 s (exact in binary) over 3 s: records at the steps starting at 1 and 2 s.
	for (int i = 0; i < 96; ++i)
		gm.simulate(1.0 / 32.0);
	// 96 steps of 1/32 s make 3 s. Only the steps that start at 1.0 and 2.0 record.
	EXPECT_EQ((std::vector<double>{1.0, 2.0}), s->times);
	// The first sub-step starts exactly at 3.0, so it records.
	gm.simulate(0.5);	// cut into 0.05 s sub-steps: the first starts at 3.0
	EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), s->times);
	EXPECT_FALSE(player->get_previous_positions().empty()) << "submarines leave a trail too";
}

// At each step, pings more than 1 s older than the game time are dropped.
TEST_F(game_test, a_ping_is_kept_for_one_second_of_game_time)
{
	add<recording_ship>("merchant", "ship.data");
	gm.set_time(10.0);
	gm.add_ping(9.0);	// exactly 1 s old after the first step of 0
	gm.add_ping(9.5);
	gm.add_ping(10.0);
	// A call of zero length still runs a step. At time 10.0 the ping from 9.0 is exactly 1 s old
	// and stays.
	gm.simulate(0.0);
	EXPECT_EQ(3u, gm.get_pings().size()) << "a ping exactly 1 s old stays";
	// At 10.25 the ping from 9.0 is 1.25 s old, so it goes.
	gm.simulate(0.25);	// five sub-steps up to 10.25 s
	ASSERT_EQ(2u, gm.get_pings().size());
	EXPECT_EQ(9.5, gm.get_pings().front().time);
	// At 10.75 the ping from 9.5 is 1.25 s old and goes, while the one from 10.0 stays.
	gm.simulate(0.5);
	ASSERT_EQ(1u, gm.get_pings().size());
	EXPECT_EQ(10.0, gm.get_pings().front().time);
	// At 11.25 the last ping is 1.25 s old and goes.
	gm.simulate(0.5);
	EXPECT_TRUE(gm.get_pings().empty());
}

// The step replaces the view distance with one computed from the daylight. At midday the test
// expects 30000, whatever the value was before.
TEST_F(game_test, the_step_renews_the_visual_range_from_the_daylight)
{
	add<recording_ship>("merchant", "ship.data");
	gm.set_max_view_distance(1.0);
	gm.set_time(date(1941, 6, 21, 12).get_linear_time());
	gm.simulate(0.02);
	EXPECT_DOUBLE_EQ(30000.0, gm.get_max_view_distance());
}

// A job with a 0.1 s period runs twice in 0.25 s. Unregistering a job deletes it, and the game
// deletes any jobs still registered when it is destroyed.
TEST_F(game_test, registered_jobs_run_once_per_period_and_belong_to_the_game)
{
	class counting_job : public game::job
	{
	public:
		counting_job(int& runs, int& alive) : runs(runs), alive(alive) { ++alive; }
		~counting_job() override { --alive; }
		double get_period() const override { return 0.1; }
		void run() override { ++runs; }
		int& runs;
		int& alive;
	};
	add<recording_ship>("merchant", "ship.data");
	int runs = 0, alive = 0;
	auto* j = new counting_job(runs, alive);
	gm.register_job(j);
	for (int i = 0; i < 8; ++i)
		gm.simulate(1.0 / 32.0);	// 0.25 s
	EXPECT_EQ(2, runs);
	gm.unregister_job(j);
	// The job was deleted when it was unregistered, so a second unregister finds nothing and
	// throws.
	EXPECT_EQ(0, alive);
	EXPECT_EQ("Ovix error: [game::unregister_job] job not found in list",
		  exception_text<error>([&] { gm.unregister_job(j); }));
	gm.register_job(new counting_job(runs, alive));
	{
		step_game g;
		g.register_job(new counting_job(runs, alive));
		EXPECT_EQ(2, alive);
	}
	// The inner game deleted its job at the end of the scope, so only the job still registered in
	// gm is alive.
	EXPECT_EQ(1, alive) << "the game deletes its jobs";
}

// Frozen time sums the millisec spans of each freeze/unfreeze bracket. Taking it resets the sum to
// zero.
TEST_F(game_test, frozen_time_is_taken_once_and_brackets_must_pair)
{
	gm.freeze_time();
	gm.now_ms += 250;
	EXPECT_EQ("Ovix error: freeze_time() called twice!", exception_text<error>([&] { gm.freeze_time(); }));
	EXPECT_EQ("Ovix error: freeze_time() called without unfreeze_time() call",
		  exception_text<error>([&] { gm.take_frozen_time(); }));
	gm.unfreeze_time();
	gm.now_ms += 1000;	// outside a bracket: not counted
	gm.freeze_time();
	gm.now_ms += 50;
	gm.unfreeze_time();
	// 250 + 50 = 300; the 1000 counted outside any bracket is left out.
	EXPECT_EQ(300u, gm.take_frozen_time());
	EXPECT_EQ(0u, gm.take_frozen_time());
}

// Each logbook entry is the time of day, formatted by the texts helper in whole seconds, then " :
// " and the text.
TEST_F(game_test, the_logbook_stamps_each_line_with_the_time_of_day)
{
	// 3600.7 s shows as the first hour, with the 0.7 s dropped. The second time falls at 13:05:09
	// on the next day.
	gm.set_time(3600.7);
	gm.add_logbook_entry("Periscope depth");
	gm.set_time(86400.0 + 13 * 3600 + 5 * 60 + 9);
	gm.add_logbook_entry("Alarm!");
	ASSERT_EQ(2u, gm.get_logbook().size());
	// The time of day in the language's own form, whole seconds.
	EXPECT_EQ(texts::numeric_from_daytime(date(1939, 1, 1, 1)) + " : Periscope depth", *gm.get_logbook().get_entry(0));
	EXPECT_EQ(texts::numeric_from_daytime(date(1939, 1, 2, 13, 5, 9)) + " : Alarm!", *gm.get_logbook().get_entry(1));
}

// The sink record holds the sink time in whole seconds, the English description up to its first
// full stop, the spec file name and the tonnage. Sinking also posts an event_ship_sunk.
TEST_F(game_test, a_sunk_ship_is_recorded_with_its_date_and_tonnage_and_announced)
{
	// The record names the ship, as the results and the sunk-ships page show it, not by the
	// whole description of its type.
	std::string spec = vessel_spec("merchant");
	const std::string plain = "<near lang=\"en\">A test vessel</near>";
	// Replaces the plain description with one of several sentences, so the cut at the first full
	// stop shows in the record.
	spec.replace(spec.find(plain), plain.size(),
		     "<near lang=\"en\">Liberty ship. The mass-produced freighter of the war: 134.6 m long, "
		     "7176 GRT, 11 knots.</near>");
	auto* s = new probe<ship>(gm, files.root("ship.data", spec));
	gm.spawn_ship(s);
	gm.set_time(date(1941, 5, 3, 22, 15, 30).get_linear_time() + 0.9);
	gm.ship_sunk(s);
	ASSERT_EQ(1u, gm.get_sunken_ships().size());
	const game::sink_record& r = gm.get_sunken_ships().front();
	// The 0.9 s fraction is dropped from the recorded time.
	EXPECT_EQ(date(1941, 5, 3, 22, 15, 30).get_linear_time(), r.sink_date.get_linear_time());
	// Only the text before the first full stop is kept.
	EXPECT_EQ("Liberty ship", r.descr);
	EXPECT_EQ("testvessel", r.specfilename);
	EXPECT_EQ(1000u, r.tons);
	ASSERT_EQ(1u, gm.get_events().size());
	EXPECT_NE(nullptr, dynamic_cast<const event_ship_sunk*>(gm.get_events().front()));
}

}
