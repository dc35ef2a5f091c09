/*
 * Checks frame_time_step against a table of clock readings, each giving two millisecond readings,
 * the frozen time to take off between them, and the seconds the frame must step.
 */
#include "app/game_loop.h"

#include <gtest/gtest.h>

#include <climits>

TEST(game_loop, frame_step_never_wraps_or_goes_negative)
{
	struct step_case
	{
		const char* what;
		unsigned t0, t1, frozen;
		double seconds;
	};
	// Differences are taken modulo 2^32 ms: from UINT_MAX - 5 to 10 is 16 ms, so 0.016 s; a freeze
	// of 2000 ms takes 3016 - 1000 = 2016 ms down to 16.
	const step_case cases[] = {
		{"a plain frame", 1000, 1016, 0, 0.016},
		{"a frozen display switch is taken off", 1000, 3016, 2000, 0.016},
		{"a freeze longer than the frame gives no time", 1000, 1016, 2000, 0.0},
		{"a clock that went backwards gives no time", 5000, 4000, 0, 0.0},
		{"a clock that wrapped past 2^32 ms still counts forward", UINT_MAX - 5, 10, 0, 0.016},
		{"a first frame at clock zero", 0, 0, 0, 0.0},
	};
	for (const step_case& c : cases)
		EXPECT_DOUBLE_EQ(frame_time_step(c.t0, c.t1, c.frozen), c.seconds) << c.what;
}
