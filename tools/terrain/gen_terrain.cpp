// The terrain data of the game: "terrain.xml" and the 16-bit height tiles of the whole globe,
// with real coastlines over the playing area and open ocean elsewhere.
//
// Input is the land mask (make_landmask.sh: GMT's shorelines on a grid of 1/64 degree in the
// nautical convention of the game, 111194.93 m per degree on both axes). No bathymetry or
// elevation data is at hand, so heights follow from the distance to the coast: a continental
// shelf, the slope and the deep sea offshore, lowland rising to hills and, in places,
// mountains inland, all varied by deterministic noise.
//
// The game finds tile samples by the geographic position of a world point through its
// ellipsoid mapping (transform_real_to_geo), while the sea chart and every nautical position
// use the linear convention; the two differ by about 10 km at 50 degrees north. So each tile
// sample is filled from the mask position of the world point that the terrain maps onto it:
// terrain and chart then show the coast at the same world position.
//
// usage: gen_terrain landmask.pgm output_folder preview.png
#include "common/landmask.h"
#include "common/noise.h"
#include "common/raster.h"
#include "common/tool_main.h"

#include "land/tile.h"
#include "resources/resource_utils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The tile grid: 64 samples per degree, tiles of 256 samples (4 degrees), the whole globe.
constexpr int resolution = 64;
constexpr int tile_size = 256;
constexpr int columns = 360 * resolution, rows = 180 * resolution;
constexpr int origin_x = 180 * resolution, origin_y = 90 * resolution;

// The playing area with real coasts (degrees); the mask reaches further, so that the
// distance to the coast is right up to the area's edge.
constexpr int play_west = -84, play_east = 32, play_south = 22, play_north = 74;

constexpr double metres_per_degree = 111194.9266388889;	// nautical convention
constexpr double deep_sea_m = -4800.0;	// depth of the open ocean outside the playing area

// Refinement noise of the game's terrain (see terrain.xml).
constexpr double noise_h = 0.8, noise_lacunarity = 2.0, noise_offset = 0.7, noise_scale = 0.45,
		 noise_coord_factor = 0.0005;
constexpr unsigned detail_levels = 11;	// the game's terrain
constexpr double sample_spacing = 1.0;	// metres between samples of the finest detail

/// Squared distances along one line: d[i] = min_j ((i - j) s)^2 + f[j] (lower envelope of
/// parabolas, linear time).
void distance_1d(const std::vector<double>& f, std::vector<double>& d, double s, std::vector<int>& v,
		 std::vector<double>& z)
{
	const int n = int(f.size());
	const double inf = std::numeric_limits<double>::infinity();
	int k = -1;
	for (int q = 0; q < n; ++q) {
		if (f[q] == inf)
			continue;
		const double pq = q * s;
		for (;;) {
			if (k < 0) {
				v[++k] = q;
				z[k] = -inf;
				break;
			}
			const double pv = v[k] * s;
			const double x = ((f[q] + pq * pq) - (f[v[k]] + pv * pv)) / (2 * (pq - pv));
			if (x <= z[k]) {
				--k;
				continue;
			}
			v[++k] = q;
			z[k] = x;
			break;
		}
	}
	if (k < 0) {
		std::fill(d.begin(), d.end(), inf);
		return;
	}
	z[k + 1] = inf;
	int j = 0;
	for (int q = 0; q < n; ++q) {
		while (z[j + 1] < q * s)
			++j;
		const double dx = (q - v[j]) * s;
		d[q] = dx * dx + f[v[j]];
	}
}

template <class F>
void parallel_rows(int n, F body)
{
	const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
	std::atomic<int> next(0);
	std::vector<std::thread> pool;
	for (unsigned w = 0; w < workers; ++w)
		pool.emplace_back([&] {
			for (int i = next++; i < n; i = next++)
				body(i);
		});
	for (auto& t : pool)
		t.join();
}

