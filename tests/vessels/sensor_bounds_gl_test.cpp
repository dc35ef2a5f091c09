// The lookout's decisions from a target's visibility bounds for the targets whose models need
// a window: shells, and a probe on a model whose visibility the test sets apart from the model's
// table. Each list must be the list of the full readings.
#include "shell_fixture.h"

#include "vessels/gun_shell.h"
#include "vessels/sensors.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using sensor_bounds = shell_fixture::weapons_test;

// Around a distance at which a decision turns: well inside, just inside, on it, just outside
// and well outside.
const double around[] = {0.9, 0.999, 1 - 1e-7, 1, 1 + 1e-7, 1.001, 1.1};

// What a lookout at the origin decides from the target's full reading.
bool seen_by_reading(const game& gm, const sea_object& target)
{
	const vector2t<double> eye;
	const double d = eye.distance(target.get_pos().xy());
	if (!(d < gm.get_max_view_distance()))
		return false;
	return d < 1.0 || target.surface_visibility(eye) / d >= 0.05;
}

template <class T>
std::vector<T*> seen_of(const game& gm, const ptrvector<T>& list)
{
	std::vector<T*> result;
	for (T* c : list)
		if (seen_by_reading(gm, *c))
			result.push_back(c);
	return result;
}

TEST_F(sensor_bounds, shells_and_targets_with_a_visibility_of_their_own_are_seen_as_their_reading_says)
{
	gm->set_max_view_distance(100000);
	probe<ship> observer(*gm, files.root("observer.data", vessel_spec("escort", "<sensor type=\"lookout\"/>")));
	const double shell_turn = gun_shell(*gm).surface_visibility(vector2t<double>()) / 0.05;
	for (const double f : around)
		gm->spawn_gun_shell(new gun_shell(*gm, vector3t<double>(0, shell_turn * f, 5), angle(0), angle(0), 0, 10), 100);
	// The target's table says 40 to 200 m^2; the probe shows 1000 or 10, beyond either end.
	for (const double visibility : {1000.0, 10.0})
		for (const double f : around) {
			auto& t = static_cast<probe<ship>&>(add_target(vector3t<double>(0, visibility / 0.05 * f, 0), 30));
			t.visibility = visibility;
		}

	const std::vector<gun_shell*> shells = seen_of(*gm, gm->get_gun_shells());
	const std::vector<ship*> ships = seen_of(*gm, gm->get_ships());
	EXPECT_EQ(shells, gm->visible_gun_shells(&observer));
	EXPECT_EQ(ships, gm->visible_ships(&observer));
	EXPECT_GT(shells.size(), 2u);
	EXPECT_LT(shells.size(), std::size(around) - 2);
	EXPECT_GT(ships.size(), 4u);
	EXPECT_LT(ships.size(), 2 * std::size(around) - 4);
}

}
