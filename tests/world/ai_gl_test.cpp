// An escort's hunt in a running game: a corvette that picks up a submerged U-boat within its
// active sonar's range pings it, runs in, drops a charge set to the boat's depth and hurts it.
// The charges take their model from the model cache, which needs the window.
#include "hits_fixture.h"

#include "render/display_fixture.h"

#include "foundation/datadirs.h"
#include "resources/global_data.h"
#include "vessels/depth_charge.h"
#include "vessels/sensors.h"
#include "vessels/submarine.h"
#include "world/ai.h"
#include "world/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace ai_gl_test {

using namespace hits_fixture;

// A U-boat on its model, held submerged at its depth.
class hunted_boat : public on_model<submarine>
{
public:
	using on_model::on_model;
	void submerge(double depth_m)
	{
		dive_state = submerged;
		dive_to_depth(unsigned(depth_m));
		// Trimmed as a boat that dived there: water in its ballast tanks makes it as heavy as
		// the water it displaces (with blown tanks it would shoot up before they flooded).
		double water_m3 = (submerged_displacement_kg() - mass) / ship::water_density_kg_m3;
		for (tank& t : tanks)
			if (t.tank_type == tank::ballast) {
				t.fill = std::clamp(water_m3, 0.0, t.volume);
				water_m3 -= t.fill;
			}
	}
};

class hunt : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		set_data_dir(KELVANE_TEST_DATA_DIR);
		global_data::create_instance(new global_data());
		std::srand(11);
	}
	void TearDown() override
	{
		// The charges and splashes give their models back to the cache before it goes.
		w.gm.reset();
		global_data::create_instance(nullptr);
		gl_test::TearDown();
	}

	hit_world w;
};

TEST_F(hunt, an_escort_pings_a_boat_in_sonar_range_runs_in_and_drops_a_charge_that_hurts_it)
{
	hull& escort = w.add_ship("flowercorvette_hcn", vector3t<double>(0, 0, 0), 0, 10 * ship::knots_to_ms);
	escort.set_throttle(10);
	ai& a = *escort.get_ai();
	ASSERT_EQ(ai::escort, a.get_type());

	const double depth = 60;
	auto* u = new hunted_boat(*w.gm, w.files.root("boat.data", spec_without_model("submarines", "submarine_VIIc")),
				  hull_model("submarine_VIIc"));
	u->manipulate_position(vector3t<double>(150, 1100, -depth));
	u->manipulate_heading(angle(90));
	u->submerge(depth);
	w.gm->spawn_submarine(u);
	// The boat's sonar operator listens for the player.
	w.gm->set_player(u);
	ASSERT_LT(escort.get_pos().xy().distance(u->get_pos().xy()),
		  escort.get_sensor(sea_object::active_sonar_system)->get_range());

	unsigned pings = 0;
	bool ran_in = false;
	const depth_charge* charge = nullptr;
	vector2t<double> dropped_at, contact_then;
	double boat_depth = 0;
	double seconds = 0;
	for (; seconds < 600 && !charge; seconds += frame_s) {
		w.gm->simulate(frame_s);
		pings += count_events<event_ping>(*w.gm);
		ran_in = ran_in || (a.is_attackrun() && escort.get_throttle() == ship::aheadflank);
		if (!w.gm->get_depth_charges().empty()) {
			charge = w.gm->get_depth_charges()[0];
			dropped_at = escort.get_pos().xy();
			boat_depth = u->get_depth();
			contact_then = a.get_contact().xy();
		}
		if (a.get_state() == ai::attackcontact)
			contact_then = a.get_contact().xy();
	}
	ASSERT_NE(nullptr, charge) << "no charge within 10 minutes; pings: " << pings;
	EXPECT_GE(pings, 2u) << "it found the boat by pinging and pinged it on the way in";
	EXPECT_TRUE(ran_in) << "the last 600 m at flank speed";
	EXPECT_EQ(1u, w.gm->get_depth_charges().size()) << "one charge per run";
	EXPECT_LT(dropped_at.distance(contact_then), 100.0 + 1e-6);
	EXPECT_LT(dropped_at.distance(u->get_pos().xy()), 130.0) << "over the boat";
	EXPECT_NEAR(boat_depth, charge->get_explosion_depth(), 21.0) << "set to the echo's depth";
	// Back to its route at a quarter of its speed, the contact dropped.
	EXPECT_EQ(ai::followpath, a.get_state());
	EXPECT_FALSE(a.has_a_contact());
	EXPECT_FALSE(a.is_attackrun());
	EXPECT_EQ(int(ship::aheadsonar), escort.get_throttle());

	// The charge sinks to its depth and goes off near the boat.
	const double before = worst_damage(*u);
	bool exploded = false;
	for (double t = 0; t < 60 && !exploded; t += frame_s) {
		w.gm->simulate(frame_s);
		exploded = count_events<event_depth_charge_exploding>(*w.gm) > 0;
	}
	ASSERT_TRUE(exploded);
	EXPECT_TRUE(!u->is_alive() || worst_damage(*u) > before) << "the boat is hurt or sunk";
}

}
