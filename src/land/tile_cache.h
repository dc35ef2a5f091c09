// The terrain's stored heights: a grid of `columns` x `rows` samples cut into square tiles,
// one file per tile, loaded on first use and dropped again least recently used first (when a
// tile limit is set) or when idle for too long.
//
// Positions arrive in tile-data samples, X eastwards and Y northwards; the cache turns them
// into cache coordinates Xc = X, Yc = rows - Y (rows counted from the northern edge), each
// wrapped once into range. A tile's origin is the cache coordinate of its first sample and
// names its file: ty + "_" + tx + ".bz2" (row first).
#pragma once

#include "land/tile.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

template <class T>
class tile_cache
{
public:
	/// The millisecond clock of access times; the game's is system::millisec.
	using clock = std::function<unsigned()>;

	/// Orders tile origins by x, then y.
	struct coord_compare
	{
		bool operator()(const vector2t<int>& a, const vector2t<int>& b) const
		{
			return a.x < b.x || (a.x == b.x && a.y < b.y);
		}
	};

	/// A cache over the tiles in `tile_dir` (ending with a slash). max_tiles 0 means no tile
	/// limit, max_age 0 that tiles are never dropped for idleness. Throws `error` naming the
	/// folder unless tile_size is a power of two of at most 256, and unless rows and columns
	/// are positive. Without a clock the display's is used.
	tile_cache(std::string tile_dir, int rows, int columns, int tile_size, unsigned max_tiles,
		   unsigned max_age, clock now = {});

	/// The height at tile-data position pos, loading its tile when needed (see tile::load:
	/// a missing or unreadable file reads missing_tile_height, a damaged one throws
	/// bzip_failure and stays cached with what it read); then drops the tiles idle for
	/// max_age ms or longer.
	T get_value(const vector2t<int>& pos);

	/// Removes the least recently used tile; among equally old ones the last in map order.
	void free_slot();

	/// The file name of the tile with this origin, without the folder.
	static std::string tile_name(const vector2t<int>& origin);

	std::size_t size() const { return tiles.size(); }
	bool holds(const vector2t<int>& origin) const { return tiles.count(origin) != 0; }

private:
	std::map<vector2t<int>, tile<T>, coord_compare> tiles;
	std::string tile_dir;
	int rows;
	int columns;
	int tile_size;
	unsigned max_tiles;
	unsigned max_age;
	clock now;

	/// Removes every tile last read max_age ms or more before t.
	void drop_idle_tiles(unsigned t);
};
