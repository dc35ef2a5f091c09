// The rigid body, life cycle, sensors and drawing of a sea object. Construction from a
// specification, the skins and the saved state are in sea_object_spec.cpp.
#include "vessels/sea_object.h"

#include "foundation/error.h"
#include "math/tevMath.h"
#include "resources/model.h"
#include "vessels/sensors.h"
#include "world/ai.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double rad2deg = 180.0 / std::numbers::pi;

// Below this rotation per step (radians) the orientation is left exactly as it is.
constexpr double min_rotation_rad = 1e-8;
// The orientation is renormalised when its square length drifts further than this from 1.
constexpr double max_norm_drift = 1e-8;
// The detection lists are refreshed at this interval, s.
constexpr double detection_interval_s = 1.0;

}

sea_object::sea_object(game& gm_, const std::string& modelname_)
	: gm(gm_), modelname(modelname_)
{
	// The check comes before take_model(), so an empty name never reaches the model loader.
	if (modelname.empty())
		throw error("sea_object: an object made from a model name needs a model name");
	// Shells, charges and splashes are denser than the hulls of ships.
	constexpr double small_object_density_kg_m3 = 1100.0;
	take_model(modelname, small_object_density_kg_m3, nullptr, modelname);
	// This registers the default layout with the model; the destructor unregisters it.
	set_skin_layout(model::default_layout);
}

sea_object::~sea_object()
{
	// A layout still registered would keep its textures loaded at the shared model.
	if (mymodel && !skin_name.empty()) {
		// The destructor must not let an exception out, so a failed unregister is dropped.
		try {
			mymodel->unregister_layout(skin_name);
		} catch (...) {
		}
	}
}

// ---- physics

void sea_object::compute_force_and_torque(vector3t<double>& force, vector3t<double>&) const
{
	// The base body feels gravity alone and no torque; subclasses replace this.
	force.z = -gravity_ms2 * mass;
}

vector3t<double> sea_object::world_angular_velocity() const
{
	// The inverse inertia tensor is in the body frame, so the momentum is turned into it, scaled,
	// and the result turned back to world axes.
	const vector3t<double> body_l = orientation.conj().rotate(angular_momentum);
	return orientation.rotate(inertia_tensor_inv * body_l);
}

void sea_object::pass_dead_stages()
{
	// After kill() each further step throws: dead becomes dead_second_step, that becomes defunct,
	// and defunct stays. An inactive object falls through and is simulated.
	switch (alive_stat) {
	case defunct:
		throw is_dead_exception();
	case dead_second_step:
		alive_stat = defunct;
		throw is_dead_exception();
	case dead:
		alive_stat = dead_second_step;
		throw is_dead_exception();
	default:
		break;
	}
}

void sea_object::simulate(double delta_t)
{
	pass_dead_stages();

	// A target that has died is dropped so the object holds no dead target.
	if (target && !target->is_alive())
		target = nullptr;
	// kill() raises the drop counter. When it has moved since the last compress, entries that are
	// no longer valid references are removed from the visible and radar lists.
	if (const unsigned long dropped = references_dropped.load(std::memory_order_relaxed); dropped != lists_cleared_at) {
		compress(visible_objects);
		compress(radar_objects);
		lists_cleared_at = dropped;
	}

	// With a 0.25 s step the lists are rebuilt every fourth step; the timer runs on game time.
	if (detect_other_sea_objects()) {
		detection_timer -= delta_t;
		if (detection_timer <= 0.0) {
			visible_objects = gm.visible_sea_objects(this);
			radar_objects = gm.radar_sea_objects(this);
			sonar_objects = gm.sonar_sea_objects(this);
			detection_timer = detection_interval_s;
			// no_count makes the next step compress the fresh lists against the current counter.
			lists_cleared_at = no_count;
		}
	}

	vector3t<double> force, torque;
	compute_force_and_torque(force, torque);

	// Explicit step: position and orientation move with the momenta from before this
	// step's forces.
	position += linear_momentum * (mass_inv * delta_t);
	linear_momentum += force * delta_t;

	// The angular velocity times the step gives a rotation vector; its length is the angle turned
	// in this step.
	const vector3t<double> w = world_angular_velocity() * delta_t;
	const double theta = w.length();
	if (theta > min_rotation_rad) {
		// The full angle theta in both parts (see the header).
		const double deg = theta * rad2deg;
		const tevMath& tm = tevMath::instance();
		const quaterniont<double> r(tm.trig_func_interpolate(deg, 1),
					    w * (tm.trig_func_interpolate(deg, 0) / theta));
		// w is in world axes, so the turn is applied from the left.
		orientation = r * orientation;
		const double n = orientation.square_length();
		// Renormalising only past the drift bound saves a square root on most steps.
		if (std::fabs(n - 1.0) > max_norm_drift)
			orientation = orientation * (1.0 / std::sqrt(n));
	}

	// Like the linear momentum, the angular momentum takes this step's torque only after the
	// orientation has moved.
	angular_momentum += torque * delta_t;
	compute_helper_values();
}

