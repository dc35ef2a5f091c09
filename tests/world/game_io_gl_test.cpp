// Whole games on the game's own data: the historical missions, the convoy battles of every
// boat type, size and hour, the mission editor's game, and a running convoy battle saved,
// loaded and saved again. The vessels load their models, which needs the GL context.
#include "world/game.h"

#include "render/display_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "ocean/water.h"
#include "resources/global_data.h"
#include "support/game_options.h"
#include "support/scratch_folder.h"
#include "vessels/sensors.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "world/convoy.h"
#include "world/game_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using display_fixture::gl_test;

// The convoy battle without the animated sea and the terrain, which take long to build and
// play no part in where the boats and ships are placed.
class battle_without_sea : public game
{
public:
	battle_without_sea(const std::string& subtype, unsigned cvsize, unsigned cvesc, unsigned timeofday, const date& d)
		: game(subtype, cvsize, cvesc, timeofday, d, player_info(), 1, surroundings::none)
	{
	}
};

class game_io_gl : public gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		// A small sea: the games' water is built anew for every game.
		register_small_game_options();
		set_data_dir(KELVANE_TEST_DATA_DIR);
		data_file_handler::create_instance(new data_file_handler());
		global_data::create_instance(new global_data());
	}
	void TearDown() override
	{
		global_data::create_instance(nullptr);
		data_file_handler::create_instance(nullptr);
		gl_test::TearDown();
	}

	// Steps in the longest sub-steps for `seconds` of game time.
	static void run(game& gm, double seconds)
	{
		for (double t = 0; t < seconds - 1e-9; t += game::max_sub_step_s)
			gm.simulate(game::max_sub_step_s);
	}

	scratch_folder folder;
};

TEST_F(game_io_gl, every_historical_mission_loads_and_runs_a_minute)
{
	const std::string dir = get_data_dir() + "missions/";
	std::vector<std::string> files;
	for (const auto& e : std::filesystem::directory_iterator(dir))
		if (e.path().extension() == ".xml")
			files.push_back(e.path().string());
	ASSERT_GE(files.size(), 8u);
	for (const std::string& f : files) {
		SCOPED_TRACE(f);
		std::unique_ptr<game> gm;
		ASSERT_NO_THROW(gm = std::make_unique<game>(f));
		ASSERT_NE(gm->get_player(), nullptr);
		const auto* boat = dynamic_cast<const submarine*>(gm->get_player());
		ASSERT_NE(boat, nullptr);
		EXPECT_FALSE(gm->get_ships().empty());
		// The tubes are filled for the mission's day.
		EXPECT_TRUE(boat->is_tube_ready(0));
		const double start = gm->get_time();
		ASSERT_NO_THROW(run(*gm, 60.0));
		EXPECT_EQ(gm->get_run_state(), game::running);
		EXPECT_NEAR(gm->get_time(), start + 60.0, 1e-3);
		for (const ship* s : gm->get_ships())
			EXPECT_TRUE(s->is_alive()) << s->get_specfilename();
	}
}

// One boat type per test, so that the types build side by side.
class convoy_battle_gl : public game_io_gl, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(convoy_battle_gl, builds_for_every_size_escort_and_hour)
{
	const std::string type = GetParam();
	std::srand(1942);
	// A large battle kept alive holds every ship model in the cache for the others.
	const battle_without_sea keeper(type, 2, 3, 2, date(1942, 3, 10));
	unsigned n = 0;
	for (unsigned size = 0; size < 3; ++size)
		for (unsigned hour = 0; hour < 5; ++hour, ++n) {
			SCOPED_TRACE(type + " size " + std::to_string(size) + " time of day " + std::to_string(hour));
			const date day(1942, 3, 10);
			const unsigned escorts = n % 4;
			battle_without_sea gm(type, size, escorts, hour, day);
			ASSERT_EQ(gm.get_submarines().size(), 1u);
			const submarine* boat = gm.get_submarines()[0];
			EXPECT_EQ(gm.get_player(), boat);
			EXPECT_EQ(boat->get_specfilename(), type);
			ASSERT_EQ(gm.get_convoy_list().size(), 1u);
			const convoy& c = *gm.get_convoy_list()[0];
			EXPECT_EQ(c.get_escorts().size(), 5 * escorts);
			EXPECT_EQ(gm.get_ships().size(), c.get_merchants().size() + c.get_escorts().size());
			EXPECT_GE(c.get_merchants().size(), (20u << size) - 5);
			// The boat stands where its lookout just sees the convoy, inside the view range;
			// by day on the surface beyond the escorts' radar, which may reach further.
			const double range = boat->get_pos().xy().length();
			EXPECT_GT(range, 0.0);
			bool radar = false;
			for (const convoy::member& m : c.get_escorts())
				if (const sensor* r = m.first->get_sensor(sea_object::radar_system); r && hour == 2) {
					radar = true;
					EXPECT_GT(m.first->get_pos().xy().distance(boat->get_pos().xy()), r->get_range());
				}
			if (!radar) {
				EXPECT_LE(range, gm.get_max_view_distance());
			}
			EXPECT_EQ(boat->get_pos().z, hour == 2 ? 0.0 : -12.0);
			// The hour of the part of the day (dawn and dusk in the morning's and the
			// evening's twilight); any other value is midnight.
			const double h = (gm.get_time() - day.get_linear_time()) / 3600.0;
			const double from[] = {0.0, 2.0, 8.0, 14.0, 0.0}, to[] = {24.0, 12.0, 18.0, 24.0, 0.0};
			EXPECT_GE(h, from[hour]);
			EXPECT_LE(h, to[hour]);
			if (hour == 0) {
				EXPECT_TRUE(h <= 6.0 || h >= 20.0) << h;
			}
			EXPECT_TRUE(boat->is_tube_ready(0));
			EXPECT_EQ(gm.get_run_state(), game::running);
		}
}

