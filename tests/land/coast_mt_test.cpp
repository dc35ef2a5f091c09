// The coast map's worker thread: the construction runs exactly once, also when the owner
// joins at once or destroys the map without joining.
#include "land/coast_fixture.h"

#include <gtest/gtest.h>

using namespace coast_fixture;

namespace {

map_file island_map()
{
	map_file m;
	m.rows = std::vector<std::string>(32, std::string(32, '.'));
	for (size_t y = 4; y < 28; ++y)
		for (size_t x = 10; x < 22; ++x)
			m.rows[y][x] = '#';
	return m;
}

}

TEST(coastmap_worker, joining_at_once_still_waits_for_the_whole_construction)
{
	scratch_folder dir;
	const std::string file = write(dir, island_map());
	for (int i = 0; i < 20; ++i) {
		coastmap cm(file, coastmap::without_graphics);
		cm.finish_construction();
		EXPECT_EQ(cm.get_nr_of_coastlines(), 1) << "round " << i;
		EXPECT_EQ(cm.segment(0, 0).type, coastsegment::mixed);
	}
}

TEST(coastmap_worker, destroying_without_joining_waits_for_the_worker)
{
	scratch_folder dir;
	const std::string file = write(dir, island_map());
	for (int i = 0; i < 20; ++i)
		coastmap cm(file, coastmap::without_graphics);
}