void sea_object::compute_helper_values()
{
	// Every derived value comes from the momenta and the orientation, so any code that changes
	// those must call this afterwards.
	velocity = linear_momentum * mass_inv;
	local_velocity = orientation.conj().rotate(velocity);
	// The body's forward axis is +y, and its projection on the sea plane gives the heading.
	const vector3t<double> forward = orientation.rotate(vector3t<double>(0, 1, 0));
	heading = angle(forward.xy());
	const vector3t<double> wb = inertia_tensor_inv * orientation.conj().rotate(angular_momentum);
	// Body z is the turn axis, x the pitch axis and y the roll axis, in degrees per second.
	turn_velocity = wb.z * rad2deg;
	pitch_velocity = wb.x * rad2deg;
	roll_velocity = wb.y * rad2deg;
}

void sea_object::manipulate_speed(double localforwardspeed)
{
	// Only the forward component changes; the sideways and vertical local speeds are kept.
	local_velocity.y = localforwardspeed;
	linear_momentum = orientation.rotate(local_velocity * mass);
	compute_helper_values();
}

void sea_object::manipulate_heading(angle hdg)
{
	// The heading is reduced toward zero: 450 gives 90 and -450 gives -90.
	const double h = hdg.raw() - std::trunc(hdg.raw() / 360.0) * 360.0;
	const tevMath& tm = tevMath::instance();
	// Clockwise seen from above is a negative turn about +z.
	orientation = quaterniont<double>(tm.trig_func_interpolate(-h / 2, 1), 0, 0,
					  tm.trig_func_interpolate(-h / 2, 0));
	// The old local velocity is turned with the new orientation, so the course follows the
	// heading.
	linear_momentum = orientation.rotate(local_velocity * mass);
	compute_helper_values();
}

vector2t<double> sea_object::get_engine_noise_source() const
{
	// The source lies 0.3 hull lengths astern. At heading 90 on a 100 m hull it sits 30 m west of
	// the centre.
	const double behind = double(0.3f) * double(get_length());
	const angle h = get_heading();
	return vector2t<double>(position.x - behind * h.sin(), position.y - behind * h.cos());
}

// ---- sensors

void sea_object::set_sensor(sensor_system ss, sensor* s)
{
	// A slot out of range is ignored. Otherwise the slot takes ownership of `s` in place of its
	// sensor.
	if (ss >= last_sensor_system)
		return;
	sensors[ss].reset(s);
}

sensor* sea_object::get_sensor(sensor_system ss)
{
	return ss < last_sensor_system ? sensors[ss].get() : nullptr;
}

const sensor* sea_object::get_sensor(sensor_system ss) const
{
	return ss < last_sensor_system ? sensors[ss].get() : nullptr;
}

double sea_object::get_cross_section(const vector2t<double>& viewer) const
{
	if (!mymodel)
		return 0.0;
	// The bearing from the viewer, taken relative to the heading, is the aspect the model's
	// cross-section is read at.
	const angle bearing(position.xy() - viewer);
	const double aspect = (bearing - heading).value();
	return mymodel->get_cross_section(float(aspect));
}

double sea_object::surface_visibility(const vector2t<double>& viewer) const
{
	return float(get_cross_section(viewer));
}

sea_object::visibility_bounds sea_object::surface_visibility_bounds() const
{
	// Without a model every viewer reads 0 at once anyway. With a heading that is not finite
	// the reading throws, and the sensor has to see that.
	if (!mymodel || !std::isfinite(heading.raw()))
		return {};
	const auto [least, greatest] = mymodel->get_cross_section_bounds();
	if (!std::isfinite(least) || !std::isfinite(greatest))
		return {};
	return {least, greatest, true};
}

// ---- life cycle

std::string sea_object::get_description(unsigned detail) const
{
	// Detail 0 is far and 1 is medium; any higher detail reads as near.
	switch (detail) {
	case 0:
		return descr_far;
	case 1:
		return descr_medium;
	default:
		return descr_near;
	}
}

bool sea_object::damage(const vector3t<double>&, unsigned)
{
	// A body with no damage model is destroyed by any hit.
	kill();
	return true;
}

void sea_object::set_target(sea_object* s)
{
	// A null or dead target leaves the current target unchanged.
	if (s && s->is_alive())
		target = s;
}

unsigned sea_object::calc_damage() const
{
	return is_dead() ? 100 : 0;
}

void sea_object::set_inactive()
{
	if (alive_stat == defunct)
		throw error("illegal alive_stat switch (defunct to inactive)");
	if (alive_stat == dead)
		throw error("illegal alive_stat switch (dead to inactive)");
	alive_stat = inactive;
}

void sea_object::kill()
{
	if (alive_stat == defunct)
		throw error("illegal alive_stat switch (defunct to dead)");
	// The drop is counted only while the object is still a valid reference. The counter tells
	// other objects' steps to clean their lists.
	if (is_reference_ok())
		references_dropped.fetch_add(1, std::memory_order_relaxed);
	alive_stat = dead;
}

// ---- model and drawing

model& sea_object::get_model()
{
	if (!mymodel)
		throw error("sea_object::get_model(), no model set");
	return *mymodel;
}

