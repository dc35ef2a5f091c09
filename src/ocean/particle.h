// Short-lived visual effects of the world: funnel smoke of merchants and escorts, bow spray,
// fires on burning ships, explosions, fireworks and markers. A particle is a point with a
// velocity and a remaining life that runs from 1 down to 0 (defunct); each kind gives its
// lifetime, its size as a function of life, its texture and colour. The game owns every
// particle: it steps them and deletes the defunct ones at the start of its next step.
// Particles hold no references to other objects.
//
// The drawing side (the shared texture set, its generators and display_all) lives in
// particle_display.cpp; the texture set belongs to the class and exists between the first
// init() and the matching last deinit().
#pragma once

#include "math/color.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "ocean/particle_spawner.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class game;
class texture;

class particle
{
public:
	particle(const vector3t<double>& pos, const vector3t<double>& velocity = vector3t<double>());
	virtual ~particle() = default;
	particle(const particle&) = delete;
	particle& operator=(const particle&) = delete;

	/// Whether the view-facing quad turns only about the vertical axis.
	virtual bool is_z_up() const { return true; }
	/// Whether the quad is centred on the position (else it stands on it).
	virtual bool tex_centered() const { return true; }
	/// m/s^2.
	virtual vector3t<double> get_acceleration() const { return vector3t<double>(); }
	/// Whether the kind draws itself with custom_display.
	virtual bool has_custom_rendering() const { return false; }
	/// Own drawing, given the viewer position and the two unit axes of the view-facing plane.
	virtual void custom_display(const vector3t<double>&, const vector3t<double>&, const vector3t<double>&) const {}

	virtual vector3t<double> get_pos() const { return position; }
	virtual void set_pos(const vector3t<double>& pos) { position = pos; }
	/// Moves with velocity and acceleration and ages by delta_t / lifetime (never below 0).
	virtual void simulate(particle_spawner& gm, double delta_t);
	/// The motion of simulate, for a caller that knows the kind's constant acceleration a and
	/// lifetime: half_a_dt2 = a dt^2 / 2, a_dt = a dt, ageing = dt / lifetime.
	void advance(double delta_t, const vector3t<double>& half_a_dt2, const vector3t<double>& a_dt, double ageing)
	{
		position += velocity * delta_t + half_a_dt2;
		velocity += a_dt;
		life -= ageing;
		if (life < 0.0)
			life = 0.0;
	}
	/// Whether the particle has ended, without a virtual call (for kinds that keep the rule).
	bool life_over() const { return life <= 0.0; }
	virtual double get_width() const = 0;	// m
	virtual double get_height() const = 0;	// m
	virtual void kill() { life = 0.0; }
	virtual bool is_defunct() const { return life <= 0.0; }
	/// The texture to draw and, in `col`, the colour, given the light colour.
	virtual texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const = 0;
	/// s.
	virtual double get_life_time() const = 0;

	vector3t<double> get_velocity() const { return velocity; }
	/// 1 at creation, 0 when defunct.
	double get_life() const { return life; }

	// ---- the shared texture set and drawing (particle_display.cpp)

	static void init();
	static void deinit();
	/// Draws the particles far to near, each as a quad facing the viewer or by its own drawing;
	/// consecutive quads with pictures in the atlas go to the GL as one batch.
	static void display_all(const std::vector<particle*>& pts, const vector3t<double>& viewpos, game& gm,
				const colorf& light_color);
	/// s x s noise bytes with a zero border, smoothed and stretched to 0..255.
	static std::vector<std::uint8_t> make_2d_smoothed_noise_map(unsigned s);
	/// s x s bytes of fractal noise from the levels 2^l0 .. s.
	static std::vector<std::uint8_t> make_2d_perlin_noise(unsigned s, unsigned l0);
	/// The value at texel (x, y) of an s-texel picture stretched from an m x m map.
	static unsigned interpolate_2d_map(const std::vector<std::uint8_t>& map, unsigned m, unsigned x, unsigned y,
					   unsigned s);
	/// The next s x s heat map of the fire animation.
	static std::vector<std::uint8_t> compute_fire_frame(unsigned s, const std::vector<std::uint8_t>& prev);

	static constexpr unsigned nr_of_smoke_textures = 16;
	static constexpr unsigned nr_of_fire_frames = 64;
	static constexpr unsigned nr_of_explosion_frames = 15;

	static unsigned init_count;
	static std::array<float, 256> interpolate_func;
	static std::array<std::unique_ptr<texture>, nr_of_smoke_textures> tex_smoke;
	static std::unique_ptr<texture> tex_spray;
	static std::array<std::unique_ptr<texture>, nr_of_fire_frames> tex_fire;
	static std::array<std::unique_ptr<texture>, nr_of_explosion_frames> explosionbig;
	static std::array<std::unique_ptr<texture>, nr_of_explosion_frames> explosionsml;
	static std::array<std::unique_ptr<texture>, 3> watersplashes;
	static std::unique_ptr<texture> tex_fireworks;
	static std::unique_ptr<texture> tex_fireworks_flare;
	static std::unique_ptr<texture> tex_marker;

