#include "vessels/gun_shell.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "math/tevMath.h"
#include "resources/model.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/water_splash.h"
#include "world/events.h"
#include "world/game.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

const std::string shell_model = "gun_shell.ovxml";
// The shell leaves this much flight time ahead of the muzzle point, s.
constexpr double muzzle_lead_s = 0.1;
// Below this squared length (m^2) the path of a step counts as no path.
constexpr double min_path_sq = 1e-8;
// Sample points along the path through a hull box.
constexpr unsigned voxel_samples = 10;
// A direction component this small does not clip the box.
constexpr float min_clip_component = 1e-5f;
// What a lookout sees of a shell from any side, m^2: within 2 km it is seen.
constexpr double visible_area_m2 = 100.0;

}

gun_shell::gun_shell(game& gm_) : sea_object(gm_, shell_model)
{
	mass = shell_mass_kg;
	mass_inv = 1.0 / shell_mass_kg;
}

gun_shell::gun_shell(game& gm_, const vector3t<double>& pos, angle direction, angle elevation,
		     double initial_velocity, double damage_, const sea_object* fired_by)
	: sea_object(gm_, shell_model), fired_by_name(fired_by ? vessel_name(*fired_by) : std::string())
{
	const tevMath& tm = tevMath::instance();
	// About the up axis by minus the compass direction: the model's forward axis points along it.
	const double half = angle(-direction.value() * 0.5).value();
	orientation = quaterniont<double>(tm.trig_func_interpolate(half, 1), 0, 0, tm.trig_func_interpolate(half, 0));
	mass = shell_mass_kg;
	mass_inv = 1.0 / shell_mass_kg;
	const vector3t<double> v = orientation.rotate(
		vector3t<double>(0, initial_velocity * elevation.cos(), initial_velocity * elevation.sin()));
	linear_momentum = v * mass;
	angular_momentum = vector3t<double>();
	position = pos + v * muzzle_lead_s;
	compute_helper_values();
	oldpos = position;
	damage_amount = damage_;
}

void gun_shell::simulate(double delta_t)
{
	check_collision();
	oldpos = position;
	sea_object::simulate(delta_t);
}

double gun_shell::surface_visibility(const vector2t<double>&) const
{
	return visible_area_m2;
}

sea_object::visibility_bounds gun_shell::surface_visibility_bounds() const
{
	return {visible_area_m2, visible_area_m2, true};
}

void gun_shell::check_collision()
{
	const vector3t<double> d = position - oldpos;
	const double len_sq = d.square_length();
	if (len_sq < min_path_sq)
		return;
	const double len = std::sqrt(len_sq);
	const vector3t<double> u = d * (1.0 / len);

	for (ship* s : gm.get_all_ships()) {
		// A sphere around the vessel first.
		const double r = double(s->get_width()) + double(s->get_length());
		const vector3t<double> c = s->get_pos() - oldpos;
		const double t = c.dot(u);
		const double disc = t * t - c.square_length() + r * r;
		if (disc <= 0.0)
			continue;
		const double root = std::sqrt(disc);
		const double l0 = t - root, l1 = t + root;
		const bool starts_inside = (l0 < 0.0) != (l1 < 0.0);
		if (!starts_inside && !(l0 >= 0.0 && l0 <= len) && !(l1 >= 0.0 && l1 <= len))
			continue;
		check_collision_precise(*s, oldpos - s->get_pos(), position - s->get_pos());
		if (!is_reference_ok())
			return;
	}

	if (position.z < water_test_height_m) {
		const double h = gm.compute_water_height(position.xy());
		if (h > position.z) {
			gm.spawn_water_splash(new gun_shell_water_splash(gm, position));
			position.z = h;
			gm.add_event(new event_shell_splash(position));
			kill();
		}
	}
}

