// The game's step of its particles. A convoy keeps thousands of smoke puffs and spray drops
// alive, and the step visits every one: through particle::simulate that costs three virtual
// calls and a division each (the step itself, the kind's acceleration and its lifetime). The
// common kinds (smoke, escort smoke, spray, explosions and markers) move with an acceleration
// and age by a lifetime that are constants of the kind, so the stepper asks the first
// particle of each kind for them once per step and moves every one through the motion that
// particle::simulate itself uses (particle::advance): the results are the same to the last
// bit. Any other kind (a fire that spawns smoke, fireworks, a class derived from a common
// kind) takes its own virtual step.
#pragma once

#include "math/vector3.h"

#include <array>
#include <optional>

class particle;
class particle_spawner;

class particle_stepper
{
public:
	/// A step of delta_t seconds.
	explicit particle_stepper(double delta_t);

	/// Moves and ages the particle as p.simulate(gm, delta_t) would and returns true; false,
	/// with nothing done, when it has already ended (p.is_defunct()).
	bool step(particle& p, particle_spawner& gm);

private:
	/// What one step does to a particle of a common kind.
	struct motion
	{
		vector3t<double> half_a_dt2;	// a dt^2 / 2, m
		vector3t<double> a_dt;		// a dt, m/s
		double ageing;			// dt / lifetime
	};
	static constexpr unsigned nr_of_kinds = 5;
	/// The index of p's common kind, or nr_of_kinds for a kind that steps itself.
	static unsigned kind_of(const particle& p);

	double delta_t;
	// Filled from the first particle of each kind met in this step.
	std::array<std::optional<motion>, nr_of_kinds> motions;
};
