/*
 * Checks the random generator: its fixed sequence from seed 0, reseeding, copies that keep their
 * state, rndf reaching both 0 and 1, and rnd and rndf both going through the virtual chaos.
 * seed_before undoes one step, state = seed*9699691 + 223092870 mod 2^32, so a test can choose the
 * seed that produces a given first draw.
 */
#include "math/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The inverse of an odd number modulo 2^32 (Newton iteration).
std::uint32_t inverse_mod_2_32(std::uint32_t a)
{
	// An odd a satisfies a*a = 1 mod 8, so x starts correct to 3 bits. Each Newton step doubles
	// that, and five steps give 96 bits, more than 32.
	std::uint32_t x = a;
	for (int i = 0; i < 5; ++i)
		x *= 2u - a * x;
	return x;
}

// The seed whose next state is `state`.
std::uint32_t seed_before(std::uint32_t state) { return (state - 223092870u) * inverse_mod_2_32(9699691u); }

TEST(random_generator, sequence_from_seed_zero)
{
	random_generator rg;
	EXPECT_EQ(rg.rnd(), 223092870u);
	EXPECT_EQ(rg.rnd(), 3048619656u);
	EXPECT_EQ(rg.rnd(), 3713452894u);
	EXPECT_EQ(rg.rnd(), 2042003152u);
	random_generator f(0);
	// rndf divides the draw by 4294967295.
	EXPECT_EQ(f.rndf(), float(223092870.0 / 4294967295.0));
	EXPECT_NEAR(random_generator(0).rndf(), 0.0519428551, 1e-9);
}

TEST(random_generator, set_seed_restarts_the_sequence_and_copies_keep_state)
{
	random_generator a(12345);
	a.rnd();
	random_generator copy(a);
	random_generator b;
	b.set_seed(12345);
	b.rnd();
	for (int i = 0; i < 10; ++i) {
		const std::uint32_t v = a.rnd();
		EXPECT_EQ(b.rnd(), v);
		EXPECT_EQ(copy.rnd(), v);
	}
}

TEST(random_generator, rndf_reaches_both_ends)
{
	random_generator top(seed_before(4294967295u));
	// A draw of 4294967295 divided by itself gives exactly 1.
	EXPECT_EQ(top.rndf(), 1.0f);
	random_generator bottom(seed_before(0u));
	EXPECT_EQ(bottom.rndf(), 0.0f);
}

TEST(random_generator, every_draw_goes_through_chaos)
{
	struct constant : random_generator {
		// With chaos pinned to the maximum, both rnd and rndf show that they draw from it.
		std::uint32_t chaos() override { return 4294967295u; }
	} c;
	EXPECT_EQ(c.rnd(), 4294967295u);
	EXPECT_EQ(c.rndf(), 1.0f);
}

}
