/*
 * Computes simplex gradient noise in two, three and four dimensions and sums octaves of it. Each
 * interpolate function skews the point onto a lattice, orders its offsets to find the simplex
 * around it, hashes each corner's low 8 cell bits through the doubled perm table into a gradient
 * row, and adds a radial falloff term per corner with contribution, scaling the sum by a fixed
 * factor per dimension. noise sums depth octaves of the matching function, each at double the
 * frequency and weighted persistence^i. noise_map2D samples that on a pixel grid and stretches the
 * results into bytes.
 */
#include "math/simplex_noise.h"

#include <cmath>

// Indexed by a hash modulo 12; the 2D noise reads only the first two components.
const int32_t simplex_noise::grad3[12][3] = {
	{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
	{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
	{0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// Indexed by a hash modulo 32 in the 4D noise.
const int32_t simplex_noise::grad4[32][4] = {
	{0, 1, 1, 1}, {0, 1, 1, -1}, {0, 1, -1, 1}, {0, 1, -1, -1},
	{0, -1, 1, 1}, {0, -1, 1, -1}, {0, -1, -1, 1}, {0, -1, -1, -1},
	{1, 0, 1, 1}, {1, 0, 1, -1}, {1, 0, -1, 1}, {1, 0, -1, -1},
	{-1, 0, 1, 1}, {-1, 0, 1, -1}, {-1, 0, -1, 1}, {-1, 0, -1, -1},
	{1, 1, 0, 1}, {1, 1, 0, -1}, {1, -1, 0, 1}, {1, -1, 0, -1},
	{-1, 1, 0, 1}, {-1, 1, 0, -1}, {-1, -1, 0, 1}, {-1, -1, 0, -1},
	{1, 1, 1, 0}, {1, 1, -1, 0}, {1, -1, 1, 0}, {1, -1, -1, 0},
	{-1, 1, 1, 0}, {-1, 1, -1, 0}, {-1, -1, 1, 0}, {-1, -1, -1, 0}};

#define KELVANE_SIMPLEX_PERM \
	151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, \
	69, 142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, \
	252, 219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, \
	171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, \
	122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, \
	161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, \
	159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, \
	147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, \
	223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, \
	9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, \
	97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, \
	14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, \
	127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, \
	66, 215, 61, 156, 180

// Two copies back to back: perm[k + 256] equals perm[k], so a masked cell (0..255) plus a corner
// offset plus an earlier lookup can index past 256 without masking again.
const int32_t simplex_noise::perm[512] = {KELVANE_SIMPLEX_PERM, KELVANE_SIMPLEX_PERM};

#undef KELVANE_SIMPLEX_PERM

namespace {

// Floor that treats 0 as lying in the cell below; the noise is continuous across cell
// borders, so this only shifts which cell is used for points exactly on a border.
// Octave sums scale points by up to 2^31, far beyond int, so cells are 64-bit; a point
// beyond even that range (or not a number) gets cell 0 and its offsets carry the result.
inline int64_t fastfloor(double v)
{
	constexpr double limit = 1.0e18; // four of them still add up inside int64_t
	if (!(v > -limit && v < limit))
		return 0;
	// Positive values truncate; others drop one below truncation, so -0.5 gives -1, 0 gives -1 and
	// -2.0 gives -3.
	return v > 0 ? int64_t(v) : int64_t(v) - 1;
}

// The permutation index of a cell coordinate: its low 8 bits (two's complement).
inline int cell8(int64_t c)
{
	// On a negative cell, -1 gives 255, so cells -1 and 255 hash alike and the noise repeats every
	// 256 cells.
	return int(c & 255);
}

// Lattice skew and unskew constants, kept as the decimal values the noise was tuned with.
constexpr double F2 = 0.366025403784, G2 = 0.211324865405, G2x2 = 0.42264973081;
constexpr double F3 = 0.333333333333, G3 = 0.166666666667, G3x2 = 0.333333333334,
		 G3x3 = 0.500000000001;
constexpr double F4 = 0.309016994375, G4 = 0.138196601125, G4x2 = 0.27639320225,
		 G4x3 = 3 * 0.138196601125, G4x4 = 0.5527864045;

inline double contribution(double r2, double sqlen, double dotgrad)
{
	// A corner adds (r2 - d^2)^4 times its gradient dot product and nothing from squared distance
	// r2 on: r2 0.5 and sqlen 0.25 give weight 0.25^4 = 0.0039.
	const double t = r2 - sqlen;
	if (t < 0)
		return 0.0;
	const double t2 = t * t;
	return t2 * t2 * dotgrad;
}

} // namespace

// Row c = 32(x0>y0) + 16(x0>z0) + 8(y0>z0) + 4(x0>w0) + 2(y0>w0) + (z0>w0) holds the rank
// of each coordinate; patterns that no ordering can produce are zero rows.
const int32_t simplex_noise::simplex4D[64][4] = {
	{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 0, 0, 0}, {0, 2, 3, 1},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 0},
	{0, 2, 1, 3}, {0, 0, 0, 0}, {0, 3, 1, 2}, {0, 3, 2, 1},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 3, 2, 0},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{1, 2, 0, 3}, {0, 0, 0, 0}, {1, 3, 0, 2}, {0, 0, 0, 0},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
	{1, 0, 2, 3}, {1, 0, 3, 2}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{0, 0, 0, 0}, {2, 0, 3, 1}, {0, 0, 0, 0}, {2, 1, 3, 0},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{2, 0, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{3, 0, 1, 2}, {3, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 2, 0},
	{2, 1, 0, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{3, 1, 0, 2}, {0, 0, 0, 0}, {3, 2, 0, 1}, {3, 2, 1, 0},
};

double simplex_noise::interpolate2D(const vector2t<double>& p)
{
	const double s = (p.x + p.y) * F2;
	const int64_t i = fastfloor(p.x + s);
	const int64_t j = fastfloor(p.y + s);
	// Unskews the cell origin back to input space; x0, y0 are the point's offsets from that first
	// corner.
	const double t = double(i + j) * G2;
	const double x0 = p.x - (i - t);
	const double y0 = p.y - (j - t);
	// The larger offset picks the middle corner: x0 > y0 steps along x first, otherwise along y,
	// so a tie steps along y.
	const int i1 = x0 > y0 ? 1 : 0;
	const int j1 = x0 > y0 ? 0 : 1;
	// The middle corner's offsets gain G2 and the far corner's 2 * G2 - 1 when moved back into
	// input space.
	const double x1 = x0 - i1 + G2, y1 = y0 - j1 + G2;
	const double x2 = x0 - 1.0 + G2x2, y2 = y0 - 1.0 + G2x2;
	const int ii = cell8(i), jj = cell8(j);
	// The nested lookups hash a corner's cell pair; % 12 picks its grad3 row.
	const int g0 = perm[ii + perm[jj]] % 12;
	const int g1 = perm[ii + i1 + perm[jj + j1]] % 12;
	const int g2 = perm[ii + 1 + perm[jj + 1]] % 12;
	double n = 0.0;
	n += contribution(0.5, x0 * x0 + y0 * y0, grad3[g0][0] * x0 + grad3[g0][1] * y0);
	n += contribution(0.5, x1 * x1 + y1 * y1, grad3[g1][0] * x1 + grad3[g1][1] * y1);
	n += contribution(0.5, x2 * x2 + y2 * y2, grad3[g2][0] * x2 + grad3[g2][1] * y2);
	return 70.0 * n;
}

double simplex_noise::interpolate3D(const vector3t<double>& p)
{
	const double s = (p.x + p.y + p.z) * F3;
	const int64_t i = fastfloor(p.x + s);
	const int64_t j = fastfloor(p.y + s);
	const int64_t k = fastfloor(p.z + s);
	const double t = double(i + j + k) * G3;
	const double x0 = p.x - (i - t), y0 = p.y - (j - t), z0 = p.z - (k - t);
	int i1, j1, k1, i2, j2, k2;
	// The ordering of x0, y0, z0 picks the second and third corners: the second steps along the
	// largest offset, the third along the two largest. x0 >= y0 >= z0 steps x, then x and y.
	if (x0 >= y0) {
		if (y0 >= z0) {
			i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0;
		} else if (x0 >= z0) {
			i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1;
		} else {
			i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1;
		}
	} else {
		if (y0 < z0) {
			i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1;
		} else if (x0 < z0) {
			i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1;
		} else {
			i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0;
		}
	}
	const double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
	const double x2 = x0 - i2 + G3x2, y2 = y0 - j2 + G3x2, z2 = z0 - k2 + G3x2;
	const double x3 = x0 - 1.0 + G3x3, y3 = y0 - 1.0 + G3x3, z3 = z0 - 1.0 + G3x3;
	const int ii = cell8(i), jj = cell8(j), kk = cell8(k);
	// Each corner's cell triple is hashed through three nested lookups.
	const int g0 = perm[ii + perm[jj + perm[kk]]] % 12;
	const int g1 = perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]] % 12;
	const int g2 = perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]] % 12;
	const int g3 = perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]] % 12;
	auto dot = [](int g, double x, double y, double z) {
		return grad3[g][0] * x + grad3[g][1] * y + grad3[g][2] * z;
	};
	double n = 0.0;
	n += contribution(0.6, x0 * x0 + y0 * y0 + z0 * z0, dot(g0, x0, y0, z0));
	n += contribution(0.6, x1 * x1 + y1 * y1 + z1 * z1, dot(g1, x1, y1, z1));
	n += contribution(0.6, x2 * x2 + y2 * y2 + z2 * z2, dot(g2, x2, y2, z2));
	n += contribution(0.6, x3 * x3 + y3 * y3 + z3 * z3, dot(g3, x3, y3, z3));
	return 32.0 * n;
}

