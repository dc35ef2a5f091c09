#include "world/particle_list.h"

#include "ocean/particle.h"
#include "world/particle_step.h"

#include <algorithm>
#include <optional>

particle_list::~particle_list()
{
	clear();
}

void particle_list::add(particle* p)
{
	const bool own = p && particle_stepper::kind_of(*p) == particle_stepper::own_kind;
	if (own)
		own_steppers.reserve(own_steppers.size() + 1);
	list.push_back(p);
	if (own)
		own_steppers.push_back(p);
}

void particle_list::step(double delta_t, particle_spawner& gm)
{
	// What is spawned during this step (a fire's smoke) owes it not.
	owed.push_back(owed_step{list.size(), delta_t});
	owed_time += delta_t;
	particle_stepper stepper(delta_t);
	// A step may spawn more of the kinds that step themselves: they come after the n read
	// here and start at the next step. An ended one leaves the set now and the list at the
	// next settling.
	const std::size_t n = own_steppers.size();
	std::size_t kept = 0;
	for (std::size_t i = 0; i < n; ++i) {
		particle* p = own_steppers[i];
		if (stepper.step(*p, gm))
			own_steppers[kept++] = p;
	}
	own_steppers.erase(own_steppers.begin() + std::ptrdiff_t(kept), own_steppers.begin() + std::ptrdiff_t(n));
	// At time scale 4096 the game takes 4096 steps a frame, and the display looks once.
	if (owed_time >= settle_interval_s)
		settle();
}

void particle_list::settle()
{
	if (owed.empty())
		return;
	// A particle at index i owes the steps from the first one whose count exceeds i on. Each
	// step's length becomes the sum of its own and all later ones, summed from the last one
	// back, so that all particles that owe the same steps move by the same sum; the list is
	// emptied below, and the display's settling at every frame allocates nothing.
	double sum = 0;
	for (std::size_t k = owed.size(); k-- > 0;)
		owed[k].delta_t = sum += owed[k].delta_t;
	// A killed fire leaves the set before it is deleted below.
	std::erase_if(own_steppers, [](const particle* p) { return p->is_defunct(); });

	// Thousands of particles lie scattered over the heap: fetch them some way ahead, so
	// that the loop does not wait for memory at each. A particle's motion spans the two
	// cache lines that its start and the end of its common part fall in (malloc aligns to
	// 16 bytes only), so both are fetched.
	constexpr std::size_t prefetch = 16;
	std::optional<particle_stepper> stepper;
	std::size_t k = 0, stepper_k = owed.size();
	const std::size_t n = list.size();
	for (std::size_t i = 0; i < n; ++i) {
		if (i + prefetch < n) {
			const char* ahead = reinterpret_cast<const char*>(list[i + prefetch]);
			__builtin_prefetch(ahead, 1);
			__builtin_prefetch(ahead + sizeof(particle) - 1, 1);
		}
		while (k < owed.size() && owed[k].count <= i)
			++k;
		particle* p = list[i];
		if (!p)
			continue;
		const unsigned kind = particle_stepper::kind_of(*p);
		if (kind == particle_stepper::own_kind) {
			if (p->is_defunct())
				list.reset(i, nullptr);
			continue;
		}
		if (p->life_over()) {
			list.reset(i, nullptr);
			continue;
		}
		if (k == owed.size())
			continue;
		if (k != stepper_k) {
			stepper.emplace(owed[k].delta_t);
			stepper_k = k;
		}
		stepper->advance(*p, kind);
		// Its end came within the steps it owed.
		if (p->life_over())
			list.reset(i, nullptr);
	}
	list.compact();
	owed.clear();
	owed_time = 0;
}

void particle_list::clear()
{
	own_steppers.clear();
	owed.clear();
	owed_time = 0;
	list.clear();
}
