/*
 * Checks each particle kind by ageing it and reading back its size, motion, life, animation frame
 * and colour. The helper age_to moves a particle to a chosen remaining life in one simulate step,
 * and test_game is the game passed to each step and the place a fire spawns its smoke into. The
 * fire and fireworks cases run many steps and count what the game holds or where the particle has
 * moved.
 */
#include "ocean/particle.h"

#include "foundation/error.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Expected size at a remaining life, where 1 is birth and 0 is the end.
struct size_case
{
	double life;
	double width, height;
};

// Ages a particle to a given remaining life in one step.
void age_to(particle& p, game& gm, double life)
{
	// One step of the life still to lose times the life time; a fresh particle (life 1) with a 30
	// s life time aged to 0.5 gets a single 15 s step.
	p.simulate(gm, (p.get_life() - life) * p.get_life_time());
}

TEST(particle, smoke_grows_from_two_metres_and_is_twice_as_high_at_birth)
{
	test_game gm;
	// Widths fit 2 + 48 × (1 − life): at 0.95 that is 4.4. Heights are twice the width at birth,
	// 1.5 times at 0.95 and equal from 0.9 on.
	const size_case smoke[] = {{1.0, 2, 4}, {0.95, 4.4, 6.6}, {0.9, 6.8, 6.8}, {0.5, 26, 26}, {0.0, 50, 50}};
	for (const size_case& c : smoke) {
		smoke_particle p{vector3t<double>()};
		age_to(p, gm, c.life);
		EXPECT_NEAR(c.width, p.get_width(), 1e-9) << c.life;
		EXPECT_NEAR(c.height, p.get_height(), 1e-9) << c.life;
	}
	// The escort's widths fit 2 + 23 × (1 − life), so it ends at 25 m rather than 50 m.
	const size_case escort[] = {{1.0, 2, 4}, {0.5, 13.5, 13.5}, {0.0, 25, 25}};
	for (const size_case& c : escort) {
		smoke_particle_escort p{vector3t<double>()};
		age_to(p, gm, c.life);
		EXPECT_NEAR(c.width, p.get_width(), 1e-9) << c.life;
		EXPECT_NEAR(c.height, p.get_height(), 1e-9) << c.life;
	}
	EXPECT_EQ(0.6, smoke_particle::get_produce_time());
	EXPECT_EQ(0.3, smoke_particle_escort::get_produce_time());
}

TEST(particle, smoke_rises_slower_as_it_drifts_south_west)
{
	test_game gm;
	smoke_particle funnel(vector3t<double>(0, 0, 10));
	smoke_particle_escort escort(vector3t<double>(0, 0, 10));
	EXPECT_EQ(vector3t<double>(-1, -1, 4), funnel.get_velocity());
	EXPECT_NEAR(std::sqrt(2.0), funnel.get_velocity().xy().length(), 1e-12);
	// Rising at 4 m/s at birth and 1 m/s at the end: 75 m over 30 s, 37.5 m over 15 s.
	for (int i = 0; i < 30; ++i)
		funnel.simulate(gm, 1.0);
	// Fifteen 1 s steps bring the escort's life to zero, as thirty do for the funnel smoke.
	for (int i = 0; i < 15; ++i)
		escort.simulate(gm, 1.0);
	EXPECT_NEAR(1.0, funnel.get_velocity().z, 1e-9);
	EXPECT_NEAR(1.0, escort.get_velocity().z, 1e-9);
	EXPECT_NEAR(10 + 75, funnel.get_pos().z, 1e-9);
	EXPECT_NEAR(10 + 37.5, escort.get_pos().z, 1e-9);
	// The horizontal drift stays at 1 m/s per axis: 30 s gives −30 m.
	EXPECT_NEAR(-30, funnel.get_pos().x, 1e-9);
	EXPECT_NEAR(-15, escort.get_pos().y, 1e-9);
	EXPECT_NEAR(0.0, funnel.get_life(), 1e-12);
	EXPECT_NEAR(0.0, escort.get_life(), 1e-12);
	EXPECT_FALSE(funnel.is_z_up());
	EXPECT_LT(funnel.get_texture_nr(), particle::nr_of_smoke_textures);
}

