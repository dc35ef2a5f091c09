// The forces on a ship: buoyancy and weight voxel by voxel (by whole blocks of voxels where
// they lie clear of the surface), drag along each body axis, the screw's thrust, the rudder
// and the drag against turning.
#include "vessels/ship.h"

#include "resources/model.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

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

// The voxels go through the buoyancy loop in blocks of this many. The model lists its voxels
// layer by layer from the keel up, so a block holds a piece of one or two layers, and most
// blocks lie wholly under or above the water: their forces come from the block's sums at
// once. Only the blocks near the surface go voxel by voxel: positions transformed first, then
// their water heights asked for at once, then their forces summed, in scratch arrays on the
// stack, so the loop allocates nothing. Blocks of 128 cost the least in a convoy: with 64 the
// judging of twice as many blocks and the voxel calls' own overhead outweigh the voxels that
// the finer blocks spare the voxel-by-voxel loop, with 256 those voxels weigh more.
constexpr std::size_t voxel_block = 128;
// Independent partial sums, so that the compiler can keep them in vector lanes.
constexpr std::size_t sum_lanes = 8;

// The voxel-by-voxel part of the buoyancy loop is built twice on x86-64: for the processors
// with AVX2, whose vector lanes are twice as wide, and for every other. Both do the same
// operations in the same order on each voxel and in each sum lane (AVX2 brings no fused
// multiply-add, which would round otherwise), so every force comes out the same.
// ThreadSanitizer's instrumentation of the clones' resolver, which the loader runs before the
// sanitizer's runtime is up, would crash the program at its start: one build there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define VOXEL_LOOP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VOXEL_LOOP_CLONES
#endif

// The centres of k voxels relative to the ship's position, world axes (the same sums in the
// same order as matrix4t's product by the first three rows of m), and their world x and y.
VOXEL_LOOP_CLONES
void place_voxels(const float* __restrict px, const float* __restrict py, const float* __restrict pz, std::size_t k,
		  const float (&m)[3][4], float pos_x, float pos_y, float* __restrict rx, float* __restrict ry,
		  float* __restrict rz, float* __restrict wx, float* __restrict wy)
{
	const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m03 = m[0][3];
	const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2], m13 = m[1][3];
	const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m23 = m[2][3];
	for (std::size_t i = 0; i < k; ++i) {
		rx[i] = m00 * px[i] + m01 * py[i] + m02 * pz[i] + m03;
		ry[i] = m10 * px[i] + m11 * py[i] + m12 * pz[i] + m13;
		rz[i] = m20 * px[i] + m21 * py[i] + m22 * pz[i] + m23;
		wx[i] = pos_x + rx[i];
		wy[i] = pos_y + ry[i];
	}
}

// Whether any of k voxels holds water: the bits of their amounts without the sign, so that -0
// counts as none. Most blocks of most ships hold none, and every block that lies wholly
// under or above the water asks.
VOXEL_LOOP_CLONES
bool any_water(const float* fl, std::size_t k)
{
	std::uint32_t flooded = 0;
	for (std::size_t i = 0; i < k; ++i) {
		std::uint32_t bits;
		std::memcpy(&bits, fl + i, sizeof bits);
		flooded |= bits << 1;
	}
	return flooded != 0;
}

// The vertical forces of k voxels at their depths below the water heights wh, added with
// their torques to the sum lanes.
struct voxel_weights
{
	float pos_z;		// the ship's height, m
	float inv_radius;	// 1 / the voxel radius, 1/m
	float flooding_g;	// the force per kg of water in a voxel, -g
	float gm_mass;		// g times the ship's mass
	float b0;		// the buoyancy of a whole voxel's volume, N
};
VOXEL_LOOP_CLONES
void add_voxel_forces(const voxel_weights& c, const float* fl, const float* rel_mass, const float* part,
		      const float* rx, const float* ry, const float* rz, const float* wh, std::size_t k,
		      float (&lanes_fz)[sum_lanes], float (&lanes_tx)[sum_lanes], float (&lanes_ty)[sum_lanes])
{
	alignas(32) float fz[voxel_block];
	for (std::size_t i = 0; i < k; ++i) {
		const float d = std::min(std::max((c.pos_z + rz[i] - wh[i]) * c.inv_radius, -1.0f), 1.0f);
		// Full buoyancy a voxel radius or more below the surface, none (+0) as far above.
		fz[i] = (c.flooding_g * fl[i] - c.gm_mass * rel_mass[i]) + c.b0 * part[i] * (1.0f - (d + 1.0f) * 0.5f);
	}
	// The lanes as one vector each: lane l adds up voxels l, l + 8, ... (left to itself the
	// compiler shuffles the voxels across the lanes instead).
	typedef float lanes __attribute__((vector_size(sum_lanes * sizeof(float))));
	lanes lane_fz, lane_tx, lane_ty;
	std::memcpy(&lane_fz, lanes_fz, sizeof lane_fz);
	std::memcpy(&lane_tx, lanes_tx, sizeof lane_tx);
	std::memcpy(&lane_ty, lanes_ty, sizeof lane_ty);
	std::size_t i = 0;
	for (; i + sum_lanes <= k; i += sum_lanes) {
		lanes f, x, y;
		std::memcpy(&f, fz + i, sizeof f);
		std::memcpy(&x, rx + i, sizeof x);
		std::memcpy(&y, ry + i, sizeof y);
		lane_fz += f;
		// r x (0, 0, fz)
		lane_tx += y * f;
		lane_ty -= x * f;
	}
	for (; i < k; ++i) {
		lane_fz[0] += fz[i];
		lane_tx[0] += ry[i] * fz[i];
		lane_ty[0] -= rx[i] * fz[i];
	}
	std::memcpy(lanes_fz, &lane_fz, sizeof lane_fz);
	std::memcpy(lanes_tx, &lane_tx, sizeof lane_tx);
	std::memcpy(lanes_ty, &lane_ty, sizeof lane_ty);
}

}

