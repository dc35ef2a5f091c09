// The particles' movement, ageing, sizes and colours, and the storage of the shared texture
// set that particle_display.cpp builds and draws with.
#include "ocean/particle.h"

#include "foundation/error.h"
#include "math/rnd.h"
#include "math/tevMath.h"
#include "render/texture.h"

#include <algorithm>
#include <cmath>

unsigned particle::init_count = 0;
std::array<float, 256> particle::interpolate_func;
std::array<std::unique_ptr<texture>, particle::nr_of_smoke_textures> particle::tex_smoke;
std::unique_ptr<texture> particle::tex_spray;
std::array<std::unique_ptr<texture>, particle::nr_of_fire_frames> particle::tex_fire;
std::array<std::unique_ptr<texture>, particle::nr_of_explosion_frames> particle::explosionbig;
std::array<std::unique_ptr<texture>, particle::nr_of_explosion_frames> particle::explosionsml;
std::array<std::unique_ptr<texture>, 3> particle::watersplashes;
std::unique_ptr<texture> particle::tex_fireworks;
std::unique_ptr<texture> particle::tex_fireworks_flare;
std::unique_ptr<texture> particle::tex_marker;
// Keyed by texture object address.
std::unique_ptr<texture> particle::atlas;
std::unordered_map<const texture*, particle::atlas_rect> particle::atlas_map;
bool particle::draw_from_atlas = true;

namespace {

// The frame of an animation of n frames at a life value; a killed particle (life 0) still
// gets the last frame.
unsigned frame_of(double life, unsigned n)
{
	// For n = 16, life 1 gives frame 0, life 0.5 gives frame 8, and life 0 gives 16, clamped to
	// 15.
	return std::min(unsigned(n * (1.0 - life)), n - 1);
}

const colorf white(1, 1, 1, 1);

}

particle::particle(const vector3t<double>& pos, const vector3t<double>& velocity_)
	: position(pos), velocity(velocity_)
{
}

void particle::simulate(particle_spawner&, double delta_t)
{
	const vector3t<double> a = get_acceleration();
	// Passes advance the constant-acceleration terms a*dt^2/2 and a*dt, and the share of the
	// lifetime this step uses, e.g. 0.01 for a 0.1 s step of a 10 s life.
	advance(delta_t, a * (delta_t * delta_t / 2), a * delta_t, delta_t / get_life_time());
}

// ---- smoke

smoke_particle::smoke_particle(const vector3t<double>& pos)
	: particle(pos, vector3t<double>(-1, -1, 4)), texture_nr(unsigned(rand15()) % nr_of_smoke_textures)
{
}

vector3t<double> smoke_particle::get_acceleration() const
{
	// Slows the 4 m/s rise to 1 m/s over the lifetime.
	return vector3t<double>(0, 0, -3.0 / get_life_time());
}

double smoke_particle::get_width() const
{
	// Grows linearly from 2 at birth (life 1) to 50 at life 0.
	return 2.0 * life + 50.0 * (1.0 - life);
}

double smoke_particle::get_height() const
{
	const double w = get_width();
	// While life is above 0.9 the puff is taller than wide: twice the width at life 1, falling to
	// exactly the width at 0.9, where both branches agree.
	return life > 0.9 ? w * (life - 0.8) * 10.0 : w;
}

texture* smoke_particle::get_tex_and_col(const game&, const colorf& light_color, colorf& col) const
{
	// Half the light's colour, with alpha fading out along with life.
	col = colorf(0.5f * light_color.r, 0.5f * light_color.g, 0.5f * light_color.b, float(life) * light_color.a);
	return tex_smoke[texture_nr].get();
}

smoke_particle_escort::smoke_particle_escort(const vector3t<double>& pos)
	: smoke_particle(pos)
{
}

double smoke_particle_escort::get_width() const
{
	// Spreads only to 25 instead of 50.
	return 2.0 * life + 25.0 * (1.0 - life);
}

// ---- explosion

explosion_particle::explosion_particle(const vector3t<double>& pos)
	: particle(pos)
{
}

unsigned explosion_particle::get_frame() const
{
	return frame_of(life, nr_of_explosion_frames);
}

texture* explosion_particle::get_tex_and_col(const game&, const colorf&, colorf& col) const
{
	col = white;
	return explosionbig[get_frame()].get();
}

// ---- fire

fire_particle::fire_particle(const vector3t<double>& pos)
	: particle(pos)
{
}

