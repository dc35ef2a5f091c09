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

namespace {

// The voxels go through the buoyancy loop in blocks of this many: the positions of a block
// are transformed first, then its water heights asked for at once, then its forces summed.
// The block's scratch arrays live on the stack, so the loop allocates nothing.
constexpr std::size_t voxel_block = 64;
// Independent partial sums, so that the compiler can keep them in vector lanes.
constexpr std::size_t sum_lanes = 8;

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
		const float* flooding = voxel_flooding.data();
		const float m00 = mt.elem(0, 0), m01 = mt.elem(0, 1), m02 = mt.elem(0, 2), m03 = mt.elem(0, 3);
		const float m10 = mt.elem(1, 0), m11 = mt.elem(1, 1), m12 = mt.elem(1, 2), m13 = mt.elem(1, 3);
		const float m20 = mt.elem(2, 0), m21 = mt.elem(2, 1), m22 = mt.elem(2, 2), m23 = mt.elem(2, 3);
		const float gm_mass = gravity_f * fm;
		float lane_fz[sum_lanes] = {}, lane_tx[sum_lanes] = {}, lane_ty[sum_lanes] = {};
		// Structure of arrays for the block, so that each pass below runs in vector lanes.
		alignas(32) float px[voxel_block], py[voxel_block], pz[voxel_block], rel_mass[voxel_block],
			part[voxel_block];
		alignas(32) float rx[voxel_block], ry[voxel_block], rz[voxel_block];
		alignas(32) float wx[voxel_block], wy[voxel_block], wh[voxel_block], fz[voxel_block];
		const std::size_t n = m.voxels.size();
		for (std::size_t first = 0; first < n; first += voxel_block) {
			const std::size_t k = std::min(voxel_block, n - first);
			const model::voxel* vox = m.voxels.data() + first;
			for (std::size_t i = 0; i < k; ++i) {
				px[i] = vox[i].relative_position.x;
				py[i] = vox[i].relative_position.y;
				pz[i] = vox[i].relative_position.z;
				rel_mass[i] = vox[i].relative_mass;
				part[i] = vox[i].part_of_volume;
			}
			// The voxel centres relative to the ship's position, world axes (the same sums
			// in the same order as matrix4t's product).
			for (std::size_t i = 0; i < k; ++i) {
				rx[i] = m00 * px[i] + m01 * py[i] + m02 * pz[i] + m03;
				ry[i] = m10 * px[i] + m11 * py[i] + m12 * pz[i] + m13;
				rz[i] = m20 * px[i] + m21 * py[i] + m22 * pz[i] + m23;
				wx[i] = pos.x + rx[i];
				wy[i] = pos.y + ry[i];
			}
			gm.compute_water_heights(wx, wy, wh, k);
			const float* fl = flooding + first;
			for (std::size_t i = 0; i < k; ++i) {
				float d = (pos.z + rz[i] - wh[i]) * inv_radius;
				d = d < -1.0f ? -1.0f : (1.0f < d ? 1.0f : d);
				// Full buoyancy a voxel radius or more below the surface, none (+0) as far
				// above.
				fz[i] = (-gravity_f * fl[i] - gm_mass * rel_mass[i]) + b0 * part[i] * (1.0f - (d + 1.0f) * 0.5f);
			}
			std::size_t i = 0;
			for (; i + sum_lanes <= k; i += sum_lanes)
				for (std::size_t l = 0; l < sum_lanes; ++l) {
					lane_fz[l] += fz[i + l];
					// r x (0, 0, fz)
					lane_tx[l] += ry[i + l] * fz[i + l];
					lane_ty[l] -= rx[i + l] * fz[i + l];
				}
			for (; i < k; ++i) {
				lane_fz[0] += fz[i];
				lane_tx[0] += ry[i] * fz[i];
				lane_ty[0] -= rx[i] * fz[i];
			}
		}
		for (std::size_t l = 0; l < sum_lanes; ++l) {
			vfz += lane_fz[l];
			vtorque.x += lane_tx[l];
			vtorque.y += lane_ty[l];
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
