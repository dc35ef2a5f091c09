// The hull's buoyancy loop, which works through the voxels in blocks with partial sums,
// gives the forces of the plain voxel-by-voxel sum it replaced, for hulls heeled, trimmed,
// half under and flooded.

#include "vessels/voxel_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace ship_fixture;

TEST(buoyancy, the_block_sum_gives_the_forces_of_the_voxel_by_voxel_sum)
{
	struct pose_case
	{
		const char* what;
		double z_m, heel_deg, trim_deg, flooded_share;
	};
	const pose_case cases[] = {
		{"at rest", -3.0, 0, 0, 0},
		{"heeled 20 degrees", -3.0, 20, 0, 0},
		{"trimmed by the bow", -4.0, 0, -8, 0},
		{"lifted clear", 30.0, 0, 0, 0},
		{"deep under", -60.0, 5, 5, 0},
		{"flooded and heeled", -6.0, -35, 3, 0.4},
		// Blocks of a layer or two stand tall when the hull lies on its side or dives
		// by the bow: most of them then reach through the surface.
		{"on its beam ends", -2.0, 80, 0, 0},
		{"diving by the bow, flooded", -10.0, 4, -40, 0.7},
	};
	for (const char* name : {"tanker_small", "FlowerCorvette_RN"}) {
		ship_world world(name);
		posed_ship s(world.gm, world.spec, shared_model(name));
		const double weight = s.get_mass() * sea_object::gravity_ms2;
		for (const pose_case& c : cases) {
			s.pose(vector3t<double>(120.5, -33.25, c.z_m), c.heel_deg, c.trim_deg, c.flooded_share);
			vector3t<double> f, t;
			s.compute_force_and_torque(f, t);
			const vector3t<double> expected = voxel_by_voxel(s, [](double, double) { return 0.0; });
			// The body-frame forces (drag, rudder) are nought at rest; the voxels' force is
			// vertical, their torque horizontal.
			EXPECT_NEAR(expected.z, f.z, 1e-5 * weight) << name << ", " << c.what;
			const double arm = s.get_length();
			EXPECT_NEAR(expected.x, t.x, 1e-5 * weight * arm) << name << ", " << c.what;
			EXPECT_NEAR(expected.y, t.y, 1e-5 * weight * arm) << name << ", " << c.what;
		}
	}
}

TEST(buoyancy, a_hull_loaded_from_a_save_carries_its_water_and_a_dry_one_stays_unmarked)
{
	// Flooded or dry: the loaded hull gives the saved one's forces, and only water marks it as
	// a hull whose voxels' water the buoyancy reads every step.
	for (const double flooded_share : {0.5, 0.0}) {
		ship_world world("tanker_small");
		auto* s = new posed_ship(world.gm, world.spec, shared_model("tanker_small"));
		world.gm.spawn_ship(s);
		s->pose(vector3t<double>(120.5, -33.25, -4.0), 10, 2, flooded_share);
		xml_elem saved = world.files.fresh("flooded.xml", "ship");
		saved.set_attr(s->get_specfilename(), "type");
		s->save(saved);
		// A hull that never took water: only the save gives it some.
		auto* t = new posed_ship(world.gm, world.spec, shared_model("tanker_small"));
		world.gm.spawn_ship(t);
		t->load(saved);
		EXPECT_EQ(t->may_hold_water(), flooded_share > 0) << flooded_share;
		vector3t<double> f_saved, t_saved, f_loaded, t_loaded;
		s->compute_force_and_torque(f_saved, t_saved);
		t->compute_force_and_torque(f_loaded, t_loaded);
		const double weight = s->get_mass() * sea_object::gravity_ms2;
		EXPECT_NEAR(f_saved.z, f_loaded.z, 1e-6 * weight) << flooded_share;
		EXPECT_NEAR(t_saved.x, t_loaded.x, 1e-6 * weight * s->get_length()) << flooded_share;
		EXPECT_NEAR(t_saved.y, t_loaded.y, 1e-6 * weight * s->get_length()) << flooded_share;
	}
}

}
