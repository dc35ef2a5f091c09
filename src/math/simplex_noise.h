// Simplex gradient noise in two, three and four dimensions, with octave sums and a
// 2D byte map. Fully deterministic (no seed); every function is pure.
#pragma once

#include <cstdint>
#include <vector>

#include "math/vector2.h"
#include "math/vector3.h"
#include "math/vector4.h"

class simplex_noise
{
public:
	/// Noise at one point, roughly within [-1, 1]; exactly 0 at the origin.
	static double interpolate2D(const vector2t<double>& p);
	static double interpolate3D(const vector3t<double>& p);
	static double interpolate4D(const vector4t<double>& p);

	/// Octave sum: the sum over i < depth of persistence^i * noise(p * 2^i), unnormalised.
	static double noise(vector2t<double> p, unsigned depth, float persistence);
	static double noise(vector3t<double> p, unsigned depth, float persistence);
	static double noise(vector4t<double> p, unsigned depth, float persistence);

	/// width x height bytes, row by row, of the 2D octave sum at (scale * x, scale * y),
	/// stretched over 0..255 against the value range widened to cover at least [0, 1].
	static std::vector<uint8_t> noise_map2D(const vector2t<int>& size, unsigned depth,
						float persistence, float scale);

	static const int32_t grad3[12][3];
	static const int32_t grad4[32][4];
	/// Reference permutation written twice, so perm[i] = p[i mod 256] for i < 512.
	static const int32_t perm[512];
	/// Walk order of a 4D cell: for each comparison pattern of x0, y0, z0, w0 the rank of
	/// each coordinate (3 = largest); impossible patterns hold zeros.
	static const int32_t simplex4D[64][4];
};
