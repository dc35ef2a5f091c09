// The forces on a ship: weight and the water in the hull from the sums over its voxels,
// buoyancy voxel by voxel (by whole blocks of voxels where they lie clear of the surface),
// drag along each body axis, the screw's thrust, the rudder and the drag against turning.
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
// Below this forward speed (m/s) the drag grows linearly, so a slow ship comes to rest; at it
// the linear law meets the quadratic one, so the drag has no step there that would hold a
// ship ordered slow below it.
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
// blocks lie wholly under or above the water: their buoyancy comes from the block's sums at
// once. Only the blocks near the surface go voxel by voxel, in scratch arrays on the stack,
// so the loop allocates nothing. Blocks of 128 cost the least in a convoy: with 64 the
// judging of twice as many blocks and the voxel calls' own overhead outweigh the voxels that
// the finer blocks spare the voxel-by-voxel loop, with 256 those voxels weigh more.
constexpr std::size_t voxel_block = 128;
// A block near the surface is judged again in parts of this many voxels when the sea has
// waves: there a voxel near the surface costs a wave height besides its own sums, and a
// block's lower or upper layer lies clear of the waves often enough to spare a part.
constexpr std::size_t voxel_sub_block = 32;
constexpr std::size_t sub_blocks = voxel_block / voxel_sub_block;
// Independent partial sums, so that the compiler can keep them in vector lanes.
constexpr std::size_t sum_lanes = 8;
// The lanes as one vector each: lane l adds up voxels l, l + 8, ... (left to itself the
// compiler shuffles the voxels across the lanes instead).
typedef float lanes __attribute__((vector_size(sum_lanes * sizeof(float))));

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

// The world x and y of k voxel centres (the same sums in the same order as matrix4t's
// product by the first two rows of m), where the waves are asked for their heights.
VOXEL_LOOP_CLONES
void place_voxels(const float* __restrict px, const float* __restrict py, const float* __restrict pz, std::size_t k,
		  const float (&m)[3][4], float pos_x, float pos_y, float* __restrict wx, float* __restrict wy)
{
	const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m03 = m[0][3];
	const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2], m13 = m[1][3];
	for (std::size_t i = 0; i < k; ++i) {
		wx[i] = pos_x + (m00 * px[i] + m01 * py[i] + m02 * pz[i] + m03);
		wy[i] = pos_y + (m10 * px[i] + m11 * py[i] + m12 * pz[i] + m13);
	}
}

// Whether any of k voxels holds water: the bits of their amounts without the sign, so that -0
// counts as none (the sign bits shifted out of all of them at once at the end). Most ships
// hold none, and every ship's every step asks of all its voxels: four vectors at a time into
// four sums, since with one the loop waits on that sum rather than on the loads.
VOXEL_LOOP_CLONES
bool any_water(const float* fl, std::size_t k)
{
	typedef std::uint32_t bit_lanes __attribute__((vector_size(sizeof(lanes))));
	constexpr std::size_t step = 4 * sum_lanes;
	bit_lanes b0 = {}, b1 = {}, b2 = {}, b3 = {};
	std::size_t i = 0;
	for (; i + step <= k; i += step) {
		bit_lanes v0, v1, v2, v3;
		std::memcpy(&v0, fl + i, sizeof v0);
		std::memcpy(&v1, fl + i + sum_lanes, sizeof v1);
		std::memcpy(&v2, fl + i + 2 * sum_lanes, sizeof v2);
		std::memcpy(&v3, fl + i + 3 * sum_lanes, sizeof v3);
		b0 |= v0;
		b1 |= v1;
		b2 |= v2;
		b3 |= v3;
	}
	b0 |= b1 | b2 | b3;
	std::uint32_t flooded = 0;
	for (std::size_t l = 0; l < sum_lanes; ++l)
		flooded |= b0[l];
	for (; i < k; ++i) {
		std::uint32_t bits;
		std::memcpy(&bits, fl + i, sizeof bits);
		flooded |= bits;
	}
	return std::uint32_t(flooded << 1) != 0;
}