void fire_particle::simulate(particle_spawner& gm, double delta_t)
{
	// Smoke in bursts: while the fractional part of the remaining seconds is within this
	// step, once per second of remaining life.
	const double t = double(float(get_life_time()));
	// r is the remaining life in seconds, using the lifetime rounded to float.
	const double r = life * t;
	// For example, with t = 10 and delta_t = 0.02 the bound is 0.2: life 0.5001 gives r = 5.001
	// with fraction 0.001 and spawns smoke, while life 0.55 gives fraction 0.5 and does not.
	if ((r - std::trunc(r)) - delta_t * t <= 0.0)
		gm.spawn_particle(new smoke_particle(position));
	particle::simulate(gm, delta_t);
	// Wraps life around instead of letting it end, so the fire animation loops.
	if (life <= 0.0)
		life += 1.0;
}

unsigned fire_particle::get_frame() const
{
	return frame_of(life, nr_of_fire_frames);
}

texture* fire_particle::get_tex_and_col(const game&, const colorf&, colorf& col) const
{
	col = white;
	return tex_fire[get_frame()].get();
}

// ---- spray

spray_particle::spray_particle(const vector3t<double>& pos, const vector3t<double>& velocity_)
	: particle(pos, velocity_)
{
}

double spray_particle::get_width() const
{
	// Grows from 2 at birth to 8 at the end.
	return 6.0 * (1.0 - life) + 2.0;
}

texture* spray_particle::get_tex_and_col(const game&, const colorf& light_color, colorf& col) const
{
	col = colorf(light_color.r, light_color.g, light_color.b, float(life) * light_color.a);
	return tex_spray.get();
}

// ---- fireworks

namespace {

constexpr double fireworks_climb_ms = 30.0;	// rocket, and the height formula's climb
constexpr double fireworks_burst_life = 0.6666666666666666;	// the burst comes 2 s after launch
constexpr double fireworks_burst_rise_ms = 15.0;	// the burst centre's rise is slowed by this
constexpr double half_gravity_ms2 = 4.903;
constexpr double max_spark_radius_m = 10.0;

}

fireworks_particle::fireworks_particle(const vector3t<double>& pos)
	: particle(pos, vector3t<double>(0, 0, fireworks_climb_ms))
{
	const tevMath& tm = tevMath::instance();
	sparks.reserve(nr_of_sparks);
	for (unsigned i = 0; i < nr_of_sparks; ++i) {
		const double u1 = rnd();
		const double u2 = rnd();
		// Most sparks lie near the rim.
		const double rho = (1.0 - u1 * u1 * u1) * max_spark_radius_m;
		double a = 360.0 * u2;
		// Keeps the angle within the table's [0, 360) range.
		if (a >= 360.0)
			a = 0.0;
		sparks.emplace_back(rho * tm.trig_func_interpolate(a, 0), rho * tm.trig_func_interpolate(a, 1));
	}
}

void fireworks_particle::simulate(particle_spawner& gm, double delta_t)
{
	particle::simulate(gm, delta_t);
	// The integrated height is replaced by the closed formula for the current life.
	position.z = get_z(life);
}

double fireworks_particle::get_z(double l) const
{
	const double lt = get_life_time();
	const double t = lt * (1.0 - l);
	double h = fireworks_climb_ms * t;
	// c is 0 at the burst, so the height stays continuous there. With a 6 s lifetime and l = 0.5:
	// t = 3, h = 90, c = 1, so h = 90 - 4.903 - 15 = 70.097.
	if (l <= fireworks_burst_life) {
		const double c = lt * (2.0 / 3.0 - l);
		h -= half_gravity_ms2 * c * c + fireworks_burst_rise_ms * c;
	}
	return h;
}

texture* fireworks_particle::get_tex_and_col(const game&, const colorf&, colorf&) const
{
	// This particle has no single texture, so asking for one throws.
	throw error("invalid call");
}

// ---- marker

marker_particle::marker_particle(const vector3t<double>& pos)
	: particle(pos)
{
}

double marker_particle::get_width() const
{
	const double f = 1000.0 * life;
	// The width saws from 1 up to nearly 20 a thousand times over the life; life 0.5004 gives f =
	// 500.4 and a width of 8.6.
	return (f - std::trunc(f)) * 19.0 + 1.0;
}

texture* marker_particle::get_tex_and_col(const game&, const colorf&, colorf& col) const
{
	col = white;
	return tex_marker.get();
}
