// The game's one source of quick random draws. Game rules were tuned for draws of 15 bits
// (0..32767) divided by 32767; the C library here returns 31 bits, so the draw keeps the top
// 15 of them. Seed it with std::srand. What a saved game must go on with draws the same 15
// bits from a generator of its own, whose state it saves.
#pragma once

#include "math/random_generator.h"

#include <climits>
#include <cstdlib>

static_assert(RAND_MAX == INT_MAX, "rand15 expects a C library with 31-bit rand()");

/// A draw in 0..32767.
inline int rand15() { return std::rand() >> 16; }

/// A draw in [0, 1]: rand15() / 32767.
inline double rnd() { return rand15() / 32767.0; }

/// A draw in [0, scale].
inline double rnd(double scale) { return rnd() * scale; }

/// A draw in 0..32767 from a seeded generator: the top 15 bits of its step, its best ones.
inline int rand15(random_generator& g) { return int(g.rnd() >> 17); }

/// A draw in [0, 1] from a seeded generator: rand15(g) / 32767.
inline double rnd(random_generator& g) { return rand15(g) / 32767.0; }
