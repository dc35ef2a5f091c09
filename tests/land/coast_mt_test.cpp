// The coast map's worker thread: the construction runs exactly once, also when the owner
// joins at once or destroys the map without joining, and a map of the same file built
// meanwhile gets the worker's result.
#include "land/coast_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace coast_fixture;

namespace {

/// An island over all four segments; each round a different one, so that no round shares
/// the tracing of the round before and every round runs a worker of its own.
map_file island_map(int round = 0)
{
	map_file m;
	m.rows = std::vector<std::string>(32, std::string(32, '.'));
	for (size_t y = 4; y < size_t(28 - round % 10); ++y)
		for (size_t x = 10; x < size_t(22 + round / 10); ++x)
			m.rows[y][x] = '#';
	return m;
}

}

TEST(coastmap_worker, joining_at_once_still_waits_for_the_whole_construction)
{
	scratch_folder dir;
	for (int i = 0; i < 20; ++i) {
		coastmap cm(write(dir, island_map(i)), coastmap::without_graphics);
		ASSERT_FALSE(cm.shares_tracing()) << "round " << i;
		cm.finish_construction();
		EXPECT_EQ(cm.get_nr_of_coastlines(), 1) << "round " << i;
		EXPECT_EQ(cm.segment(0, 0).type, coastsegment::mixed);
	}
}

TEST(coastmap_worker, destroying_without_joining_waits_for_the_worker)
{
	scratch_folder dir;
	for (int i = 0; i < 20; ++i)
		coastmap cm(write(dir, island_map(i)), coastmap::without_graphics);
}

TEST(coastmap_worker, maps_built_while_the_worker_runs_get_its_result)
{
	scratch_folder dir;
	for (int i = 0; i < 10; ++i) {
		const std::string file = write(dir, island_map(i));
		auto first = std::make_unique<coastmap>(file, coastmap::without_graphics);
		coastmap second(file, coastmap::without_graphics);
		coastmap third(file, coastmap::without_graphics);
		EXPECT_TRUE(second.shares_tracing());
		// The tracing map may go first, its worker unjoined: the result still comes.
		if (i % 2 == 0)
			first.reset();
		second.finish_construction();
		third.finish_construction();
		EXPECT_EQ(second.get_nr_of_coastlines(), 1) << "round " << i;
		EXPECT_EQ(&second.segment(0, 0), &third.segment(0, 0));
		EXPECT_EQ(second.segment(0, 0).type, coastsegment::mixed);
		if (first) {
			first->finish_construction();
			EXPECT_EQ(&first->segment(0, 0), &second.segment(0, 0));
		}
	}
}
