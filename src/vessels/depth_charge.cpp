/*
 * Moves a charge with the base rigid-body step and its own vertical force, sets it off in the
 * first step that ends below its depth, and keeps that depth in the saved game.
 */
#include "vessels/depth_charge.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "world/game.h"

#include <cmath>
#include <string>

namespace {

const std::string charge_model = "depth_charge.ovxml";

}

depth_charge::depth_charge(game& gm_) : sea_object(gm_, charge_model)
{
}

depth_charge::depth_charge(game& gm_, double explosion_depth_m, const vector3t<double>& pos)
	: sea_object(gm_, charge_model), explosion_depth(explosion_depth_m)
{
	position = pos;
}

void depth_charge::compute_force_and_torque(vector3t<double>& force, vector3t<double>&) const
{
	if (position.z > 0.0) {
		force.z = -gravity_ms2 * mass;
	} else {
		const double f = velocity.z / sinking_speed_ms;
		// For example, at rest in the water f is 0 and the force is -m*g. At 4 m/s downwards f*f
		// is 1 and the force is 0, so the speed holds. Sinking faster than 4 m/s gives an upward
		// force.
		force.z = mass * gravity_ms2 * (f * f - 1.0);
	}
}

void depth_charge::simulate(double delta_t)
{
	sea_object::simulate(delta_t);
	// The depth counts positive downwards and z negative, so a 30 m charge goes off once z < -30.
	if (position.z < -explosion_depth) {
		gm.dc_explosion(*this);
		kill();
	}
}

void depth_charge::save(xml_elem& parent) const
{
	sea_object::save(parent);
	parent.add_child("explosion_depth").set_attr(explosion_depth, "value");
}

void depth_charge::load(const xml_elem& parent)
{
	sea_object::load(parent);
	const xml_elem d = parent.child("explosion_depth");
	const double depth = d.attrf("value");
	// A depth that is no number is never passed: the charge would sink for ever.
	if (!std::isfinite(depth))
		throw xml_error("the explosion depth \"" + d.attr("value") + "\" of a depth charge is not a number",
				parent.doc_name());
	explosion_depth = depth;
}
