#include "world/particle_step.h"

#include "foundation/ptrvector.h"
#include "ocean/particle.h"
#include "world/particle_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps what a fire sends up.
class collecting_spawner : public particle_spawner
{
public:
	void spawn_particle(particle* p) override { spawned.push_back(p); }
	ptrvector<particle> spawned;
};

// Spray that falls: a class derived from a common kind that moves otherwise.
class falling_spray : public spray_particle
{
public:
	using spray_particle::spray_particle;
	vector3t<double> get_acceleration() const override { return vector3t<double>(0, 0, -9.81); }
};

struct kind_case
{
	std::string name;
	std::function<particle*()> make;
};

const vector3t<double> start(-41234.5, 17321.25, 12.5);

std::vector<kind_case> kinds()
{
	return {
		{"smoke", [] { return new smoke_particle(start); }},
		{"escort smoke", [] { return new smoke_particle_escort(start); }},
		{"spray", [] { return new spray_particle(start, vector3t<double>(2.5, -1.75, 0.5)); }},
		{"explosion", [] { return new explosion_particle(start); }},
		{"marker", [] { return new marker_particle(start); }},
		{"fire", [] { return new fire_particle(start); }},
		{"fireworks", [] { return new fireworks_particle(start); }},
		{"falling spray", [] { return new falling_spray(start, vector3t<double>(-3.0, 1.0, 6.0)); }},
	};
}

// Every kind side by side, each stepped by its own simulate and by the stepper over steps of
// changing length, through the whole life of the short-lived kinds and past the smoke's 30 s:
// the same positions, velocities and lives to the last bit, and the end reported in the same
// step. One stepper per step serves every kind at once, as in the game.
TEST(particle_step, moves_every_kind_bit_for_bit_as_its_own_step)
{
	const std::vector<kind_case> cases = kinds();
	ptrvector<particle> own, stepped;
	for (const kind_case& c : cases) {
		own.push_back(c.make());
		stepped.push_back(c.make());
	}
	collecting_spawner own_spawns, stepped_spawns;
	const double lengths[] = {1.0 / 30.0, 0.05, 0.0123, 1.0 / 30.0, 0.04};
	std::vector<bool> ended(cases.size(), false);
	for (unsigned n = 0; n < 1000; ++n) {
		const double dt = lengths[n % std::size(lengths)];
		particle_stepper stepper(dt);
		for (std::size_t i = 0; i < cases.size(); ++i) {
			SCOPED_TRACE(cases[i].name + " in step " + std::to_string(n));
			particle& a = *own[i];
			particle& b = *stepped[i];
			const bool a_live = !a.is_defunct();
			if (a_live)
				a.simulate(own_spawns, dt);
			ASSERT_EQ(stepper.step(b, stepped_spawns), a_live);
			ended[i] = ended[i] || !a_live;
			ASSERT_EQ(a.get_pos().x, b.get_pos().x);
			ASSERT_EQ(a.get_pos().y, b.get_pos().y);
			ASSERT_EQ(a.get_pos().z, b.get_pos().z);
			ASSERT_EQ(a.get_velocity().x, b.get_velocity().x);
			ASSERT_EQ(a.get_velocity().y, b.get_velocity().y);
			ASSERT_EQ(a.get_velocity().z, b.get_velocity().z);
			ASSERT_EQ(a.get_life(), b.get_life());
		}
	}
	// The steps reached the end of every kind but the fire and the 1000 s marker, and the
	// fire smoked alike on both sides.
	for (std::size_t i = 0; i < cases.size(); ++i)
		EXPECT_EQ(ended[i], cases[i].name != "fire" && cases[i].name != "marker") << cases[i].name;
	EXPECT_GT(own_spawns.spawned.size(), 0u);
	ASSERT_EQ(own_spawns.spawned.size(), stepped_spawns.spawned.size());
	for (std::size_t i = 0; i < own_spawns.spawned.size(); ++i)
		EXPECT_EQ(own_spawns.spawned[i]->get_pos().z, stepped_spawns.spawned[i]->get_pos().z);
}

// A killed particle of a common kind ends at once, in the middle of its life.
TEST(particle_step, a_killed_particle_is_not_stepped)
{
	collecting_spawner spawns;
	spray_particle p(start, vector3t<double>(1, 0, 0));
	EXPECT_TRUE(particle_stepper(0.05).step(p, spawns));
	p.kill();
	const vector3t<double> at = p.get_pos();
	EXPECT_FALSE(particle_stepper(0.05).step(p, spawns));
	EXPECT_EQ(p.get_pos().x, at.x);
	EXPECT_EQ(p.get_life(), 0.0);
}

