// Whole games on the game's own data: the historical missions, the convoy battles of every
// boat type, size and hour, the mission editor's game, and a running convoy battle saved,
// loaded and saved again. The vessels load their models, which needs the GL context.
#include "world/game.h"

#include "render/display_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "resources/global_data.h"
#include "support/game_options.h"
#include "support/scratch_folder.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "world/convoy.h"
#include "world/game_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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
			// The boat stands where its lookout just sees the convoy, inside the view range.
			const double range = boat->get_pos().xy().length();
			EXPECT_GT(range, 0.0);
			EXPECT_LE(range, gm.get_max_view_distance());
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
	boat->manipulate_position(vector3t<double>(boat->get_pos().x, boat->get_pos().y, 0.0) *
				  (16000.0 / boat->get_pos().xy().length()));
	boat->manipulate_invulnerability(true);
	run(*original, 600.0);
	ASSERT_EQ(original->get_run_state(), game::running);
	original->add_logbook_entry("Convoy in sight");
	EXPECT_FALSE(original->get_gun_shells().empty()) << "shells in flight";

	const std::string first = folder.path("first.xml"), second = folder.path("second.xml");
	original->save(first, "ten minutes in");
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
