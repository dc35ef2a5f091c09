// Drawing the coast map on the sea chart: whole-land segments as one textured square, mixed
// segments as land polygons triangulated on their first draw (main thread).
#include "land/coastmap.h"

#include "math/triangulate.h"
#include "render/primitives.h"
#include "render/texture.h"

#include <cmath>
#include <iostream>
#include <mutex>

namespace {

constexpr int seg_units = 65535;
constexpr int perimeter = 4 * seg_units;
/// Squared distance in m^2 below which two polygon points count as one.
constexpr double near_duplicate_m2 = double(0.1f);

/// The segments' land polygons are filled on the first draw of any map sharing them.
std::mutex point_cache_mutex;

}

void coastsegment::cacheentry::push_back_point(const vector2t<double>& p)
{
	if (points.empty() || points.back().square_distance(p) >= 1.0)
		points.push_back(p);
}

void coastsegment::generate_point_cache(const coastmap& cm, int x, int y, int detail) const
{
	if (type != mixed)
		return;
	if (!pointcache.empty() && pointcache_detail == detail)
		return;
	pointcache_detail = detail;
	pointcache.clear();

	const double segw = cm.get_segw_real();
	const double scale = segw / seg_units;
	const vector2t<double> corners[4] = {{0, 0}, {segw, 0}, {segw, segw}, {0, segw}};
	std::vector<bool> visited(segcls.size(), false);
	for (size_t i = 0; i < segcls.size(); ++i) {
		if (visited[i])
			continue;
		cacheentry e;
		size_t current = i;
		// Following the successors leads back to i when the pieces' begins and ends
		// alternate along the border. Crossing smoothed lines or a missing piece break that;
		// the walk then ends at the first piece seen before, so it can't run forever.
		for (;;) {
			const segcl& cl = segcls[current];
			for (const auto& p : cl.points)
				e.points.emplace_back(p.x * scale, p.y * scale);
			visited[current] = true;
			if (!cl.cyclic && cl.next >= 0) {
				int b = segcls[size_t(cl.next)].beginpos;
				if (b < cl.endpos)
					b += perimeter;
				const int k0 = (cl.endpos + seg_units - 1) / seg_units;
				for (int k = k0; k <= b / seg_units; ++k)
					e.push_back_point(corners[k % 4]);
			}
			if (cl.next < 0 || size_t(cl.next) == i || visited[size_t(cl.next)])
				break;
			current = size_t(cl.next);
		}

		// Points closer than the rounding of the samples would give the triangulation
		// degenerate ears.
		std::vector<vector2t<double>> poly;
		unsigned dropped = 0;
		for (const auto& p : e.points) {
			if (!poly.empty() && poly.back().square_distance(p) < near_duplicate_m2) {
				++dropped;
				continue;
			}
			poly.push_back(p);
		}
		if (dropped)
			std::cout << "erased " << dropped << " double points!, seg " << x << "," << y << "\n";
		if (poly.size() > 1 && poly.back().square_distance(poly.front()) < near_duplicate_m2)
			poly.pop_back();
		e.points = std::move(poly);
		const std::vector<uint32_t> tri = triangulate::compute(e.points);
		e.indices.assign(tri.begin(), tri.end());
		pointcache.push_back(std::move(e));
	}
}

void coastsegment::draw_as_map(const coastmap& cm, int x, int y, int detail) const
{
	const texture* atlanticmap = cm.get_texture();
	if (type == sea || !atlanticmap)
		return;
	const double segw = cm.get_segw_real();
	const vector2t<float> t0 = cm.segcoord_to_texc(x, y), t1 = cm.segcoord_to_texc(x + 1, y + 1);
	if (type == land) {
		primitives::textured_quad(vector2t<float>(0, 0), vector2t<float>(float(segw), float(segw)), *atlanticmap,
					  t0, t1, colorf(1, 1, 1, 1))
			.render();
		return;
	}
	std::unique_lock<std::mutex> lock(point_cache_mutex);
	generate_point_cache(cm, x, y, detail);
	unsigned n = 0;
	for (const cacheentry& e : pointcache)
		n += unsigned(e.indices.size());
	if (n == 0)
		return;
	primitives batch(GL_TRIANGLES, n, colorf(1, 1, 1, 1), *atlanticmap);
	unsigned v = 0;
	for (const cacheentry& e : pointcache)
		for (unsigned idx : e.indices) {
			const vector2t<double>& p = e.points[idx];
			const double fx = p.x / segw, fy = p.y / segw;
			batch.vertices[v] = vector3t<float>(float(p.x), float(p.y), 0.0f);
			batch.texcoords[v] = vector2t<float>(float(fx * t1.x + (1 - fx) * t0.x), float(fy * t1.y + (1 - fy) * t0.y));
			++v;
		}
	lock.unlock();
	batch.render();
}

void coastmap::draw_as_map(const vector2t<double>& pos, double zoom, int detail) const
{
	if (!atlanticmap || !grid || grid->segments.empty())
		return;
	int w = int((1024.0 / zoom) / segw_real + 1) + 2;
	int h = int((768.0 / zoom) / segw_real + 1) + 2;
	int x0 = int((pos.x - realoffset.x) / segw_real) - w / 2;
	int y0 = int((pos.y - realoffset.y) / segw_real) - h / 2;
	if (x0 < 0)
		w += x0, x0 = 0;
	if (y0 < 0)
		h += y0, y0 = 0;
	if (x0 + w > int(segsx))
		w = int(segsx) - x0;
	const int y1 = std::min(y0 + h, int(segsy));

	atlanticmap->set_gl_texture();
	// Land faces up in world coordinates; a chart that turns y (north up on a y-down screen)
	// sees it from behind, so it must not be culled.
	const bool culling = glIsEnabled(GL_CULL_FACE);
	glDisable(GL_CULL_FACE);
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x0 + w; ++x) {
			glPushMatrix();
			glTranslated(segw_real * x + realoffset.x, segw_real * y + realoffset.y, 0);
			grid->segments[size_t(x) + size_t(y) * segsx].draw_as_map(*this, x, y, detail);
			glPopMatrix();
		}
	if (culling)
		glEnable(GL_CULL_FACE);
}

vector2t<double> coastmap::segcoord_to_real(int x, int y, const vector2t<unsigned short>& p) const
{
	return {(p.x / 65535.0 + x) * segw_real + realoffset.x, (p.y / 65535.0 + y) * segw_real + realoffset.y};
}

vector2t<float> coastmap::segcoord_to_texc(int x, int y) const
{
	return {float(x) / float(segsx), 1.0f - float(y) / float(segsy)};
}
