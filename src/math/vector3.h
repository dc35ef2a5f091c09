// Three-component vector: world positions, velocities and forces (double), mesh vertices
// and normals (float), voxel indices (int). World axes: x east, y north, z up.
#pragma once

#include "math/vector2.h"

#include <cmath>
#include <ostream>

template <class T> class vector3t
{
public:
	T x, y, z;

	constexpr vector3t() : x(0), y(0), z(0) {}
	constexpr vector3t(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
	/// Conversion to another component type, component by component.
	template <class U>
	constexpr explicit vector3t(const vector3t<U>& o) : x(T(o.x)), y(T(o.y)), z(T(o.z)) {}

	constexpr vector3t operator+(const vector3t& o) const { return vector3t(T(x + o.x), T(y + o.y), T(z + o.z)); }
	constexpr vector3t operator-(const vector3t& o) const { return vector3t(T(x - o.x), T(y - o.y), T(z - o.z)); }
	constexpr vector3t operator-() const { return vector3t(T(-x), T(-y), T(-z)); }
	constexpr vector3t operator*(T s) const { return vector3t(T(x * s), T(y * s), T(z * s)); }
	friend constexpr vector3t operator*(T s, const vector3t& v) { return v * s; }
	constexpr vector3t operator/(T s) const { return vector3t(T(x / s), T(y / s), T(z / s)); }
	vector3t& operator+=(const vector3t& o) { x = T(x + o.x); y = T(y + o.y); z = T(z + o.z); return *this; }
	vector3t& operator-=(const vector3t& o) { x = T(x - o.x); y = T(y - o.y); z = T(z - o.z); return *this; }
	vector3t& operator*=(T s) { x = T(x * s); y = T(y * s); z = T(z * s); return *this; }
	vector3t& operator/=(T s) { x = T(x / s); y = T(y / s); z = T(z / s); return *this; }
	constexpr bool operator==(const vector3t& o) const { return x == o.x && y == o.y && z == o.z; }
	constexpr bool operator!=(const vector3t& o) const { return !(*this == o); }

	constexpr T dot(const vector3t& o) const { return T(x * o.x + y * o.y + z * o.z); }
	constexpr vector3t cross(const vector3t& o) const
	{
		return vector3t(T(y * o.z - z * o.y), T(z * o.x - x * o.z), T(x * o.y - y * o.x));
	}
	constexpr T square_length() const { return dot(*this); }
	T length() const { return T(std::sqrt(square_length())); }
	T distance(const vector3t& o) const { return (*this - o).length(); }
	constexpr T square_distance(const vector3t& o) const { return (*this - o).square_length(); }
	/// The vector times 1 / length; a zero vector gives non-finite components.
	vector3t normal() const { return *this * (T(1) / length()); }
	void normalize() { *this = normal(); }
	/// Component-wise minimum and maximum (bounding boxes).
	constexpr vector3t min(const vector3t& o) const
	{
		return vector3t(x < o.x ? x : o.x, y < o.y ? y : o.y, z < o.z ? z : o.z);
	}
	constexpr vector3t max(const vector3t& o) const
	{
		return vector3t(x > o.x ? x : o.x, y > o.y ? y : o.y, z > o.z ? z : o.z);
	}
	/// The horizontal part (x, y).
	constexpr vector2t<T> xy() const { return vector2t<T>(x, y); }

	/// Solves *this = s*a + t*b + u*c by Cramer's rule. Returns false, leaving s, t and u
	/// unchanged, when the determinant a.(b x c) is exactly zero (a NaN determinant is not).
	bool solve(const vector3t& a, const vector3t& b, const vector3t& c, T& s, T& t, T& u) const
	{
		const vector3t bc = b.cross(c);
		const T det = a.dot(bc);
		if (det == T(0))
			return false;
		s = dot(bc) / det;
		t = dot(c.cross(a)) / det;
		u = dot(a.cross(b)) / det;
		return true;
	}
};

/// Writes "x=" x "; y=" y "; z=" z in the stream's current number format.
template <class T> std::ostream& operator<<(std::ostream& os, const vector3t<T>& v)
{
	return os << "x=" << vector_detail::printable(v.x) << "; y=" << vector_detail::printable(v.y)
		  << "; z=" << vector_detail::printable(v.z);
}

using vector3 = vector3t<double>;
using vector3f = vector3t<float>;
using vector3i = vector3t<int>;

static_assert(sizeof(vector3f) == 3 * sizeof(float), "vector arrays go to OpenGL as they are");

/// Whether every coordinate is a finite number (no NaN, no infinity).
template <class T> bool is_finite(const vector2t<T>& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
template <class T> bool is_finite(const vector3t<T>& v)
{
	return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
