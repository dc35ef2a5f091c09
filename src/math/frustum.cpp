/*
 * Keeps the camera's side planes, each through the eye and one view-window edge, with signed
 * distance N·x + d. The window comes from given corners or from inverting the OpenGL matrices;
 * moving or mirroring changes only the planes and the eye. Culling tests a box against each plane
 * alone, while clipping cuts a polygon plane after plane, each pass feeding the next.
 */
#include "math/frustum.h"

#include <algorithm>

#include <GL/gl.h>

#include "math/matrix4.h"

frustum::frustum(polygon_t<double> viewwindow, const vector3t<double>& viewpos_, double znear_)
	: viewpos(viewpos_), znear(znear_)
{
	const std::vector<vector3t<double>>& p = viewwindow.points;
	planes.reserve(p.size());
	for (size_t i = 0; i < p.size(); ++i) {
		const vector3t<double>& pi = p[i];
		const vector3t<double>& pj = p[(i + 1) % p.size()];
		// n is perpendicular to the edge and to the direction to the eye, so the plane holds pi,
		// pj and the eye; d = -n·pi gives pi distance zero.
		const vector3t<double> n = (viewpos - pi).cross(pj - pi).normal();
		planes.emplace_back(n, -n.dot(pi));
	}
}

void frustum::translate(const vector3t<double>& delta)
{
	viewpos += delta;
	// A moved point has distance N·(x - delta) + d, so only d changes.
	for (plane_t<double>& pl : planes)
		pl.d -= pl.N.dot(delta);
}

frustum frustum::get_mirrored() const
{
	frustum f(*this);
	// Flipping N.z along with z keeps every distance, so d stays.
	f.viewpos.z = -f.viewpos.z;
	for (plane_t<double>& pl : f.planes)
		pl.N.z = -pl.N.z;
	return f;
}

bool frustum::box_beyond(const plane_t<double>& pl, const vector3t<double>& lo, const vector3t<double>& hi)
{
	// The corner farthest along the plane's normal: if even it lies beyond, all of the box does.
	const vector3t<double> far(pl.N.x >= 0 ? hi.x : lo.x, pl.N.y >= 0 ? hi.y : lo.y, pl.N.z >= 0 ? hi.z : lo.z);
	return pl.distance(far) < -0.001;
}

bool frustum::box_outside(const vector3t<double>& lo, const vector3t<double>& hi) const
{
	return std::any_of(planes.begin(), planes.end(),
			   [&](const plane_t<double>& pl) { return box_beyond(pl, lo, hi); });
}

polygon_t<double> frustum::clip(polygon_t<double> p) const
{
	constexpr double epsilon = 0.001;
	std::vector<vector3t<double>> result = std::move(p.points);
	if (planes.empty())
		return polygon_t<double>(std::move(result));
	std::vector<double> dist;
	std::vector<int> side; // -1 outside, 0 on the plane, +1 inside
	for (const plane_t<double>& pl : planes) {
		const size_t n = result.size();
		// Fewer than three points left enclose no area: nothing survives.
		if (n < 3) {
			result.clear();
			break;
		}
		dist.resize(n);
		side.resize(n);
		unsigned inside = 0, outside = 0, on = 0;
		for (size_t i = 0; i < n; ++i) {
			dist[i] = pl.N.dot(result[i]) + pl.d;
			side[i] = dist[i] > epsilon ? 1 : (dist[i] < -epsilon ? -1 : 0);
			inside += side[i] > 0;
			outside += side[i] < 0;
			on += side[i] == 0;
		}
		if (outside == 0)
			continue;
		// Nothing strictly inside: even a polygon lying in the plane is dropped.
		if (inside == 0) {
			result.clear();
			break;
		}
		std::vector<vector3t<double>> next;
		next.reserve(inside + on + 2);
		for (size_t i = 0; i < n; ++i) {
			const size_t j = (i + 1) % n;
			const vector3t<double>& pi = result[i];
			const vector3t<double>& pj = result[j];
			// The crossing is always taken from p_i towards p_j.
			auto crossing = [&] {
				const vector3t<double> e = pj - pi;
				// Distance changes linearly along e: dist[i] = -2 and dist[j] = 3 give N·e = 5 and
				// t = 0.4.
				const double t = -dist[i] / pl.N.dot(e);
				return pi + e * t;
			};
			// Points on the plane are kept as themselves, so crossings arise only between a
			// strictly outside and a strictly inside point.
			if (side[i] < 0) {
				if (side[j] > 0)
					next.push_back(crossing());
			} else if (side[j] < 0) {
				next.push_back(pi);
				if (side[i] > 0)
					next.push_back(crossing());
			} else {
				next.push_back(pi);
			}
		}
		result = std::move(next);
	}
	return polygon_t<double>(std::move(result));
}

frustum frustum::from_matrices(const matrix4t<double>& mv, const matrix4t<double>& prj)
{
	const matrix4t<double> mvinv = mv.inverse();
	const matrix4t<double> inv = (prj * mv).inverse();
	// The near plane's corners; the display's projection keeps w = 1 there.
	const vector3t<double> c0 = inv * vector3t<double>(-1, -1, -1);
	const vector3t<double> c1 = inv * vector3t<double>(1, -1, -1);
	const vector3t<double> c2 = inv * vector3t<double>(1, 1, -1);
	const vector3t<double> c3 = inv * vector3t<double>(-1, 1, -1);
	const vector3t<double> eye = mvinv * vector3t<double>(0, 0, 0);
	const vector3t<double> n = (c1 - c0).cross(c2 - c0).normal();
	// zn is the signed distance from the eye to the near plane along its normal.
	const double zn = n.dot(eye) - n.dot(c0);
	return frustum(polygon_t<double>(c0, c1, c2, c3), eye, zn);
}

frustum frustum::from_opengl()
{
	return from_matrices(matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX),
			     matrix4t<double>::get_gl(GL_PROJECTION_MATRIX));
}
