// Boats keeping and reaching their depth on the game's own sea, stepped as the game loop
// steps it: frames of 1/30 s of game time (time compression's step), the water's time set
// after each. Boats that a game puts under water at its start stay there; a boat ordered up to
// periscope depth can use the periscope once it is there. The sea is built at the program's
// default options, once a test, and handed from one world to the next; the worlds hold
// nothing but the boats, which are all that is watched. The sea needs OpenGL, and so do the
// boats' models.
#include "world/game.h"

#include "render/display_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "ocean/water.h"
#include "resources/global_data.h"
#include "support/game_options.h"
#include "support/scratch_folder.h"
#include "vessels/submarine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace submarine_depth_test {

// A game built from a mission file or as a convoy battle, then given the sea. It is never
// ended by its step, so that its boats go on without targets.
class sea_world : public game
{
public:
	explicit sea_world(const std::string& mission) : game(mission, surroundings::none) {}
	sea_world(const std::string& subtype, unsigned timeofday, const date& d)
		: game(subtype, 0, 0, timeofday, d, player_info(), 1, surroundings::none)
	{
	}
	bool is_editor() const override { return true; }

	/// The sea of another world, or a new one when that has none.
	void take_sea(sea_world* from)
	{
		if (from && from->mywater)
			mywater = std::move(from->mywater);
		else
			create_water();
		mywater->set_time(time);
	}
	/// Only the boats stay: the convoy's ships play no part in how a boat keeps its depth.
	void leave_only_boats()
	{
		ships.clear();
		convoys.clear();
	}
	/// One frame of the game loop under time compression.
	void frame()
	{
		simulate(frame_s);
		mywater->set_time(time);
	}

	static constexpr double frame_s = 1.0 / 30.0;
};

class submarine_depth_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		register_small_game_options();
		use_the_games_own_sea();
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

	/// Steps the world for `seconds` and gives each boat's largest distance from the depth it
	/// was placed at.
	static std::vector<double> largest_excursions(sea_world& w, double seconds)
	{
		const auto& boats = w.get_submarines();
		std::vector<double> placed, largest(boats.size(), 0.0);
		for (const submarine* b : boats)
			placed.push_back(b->get_depth());
		for (double t = 0; t < seconds; t += sea_world::frame_s) {
			w.frame();
			for (std::size_t i = 0; i < boats.size(); ++i)
				largest[i] = std::max(largest[i], std::fabs(boats[i]->get_depth() - placed[i]));
		}
		return largest;
	}

	scratch_folder folder;
};

// A mission of the boats given, with nothing else at sea.
std::string mission_of(const std::string& boats)
{
	const std::size_t n = std::count(boats.begin(), boats.end(), '\n');
	return R"(<?xml version="1.0" encoding="UTF-8"?>
<ovix-mission>
	<ships nr="0"/>
	<submarines nr=")" + std::to_string(n) + R"(">
)" + boats + R"(	</submarines>
	<player ref="1" type="submarine"/>
	<sunken_ships nr="0"/>
	<state>
		<date day="1942/12/27" time="22:00:00"/>
		<equipment_date><date day="1942/12/27" time="00:00:00"/></equipment_date>
	</state>
	<pings nr="0"/>
	<player_info name="Hans Berger" photo="3" flotilla="2" submarineid="U 101" soldbuch_nr="1234" gasmask_size="2" bloodgroup="A" marine_roll="W 12345 / 1234" marine_group="West">
		<promotions/>
	</player_info>
</ovix-mission>
)";
}

} // namespace submarine_depth_test

using namespace submarine_depth_test;

