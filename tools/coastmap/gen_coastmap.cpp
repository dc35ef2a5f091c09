// The sea chart's map data, made from the land mask that the terrain is made from
// (make_landmask.sh: 0 sea, 1 land, rows from north to south, 111194.93 m per degree on both
// axes, the area in its comment line), so chart and terrain show every coast in one place:
//   maps/default.xml        the coast map's description: area, picture, harbour cities and
//                           the props (lighthouses, cranes, warehouses)
//   maps/default.png        the coast picture: one pixel per mask cell, palette of two
//                           entries (0 sea, 1 land), north row first
//   textures/atlanticmap.jpg the chart's land drawing over the same area, in the manner of
//                           a period Admiralty chart: buff land with a shaded coastal band
//                           and an inked shore on a pale sea, 4096 x 2048
// usage: gen_coastmap landmask.pgm data_folder
#include "common/landmask.h"
#include "common/canvas.h"
#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double metres_per_degree = 111194.9266388889;	// nautical convention of the game
constexpr unsigned chart_w = 4096, chart_h = 2048;

/// The coast picture: a 1-bit PNG with the palette sea, land.
void write_coast_picture(const std::string& filename, const landmask& m)
{
	make_parent_dirs(filename);
	FILE* f = std::fopen(filename.c_str(), "wb");
	if (!f)
		throw tool_error("can't write " + filename);
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		std::fclose(f);
		throw tool_error("libpng failed on " + filename);
	}
	png_init_io(png, f);
	png_set_IHDR(png, info, png_uint_32(m.width), png_uint_32(m.height), 1, PNG_COLOR_TYPE_PALETTE,
		     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_color palette[2] = {{40, 70, 120}, {222, 205, 160}};
	png_set_PLTE(png, info, palette, 2);
	png_write_info(png, info);
	std::vector<png_byte> row(size_t(m.width + 7) / 8);
	for (int y = 0; y < m.height; ++y) {
		std::fill(row.begin(), row.end(), 0);
		for (int x = 0; x < m.width; ++x)
			if (m.at(x, y))
				row[size_t(x) / 8] |= png_byte(0x80 >> (x % 8));
		png_write_row(png, row.data());
	}
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	if (std::fclose(f) != 0)
		throw tool_error("can't write " + filename);
}

/// "47/45N" and "3/22W" from degrees and minutes, as the chart's description holds them.
std::string nautic(int deg, int min, char hemisphere)
{
	return std::to_string(deg) + "/" + std::to_string(min) + hemisphere;
}

struct city
{
	const char* name;
	int lat_deg, lat_min;
	char ns;
	int lon_deg, lon_min;
	char ew;
};

// The U-boat bases, the convoy ports and the naval harbours of the war at sea.
const city cities[] = {
	{"Kiel", 54, 19, 'N', 10, 8, 'E'},		{"Wilhelmshaven", 53, 31, 'N', 8, 8, 'E'},
	{"Hamburg", 53, 33, 'N', 9, 59, 'E'},		{"Gotenhafen", 54, 31, 'N', 18, 32, 'E'},
	{"Bergen", 60, 23, 'N', 5, 19, 'E'},		{"Trondheim", 63, 26, 'N', 10, 24, 'E'},
	{"Narvik", 68, 26, 'N', 17, 25, 'E'},		{"Brest", 48, 23, 'N', 4, 29, 'W'},
	{"Lorient", 47, 45, 'N', 3, 22, 'W'},		{"Saint-Nazaire", 47, 17, 'N', 2, 12, 'W'},
	{"La Rochelle", 46, 10, 'N', 1, 9, 'W'},	{"Bordeaux", 44, 50, 'N', 0, 34, 'W'},
	{"La Spezia", 44, 6, 'N', 9, 49, 'E'},		{"Toulon", 43, 7, 'N', 5, 56, 'E'},
	{"Gibraltar", 36, 8, 'N', 5, 21, 'W'},		{"Lisbon", 38, 43, 'N', 9, 8, 'W'},
	{"Liverpool", 53, 24, 'N', 2, 59, 'W'},		{"Glasgow", 55, 52, 'N', 4, 15, 'W'},
	{"Londonderry", 55, 0, 'N', 7, 19, 'W'},	{"Scapa Flow", 58, 54, 'N', 3, 3, 'W'},
	{"Plymouth", 50, 22, 'N', 4, 8, 'W'},		{"Portsmouth", 50, 48, 'N', 1, 5, 'W'},
	{"London", 51, 30, 'N', 0, 7, 'W'},		{"Reykjavik", 64, 9, 'N', 21, 57, 'W'},
	{"Murmansk", 68, 58, 'N', 33, 5, 'E'},		{"Halifax", 44, 39, 'N', 63, 35, 'W'},
	{"Sydney", 46, 9, 'N', 60, 12, 'W'},		{"St. John's", 47, 34, 'N', 52, 43, 'W'},
	{"Boston", 42, 21, 'N', 71, 4, 'W'},		{"New York", 40, 42, 'N', 74, 0, 'W'},
	{"Norfolk", 36, 51, 'N', 76, 17, 'W'},
};

