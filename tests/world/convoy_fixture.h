// For the convoy and AI tests: the convoy ships of the data directory built without OpenGL
// (each on its model read once, like the vessels' tests do), and a plan view drawn on the CPU
// and saved as "screenshots/<name>.png" below the test's working folder.
#pragma once

#include "render/picture_fixture.h"

#include "foundation/error.h"
#include "math/vector2.h"
#include "vessels/ship.h"
#include "vessels/ship_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace convoy_fixture {

/// Builds the data directory's ships by identifier, each on its shared model, no OpenGL.
class data_ships
{
public:
	ship* make(game& gm, const std::string& id)
	{
		auto it = specs.find(id);
		if (it == specs.end())
			it = specs.emplace(id, files.root(id + ".data", ship_fixture::spec_without_model("ships", id))).first;
		// The hull tree that the model cache builds for every vessel, for the collision test.
		model& m = ship_fixture::shared_model(id);
		if (!m.get_base_mesh().bounding_volume_tree)
			m.get_base_mesh().compute_bv_tree();
		return new ship_fixture::convoy_ship(gm, it->second, m);
	}


	xml_files files;

private:
	std::map<std::string, xml_elem> specs;
};

/// A plan view: world metres around a centre mapped onto an RGB raster, north up.
class plan_view
{
public:
	using rgb = picture_fixture::rgb;

	plan_view(unsigned w, unsigned h, vector2t<double> centre, double metres_per_pixel)
		: w(w), h(h), centre(centre), scale(metres_per_pixel), pixels(std::size_t(w) * h * 3, 0)
	{
		fill({14, 30, 52});
	}

	void fill(rgb c)
	{
		for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
			pixels[3 * i] = c.r;
			pixels[3 * i + 1] = c.g;
			pixels[3 * i + 2] = c.b;
		}
	}

	/// Faint lines every `step` metres.
	void grid(double step, rgb c)
	{
		const double x0 = centre.x - w / 2.0 * scale, x1 = centre.x + w / 2.0 * scale;
		const double y0 = centre.y - h / 2.0 * scale, y1 = centre.y + h / 2.0 * scale;
		for (double x = std::ceil(x0 / step) * step; x <= x1; x += step)
			line({x, y0}, {x, y1}, c);
		for (double y = std::ceil(y0 / step) * step; y <= y1; y += step)
			line({x0, y}, {x1, y}, c);
	}

	void dot(const vector2t<double>& p, int radius, rgb c)
	{
		const vector2t<double> q = to_pixel(p);
		for (int dy = -radius; dy <= radius; ++dy)
			for (int dx = -radius; dx <= radius; ++dx)
				if (dx * dx + dy * dy <= radius * radius)
					put(int(std::lround(q.x)) + dx, int(std::lround(q.y)) + dy, c);
	}

	void line(const vector2t<double>& a, const vector2t<double>& b, rgb c)
	{
		const vector2t<double> p = to_pixel(a), q = to_pixel(b);
		const int n = std::max(1, int(std::ceil(std::max(std::fabs(q.x - p.x), std::fabs(q.y - p.y)))));
		if (n > 100000)
			return;
		for (int i = 0; i <= n; ++i) {
			const double t = double(i) / n;
			put(int(std::lround(p.x + (q.x - p.x) * t)), int(std::lround(p.y + (q.y - p.y) * t)), c);
		}
	}

	/// A hull seen from above: a bar along the heading, at least a few pixels long.
	void hull(const vector2t<double>& pos, double heading_deg, double length_m, rgb c)
	{
		const double rad = heading_deg * 3.14159265358979 / 180.0;
		const vector2t<double> dir(std::sin(rad), std::cos(rad));
		const double half = std::max(length_m / 2, 3 * scale);
		line(pos - dir * half, pos + dir * half, c);
		const vector2t<double> side(dir.y * scale, -dir.x * scale);
		line(pos - dir * half + side, pos + dir * half + side, c);
		dot(pos + dir * half, 1, c);
	}

	void save(const std::string& name) const
	{
		std::filesystem::create_directories("screenshots");
		picture_fixture::write_png("screenshots/" + name + ".png", w, h, picture_fixture::png_kind::rgb, pixels);
	}

	/// Copies another view into this one with its top left corner at (x, y).
	void paste(const plan_view& o, unsigned x, unsigned y)
	{
		for (unsigned j = 0; j < o.h && y + j < h; ++j)
			for (unsigned i = 0; i < o.w && x + i < w; ++i)
				for (unsigned k = 0; k < 3; ++k)
					pixels[(std::size_t(y + j) * w + x + i) * 3 + k] = o.pixels[(std::size_t(j) * o.w + i) * 3 + k];
	}

	rgb at(unsigned x, unsigned y) const
	{
		const std::size_t i = (std::size_t(y) * w + x) * 3;
		return {pixels[i], pixels[i + 1], pixels[i + 2]};
	}

	const unsigned w, h;

private:
	vector2t<double> to_pixel(const vector2t<double>& p) const
	{
		return {w / 2.0 + (p.x - centre.x) / scale, h / 2.0 - (p.y - centre.y) / scale};
	}

	void put(int x, int y, rgb c)
	{
		if (x < 0 || y < 0 || x >= int(w) || y >= int(h))
			return;
		const std::size_t i = (std::size_t(y) * w + unsigned(x)) * 3;
		pixels[i] = c.r;
		pixels[i + 1] = c.g;
		pixels[i + 2] = c.b;
	}

	vector2t<double> centre;
	double scale;
	std::vector<uint8_t> pixels;
};

}