/// For every cell, the distance in metres to the nearest cell of the other kind (land to
/// sea, sea to land), on the local flat metric of each row.
std::vector<float> coast_distance(const landmask& m)
{
	const int W = m.width, H = m.height;
	const double inf = std::numeric_limits<double>::infinity();
	const double dy = metres_per_degree / m.cells;
	std::vector<float> result(size_t(W) * H);
	std::vector<double> rowpass(size_t(W) * H);
	for (int target = 0; target < 2; ++target) {
		// Squared distances to the nearest cell whose land flag equals `target`: along the
		// rows first, then down the columns over the row results.
		parallel_rows(H, [&](int y) {
			std::vector<double> f(W), d(W), z(W + 1);
			std::vector<int> v(W);
			const double dx = dy * std::cos(m.lat_of_row(y) * M_PI / 180.0);
			for (int x = 0; x < W; ++x)
				f[x] = m.at(x, y) == bool(target) ? 0.0 : inf;
			distance_1d(f, d, dx, v, z);
			std::copy(d.begin(), d.end(), rowpass.begin() + size_t(y) * W);
		});
		parallel_rows(W, [&](int x) {
			std::vector<double> f(H), d(H), z(H + 1);
			std::vector<int> v(H);
			for (int y = 0; y < H; ++y)
				f[y] = rowpass[size_t(y) * W + x];
			distance_1d(f, d, dy, v, z);
			for (int y = 0; y < H; ++y)
				if (m.at(x, y) != bool(target))
					result[size_t(y) * W + x] = float(std::sqrt(d[y]));
		});
	}
	return result;
}

/// The share of land within about `radius_km` of every cell (a box average): high in the
/// seas that land encloses, which lie on the continental shelf, low in the open ocean.
std::vector<float> land_share(const landmask& m, double radius_km)
{
	const int W = m.width, H = m.height;
	const double km_per_cell = metres_per_degree / 1000.0 / m.cells;
	const int ry = std::max(1, int(radius_km / km_per_cell));
	// Along the rows, the box is as wide in kilometres as it is high.
	std::vector<float> rows(size_t(W) * H);
	parallel_rows(H, [&](int y) {
		const int rx = std::min(W / 2, int(radius_km / (km_per_cell * std::cos(m.lat_of_row(y) * M_PI / 180.0))));
		std::vector<int> sum(size_t(W) + 1, 0);
		for (int x = 0; x < W; ++x)
			sum[x + 1] = sum[x] + (m.at(x, y) ? 1 : 0);
		for (int x = 0; x < W; ++x) {
			const int a = std::max(0, x - rx), b = std::min(W, x + rx + 1);
			rows[size_t(y) * W + x] = float(sum[b] - sum[a]) / float(b - a);
		}
	});
	std::vector<float> share(size_t(W) * H);
	parallel_rows(W, [&](int x) {
		std::vector<double> sum(size_t(H) + 1, 0.0);
		for (int y = 0; y < H; ++y)
			sum[y + 1] = sum[y] + rows[size_t(y) * W + x];
		for (int y = 0; y < H; ++y) {
			const int a = std::max(0, y - ry), b = std::min(H, y + ry + 1);
			share[size_t(y) * W + x] = float((sum[b] - sum[a]) / (b - a));
		}
	});
	return share;
}

double smoothstep(double a, double b, double x)
{
	const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
	return t * t * (3 - 2 * t);
}

/// The wide continental shelves of the playing area that the distance to the coast alone
/// would make deep ocean: centre and radii in degrees.
struct shelf_sea
{
	double lon, lat, r_lon, r_lat;
};
constexpr shelf_sea shelf_seas[] = {
	{3.0, 56.0, 6.0, 5.0},		// North Sea
	{-6.0, 49.5, 5.0, 2.5},		// Celtic Sea and the Channel
	{-50.0, 45.5, 6.0, 3.0},	// Grand Banks of Newfoundland
	{-65.0, 42.5, 5.0, 2.0},	// Scotian Shelf and Gulf of Maine
};

/// 1 inside a shelf sea, falling off to 0 at its edge.
double in_shelf_sea(double lon, double lat)
{
	double w = 0.0;
	for (const shelf_sea& s : shelf_seas) {
		const double dx = (lon - s.lon) / s.r_lon, dy = (lat - s.lat) / s.r_lat;
		w = std::max(w, 1.0 - smoothstep(0.6, 1.0, std::sqrt(dx * dx + dy * dy)));
	}
	return w;
}