	/// Mipmap levels of the atlas (0 .. atlas_levels - 1).
	static constexpr unsigned atlas_levels = 5;
	/// Per mipmap level l: the part of a picture, as shares of its width and height from its
	/// first texel (x0, y0, x1, y1), outside which filtering from any level up to l gives
	/// clear texels. A quad cut to it draws the same pixels with fewer fragments.
	using visible_parts = std::array<std::array<float, 4>, atlas_levels>;
	/// Texture coordinates of a texture's corners in the atlas; (u0, v0) is its first texel.
	struct atlas_rect
	{
		float u0, v0, u1, v1;
		visible_parts visible;
	};
	/// The visible parts of a picture of w x h RGBA texels (first row first) whose mipmap
	/// levels average aligned blocks of 2^l x 2^l texels, as the atlas's do.
	static visible_parts find_visible_parts(const std::vector<std::uint8_t>& rgba, unsigned w, unsigned h);
	/// Every picture a quad-drawn particle can show, in one texture, so that display_all
	/// draws all quads with one call; built with the set.
	static std::unique_ptr<texture> atlas;
	static std::unordered_map<const texture*, atlas_rect> atlas_map;
	/// Off: one draw call per quad from the particle's own texture (the reference look).
	static bool draw_from_atlas;

protected:
	vector3t<double> position;	// m, world
	vector3t<double> velocity;	// m/s
	double life = 1.0;
};

/// Funnel smoke: rises at 4 m/s slowing to 1 m/s and drifts south-west while it grows from
/// 2 m to 50 m over 30 s.
class smoke_particle : public particle
{
public:
	explicit smoke_particle(const vector3t<double>& pos);

	bool is_z_up() const override { return false; }
	vector3t<double> get_acceleration() const override;
	double get_width() const override;
	/// Twice as high as wide at birth, as high as wide from life 0.9 on.
	double get_height() const override;
	texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const override;
	double get_life_time() const override { return 30.0; }

	/// Interval at which a ship emits a new puff, s.
	static double get_produce_time() { return 0.6; }
	unsigned get_texture_nr() const { return texture_nr; }

protected:
	unsigned texture_nr;	// into tex_smoke, chosen at random
};

/// The thinner, faster smoke of an escort: 15 s, growing to 25 m.
class smoke_particle_escort : public smoke_particle
{
public:
	explicit smoke_particle_escort(const vector3t<double>& pos);

	double get_width() const override;
	double get_life_time() const override { return 15.0; }

	static double get_produce_time() { return 0.3; }
};

/// A torpedo hit: 15 frames over 2 s.
class explosion_particle : public particle
{
public:
	explicit explosion_particle(const vector3t<double>& pos);

	double get_width() const override { return 20.0; }
	double get_height() const override { return 20.0; }
	texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const override;
	double get_life_time() const override { return 2.0; }
	/// min(trunc(15 (1 - life)), 14).
	unsigned get_frame() const;
};

/// A fire on a burning ship. It never ends by itself: its 64-frame animation restarts every
/// 4 s until it is killed, and it sends up smoke in bursts once per second.
class fire_particle : public particle
{
public:
	explicit fire_particle(const vector3t<double>& pos);

	void simulate(particle_spawner& gm, double delta_t) override;
	double get_width() const override { return 20.0; }
	double get_height() const override { return 20.0; }
	texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const override;
	double get_life_time() const override { return 4.0; }
	/// min(trunc(64 (1 - life)), 63).
	unsigned get_frame() const;
};

/// Bow spray thrown sideways, growing from 2 m to 8 m in 4 s.
class spray_particle : public particle
{
public:
	spray_particle(const vector3t<double>& pos, const vector3t<double>& velocity);

	double get_width() const override;
	double get_height() const override { return get_width(); }
	texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const override;
	double get_life_time() const override { return 4.0; }
};

/// A rocket that climbs at 30 m/s for 2 s and bursts into 300 sparks for 4 s more. It draws
/// itself; its height counts from z = 0 whatever z it was started at.
class fireworks_particle : public particle
{
public:
	explicit fireworks_particle(const vector3t<double>& pos);

	bool is_z_up() const override { return false; }
	bool has_custom_rendering() const override { return true; }
	/// The rising trail, then the sparks as lines and flares at their tips (particle_display.cpp).
	void custom_display(const vector3t<double>& viewpos, const vector3t<double>& xaxis,
			    const vector3t<double>& yaxis) const override;
	void simulate(particle_spawner& gm, double delta_t) override;
	double get_width() const override { return 0.0; }
	double get_height() const override { return 0.0; }
	/// Must not be called: the kind draws itself (`error` "invalid call").
	texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const override;
	double get_life_time() const override { return 6.0; }
	/// Height above z = 0 at life l.
	double get_z(double l) const;
	/// The spark offsets of the burst, at most 10 m from its centre.
	const std::vector<vector2t<double>>& get_sparks() const { return sparks; }

	static constexpr unsigned nr_of_sparks = 300;

protected:
	std::vector<vector2t<double>> sparks;
};

/// A blinking marker that lasts 1000 s; nothing in the game creates one.
class marker_particle : public particle
{
public:
	explicit marker_particle(const vector3t<double>& pos);

	bool is_z_up() const override { return false; }
	/// Grows from 1 m to 20 m once a second.
	double get_width() const override;
	double get_height() const override { return get_width(); }
	texture* get_tex_and_col(const game& gm, const colorf& light_color, colorf& col) const override;
	double get_life_time() const override { return 1000.0; }
};