TEST(particle, a_step_past_the_end_leaves_life_at_exactly_zero)
{
	test_game gm;
	explosion_particle boom(vector3t<double>(5, 6, 7));
	// Life 0.25 after 1.5 s means a 2 s life time. The later 10 s step would overshoot, and life
	// must still read exactly 0.
	boom.simulate(gm, 1.5);
	EXPECT_DOUBLE_EQ(0.25, boom.get_life());
	EXPECT_FALSE(boom.is_defunct());
	boom.simulate(gm, 10.0);
	EXPECT_EQ(0.0, boom.get_life());
	EXPECT_TRUE(boom.is_defunct());
	EXPECT_EQ(vector3t<double>(5, 6, 7), boom.get_pos()) << "explosions stand still";

	spray_particle spray(vector3t<double>(), vector3t<double>(2, 0, 0));
	spray.kill();
	EXPECT_TRUE(spray.is_defunct());
}

TEST(particle, animation_frames_run_to_the_last_frame_and_stay_there)
{
	struct frame_case
	{
		double life;
		unsigned explosion, fire;
	};
	// Explosions run frames 0 to 14 and fires 0 to 63. At life 1/64 the fire is at 63/64 × 64 =
	// 63, and at life 0 both stay on the last frame instead of going one past it.
	const frame_case cases[] = {{1.0, 0, 0}, {0.5, 7, 32}, {1.0 / 64, 14, 63}, {0.0, 14, 63}};
	test_game gm;
	for (const frame_case& c : cases) {
		explosion_particle e{vector3t<double>()};
		age_to(e, gm, c.life);
		EXPECT_EQ(c.explosion, e.get_frame()) << c.life;
		fire_particle f{vector3t<double>()};
		// A fire's own step restarts it at 0; set the life through the base step.
		f.particle::simulate(gm, (1.0 - c.life) * f.get_life_time());
		EXPECT_EQ(c.fire, f.get_frame()) << c.life;
	}
}

TEST(particle, sizes_and_colours_of_the_other_kinds)
{
	test_game gm;
	const colorf light(0.8f, 0.6f, 0.4f, 0.5f);
	colorf col;

	// A 2 m/s spray reaching y = 6 at life 0.25 has a 4 s life time. Its width grows by 6 × (1 −
	// life), so 2 + 4.5 = 6.5.
	spray_particle spray(vector3t<double>(), vector3t<double>(0, 2, 0));
	EXPECT_EQ(2.0, spray.get_width());
	age_to(spray, gm, 0.25);
	EXPECT_DOUBLE_EQ(6.5, spray.get_width());
	EXPECT_DOUBLE_EQ(6.5, spray.get_height());
	EXPECT_NEAR(6.0, spray.get_pos().y, 1e-12);
	spray.get_tex_and_col(gm, light, col);
	EXPECT_EQ(0.8f, col.r);
	EXPECT_EQ(0.4f, col.b);
	// 0.125 is the light's alpha 0.5 times the remaining life 0.25.
	EXPECT_FLOAT_EQ(0.125f, col.a);

	smoke_particle smoke{vector3t<double>()};
	age_to(smoke, gm, 0.5);
	smoke.get_tex_and_col(gm, light, col);
	// At life 0.5 the smoke's colour is half the light in every channel, alpha included.
	EXPECT_EQ(0.4f, col.r);
	EXPECT_EQ(0.3f, col.g);
	EXPECT_EQ(0.2f, col.b);
	EXPECT_FLOAT_EQ(0.25f, col.a);
	EXPECT_EQ(nullptr, smoke.get_tex_and_col(gm, light, col)) << "no textures before particle::init";

	explosion_particle e{vector3t<double>()};
	e.get_tex_and_col(gm, light, col);
	EXPECT_EQ(1.0f, col.a);
	EXPECT_EQ(20.0, e.get_width());
	EXPECT_TRUE(e.is_z_up());
	EXPECT_TRUE(e.tex_centered());

	marker_particle marker{vector3t<double>()};
	EXPECT_DOUBLE_EQ(1.0, marker.get_width());
	age_to(marker, gm, 0.9995);	// half a second: f = 999.5
	EXPECT_NEAR(10.5, marker.get_width(), 1e-6);
	EXPECT_EQ(1000.0, marker.get_life_time());
}

