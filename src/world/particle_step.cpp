#include "world/particle_step.h"

#include "ocean/particle.h"

#include <typeinfo>

particle_stepper::particle_stepper(double delta_t_) : delta_t(delta_t_)
{
}

unsigned particle_stepper::kind_of(const particle& p)
{
	// The exact class, by the address of its type record: a derived class may move
	// otherwise, and should the record of a kind exist twice, that kind just takes its own
	// virtual step. The most frequent kinds first.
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
	return nr_of_kinds;
}

bool particle_stepper::step(particle& p, particle_spawner& gm)
{
	const unsigned k = kind_of(p);
	if (k == nr_of_kinds) {
		if (p.is_defunct())
			return false;
		p.simulate(gm, delta_t);
		return true;
	}
	if (p.life_over())
		return false;
	std::optional<motion>& m = motions[k];
	if (!m) {
		const vector3t<double> a = p.get_acceleration();
		m = motion{a * (delta_t * delta_t / 2), a * delta_t, delta_t / p.get_life_time()};
	}
	p.advance(delta_t, m->half_a_dt2, m->a_dt, m->ageing);
	return true;
}
