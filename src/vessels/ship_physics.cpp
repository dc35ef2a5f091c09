// The forces on a ship: buoyancy and weight voxel by voxel, drag along each body axis, the
// screw's thrust, the rudder and the drag against turning.
#include "vessels/ship.h"

#include "resources/model.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float gravity_f = float(sea_object::gravity_ms2);
// Sideways and vertical drag per unit of mass, relative to the forward drag law.
constexpr double side_drag = 1.0;
constexpr double vertical_drag = 0.2;
// Below this forward speed (m/s) the drag grows linearly, so a slow ship comes to rest.
constexpr double linear_drag_speed_ms = 1.0;
// Turning drag: 1/8 of a flat plate's, with a linear part that damps slow turns.
constexpr double turn_drag_scale = 0.125;
constexpr double turn_drag_linear = 0.2;

// Drag torque against one angular velocity component (rad/s).
double turn_drag(double w, double factor)
{
	const double m = (w * w + turn_drag_linear * std::fabs(w)) * factor;
	return w > 0 ? -m : (w < 0 ? m : 0.0);
}

}

double ship::get_turn_drag_area() const
{
	return mymodel ? mymodel->get_cross_section(90.0f) * 0.5 : 0.0;
}

void ship::compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const
{
	// ---- voxels: buoyancy and weight, world frame relative to the ship's position
	float vfz = 0;
	vector3f vtorque;
	if (mymodel && !mymodel->voxels.empty()) {
		const model& m = *mymodel;
		const vector3f& vs = m.voxel_size;
		// Scaled so that the voxels' volumes add up to the hull's.
		const float v_unit = float(m.get_base_mesh().volume / m.total_volume_by_voxels) * vs.x * vs.y * vs.z;
		const float b0 = v_unit * gravity_f * float(water_density_kg_m3);
		matrix4t<float> scale;
		scale.elem(0, 0) = vs.x;
		scale.elem(1, 1) = vs.y;
		scale.elem(2, 2) = vs.z;
		const matrix4t<float> mt = quaterniont<float>(float(orientation.s), vector3f(orientation.v)).rotation_matrix() *
					   m.get_base_mesh_transformation() * scale;
		const float inv_radius = 1.0f / m.voxel_radius;
		const float fm = float(mass);
		const vector3f pos(position);
		for (std::size_t i = 0; i < m.voxels.size(); ++i) {
			const model::voxel& v = m.voxels[i];
			const vector3f r = mt * v.relative_position;
			const float h = float(gm.compute_water_height(vector2t<double>(pos.x + r.x, pos.y + r.y)));
			const float d = std::clamp((pos.z + r.z - h) * inv_radius, -1.0f, 1.0f);
			float fz = -gravity_f * voxel_flooding[i] - gravity_f * fm * v.relative_mass;
			// Full buoyancy a voxel radius or more below the surface, none as far above.
			if (d < 1.0f)
				fz += b0 * v.part_of_volume * (1.0f - (d + 1.0f) * 0.5f);
			vfz += fz;
			// r x (0, 0, fz)
			vtorque.x += r.y * fz;
			vtorque.y -= r.x * fz;
		}
	}

	// ---- body frame: rudder, thrust and drag
	const vector3t<double>& v = local_velocity;
	vector3t<double> bf, bt;
	const double thrust = get_throttle_accel() * mass;
	const double passing = rudder.compute_force_and_torque(bf, bt, v, water_density_kg_m3, thrust);
	bf.x -= side_drag * v.x * std::fabs(v.x) * mass;
	const double drag = std::fabs(v.y) >= linear_drag_speed_ms ? v.y * std::fabs(v.y) : v.y * max_speed;
	// At full order the drag equals the thrust exactly at maximum speed.
	bf.y += passing - (max_accel / (max_speed * max_speed)) * drag * mass;
	bf.z -= vertical_drag * v.z * std::fabs(v.z) * mass;

	const vector3t<double> w = inertia_tensor_inv * orientation.conj().rotate(angular_momentum);
	const double k = get_turn_drag_coeff() * water_density_kg_m3 * turn_drag_scale;
	const double wd = get_width(), ln = get_length();
	const double hl3 = (ln / 2) * (ln / 2) * (ln / 2), hw3 = (wd / 2) * (wd / 2) * (wd / 2);
	bt.z += turn_drag(w.z, get_turn_drag_area() * hl3 * k);
	bt.y += turn_drag(w.y, wd * ln * hw3 * k);
	bt.x += turn_drag(w.x, wd * ln * 0.25 * hl3 * k);

	force = orientation.rotate(bf);
	force.z += vfz;
	torque = orientation.rotate(bt) + vector3t<double>(vtorque);
}

bv_tree::param ship::compute_bv_tree_params() const
{
	const model::mesh& base = get_model().get_base_mesh();
	const matrix4t<float> rot = quaterniont<float>(float(orientation.s), vector3f(orientation.v)).rotation_matrix();
	return bv_tree::param(base.get_bv_tree(), base.vertices, rot * get_model().get_base_mesh_transformation());
}