// The weights w of k voxels times their shares s in [0, 1], added to the sum lanes as w s,
// w s px, w s py and w s pz. For buoyancy w is a voxel's volume part, in units of a whole
// voxel's buoyancy, and s = 1/2 - depth / (2 radius) clamped: a voxel buoys fully a voxel
// radius or more below the water, not at all as far above it, and in proportion to its depth
// between, with the depth linear in its centre. A voxel's weight and water don't depend on
// the sea: the caller takes them from the hull's sums, the water with s = 1.
struct voxel_depth
{
	// 1/2 - depth / (2 radius) = kx px + ky py + kz pz + k0 + kh h for the water height h.
	float kx, ky, kz, k0, kh;
};
// The share: at the water heights wh below the voxels, on a flat sea whose height is part of
// k0 (wh not read), or whole.
enum class voxel_share { waves, flat, whole };
// Inlined into each build of the loops below.
template <voxel_share share>
inline __attribute__((always_inline)) void sum_voxels(const voxel_depth& c, const float* px, const float* py,
						      const float* pz, const float* w, const float* wh, std::size_t k,
						      float (&lanes_sum)[4][sum_lanes])
{
	lanes s0, s1, s2, s3;
	std::memcpy(&s0, lanes_sum[0], sizeof s0);
	std::memcpy(&s1, lanes_sum[1], sizeof s1);
	std::memcpy(&s2, lanes_sum[2], sizeof s2);
	std::memcpy(&s3, lanes_sum[3], sizeof s3);
	const lanes none = lanes{}, full = lanes{} + 1.0f;
	std::size_t i = 0;
	for (; i + sum_lanes <= k; i += sum_lanes) {
		lanes x, y, z, b;
		std::memcpy(&x, px + i, sizeof x);
		std::memcpy(&y, py + i, sizeof y);
		std::memcpy(&z, pz + i, sizeof z);
		std::memcpy(&b, w + i, sizeof b);
		if constexpr (share != voxel_share::whole) {
			lanes s = c.kx * x + c.ky * y + c.kz * z + c.k0;
			if constexpr (share == voxel_share::waves) {
				lanes h;
				std::memcpy(&h, wh + i, sizeof h);
				s += c.kh * h;
			}
			// In this form the comparisons become single max and min instructions.
			s = s > none ? s : none;
			s = s < full ? s : full;
			b *= s;
		}
		s0 += b;
		s1 += b * x;
		s2 += b * y;
		s3 += b * z;
	}
	for (; i < k; ++i) {
		float b = w[i];
		if constexpr (share != voxel_share::whole) {
			float s = c.kx * px[i] + c.ky * py[i] + c.kz * pz[i] + c.k0;
			if constexpr (share == voxel_share::waves)
				s += c.kh * wh[i];
			s = s > 0.0f ? s : 0.0f;
			s = s < 1.0f ? s : 1.0f;
			b *= s;
		}
		s0[0] += b;
		s1[0] += b * px[i];
		s2[0] += b * py[i];
		s3[0] += b * pz[i];
	}
	std::memcpy(lanes_sum[0], &s0, sizeof s0);
	std::memcpy(lanes_sum[1], &s1, sizeof s1);
	std::memcpy(lanes_sum[2], &s2, sizeof s2);
	std::memcpy(lanes_sum[3], &s3, sizeof s3);
}

// Buoyancy at the water heights wh below the voxels.
VOXEL_LOOP_CLONES
void add_voxel_buoyancy(const voxel_depth& c, const float* px, const float* py, const float* pz, const float* part,
			const float* wh, std::size_t k, float (&lanes_sum)[4][sum_lanes])
{
	sum_voxels<voxel_share::waves>(c, px, py, pz, part, wh, k, lanes_sum);
}

