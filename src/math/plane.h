// Plane with unit normal N and distance d: the signed distance of p is N.p + d, positive on
// the side N points to; d = -N.p0 for any point p0 of the plane.
#pragma once

#include "math/vector3.h"

template <class T> class plane_t
{
public:
	vector3t<T> N;
	T d;

	constexpr plane_t() : N(), d(0) {}
	constexpr plane_t(const vector3t<T>& n, T d_) : N(n), d(d_) {}
	constexpr plane_t(T a, T b, T c, T d_) : N(a, b, c), d(d_) {}
	/// The plane with unit normal n through the point p.
	constexpr plane_t(const vector3t<T>& n, const vector3t<T>& p) : N(n), d(-n.dot(p)) {}
	/// The plane through three points; the normal (b - a) x (c - a), normalised, gives the
	/// positive side (counter-clockwise seen from there).
	plane_t(const vector3t<T>& a, const vector3t<T>& b, const vector3t<T>& c)
		: N((b - a).cross(c - a).normal()), d(-N.dot(a)) {}

	/// Signed distance N.p + d.
	constexpr T distance(const vector3t<T>& p) const { return N.dot(p) + d; }
	/// True when p lies on the side the normal points to, or on the plane.
	constexpr bool is_left(const vector3t<T>& p) const { return distance(p) >= T(0); }
	/// The point where the segment a-b (or its line) crosses the plane; the segment must
	/// not be parallel to it.
	vector3t<T> intersection(const vector3t<T>& a, const vector3t<T>& b) const
	{
		const T da = distance(a);
		const T db = distance(b);
		return a + (b - a) * (da / (da - db));
	}
	/// Moves the plane by delta (normal unchanged).
	void translate(const vector3t<T>& delta) { d -= N.dot(delta); }
};

using plane = plane_t<double>;
using planef = plane_t<float>;
