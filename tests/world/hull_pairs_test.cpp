/*
 * Checks overlapping_pairs against a plain loop over every pair i < j that keeps the pairs
 * spheres_overlap accepts. Random convoys and hand-made edge cases must give the same pairs in the
 * same order, first index first, then the second ascending.
 */
#include "world/hull_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using pair_list = std::vector<std::pair<std::size_t, std::size_t>>;

// What the collision test did before the sweep: every pair, in order.
pair_list every_pair(const std::vector<hull_sphere>& hulls)
{
	pair_list result;
	for (std::size_t i = 0; i < hulls.size(); ++i)
		for (std::size_t j = i + 1; j < hulls.size(); ++j)
			if (spheres_overlap(hulls[i], hulls[j]))
				result.emplace_back(i, j);
	return result;
}

// Convoys of random vessels far out on the map, in columns whose ships share their x (ties in
// the sweep's order), some overlapping, some alongside: the sweep finds the pairs of the loop
// over all pairs, in its order.
TEST(hull_pairs, the_sweep_finds_every_overlapping_pair_in_the_order_of_all_pairs)
{
	// A fixed seed makes the world number printed on failure reproducible.
	std::mt19937 rng(37);
	std::uniform_real_distribution<double> along(0.0, 3000.0), radius(5.0, 90.0);
	std::uniform_int_distribution<int> column(0, 7);
	std::size_t found = 0;
	for (int world = 0; world < 200; ++world) {
		std::vector<hull_sphere> hulls;
		// n cycles through 2 to 61 vessels over the 200 worlds.
		const std::size_t n = 2 + world % 60;
		for (std::size_t i = 0; i < n; ++i) {
			// Columns lie 150 m apart while radii reach 90 m, so neighbouring columns can overlap;
			// every fifth vessel is moved off its column by at most 3000 × 0.01 = 30 m, and the
			// rest share their column's x exactly.
			const double x = 80000.0 + 150.0 * column(rng) + (i % 5 == 0 ? along(rng) * 0.01 : 0.0);
			hulls.push_back(hull_sphere{vector3t<double>(x, -40000.0 + along(rng), -5.0), radius(rng)});
		}
		pair_list pairs;
		overlapping_pairs(hulls, pairs);
		ASSERT_EQ(pairs, every_pair(hulls)) << "world " << world;
		found += pairs.size();
	}
	// Makes sure the random worlds hold enough overlaps that the comparison is not vacuous.
	EXPECT_GT(found, 500u);
}

struct edge_case
{
	std::string what;
	std::vector<hull_sphere> hulls;
	pair_list expected;
};

TEST(hull_pairs, touching_spheres_meet_and_positions_that_are_not_numbers_meet_nothing)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	// Touching at 30 + 20 = 50 m counts as overlap, 50.001 m does not; a NaN or infinite x leaves
	// that vessel out of every pair.
	const std::vector<edge_case> cases = {
		{"no vessel", {}, {}},
		{"one vessel", {{vector3t<double>(0, 0, 0), 50}}, {}},
		{"touching along x", {{vector3t<double>(0, 0, 0), 30}, {vector3t<double>(50, 0, 0), 20}}, {{0, 1}}},
		{"a hair apart", {{vector3t<double>(0, 0, 0), 30}, {vector3t<double>(50.001, 0, 0), 20}}, {}},
		{"one above the other", {{vector3t<double>(7, 0, 0), 30}, {vector3t<double>(7, 0, -40), 20}}, {{0, 1}}},
		{"listed right to left",
		 {{vector3t<double>(300, 0, 0), 30}, {vector3t<double>(250, 0, 0), 30}, {vector3t<double>(0, 0, 0), 30}},
		 {{0, 1}}},
		{"a position that is not a number",
		 {{vector3t<double>(0, 0, 0), 30}, {vector3t<double>(nan, 0, 0), 30}, {vector3t<double>(10, 0, 0), 30}},
		 {{0, 2}}},
		{"an endless position",
		 {{vector3t<double>(inf, 0, 0), 30}, {vector3t<double>(0, 0, 0), 30}, {vector3t<double>(10, 0, 0), 30}},
		 {{1, 2}}},
	};
	for (const edge_case& c : cases) {
		pair_list pairs;
		overlapping_pairs(c.hulls, pairs);
		EXPECT_EQ(pairs, c.expected) << c.what;
		// Also holds the reference loop to these expectations, so both agree on the edge values.
		EXPECT_EQ(pairs, every_pair(c.hulls)) << c.what;
	}
}

}
