// The game's one source of quick random draws. Game rules were tuned for draws of 15 bits
// (0..32767) divided by 32767; the C library here returns 31 bits, so the draw keeps the top
// 15 of them. Seed it with std::srand.
#pragma once

#include <climits>
#include <cstdlib>

static_assert(RAND_MAX == INT_MAX, "rand15 expects a C library with 31-bit rand()");

/// A draw in 0..32767.
inline int rand15() { return std::rand() >> 16; }

/// A draw in [0, 1]: rand15() / 32767.
inline double rnd() { return rand15() / 32767.0; }

/// A draw in [0, scale].
inline double rnd(double scale) { return rnd() * scale; }
