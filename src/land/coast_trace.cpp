// Tracing the coastlines of the pixel grid from corner to corner and smoothing them with a
// B-spline (worker thread of the coast map).
#include "land/coastmap.h"

#include "math/bspline.h"

#include <algorithm>
#include <cmath>

namespace {

// Per land-pattern code of a corner (bit i set: pixel i around it is land, i = lower-left,
// lower-right, upper-right, upper-left): whether a trace may start there (not for empty,
// full or saddle corners), and the step that keeps land on the left or on the right.
constexpr bool patternprocessok[16] = {false, true, true, true, true, false, true, true,
				       true,  true, false, true, true, true, true, false};
constexpr int runlandleft[16] = {-1, 3, 0, 3, 1, -1, 0, 3, 2, 2, -1, 2, 1, 1, 0, -1};
constexpr int runlandright[16] = {-1, 0, 1, 1, 2, -1, 2, 2, 3, 0, -1, 1, 3, 0, 3, -1};

constexpr uint8_t land_bits = 0x7f;
constexpr uint8_t trace_flag = 0x80;

bool is_saddle(unsigned code) { return code == 5 || code == 10; }

/// Pattern code of a corner whose four pixels all lie inside the picture; upper points at
/// its upper-right pixel, rows are w pixels apart.
unsigned inner_pattern(const uint8_t* upper, int w)
{
	const uint8_t* lower = upper - w;
	return ((lower[-1] & land_bits) ? 1u : 0u) | ((lower[0] & land_bits) ? 2u : 0u)
	       | ((upper[0] & land_bits) ? 4u : 0u) | ((upper[-1] & land_bits) ? 8u : 0u);
}

}

const int coastmap::dmx[4] = {-1, 0, 0, -1};
const int coastmap::dmy[4] = {-1, -1, 0, 0};
const int coastmap::dx[4] = {0, 1, 0, -1};
const int coastmap::dy[4] = {-1, 0, 1, 0};

uint8_t& coastmap::mapf(int x, int y)
{
	x = std::clamp(x, 0, mapw - 1);
	y = std::clamp(y, 0, maph - 1);
	return writable().themap[size_t(y) * size_t(mapw) + size_t(x)];
}

unsigned coastmap::pattern(int x, int y)
{
	if (x > 0 && y > 0 && x < mapw && y < maph) {
		// All four pixels inside the picture: read them without clamping.
		return inner_pattern(writable().themap.data() + size_t(y) * size_t(mapw) + size_t(x), mapw);
	}
	unsigned code = 0;
	for (unsigned i = 0; i < 4; ++i)
		if (mapf(x + dmx[i], y + dmy[i]) & land_bits)
			code |= 1u << i;
	return code;
}

void coastmap::flag_corner(int x, int y)
{
	for (unsigned i = 0; i < 4; ++i) {
		uint8_t& p = mapf(x + dmx[i], y + dmy[i]);
		if (p & land_bits)
			p |= trace_flag;
	}
}

void coastmap::construction_threaded()
{
	writable().segments.assign(size_t(segsx) * segsy, coastsegment());

	// Nothing reallocates the pixel grid while it is traced.
	const uint8_t* pixels = writable().themap.data();
	for (int y = 0; y < maph; ++y)
		for (int x = 0; x < mapw; ++x) {
			const uint8_t* pixel = pixels + size_t(y) * size_t(mapw) + size_t(x);
			if (*pixel & trace_flag)
				continue;
			if (!patternprocessok[pattern(x, y)])
				continue;
			bool flagged = false;
			for (unsigned i = 0; i < 4; ++i)
				flagged = flagged || (mapf(x + dmx[i], y + dmy[i]) & trace_flag);
			if (!flagged)
				process_coastline(x, y);
		}

	for (unsigned y = 0; y < segsy; ++y)
		for (unsigned x = 0; x < segsx; ++x)
			process_segment(int(x), int(y));
}

bool coastmap::find_begin_of_coastline(int& x, int& y)
{
	const int x0 = x, y0 = y;
	int p = -1;	// arrival direction
	bool have_candidate = false;
	int cx = 0, cy = 0;
	const int pps = int(pixels_per_seg);
	// Every corner of a boundary has one way on, so the walk either comes back to its start
	// or leaves the map; the bound only guards against a corrupt grid.
	const size_t max_steps = 4 * (size_t(mapw) + 1) * (size_t(maph) + 1);
	for (size_t step = 0; step < max_steps; ++step) {
		const unsigned code = pattern(x, y);
		if (patternprocessok[code] && (x % pps == 0 || y % pps == 0)) {
			have_candidate = true;
			cx = x, cy = y;
		}
		const int d = is_saddle(code) ? (p + 1) % 4 : runlandright[code];
		if (d < 0)
			break;
		const int nx = x + dx[d], ny = y + dy[d];
		if (nx < 0 || nx > mapw || ny < 0 || ny > maph)
			return false;
		x = nx, y = ny, p = d;
		if (x == x0 && y == y0) {
			if (have_candidate)
				x = cx, y = cy;
			return true;
		}
	}
	throw std::runtime_error("coastmap: coastline walk lost at corner " + std::to_string(x) + ","
				 + std::to_string(y));
}

