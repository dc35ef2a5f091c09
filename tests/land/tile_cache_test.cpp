#include "land/tile_cache.h"

#include "foundation/bzip.h"
#include "foundation/error.h"
#include "foundation/log.h"

#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <bzlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A synthetic tile data set of 8 x 8 samples in four 4 x 4 tiles. Every sample holds its
// cache coordinates, xc + 100 * yc (yc counted from the northern edge), so a read shows
// which sample it reached.
constexpr int side = 4, columns = 8, rows = 8;

short code(int xc, int yc)
{
	return short(xc + 100 * yc);
}

/// Writes the tile with origin (tx, ty) in cache coordinates.
void write_tile(const scratch_folder& dir, int tx, int ty)
{
	std::vector<int16_t> h(side * side);
	for (int r = 0; r < side; ++r)	// stored row 0 is the southern row
		for (int x = 0; x < side; ++x)
			h[r * side + x] = code(tx + x, ty + side - 1 - r);
	write_height_tile(dir.path(tile_cache<short>::tile_name({tx, ty})), h, side);
}

struct synthetic_tiles
{
	scratch_folder dir;
	unsigned clock_ms = 1000;

	synthetic_tiles()
	{
		for (int ty = 0; ty < rows; ty += side)
			for (int tx = 0; tx < columns; tx += side)
				write_tile(dir, tx, ty);
	}

	tile_cache<short> cache(unsigned max_tiles = 0, unsigned max_age = 0)
	{
		return tile_cache<short>(dir.dir(), rows, columns, side, max_tiles, max_age, [this] { return clock_ms; });
	}
};

std::string bzip2(const std::string& data)
{
	std::vector<char> out(data.size() + data.size() / 100 + 700);
	unsigned len = unsigned(out.size());
	EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()), unsigned(data.size()), 9,
					   0, 0),
		  BZ_OK);
	return std::string(out.data(), len);
}

}