// The game's list, with the number of every particle in the order it came.
class numbering_list : public particle_spawner
{
public:
	void spawn_particle(particle* p) override
	{
		number[p] = next++;
		made.push_back(p);
		list.add(p);
	}
	particle_list list;
	std::vector<particle*> made;	// in their order; the deleted ones dangle
	std::map<const particle*, std::size_t> number;	// a deleted particle's address may come again
	std::size_t next = 0;
};

// Every kind in the game's list beside a twin that takes its own step at every step, as the
// game's step used to: some there from the start, some added later, a fire that spawns smoke
// into each side, the fire killed halfway. Looked at now and then, the list has moved every
// particle as far as its twin went (up to the rounding of the sums of the steps) and holds
// just the particles whose twins live on.
TEST(particle_list, owed_steps_bring_every_particle_where_single_steps_lead)
{
	const std::vector<kind_case> cases = kinds();
	numbering_list lazy;
	collecting_spawner own;
	auto add_all = [&] {
		for (const kind_case& c : cases) {
			lazy.spawn_particle(c.make());
			own.spawn_particle(c.make());
		}
	};
	add_all();
	const double lengths[] = {1.0 / 30.0, 0.05, 0.0123, 1.0 / 30.0, 0.04};
	const unsigned looks[] = {0, 1, 4, 30, 31, 47, 90, 150, 200};
	for (unsigned n = 0; n < 200; ++n) {
		if (n == 20)
			add_all();
		if (n == 60) {
			// Both fires, killed between steps; the list must forget its fire before it
			// deletes it.
			for (const std::size_t i : {std::size_t(5), cases.size() + 5}) {
				own.spawned[i]->kill();
				lazy.made[i]->kill();
			}
			lazy.list.settled();
		}
		const double dt = lengths[n % std::size(lengths)];
		lazy.list.step(dt, lazy);
		const std::size_t before = own.spawned.size();
		for (std::size_t i = 0; i < before; ++i)
			if (particle* p = own.spawned[i]; !p->is_defunct())
				p->simulate(own, dt);
		if (std::find(std::begin(looks), std::end(looks), n) == std::end(looks))
			continue;
		SCOPED_TRACE("after step " + std::to_string(n));
		ASSERT_EQ(lazy.next, own.spawned.size()) << "each side spawned as much";
		const ptrvector<particle>& seen = lazy.list.settled();
		for (const particle* p : seen) {
			const particle& twin = *own.spawned[lazy.number.at(p)];
			SCOPED_TRACE("particle " + std::to_string(lazy.number.at(p)));
			const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); };
			EXPECT_TRUE(near(p->get_pos().x, twin.get_pos().x) && near(p->get_pos().y, twin.get_pos().y) &&
				    near(p->get_pos().z, twin.get_pos().z));
			EXPECT_TRUE(near(p->get_velocity().x, twin.get_velocity().x) &&
				    near(p->get_velocity().y, twin.get_velocity().y) &&
				    near(p->get_velocity().z, twin.get_velocity().z));
			EXPECT_NEAR(p->get_life(), twin.get_life(), 1e-12);
			EXPECT_FALSE(p->is_defunct());
		}
		std::size_t alive = 0;
		for (const particle* p : own.spawned)
			alive += p->is_defunct() ? 0 : 1;
		EXPECT_EQ(seen.size(), alive);
	}
}

// Left alone, the list still drops what has ended about once a game second, so that the
// particles of a long time scale do not pile up between two looks.
TEST(particle_list, ended_particles_leave_without_a_look)
{
	collecting_spawner none;
	particle_list list;
	for (int i = 0; i < 100; ++i)
		list.add(new spray_particle(start, vector3t<double>(i, 0, 0)));
	// Spray lives 4 s: 120 steps, then at most a second more.
	for (int n = 0; n < 4 * 30 - 1; ++n)
		list.step(1.0 / 30.0, none);
	EXPECT_EQ(100u, list.size());
	for (int n = 0; n < 1 + 31; ++n)
		list.step(1.0 / 30.0, none);
	EXPECT_EQ(0u, list.size());
}

}
