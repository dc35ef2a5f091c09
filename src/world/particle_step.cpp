/*
 * Builds a common kind's step motion once, and gives kinds that step themselves their virtual
 * step.
 */
#include "world/particle_step.h"

particle_stepper::particle_stepper(double delta_t_) : delta_t(delta_t_)
{
}

particle_stepper::motion particle_stepper::motion_of(const particle& p) const
{
	const vector3t<double> a = p.get_acceleration();
	// A 0.1 s step of a 10 s life ages it by 0.01.
	return motion{a * (delta_t * delta_t / 2), a * delta_t, delta_t / p.get_life_time()};
}

bool particle_stepper::step_own(particle& p, particle_spawner& gm)
{
	if (p.is_defunct())
		return false;
	p.simulate(gm, delta_t);
	return true;
}