struct prop
{
	const char* model;	// object name below objects/props/
	double lat_deg, lon_deg;	// decimal degrees, north and east positive
	double angle_deg;	// heading of the model's forward axis
};

// Landmarks of the Biscay bases: the lighthouses a boat passes on its way out of Lorient and
// Saint-Nazaire, and the cranes and warehouses of both harbours, at their real places.
const prop props[] = {
	{"lighthouse", 47.6483, -3.5083, 0},	// Groix, Pen Men
	{"lighthouse", 47.7983, -4.3733, 0},	// Penmarc'h, Eckmühl
	{"lighthouse", 47.3117, -3.2300, 0},	// Belle-Île, Kervilahouen
	{"harbour_crane", 47.7370, -3.3655, 15},	// Lorient, Kergroise quay
	{"harbour_crane", 47.7378, -3.3650, 15},
	{"warehouse", 47.7385, -3.3672, 15},
	{"warehouse", 47.7362, -3.3678, 15},
	{"harbour_crane", 47.2755, -2.2025, 60},	// Saint-Nazaire, the basin
	{"harbour_crane", 47.2760, -2.2015, 60},
	{"warehouse", 47.2768, -2.2038, 60},
	{"warehouse", 47.2748, -2.2045, 60},
};

void write_description(const std::string& filename, const landmask& m)
{
	make_parent_dirs(filename);
	std::ofstream out(filename, std::ios::binary | std::ios::trunc);
	char topology[256];
	std::snprintf(topology, sizeof topology,
		      "\t<topology realwidth=\"%.4f\" realoffsetx=\"%.4f\" realoffsety=\"%.4f\" image=\"default.png\" />\n",
		      (m.east - m.west) * metres_per_degree, m.west * metres_per_degree, m.south * metres_per_degree);
	out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	    << "<!-- The land of " << m.west << " to " << m.east << " degrees east and " << m.south << " to " << m.north
	    << " degrees north, from the terrain's land mask. -->\n"
	    << "<ovix-map>\n"
	    << topology << "\t<cities>\n";
	for (const city& c : cities)
		out << "\t\t<city name=\"" << c.name << "\" posx=\"" << nautic(c.lon_deg, c.lon_min, c.ew) << "\" posy=\""
		    << nautic(c.lat_deg, c.lat_min, c.ns) << "\" />\n";
	out << "\t</cities>\n\t<props>\n";
	for (const prop& p : props) {
		char line[256];
		std::snprintf(line, sizeof line, "\t\t<prop model=\"%s\" posx=\"%.1f\" posy=\"%.1f\" angle=\"%.0f\" />\n", p.model,
			      p.lon_deg * metres_per_degree, p.lat_deg * metres_per_degree, p.angle_deg);
		out << line;
	}
	out << "\t</props>\n</ovix-map>\n";
	out.close();
	if (!out)
		throw tool_error("can't write " + filename);
}

/// Horizontal then vertical running mean of radius r (clamped at the edges), in place.
void box_blur(std::vector<float>& v, int w, int h, int r)
{
	std::vector<float> line;
	auto pass = [&](int n, int count, auto index) {
		line.resize(size_t(n));
		for (int j = 0; j < count; ++j) {
			double sum = 0;
			for (int k = -r; k <= r; ++k)
				sum += v[index(j, std::clamp(k, 0, n - 1))];
			for (int i = 0; i < n; ++i) {
				line[size_t(i)] = float(sum / (2 * r + 1));
				sum += v[index(j, std::min(i + r + 1, n - 1))] - v[index(j, std::max(i - r, 0))];
			}
			for (int i = 0; i < n; ++i)
				v[index(j, i)] = line[size_t(i)];
		}
	};
	pass(w, h, [w](int row, int i) { return size_t(row) * size_t(w) + size_t(i); });
	pass(h, w, [w](int col, int i) { return size_t(i) * size_t(w) + size_t(col); });
}

