/*
 * Implements the seeded generator and value noise. rng steps a 64-bit counter and mixes it; the
 * noise hashes integer lattice points and blends them along a smooth curve.
 */
#include "common/noise.h"

#include <cmath>

uint64_t rng::next()
{
	uint64_t z = (state += 0x9e3779b97f4a7c15ull);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
	return z ^ (z >> 31);
}

double rng::uniform()
{
	// Keeps the top 53 bits, which a double holds exactly, and scales them into [0, 1).
	return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double rng::gauss()
{
	// Four uniforms sum to mean 2 with variance 4/12. Subtracting 2 and applying the factor brings
	// the variance to about 1.
	return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508;
}

double lattice_hash(int x, int y, uint32_t seed)
{
	uint32_t h = seed * 0x27d4eb2du;
	h ^= uint32_t(x) * 0x85ebca6bu;
	h = (h << 13) | (h >> 19);
	h ^= uint32_t(y) * 0xc2b2ae35u;
	h ^= h >> 16;
	h *= 0x7feb352du;
	h ^= h >> 15;
	h *= 0x846ca68bu;
	h ^= h >> 16;
	return double(h) * (1.0 / 4294967296.0);
}

namespace {

int wrap(int v, int period)
{
	if (period <= 0)
		return v;
	// C++ % keeps the sign of v, so -1 wraps to period - 1 and does not stay negative.
	v %= period;
	return v < 0 ? v + period : v;
}

double fade(double t)
{
	// Zero slope and curvature at 0 and 1 hide the lattice seams.
	return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

}

double value_noise(double x, double y, uint32_t seed, int period_x, int period_y)
{
	double fx = std::floor(x), fy = std::floor(y);
	int x0 = int(fx), y0 = int(fy);
	double tx = fade(x - fx), ty = fade(y - fy);
	int xa = wrap(x0, period_x), xb = wrap(x0 + 1, period_x);
	int ya = wrap(y0, period_y), yb = wrap(y0 + 1, period_y);
	double a = lattice_hash(xa, ya, seed), b = lattice_hash(xb, ya, seed);
	double c = lattice_hash(xa, yb, seed), d = lattice_hash(xb, yb, seed);
	double top = a + (b - a) * tx;
	double bottom = c + (d - c) * tx;
	return top + (bottom - top) * ty;
}

double fbm(double x, double y, uint32_t seed, int octaves, double gain, int period_x, int period_y)
{
	double sum = 0, amp = 1, norm = 0, freq = 1;
	for (int i = 0; i < octaves; ++i) {
		// Each octave's seed moves by 1013 so that octaves don't share one lattice, and its period
		// doubles with freq so the noise keeps tiling.
		sum += amp * value_noise(x * freq, y * freq, seed + uint32_t(i) * 1013u,
					 period_x * int(freq), period_y * int(freq));
		norm += amp;
		amp *= gain;
		freq *= 2;
	}
	return sum / norm;
}
