/*
 * Reads a land mask file: it parses the PGM header and the area comment as whitespace-separated
 * words, checks them against each other, then reads one byte per cell.
 */
#include "common/landmask.h"

#include "common/raster.h"

#include <fstream>

landmask read_landmask(const std::string& filename)
{
	std::ifstream in(filename, std::ios::binary);
	if (!in)
		throw tool_error("can't read " + filename);
	std::string magic, hash, word;
	landmask m;
	int maxval = 0;
	in >> magic >> hash >> word >> m.west >> m.east >> m.south >> m.north >> m.cells >> m.width >> m.height >> maxval;
	// For example, west -10 and east 10 at 60 cells per degree must give width 1200.
	if (!in || magic != "P5" || hash != "#" || word != "landmask" || maxval != 1 || m.cells <= 0
	    || m.width != (m.east - m.west) * m.cells || m.height != (m.north - m.south) * m.cells)
		throw tool_error(filename + " is no land mask of make_landmask.sh");
	// Skips the one whitespace byte after maxval; the cell bytes follow it.
	in.get();
	m.land.resize(size_t(m.width) * size_t(m.height));
	if (!in.read(reinterpret_cast<char*>(m.land.data()), std::streamsize(m.land.size())))
		throw tool_error(filename + " is shorter than its " + std::to_string(m.width) + " x "
				 + std::to_string(m.height) + " cells");
	return m;
}
