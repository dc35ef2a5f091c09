#include "vessels/airplane.h"

#include "foundation/xml.h"
#include "math/tevMath.h"

namespace {

double sgn(double x)
{
	return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

// The rotation by `deg` degrees about a body axis, half-angle sine and cosine from the tables.
quaterniont<double> body_turn(double deg, const vector3t<double>& axis)
{
	const tevMath& tm = tevMath::instance();
	const double half = angle(deg * 0.5).value();
	return quaterniont<double>(tm.trig_func_interpolate(half, 1), axis * tm.trig_func_interpolate(half, 0));
}

}

airplane::airplane(game& gm_, const xml_elem& spec) : sea_object(gm_, spec)
{
}

void airplane::simulate(double delta_t)
{
	// The flight step replaces the base step, but not the life cycle: a shot-down airplane
	// still passes its dead stages and is removed.
	pass_dead_stages();

	const quaterniont<double>& q = orientation;
	const double m = get_mass();
	const vector3t<double> u = q.conj().rotate(velocity);	// body frame
	const vector3t<double> drag(-sgn(u.x) * u.x * u.x * get_antislide_factor(),
				    -sgn(u.y) * u.y * u.y * get_drag_factor(),
				    -sgn(u.z) * u.z * u.z * get_antilift_factor());
	const vector3t<double> forward = q.rotate(vector3t<double>(0, 1, 0));
	const vector3t<double> up = q.rotate(vector3t<double>(0, 0, 1));
	// The drag factors give accelerations as they stand.
	const vector3t<double> accel = (forward * get_engine_thrust() + up * (get_lift_factor() * u.y * u.y) +
					vector3t<double>(0, 0, -gravity_ms2 * m)) * (1.0 / m) +
				       q.rotate(drag);
	position += velocity * delta_t + accel * (0.5 * delta_t * delta_t);
	velocity += accel * delta_t;
	// The base's saved state holds the momentum: keep it in step with the velocity.
	linear_momentum = velocity * mass;

	const double p = pitchfactor * get_pitch_deg_per_sec() * delta_t;
	const double r = rollfactor * get_roll_deg_per_sec() * delta_t;
	orientation = orientation * body_turn(p, vector3t<double>(1, 0, 0)) * body_turn(r, vector3t<double>(0, 1, 0));
	// The table values are not exactly unit; without this the plane would slowly scale itself.
	orientation.normalize();
}

void airplane::save(xml_elem& parent) const
{
	sea_object::save(parent);
	xml_elem am = parent.add_child("air_motion");
	am.set_attr(rollfactor, "rollfac");
	am.set_attr(pitchfactor, "pitchfac");
}

void airplane::load(const xml_elem& parent)
{
	sea_object::load(parent);
	const xml_elem am = parent.child("air_motion");
	rollfactor = am.attrf("rollfac");
	pitchfactor = am.attrf("pitchfac");
}
