#include "world/hull_pairs.h"

#include <algorithm>
#include <cmath>

bool spheres_overlap(const hull_sphere& a, const hull_sphere& b)
{
	const double r = a.radius + b.radius;
	return a.pos.square_distance(b.pos) <= r * r;
}

void overlapping_pairs(const std::vector<hull_sphere>& hulls, std::vector<std::pair<std::size_t, std::size_t>>& pairs)
{
	// Spheres whose x extents lie farther apart than this are left out; the rest go through
	// spheres_overlap itself, so that the margin covers any rounding of the extents.
	constexpr double sweep_margin_m = 1.0;
	pairs.clear();
	const std::size_t n = hulls.size();
	// Reused between calls, so that a step allocates nothing.
	thread_local std::vector<std::size_t> order;
	order.clear();
	bool finite = true;
	for (std::size_t i = 0; i < n; ++i) {
		finite = finite && std::isfinite(hulls[i].pos.x) && std::isfinite(hulls[i].radius);
		order.push_back(i);
	}
	if (!finite) {
		// What is not a number cannot be sorted: every pair.
		for (std::size_t i = 0; i < n; ++i)
			for (std::size_t j = i + 1; j < n; ++j)
				if (spheres_overlap(hulls[i], hulls[j]))
					pairs.emplace_back(i, j);
		return;
	}
	auto lo = [&](std::size_t i) { return hulls[i].pos.x - hulls[i].radius; };
	std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(a) < lo(b); });
	for (std::size_t m = 0; m < n; ++m) {
		const std::size_t a = order[m];
		const double hi = hulls[a].pos.x + hulls[a].radius + sweep_margin_m;
		for (std::size_t q = m + 1; q < n && lo(order[q]) <= hi; ++q) {
			const std::size_t i = std::min(a, order[q]), j = std::max(a, order[q]);
			if (spheres_overlap(hulls[i], hulls[j]))
				pairs.emplace_back(i, j);
		}
	}
	std::sort(pairs.begin(), pairs.end());
}