struct ship::buoyancy_blocks
{
	const model* source = nullptr;
	const model::voxel* voxels = nullptr;
	std::size_t count = 0;
	// The voxels' centres (in voxel sizes), mass shares and volume parts.
	std::vector<float> px, py, pz, rel_mass, part;
	struct block
	{
		// The box of the block's centres, in voxel sizes (float positions, held as doubles
		// for the classification that works in doubles).
		double lo[3], hi[3];
		// Sums of w, w * px, w * py, w * pz, for w the mass share and the volume part.
		double mass[4], part[4];
	};
	std::vector<block> blocks;
	// From voxel units to the ship's axes: the base mesh's transformation times the voxel
	// size.
	matrix4t<float> voxel_to_ship;
	// The model's cross-section seen from the side (m^2), which the drag against turning
	// asks for every step.
	float side_cross_section = 0;
	// The volume of one voxel (m^3), scaled so that the voxels' volumes add up to the
	// hull's.
	float v_unit = 0;

	bool made_from(const model& m) const { return source == &m && voxels == m.voxels.data() && count == m.voxels.size(); }
};

const ship::buoyancy_blocks& ship::get_buoyancy_blocks() const
{
	const model& m = *mymodel;
	if (buoyancy && buoyancy->made_from(m))
		return *buoyancy;
	// The vessels of one model share its blocks (a convoy has a dozen ships of some kinds),
	// which keeps the buoyancy loop's memory small. An entry lives while some vessel holds
	// its blocks, and that vessel holds the model, so no other model can have its address
	// meanwhile.
	static std::mutex shared_mutex;
	static std::map<const model*, std::weak_ptr<const buoyancy_blocks>> shared;
	const std::lock_guard<std::mutex> lock(shared_mutex);
	if (std::shared_ptr<const buoyancy_blocks> known = shared[&m].lock(); known && known->made_from(m)) {
		buoyancy = std::move(known);
		return *buoyancy;
	}
	std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
	auto b = std::make_shared<buoyancy_blocks>();
	const std::size_t n = m.voxels.size();
	b->source = &m;
	b->voxels = m.voxels.data();
	b->count = n;
	b->side_cross_section = m.get_cross_section(90.0f);
	const vector3f& vs = m.voxel_size;
	b->v_unit = float(m.get_base_mesh().volume / m.total_volume_by_voxels) * vs.x * vs.y * vs.z;
	matrix4t<float> scale;
	scale.elem(0, 0) = m.voxel_size.x;
	scale.elem(1, 1) = m.voxel_size.y;
	scale.elem(2, 2) = m.voxel_size.z;
	b->voxel_to_ship = m.get_base_mesh_transformation() * scale;
	b->px.resize(n);
	b->py.resize(n);
	b->pz.resize(n);
	b->rel_mass.resize(n);
	b->part.resize(n);
	for (std::size_t i = 0; i < n; ++i) {
		const model::voxel& v = m.voxels[i];
		b->px[i] = v.relative_position.x;
		b->py[i] = v.relative_position.y;
		b->pz[i] = v.relative_position.z;
		b->rel_mass[i] = v.relative_mass;
		b->part[i] = v.part_of_volume;
	}
	for (std::size_t first = 0; first < n; first += voxel_block) {
		buoyancy_blocks::block k{};
		const float* p[3] = {b->px.data(), b->py.data(), b->pz.data()};
		for (unsigned a = 0; a < 3; ++a)
			k.lo[a] = k.hi[a] = p[a][first];
		for (std::size_t i = first; i < std::min(n, first + voxel_block); ++i) {
			const double w[2] = {b->rel_mass[i], b->part[i]};
			double* sums[2] = {k.mass, k.part};
			for (unsigned q = 0; q < 2; ++q) {
				sums[q][0] += w[q];
				for (unsigned a = 0; a < 3; ++a)
					sums[q][a + 1] += w[q] * p[a][i];
			}
			for (unsigned a = 0; a < 3; ++a) {
				k.lo[a] = std::min(k.lo[a], double(p[a][i]));
				k.hi[a] = std::max(k.hi[a], double(p[a][i]));
			}
		}
		b->blocks.push_back(k);
	}
	shared[&m] = b;
	buoyancy = std::move(b);
	return *buoyancy;
}

