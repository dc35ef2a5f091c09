#include "world/particle_step.h"

#include "foundation/ptrvector.h"
#include "ocean/particle.h"

#include <gtest/gtest.h>

#include <functional>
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

}