/// The height in metres of a cell at (x_km, y_km) on a map scale that keeps noise round at
/// middle latitudes, `dist` metres from the coast, with the given share of land around it
/// and `shelf` its weight in a shelf sea.
double synthesize(bool land, double dist, double share, double shelf, double x_km, double y_km)
{
	const double d = dist / 1000.0;	// km
	if (!land) {
		// Shelf of varying width (all of a sea mostly enclosed by land or of a known
		// shelf sea), then the continental slope and the abyssal plain.
		const double shelf_km = 40.0 + 170.0 * fbm(x_km / 450.0, y_km / 450.0, 11, 3)
					+ 600.0 * std::max(smoothstep(0.3, 0.45, share), shelf);
		double depth;
		if (d < shelf_km) {
			depth = 4.0 + 150.0 * std::pow(d / shelf_km, 1.2);
			depth *= 0.85 + 0.3 * fbm(x_km / 20.0, y_km / 20.0, 12, 3);
		} else {
			const double t = d - shelf_km;
			depth = 150.0 + 2650.0 * smoothstep(0.0, 60.0, t)
				+ 1800.0 * (1.0 - std::exp(-std::max(0.0, t - 60.0) / 250.0))
				+ 300.0 * (fbm(x_km / 35.0, y_km / 35.0, 13, 4) - 0.5) * smoothstep(0.0, 60.0, t);
		}
		return -std::max(depth, 3.0);
	}
	// Regions of flat land and of hills; mountain ranges where ridged noise and a broad
	// mask meet, away from the coast.
	const double region = fbm(x_km / 300.0, y_km / 300.0, 21, 3);
	const double relief = 0.7 + 2.0 * smoothstep(0.3, 0.75, region);
	const double plateau = 60.0 * relief * (1.0 - std::exp(-d / 25.0));
	const double hills = (fbm(x_km / 5.0, y_km / 5.0, 22, 4) - 0.3) * 220.0 * relief * smoothstep(0.0, 3.0, d);
	const double ridge = 1.0 - std::fabs(2.0 * fbm(x_km / 80.0, y_km / 80.0, 23, 4) - 1.0);
	const double ranges = smoothstep(0.55, 0.8, fbm(x_km / 600.0, y_km / 600.0, 24, 2));
	const double mountains = 2400.0 * std::pow(ridge, 4.0) * ranges * smoothstep(5.0, 60.0, d);
	return 2.0 + std::max(0.0, plateau + hills + mountains);
}

/// Heights on the mask's grid (only the rows and columns the tiles need are computed).
struct height_field
{
	int west = 0, north = 0, cells = 0, width = 0, height = 0;
	std::vector<float> h;	// row 0 is the northern row

	/// Bilinear between cell centres at a linear geographic position, clamped at the edge.
	double at(double lon, double lat) const
	{
		const double fx = std::clamp((lon - west) * cells - 0.5, 0.0, width - 1.001);
		const double fy = std::clamp((north - lat) * cells - 0.5, 0.0, height - 1.001);
		const int x = int(fx), y = int(fy);
		const double tx = fx - x, ty = fy - y;
		auto v = [&](int i, int j) { return double(h[size_t(j) * width + i]); };
		return (v(x, y) * (1 - tx) + v(x + 1, y) * tx) * (1 - ty) + (v(x, y + 1) * (1 - tx) + v(x + 1, y + 1) * tx) * ty;
	}

	/// The value of the cell holding the position (clamped at the edge).
	double nearest(double lon, double lat) const
	{
		const int x = std::clamp(int(std::floor((lon - west) * cells)), 0, width - 1);
		const int y = std::clamp(int(std::floor((north - lat) * cells)), 0, height - 1);
		return h[size_t(y) * width + x];
	}

	/// Bilinear, but on the side of sea level of the cell holding the position: blending
	/// would close a channel or cut an isthmus one cell wide.
	double at_keeping_coasts(double lon, double lat) const
	{
		const double smooth = at(lon, lat), cell = nearest(lon, lat);
		return (smooth < 0) == (cell < 0) ? smooth : cell;
	}
};

height_field synthesize_heights(const landmask& m)
{
	const std::vector<float> dist = coast_distance(m);
	const std::vector<float> share = land_share(m, 250.0);
	height_field f;
	f.west = m.west, f.north = m.north, f.cells = m.cells, f.width = m.width, f.height = m.height;
	f.h.assign(size_t(m.width) * m.height, float(deep_sea_m));
	const double km_per_cell = metres_per_degree / 1000.0 / m.cells;
	const double x_scale = km_per_cell * std::cos(48.0 * M_PI / 180.0);
	parallel_rows(m.height, [&](int y) {
		for (int x = 0; x < m.width; ++x) {
			const size_t i = size_t(y) * m.width + x;
			const double shelf = in_shelf_sea(m.lon_of_column(x), m.lat_of_row(y));
			f.h[i] = float(synthesize(m.at(x, y), dist[i], share[i], shelf, x * x_scale,
						  (m.height - y) * km_per_cell));
		}
	});
	return f;
}