void gun_shell::check_collision_precise(ship& s, const vector3t<double>& p0, const vector3t<double>& p1)
{
	const quaterniont<double> to_body = s.get_orientation().conj();
	const vector3t<float> a(to_body.rotate(p0));
	const vector3t<float> b(to_body.rotate(p1));
	const vector3t<float> dv = b - a;
	const model& m = s.get_model();
	const vector3f bmin = m.get_min(), bmax = m.get_max();

	float lo = 0.0f, hi = 1.0f;
	auto clip = [&](float a_, float d_, float mn, float mx) {
		if (std::fabs(d_) <= min_clip_component)
			return;
		const float l1 = (mn - a_) / d_, l2 = (mx - a_) / d_;
		lo = std::max(lo, std::min(l1, l2));
		hi = std::min(hi, std::max(l1, l2));
	};
	clip(a.x, dv.x, bmin.x, bmax.x);
	clip(a.y, dv.y, bmin.y, bmax.y);
	clip(a.z, dv.z, bmin.z, bmax.z);
	if (lo <= hi)
		check_collision_voxel(s, a + dv * lo, a + dv * hi);
}

void gun_shell::check_collision_voxel(ship& s, const vector3t<float>& a, const vector3t<float>& b)
{
	const model& m = s.get_model();
	const vector3i res = m.voxel_resolution;
	// A hull without a voxel grid cannot be hit.
	if (res.x < 1 || res.y < 1 || res.z < 1 || m.voxel_data.empty())
		return;
	const matrix4t<float> base = m.get_base_mesh_transformation();
	const matrix4t<float> ti = base.inverse();
	const vector3t<float> a2 = ti * a, b2 = ti * b;
	int last_cell = -1;
	for (unsigned k = 0; k <= voxel_samples; ++k) {
		const vector3t<float> p = a2 + (b2 - a2) * (float(k) / float(voxel_samples));
		const vector3i c = m.get_voxel_cell(p);
		const int cell = (c.y + c.z * res.y) * res.x + c.x;
		if (cell == last_cell)
			continue;
		last_cell = cell;
		if (m.voxel_data[std::size_t(cell)] == -1)
			continue;
		position = s.get_orientation().rotate(vector3t<double>(base * p)) + s.get_pos();
		if (&s == gm.get_player())
			gm.add_event(new event_shell_hit_own_vessel);
		if (s.damage(position, unsigned(damage_amount))) {
			// What ended a boat stands in the log, as a depth charge's kill does.
			if (dynamic_cast<const submarine*>(&s))
				s.log_loss("submarine lost: shell hit" + (fired_by_name.empty() ? "" : " from " + fired_by_name) +
					   " at " + std::to_string(std::max(0L, long(-s.get_pos().z))) + " m");
			gm.ship_sunk(&s);
		} else
			s.ignite();
		gm.add_event(new event_shell_explosion(position));
		kill();
		return;
	}
}

void gun_shell::display(const texture* caustic_map) const
{
	const double speed = velocity.length();
	if (!(speed > 0.0))
		return;
	const vector3t<double> d = velocity * (1.0 / speed);
	const vector3t<double> s(d.y, -d.x, 0);
	const vector3t<double> up = s.cross(d);
	// Columns: side, flight direction, up.
	const matrix4t<double> turn(s.x, d.x, up.x, 0, s.y, d.y, up.y, 0, s.z, d.z, up.z, 0, 0, 0, 0, 1);
	// Leaves the modelview matrix as it found it.
	glPushMatrix();
	turn.multiply_gl();
	sea_object::display(caustic_map);
	glPopMatrix();
}

void gun_shell::save(xml_elem& parent) const
{
	sea_object::save(parent);
	parent.add_child("oldpos").set_attr(oldpos);
	parent.add_child("damage_amount").set_attr(damage_amount, "value");
	if (!fired_by_name.empty())
		parent.add_child("fired_by").set_attr(fired_by_name, "name");
}

void gun_shell::load(const xml_elem& parent)
{
	sea_object::load(parent);
	const vector3t<double> from = parent.child("oldpos").attrv3();
	if (!is_finite(from))
		throw xml_error("the last position of a gun shell is not a number", parent.doc_name());
	const xml_elem d = parent.child("damage_amount");
	const double amount = d.attrf("value");
	// A hit hands the damage to the hull as whole points.
	if (!(amount >= 0.0 && amount <= double(std::numeric_limits<unsigned>::max())))
		throw xml_error("the damage \"" + d.attr("value") + "\" of a gun shell is no number of points",
				parent.doc_name());
	oldpos = from;
	damage_amount = amount;
	// Saves from before the firer was kept name none.
	fired_by_name = parent.has_child("fired_by") ? parent.child("fired_by").attr("name") : std::string();
}
