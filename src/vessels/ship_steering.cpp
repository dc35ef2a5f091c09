// The rudder and its force, the engine orders and fuel, and the course controller.
#include "vessels/ship.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Fraction of the rudder's swing time that the controller allows for bringing it back.
constexpr double rudder_return_share = 0.1;
// Course error (degrees) that asks for the full allowed rudder.
constexpr double full_rudder_error_deg = 5.0;
// Within this course error and rudder angle (degrees) the ship is on its course: the rudder
// goes amidships, and the controller goes on watching the heading.
constexpr double course_reached_deg = 0.25;
constexpr double rudder_amidships_deg = 1.0;

// The 0.33333 steps are the single-precision constant, not a third.
const double third = double(0.33333f);

}

// ---- rudder

void ship::generic_rudder::simulate(double delta_t)
{
	const double step = max_turn_speed * delta_t;
	const double diff = to_angle - angle;
	if (std::fabs(diff) <= step)
		angle = to_angle;
	else
		angle += diff > 0 ? step : -step;
}

double ship::generic_rudder::deflect_factor() const
{
	return -::angle(angle).sin();
}

double ship::generic_rudder::bypass_factor() const
{
	return ::angle(angle).cos();
}

double ship::generic_rudder::compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque,
						      const vector3t<double>& local_velocity, double density,
						      double thrust) const
{
	const double f = (area * density * local_velocity.y * local_velocity.y + thrust) * deflect_factor();
	if (is_dive_plane) {
		force.z += f;
		torque.x += pos.y * f;
		torque.y -= pos.x * f;
	} else {
		force.x += f;
		torque.y += pos.z * f;
		torque.z -= pos.y * f;
	}
	return thrust * bypass_factor();
}

// ---- engine

double ship::get_throttle_speed() const
{
	const double ms = get_max_speed();
	if (throttle > 0)
		return std::min(throttle * knots_to_ms, ms);
	switch (throttle) {
	case aheadflank:
		return ms;
	case aheadfull:
		return 0.75 * ms;
	case aheadhalf:
		return 0.5 * ms;
	case aheadslow:
		return third * ms;
	case aheadsonar:
	case aheadlisten:
		return 0.25 * ms;
	case reverse:
		return -0.25 * ms;
	case reversehalf:
		return -third * ms;
	case reversefull:
		return -0.5 * ms;
	default:	// stop, and codes below reverse full
		return 0.0;
	}
}

double ship::get_throttle_accel() const
{
	const double r = get_throttle_speed() / max_speed;
	return r > 0 ? r * r * max_accel : -r * r * max_accel;
}

bool ship::screw_cavitation() const
{
	return get_throttle_speed() >= 0.75 * get_max_speed();
}

double ship::get_fuel_consumption_rate() const
{
	return consumption_a * (std::exp(get_throttle_speed() / consumption_t) - 1.0);
}

void ship::calculate_fuel_factor(double delta_t)
{
	fuel_level -= get_fuel_consumption_rate() * delta_t;
}

// ---- orders and the course controller

void ship::set_rudder(double order)
{
	rudder.to_angle = std::clamp(order / 2.0, -1.0, 1.0) * rudder.max_angle;
	head_to_fixed = 0;
}

void ship::head_to_course(const angle& course, int direction, bool hard)
{
	head_to = course;
	bool port;
	if (direction != 0) {
		port = direction < 0;
		head_to_fixed = hold_side + (port ? turn_port : turn_starboard);
	} else {
		port = (course - get_heading()).value() > 180.0;
		head_to_fixed = port ? turn_port : turn_starboard;
	}
	if (hard)
		head_to_fixed |= full_rudder;
	const double factor = hard ? 1.0 : 0.5;
	rudder.to_angle = (port ? -factor : factor) * rudder.max_angle;
}

void ship::steering_logic()
{
	if (head_to_fixed == 0)
		return;
	const double a = rudder.max_angle, s = rudder.max_turn_speed, r = rudder.angle;
	const double lim = (head_to_fixed & full_rudder) ? 1.0 : 0.5;
	const angle hdg = get_heading();

	if (head_to_fixed & hold_side) {
		// Keep turning to the ordered side until less than half a circle is left, so a
		// turn the long way round is not cut short.
		const bool port = head_to_fixed & turn_port;
		const double rem = port ? (hdg - head_to).value() : (head_to - hdg).value();
		if (rem >= 180.0) {
			rudder.to_angle = (port ? -lim : lim) * a;
			return;
		}
		head_to_fixed &= ~hold_side;
	}

	double d = (head_to - hdg).value();
	if (d > 180.0)
		d -= 360.0;
	// Lead the error by the turn the ship makes while the rudder swings over and back.
	const double w = get_turn_velocity();
	const double y = d + w * a / s + rudder_return_share * w * r / s;
	const double c = std::clamp(y / full_rudder_error_deg, -lim, lim);
	rudder.to_angle = c * a;
	head_to_fixed = (c < 0 ? turn_port : turn_starboard) | (head_to_fixed & full_rudder);

	// On course the rudder stands amidships, but the course stays held: on waves a hull with
	// its rudder amidships does not keep its heading (the rolling turns it), so the
	// controller takes the rudder again as soon as the heading leaves the course, as a
	// helmsman would. Only a new order, a rudder order or placing the ship ends it.
	if (std::fabs(d) <= course_reached_deg && std::fabs(r) < rudder_amidships_deg)
		rudder.to_angle = 0;
}

void ship::hold_course()
{
	if (head_to_fixed == 0)
		head_to_course(head_to, 0, false);
}

void ship::manipulate_heading(angle hdg)
{
	sea_object::manipulate_heading(hdg);
	head_to = get_heading();
	head_to_fixed = 0;
}

std::pair<angle, double> ship::bearing_and_range_to(const sea_object& other) const
{
	const vector2t<double> d = other.get_pos().xy() - position.xy();
	const double range = d.length();
	if (d.x == 0 && d.y == 0)
		return {angle(0), range};
	return {angle(90.0 - std::atan2(d.y, d.x) * 180.0 / std::numbers::pi), range};
}

angle ship::estimate_angle_on_the_bow(const angle& target_bearing, const angle& target_heading)
{
	double a = (target_bearing + angle(180.0) - target_heading).value();
	if (a > 180.0)
		a -= 360.0;
	return angle(a);
}