/// The world y (metres) whose geographic latitude by the game's mapping is lat: bisection
/// on the monotonic mapping.
double world_y_of_latitude(double lat)
{
	double lo = -10.5e6, hi = 10.5e6;
	for (int i = 0; i < 60; ++i) {
		const double mid = 0.5 * (lo + hi);
		if (transform_real_to_geo(vector2t<float>(0.0f, float(mid))).y < lat)
			lo = mid;
		else
			hi = mid;
	}
	return 0.5 * (lo + hi);
}

/// Longitude in degrees per metre east at world y, by the game's mapping.
double degrees_per_metre(double y)
{
	const double probe = 1.0e6;
	return double(transform_real_to_geo(vector2t<float>(float(probe), float(y))).x) / probe;
}

struct tile_origin
{
	int tx, ty;	// cache coordinates: ty counts rows from the northern edge
};

/// World y (metres) and degrees of longitude per metre east for each tile-data row Y.
struct row_mapping
{
	std::vector<double> world_y, per_metre;

	row_mapping()
	{
		world_y.resize(rows);
		per_metre.resize(rows);
		const int first = origin_y + (play_south - 2) * resolution, last = origin_y + (play_north + 2) * resolution;
		parallel_rows(last - first, [&](int i) {
			const int Y = first + i;
			// The terrain truncates a sample position: sample Y covers latitudes from
			// (Y - origin) / resolution on, so its value is taken at the cell's centre.
			world_y[Y] = world_y_of_latitude((Y + 0.5 - origin_y) / double(resolution));
			per_metre[Y] = degrees_per_metre(world_y[Y]);
		});
	}
};

/// The heights of one tile in the playing area; row 0 is the tile's southern row.
std::vector<int16_t> make_tile(const height_field& f, const row_mapping& rm, const tile_origin& t, int& hmin,
			       int& hmax)
{
	std::vector<int16_t> out(size_t(tile_size) * tile_size);
	hmin = 32767, hmax = -32768;
	for (int r = 0; r < tile_size; ++r) {
		const int Y = rows - (t.ty + tile_size - 1 - r);
		const double wy = rm.world_y[size_t(Y)];
		const double per_metre = rm.per_metre[size_t(Y)];
		for (int x = 0; x < tile_size; ++x) {
			// Cell centres, as for the rows.
			const double lon_t = (t.tx + x + 0.5 - origin_x) / double(resolution);
			const double wx = lon_t / per_metre;
			const double h = f.at_keeping_coasts(wx / metres_per_degree, wy / metres_per_degree);
			const int v = std::clamp(int(std::lround(h)), -32768, 32767);
			out[size_t(r) * tile_size + x] = int16_t(v);
			hmin = std::min(hmin, v), hmax = std::max(hmax, v);
		}
	}
	return out;
}

/// A bound of the height that the refinement noise adds to a sample over all levels,
/// assuming simplex values within [-1, 1].
double noise_bound()
{
	double total = 0.0;
	for (unsigned detail = 1; detail < detail_levels; ++detail) {
		double r = 0.0, w = 0.0, freq = 1.0;
		for (unsigned i = 0; i < detail_levels - detail; ++i) {
			const double s = (1.0 + noise_offset) * std::pow(freq, -noise_h);
			const double inc = i == 0 ? s : std::max(1.0, w) * s;
			r += inc;
			w = inc;
			freq *= noise_lacunarity;
		}
		total += noise_scale * detail * r;
	}
	return total;
}

void write_description(const std::string& filename, int hmin, int hmax)
{
	std::ofstream out(filename, std::ios::binary | std::ios::trunc);
	out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	    << "<ovix-map>\n"
	    << "\t<resolution value=\"" << resolution << "\" />\n"
	    << "\t<height max=\"" << hmax << "\" min=\"" << hmin << "\" />\n"
	    << "\t<tile_size value=\"" << tile_size << "\" />\n"
	    << "\t<bounds x=\"" << columns << "\" y=\"" << rows << "\" />\n"
	    << "\t<origin x=\"" << origin_x << "\" y=\"" << origin_y << "\" />\n"
	    << "\t<noise h=\"" << noise_h << "\" lacunarity=\"" << noise_lacunarity << "\" offset=\"" << noise_offset
	    << "\" scale=\"" << noise_scale << "\" coord_factor=\"" << noise_coord_factor
	    << "\" gain=\"1\" ocatves=\"8\" />\n"
	    << "\t<sample_spacing value=\"" << sample_spacing << "\" />\n"
	    << "</ovix-map>\n";
	out.close();
	if (!out)
		throw tool_error("can't write " + filename);
}

