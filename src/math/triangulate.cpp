#include "math/triangulate.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "foundation/log.h"

namespace {

// Twice the signed area: positive for counter-clockwise corners (x right, y up).
double signed_area2(const std::vector<vector2t<double>>& p)
{
	double a = 0.0;
	for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
		a += p[j].x * p[i].y - p[i].x * p[j].y;
	return a;
}

// Ear clipping over the corners p[map[0]], p[map[1]], ... taken counter-clockwise. The
// indices written are the original ones (through map). Returns false when it gets stuck.
bool clip_ears(const std::vector<vector2t<double>>& p, const std::vector<uint32_t>& map,
	       std::vector<uint32_t>& out, unsigned stats[3])
{
	const uint32_t n = uint32_t(map.size());
	// Live corners form a ring; the predecessor of the candidate is always i0, so a
	// forward link is enough to cut a corner out.
	std::vector<uint32_t> next(n);
	for (uint32_t k = 0; k < n; ++k)
		next[k] = (k + 1) % n;
	uint32_t i0 = 0, i1 = 1, i2 = 2;
	uint32_t live = n;
	// A full round of the live corners without an ear means nothing will change any more:
	// the polygon is not simple (or has no area). This bound grows with the corner count,
	// so any simple polygon finishes however many corners it has.
	uint32_t since_cut = 0;
	auto P = [&](uint32_t k) -> const vector2t<double>& { return p[map[k]]; };
	for (;;) {
		const vector2t<double>& p0 = P(i0);
		const vector2t<double>& p1 = P(i1);
		const vector2t<double>& p2 = P(i2);
		bool ear = false;
		if ((p1.x - p0.x) * (p2.y - p0.y) > (p1.y - p0.y) * (p2.x - p0.x)) {
			ear = true;
			for (uint32_t j = next[i2]; j != i0; j = next[j])
				if (triangulate::is_inside_triangle(p0, p1, p2, P(j))) {
					ear = false;
					++stats[2];
					break;
				}
		} else {
			++stats[1];
		}
		if (ear) {
			++stats[0];
			out.push_back(map[i0]);
			out.push_back(map[i1]);
			out.push_back(map[i2]);
			next[i0] = i2;
			--live;
			i1 = i2;
			i2 = next[i2];
			since_cut = 0;
		} else {
			i0 = i1;
			i1 = i2;
			i2 = next[i2];
			if (++since_cut >= live)
				return false;
		}
		if (live <= 3) {
			out.push_back(map[i0]);
			out.push_back(map[i1]);
			out.push_back(map[i2]);
			return true;
		}
	}
}

} // namespace

std::vector<uint32_t> triangulate::compute(const std::vector<vector2t<double>>& polygon)
{
	bool complete = false;
	return compute(polygon, complete);
}

std::vector<uint32_t> triangulate::compute(const std::vector<vector2t<double>>& polygon,
					   bool& complete)
{
	std::vector<uint32_t> out;
	const size_t n = polygon.size();
	complete = true;
	if (n < 3)
		return out;
	if (n == 3) {
		out = {0, 1, 2};
		return out;
	}
	out.reserve(3 * n);
	// Clockwise corners have no convex corner in the counter-clockwise sense: walk them
	// backwards, keeping corner 0 first.
	std::vector<uint32_t> map(n);
	const bool clockwise = signed_area2(polygon) < 0.0;
	for (size_t k = 0; k < n; ++k)
		map[k] = uint32_t(clockwise ? (n - k) % n : k);
	unsigned stats[3] = {0, 0, 0};
	complete = clip_ears(polygon, map, out, stats);
	if (!complete) {
		std::ostringstream msg;
		msg << "triangulate: polygon of " << n << " corners could not be finished (ears "
		    << stats[0] << ", not convex " << stats[1] << ", corner inside " << stats[2]
		    << "); it is not simple or has no area";
		log::instance().append(log::level_warning, msg.str());
	}
	return out;
}

bool triangulate::is_inside_triangle(const vector2t<double>& a, const vector2t<double>& b,
				     const vector2t<double>& c, const vector2t<double>& p)
{
	const double e = (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
	if (e == 0.0)
		return true;
	const double s = ((c.y - a.y) * (p.x - a.x) - (c.x - a.x) * (p.y - a.y)) / e;
	const double t = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / e;
	return s >= 0.0 && t >= 0.0 && s <= 1.0 && t <= 1.0 && s + t <= 1.0;
}

void triangulate::debug_test(const std::vector<vector2t<double>>& polygon, const std::string& filename)
{
	std::cout << "testing in \"" << filename << "\"\n";
	const std::vector<uint32_t> tri = compute(polygon);
	std::ofstream out(filename);
	if (!out)
		return;
	const size_t n = polygon.size();
	out << "OFF\n" << n << " " << tri.size() / 3 + n << " 0\n";
	for (const auto& p : polygon)
		out << p.x << " " << p.y << " 0.0\n";
	for (size_t k = 0; k + 2 < tri.size(); k += 3)
		out << "3 " << tri[k] << " " << tri[k + 1] << " " << tri[k + 2] << "\n";
	// Flat triangles along the outline make it visible in a model viewer.
	for (size_t i = 0; i < n; ++i)
		out << "3 " << i << " " << i << " " << (i + 1) % n << "\n";
}
