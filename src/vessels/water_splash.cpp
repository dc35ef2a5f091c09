#include "vessels/water_splash.h"

#include "render/primitives.h"
#include "render/texture.h"
#include "resources/global_data.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The splash's base needs some model; it is never drawn as a model.
const std::string splash_model = "gun_shell.ovxml";
// The delayed inner column falls this long after the main one, s.
constexpr double delayed_column_s = 0.5;
// The delayed column is this much narrower and higher than the main one.
constexpr double delayed_width = 0.8;
constexpr double delayed_height = 1.2;
// The curves' control values are given for a splash of this height, m.
constexpr double reference_height_m = 25.0;
constexpr unsigned curve_degree = 3;
// Drawing: the ring texture twice around, 16 segments, from below the surface.
const std::string ring_texture = "splashring.png";
constexpr double texture_repeat = 2.0;
constexpr unsigned cylinder_segments = 16;
constexpr double column_bottom_m = -1.5;

std::unique_ptr<bsplinet<double>> curve(double k, std::initializer_list<double> values)
{
	std::vector<double> d;
	for (double v : values)
		d.push_back(v * k);
	return std::make_unique<bsplinet<double>>(curve_degree, d);
}

// The view has loaded the texture; drawing never loads it.
const texture* cached_texture(const std::string& name)
{
	objcachet<texture>& cache = global_data::instance().get_texturecache();
	if (cache.count(name) == 0)
		return nullptr;
	const texture* t = cache.ref(name);
	cache.unref(name);
	return t;
}

}

water_splash::water_splash(game& gm, const vector3t<double>& pos, double risetime_s, double riseheight_m)
	: sea_object(gm, splash_model),
	  resttime(0),
	  lifetime(risetime_s + std::sqrt(2.0 * riseheight_m / gravity_ms2)),
	  risetime(risetime_s),
	  riseheight(riseheight_m)
{
	resttime = lifetime;
	position = pos;
	const double k = riseheight / reference_height_m;
	radius_top = curve(k, {5, 5, 6, 7, 8, 9});
	radius_bottom = curve(k, {5, 5, 5.2, 5.4, 5.6, 5.8});
	alpha = curve(k, {1, 1, 0.75, 0.5, 0.25, 0});
}

void water_splash::compute_force_and_torque(vector3t<double>&, vector3t<double>&) const
{
}

void water_splash::simulate(double delta_t)
{
	sea_object::simulate(delta_t);
	resttime -= delta_t;
	if (resttime <= -delayed_column_s)
		kill();
}

double water_splash::compute_height(double t) const
{
	if (t <= risetime) {
		const double f = t / risetime - 1.0;
		return riseheight * (1.0 - f * f);
	}
	const double fall = t - risetime;
	return riseheight - 0.5 * gravity_ms2 * fall * fall;
}

double water_splash::get_alpha(double u) const
{
	return std::clamp(alpha->value(u), 0.0, 1.0);
}

water_splash::columns water_splash::compute_columns(double elapsed_s) const
{
	columns c;
	auto fill = [&](column& col, double t, double width, double height) {
		const double u = std::clamp(t / lifetime, 0.0, 1.0);
		col.drawn = true;
		col.radius_bottom = width * get_radius_bottom(u);
		col.radius_top = width * get_radius_top(u);
		col.height = height * compute_height(t);
		col.alpha = get_alpha(u);
	};
	if (elapsed_s > delayed_column_s)
		fill(c.delayed, elapsed_s - delayed_column_s, delayed_width, delayed_height);
	if (elapsed_s < lifetime)
		fill(c.main, elapsed_s, 1.0, 1.0);
	return c;
}

void water_splash::display() const
{
	const texture* tex = cached_texture(ring_texture);
	if (!tex)
		return;
	const columns c = compute_columns(lifetime - resttime);
	for (const column* col : {&c.delayed, &c.main})
		if (col->drawn)
			render_cylinder(col->radius_bottom, col->radius_top, col->height, col->alpha, *tex,
					texture_repeat, cylinder_segments);
}

void water_splash::display_mirror_clip() const
{
	display();
}

void water_splash::render_cylinder(double radius_bottom_m, double radius_top_m, double height_m, double alpha,
				   const texture& tex, double repeat, unsigned segments)
{
	primitives::cylinder_z(radius_bottom_m, radius_top_m, column_bottom_m, height_m, std::clamp(alpha, 0.0, 1.0),
			       tex, repeat, segments, false)
		.render();
}
