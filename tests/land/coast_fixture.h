// Tiny coast maps for the coast tests: a picture drawn as text rows ('#' land, '.' sea, the
// first row northmost) written as an 8-bit PNG with a palette, and its description file.
#pragma once

#include "land/coastmap.h"

#include "support/scratch_folder.h"

#include <memory>
#include <string>
#include <vector>

namespace coast_fixture {

struct map_file
{
	std::vector<std::string> rows;
	double pixel_m = 3750.0;	///< 3750 m per pixel gives 16 pixels per segment
	unsigned palette_size = 2;	///< entries of the picture's palette
	bool truecolour = false;	///< write 24-bit pixels instead
	std::string topology_extra;	///< attributes replacing realwidth, when not empty
	std::string body;		///< further children of the root (cities, props)
};

/// Writes "maps/coast.png" and "maps/coast.xml" into the folder; returns the description's
/// path. Points the data directory at the folder.
std::string write(const scratch_folder& dir, const map_file& m);

/// A map built without graphics, its worker finished.
std::unique_ptr<coastmap> build(const scratch_folder& dir, const map_file& m);

/// Area of a polygon (positive counter-clockwise).
double area(const std::vector<vector2t<double>>& poly);

/// The summed area of the land polygons of a mixed segment, in square metres.
double land_area(const coastmap& cm, unsigned x, unsigned y);

}