double ship::get_turn_drag_area() const
{
	return mymodel ? get_buoyancy_blocks().side_cross_section * 0.5 : 0.0;
}

void ship::compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const
{
	// ---- voxels: buoyancy and weight, world frame relative to the ship's position
	double vfz = 0;
	vector3t<double> vtorque;
	if (mymodel && !mymodel->voxels.empty()) {
		const model& m = *mymodel;
		const buoyancy_blocks& bb = get_buoyancy_blocks();
		const float b0 = bb.v_unit * gravity_f * float(water_density_kg_m3);
		const matrix4t<float> mt =
			quaterniont<float>(float(orientation.s), vector3f(orientation.v)).rotation_matrix() * bb.voxel_to_ship;
		const float inv_radius = 1.0f / m.voxel_radius;
		const float fm = float(mass);
		const vector3f pos(position);
		const float* flooding = voxel_flooding.data();
		const float m00 = mt.elem(0, 0), m01 = mt.elem(0, 1), m02 = mt.elem(0, 2), m03 = mt.elem(0, 3);
		const float m10 = mt.elem(1, 0), m11 = mt.elem(1, 1), m12 = mt.elem(1, 2), m13 = mt.elem(1, 3);
		const float m20 = mt.elem(2, 0), m21 = mt.elem(2, 1), m22 = mt.elem(2, 2), m23 = mt.elem(2, 3);
		const float gm_mass = gravity_f * fm;
		float h_lo, h_hi;
		gm.water_height_bounds(h_lo, h_hi);
		const double h_abs = std::max(std::fabs(double(h_lo)), std::fabs(double(h_hi)));
		const double row_z[3] = {m20, m21, m22};
		const float rows[3][4] = {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}};
		const voxel_weights weights{pos.z, inv_radius, -gravity_f, gm_mass, b0};
		float lane_fz[sum_lanes] = {}, lane_tx[sum_lanes] = {}, lane_ty[sum_lanes] = {};
		alignas(32) float rx[voxel_block], ry[voxel_block], rz[voxel_block];
		alignas(32) float wx[voxel_block], wy[voxel_block], wh[voxel_block];
		const std::size_t n = m.voxels.size();
		for (std::size_t first = 0, b = 0; first < n; first += voxel_block, ++b) {
			const std::size_t k = std::min(voxel_block, n - first);
			const float* fl = flooding + first;
			const buoyancy_blocks::block& blk = bb.blocks[b];
			// The lowest and highest centre of the block relative to the ship's position,
			// and the sizes whose float rounding the voxel loop below would see.
			double z_lo = m23, z_hi = m23, z_abs = std::fabs(double(m23));
			for (unsigned a = 0; a < 3; ++a) {
				const double lo = row_z[a] * blk.lo[a], hi = row_z[a] * blk.hi[a];
				z_lo += std::min(lo, hi);
				z_hi += std::max(lo, hi);
				z_abs += std::max(std::fabs(lo), std::fabs(hi));
			}
			// Wholly a voxel radius or more above the highest wave or below the lowest
			// trough, with room to spare for that rounding: the voxel loop would clamp
			// every voxel's depth to the same end.
			const double reach = double(m.voxel_radius) * 1.001 + 1e-5 * (z_abs + std::fabs(double(pos.z)) + h_abs);
			const bool dry = double(pos.z) + z_lo - double(h_hi) >= reach;
			const bool under = double(pos.z) + z_hi - double(h_lo) <= -reach;
			if (dry || under) {
				// The sums of the block, w, w * px, w * py and w * pz for the vertical force
				// w of each voxel.
				double w[4];
				for (unsigned q = 0; q < 4; ++q)
					w[q] = -double(gm_mass) * blk.mass[q] + (under ? double(b0) * blk.part[q] : 0.0);
				if (any_water(fl, k))
					for (std::size_t i = first; i < first + k; ++i) {
						const double f = double(gravity_f) * flooding[i];
						w[0] -= f;
						w[1] -= f * bb.px[i];
						w[2] -= f * bb.py[i];
						w[3] -= f * bb.pz[i];
					}
				vfz += w[0];
				// r x (0, 0, fz) summed: r is linear in the centre.
				vtorque.x += m10 * w[1] + m11 * w[2] + m12 * w[3] + m13 * w[0];
				vtorque.y -= m00 * w[1] + m01 * w[2] + m02 * w[3] + m03 * w[0];
				continue;
			}
			const float* px = bb.px.data() + first;
			const float* py = bb.py.data() + first;
			const float* pz = bb.pz.data() + first;
			const float* rel_mass = bb.rel_mass.data() + first;
			const float* part = bb.part.data() + first;
			place_voxels(px, py, pz, k, rows, pos.x, pos.y, rx, ry, rz, wx, wy);
			gm.compute_water_heights(wx, wy, wh, k);
			add_voxel_forces(weights, fl, rel_mass, part, rx, ry, rz, wh, k, lane_fz, lane_tx, lane_ty);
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
