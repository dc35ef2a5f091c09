// Writing height tile files: the inverse of tile::load. Kept apart from the cache so that the
// terrain data generator can share it without the display.
#include "land/tile.h"

#include "foundation/error.h"

#include <bzlib.h>

#include <fstream>

void write_height_tile(const std::string& filename, const std::vector<int16_t>& heights, unsigned tile_size)
{
	// Heights come row by row, at index r * tile_size + x; a count other than tile_size squared
	// throws.
	if (!is_tile_side(int(tile_size)) || heights.size() != size_t(tile_size) * tile_size)
		throw error("height tile " + filename + ": " + std::to_string(heights.size()) + " heights are no tile of "
			    + std::to_string(tile_size) + " x " + std::to_string(tile_size) + " samples");
	const morton_bivector<short> order{int(tile_size)};
	std::vector<char> raw(heights.size() * 2);
	for (unsigned r = 0; r < tile_size; ++r)
		for (unsigned x = 0; x < tile_size; ++x) {
			const uint16_t v = uint16_t(heights[size_t(r) * tile_size + x]);
			// Each sample goes to the Morton position of (x, r), low byte first, the order
			// tile::load reads back.
			const size_t i = order.index(int(x), int(r));
			raw[2 * i] = char(v & 0xFF);
			raw[2 * i + 1] = char(v >> 8);
		}
	// A 256 tile gives 131072 raw bytes and 133082 of room, more than bzip2 needs even for
	// incompressible input.
	std::vector<char> packed(raw.size() + raw.size() / 100 + 700);
	unsigned len = unsigned(packed.size());
	// len goes in as the room and comes back as the compressed size.
	if (BZ2_bzBuffToBuffCompress(packed.data(), &len, raw.data(), unsigned(raw.size()), 9, 0, 0) != BZ_OK)
		throw error("height tile " + filename + ": compression failed");
	std::ofstream out(filename, std::ios::out | std::ios::binary | std::ios::trunc);
	out.write(packed.data(), len);
	out.close();
	// Checked after close, so a failing final flush is caught too.
	if (!out)
		throw error("height tile " + filename + " can't be written");
}
