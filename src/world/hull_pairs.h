// The broad phase of the collision test: which vessels' bounding spheres overlap, so that
// only their hull trees are walked. A convoy has some fifty vessels, over a thousand pairs;
// a sweep along x tests only the few whose spheres come near each other.
#pragma once

#include "math/vector3.h"

#include <cstddef>
#include <utility>
#include <vector>

class ship;

/// A vessel's bounding sphere.
struct hull_sphere
{
	vector3t<double> pos;	// m, world
	double radius;		// m
	ship* s = nullptr;	// the vessel, for the caller
};

/// Whether two spheres overlap (touching counts): the squared distance of the centres, from a
/// to b, against the squared sum of the radii.
bool spheres_overlap(const hull_sphere& a, const hull_sphere& b);

/// Every pair i < j whose spheres overlap, ordered by i, then j, as a loop over all pairs
/// would find them (the collision impulses depend on that order): replaces `pairs`.
void overlapping_pairs(const std::vector<hull_sphere>& hulls, std::vector<std::pair<std::size_t, std::size_t>>& pairs);
