// Small terrains for the land tests: a description file and its height tiles written into a
// scratch folder, with heights given by a function of the tile-data sample.
#pragma once

#include "land/terrain.h"

#include "support/scratch_folder.h"

#include <functional>
#include <memory>
#include <string>

namespace terrain_fixture {

struct description
{
	int resolution = 1;		///< tile samples per degree
	int tile_size = 8;
	int columns = 16, rows = 16;	///< tile data size
	int origin_x = 8, origin_y = 8;	///< sample of longitude 0, latitude 0
	int min_height = -300, max_height = 400;
	double sample_spacing = 1000.0;
	double noise_h = 1.0, noise_lacunarity = 2.0, noise_offset = 0.7, noise_scale = 2.0,
	       noise_coord_factor = 0.01;
	/// Height of tile-data sample (X eastwards, Y northwards).
	std::function<short(int X, int Y)> height = [](int X, int Y) { return short(10 * X - 7 * Y + 3); };
};

/// Writes "terrain.xml" and every tile of the data into the folder; returns the
/// description's path. `skip` leaves the element of that name out of the description.
std::string write(const scratch_folder& dir, const description& d, const std::string& skip = "");

/// A terrain without textures over the folder's data, its tile clock standing still.
std::unique_ptr<terrain<short>> make(const scratch_folder& dir, unsigned num_levels);

}
