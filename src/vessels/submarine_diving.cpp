// Diving: the tanks, the dive planes and their automatic depth steering, the ballast logic,
// the dive states, the periscope and the snorkel.
#include "vessels/submarine.h"

#include "foundation/log.h"
#include "foundation/xml.h"
#include "resources/model.h"
#include "world/events.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

namespace {

// An order to surface is any ordered depth above this z (m).
constexpr double surface_order_z = -1.0;
// A boat ordered up counts as surfaced within this z of the surface (m).
constexpr double surfaced_z = -2.0;
// A crash dive ends at this share of the alarm depth.
constexpr double crash_dive_share = 0.8;
// The automatic steering settles within this depth (m) once the bow plane is nearly level
// (degrees).
constexpr double settled_depth_m = 0.25;
constexpr double settled_plane_deg = 1.0;
// The controller's full plane angle is reached this far (m) from the ordered depth.
constexpr double steering_range_m = 5.0;
// A boat that settled at its depth is steered again once it has drifted this far (m).
constexpr double resume_steering_m = 1.0;
// Plane orders below this fraction count as the centre order.
constexpr double centre_order = 0.001;
// An order to periscope depth is kept this far (m) above the depth at which the periscope
// still reaches out of the water, so that the small swings of the hold never take it under.
constexpr double periscope_margin_m = 0.5;
// Below periscope depth a boat ordered there aims this far (m) above it instead, so that it
// comes up through the last metres briskly, not creeping toward the depth it will hold with
// the periscope out of reach all the while.
constexpr double periscope_lead_m = 2.0;
// Depth keeping by the ballast tanks, which hold the boat where the planes have no speed to
// work with: the tanks make the boat heavier or lighter than the water it displaces by what
// gives it the acceleration of a critically damped spring toward its depth, with this
// natural frequency (rad/s), up to this acceleration (m/s^2) either way.
constexpr double trim_frequency = 0.08;
constexpr double trim_max_accel = 0.02;

}

// ---- tanks

void submarine::tank::simulate(double delta_t)
{
	if (flood_valve)
		fill = std::clamp(fill + delta_t * fill_rate, 0.0, volume);
}

double submarine::tank::push_air_inside(double amount)
{
	const double m = std::clamp(fill, 0.0, std::max(amount, 0.0));
	fill = std::clamp(fill - m, 0.0, volume);
	flood_valve = false;
	return amount - m;
}

void submarine::tank::save(xml_elem& parent) const
{
	parent.set_attr(fill, "fill");
	parent.set_attr(flood_valve, "flood_valve_open");
}

void submarine::tank::load(const xml_elem& parent)
{
	// Water beyond the tank, or less than none, is taken as the nearest possible fill.
	const double f = parent.attrf("fill");
	fill = std::isfinite(f) ? std::clamp(f, 0.0, volume) : 0.0;
	flood_valve = parent.attrb("flood_valve_open");
}

double submarine::push_air_to_ballast_tanks(double amount)
{
	for (tank& t : tanks)
		if (t.tank_type == tank::ballast)
			amount = t.push_air_inside(amount);
	return amount;
}

double submarine::submerged_displacement_kg() const
{
	return mymodel ? mymodel->get_base_mesh().volume * water_density_kg_m3 : 0.0;
}

// ---- orders

bool submarine::deck_gun_manned()
{
	return has_deck_gun() && is_gun_manned();
}

void submarine::prepare_dive_events()
{
	gm.add_event(new event_preparing_to_dive());
	if (deck_gun_manned()) {
		unman_guns();
		gm.add_event(new event_unmanning_gun());
	}
}

void submarine::dive_to_depth(unsigned d)
{
	if (dive_state == surfaced) {
		// Announced only when the gun crew has to come down first.
		if (deck_gun_manned())
			prepare_dive_events();
		dive_state = preparing_to_dive;
	} else if (dive_state == crash_diving) {
		dive_state = submerged;
	}
	dive_to = -double(d);
	permanent_dive = false;
	depth_held = false;
}

void submarine::start_submerged()
{
	if (position.z >= 0.0)
		return;
	dive_state = submerged;
	electric_engine = !snorkelup;
	dive_to = position.z;
	permanent_dive = true;
	depth_held = true;
	for (generic_rudder* r : {&bow_depth_rudder, &stern_depth_rudder})
		r->angle = r->to_angle = 0.0;
	// The water that makes the boat as heavy as the water it displaces, spread over the
	// ballast tanks by their volume with the valves shut: the tanks then have nothing to
	// do until the boat drifts.
	double ballast_m3 = 0.0, trim_water_m3 = 0.0;
	for (const tank& t : tanks) {
		if (t.tank_type == tank::ballast)
			ballast_m3 += t.volume;
		else
			trim_water_m3 += t.fill;
	}
	const double needed_m3 = (submerged_displacement_kg() - mass) / water_density_kg_m3 - trim_water_m3;
	const double share = ballast_m3 > 0.0 ? std::clamp(needed_m3 / ballast_m3, 0.0, 1.0) : 0.0;
	for (tank& t : tanks)
		if (t.tank_type == tank::ballast) {
			t.fill = share * t.volume;
			t.set_flood_valve(false);
		}
}

