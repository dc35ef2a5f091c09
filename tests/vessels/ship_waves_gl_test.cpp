// A hull's buoyancy on a sea with waves, against the plain sum over its voxels with each
// voxel's own water height: the buoyancy loop takes whole blocks of voxels that lie clear of
// the highest crest or below the lowest trough at once, judges the parts of a block near the
// surface the same way, and asks the waves for the remaining voxels' heights in batches. The
// water is the game's own, so it needs OpenGL.
#include "display_fixture.h"
#include "voxel_sum.h"

#include "foundation/cfg.h"
#include "math/quaternion.h"
#include "support/game_options.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace ship_fixture;

// A game with the played game's sea.
class wavy_game : public ship_game
{
public:
	wavy_game() { create_water(); }
};

class ship_waves_gl : public display_fixture::gl_test
{
};

}

TEST_F(ship_waves_gl, buoyancy_on_waves_is_the_voxel_by_voxel_sum)
{
	register_small_game_options();
	// The played game's tile, whose longer waves reach a metre and more.
	cfg::instance().register_option("wavetile_length", 256.0f);
	cfg::instance().register_option("wave_fft_res", 64);
	std::srand(1941);
	xml_files files;
	wavy_game gm;
	float lo = 0, hi = 0;
	gm.water_height_bounds(lo, hi);
	ASSERT_LT(lo, hi) << "a sea with waves";

	struct pose_case
	{
		const char* what;
		double x_m, y_m, z_m, heel_deg, trim_deg, flooded_share;
	};
	const pose_case cases[] = {
		{"at rest", 10.0, -20.0, -3.0, 0, 0, 0},
		{"heeled 25 degrees", 777.7, 3.5, -3.0, 25, 0, 0},
		{"trimmed by the stern", -1234.5, 98.25, -4.0, 0, 6, 0},
		// Its keel just touches the crests: only the lowest layer is near the water.
		{"lifted to the crests", 40.0, 40.0, 9.0, 0, 0, 0},
		{"deep under", 0.0, 0.0, -60.0, 5, 5, 0},
		{"flooded and heeled", -50000.25, 31000.5, -6.0, -35, 3, 0.4},
		// Blocks of a layer or two stand tall when the hull lies on its side or dives by the
		// bow: most reach through the waves, and their parts lie above, in or below them.
		{"on its beam ends", 321.0, -654.5, -2.0, 80, 0, 0},
		{"diving by the bow, flooded", 2500.75, 1250.5, -10.0, 4, -40, 0.7},
		{"half sunk, flooded", -77.25, 4321.0, -7.0, 12, -6, 1.0},
	};
	for (const char* name : {"tanker_small", "FlowerCorvette_RN"}) {
		const xml_elem spec = files.root(std::string(name) + ".data", spec_without_model("ships", name));
		posed_ship s(gm, spec, shared_model(name));
		const double weight = s.get_mass() * sea_object::gravity_ms2;
		for (const pose_case& c : cases) {
			s.pose(vector3t<double>(c.x_m, c.y_m, c.z_m), c.heel_deg, c.trim_deg, c.flooded_share);
			vector3t<double> f, t;
			s.compute_force_and_torque(f, t);
			const vector3t<double> expected = voxel_by_voxel(s, [&gm](double x, double y) {
				return gm.compute_water_height(vector2t<double>(x, y));
			});
			EXPECT_NEAR(expected.z, f.z, 1e-5 * weight) << name << ", " << c.what;
			const double arm = s.get_length();
			EXPECT_NEAR(expected.x, t.x, 1e-5 * weight * arm) << name << ", " << c.what;
			EXPECT_NEAR(expected.y, t.y, 1e-5 * weight * arm) << name << ", " << c.what;
		}
	}
}