bool coastmap::find_coastline(int x, int y, std::vector<vector2t<int>>& points, bool& cyclic)
{
	cyclic = find_begin_of_coastline(x, y);
	const int sx = x, sy = y;
	int turns = 0;
	int p = -1;
	const size_t max_steps = 4 * (size_t(mapw) + 1) * (size_t(maph) + 1);
	for (size_t step = 0; step < max_steps; ++step) {
		points.emplace_back(x, y);
		flag_corner(x, y);
		const unsigned code = pattern(x, y);
		const int d = is_saddle(code) ? (p + 3) % 4 : runlandleft[code];
		if (d < 0)
			break;
		if (p >= 0) {
			const int t = (4 - p + d) % 4;
			turns += t == 3 ? -1 : t;
		}
		x += dx[d], y += dy[d];
		if (x < 0 || x > mapw || y < 0 || y > maph || (x == sx && y == sy))
			return !cyclic || turns > 0;
		p = d;
	}
	throw std::runtime_error("coastmap: coastline walk lost at corner " + std::to_string(x) + ","
				 + std::to_string(y));
}

void coastmap::fill_lake(const std::vector<vector2t<int>>& shore)
{
	if (shore.size() < 2)
		return;
	// The shore is walked with land on the left, so its water lies on the right of the
	// first step: of the two pixels along that edge, the one on the right.
	const vector2t<int> a = shore[0], b = shore[1];
	vector2t<int> seed;
	if (b.x > a.x)
		seed = {a.x, a.y - 1};	// east: the pixel to the south
	else if (b.x < a.x)
		seed = {b.x, a.y};	// west: to the north
	else if (b.y > a.y)
		seed = {a.x, a.y};	// north: to the east
	else
		seed = {a.x - 1, b.y};	// south: to the west
	if (seed.x < 0 || seed.x >= mapw || seed.y < 0 || seed.y >= maph)
		return;
	// Water meets water only across pixel edges (land touching at a corner is one coast),
	// so the lake is the water reached in four directions.
	std::vector<vector2t<int>> todo{seed};
	while (!todo.empty()) {
		const vector2t<int> p = todo.back();
		todo.pop_back();
		if (p.x < 0 || p.x >= mapw || p.y < 0 || p.y >= maph)
			continue;
		uint8_t& v = writable().themap[size_t(p.y) * size_t(mapw) + size_t(p.x)];
		if (v != 0)
			continue;
		v = lake_water;
		todo.insert(todo.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
	}
}

void coastmap::process_coastline(int x, int y)
{
	std::vector<vector2t<int>> corners;
	bool cyclic = false;
	if (!find_coastline(x, y, corners, cyclic)) {
		fill_lake(corners);
		return;
	}

	std::vector<vector2t<double>> P;
	P.reserve(corners.size() + 2);	// room for the points that close a loop
	for (const vector2t<int>& c : corners)
		P.emplace_back(c);
	if (cyclic) {
		const vector2t<double> P0 = P.front(), P1 = P[1], PL = P.back();
		const double pps = pixels_per_seg;
		if ((P0.x == PL.x && P1.x == P0.x) || (P0.y == PL.y && P1.y == P0.y)) {
			// The start lies inside a straight run: close the loop on itself.
			P.push_back(P0);
		} else if (std::fmod(PL.x, pps) == 0.0 || std::fmod(PL.y, pps) == 0.0) {
			const vector2t<double> M = (PL + P0) * 0.5;
			P.insert(P.begin(), M);
			P.push_back(M);
		} else {
			const vector2t<double> M = (P0 + P1) * 0.5;
			P.front() = M;
			P.push_back(P0);
			P.push_back(M);
		}
	}

	const size_t m = P.size();
	const unsigned degree = unsigned(std::min({m - 1, m / 2, size_t(16)}));
	const bsplinet<vector2t<double>> curve(degree, P);
	const size_t ns = 8 * m;
	const double units_per_pixel = 65535.0 / pixels_per_seg;
	std::vector<vector2t<int>> samples;
	samples.reserve(ns);
	for (size_t i = 0; i < ns; ++i) {
		const double t = std::clamp(double(i) / double(ns - 1), 0.0, 1.0);
		const vector2t<double> v = curve.value(t) * units_per_pixel;
		const vector2t<int> s(int(std::round(v.x)), int(std::round(v.y)));
		if (samples.empty() || samples.back() != s)
			samples.push_back(s);
	}
	divide_and_distribute_cl(samples, cyclic);
	++writable().global_clnr;
}