void submarine::crash_dive()
{
	if (dive_state == surfaced) {
		if (deck_gun_manned())
			prepare_dive_events();
		dive_state = preparing_to_crash_dive;
	}
	dive_to = -alarm_depth;
	permanent_dive = false;
	depth_held = false;
}

void submarine::set_planes_to(double x)
{
	x = std::clamp(x, -1.0, 1.0);
	if (dive_state == surfaced) {
		// A boat on the surface cannot rise any further; planes down take it under like any
		// other order to dive, with the gun crew sent below first. The centre order holds the
		// present depth here too.
		if (x < 0)
			return;
		if (x >= centre_order) {
			if (deck_gun_manned())
				prepare_dive_events();
			dive_state = preparing_to_dive;
		}
	}
	const bool centre = x >= 0 && x < centre_order;
	if (centre) {
		dive_to = position.z;
		permanent_dive = false;
	}
	if (dive_state == crash_diving)
		dive_state = submerged;
	bow_depth_rudder.to_angle = x * bow_depth_rudder.max_angle;
	stern_depth_rudder.to_angle = x * stern_depth_rudder.max_angle;
	if (!centre)
		permanent_dive = true;
	depth_held = false;
}

void submarine::set_bow_depth_rudder(double x)
{
	bow_depth_rudder.to_angle = x * bow_depth_rudder.max_angle;
	permanent_dive = true;
	depth_held = false;
}

void submarine::set_stern_depth_rudder(double x)
{
	stern_depth_rudder.to_angle = x * stern_depth_rudder.max_angle;
	permanent_dive = true;
	depth_held = false;
}

// ---- automatic depth and ballast

void submarine::hold_depth()
{
	// Level planes hold a trimmed boat only roughly: the tanks keep it within a few hundred
	// kilograms of neutral, so it drifts. Once it has drifted away from the depth it aims at,
	// the automatic steering takes over again; at periscope depth that is as soon as it sinks
	// out of the periscope's reach, where the aim moves up.
	if (depth_held && std::fabs(position.z - steering_target_z()) > resume_steering_m) {
		permanent_dive = false;
		depth_held = false;
	}
}

double submarine::steering_target_z() const
{
	const bool ordered_down = dive_state == submerged || dive_state == crash_diving ||
				  dive_state == preparing_to_crash_dive;
	if (!ordered_down)
		return 0.0;
	// The order to periscope depth is its whole metres: held right there, the boat would be
	// below the periscope's reach half of the time. Aimed at the depth it holds from below,
	// it would come up the last metre at a few centimetres a second, looking settled on the
	// gauge while the periscope is still out of reach.
	const double d = -dive_to;
	if (d > periscope_depth - periscope_margin_m && d <= periscope_depth)
		return -(periscope_depth - (get_depth() > periscope_depth ? periscope_lead_m : periscope_margin_m));
	return dive_to;
}

double submarine::trim_target_kg() const
{
	// Only a boat under water that keeps an ordered depth (not one whose planes the crew
	// holds) trims away from neutral.
	if (dive_state != submerged || (permanent_dive && !depth_held))
		return 0.0;
	const double dz = position.z - steering_target_z();
	const double w = velocity.z;
	const double accel = std::clamp(trim_frequency * trim_frequency * dz + 2.0 * trim_frequency * w,
					-trim_max_accel, trim_max_accel);
	return accel * (mass + mass_flooded_tanks) / gravity_ms2;
}

void submarine::depth_steering_logic()
{
	const double dz = position.z - steering_target_z();
	const generic_rudder& b = bow_depth_rudder;
	const generic_rudder& s = stern_depth_rudder;
	const double w = local_velocity.z;
	// Leads the planes by the time they need to swing, so the boat does not overshoot.
	const double h = dz + (b.max_angle / b.max_turn_speed + s.max_angle / s.max_turn_speed) * w +
			 0.1 * (b.angle / b.max_turn_speed + s.angle / s.max_turn_speed) * w;
	const double v = std::clamp(h, -steering_range_m, steering_range_m);
	bow_depth_rudder.to_angle = b.max_angle * v / steering_range_m;
	stern_depth_rudder.to_angle = s.max_angle * v / steering_range_m;
	// Settles only at an ordered depth under water: a boat still preparing to dive is at its
	// target (the surface) and would otherwise hold level planes before it ever went down.
	if (dive_state == submerged && std::fabs(dz) <= settled_depth_m && std::fabs(b.angle) < settled_plane_deg) {
		permanent_dive = true;
		depth_held = true;
		bow_depth_rudder.to_angle = 0;
		stern_depth_rudder.to_angle = 0;
	}
}