INSTANTIATE_TEST_SUITE_P(boat_types, convoy_battle_gl,
			 ::testing::Values("submarine_VIIc", "submarine_IXc40", "submarine_XXI", "submarine_IIa",
					   "submarine_IIb", "submarine_IIc", "submarine_IId"));

TEST_F(game_io_gl, the_editor_starts_with_one_invulnerable_boat_at_noon)
{
	game_editor gm(date(1939, 9, 1));
	EXPECT_TRUE(gm.is_editor());
	EXPECT_EQ(gm.get_time(), double(date(1939, 9, 1, 12, 0, 0).get_linear_time()));
	ASSERT_EQ(gm.get_submarines().size(), 1u);
	EXPECT_TRUE(gm.get_ships().empty());
	EXPECT_TRUE(gm.get_convoy_list().empty());
	EXPECT_EQ(gm.get_player(), gm.get_submarines()[0]);
	EXPECT_TRUE(gm.get_submarines()[0]->is_invulnerable());
	// Nothing ends an editor's game, not even an empty sea.
	run(gm, 1.0);
	EXPECT_EQ(gm.get_run_state(), game::running);
	gm.manipulate_time(1000.0);
	EXPECT_EQ(gm.get_time(), 1000.0);
	gm.manipulate_equipment_date(date(1943, 1, 1));
	EXPECT_EQ(gm.get_equipment_date(), date(1943, 1, 1));
}

TEST_F(game_io_gl, a_running_convoy_battle_saves_loads_and_goes_on_as_before)
{
	std::srand(1941);
	// By day, the boat moved in from its start to 16 km from the convoy's centre: the escorts
	// find it on the surface and fire at it, so that shells are in flight when the game is
	// saved. The boat takes no hits, in both games, so that the battle goes on.
	auto original = std::make_unique<game>("submarine_VIIc", 0, 1, 2, date(1941, 6, 21), game::player_info(), 1);
	sea_object* boat = original->get_player();
	const double placed_deg = boat->get_heading().value();
	boat->manipulate_position(vector3t<double>(boat->get_pos().x, boat->get_pos().y, 0.0) *
				  (16000.0 / boat->get_pos().xy().length()));
	boat->manipulate_invulnerability(true);
	run(*original, 600.0);
	ASSERT_EQ(original->get_run_state(), game::running);
	original->add_logbook_entry("Convoy in sight");
	EXPECT_FALSE(original->get_gun_shells().empty()) << "shells in flight";

	const std::string first = folder.path("first.xml"), second = folder.path("second.xml");
	original->save(first, "ten minutes in");
	{
		// Given no order, the boat still holds the heading it was placed on.
		xml_doc saved(first);
		saved.load();
		const xml_elem st = saved.first_child().child("submarines").child("submarine").child("steering");
		EXPECT_NE(st.attri("head_to_fixed"), 0) << "the placed boat holds no course";
		EXPECT_NEAR(st.attrf("head_to"), placed_deg, 1e-3);
	}
	auto loaded = std::make_unique<game>(first);
	loaded->save(second, "ten minutes in");
	loaded->get_player()->manipulate_invulnerability(true);
	const std::string a = scratch_folder::read(first), b = scratch_folder::read(second);
	ASSERT_FALSE(a.empty());
	EXPECT_TRUE(a == b) << "the second save differs from the first";
	EXPECT_EQ(game::read_description_of_savegame(second), "ten minutes in");
	EXPECT_EQ(loaded->get_logbook().size(), 1u);

	// One more minute from the same draws: every vessel ends where the original's does.
	std::srand(7);
	run(*original, 60.0);
	std::srand(7);
	run(*loaded, 60.0);
	ASSERT_EQ(loaded->get_ships().size(), original->get_ships().size());
	ASSERT_EQ(loaded->get_submarines().size(), original->get_submarines().size());
	// The boat rolls and heaves on the swell, and an escort hunting it turns on its findings:
	// the save's rounding grows to a metre or so over the minute.
	constexpr double tolerance_m = 1.5;
	for (std::size_t i = 0; i < original->get_ships().size(); ++i) {
		const vector3t<double> p = original->get_ships()[i]->get_pos(), q = loaded->get_ships()[i]->get_pos();
		EXPECT_LT(p.distance(q), tolerance_m) << "ship " << i << " " << original->get_ships()[i]->get_specfilename();
	}
	EXPECT_LT(original->get_player()->get_pos().distance(loaded->get_player()->get_pos()), tolerance_m);
	EXPECT_NEAR(original->get_time(), loaded->get_time(), 1e-5);
}

}

