// Cutting the smoothed coastlines into pieces per coast segment, and finishing the segments:
// sea, land or mixed, pieces of one coastline joined where they meet at the border, and each
// piece linked to the one that continues the land boundary along the border (worker thread).
//
// Coastline units: segment k spans k * 65535 .. (k + 1) * 65535 along each axis. Border
// positions run counter-clockwise from the south-west corner: bottom 0..65535, right
// 65535..131070, top ..196605, left ..262140.
#include "land/coastmap.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr int seg_units = 65535;
constexpr int perimeter = 4 * seg_units;

}

// ---- coastsegment

void coastsegment::segcl::push_back_point(const vector2t<unsigned short>& p)
{
	if (points.empty() || points.back() != p)
		points.push_back(p);
}

void coastsegment::segcl::print() const
{
	std::cout << "segcl:\n"
		  << points.size() << " points, beginpos " << beginpos << " beginb "
		  << (beginpos < 0 ? -1 : beginpos / seg_units) << " endpos " << endpos << " endb "
		  << (endpos < 0 ? -1 : endpos / seg_units) << " next " << next << " cyclic? " << (cyclic ? 1 : 0)
		  << " nrpts " << points.size() << " 1st pt " << points.front() << ",back " << points.back() << "\n";
}

void coastsegment::push_back_segcl(const segcl& cl)
{
	if (cl.points.size() >= 2)
		segcls.push_back(cl);
}

void coastsegment::compute_successor_for_cl(unsigned i)
{
	segcl& s = segcls[i];
	if (s.next != -1)
		return;
	int best = 2 * perimeter;
	for (unsigned k = 0; k < segcls.size(); ++k) {
		const segcl& c = segcls[k];
		if (c.cyclic)
			continue;
		int v = c.beginpos;
		if (v < s.endpos)
			v += perimeter;
		if (v < best) {
			best = v;
			s.next = int(k);
		}
	}
}

// ---- coastmap

unsigned coastmap::quadrant(const vector2t<int>& d)
{
	if (d.x < 0)
		return d.y < 0 ? 5 : (d.y == 0 ? 6 : 7);
	if (d.x == 0)
		return d.y < 0 ? 4 : (d.y == 0 ? 8 : 0);
	return d.y < 0 ? 3 : (d.y == 0 ? 2 : 1);
}

int coastmap::borderpos(const vector2t<unsigned short>& p) const
{
	if (p.y == 0)
		return p.x;
	if (p.x == seg_units)
		return seg_units + p.y;
	if (p.y == seg_units)
		return 3 * seg_units - p.x;
	if (p.x == 0)
		return perimeter - p.y;
	return -1;
}

vector2t<int> coastmap::compute_segment(const vector2t<int>& p, const vector2t<int>& next) const
{
	int sx = p.x / seg_units, sy = p.y / seg_units;
	const bool on_x = p.x % seg_units == 0, on_y = p.y % seg_units == 0;
	const unsigned q = quadrant(next - p);
	if (on_x && on_y) {
		if (q == 0 || q == 7)
			--sx;
		else if (q == 5 || q == 6)
			--sx, --sy;
		else if (q == 3 || q == 4)
			--sy;
	} else if (on_x) {
		if (q == 0 || q == 5 || q == 6 || q == 7)
			--sx;
	} else if (on_y) {
		if (q == 3 || q == 4 || q == 5 || q == 6)
			--sy;
	}
	// A point on the map's outer edge belongs to the segment inside the map, whatever the
	// direction: a smoothed line may run along the edge for a few units.
	sx = std::clamp(sx, 0, int(segsx) - 1);
	sy = std::clamp(sy, 0, int(segsy) - 1);
	return {sx, sy};
}

