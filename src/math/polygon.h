// Planar polygon: its corners in order, the last one joined to the first.
#pragma once

#include "math/plane.h"
#include "math/vector3.h"

#include <utility>
#include <vector>

template <class T> class polygon_t
{
public:
	std::vector<vector3t<T>> points;

	polygon_t() = default;
	explicit polygon_t(std::vector<vector3t<T>> pts) : points(std::move(pts)) {}
	polygon_t(const vector3t<T>& a, const vector3t<T>& b, const vector3t<T>& c) : points{a, b, c} {}
	polygon_t(const vector3t<T>& a, const vector3t<T>& b, const vector3t<T>& c, const vector3t<T>& d)
		: points{a, b, c, d} {}

	bool empty() const { return points.empty(); }
	std::size_t size() const { return points.size(); }
	vector3t<T>& operator[](std::size_t i) { return points[i]; }
	const vector3t<T>& operator[](std::size_t i) const { return points[i]; }

	/// The unit normal of the first three corners, (p1 - p0) x (p2 - p0) normalised.
	vector3t<T> normal() const { return (points[1] - points[0]).cross(points[2] - points[0]).normal(); }
	/// The plane of the first three corners.
	plane_t<T> get_plane() const { return plane_t<T>(points[0], points[1], points[2]); }
	void translate(const vector3t<T>& delta)
	{
		for (vector3t<T>& p : points)
			p += delta;
	}
};

using polygon = polygon_t<double>;
using polygonf = polygon_t<float>;
