// Every historical mission, and a convoy battle of each time of day with a medium escort, as
// the player starts them and then left alone: ten game minutes on the game's own sea, stepped
// as the game loop steps it under time compression, each step's events taken in as the
// interface takes them. The boat must live through them, and no escort may have it among
// what it sees or finds by radar: every boat starts where the escorts cannot find it, and the
// player closes in himself. The games are split over several suites, which run side by side.
#include "app/game_fixture.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"
#include "vessels/ship.h"
#include "world/ai.h"
#include "world/convoy.h"
#include "world/event.h"
#include "world/event_sink.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace game_fixture;

namespace left_alone_test {

/// The game loop's step under time compression, s.
constexpr double step_s = 1.0 / 30.0;
constexpr unsigned steps_per_second = 30;
constexpr unsigned seconds_left_alone = 600;

/// The messages the steps' events gave the player, for a failure to tell.
class told_player : public event_sink
{
public:
	void add_message(const std::string& text) override { said += " \"" + text + "\""; }
	void play_sound_effect(const std::string&, const vector3t<double>&) const override {}
	std::string said;
};

bool holds(const std::vector<sea_object*>& found, const sea_object* boat)
{
	return std::find(found.begin(), found.end(), boat) != found.end();
}

/// Plays the game untouched; fails at the first second at which an escort finds the boat.
void leave_alone(game& gm, const std::string& what)
{
	SCOPED_TRACE(what);
	told_player told;
	const sea_object* boat = gm.get_player();
	for (unsigned s = 1; s <= seconds_left_alone && gm.get_run_state() == game::running; ++s) {
		for (unsigned i = 0; i < steps_per_second; ++i) {
			gm.simulate(step_s);
			for (event* e : gm.get_events())
				e->evaluate(told);
		}
		if (gm.get_run_state() != game::running)
			break;
		// The vessels renew what they see and find once a second.
		for (ship* escort : gm.get_ships()) {
			ai* brain = escort->get_ai();
			if (!brain || brain->get_type() != ai::escort)
				continue;
			const bool seen = holds(escort->get_visible_objects(), boat);
			ASSERT_FALSE(seen || holds(escort->get_radar_objects(), boat))
				<< "after " << s << " s a " << escort->get_specfilename() << (seen ? " sees" : " has on radar")
				<< " the boat " << escort->get_pos().xy().distance(boat->get_pos().xy()) << " m off; the player was told:"
				<< told.said;
		}
	}
	EXPECT_EQ(gm.get_run_state(), game::running) << "the player was told:" << told.said;
}

class left_alone : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite() { prepare_for_games(); }
	void SetUp() override
	{
		gl_test::SetUp();
		// The player's own sea, not the small one of the other window tests.
		register_options(cfg::instance());
		texts::set_language("en");
	}
	void TearDown() override
	{
		register_small_game_options();
		gl_test::TearDown();
	}
};

/// Every shipped mission is played by one of the parts.
constexpr unsigned mission_parts = 3;

class missions_left_alone : public left_alone, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(missions_left_alone, keep_the_boat_alive_and_unfound_for_ten_minutes)
{
	std::vector<std::string> files;
	for (const auto& e : std::filesystem::directory_iterator(get_data_dir() + "missions/"))
		if (e.path().extension() == ".xml")
			files.push_back(e.path().string());
	std::sort(files.begin(), files.end());
	ASSERT_GE(files.size(), 10u);
	for (std::size_t i = GetParam(); i < files.size(); i += mission_parts) {
		game gm(files[i]);
		leave_alone(gm, std::filesystem::path(files[i]).stem().string());
	}
}

INSTANTIATE_TEST_SUITE_P(first_part, missions_left_alone, ::testing::Values(0u));
INSTANTIATE_TEST_SUITE_P(second_part, missions_left_alone, ::testing::Values(1u));
INSTANTIATE_TEST_SUITE_P(third_part, missions_left_alone, ::testing::Values(2u));

class battle_left_alone : public left_alone, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(battle_left_alone, keeps_the_boat_alive_and_unfound_for_ten_minutes)
{
	const unsigned timeofday = GetParam();
	const char* const names[] = {"night", "dawn", "day", "dusk"};
	std::srand(1941 + timeofday);
	game gm("submarine_VIIc", convoy::small, convoy::etmedium, timeofday, date(1941, 10, 15), game::player_info(), 1);
	leave_alone(gm, std::string("a battle at ") + names[timeofday]);
}

INSTANTIATE_TEST_SUITE_P(night, battle_left_alone, ::testing::Values(0u));
INSTANTIATE_TEST_SUITE_P(dawn, battle_left_alone, ::testing::Values(1u));
INSTANTIATE_TEST_SUITE_P(day, battle_left_alone, ::testing::Values(2u));
INSTANTIATE_TEST_SUITE_P(dusk, battle_left_alone, ::testing::Values(3u));

}
