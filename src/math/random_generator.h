// Seedable, deterministic pseudo-random source: a linear congruential generator modulo
// 2^32 with multiplier 9699691 (2*3*5*...*19 + 1) and increment 223092870 (2*3*5*...*23).
// The same seed gives the same sequence on every platform, unlike the C library's rand().
#pragma once

#include <cstdint>

class random_generator
{
public:
	explicit random_generator(std::uint32_t seed = 0) : state(seed) {}
	virtual ~random_generator() = default;
	random_generator(const random_generator&) = default;
	random_generator& operator=(const random_generator&) = default;

	/// Advances the state once and returns it.
	virtual std::uint32_t rnd() { return chaos(); }
	/// rnd() / 4294967295 in [0, 1], computed in double and rounded to float.
	virtual float rndf() { return float(double(rnd()) / 4294967295.0); }
	virtual void set_seed(std::uint32_t s) { state = s; }
	/// The state the next step starts from: set_seed(get_state()) resumes the sequence here.
	std::uint32_t get_state() const { return state; }
	/// The step: state = state * 9699691 + 223092870 (mod 2^32).
	virtual std::uint32_t chaos()
	{
		state = state * 9699691u + 223092870u;
		return state;
	}

private:
	std::uint32_t state;
};
