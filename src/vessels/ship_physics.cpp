// The forces on a ship: weight and the water in the hull from the sums over its voxels,
// buoyancy voxel by voxel on a flat sea and by pairs of voxels on waves (by whole blocks
// where they lie clear of the surface),
// drag along each body axis, the screw's thrust, the rudder and the drag against turning.
#include "vessels/ship.h"

#include "foundation/clones.h"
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

// On a flat sea the voxels go through the buoyancy loop in blocks of this many. The model
// lists its voxels layer by layer from the keel up, so a block holds a piece of one or two
// layers, and most blocks lie wholly under or above the water: their buoyancy comes from the
// block's sums at once. Only the blocks near the surface go voxel by voxel, so the loop
// allocates nothing. Blocks of 128 cost the least in a convoy: with 64 the judging of twice
// as many blocks and the voxel calls' own overhead outweigh the voxels that the finer blocks
// spare the voxel-by-voxel loop, with 256 those voxels weigh more.
constexpr std::size_t voxel_block = 128;
// On waves the blocks are this many pieces (pairs of voxels): a hull that heaves, rolls and
// pitches has more voxels near the water than on a flat sea, and judging the smaller blocks
// at once spares more of them than it costs.
constexpr std::size_t wave_voxel_block = 32;
// Independent partial sums, so that the compiler can keep them in vector lanes.
constexpr std::size_t sum_lanes = 8;
// The lanes as one vector each: lane l adds up voxels l, l + 8, ... (left to itself the
// compiler shuffles the voxels across the lanes instead).
typedef float lanes __attribute__((vector_size(sum_lanes * sizeof(float))));
// The lanes pass between inlined helpers only, never across a call that another build's code
// could make, so the ABI note GCC gives for 32-byte vectors without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// sum_lanes floats from p on, which need not be aligned.
inline __attribute__((always_inline)) lanes load_lanes(const float* p)
{
	lanes v;
	std::memcpy(&v, p, sizeof v);
	return v;
}

// On waves the sea under a hull is the plane that fits the wave heights at a grid of points
// over the hull, each weighted by the waterplane around it. The grid's points lie about this
// far apart (m): the waves that carry a ship are ten times as long and more, the shorter ones
// are low and cancel over a hull. At most this many points along and across a hull: three
// across give the slope and the bend across a beam of any size.
constexpr double wave_grid_spacing_m = 8.0;
constexpr unsigned max_wave_grid_along = 32, max_wave_grid_across = 3;
constexpr unsigned max_wave_grid = max_wave_grid_along * max_wave_grid_across;
// A long hull meets the waves' bend along it: a crest amidships and troughs at the ends take
// away the waterplane that keeps it upright. So the hull is cut into stretches about this
// long (m), at most this many, each under the plane that fits the waves along it and one
// grid row beyond.
constexpr double hull_stretch_m = 20.0;
constexpr unsigned max_stretches = 8;
static_assert(max_stretches <= sum_lanes, "one sum lane a stretch");

// The buoyancy's loops, and the function around them, are built twice on x86-64
// (foundation/clones.h): for the processors with AVX2, whose vector lanes are twice as wide
// and whose three-operand instructions spare the copies of registers, and for every other.
// Both do the same operations in the same order on each voxel and in each sum lane, so every
// force comes out the same.