// Buoyancy on a flat sea, whose height c.k0 holds.
VOXEL_LOOP_CLONES
void add_flat_voxel_buoyancy(const voxel_depth& c, const float* px, const float* py, const float* pz,
			     const float* part, std::size_t k, float (&lanes_sum)[4][sum_lanes])
{
	sum_voxels<voxel_share::flat>(c, px, py, pz, part, nullptr, k, lanes_sum);
}

// The water in k voxels, in kg.
VOXEL_LOOP_CLONES
void add_voxel_water(const float* fl, const float* px, const float* py, const float* pz, std::size_t k,
		     float (&lanes_sum)[4][sum_lanes])
{
	sum_voxels<voxel_share::whole>(voxel_depth{}, px, py, pz, fl, nullptr, k, lanes_sum);
}

}

struct ship::buoyancy_blocks
{
	const model* source = nullptr;
	const model::voxel* voxels = nullptr;
	std::size_t count = 0;
	// The voxels' centres (in voxel sizes) and volume parts.
	std::vector<float> px, py, pz, part;
	// Sums over the hull of w, w * px, w * py, w * pz for w the mass share: the weight and its
	// torque whatever the sea does.
	double mass[4] = {};
	// The largest size of a centre's coordinate along each axis, which bounds the float
	// rounding that the voxel loop sees.
	double reach_abs[3] = {};
	struct block
	{
		// The middle and the half size of the box of the block's centres, in voxel sizes
		// (exact in doubles from the float positions).
		double mid[3], half[3];
		// Sums of w, w * px, w * py, w * pz, for w the volume part.
		double part[4];
	};
	std::vector<block> blocks;
	// The same for each block's parts of voxel_sub_block voxels, side by side (part j in
	// lane j) to be judged at once; the lanes of the last block's missing parts stay empty.
	struct block_parts
	{
		double mid[3][sub_blocks], half[3][sub_blocks];
		double part[4][sub_blocks];
	};
	std::vector<block_parts> parts;
	// From voxel units to the ship's axes: the base mesh's transformation times the voxel
	// size.
	matrix4t<float> voxel_to_ship;
	// The model's cross-section seen from the side (m^2), which the drag against turning
	// asks for every step.
	float side_cross_section = 0;
	// The volume of one voxel (m^3), scaled so that the voxels' volumes add up to the
	// hull's.
	float v_unit = 0;