TEST(particle, a_fire_never_ends_by_itself_and_smokes_once_a_second)
{
	test_game gm;
	auto* fire = new fire_particle(vector3t<double>(10, 20, 12));
	gm.spawn_particle(fire);
	const double dt = 1.0 / 30;
	unsigned bursts = 0;
	std::size_t count = 1;
	bool smoking = false;
	for (int i = 0; i < 8 * 30; ++i) {
		fire->simulate(gm, dt);
		EXPECT_GT(fire->get_life(), 0.0) << "step " << i;
		// A burst counts once: a step that adds particles after a step that added none.
		const bool smoked = gm.get_particles().size() > count;
		if (smoked && !smoking)
			++bursts;
		smoking = smoked;
		count = gm.get_particles().size();
	}
	// Eight seconds: a puff at ignition, then a burst as each second of life runs out.
	EXPECT_EQ(9u, bursts);
	EXPECT_LT(gm.get_particles().size(), 1u + 9u * 5u) << "a burst lasts about four steps";
	// Index 0 is the fire itself, so index 1 is the first smoke it spawned, placed at the fire's
	// position.
	const particle* smoke = gm.get_particles()[1];
	EXPECT_NE(nullptr, dynamic_cast<const smoke_particle*>(smoke));
	EXPECT_EQ(vector3t<double>(10, 20, 12), smoke->get_pos());

	fire->kill();
	EXPECT_TRUE(fire->is_defunct());
}

TEST(particle, fireworks_climb_burst_and_fall_from_sea_level)
{
	test_game gm;
	// Seeding fixes the random spark layout.
	std::srand(3);
	fireworks_particle rocket(vector3t<double>(3, 4, 100));
	// get_z takes remaining life over a 6 s flight. The rocket climbs at 30 m/s for 2 s, then
	// falls by 4.903 t² + 15 t, so at the end 180 − 78.448 − 60.
	EXPECT_EQ(0.0, rocket.get_z(1.0));
	EXPECT_NEAR(60.0, rocket.get_z(2.0 / 3.0), 1e-9);
	EXPECT_NEAR(180 - 78.448 - 60, rocket.get_z(0.0), 1e-9);
	EXPECT_EQ(vector3t<double>(0, 0, 30), rocket.get_velocity());

	rocket.simulate(gm, 1.0);
	EXPECT_NEAR(30.0, rocket.get_pos().z, 1e-9) << "the height counts from z = 0";
	EXPECT_EQ(3.0, rocket.get_pos().x);
	EXPECT_EQ(4.0, rocket.get_pos().y);
	rocket.simulate(gm, 2.0);
	// 3 s after launch, 1 s after the burst: 90 - 4.903 - 15.
	EXPECT_NEAR(90 - 4.903 - 15, rocket.get_pos().z, 1e-9);

	ASSERT_EQ(fireworks_particle::nr_of_sparks, rocket.get_sparks().size());
	double largest = 0, sum = 0;
	for (const vector2t<double>& s : rocket.get_sparks()) {
		largest = std::max(largest, s.length());
		sum += s.length();
	}
	EXPECT_LE(largest, 10.0 + 1e-4);
	// Most sparks lie near the rim: the mean radius of (1 - u^3) x 10 is 7.5.
	EXPECT_NEAR(7.5, sum / fireworks_particle::nr_of_sparks, 0.5);

	colorf col;
	EXPECT_TRUE(rocket.has_custom_rendering());
	// Fireworks draw themselves, so the textured-quad path must throw.
	EXPECT_EQ("Ovix error: invalid call",
		  exception_text<error>([&] { rocket.get_tex_and_col(gm, colorf(), col); }));
	EXPECT_EQ(0.0, rocket.get_width());
}

}