void coastmap::divide_and_distribute_cl(const std::vector<vector2t<int>>& points, bool cyclic)
{
	const size_t n = points.size();
	if (n < 2)
		return;
	traced& g = writable();
	std::vector<coastsegment>& coastsegments = g.segments;
	auto new_piece = [&g] {
		coastsegment::segcl cl;
		cl.global_clnr = g.global_clnr;
		return cl;
	};
	auto to_seg = [](const vector2t<int>& d) { return vector2t<unsigned short>(d.x, d.y); };

	vector2t<int> seg = compute_segment(points[0], points[1]);
	vector2t<int> o = seg * seg_units;
	coastsegment::segcl cl = new_piece();
	cl.push_back_point(to_seg(points[0] - o));
	cl.beginpos = borderpos(cl.points.back());
	vector2t<int> prev = points[0];
	size_t i = 1;
	bool first_segment = true;
	bool ended_on_border = false;
	// Where the first piece of a loop went: a loop that starts inside a segment ends inside
	// it too, and its last piece is joined in front of the first one.
	int first_seg_index = -1, first_piece_index = -1;

	auto hand_over = [&](coastsegment::segcl& piece) {
		coastsegment& s = coastsegments[size_t(seg.x) + size_t(seg.y) * segsx];
		const size_t before = s.segcls.size();
		s.push_back_segcl(piece);
		if (first_segment && s.segcls.size() > before) {
			first_seg_index = seg.x + seg.y * int(segsx);
			first_piece_index = int(before);
		}
	};
	auto switch_to = [&](const vector2t<int>& nseg, const vector2t<int>& start) {
		seg = nseg;
		o = seg * seg_units;
		// The segment keeps a copy of the piece: the next one reuses the points' storage
		// rather than growing its own again.
		std::vector<vector2t<unsigned short>> storage = std::move(cl.points);
		storage.clear();
		cl = new_piece();
		cl.points = std::move(storage);
		cl.push_back_point(to_seg(start - o));
		cl.beginpos = borderpos(cl.points.back());
		first_segment = false;
	};

	while (i < n) {
		const vector2t<int> d = points[i] - o;
		if (d.x >= 0 && d.x <= seg_units && d.y >= 0 && d.y <= seg_units) {
			cl.push_back_point(to_seg(d));
			prev = points[i];
			const bool on_border = d.x == 0 || d.x == seg_units || d.y == 0 || d.y == seg_units;
			++i;
			if (!on_border)
				continue;
			if (i < n) {
				const vector2t<int> nseg = compute_segment(prev, points[i]);
				if (nseg != seg) {
					cl.endpos = borderpos(to_seg(d));
					hand_over(cl);
					switch_to(nseg, prev);
				}
			} else {
				cl.endpos = borderpos(to_seg(d));
				if (!first_segment || !cyclic) {
					hand_over(cl);
					first_segment = false;
				}
				ended_on_border = true;
			}
		} else {
			// Cut the edge prev -> points[i] where it leaves the segment.
			const vector2t<int> e = points[i] - prev;
			double tx = 1e30, ty = 1e30;
			if (e.x > 0)
				tx = double(o.x + seg_units - prev.x) / e.x;
			else if (e.x < 0)
				tx = double(o.x - prev.x) / e.x;
			if (e.y > 0)
				ty = double(o.y + seg_units - prev.y) / e.y;
			else if (e.y < 0)
				ty = double(o.y - prev.y) / e.y;
			const double t = std::min(std::min(tx, 1e30), std::min(ty, 1e30));
			const vector2t<int> c(int(std::round(prev.x + t * e.x)), int(std::round(prev.y + t * e.y)));
			cl.push_back_point(to_seg(c - o));
			cl.endpos = borderpos(cl.points.back());
			hand_over(cl);
			// The segment the cut edge runs into: it holds the edge right after the cut, so
			// the walk always moves on along the edge.
			switch_to(compute_segment(c, points[i]), c);
			prev = c;
		}
	}
	if (first_segment) {
		// A loop that never left its first segment is a piece of its own.
		cl.cyclic = true;
		cl.beginpos = cl.endpos = -1;
		coastsegment& s = coastsegments[size_t(seg.x) + size_t(seg.y) * segsx];
		cl.next = int(s.segcls.size());
		s.push_back_segcl(cl);
		return;
	}
	if (!ended_on_border && cyclic && first_seg_index == seg.x + seg.y * int(segsx) && first_piece_index >= 0) {
		// The loop started inside this segment: its last piece leads into its first.
		coastsegment::segcl& first = coastsegments[size_t(first_seg_index)].segcls[size_t(first_piece_index)];
		std::vector<vector2t<unsigned short>> joined = cl.points;
		for (size_t k = 1; k < first.points.size(); ++k)
			if (joined.back() != first.points[k])
				joined.push_back(first.points[k]);
		first.points = std::move(joined);
		first.beginpos = cl.beginpos;
	}
}

void coastmap::process_segment(int x, int y)
{
	coastsegment& s = writable().segments[size_t(x) + size_t(y) * segsx];
	if (s.segcls.empty()) {
		const uint8_t p = mapf(x * int(pixels_per_seg), y * int(pixels_per_seg)) & 0x7f;
		s.type = p ? coastsegment::land : coastsegment::sea;
		return;
	}
	s.type = coastsegment::mixed;

	bool joined = false;
	for (size_t i = 0; i < s.segcls.size(); ++i) {
		if (s.segcls[i].global_clnr == -1 || s.segcls[i].cyclic)
			continue;
		for (size_t k = 0; k < s.segcls.size(); ++k) {
			if (k == i)
				continue;
			coastsegment::segcl& a = s.segcls[i];
			coastsegment::segcl& b = s.segcls[k];
			if (b.cyclic || b.global_clnr != a.global_clnr || a.endpos == -1 || b.beginpos != a.endpos)
				continue;
			a.points.insert(a.points.end(), b.points.begin() + 1, b.points.end());
			a.endpos = b.endpos;
			b.global_clnr = -1;
			joined = true;
		}
	}
	if (joined) {
		std::vector<coastsegment::segcl> kept;
		for (coastsegment::segcl& c : s.segcls)
			if (c.global_clnr != -1) {
				if (c.next != -1)
					c.next = int(kept.size());
				kept.push_back(std::move(c));
			}
		s.segcls = std::move(kept);
	}
	for (unsigned i = 0; i < s.segcls.size(); ++i)
		s.compute_successor_for_cl(i);
}