// Whether any of k voxels holds water: the bits of their amounts without the sign, so that -0
// counts as none (the sign bits shifted out of all of them at once at the end). Most ships
// hold none, and every ship's every step asks of all its voxels: four vectors at a time into
// four sums, since with one the loop waits on that sum rather than on the loads.
KELVANE_CLONES("avx2")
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
// between, with the depth linear in its centre (the water a plane). A voxel's weight and
// water don't depend on the sea: the caller takes them from the hull's sums, the water with
// s = 1.
struct voxel_depth
{
	// 1/2 - depth / (2 radius) = kx px + ky py + kz pz + k0.
	float kx, ky, kz, k0;
};
// Inlined into each build of the loops below.
template <bool whole>
inline __attribute__((always_inline)) void sum_voxels(const voxel_depth& c, const float* px, const float* py,
						      const float* pz, const float* w, std::size_t k,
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
		const lanes x = load_lanes(px + i), y = load_lanes(py + i), z = load_lanes(pz + i);
		lanes b = load_lanes(w + i);
		if constexpr (!whole) {
			lanes s = c.kx * x + c.ky * y + c.kz * z + c.k0;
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
		if constexpr (!whole) {
			float s = c.kx * px[i] + c.ky * py[i] + c.kz * pz[i] + c.k0;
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

// Buoyancy under a plane of water, which c holds.
KELVANE_CLONES("avx2")
void add_voxel_buoyancy(const voxel_depth& c, const float* px, const float* py, const float* pz, const float* part,
			std::size_t k, float (&lanes_sum)[4][sum_lanes])
{
	sum_voxels<false>(c, px, py, pz, part, k, lanes_sum);
}

// The water in k voxels, in kg.
KELVANE_CLONES("avx2")
void add_voxel_water(const float* fl, const float* px, const float* py, const float* pz, std::size_t k,
		     float (&lanes_sum)[4][sum_lanes])
{
	sum_voxels<true>(voxel_depth{}, px, py, pz, fl, k, lanes_sum);
}

// The planes of water under the stretches of a hull, h = b0 + bu u + bv v over the hull's
// (u, v) in voxel units, from the heights at the wave grid's points: each plane's b0, bu and
// bv are sums over the points of their heights times coefficients that the fit of the plane
// to those points gives once for the hull, since the points keep their places on the hull
// and their weights. Lane s of each sum is stretch s's (at most sum_lanes stretches), so one
// pass over the points fits every stretch. coef holds per point its b0, bu and bv lanes.
KELVANE_CLONES("avx2")
void fit_stretch_planes(const float* coef, const float* h, std::size_t k, float (&planes)[3][sum_lanes])
{
	lanes b0 = {}, bu = {}, bv = {};
	for (std::size_t i = 0; i < k; ++i, coef += 3 * sum_lanes) {
		// Copied rather than loaded through load_lanes: clang checks the vector return of
		// a call in the build without AVX before it inlines it.
		lanes c0, cu, cv;
		std::memcpy(&c0, coef, sizeof c0);
		std::memcpy(&cu, coef + sum_lanes, sizeof cu);
		std::memcpy(&cv, coef + 2 * sum_lanes, sizeof cv);
		b0 += c0 * h[i];
		bu += cu * h[i];
		bv += cv * h[i];
	}
	std::memcpy(planes[0], &b0, sizeof b0);
	std::memcpy(planes[1], &bu, sizeof bu);
	std::memcpy(planes[2], &bv, sizeof bv);
}

// The slopes over the sea's (x, y) of a plane with slopes (bu, bv) over the hull's (u, v), for
// (x, y) = A (u, v) + t: (ax, ay) = (bu, bv) K with K = A^T (A A^T + damp)^-1, which is A's
// inverse while the hull's (u, v) spread over the sea. When a hull on its beam ends or on end
// sees its (u, v) fall on a line, the damping leaves the plane without slope across that
// line, as the fit over the sea's points would.
struct hull_to_sea_slopes
{
	double k00 = 0, k01 = 0, k10 = 0, k11 = 0;

	hull_to_sea_slopes() = default;
	hull_to_sea_slopes(double a00, double a01, double a10, double a11)
	{
		const double g00 = a00 * a00 + a01 * a01, g01 = a00 * a10 + a01 * a11, g11 = a10 * a10 + a11 * a11;
		const double damp = 1e-5 * (g00 + g11);
		const double d00 = g00 + damp, d11 = g11 + damp;
		const double det = d00 * d11 - g01 * g01;
		if (!(det > 0))
			return;
		// (A A^T + damp)^-1 = [d11 -g01; -g01 d00] / det, times A^T from the left.
		const double i00 = d11 / det, i01 = -g01 / det, i11 = d00 / det;
		k00 = a00 * i00 + a10 * i01;
		k01 = a00 * i01 + a10 * i11;
		k10 = a01 * i00 + a11 * i01;
		k11 = a01 * i01 + a11 * i11;
	}
};

}

struct ship::buoyancy_blocks
{
	const model* source = nullptr;
	const model::voxel* voxels = nullptr;
	std::size_t count = 0;
	// What the waves' buoyancy sums over, stretch by stretch along the hull: the voxels of a
	// stretch in pairs of neighbours along the hull, each pair one piece at the centre of its
	// volume with the volume of both (a voxel without a neighbour a piece of its own), in the
	// model's order of their first voxels within the stretch. The piece's centre (in voxel
	// sizes) and volume part. Pairing halves the pieces that lie near the water, while it
	// keeps every sum that a piece wholly under water or wholly in the band where the
	// voxels float partly gives: those are linear in the centres. What it changes is the
	// moment of a pair in that band about the pair's middle, along the hull, which is a few
	// thousandths of the pitch's righting moment, and the pairs cut by the band's edges,
	// whose voxels tilt but little against the water along the hull.
	std::vector<float> px, py, pz, part;
	// The centres and volume parts in the model's order, which the water in the voxels is
	// listed in. A flat sea takes its buoyancy in this order, in blocks of whole layers' pieces:
	// the stretches' blocks reach over several layers, so more of them lie near a flat
	// surface.
	std::vector<float> model_px, model_py, model_pz, model_part;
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
		// The voxels first .. end - 1.
		std::size_t first, end;
	};
	// The stretches along the hull: their first block; the last entry ends the blocks.
	struct stretch
	{
		std::size_t first_block;
	};
	std::vector<stretch> stretches;
	// The blocks of wave_voxel_block pieces within each stretch, and the blocks of
	// voxel_block voxels in the model's order for a flat sea.
	std::vector<block> blocks, model_blocks;
	// The grid of points over the hull where the waves are asked for their heights, in voxel
	// units at the height of the ship's position.
	std::vector<float> grid_u, grid_v;
	// Per point of the grid the lanes of fit_stretch_planes: the share of its height in each
	// stretch's b0, bu and bv.
	std::vector<float> plane_coef;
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
	block make_block(std::size_t first, std::size_t end, bool model_order = false) const
	{
		block k{};
		k.first = first;
		k.end = end;
		const float* p[3] = {model_order ? model_px.data() : px.data(), model_order ? model_py.data() : py.data(),
				     model_order ? model_pz.data() : pz.data()};
		const float* part = model_order ? model_part.data() : this->part.data();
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

	// The grid over the hull's columns of voxels: each column's waterplane (its fullest
	// voxel's part) spread over the four points around it.
	void make_wave_grid()
	{
		if (model_px.empty())
			return;
		const auto [u_lo, u_hi] = std::minmax_element(model_px.begin(), model_px.end());
		const auto [v_lo, v_hi] = std::minmax_element(model_py.begin(), model_py.end());
		// Metres per voxel unit across (x) and along (y) the hull.
		const auto unit = [this](unsigned c) {
			const double x = voxel_to_ship.elem(0, c), y = voxel_to_ship.elem(1, c), z = voxel_to_ship.elem(2, c);
			return std::sqrt(x * x + y * y + z * z);
		};
		const auto points = [](double span_m, unsigned most) {
			return std::clamp(unsigned(std::ceil(span_m / wave_grid_spacing_m)) + 1, 2u, most);
		};
		const double u0 = *u_lo, v0 = *v_lo, du_span = *u_hi - u0, dv_span = *v_hi - v0;
		const unsigned nu = points(du_span * unit(0), max_wave_grid_across);
		const unsigned nv = points(dv_span * unit(1), max_wave_grid_along);
		const double du = du_span / (nu - 1), dv = dv_span / (nv - 1);
		std::map<std::pair<float, float>, float> columns;
		for (std::size_t i = 0; i < model_px.size(); ++i) {
			float& c = columns[{model_px[i], model_py[i]}];
			c = std::max(c, model_part[i]);
		}
		std::vector<double> weight(std::size_t(nu) * nv);
		for (const auto& [uv, w] : columns) {
			const double gu = du > 0 ? (uv.first - u0) / du : 0, gv = dv > 0 ? (uv.second - v0) / dv : 0;
			const unsigned i = std::min(unsigned(gu), nu - 2), j = std::min(unsigned(gv), nv - 2);
			const double fu = std::clamp(gu - i, 0.0, 1.0), fv = std::clamp(gv - j, 0.0, 1.0);
			weight[j * nu + i] += w * (1 - fu) * (1 - fv);
			weight[j * nu + i + 1] += w * fu * (1 - fv);
			weight[(j + 1) * nu + i] += w * (1 - fu) * fv;
			weight[(j + 1) * nu + i + 1] += w * fu * fv;
		}
		std::vector<double> grid_weight;
		for (unsigned j = 0; j < nv; ++j)
			for (unsigned i = 0; i < nu; ++i)
				if (const double w = weight[j * nu + i]; w > 0) {
					grid_u.push_back(float(u0 + i * du));
					grid_v.push_back(float(v0 + j * dv));
					grid_weight.push_back(w);
				}
		plane_coef.assign(grid_u.size() * 3 * sum_lanes, 0.0f);
		// Each stretch's plane fits the grid's rows over it and the next row beyond each end
		// (the points lie row by row along the hull), each point weighed by the waterplane
		// around it.
		for (std::size_t s = 0; s + 1 < stretches.size(); ++s) {
			const std::size_t b0 = stretches[s].first_block, b1 = stretches[s + 1].first_block;
			double lo = 1e30, hi = -1e30;
			for (std::size_t b = b0; b < b1; ++b) {
				lo = std::min(lo, blocks[b].mid[1] - blocks[b].half[1]);
				hi = std::max(hi, blocks[b].mid[1] + blocks[b].half[1]);
			}
			lo -= dv * 1.001;
			hi += dv * 1.001;
			const std::size_t first =
				std::size_t(std::lower_bound(grid_v.begin(), grid_v.end(), float(lo)) - grid_v.begin());
			const std::size_t end =
				std::size_t(std::upper_bound(grid_v.begin(), grid_v.end(), float(hi)) - grid_v.begin());
			// Least squares about the points' weighted middle: h = c0 + cu (u - mu) + cv (v - mv).
			double sw = 0, mu = 0, mv = 0;
			for (std::size_t i = first; i < end; ++i) {
				sw += grid_weight[i];
				mu += grid_weight[i] * grid_u[i];
				mv += grid_weight[i] * grid_v[i];
			}
			if (!(sw > 0))
				continue;
			mu /= sw;
			mv /= sw;
			double cuu = 0, cuv = 0, cvv = 0;
			for (std::size_t i = first; i < end; ++i) {
				const double w = grid_weight[i], u = grid_u[i] - mu, v = grid_v[i] - mv;
				cuu += w * u * u;
				cuv += w * u * v;
				cvv += w * v * v;
			}
			// A little damping keeps the slope across a line of points at nought.
			const double damp = 1e-5 * (cuu + cvv);
			cuu += damp;
			cvv += damp;
			const double det = cuu * cvv - cuv * cuv;
			const double i00 = det > 0 ? cvv / det : 0, i01 = det > 0 ? -cuv / det : 0,
				     i11 = det > 0 ? cuu / det : 0;
			for (std::size_t i = first; i < end; ++i) {
				const double w = grid_weight[i], u = grid_u[i] - mu, v = grid_v[i] - mv;
				const double cu = w * (i00 * u + i01 * v), cv = w * (i01 * u + i11 * v);
				float* c = &plane_coef[i * 3 * sum_lanes + s];
				c[0] = float(w / sw - mu * cu - mv * cv);
				c[sum_lanes] = float(cu);
				c[2 * sum_lanes] = float(cv);
			}
		}
	}

	// The pieces of the voxels first .. end - 1 of model m (one stretch's), added to px, py,
	// pz and part.
	void add_pieces(const model& m, const std::size_t* first, const std::size_t* end)
	{
		// The voxels of each line along the hull, by their (x, z), from the stern on.
		std::map<std::pair<float, float>, std::vector<std::size_t>> lines;
		for (const std::size_t* i = first; i != end; ++i)
			lines[{m.voxels[*i].relative_position.x, m.voxels[*i].relative_position.z}].push_back(*i);
		const auto along = [&m](std::size_t i) { return m.voxels[i].relative_position.y; };
		// Each piece's voxels, the lower index first; a lone voxel twice.
		std::vector<std::pair<std::size_t, std::size_t>> pieces;
		for (auto& [xz, line] : lines) {
			std::sort(line.begin(), line.end(), [&](std::size_t a, std::size_t c) { return along(a) < along(c); });
			for (std::size_t j = 0; j < line.size(); ++j)
				if (j + 1 < line.size() && along(line[j + 1]) - along(line[j]) < 1.5f) {
					pieces.emplace_back(std::min(line[j], line[j + 1]), std::max(line[j], line[j + 1]));
					++j;
				} else
					pieces.emplace_back(line[j], line[j]);
		}
		std::sort(pieces.begin(), pieces.end());
		for (const auto& [a, c] : pieces) {
			const model::voxel &va = m.voxels[a], &vc = m.voxels[c];
			const double wa = va.part_of_volume, wc = a == c ? 0.0 : vc.part_of_volume, w = wa + wc;
			// A piece of no volume buoys nothing wherever it lies.
			const double fa = w > 0 ? wa / w : 1.0, fc = w > 0 ? wc / w : 0.0;
			px.push_back(float(fa * va.relative_position.x + fc * vc.relative_position.x));
			py.push_back(float(fa * va.relative_position.y + fc * vc.relative_position.y));
			pz.push_back(float(fa * va.relative_position.z + fc * vc.relative_position.z));
			part.push_back(float(w));
		}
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
	// The stretch of each voxel along the hull.
	float v_lo = 0, v_hi = 0;
	for (std::size_t i = 0; i < n; ++i) {
		const float v = m.voxels[i].relative_position.y;
		v_lo = i ? std::min(v_lo, v) : v;
		v_hi = i ? std::max(v_hi, v) : v;
	}
	const double along_m = double(v_hi - v_lo) * std::sqrt(double(b->voxel_to_ship.elem(0, 1)) * b->voxel_to_ship.elem(0, 1) +
								 double(b->voxel_to_ship.elem(1, 1)) * b->voxel_to_ship.elem(1, 1) +
								 double(b->voxel_to_ship.elem(2, 1)) * b->voxel_to_ship.elem(2, 1));
	const unsigned nr_stretches = std::clamp(unsigned(std::ceil(along_m / hull_stretch_m)), 1u, max_stretches);
	const auto stretch_of = [&](std::size_t i) {
		const double f = v_hi > v_lo ? (m.voxels[i].relative_position.y - v_lo) / double(v_hi - v_lo) : 0.0;
		return std::min(unsigned(f * nr_stretches), nr_stretches - 1);
	};
	std::vector<std::size_t> order(n);
	for (std::size_t i = 0; i < n; ++i)
		order[i] = i;
	std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t c) { return stretch_of(a) < stretch_of(c); });
	b->model_px.resize(n);
	b->model_py.resize(n);
	b->model_pz.resize(n);
	b->model_part.resize(n);
	for (std::size_t i = 0; i < n; ++i) {
		const model::voxel& v = m.voxels[i];
		b->model_px[i] = v.relative_position.x;
		b->model_py[i] = v.relative_position.y;
		b->model_pz[i] = v.relative_position.z;
		b->model_part[i] = v.part_of_volume;
		const double w = v.relative_mass;
		const double p[3] = {b->model_px[i], b->model_py[i], b->model_pz[i]};
		b->mass[0] += w;
		for (unsigned a = 0; a < 3; ++a) {
			b->mass[a + 1] += w * p[a];
			b->reach_abs[a] = std::max(b->reach_abs[a], std::fabs(p[a]));
		}
	}
	// The pieces of each stretch, and their blocks.
	for (std::size_t s_first = 0; s_first < n;) {
		const unsigned st = stretch_of(order[s_first]);
		std::size_t s_end = s_first;
		while (s_end < n && stretch_of(order[s_end]) == st)
			++s_end;
		b->stretches.push_back({b->blocks.size()});
		const std::size_t first = b->px.size();
		b->add_pieces(m, order.data() + s_first, order.data() + s_end);
		for (std::size_t k = first; k < b->px.size(); k += wave_voxel_block)
			b->blocks.push_back(b->make_block(k, std::min(b->px.size(), k + wave_voxel_block)));
		s_first = s_end;
	}
	b->stretches.push_back({b->blocks.size()});
	for (std::size_t first = 0; first < n; first += voxel_block)
		b->model_blocks.push_back(b->make_block(first, std::min(n, first + voxel_block), true));
	b->make_wave_grid();
	shared[&m] = b;
	buoyancy = std::move(b);
	return *buoyancy;
}

double ship::get_turn_drag_area() const
{
	return mymodel ? get_buoyancy_blocks().side_cross_section * 0.5 : 0.0;
}

KELVANE_MEMBER_CLONES("avx2")
void ship::compute_voxel_force_and_torque(double& force_z, vector3t<double>& torque) const
{
	force_z = 0;
	torque = vector3t<double>();
	if (!mymodel || mymodel->voxels.empty())
		return;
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
	const float* water_kg = voxel_flooding.data();
	if (holds_water_mark && any_water(water_kg, n)) {
		float water[4][sum_lanes] = {};
		add_voxel_water(water_kg, bb.model_px.data(), bb.model_py.data(), bb.model_pz.data(), n, water);
		for (unsigned q = 0; q < 4; ++q)
			for (std::size_t l = 0; l < sum_lanes; ++l)
				w[q] -= double(gravity_f) * water[q][l];
	}
	// The water under the hull: under each stretch of it the plane h = a0 + ax x + ay y, for
	// x and y relative to the ship's position. A flat sea is one; on waves it is the plane
	// that fits the heights at the hull's grid along the stretch best, so that the planes
	// carry and turn the hull as the waves under it do, up to the waves shorter than the
	// grid, which cancel over a hull.
	float h_lo, h_hi;
	gm.water_height_bounds(h_lo, h_hi);
	const bool flat = h_lo == h_hi;
	float planes[3][sum_lanes] = {};
	hull_to_sea_slopes to_sea;
	if (!flat) {
		const unsigned k = unsigned(bb.grid_u.size());
		alignas(32) float gx[max_wave_grid], gy[max_wave_grid], gh[max_wave_grid];
		// The points at the height of the ship's position: where the hull meets the water
		// when it floats upright.
		for (unsigned i = 0; i < k; ++i) {
			const float u = bb.grid_u[i], v = bb.grid_v[i];
			gx[i] = pos.x + (m00 * u + m01 * v + m03);
			gy[i] = pos.y + (m10 * u + m11 * v + m13);
		}
		gm.compute_water_heights(gx, gy, gh, k);
		fit_stretch_planes(bb.plane_coef.data(), gh, k, planes);
		to_sea = hull_to_sea_slopes(m00, m01, m10, m11);
	}
	const float half_inv_radius = 0.5f / m.voxel_radius;
	float near_sums[4][sum_lanes] = {};
	// The sums of the voxels that lie wholly under water.
	double under[4] = {};
	for (std::size_t st = 0; st + 1 < bb.stretches.size(); ++st) {
		const buoyancy_blocks::stretch& sr = bb.stretches[st];
		double a0 = h_lo, ax = 0, ay = 0;
		if (!flat) {
			const double bu = planes[1][st], bv = planes[2][st];
			ax = bu * to_sea.k00 + bv * to_sea.k10;
			ay = bu * to_sea.k01 + bv * to_sea.k11;
			a0 = planes[0][st] - ax * m03 - ay * m13;
		}
		// depth = pos.z + row_d . p + d0 for the voxel centre p.
		const double row_d[3] = {m20 - ax * m00 - ay * m10, m21 - ax * m01 - ay * m11, m22 - ax * m02 - ay * m12};
		const double d0 = m23 - a0 - ax * m03 - ay * m13;
		const double row_d_abs[3] = {std::fabs(row_d[0]), std::fabs(row_d[1]), std::fabs(row_d[2])};
		// Then buoyancy, by blocks. A block wholly a voxel radius or more above the water or
		// below it, with room to spare for the float rounding of the voxel loop, would have
		// every voxel's depth clamped to the same end there: none or all of its volume buoys.
		double d_abs = std::fabs(d0) + std::fabs(a0);
		for (unsigned a = 0; a < 3; ++a)
			d_abs += row_d_abs[a] * bb.reach_abs[a];
		const double reach = double(m.voxel_radius) * 1.001 + 1e-5 * (d_abs + std::fabs(double(pos.z)));
		// A block is dry when its lowest centre's row_d . p is at least this, under when its
		// highest is at most this.
		const double dry_from = reach - double(pos.z) - d0, under_to = -reach - double(pos.z) - d0;
		// On a flat sea the one height goes into the constant part.
		const voxel_depth depth =
			flat ? voxel_depth{-half_inv_radius * m20, -half_inv_radius * m21, -half_inv_radius * m22,
					   0.5f - half_inv_radius * (pos.z + m23) + half_inv_radius * h_lo}
			     : voxel_depth{-half_inv_radius * float(row_d[0]), -half_inv_radius * float(row_d[1]),
					   -half_inv_radius * float(row_d[2]),
					   0.5f - half_inv_radius * float(double(pos.z) + d0)};
		// A flat sea goes through the hull in the model's order at once.
		const float* const bpx = flat ? bb.model_px.data() : bb.px.data();
		const float* const bpy = flat ? bb.model_py.data() : bb.py.data();
		const float* const bpz = flat ? bb.model_pz.data() : bb.pz.data();
		const float* const bpart = flat ? bb.model_part.data() : bb.part.data();
		const buoyancy_blocks::block* const blocks = flat ? bb.model_blocks.data() : bb.blocks.data();
		const std::size_t blocks_first = flat ? 0 : sr.first_block;
		const std::size_t blocks_end = flat ? bb.model_blocks.size() : bb.stretches[st + 1].first_block;
		// The blocks near the surface go voxel by voxel, the ones next to each other in one
		// go: the voxels from `run` on wait for the next block that lies clear of the water.
		std::size_t run = blocks_first < blocks_end ? blocks[blocks_first].first : 0;
		for (std::size_t b = blocks_first; b < blocks_end; ++b) {
			const buoyancy_blocks::block& blk = blocks[b];
			double mid = 0, half = 0;
			for (unsigned a = 0; a < 3; ++a) {
				mid += row_d[a] * blk.mid[a];
				half += row_d_abs[a] * blk.half[a];
			}
			if (mid + half <= under_to) {
				for (unsigned q = 0; q < 4; ++q)
					under[q] += blk.part[q];
			} else if (mid - half < dry_from)
				continue;
			if (run < blk.first)
				add_voxel_buoyancy(depth, bpx + run, bpy + run, bpz + run, bpart + run, blk.first - run,
						   near_sums);
			run = blk.end;
		}
		if (const std::size_t end = blocks_first < blocks_end ? blocks[blocks_end - 1].end : 0; run < end)
			add_voxel_buoyancy(depth, bpx + run, bpy + run, bpz + run, bpart + run, end - run, near_sums);
		if (flat)
			break;
	}
	for (unsigned q = 0; q < 4; ++q) {
		double near = 0;
		for (std::size_t l = 0; l < sum_lanes; ++l)
			near += near_sums[q][l];
		w[q] += double(b0) * (under[q] + near);
	}
	force_z = w[0];
	// r x (0, 0, fz) summed: r is linear in the centre.
	torque.x = m10 * w[1] + m11 * w[2] + m12 * w[3] + m13 * w[0];
	torque.y = -(m00 * w[1] + m01 * w[2] + m02 * w[3] + m03 * w[0]);
}

void ship::compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const
{
	// ---- voxels: buoyancy and weight, world frame relative to the ship's position
	double vfz;
	vector3t<double> vtorque;
	compute_voxel_force_and_torque(vfz, vtorque);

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