	// The box and sums of the voxels first .. end - 1.
	block make_block(std::size_t first, std::size_t end) const
	{
		block k{};
		const float* p[3] = {px.data(), py.data(), pz.data()};
		double lo[3], hi[3];
		for (unsigned a = 0; a < 3; ++a)
			lo[a] = hi[a] = p[a][first];
		for (std::size_t i = first; i < end; ++i) {
			const double w = part[i];
			k.part[0] += w;
			for (unsigned a = 0; a < 3; ++a) {
				k.part[a + 1] += w * p[a][i];
				lo[a] = std::min(lo[a], double(p[a][i]));
				hi[a] = std::max(hi[a], double(p[a][i]));
			}
		}
		for (unsigned a = 0; a < 3; ++a) {
			k.mid[a] = (lo[a] + hi[a]) * 0.5;
			k.half[a] = (hi[a] - lo[a]) * 0.5;
		}
		return k;
	}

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
	b->part.resize(n);
	for (std::size_t i = 0; i < n; ++i) {
		const model::voxel& v = m.voxels[i];
		b->px[i] = v.relative_position.x;
		b->py[i] = v.relative_position.y;
		b->pz[i] = v.relative_position.z;
		b->part[i] = v.part_of_volume;
		const double w = v.relative_mass;
		const double p[3] = {b->px[i], b->py[i], b->pz[i]};
		b->mass[0] += w;
		for (unsigned a = 0; a < 3; ++a) {
			b->mass[a + 1] += w * p[a];
			b->reach_abs[a] = std::max(b->reach_abs[a], std::fabs(p[a]));
		}
	}
	for (std::size_t first = 0; first < n; first += voxel_block) {
		b->blocks.push_back(b->make_block(first, std::min(n, first + voxel_block)));
		buoyancy_blocks::block_parts& parts = b->parts.emplace_back();
		for (std::size_t j = 0, at = first; j < sub_blocks && at < n; ++j, at += voxel_sub_block) {
			const buoyancy_blocks::block k = b->make_block(at, std::min(n, at + voxel_sub_block));
			for (unsigned a = 0; a < 3; ++a) {
				parts.mid[a][j] = k.mid[a];
				parts.half[a][j] = k.half[a];
			}
			for (unsigned q = 0; q < 4; ++q)
				parts.part[q][j] = k.part[q];
		}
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
		const float m00 = mt.elem(0, 0), m01 = mt.elem(0, 1), m02 = mt.elem(0, 2), m03 = mt.elem(0, 3);
		const float m10 = mt.elem(1, 0), m11 = mt.elem(1, 1), m12 = mt.elem(1, 2), m13 = mt.elem(1, 3);
		const float m20 = mt.elem(2, 0), m21 = mt.elem(2, 1), m22 = mt.elem(2, 2), m23 = mt.elem(2, 3);
		const vector3f pos(position);
		const std::size_t n = m.voxels.size();
		// The sums over the hull of f, f px, f py and f pz for the vertical force f of each
		// voxel. Weight and water first: they are the same wherever the voxel lies.
		const double gm_mass = double(gravity_f) * mass;
		double w[4];
		for (unsigned q = 0; q < 4; ++q)
			w[q] = -gm_mass * bb.mass[q];
		const float* flooding = voxel_flooding.data();
		if (any_water(flooding, n)) {
			float water[4][sum_lanes] = {};
			add_voxel_water(flooding, bb.px.data(), bb.py.data(), bb.pz.data(), n, water);
			for (unsigned q = 0; q < 4; ++q)
				for (std::size_t l = 0; l < sum_lanes; ++l)
					w[q] -= double(gravity_f) * water[q][l];
		}
		// Then buoyancy, by blocks. A block wholly a voxel radius or more above the highest
		// wave or below the lowest trough, with room to spare for the float rounding of the
		// voxel loop, would have every voxel's depth clamped to the same end there: none or
		// all of its volume buoys.
		float h_lo, h_hi;
		gm.water_height_bounds(h_lo, h_hi);
		const double h_abs = std::max(std::fabs(double(h_lo)), std::fabs(double(h_hi)));
		const double row_z[3] = {m20, m21, m22}, row_z_abs[3] = {std::fabs(row_z[0]), std::fabs(row_z[1]), std::fabs(row_z[2])};
		double z_abs = std::fabs(double(m23));
		for (unsigned a = 0; a < 3; ++a)
			z_abs += row_z_abs[a] * bb.reach_abs[a];
		const double reach = double(m.voxel_radius) * 1.001 + 1e-5 * (z_abs + std::fabs(double(pos.z)) + h_abs);
		// A block is dry when its lowest centre is at least this high relative to the ship's
		// position, under when its highest is at most this.
		const double dry_from = double(h_hi) - double(pos.z) + reach - double(m23);
		const double under_to = double(h_lo) - double(pos.z) - reach - double(m23);
		// On a flat sea every voxel has the same water height, and the waves need not be
		// asked.
		const bool flat = h_lo == h_hi;
		const float rows[3][4] = {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}};
		// depth = pos.z + m20 px + m21 py + m22 pz + m23 - h
		const float half_inv_radius = 0.5f / m.voxel_radius;
		const voxel_depth depth{-half_inv_radius * m20, -half_inv_radius * m21, -half_inv_radius * m22,
					0.5f - half_inv_radius * (pos.z + m23), half_inv_radius};
		// On a flat sea the one height goes into the constant part.
		const voxel_depth flat_depth{depth.kx, depth.ky, depth.kz, depth.k0 + depth.kh * h_lo, 0.0f};
		float near_sums[4][sum_lanes] = {};
		alignas(32) float wx[voxel_block], wy[voxel_block], wh[voxel_block];
		// The voxels first .. end - 1 one by one.
		const auto add_voxels = [&](std::size_t first, std::size_t end) {
			const std::size_t k = end - first;
			const float* px = bb.px.data() + first;
			const float* py = bb.py.data() + first;
			const float* pz = bb.pz.data() + first;
			if (flat) {
				add_flat_voxel_buoyancy(flat_depth, px, py, pz, bb.part.data() + first, k, near_sums);
				return;
			}
			place_voxels(px, py, pz, k, rows, pos.x, pos.y, wx, wy);
			gm.compute_water_heights(wx, wy, wh, k);
			add_voxel_buoyancy(depth, px, py, pz, bb.part.data() + first, wh, k, near_sums);
		};
		// The sums of the voxels that lie wholly under water.
		double under[4] = {};
		for (std::size_t first = 0, b = 0; first < n; first += voxel_block, ++b) {
			const buoyancy_blocks::block& blk = bb.blocks[b];
			double z_mid = 0, z_half = 0;
			for (unsigned a = 0; a < 3; ++a) {
				z_mid += row_z[a] * blk.mid[a];
				z_half += row_z_abs[a] * blk.half[a];
			}
			if (z_mid - z_half >= dry_from)
				continue;
			if (z_mid + z_half <= under_to) {
				for (unsigned q = 0; q < 4; ++q)
					under[q] += blk.part[q];
				continue;
			}
			const std::size_t end = std::min(n, first + voxel_block);
			// On a flat sea the voxel loop costs less than judging the block's parts would
			// spare of it.
			if (flat) {
				add_voxels(first, end);
				continue;
			}
			// The block's parts judged the same way; those near the surface go voxel by voxel,
			// the ones next to each other in one go.
			const buoyancy_blocks::block_parts& parts = bb.parts[b];
			double z_lo[sub_blocks], z_hi[sub_blocks];
			for (std::size_t j = 0; j < sub_blocks; ++j) {
				double mid = 0, half = 0;
				for (unsigned a = 0; a < 3; ++a) {
					mid += row_z[a] * parts.mid[a][j];
					half += row_z_abs[a] * parts.half[a][j];
				}
				z_lo[j] = mid - half;
				z_hi[j] = mid + half;
			}
			std::size_t run = first;
			for (std::size_t at = first, j = 0; at < end; at += voxel_sub_block, ++j) {
				if (z_hi[j] <= under_to) {
					for (unsigned q = 0; q < 4; ++q)
						under[q] += parts.part[q][j];
				} else if (z_lo[j] < dry_from)
					continue;
				if (run < at)
					add_voxels(run, at);
				run = at + voxel_sub_block;
			}
			if (run < end)
				add_voxels(run, end);
		}
		for (unsigned q = 0; q < 4; ++q) {
			double near = 0;
			for (std::size_t l = 0; l < sum_lanes; ++l)
				near += near_sums[q][l];
			w[q] += double(b0) * (under[q] + near);
		}
		vfz = w[0];
		// r x (0, 0, fz) summed: r is linear in the centre.
		vtorque.x = m10 * w[1] + m11 * w[2] + m12 * w[3] + m13 * w[0];
		vtorque.y = -(m00 * w[1] + m01 * w[2] + m02 * w[3] + m03 * w[0]);
	}

	// ---- body frame: rudder, thrust and drag
	const vector3t<double>& v = local_velocity;
	vector3t<double> bf, bt;
	const double thrust = get_throttle_accel() * mass;
	const double passing = rudder.compute_force_and_torque(bf, bt, v, water_density_kg_m3, thrust);
	bf.x -= side_drag * v.x * std::fabs(v.x) * mass;
	const double drag = v.y * std::max(std::fabs(v.y), linear_drag_speed_ms);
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