double simplex_noise::interpolate4D(const vector4t<double>& p)
{
	const double s = (p.x + p.y + p.z + p.w) * F4;
	const int64_t c[4] = {fastfloor(p.x + s), fastfloor(p.y + s), fastfloor(p.z + s),
			      fastfloor(p.w + s)};
	const double t = double(c[0] + c[1] + c[2] + c[3]) * G4;
	const double x0[4] = {p.x - (double(c[0]) - t), p.y - (double(c[1]) - t),
			      p.z - (double(c[2]) - t), p.w - (double(c[3]) - t)};
	// Each pairwise comparison sets one bit; the bits select the rank row for this ordering.
	const int pattern = (x0[0] > x0[1] ? 32 : 0) + (x0[0] > x0[2] ? 16 : 0) +
			    (x0[1] > x0[2] ? 8 : 0) + (x0[0] > x0[3] ? 4 : 0) +
			    (x0[1] > x0[3] ? 2 : 0) + (x0[2] > x0[3] ? 1 : 0);
	const int32_t* rank = simplex4D[pattern];
	const double offset[5] = {0.0, G4, G4x2, G4x3, G4x4};
	const int ci[4] = {cell8(c[0]), cell8(c[1]), cell8(c[2]), cell8(c[3])};
	double n = 0.0;
	// Corner m steps each coordinate whose rank is at least 4 - m: with rank row {0, 1, 2, 3},
	// corner 1 steps w only and corner 3 steps y, z and w. Offsets gain m * G4 back in input
	// space.
	for (int m = 0; m <= 4; ++m) {
		int o[4];
		double q[4];
		for (int k = 0; k < 4; ++k) {
			// Corner 0 is the cell origin (no rank reaches 4), corner 4 the far corner.
			o[k] = rank[k] >= 4 - m ? 1 : 0;
			q[k] = x0[k] - o[k] + offset[m];
		}
		// The corner's four cell coordinates are hashed through nested lookups; % 32 picks its
		// grad4 row.
		const int g = perm[ci[0] + o[0] +
				   perm[ci[1] + o[1] + perm[ci[2] + o[2] + perm[ci[3] + o[3]]]]] % 32;
		const double sq = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
		const double d = grad4[g][0] * q[0] + grad4[g][1] * q[1] + grad4[g][2] * q[2] +
				 grad4[g][3] * q[3];
		n += contribution(0.6, sq, d);
	}
	return 27.0 * n;
}

