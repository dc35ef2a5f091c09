// Boats that a game puts under water at its start, on the game's own sea stepped as the game
// loop steps it: frames of 1/30 s of game time (time compression's step), the water's time
// set after each. The sea is built once, at the program's default options, and handed from
// one world to the next; the worlds hold nothing but the boats, which are all that is
// watched. The sea needs OpenGL, and so do the boats' models.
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
#include <memory>
#include <string>
#include <vector>

namespace boat_start_test {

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

class boat_start_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		register_small_game_options();
		// The program's own sea: its default options.
		cfg& c = cfg::instance();
		c.set("wave_phases", 256);
		c.set("wavetile_length", 256.0f);
		c.set("wave_tidecycle_time", 10.24f);
		c.set("wave_fft_res", 128);
		c.set("water_detail", 128);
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

// The mission's boats as the historical missions place them: a Type VIIc at 12 m making 4
// knots, a Type IXC/40 at 40 m making 2, far apart.
const char* const two_boats_mission = R"(<?xml version="1.0" encoding="UTF-8"?>
<ovix-mission>
	<ships nr="0"/>
	<submarines nr="2">
		<submarine type="submarine_VIIc" x="-3337557.9" y="5332658" z="-12" heading="20" speed="4"/>
		<submarine type="submarine_IXc40" x="-3327557.9" y="5332658" z="-40" heading="270" speed="2"/>
	</submarines>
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

} // namespace boat_start_test

using namespace boat_start_test;

TEST_F(boat_start_gl, boats_placed_under_water_keep_their_depth_for_five_minutes)
{
	constexpr double minutes_5 = 300.0, band_m = 1.0;
	sea_world mission(folder.write("two_boats.xml", two_boats_mission));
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
