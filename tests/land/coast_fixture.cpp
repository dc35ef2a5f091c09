/*
 * Turns a map drawn as text rows into a PNG picture and an XML description in a scratch folder,
 * then builds a coastmap from them without graphics. `write` produces both files and points the
 * data directory at the folder, so `build` depends on it running first. `area` and `land_area`
 * measure the traced land polygons so tests can compare them with the drawn pixels.
 */
#include "land/coast_fixture.h"

#include "foundation/datadirs.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace coast_fixture {

namespace {

/// The picture as a PNG: 8-bit indices with a palette (index 1 land), or RGB colours.
void write_picture(const std::string& path, const map_file& m)
{
	// The width comes from the first row, so `rows` must not be empty.
	const unsigned h = unsigned(m.rows.size()), w = unsigned(m.rows.front().size());
	FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		throw std::runtime_error("can't write " + path);
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	// libpng reports failures by jumping back here; the structs and file are freed before
	// throwing.
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		std::fclose(f);
		throw std::runtime_error("libpng failed on " + path);
	}
	png_init_io(png, f);
	png_set_IHDR(png, info, w, h, 8, m.truecolour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
		     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	// Index 0 is white sea and every higher index dark land; the palette is only stored in palette
	// mode.
	std::vector<png_color> palette(m.palette_size, png_color{0xff, 0xff, 0xff});
	for (size_t i = 1; i < palette.size(); ++i)
		palette[i] = png_color{0x20, 0x20, 0x20};	// white sea, dark land
	if (!m.truecolour)
		png_set_PLTE(png, info, palette.data(), int(palette.size()));
	png_write_info(png, info);
	for (const std::string& r : m.rows) {
		std::vector<png_byte> row;
		for (char c : r) {
			// Any character other than '#' is written as sea.
			const bool land = c == '#';
			if (m.truecolour)
				row.insert(row.end(), 3, png_byte(land ? 0x20 : 0xff));
			else
				row.push_back(land ? 1 : 0);
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	std::fclose(f);
}

}

std::string write(const scratch_folder& dir, const map_file& m)
{
	dir.write("maps/coast.png", "");
	write_picture(dir.path("maps/coast.png"), m);
	std::ostringstream xml;
	// Seventeen digits keep realwidth exact as text, e.g. 32 pixels at 3750 m gives 120000.
	xml.precision(17);
	xml << "<?xml version=\"1.0\"?>\n<ovix-map>\n<topology ";
	if (m.topology_extra.empty())
		xml << "realwidth=\"" << m.pixel_m * double(m.rows.front().size()) << "\" ";
	else
		xml << m.topology_extra << " ";
	xml << "realoffsetx=\"-1000\" realoffsety=\"2000\" image=\"coast.png\"/>\n" << m.body << "</ovix-map>\n";
	set_data_dir(dir.dir());
	return dir.write("maps/coast.xml", xml.str());
}

std::unique_ptr<coastmap> build(const scratch_folder& dir, const map_file& m)
{
	auto cm = std::make_unique<coastmap>(write(dir, m), coastmap::without_graphics);
	// Waits for the map's worker before the map is returned.
	cm->finish_construction();
	return cm;
}

// Shoelace sum; the modulo closes the polygon, so the square (0,0),(1,0),(1,1),(0,1) sums to 2 and
// gives 1.
double area(const std::vector<vector2t<double>>& poly)
{
	double a = 0;
	for (size_t i = 0; i < poly.size(); ++i) {
		const auto& p = poly[i];
		const auto& q = poly[(i + 1) % poly.size()];
		a += p.x * q.y - q.x * p.y;
	}
	return a / 2;
}

double land_area(const coastmap& cm, unsigned x, unsigned y)
{
	const coastsegment& s = cm.segment(x, y);
	// The point cache must be filled before its polygons can be summed.
	s.generate_point_cache(cm, int(x), int(y), 0);
	double a = 0;
	for (const auto& e : s.pointcache)
		a += area(e.points);
	return a;
}

}