namespace {

template <class V, class F>
double octaves(const V& p, unsigned depth, float persistence, F single)
{
	double sum = 0.0;
	for (unsigned i = 0; i < depth; ++i) {
		// The frequency is an int shift: 1 << 31 wraps negative, as the tuned maps expect.
		const int freq = int(1u << (i & 31));
		// Octave i samples at freq times the point, weighted persistence^i: persistence 0.5 and
		// depth 3 give weights 1, 0.5 and 0.25. Depth 0 returns 0.
		sum += std::pow(double(persistence), double(i)) * single(p * double(freq));
	}
	return sum;
}

} // namespace

double simplex_noise::noise(vector2t<double> p, unsigned depth, float persistence)
{
	return octaves(p, depth, persistence, [](const vector2t<double>& q) { return interpolate2D(q); });
}

double simplex_noise::noise(vector3t<double> p, unsigned depth, float persistence)
{
	return octaves(p, depth, persistence, [](const vector3t<double>& q) { return interpolate3D(q); });
}

double simplex_noise::noise(vector4t<double> p, unsigned depth, float persistence)
{
	return octaves(p, depth, persistence, [](const vector4t<double>& q) { return interpolate4D(q); });
}

std::vector<uint8_t> simplex_noise::noise_map2D(const vector2t<int>& size, unsigned depth,
						float persistence, float scale)
{
	// A non-positive width or height gives an empty map.
	if (size.x <= 0 || size.y <= 0)
		return {};
	const size_t w = size_t(size.x), h = size_t(size.y);
	std::vector<double> v(w * h);
	// The range always covers at least [0, 1], so a map of small values keeps its contrast
	// against that range instead of being stretched to full scale.
	double vmin = 1.0, vmax = 0.0;
	for (size_t y = 0; y < h; ++y)
		for (size_t x = 0; x < w; ++x) {
			// scale turns pixel positions into noise coordinates: 0.01 puts pixel 100 at 1.0.
			const double s = double(scale);
			const double val = noise(vector2t<double>(s * double(x), s * double(y)), depth,
						 persistence);
			v[y * w + x] = val;
			if (val > vmax)
				vmax = val;
			if (val < vmin)
				vmin = val;
		}
	std::vector<uint8_t> out(w * h, 0);
	// A collapsed range (every value the same) has no contrast to show: all bytes stay 0.
	if (!(vmax > vmin))
		return out;
	const double factor = 255.0 / (vmax - vmin);
	for (size_t k = 0; k < out.size(); ++k)
		out[k] = uint8_t(int((v[k] - vmin) * factor) & 0xFF);
	return out;
}