/// The chart picture: land share per pixel from the mask (4 x 4 samples), shaded bands along
/// the shore, an inked coastline and the grain and stains of old paper.
raster draw_chart(const landmask& m)
{
	const int W = int(chart_w), H = int(chart_h);
	std::vector<float> share(size_t(W) * size_t(H));
	for (int y = 0; y < H; ++y)
		for (int x = 0; x < W; ++x) {
			int n = 0;
			for (int j = 0; j < 4; ++j)
				for (int i = 0; i < 4; ++i) {
					const double fx = (x + (i + 0.5) / 4) / W * m.width;
					const double fy = (y + (j + 0.5) / 4) / H * m.height;
					n += m.at(int(fx), int(fy));
				}
			share[size_t(y) * size_t(W) + size_t(x)] = n / 16.0f;
		}
	std::vector<float> near = share, far = share;
	box_blur(near, W, H, 3);
	box_blur(far, W, H, 14);

	const rgb paper_sea = rgb::bytes(214, 222, 214), deep_band = rgb::bytes(150, 178, 190);
	const rgb land_buff = rgb::bytes(226, 204, 156), land_shade = rgb::bytes(184, 142, 92);
	const rgb ink = rgb::bytes(70, 52, 38);
	raster out(chart_w, chart_h, 3);
	for (int y = 0; y < H; ++y)
		for (int x = 0; x < W; ++x) {
			const size_t i = size_t(y) * size_t(W) + size_t(x);
			const float s = share[i];
			// Land: darker towards the shore, in the hachured band of engraved charts.
			const double shore = std::clamp(2.0 * (1.0 - near[i]), 0.0, 1.0) * 0.8
					     + std::clamp(1.0 - far[i], 0.0, 1.0) * 0.35;
			const double hatch = 0.5 + 0.5 * std::sin((x + y) * 1.3);
			rgb landc = land_buff.mixed(land_shade, std::min(1.0, shore * (0.75 + 0.25 * hatch)));
			// Sea: a blue band hugging the coast, fading offshore.
			rgb seac = paper_sea.mixed(deep_band, std::clamp(1.6 * near[i] + 0.6 * far[i], 0.0, 1.0) * 0.8);
			// The game shows this picture only on land, cut out by its own smoothed coasts:
			// texels by a shore, and small islands that fill only part of a texel, take the
			// colour of land.
			rgb c = seac.mixed(landc, std::clamp(s + 4.0 * near[i], 0.0, 1.0));
			// The shore line in ink where land and sea meet within the pixel's neighbourhood.
			const double edge = std::clamp(1.0 - std::fabs(near[i] - 0.5) * 3.0, 0.0, 1.0)
					    * std::clamp(std::fabs(s - near[i]) * 4.0 + (s > 0 && s < 1 ? 1.0 : 0.0), 0.0, 1.0);
			c = c.mixed(ink, 0.75 * edge);
			// Paper: broad stains and fine grain.
			const double stain = fbm(x / 300.0, y / 300.0, 7101, 4);
			const double grain = fbm(x / 2.0, y / 2.0, 7102, 2);
			const double f = 0.9 + 0.12 * stain + 0.05 * (grain - 0.5);
			uint8_t* p = out.at(unsigned(x), unsigned(y));
			p[0] = uint8_t(std::clamp(c.r * f * 255.0, 0.0, 255.0));
			p[1] = uint8_t(std::clamp(c.g * f * 255.0, 0.0, 255.0));
			p[2] = uint8_t(std::clamp(c.b * f * 0.97 * 255.0, 0.0, 255.0));
		}
	return out;
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_coastmap", argc, argv, 2, "landmask.pgm data_folder", [](const std::vector<std::string>& a) {
		const landmask m = read_landmask(a[0]);
		const std::string data = a[1];
		write_coast_picture(data + "maps/default.png", m);
		write_jpeg(data + "textures/atlanticmap.jpg", draw_chart(m), 88);
		write_description(data + "maps/default.xml", m);
	});
}
