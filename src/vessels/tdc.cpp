#include "vessels/tdc.h"

#include "foundation/xml.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double rad2deg = 180.0 / std::numbers::pi;

// Whole turns taken off toward zero, so a saved angle keeps its sign.
double reduce_toward_zero(const angle& a)
{
	return a.raw() - 360.0 * std::trunc(a.raw() / 360.0);
}

// A damaged file must not poison the computer with NaN or infinities.
double finite_or_zero(double v)
{
	return std::isfinite(v) ? v : 0.0;
}

}

void tdc::set_torpedo_data(double speed_ms, double runlength_m)
{
	torpedo_speed = speed_ms;
	torpedo_runlength = runlength_m;
}

void tdc::update_heading(angle h)
{
	if (bearing_tracking) {
		const double d = (h - heading).value();
		bearing += angle(d <= 180.0 ? d : d - 360.0);
	}
	heading = h;
}

void tdc::set_target_course(angle c)
{
	target_course = c;
	compute_aob(bearing_dial);
}

void tdc::compute_aob(angle b)
{
	// The bearing from the target back to the boat against the target's course.
	const double e = (b + angle(180.0) - target_course).value();
	if (e <= 180.0) {
		angleonthebow = angle(e);
		target_bow_is_left = false;
	} else {
		angleonthebow = angle(360.0 - e);
		target_bow_is_left = true;
	}
}

angle tdc::get_target_course() const
{
	return target_bow_is_left ? bearing_dial + angle(180.0) + angleonthebow
				  : bearing_dial + angle(180.0) - angleonthebow;
}

void tdc::simulate(double delta_t)
{
	// The dial turns the shorter way, at most dial_rate_deg_s.
	const double step = dial_rate_deg_s * delta_t;
	const double d = (bearing - bearing_dial).value();
	const double remaining = d <= 180.0 ? d : 360.0 - d;
	if (step >= remaining)
		bearing_dial = bearing;
	else if (d <= 180.0)
		bearing_dial += angle(step);
	else
		bearing_dial -= angle(step);

	if (angleonthebow_tracking)
		compute_aob(bearing_dial);

	valid_solution = false;
	// The torpedo must match the target's speed across the line of sight.
	const double crossing = angleonthebow.sin() * target_speed;
	if (!(torpedo_speed > 0.0))
		return;
	const double r = crossing / torpedo_speed;
	if (!std::isfinite(r) || std::fabs(r) > 1.0)
		return;
	const double deflection = std::asin(r) * rad2deg;
	// Along the line of sight the torpedo and the target close in at the torpedo's remaining
	// speed plus the target's speed towards the boat. This is the law of sines of the
	// triangle boat, target, impact point, but stays defined for a target dead ahead or
	// astern; a closing speed of 0 or below means the torpedo can never reach the target.
	const double closing = torpedo_speed * std::cos(deflection / rad2deg) + target_speed * angleonthebow.cos();
	const double runtime = target_distance / closing;
	if (!(closing > 0.0) || !std::isfinite(runtime) || runtime < 0.0)
		return;

	lead_angle = target_bow_is_left ? bearing_dial - angle(deflection) : bearing_dial + angle(deflection);
	torpedo_runtime = runtime;
	const double run = runtime * torpedo_speed;
	// A dial still turning towards the bearing (a new target, a hard turn with the bearing
	// tracker on) gives a lead that misses by the dial's lag: no shot until it is there.
	valid_solution = torpedo_runlength >= run && bearing_dial.raw() == bearing.raw();

	// The torpedo turns onto its course about a point ahead of (or, for the stern tubes,
	// behind) the periscope; the parallax corrects for that offset.
	angle a = lead_angle - heading;
	if (compute_stern_tube)
		a += angle(180.0);
	constexpr double base2 = parallax_base_m * parallax_base_m;
	const double side = std::sqrt(std::max(0.0, run * run + base2 - 2.0 * parallax_base_m * run * a.cos()));
	if (side > 0.0)
		parallaxangle = angle(std::asin(std::clamp(parallax_base_m * a.sin() / side, -1.0, 1.0)) * rad2deg);
	else
		parallaxangle = angle(0.0);
}

void tdc::save(xml_elem& parent) const
{
	xml_elem e = parent.add_child("TDC");
	e.set_attr(bearing_tracking, "bearing_tracking");
	e.set_attr(angleonthebow_tracking, "angleonthebow_tracking");
	e.set_attr(auto_mode, "auto_mode");
	e.set_attr(target_speed, "target_speed");
	e.set_attr(target_distance, "target_distance");
	e.set_attr(reduce_toward_zero(target_course), "target_course");
	e.set_attr(target_bow_is_left, "target_bow_is_left");
	e.set_attr(reduce_toward_zero(angleonthebow), "angleonthebow");
	e.set_attr(torpedo_speed, "torpedo_speed");
	e.set_attr(torpedo_runlength, "torpedo_runlength");
	e.set_attr(reduce_toward_zero(bearing), "bearing");
	e.set_attr(reduce_toward_zero(bearing_dial), "bearing_dial");
	e.set_attr(reduce_toward_zero(heading), "heading");
	e.set_attr(reduce_toward_zero(parallaxangle), "parallaxangle");
	e.set_attr(reduce_toward_zero(additional_parallaxangle), "additional_parallaxangle");
	e.set_attr(reduce_toward_zero(lead_angle), "lead_angle");
	e.set_attr(torpedo_runtime, "torpedo_runtime");
	e.set_attr(compute_stern_tube, "compute_stern_tube");
	e.set_attr(valid_solution, "valid_solution");
}

void tdc::load(const xml_elem& parent)
{
	const xml_elem e = parent.child("TDC");
	auto number = [&](const char* name) { return finite_or_zero(e.attrf(name)); };
	bearing_tracking = e.attrb("bearing_tracking");
	angleonthebow_tracking = e.attrb("angleonthebow_tracking");
	auto_mode = e.attrb("auto_mode");
	target_speed = number("target_speed");
	target_distance = number("target_distance");
	target_course = angle(number("target_course"));
	target_bow_is_left = e.attrb("target_bow_is_left");
	angleonthebow = angle(number("angleonthebow"));
	torpedo_speed = number("torpedo_speed");
	torpedo_runlength = number("torpedo_runlength");
	bearing = angle(number("bearing"));
	bearing_dial = angle(number("bearing_dial"));
	heading = angle(number("heading"));
	parallaxangle = angle(number("parallaxangle"));
	additional_parallaxangle = angle(number("additional_parallaxangle"));
	lead_angle = angle(number("lead_angle"));
	torpedo_runtime = number("torpedo_runtime");
	compute_stern_tube = e.attrb("compute_stern_tube");
	valid_solution = e.attrb("valid_solution");
}
