// The drive (diesel or electric) with its fuel and battery, the speed limit, what other
// vessels' sensors see and hear of the boat, and the damage a depth charge does to it.
#include "vessels/submarine.h"

#include "foundation/log.h"
#include "resources/model.h"
#include "vessels/depth_charge.h"
#include "world/events.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Depths (m) over which the echo grows from nothing to full, and the surface signature fades.
constexpr float echo_start_m = 2.0f, echo_full_m = 10.0f;
constexpr float echo_cross_section_m2 = 700.0f;
constexpr float hull_awash_m = 10.0f;
// What shows above the water at periscope depth: the periscope, the snorkel head.
constexpr float scope_visibility = 0.1f, snorkel_visibility = 0.3f;

// What shows of a hull at depth d (0 <= d < hull_awash_m) that shows `hull` m^2 surfaced. In
// single precision, whose products keep the order of their factors, so the scaled bounds of
// the hull bound the scaled hull.
float awash_visibility(float hull, float d)
{
	return hull * (hull_awash_m - d) * 0.1f;
}

// ln(100): the damage falls from 1 at the lethal radius to 0.01 at the damage radius.
constexpr double ln_100 = 4.605170186;

}

// ---- drive and battery

double submarine::get_battery_consumption_rate() const
{
	return battery_value_a * (std::exp(get_throttle_speed() / battery_value_t) - 1.0);
}

double submarine::get_battery_recharge_rate() const
{
	return 1.0 - battery_recharge_value_a * std::exp(-get_throttle_speed() / battery_recharge_value_t);
}

void submarine::calculate_fuel_factor(double delta_t)
{
	// The charge is a share of the full battery; it neither runs below empty nor above
	// full, so a step never strands it outside where the next one could move it.
	if (electric_engine) {
		battery_level -= delta_t * get_battery_consumption_rate();
	} else {
		ship::calculate_fuel_factor(delta_t);
		fuel_level = std::max(0.0, fuel_level);
		battery_level += delta_t * get_battery_recharge_rate();
	}
	battery_level = std::isfinite(battery_level) ? std::clamp(battery_level, 0.0, 1.0) : 0.0;
}

double submarine::get_max_speed() const
{
	if (electric_engine)
		return max_submerged_speed;
	if (has_snorkel() && is_submerged() && is_snorkel_up())
		return surface_max_speed / 2.0;
	return surface_max_speed;
}

void submarine::gun_manning_changed(bool is_manned)
{
	if (is_manned)
		gm.add_event(new event_gun_manned());
	else
		gm.add_event(new event_gun_unmanned());
}

// ---- signatures

float submarine::sonar_visibility(const vector2t<double>& viewer) const
{
	// The echo needs water above the hull.
	const float d = float(get_depth());
	float f = 1.0f;
	if (d <= echo_start_m)
		f = 0.0f;
	else if (d < echo_full_m)
		f = (d - echo_start_m) / (echo_full_m - echo_start_m);
	return float(get_cross_section(viewer)) / echo_cross_section_m2 * f;
}

double submarine::surface_visibility(const vector2t<double>& viewer) const
{
	const float d = float(get_depth());
	if (d < 0)
		return 0;
	if (d < hull_awash_m)
		return awash_visibility(float(sea_object::surface_visibility(viewer)), d);
	if (d <= periscope_depth) {
		const float s = (is_scope_up() ? scope_visibility : 0.0f) + (is_snorkel_up() ? snorkel_visibility : 0.0f);
		return (0.5f + 0.5f * float(get_speed() / surface_max_speed)) * s;
	}
	return 0;
}

sea_object::visibility_bounds submarine::surface_visibility_bounds() const
{
	const float d = float(get_depth());
	if (d >= 0 && d < hull_awash_m) {
		const visibility_bounds hull = sea_object::surface_visibility_bounds();
		if (!hull.known)
			return {};
		return {awash_visibility(float(hull.least), d), awash_visibility(float(hull.greatest), d), true};
	}
	// Above the water and below the hull's awash depth no viewer makes a difference.
	const double v = surface_visibility(vector2t<double>());
	return {v, v, true};
}

// ---- depth charges

void submarine::depth_charge_explosion(const depth_charge& dc)
{
	explosion_at(dc.get_pos());
}

void submarine::explosion_at(const vector3t<double>& where_charge)
{
	// An invulnerable boat (the editor's, a test's) takes no harm from charges, as from any
	// other hit.
	if (invulnerable)
		return;
	const double z = position.z;
	const double rk = lethal_radius(z), rd = damage_radius(z);
	const double d = where_charge.distance(position);
	if (d <= rk) {
		if (is_alive())
			log::instance().append(log::level_warning, "submarine lost: depth charge exploded " +
								   std::to_string(long(d)) + " m away at " +
								   std::to_string(long(-z)) + " m");
		kill();
		return;
	}
	if (d > rd || !mymodel)
		return;
	const double k = ln_100 / (rd - rk);
	const vector3t<double> extent(get_width(), get_length(), get_height());
	for (part& p : damage_status) {
		if (p.status < 0)
			continue;
		const vector3t<double> c = (p.p1 + p.p2) * 0.5;
		if (c.x == 0 && c.y == 0 && c.z == 0)
			continue;
		const vector3t<double> where = position + vector3t<double>((c.x - 0.5) * extent.x, (c.y - 0.5) * extent.y,
									  (c.z - 0.5) * extent.z);
		const double e = std::exp(k * (rk - where_charge.distance(where)));
		if (e > 0 && e <= 1)
			p.status = std::min(1.0, p.status + e);
	}
}