TEST_F(submarine_depth_gl, boats_placed_under_water_keep_their_depth_for_five_minutes)
{
	constexpr double minutes_5 = 300.0, band_m = 1.0;
	// As the historical missions place them: a Type VIIc at 12 m making 4 knots, a Type
	// IXC/40 at 40 m making 2, far apart.
	sea_world mission(folder.write("two_boats.xml", mission_of(
		"<submarine type=\"submarine_VIIc\" x=\"-3337557.9\" y=\"5332658\" z=\"-12\" heading=\"20\" speed=\"4\"/>\n"
		"<submarine type=\"submarine_IXc40\" x=\"-3327557.9\" y=\"5332658\" z=\"-40\" heading=\"270\" speed=\"2\"/>\n")));
	mission.take_sea(nullptr);
	ASSERT_EQ(mission.get_submarines().size(), 2u);
	for (const submarine* b : mission.get_submarines())
		EXPECT_TRUE(b->is_submerged()) << b->get_specfilename() << ": under water from the start";
	const std::vector<double> by_mission = largest_excursions(mission, minutes_5);
	EXPECT_LT(by_mission[0], band_m) << "the mission's boat at 12 m";
	EXPECT_LT(by_mission[1], band_m) << "the mission's boat at 40 m";

	std::srand(1943);
	sea_world battle("submarine_VIIc", 0, date(1943, 3, 16));
	battle.leave_only_boats();
	battle.take_sea(&mission);
	ASSERT_EQ(battle.get_submarines().size(), 1u);
	EXPECT_NEAR(battle.get_submarines()[0]->get_depth(), 12.0, 1e-9) << "a night battle starts at 12 m";
	const std::vector<double> by_battle = largest_excursions(battle, minutes_5);
	EXPECT_LT(by_battle[0], band_m) << "the night battle's boat at 12 m";

	std::printf("largest excursions: mission %.2f m and %.2f m, battle %.2f m\n", by_mission[0], by_mission[1],
		    by_battle[0]);
}

TEST_F(submarine_depth_gl, a_boat_ordered_up_to_periscope_depth_can_use_the_periscope_once_there)
{
	// From 50 m at all stop and at slow speed, and a small boat at flank speed, each given the
	// order of the periscope depth key.
	sea_world w(folder.write("three_boats.xml", mission_of(
		"<submarine type=\"submarine_VIIc\" x=\"0\" y=\"0\" z=\"-50\" heading=\"0\" throttle=\"0\"/>\n"
		"<submarine type=\"submarine_VIIc\" x=\"5000\" y=\"0\" z=\"-50\" heading=\"0\" speed=\"2\" throttle=\"-4\"/>\n"
		"<submarine type=\"submarine_IIa\" x=\"10000\" y=\"0\" z=\"-50\" heading=\"0\" speed=\"6\" throttle=\"-1\"/>\n")));
	w.take_sea(nullptr);
	const auto& boats = w.get_submarines();
	ASSERT_EQ(boats.size(), 3u);
	for (submarine* b : boats)
		b->dive_to_depth(unsigned(b->get_periscope_depth()));
	struct watch
	{
		bool in_reach = false;
		// Below the periscope's reach, within a metre of it: the slowest rise (m/s). Slower
		// than a few centimetres a second the boat looks settled on the gauge.
		double slowest_rise = std::numeric_limits<double>::infinity();
		// From the moment it is in reach.
		double deepest = 0, shallowest = std::numeric_limits<double>::infinity();
		// Where the automatic steering first settles.
		double settled_at = -1;
	};
	std::vector<watch> seen(boats.size());
	constexpr double minutes_8 = 480.0;
	for (double t = 0; t < minutes_8; t += sea_world::frame_s) {
		w.frame();
		for (std::size_t i = 0; i < boats.size(); ++i) {
			const submarine& b = *boats[i];
			watch& s = seen[i];
			const double d = b.get_depth(), scope = b.get_periscope_depth();
			s.in_reach = s.in_reach || d <= scope;
			if (!s.in_reach && d <= scope + 1.0)
				s.slowest_rise = std::min(s.slowest_rise, b.get_velocity().z);
			if (s.in_reach) {
				s.deepest = std::max(s.deepest, d);
				s.shallowest = std::min(s.shallowest, d);
			}
			if (s.settled_at < 0 && b.is_permanent_dive())
				s.settled_at = d;
		}
	}
	const char* const what[] = {"Type VIIc at all stop", "Type VIIc at slow speed", "Type IIA at flank speed"};
	for (std::size_t i = 0; i < boats.size(); ++i) {
		SCOPED_TRACE(what[i]);
		const watch& s = seen[i];
		const double scope = boats[i]->get_periscope_depth();
		std::printf("%s: slowest rise below the periscope's reach %.3f m/s, settled at %.2f m, then %.2f to %.2f m\n",
			    what[i], s.slowest_rise, s.settled_at, s.shallowest, s.deepest);
		ASSERT_TRUE(s.in_reach);
		EXPECT_GT(s.slowest_rise, 0.05) << "comes up through the last metre, not creeping";
		EXPECT_GT(s.settled_at, 0.0);
		EXPECT_LE(s.settled_at, scope) << "settles where the periscope reaches out";
		EXPECT_LE(s.deepest, scope) << "keeps the periscope in reach";
		EXPECT_GT(s.shallowest, scope - 1.0) << "and the hull well under";
		EXPECT_TRUE(boats[i]->is_submerged());
	}
}

