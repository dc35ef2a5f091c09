// The caustic animation's clock: at most one frame per call, and only after more than
// 0.04 s of game time.
#include "ocean/caustics.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(caustics, frames_step_after_more_than_four_hundredths_of_a_second)
{
	double last = std::numeric_limits<double>::lowest();
	const struct
	{
		double t;
		bool steps;
	} calls[] = {
		{0.00, true},	// from the initial state
		{0.03, false},
		{0.04, false},	// exactly 0.04: not more
		{0.05, true},
		{0.06, false},
		{0.10, true},	// 0.05 after the last step
		{0.05, false},	// backwards in time: waits until it is ahead again
		{0.13, false},
		{0.15, true},
		{1e6, true},	// a long jump still steps once
	};
	for (const auto& c : calls)
		EXPECT_EQ(caustics::advance(last, c.t), c.steps) << c.t;
	EXPECT_EQ(last, 1e6);
}

TEST(caustics, frame_files_are_numbered_with_two_digits)
{
	EXPECT_EQ(caustics::frame_filename(0), "caustic00.png");
	EXPECT_EQ(caustics::frame_filename(7), "caustic07.png");
	EXPECT_EQ(caustics::frame_filename(31), "caustic31.png");
}

}