/// A picture of the playing area's tile heights (sea blue by depth, land green to brown).
void write_preview(const std::string& filename, const height_field& f)
{
	constexpr int step = 8;
	const int w = (play_east - play_west) * f.cells / step, h = (play_north - play_south) * f.cells / step;
	raster img(unsigned(w), unsigned(h), 3);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x) {
			const double lon = play_west + (x + 0.5) * step / double(f.cells);
			const double lat = play_north - (y + 0.5) * step / double(f.cells);
			const double v = f.at(lon, lat);
			uint8_t* p = img.at(unsigned(x), unsigned(y));
			if (v < 0) {
				const double t = std::min(1.0, -v / 5000.0);
				p[0] = uint8_t(20 + 60 * (1 - t)), p[1] = uint8_t(40 + 140 * (1 - std::sqrt(t))), p[2] = uint8_t(110 + 120 * (1 - t));
			} else {
				const double t = std::min(1.0, v / 1500.0);
				p[0] = uint8_t(60 + 160 * t), p[1] = uint8_t(140 + 20 * t), p[2] = uint8_t(50 + 90 * t);
			}
		}
	write_png(filename, img);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_terrain", argc, argv, 3, "landmask.pgm output_folder preview.png",
			 [](const std::vector<std::string>& args) {
		const landmask mask = read_landmask(args[0]);
		if (mask.west > play_west - 2 || mask.east < play_east + 2 || mask.south > play_south - 2
		    || mask.north < play_north + 2)
			throw tool_error(args[0] + " does not cover the playing area with a margin");
		const height_field field = synthesize_heights(mask);
		std::string dir = args[1];
		if (dir.empty() || dir.back() != '/')
			dir += '/';
		make_parent_dirs(dir + "terrain.xml");

		// Real tiles over the playing area, in parallel.
		std::vector<tile_origin> real;
		for (int ty = 0; ty < rows; ty += tile_size) {
			const double north = (rows - ty - origin_y) / double(resolution);
			const double south = north - tile_size / double(resolution);
			if (south < play_south || north > play_north)
				continue;
			for (int tx = 0; tx < columns; tx += tile_size) {
				const double west = (tx - origin_x) / double(resolution);
				if (west >= play_west && west + tile_size / double(resolution) <= play_east)
					real.push_back({tx, ty});
			}
		}
		const row_mapping rm;
		std::vector<int> mins(real.size()), maxs(real.size());
		parallel_rows(int(real.size()), [&](int i) {
			const auto heights = make_tile(field, rm, real[size_t(i)], mins[size_t(i)], maxs[size_t(i)]);
			write_height_tile(dir + std::to_string(real[size_t(i)].ty) + "_" + std::to_string(real[size_t(i)].tx)
					  + ".bz2", heights, tile_size);
		});

		// Open ocean everywhere else: one compressed tile, written under every other name.
		const std::string ocean_file = dir + "ocean.tmp";
		write_height_tile(ocean_file, std::vector<int16_t>(size_t(tile_size) * tile_size, int16_t(deep_sea_m)),
				  tile_size);
		std::ifstream oin(ocean_file, std::ios::binary);
		const std::string ocean((std::istreambuf_iterator<char>(oin)), std::istreambuf_iterator<char>());
		oin.close();
		std::remove(ocean_file.c_str());
		for (int ty = 0; ty < rows; ty += tile_size)
			for (int tx = 0; tx < columns; tx += tile_size) {
				const bool is_real = std::any_of(real.begin(), real.end(),
								 [&](const tile_origin& t) { return t.tx == tx && t.ty == ty; });
				if (is_real)
					continue;
				const std::string name = dir + std::to_string(ty) + "_" + std::to_string(tx) + ".bz2";
				std::ofstream out(name, std::ios::binary | std::ios::trunc);
				out << ocean;
				out.close();
				if (!out)
					throw tool_error("can't write " + name);
			}

		const int hmin = std::min(int(deep_sea_m), *std::min_element(mins.begin(), mins.end()));
		const int hmax = *std::max_element(maxs.begin(), maxs.end());
		const double margin = std::ceil(noise_bound());
		write_description(dir + "terrain.xml", hmin - int(margin), hmax + int(margin));
		write_preview(args[2], field);
		std::printf("gen_terrain: %zu coast tiles, heights %d .. %d m, noise up to %.0f m\n", real.size(), hmin,
			    hmax, margin);
	});
}