TEST(tile_cache, names_a_tile_row_first)
{
	const struct {
		vector2t<int> origin;
		const char* name;
	} cases[] = {
		{{256, 0}, "0_256.bz2"},
		{{512, 1024}, "1024_512.bz2"},
		{{0, 0}, "0_0.bz2"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(tile_cache<short>::tile_name(c.origin), c.name);
}

TEST(tile_cache, every_sample_reads_its_own_value)
{
	synthetic_tiles data;
	auto cache = data.cache();
	// Data row Y (northwards) is cache row rows - Y; Y = 0 wraps onto cache row 0.
	for (int y = 1; y <= rows; ++y)
		for (int x = 0; x < columns; ++x)
			ASSERT_EQ(cache.get_value({x, y}), code(x, (rows - y) % rows)) << "sample " << x << ", " << y;
	EXPECT_EQ(cache.size(), 4u);
}

TEST(tile_cache, wraps_each_coordinate_once)
{
	synthetic_tiles data;
	auto cache = data.cache();
	const struct {
		vector2t<int> pos;
		int xc, yc;
	} cases[] = {
		{{columns, 3}, 0, 5},		// one data width east reads column 0
		{{-1, 3}, columns - 1, 5},	// one west of column 0 reads the last column
		{{2, 0}, 2, 0},			// Y = 0 and Y = rows read the same row
		{{2, rows}, 2, 0},
		{{2, 1}, 2, rows - 1},		// Y = 1 is the southernmost cache row
		{{2 * columns - 1, 3}, columns - 1, 5},
		{{3, -1}, 3, 1},		// below the data wraps to the northern rows
	};
	for (const auto& c : cases)
		EXPECT_EQ(cache.get_value(c.pos), code(c.xc, c.yc)) << c.pos;
}

TEST(tile_cache, a_missing_tile_reads_200_m_deep_and_is_cached)
{
	synthetic_tiles data;
	auto cache = data.cache();
	// Corrected once only: the key (8, 4) lies beyond the data, where there is no file.
	EXPECT_EQ(cache.get_value({2 * columns, 3}), -200);
	EXPECT_EQ(cache.get_value({2 * columns + 3, 1}), -200);
	EXPECT_EQ(cache.size(), 1u);
	EXPECT_TRUE(cache.holds({8, 4}));
	// Positions at the ends of the int range read the same, without overflowing.
	for (const vector2t<int>& far : {vector2t<int>(INT_MIN, INT_MAX), vector2t<int>(INT_MAX, INT_MIN)})
		EXPECT_EQ(cache.get_value(far), -200) << far;
}

TEST(tile_cache, a_tile_that_cannot_be_read_reads_200_m_deep_like_a_missing_one)
{
	synthetic_tiles data;
	// A folder in the place of tile (4, 0) opens but gives no bytes.
	const std::string folder = data.dir.path(tile_cache<short>::tile_name({4, 0}));
	std::filesystem::remove(folder);
	std::filesystem::create_directory(folder);
	auto cache = data.cache();
	EXPECT_EQ(cache.get_value({5, 7}), -200);
	EXPECT_TRUE(cache.holds({4, 0})) << "cached like any tile";
	const std::string logged = log::instance().get_last_n_lines(1);
	EXPECT_NE(logged.find("height tile " + folder + " can't be read"), std::string::npos) << logged;
	EXPECT_EQ(cache.get_value({1, 7}), code(1, 1)) << "the others read on";

	// A tile loaded again from no file forgets what it held.
	tile<short> t;
	t.load(data.dir.path("0_0.bz2"), {0, 0}, side, 0);
	ASSERT_EQ(t.get_value({1, 0}, 1), code(1, 0));
	t.load(data.dir.path("nothing.bz2"), {0, 0}, side, 2);
	EXPECT_EQ(t.get_value({1, 0}, 3), -200);
}

TEST(tile_cache, evicts_by_count_and_idleness)
{
	synthetic_tiles data;
	const vector2t<int> nw(0, 0), ne(4, 0), sw(0, 4);	// tile origins, cache coordinates
	const vector2t<int> in_nw(1, 7), in_ne(5, 7), in_sw(1, 2);	// samples in them

	{	// One tile at most: each read of another tile evicts the previous one.
		auto cache = data.cache(1);
		cache.get_value(in_nw);
		cache.get_value(in_ne);
		EXPECT_EQ(cache.size(), 1u);
		EXPECT_TRUE(cache.holds(ne));
		EXPECT_FALSE(cache.holds(nw));
	}
	{	// No limit: every tile stays.
		auto cache = data.cache(0);
		for (const auto& p : {in_nw, in_ne, in_sw})
			cache.get_value(p);
		EXPECT_EQ(cache.size(), 3u);
	}
	{	// Two tiles at the limit: the least recently used goes, not the first loaded.
		auto cache = data.cache(2);
		cache.get_value(in_nw);
		data.clock_ms = 1010;
		cache.get_value(in_ne);
		data.clock_ms = 1020;
		cache.get_value(in_nw);
		data.clock_ms = 1030;
		cache.get_value(in_sw);
		EXPECT_TRUE(cache.holds(nw));
		EXPECT_FALSE(cache.holds(ne));
		EXPECT_TRUE(cache.holds(sw));
	}
	{	// Equally old: the last in map order (largest x, then largest y) goes.
		data.clock_ms = 2000;
		auto cache = data.cache();
		for (const auto& p : {in_sw, in_ne, in_nw})
			cache.get_value(p);
		cache.free_slot();
		EXPECT_FALSE(cache.holds(ne));
		EXPECT_EQ(cache.size(), 2u);
	}
	{	// Idle for max_age ms or more: dropped at the next read of any tile.
		data.clock_ms = 3000;
		auto cache = data.cache(0, 100);
		cache.get_value(in_nw);
		data.clock_ms = 3050;
		cache.get_value(in_sw);
		data.clock_ms = 3099;
		cache.get_value(in_sw);
		EXPECT_TRUE(cache.holds(nw)) << "99 ms idle is not enough";
		data.clock_ms = 3100;
		cache.get_value(in_sw);
		EXPECT_FALSE(cache.holds(nw)) << "exactly max_age ms idle drops the tile";
		EXPECT_TRUE(cache.holds(sw)) << "the tile just read stays";
	}
}

TEST(tile_cache, short_streams_leave_200_m_deep_and_damaged_ones_fail_with_bzip2s_code)
{
	synthetic_tiles data;
	const std::string name = data.dir.path("0_0.bz2");
	const std::string full(side * side * 2, '\x01');
	const short one = 0x0101;
	// Tile-local positions counted from the north: (0, 3) is the first value of the file,
	// (3, 0) the last in Morton order.
	const struct {
		const char* what;
		std::string content;
		int bzerror;  // BZ_OK: no failure
		short first, last;
	} cases[] = {
		{"a whole tile", bzip2(full), BZ_OK, one, one},
		{"one value short", bzip2(full.substr(0, full.size() - 2)), BZ_OK, one, -200},
		{"one byte short: the last value keeps the high byte", bzip2(full.substr(0, full.size() - 1)), BZ_OK, one,
		 short(int16_t(0xFF01))},
		{"an empty stream", bzip2(""), BZ_OK, -200, -200},
		{"a cut stream", bzip2(full).substr(0, 20), BZ_UNEXPECTED_EOF, -200, -200},
		{"no bzip2 stream", "plain bytes, no bzip2 stream", BZ_DATA_ERROR_MAGIC, -200, -200},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		scratch_folder::store(name, c.content);
		tile<short> t;
		int code = BZ_OK;
		try {
			t.load(name, {0, 0}, side, 5);
		} catch (const bzip_failure& f) {
			code = f.bzerror;
			const std::string logged = log::instance().get_last_n_lines(1);
			EXPECT_NE(logged.find("height tile " + name + " is damaged"), std::string::npos) << logged;
		}
		EXPECT_EQ(code, c.bzerror);
		EXPECT_EQ(t.get_value({0, side - 1}, 6), c.first);
		EXPECT_EQ(t.get_value({side - 1, 0}, 6), c.last);
	}
	// Through the cache the failure is reported once; the tile stays with what it read.
	auto cache = data.cache();
	EXPECT_THROW(cache.get_value({1, 7}), bzip_failure);
	EXPECT_TRUE(cache.holds({0, 0}));
	EXPECT_EQ(cache.get_value({1, 7}), -200);
}

TEST(tile_cache, a_position_past_the_tile_names_it_as_stored)
{
	synthetic_tiles data;
	tile<short> t;
	t.load(data.dir.path("0_0.bz2"), {0, 0}, side, 0);
	// Column 4 of 4, row 0 from the north: stored row 3.
	EXPECT_EQ(exception_text<std::out_of_range>([&] { t.get_value({side, 0}, 1); }), "morton_bivector::at x=4; y=3");
	EXPECT_EQ(exception_text<std::out_of_range>([&] { t.get_value({0, side}, 1); }), "morton_bivector::at x=0; y=-1");
}

TEST(tile_cache, refuses_a_tile_size_that_is_no_power_of_two_up_to_256)
{
	scratch_folder dir;
	for (int size : {0, 3, 96, 512, -4}) {
		const std::string msg = exception_text<error>([&] { tile_cache<short>(dir.dir(), 8, 8, size, 0, 0, [] { return 0u; }); });
		EXPECT_NE(msg.find("tile size " + std::to_string(size)), std::string::npos) << msg;
	}
	for (int size : {1, 2, 256})
		EXPECT_NO_THROW(tile_cache<short>(dir.dir(), 8, 8, size, 0, 0, [] { return 0u; }));
}
