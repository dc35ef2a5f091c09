// The land mask of the playing area that tools/terrain/make_landmask.sh makes from GMT's
// shorelines: a binary PGM of 0 (sea) and 1 (land) cells, rows from north to south, with the
// area in its comment line "# landmask west east south north cells_per_degree". Cells are
// centred on their degree fractions; 111194.93 m per degree on both axes (the game's nautical
// convention). The terrain and the sea chart's coast map are both made from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct landmask
{
	int west = 0, east = 0, south = 0, north = 0;	///< degrees
	int cells = 0;					///< cells per degree
	int width = 0, height = 0;			///< cells
	std::vector<uint8_t> land;			///< row 0 is the northern row

	/// Whether cell (x, y) is land; a cell outside the mask counts as its nearest edge cell.
	bool at(int x, int y) const
	{
		x = x < 0 ? 0 : (x >= width ? width - 1 : x);
		y = y < 0 ? 0 : (y >= height ? height - 1 : y);
		return land[size_t(y) * size_t(width) + size_t(x)] != 0;
	}
	/// The latitude of the centre of row y, degrees.
	double lat_of_row(int y) const { return north - (y + 0.5) / cells; }
	/// The longitude of the centre of column x, degrees.
	double lon_of_column(int x) const { return west + (x + 0.5) / cells; }
};

/// Reads a land mask; throws tool_error naming the file when it is missing, is no land mask
/// or is shorter than its cells.
landmask read_landmask(const std::string& filename);
