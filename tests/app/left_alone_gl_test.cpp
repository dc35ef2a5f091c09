// Every historical mission, and a convoy battle of each time of day with a medium escort, as
// the player starts them and then left alone on the game's own sea, stepped as the game loop
// steps it under time compression, each step's events taken in as the interface takes them.
// The boat must live through them, and no escort may have it among what it sees or finds by
// radar: every boat starts where the escorts cannot find it, and the player closes in himself.
// Nor may the waves turn a mission's boat, which has way on, off the heading it was placed on
// before the player's first order: the missions run fifteen game minutes, the battles ten. The
// games are split over several suites, which run side by side.
#include "app/game_fixture.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"
#include "ocean/water.h"
#include "vessels/ship.h"
#include "world/ai.h"
#include "world/convoy.h"
#include "world/event.h"
#include "world/event_sink.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace game_fixture;

namespace left_alone_test {

/// The game loop's step under time compression, s.
constexpr double step_s = 1.0 / 30.0;
constexpr unsigned steps_per_second = 30;
constexpr unsigned mission_seconds = 900, battle_seconds = 600;
/// The boat's heading is averaged over the last minute: it swings a little on every wave.
constexpr unsigned seconds_averaged = 60;
constexpr double heading_tolerance_deg = 2.0;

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

/// Plays the game untouched; fails at the first second at which an escort finds the boat,
/// and when at the end the boat is lost or off the heading it was placed on.
void leave_alone(game& gm, const std::string& what, unsigned seconds_left_alone, bool heading_held)
{
	SCOPED_TRACE(what);
	told_player told;
	const sea_object* boat = gm.get_player();
	const angle placed = boat->get_heading();
	// The mean of the headings as unit vectors, which has no trouble at north.
	double sum_sin = 0, sum_cos = 0;
	for (unsigned s = 1; s <= seconds_left_alone && gm.get_run_state() == game::running; ++s) {
		for (unsigned i = 0; i < steps_per_second; ++i) {
			// The waves move with the game's time, which the game loop gives the sea once a
			// frame: here one frame a step.
			gm.get_water()->set_time(gm.get_time());
			gm.simulate(step_s);
			for (event* e : gm.get_events())
				e->evaluate(told);
		}
		if (gm.get_run_state() != game::running)
			break;
		if (s > seconds_left_alone - seconds_averaged) {
			const double rad = boat->get_heading().value() * std::numbers::pi / 180.0;
			sum_sin += std::sin(rad);
			sum_cos += std::cos(rad);
		}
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
	ASSERT_EQ(gm.get_run_state(), game::running) << "the player was told:" << told.said;
	EXPECT_TRUE(boat->is_alive());
	if (!heading_held)
		return;
	const double mean_deg = std::atan2(sum_sin, sum_cos) * 180.0 / std::numbers::pi;
	const double off = std::fabs(std::remainder(mean_deg - placed.value(), 360.0));
	EXPECT_LE(off, heading_tolerance_deg) << "placed on " << placed.value() << ", heading " << angle(mean_deg).value()
					      << " over the last minute";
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

TEST_P(missions_left_alone, keep_the_boat_alive_unfound_and_on_its_heading_for_fifteen_minutes)
{
	std::vector<std::string> files;
	for (const auto& e : std::filesystem::directory_iterator(get_data_dir() + "missions/"))
		if (e.path().extension() == ".xml")
			files.push_back(e.path().string());
	std::sort(files.begin(), files.end());
	ASSERT_GE(files.size(), 10u);
	for (std::size_t i = GetParam(); i < files.size(); i += mission_parts) {
		game gm(files[i]);
		leave_alone(gm, std::filesystem::path(files[i]).stem().string(), mission_seconds, true);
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
	// The battle's boat lies stopped: with no way on, no rudder holds a heading, and on the
	// surface the waves swing it.
	leave_alone(gm, std::string("a battle at ") + names[timeofday], battle_seconds, false);
}

INSTANTIATE_TEST_SUITE_P(night, battle_left_alone, ::testing::Values(0u));
INSTANTIATE_TEST_SUITE_P(dawn, battle_left_alone, ::testing::Values(1u));
INSTANTIATE_TEST_SUITE_P(day, battle_left_alone, ::testing::Values(2u));
INSTANTIATE_TEST_SUITE_P(dusk, battle_left_alone, ::testing::Values(3u));

}
