// One square height tile of the terrain: tile_size x tile_size heights in metres, read from a
// bzip2 file of little-endian 16-bit values in Morton (Z) order. Stored row 0 is the tile's
// southern row; callers address rows counted from the northern edge (see get_value).
#pragma once

#include "math/morton_bivector.h"
#include "math/vector2.h"

#include <cstdint>
#include <string>
#include <vector>

/// Whether n can be the side of a tile: a power of two of at most 256 (the Morton index
/// tables spread 8 bits of each coordinate).
inline bool is_tile_side(int n)
{
	return n > 0 && n <= 256 && (n & (n - 1)) == 0;
}

/// The height of every sample that no tile file gives, m: the sea has areas without files.
constexpr int missing_tile_height = -200;

template <class T>
class tile
{
public:
	tile() = default;

	/// Fills the tile from `filename`, a bzip2 stream; `now` becomes the access time. A file
	/// that cannot be opened or read is no error: the tile reads missing_tile_height
	/// everywhere (a read failure is logged with the file's name), as does every value that
	/// a stream shorter than the tile leaves out, an empty one included. A damaged or cut
	/// stream throws its bzip_failure (after logging the file's name) and leaves the values
	/// read so far, the rest missing_tile_height.
	void load(const std::string& filename, const vector2t<int>& origin, unsigned tile_size, unsigned now);

	/// The value at column pos.x and row pos.y, rows counted from the tile's northern edge;
	/// records `now` as the access time. Throws std::out_of_range "morton_bivector::at " +
	/// the stored position as a vector prints ("x=4; y=3") for a position past the tile's side.
	T get_value(const vector2t<int>& pos, unsigned now);

	const vector2t<int>& get_origin() const { return origin; }
	unsigned get_last_access() const { return last_access; }
	int get_size() const { return data.get_size(); }

private:
	morton_bivector<T> data;
	vector2t<int> origin;	///< cache coordinates of the first sample
	unsigned last_access = 0;	///< clock time of the last load or read, ms
};

/// Writes a tile file that tile::load reads back: `heights` holds tile_size x tile_size
/// values row by row, row 0 the tile's southern row. Throws `error` naming the file when it
/// cannot be written, and for a size that is not a power of two of at most 256 or a height
/// count that doesn't match it.
void write_height_tile(const std::string& filename, const std::vector<int16_t>& heights, unsigned tile_size);