namespace {

// A saved game on the played game's own sea, loaded and stepped beside the game it was saved
// from, frame by frame as the game loop steps them: every torpedo and vessel must stay where
// its original is, up to the rounding of the file's numbers. The two games draw in turns from
// the process's one generator, so anything that a save does not keep shows.
class saved_game_goes_on : public game_io_gl
{
protected:
	void SetUp() override
	{
		game_io_gl::SetUp();
		use_the_games_own_sea();
	}

	/// One frame of the game loop: the sea at the game's time, then the step.
	static void frame(game& gm)
	{
		constexpr double frame_s = 1.0 / 30.0;
		gm.get_water()->set_time(gm.get_time());
		gm.simulate(frame_s);
	}

	static void play(game& gm, double seconds)
	{
		const double end = gm.get_time() + seconds - 1e-9;
		while (gm.get_time() < end && gm.get_run_state() == game::running)
			frame(gm);
	}

	/// The worst distance (m) between an object of `a` and the same one of `b`; infinite,
	/// with the fault reported, where the lists or their objects' lives differ.
	template <class T>
	static double worst_distance(const ptrvector<T>& a, const ptrvector<T>& b, const char* what, double t)
	{
		if (a.size() != b.size()) {
			ADD_FAILURE() << what << "s after " << t << " s: " << a.size() << " in the original, " << b.size()
				      << " in the loaded game";
			return HUGE_VAL;
		}
		double worst = 0;
		for (std::size_t i = 0; i < a.size(); ++i) {
			if (a[i]->is_alive() != b[i]->is_alive()) {
				ADD_FAILURE() << what << " " << i << " after " << t << " s: alive " << a[i]->is_alive()
					      << " in the original, " << b[i]->is_alive() << " in the loaded game";
				return HUGE_VAL;
			}
			worst = std::max(worst, a[i]->get_pos().distance(b[i]->get_pos()));
		}
		return worst;
	}