TEST_F(submarine_depth_gl, a_boat_held_at_periscope_depth_is_steered_again_once_it_sinks_out_of_the_periscopes_reach)
{
	// A Type VIIc placed at its periscope depth at slow speed: held there from the start with
	// level planes, aiming half a metre above the ordered depth.
	sea_world w(folder.write("held_boat.xml", mission_of(
		"<submarine type=\"submarine_VIIc\" x=\"0\" y=\"0\" z=\"-13\" heading=\"0\" speed=\"2\" throttle=\"-4\"/>\n")));
	w.take_sea(nullptr);
	ASSERT_EQ(w.get_submarines().size(), 1u);
	submarine& b = *w.get_submarines()[0];
	const double scope = b.get_periscope_depth();
	ASSERT_NEAR(b.get_depth(), scope, 1e-9) << "ordered to periscope depth by its placing";
	for (double t = 0; t < 30.0; t += sea_world::frame_s)
		w.frame();
	ASSERT_TRUE(b.is_permanent_dive()) << "settled, the planes held";
	ASSERT_LE(b.get_depth(), scope) << "with the periscope in reach";

	// A swell pulls it down to 0.6 m below the ordered depth: within a metre of that order,
	// but out of the periscope's reach and over a metre below the depth it held.
	vector3t<double> p = b.get_pos();
	p.z = -(scope + 0.6);
	b.manipulate_position(p);
	double handed_back_s = -1, in_reach_again_s = -1, deepest = 0;
	constexpr double minutes_2 = 120.0;
	for (double t = 0; t < minutes_2; t += sea_world::frame_s) {
		w.frame();
		if (handed_back_s < 0 && !b.is_permanent_dive())
			handed_back_s = t;
		if (in_reach_again_s < 0 && b.get_depth() <= scope)
			in_reach_again_s = t;
		deepest = std::max(deepest, b.get_depth());
	}
	std::printf("pushed to %.2f m: steering again after %.2f s, deepest %.2f m, in reach again after %.2f s, "
		    "then at %.2f m\n",
		    scope + 0.6, handed_back_s, deepest, in_reach_again_s, b.get_depth());
	EXPECT_GE(handed_back_s, 0.0) << "the automatic steering takes the boat again";
	EXPECT_LT(handed_back_s, 1.0) << "at once";
	EXPECT_GE(in_reach_again_s, 0.0) << "and brings it back into the periscope's reach";
	EXPECT_LT(deepest, scope + 1.0) << "without letting it sink on";
	EXPECT_TRUE(b.is_permanent_dive()) << "where it is held again";
	EXPECT_LE(b.get_depth(), scope);
}