const model& sea_object::get_model() const
{
	if (!mymodel)
		throw error("sea_object::get_model(), no model set");
	return *mymodel;
}

void sea_object::display(const texture* caustic_map) const
{
	if (!mymodel)
		return;
	// The layout is selected before each draw, so objects that share a model each appear in their
	// own skin.
	mymodel->set_layout(skin_name);
	mymodel->display(caustic_map);
}

void sea_object::display_mirror_clip() const
{
	if (!mymodel)
		return;
	mymodel->set_layout(skin_name);
	mymodel->display_mirror_clip();
}

void sea_object::set_skin_layout(const std::string& layout)
{
	// Asking for the current layout again does nothing.
	if (layout == skin_name)
		return;
	if (mymodel) {
		// The new layout first: if its textures fail to load, the old one stays in place.
		if (!layout.empty())
			mymodel->register_layout(layout);
		if (!skin_name.empty())
			mymodel->unregister_layout(skin_name);
	}
	skin_name = layout;
}

// ---- collision response

vector3t<double> sea_object::compute_linear_velocity(const vector3t<double>& p) const
{
	// The speed of a point of the body is the centre's velocity plus omega cross the lever arm.
	return velocity + world_angular_velocity().cross(p - position);
}

double sea_object::compute_collision_response_value(const vector3t<double>& p, const vector3t<double>& n) const
{
	const vector3t<double> r = p - position;
	const vector3t<double> body = inertia_tensor_inv * orientation.conj().rotate(r.cross(n));
	// The value is 1/m + n·((I⁻¹(r×n))×r), with I⁻¹ applied in the body frame: how strongly a unit
	// impulse along n at p changes the point's speed along n.
	return mass_inv + n.dot(orientation.rotate(body).cross(r));
}

void sea_object::apply_collision_impulse(const vector3t<double>& p, const vector3t<double>& impulse)
{
	linear_momentum += impulse;
	// The impulse gives angular momentum r×J about the centre.
	angular_momentum += (p - position).cross(impulse);
	compute_helper_values();
}

unsigned sea_object::get_min_max_voxel_index_for_polyset(const std::vector<polygon_t<double>>& polys,
							 vector3i& voxmin, vector3i& voxmax) const
{
	const model& m = get_model();
	const vector3i res = m.voxel_resolution;
	// The minimum starts at the resolution and the maximum at -1, so the first corner sets both.
	voxmin = res;
	voxmax = vector3i(-1, -1, -1);
	const matrix4t<float> to_model = m.get_base_mesh_transformation().inverse();
	const quaterniont<double> to_body = orientation.conj();
	for (const polygon_t<double>& poly : polys) {
		if (poly.size() < 3)
			continue;
		for (const vector3t<double>& corner : poly.points) {
			const vector3t<float> body(to_body.rotate(corner - position));
			const vector3i v = m.get_voxel_cell(to_model * body);
			voxmin = voxmin.min(v);
			voxmax = voxmax.max(v);
		}
	}
	const vector3i extent = voxmax - voxmin;
	// With no polygon of three corners the box stays inverted and the count is 0.
	if (extent.x < 0 || extent.y < 0 || extent.z < 0)
		return 0;
	// The count includes both ends: cells from (2,3,4) to (3,3,6) give 2*1*3 = 6.
	return unsigned((extent.x + 1) * (extent.y + 1) * (extent.z + 1));
}

// ---- helpers

void sea_object::compress(std::vector<sea_object*>& vec)
{
	std::erase_if(vec, [](const sea_object* o) { return !o->is_reference_ok(); });
}

void sea_object::compress(std::list<sea_object*>& lst)
{
	std::erase_if(lst, [](const sea_object* o) { return !o->is_reference_ok(); });
}

void sea_object::meters2degrees(double x, double y, bool& west, unsigned& degx, unsigned& minx, bool& south,
				unsigned& degy, unsigned& miny)
{
	auto convert = [](double value, unsigned& deg, unsigned& min) {
		// The metres become degrees along the earth's perimeter. Only the size counts here, and
		// the sign is returned apart.
		const double a = std::fabs(value * 360.0 / earth_perimeter_m);
		deg = unsigned(a);
		// Adding 0.5 and truncating rounds to the nearest minute: 12.5 degrees gives 12 and 30.
		min = unsigned((a - deg) * 60.0 + 0.5);
		// 59.5 minutes and more round to the next whole degree: 30/0, never 29/60.
		if (min == 60) {
			++deg;
			min = 0;
		}
	};
	convert(x, degx, minx);
	convert(y, degy, miny);
	// The sign comes from the metres, since the degrees hold only the size.
	west = x < 0;
	south = y < 0;
}

void sea_object::degrees2meters(bool west, unsigned degx, unsigned minx, bool south, unsigned degy,
				unsigned miny, double& x, double& y)
{
	// This is the inverse in whole minutes, so a round trip moves a point by up to half a minute.
	x = (west ? -1.0 : 1.0) * (degx + minx / 60.0) * earth_perimeter_m / 360.0;
	y = (south ? -1.0 : 1.0) * (degy + miny / 60.0) * earth_perimeter_m / 360.0;
}