	/// Saves `original`, loads it and plays both side by side for two game minutes; returns
	/// the worst distance of a torpedo and of a vessel from its original over that time.
	std::pair<double, double> save_load_and_play_on(game& original)
	{
		const std::string file = folder.path("goes_on.xml");
		original.save(file, "goes on");
		game loaded(file);
		const auto* boat = dynamic_cast<const submarine*>(original.get_player());
		const auto* loaded_boat = dynamic_cast<const submarine*>(loaded.get_player());
		EXPECT_TRUE(boat && loaded_boat);
		if (boat && loaded_boat) {
			// Up to the rounding of the file's numbers (the tanks' water among them).
			EXPECT_NEAR(loaded_boat->get_speed(), boat->get_speed(), 1e-5) << "the boat's speed as loaded";
			EXPECT_NEAR(loaded_boat->get_turn_velocity(), boat->get_turn_velocity(), 1e-5);
		}
		double torpedoes = 0, vessels = 0;
		for (unsigned f = 1; f <= 120 * 30; ++f) {
			frame(original);
			frame(loaded);
			if (original.get_run_state() != game::running || loaded.get_run_state() != game::running) {
				EXPECT_EQ(original.get_run_state(), loaded.get_run_state());
				break;
			}
			const double t = f / 30.0;
			torpedoes = std::max(torpedoes, worst_distance(original.get_torpedoes(), loaded.get_torpedoes(), "torpedo", t));
			vessels = std::max({vessels, worst_distance(original.get_ships(), loaded.get_ships(), "ship", t),
					    worst_distance(original.get_submarines(), loaded.get_submarines(), "boat", t)});
			if (std::isinf(torpedoes) || std::isinf(vessels))
				break;
		}
		EXPECT_EQ(original.get_sunken_ships().size(), loaded.get_sunken_ships().size());
		return {torpedoes, vessels};
	}
};

// Two merchants off the starboard bow, 2500 m off at 40 degrees and 2700 m off at 45; the boat
// stopped on the surface, heading north. Torpedoes fired at them turn some 40 degrees onto
// their courses, the second while the first still turns.
const char* const two_targets_mission = R"(<?xml version="1.0" encoding="UTF-8"?>
<ovix-mission>
	<description><short lang="en">Two targets</short><short lang="de">Zwei Ziele</short>
	<long lang="en">Two targets.</long><long lang="de">Zwei Ziele.</long></description>
	<ships nr="2">
		<ship type="merchant_medium" x="-818841.3" y="5088064.9" heading="300" speed="5"/>
		<ship type="merchant_medium" x="-818539.1" y="5088059.0" heading="250" speed="5"/>
	</ships>
	<submarines nr="1">
		<submarine type="submarine_VIIc" x="-820448.3" y="5086149.8" z="0" heading="0" speed="0"/>
	</submarines>
	<player ref="1" type="submarine"/>
	<sunken_ships nr="0"/>
	<state>
		<date day="1941/06/21" time="12:00:00"/>
		<equipment_date><date day="1941/06/21" time="00:00:00"/></equipment_date>
	</state>
	<pings nr="0"/>
	<player_info name="Walter Kessler" photo="1" flotilla="2" submarineid="U 93" soldbuch_nr="2231" gasmask_size="4" bloodgroup="0" marine_roll="W 15510 / 2231" marine_group="West"><promotions/></player_info>
</ovix-mission>
)";

}

TEST_F(saved_game_goes_on, torpedoes_saved_while_they_turn_onto_their_courses_run_as_their_originals)
{
	game original(folder.write("two_targets.xml", two_targets_mission));
	auto* boat = dynamic_cast<submarine*>(original.get_player());
	ASSERT_NE(boat, nullptr);
	ASSERT_EQ(original.get_ships().size(), 2u);
	// Each as soon as the fire-control computer's bearing dial has come round to its target.
	for (int tube = 0; tube < 2; ++tube) {
		ship* target = original.get_ships()[tube];
		boat->set_target(target);
		bool fired = false;
		for (int tries = 0; tries < 600 && !fired; ++tries) {
			play(original, 0.1);
			fired = boat->launch_torpedo(tube, target);
		}
		const tdc& c = boat->get_tdc();
		ASSERT_TRUE(fired) << "tube " << tube << ": no solution, a run of " << c.torpedo_runtime * c.torpedo_speed
				   << " m for a torpedo of " << c.torpedo_runlength << " m";
	}
	play(original, 1.0);
	ASSERT_EQ(original.get_torpedoes().size(), 2u);
	for (const torpedo* t : original.get_torpedoes())
		EXPECT_GT(std::abs(t->get_turn_velocity()), 1.0) << "a torpedo still turning when the game is saved";

	const auto [torpedoes, vessels] = save_load_and_play_on(original);
	EXPECT_LT(torpedoes, 1.0) << "m between a torpedo and its original";
	EXPECT_LT(vessels, 1.0) << "m between a vessel and its original";
}

TEST_F(saved_game_goes_on, a_night_convoy_battle_saved_after_ten_minutes_goes_on_as_the_original)
{
	// A small convoy with a medium escort at night; the boat under water at slow speed.
	game original("submarine_VIIc", 0, 2, 0, date(1942, 10, 12), game::player_info(), 1);
	auto* boat = dynamic_cast<submarine*>(original.get_player());
	ASSERT_NE(boat, nullptr);
	boat->set_throttle(ship::aheadslow);
	play(original, 600.0);
	ASSERT_EQ(original.get_run_state(), game::running);
	ASSERT_TRUE(boat->is_submerged());
	ASSERT_GT(boat->get_mass_flooded_tanks(), 0.0) << "water in the tanks, which the boat moves with";
	ASSERT_GT(boat->get_speed(), 1.0);

	const auto [torpedoes, vessels] = save_load_and_play_on(original);
	EXPECT_EQ(torpedoes, 0.0);
	EXPECT_LT(vessels, 1.0) << "m between a vessel and its original";
}
