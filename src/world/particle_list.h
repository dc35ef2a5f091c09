// The game's particles. Under a constant acceleration a particle's motion over many steps is
// one step of their whole length, so the common kinds (see particle_step.h) are not visited
// at every step at all: they owe their steps and are brought up to the game's time when
// somebody looks at them, and once a game second to drop the ended ones. At time scale 4096
// the game takes 4096 steps a frame, and the display looks once.
#pragma once

#include "foundation/ptrvector.h"

#include <cstddef>
#include <vector>

class particle;
class particle_spawner;

/// The game's particles, which it owns. A kind that steps itself steps at every step; the
/// common kinds owe their steps until settle() moves each by the steps it owes at once. Its
/// particles' state at the game's time is the same as if stepped one by one, up to the
/// rounding of the sums; an ended particle leaves at the next settling, where the single
/// steps dropped it at the next step.
class particle_list
{
public:
	particle_list() = default;
	~particle_list();
	particle_list(const particle_list&) = delete;
	particle_list& operator=(const particle_list&) = delete;

	/// Takes ownership of p; its steps count from the next step on.
	void add(particle* p);
	/// One step of delta_t: the kinds that step themselves do so now, in their order (a fire
	/// spawns its smoke through gm); the others owe it. Settles once a game second.
	void step(double delta_t, particle_spawner& gm);
	/// Moves every particle by the steps it owes and deletes those that have ended.
	void settle();
	/// The particles as they stand at the game's time.
	const ptrvector<particle>& settled()
	{
		settle();
		return list;
	}
	/// How many are held, the ended ones not yet dropped included.
	std::size_t size() const { return list.size(); }
	/// Deletes every particle, first to last.
	void clear();

	/// The owed time after which a step settles, s: an ended particle is held at most this
	/// long.
	static constexpr double settle_interval_s = 1.0;

private:
	// A step owed by the first `count` particles: those that were there when it was taken.
	struct owed_step
	{
		std::size_t count;
		double delta_t;	// s; while settling, the sum of this one and all later ones
	};
	ptrvector<particle> list;
	// The particles of the kinds that step themselves, in the list's order; not owned.
	std::vector<particle*> own_steppers;
	std::vector<owed_step> owed;	// counts never decrease: the list only grows meanwhile
	double owed_time = 0;		// s, the sum of the owed steps
};