void submarine::ballast_tank_control_logic(double delta_t)
{
	if (dive_state == surfaced || dive_state == preparing_to_dive || (!permanent_dive && dive_to > surface_order_z)) {
		push_air_to_ballast_tanks(delta_t);
		return;
	}
	if (dive_state == crash_diving) {
		for (tank& t : tanks)
			if (t.tank_type == tank::ballast)
				t.set_flood_valve(true);
		return;
	}
	// Trim to the weight that keeps the ordered depth (neutral while the planes are held):
	// too heavy blows, too light floods. What one step of either changes is half taken as a
	// band around the aim, where the valves shut: flooding is several times faster than
	// blowing, and a boat that flooded whenever it was the least bit light would be heavy by
	// half a step of flooding on the average, and sink for ever where the planes cannot help.
	double flood_kg = 0;
	for (const tank& t : tanks)
		if (t.tank_type == tank::ballast)
			flood_kg += std::min(t.fill_rate * delta_t, t.volume - t.fill) * water_density_kg_m3;
	const double blow_kg = delta_t * water_density_kg_m3;
	const double f = mass + mass_flooded_tanks - submerged_displacement_kg() - trim_target_kg();
	if (f > 0.5 * blow_kg) {
		push_air_to_ballast_tanks(delta_t);
	} else {
		const bool flood = f < -0.5 * flood_kg;
		for (tank& t : tanks)
			if (t.tank_type == tank::ballast)
				t.set_flood_valve(flood);
	}
}

void submarine::warn_near_crush_depth()
{
	const double depth = get_depth();
	if (crush_warned) {
		crush_warned = depth > (crush_warning_share - crush_warning_rearm_share) * max_depth;
		return;
	}
	if (depth <= crush_warning_share * max_depth || !is_alive())
		return;
	crush_warned = true;
	log::instance().append(log::level_warning, "submarine at " + std::to_string(long(depth)) +
								   " m, near its crush depth of " +
								   std::to_string(long(max_depth)) + " m");
	if (gm.get_player() == this)
		gm.add_event(new message_event(crush_depth_text));
}

void submarine::dive_state_transitions()
{
	switch (dive_state) {
	case preparing_to_dive:
	case preparing_to_crash_dive:
		electric_engine = false;
		if (!deck_gun_manned()) {
			dive_state = dive_state == preparing_to_dive ? submerged : crash_diving;
			// Below the surface the diesels have no air: the motors take over.
			electric_engine = !snorkelup;
		}
		break;
	case submerged:
		if (dive_to > surface_order_z && position.z > surfaced_z) {
			electric_engine = false;
			dive_state = surfaced;
		}
		break;
	case crash_diving:
		if (position.z < -crash_dive_share * alarm_depth)
			dive_state = submerged;
		break;
	default:
		break;
	}
	// Whatever the orders or a loaded state say: no diesel below snorkel depth without a
	// raised snorkel.
	if (!electric_engine && get_depth() > snorkel_depth && !(snorkelup && has_snorkel()))
		electric_engine = true;
}

// ---- forces

void submarine::compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const
{
	ship::compute_force_and_torque(force, torque);
	vector3t<double> f, t;
	bow_depth_rudder.compute_force_and_torque(f, t, local_velocity, water_density_kg_m3, 0.0);
	// The stern plane sits in the screw's wash.
	const double wash = get_throttle_accel() * mass * rudder.deflect_factor();
	const double r = stern_depth_rudder.compute_force_and_torque(f, t, local_velocity, water_density_kg_m3, wash);
	f.y += r - wash;
	force += orientation.rotate(f);
	torque += orientation.rotate(t);
	for (const tank& tk : tanks) {
		const double w = -gravity_ms2 * water_density_kg_m3 * tk.fill;
		torque += orientation.rotate(vector3t<double>(tk.pos.y * w, -tk.pos.x * w, 0));
	}
}

// ---- periscope and snorkel

void submarine::scope_to_level(float level)
{
	scope_raise_to_level = level > 0 ? std::min(level, 1.0f) : 0.0f;
}

bool submarine::set_snorkel_up(bool up)
{
	if (!has_snorkel() || get_depth() > snorkel_depth)
		return false;
	snorkelup = up;
	electric_engine = !up;
	return true;
}
