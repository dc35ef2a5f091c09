// Deterministic random numbers and noise for the asset tools: the same seed gives the
// same picture on every machine (no library generator, no time).
#pragma once

#include <cstdint>

// SplitMix64: small, fast and fully specified.
class rng
{
public:
	explicit rng(uint64_t seed) : state(seed) {}

	uint64_t next();
	/// Uniform in [0, 1).
	double uniform();
	/// Uniform in [lo, hi).
	double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
	/// Roughly normal (sum of four uniforms), mean 0, deviation about 1.
	double gauss();

private:
	uint64_t state;
};

// Hash of a lattice point and a seed to [0, 1).
double lattice_hash(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1] at (x, y), lattice spacing 1. With period_x / period_y
// above 0 the lattice wraps, so the noise tiles with that period (in lattice units).
double value_noise(double x, double y, uint32_t seed, int period_x = 0, int period_y = 0);

// Fractal sum of octaves of value_noise, normalised to [0, 1]. The first octave has
// lattice spacing 1; each next one doubles the frequency and scales the amplitude by gain.
// Periods double with the frequency, so a tileable base stays tileable.
double fbm(double x, double y, uint32_t seed, int octaves, double gain = 0.5,
	   int period_x = 0, int period_y = 0);
