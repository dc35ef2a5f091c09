// A step of particles, of any length. A convoy keeps thousands of smoke puffs and spray drops
// alive, and the game's list (particle_list) moves every one when it settles: through
// particle::simulate that would cost three virtual calls and a division each (the step
// itself, the kind's acceleration and its lifetime). The common kinds (smoke, escort smoke, spray, explosions and markers) move with an acceleration
// and age by a lifetime that are constants of the kind, so the stepper asks the first
// particle of each kind for them once per step and moves every one through the motion that
// particle::simulate itself uses (particle::advance): the results are the same to the last
// bit. Any other kind (a fire that spawns smoke, fireworks, a class derived from a common
// kind) takes its own virtual step.
#pragma once

#include "ocean/particle.h"

#include <array>
#include <optional>
#include <typeinfo>

class particle_stepper
{
public:
	/// A step of delta_t seconds.
	explicit particle_stepper(double delta_t);

	/// Moves and ages the particle as p.simulate(gm, delta_t) would and returns true; false,
	/// with nothing done, when it has already ended (p.is_defunct()).
	bool step(particle& p, particle_spawner& gm)
	{
		const unsigned k = kind_of(p);
		if (k == own_kind)
			return step_own(p, gm);
		if (p.life_over())
			return false;
		advance(p, k);
		return true;
	}

	static constexpr unsigned own_kind = 5;
	/// The index of p's common kind, or own_kind for a kind that steps itself.
	static unsigned kind_of(const particle& p)
	{
		// The exact class, by the address of its type record: a derived class may move
		// otherwise, and should the record of a kind exist twice, that kind just takes its
		// own virtual step. The most frequent kinds first.
		const std::type_info* t = &typeid(p);
		if (t == &typeid(smoke_particle))
			return 0;
		if (t == &typeid(spray_particle))
			return 1;
		if (t == &typeid(smoke_particle_escort))
			return 2;
		if (t == &typeid(explosion_particle))
			return 3;
		if (t == &typeid(marker_particle))
			return 4;
		return own_kind;
	}
	/// Moves and ages p, of the common kind k, by this step. Inline, with kind_of: the
	/// settling of the game's list calls both for thousands of particles.
	void advance(particle& p, unsigned k)
	{
		std::optional<motion>& m = motions[k];
		if (!m)
			m = motion_of(p);
		p.advance(delta_t, m->half_a_dt2, m->a_dt, m->ageing);
	}

private:
	/// What one step does to a particle of a common kind.
	struct motion
	{
		vector3t<double> half_a_dt2;	// a dt^2 / 2, m
		vector3t<double> a_dt;		// a dt, m/s
		double ageing;			// dt / lifetime
	};
	/// The motion of p's common kind in this step.
	motion motion_of(const particle& p) const;
	/// The step of a kind that steps itself.
	bool step_own(particle& p, particle_spawner& gm);

	double delta_t;
	// Filled from the first particle of each kind met in this step.
	std::array<std::optional<motion>, own_kind> motions;
};
