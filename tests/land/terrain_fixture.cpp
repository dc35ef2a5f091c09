/*
 * Writes a small terrain into a scratch folder: first every n-by-n height tile of the
 * description's data, then the description file, whose elements come in a fixed order with one
 * optionally left out. make then opens a terrain over that folder, so write must run first.
 */
#include "terrain_fixture.h"

#include <sstream>
#include <vector>

namespace terrain_fixture {

std::string write(const scratch_folder& dir, const description& d, const std::string& skip)
{
	const int n = d.tile_size;
	// A tile size the terrain refuses gets no tiles: the description is read first.
	const bool valid = n > 0 && n <= 256 && (n & (n - 1)) == 0;
	// The check also stops the loops, since a tile size of zero or less would never advance ty or
	// tx.
	for (int ty = 0; valid && ty < d.rows; ty += n)
		for (int tx = 0; tx < d.columns; tx += n) {
			std::vector<int16_t> h(size_t(n) * n);
			// Stored row r is the tile's r-th row from the south; cache row yc is data row
			// rows - yc.
			for (int r = 0; r < n; ++r)
				for (int x = 0; x < n; ++x) {
					// With n = 8 and rows = 16, stored row 0 of the tile at ty = 0 is cache row 7,
					// so data row 9.
					const int yc = ty + n - 1 - r;
					h[size_t(r) * n + x] = d.height(tx + x, d.rows - yc);
				}
			write_height_tile(dir.path(tile_cache<short>::tile_name({tx, ty})), h, unsigned(n));
		}

	std::ostringstream x;
	auto element = [&](const std::string& name, const std::string& attrs) {
		// An empty skip matches no element, so every element is written.
		if (name != skip)
			x << "<" << name << " " << attrs << "/>\n";
	};
	x << "<ovix-map>\n";
	element("resolution", "value=\"" + std::to_string(d.resolution) + "\"");
	element("height", "max=\"" + std::to_string(d.max_height) + "\" min=\"" + std::to_string(d.min_height) + "\"");
	element("tile_size", "value=\"" + std::to_string(d.tile_size) + "\"");
	element("bounds", "x=\"" + std::to_string(d.columns) + "\" y=\"" + std::to_string(d.rows) + "\"");
	element("origin", "x=\"" + std::to_string(d.origin_x) + "\" y=\"" + std::to_string(d.origin_y) + "\"");
	std::ostringstream noise;
	noise << "h=\"" << d.noise_h << "\" lacunarity=\"" << d.noise_lacunarity << "\" offset=\"" << d.noise_offset
	      << "\" scale=\"" << d.noise_scale << "\" coord_factor=\"" << d.noise_coord_factor
	      << "\" gain=\"1\" ocatves=\"8\"";
	element("noise", noise.str());
	std::ostringstream spacing;
	spacing << "value=\"" << d.sample_spacing << "\"";
	element("sample_spacing", spacing.str());
	x << "</ovix-map>\n";
	return dir.write("terrain.xml", x.str());
}

std::unique_ptr<terrain<short>> make(const scratch_folder& dir, unsigned num_levels)
{
	// The clock always returns 0, so tile times never advance.
	return std::make_unique<terrain<short>>(dir.path("terrain.xml"), dir.dir(), num_levels, [] { return 0u; });
}

}
