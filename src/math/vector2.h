// Two-component vector: map positions, horizontal directions, pixel and widget positions.
// World axes: x east, y north.
#pragma once

#include <cmath>
#include <ostream>

template <class T> class vector3t;

template <class T> class vector2t
{
public:
	T x, y;

	constexpr vector2t() : x(0), y(0) {}
	constexpr vector2t(T x_, T y_) : x(x_), y(y_) {}
	/// Conversion to another component type, component by component.
	template <class U>
	constexpr explicit vector2t(const vector2t<U>& o) : x(T(o.x)), y(T(o.y)) {}

	constexpr vector2t operator+(const vector2t& o) const { return vector2t(T(x + o.x), T(y + o.y)); }
	constexpr vector2t operator-(const vector2t& o) const { return vector2t(T(x - o.x), T(y - o.y)); }
	constexpr vector2t operator-() const { return vector2t(T(-x), T(-y)); }
	constexpr vector2t operator*(T s) const { return vector2t(T(x * s), T(y * s)); }
	friend constexpr vector2t operator*(T s, const vector2t& v) { return v * s; }
	constexpr vector2t operator/(T s) const { return vector2t(T(x / s), T(y / s)); }
	vector2t& operator+=(const vector2t& o) { x = T(x + o.x); y = T(y + o.y); return *this; }
	vector2t& operator-=(const vector2t& o) { x = T(x - o.x); y = T(y - o.y); return *this; }
	vector2t& operator*=(T s) { x = T(x * s); y = T(y * s); return *this; }
	vector2t& operator/=(T s) { x = T(x / s); y = T(y / s); return *this; }
	constexpr bool operator==(const vector2t& o) const { return x == o.x && y == o.y; }
	constexpr bool operator!=(const vector2t& o) const { return !(*this == o); }

	constexpr T dot(const vector2t& o) const { return T(x * o.x + y * o.y); }
	constexpr T square_length() const { return dot(*this); }
	T length() const { return T(std::sqrt(square_length())); }
	T distance(const vector2t& o) const { return (*this - o).length(); }
	constexpr T square_distance(const vector2t& o) const { return (*this - o).square_length(); }
	/// The vector times 1 / length; a zero vector gives non-finite components.
	vector2t normal() const { return *this * (T(1) / length()); }
	void normalize() { *this = normal(); }
	/// Component-wise minimum and maximum (bounding boxes).
	constexpr vector2t min(const vector2t& o) const { return vector2t(x < o.x ? x : o.x, y < o.y ? y : o.y); }
	constexpr vector2t max(const vector2t& o) const { return vector2t(x > o.x ? x : o.x, y > o.y ? y : o.y); }
	/// The vector turned 90 degrees counter-clockwise.
	constexpr vector2t orthogonal() const { return vector2t(T(-y), x); }
	/// The 3D vector with z = 0.
	constexpr vector3t<T> xy0() const;
};

namespace vector_detail {
// Text output widens float to double and writes unsigned short as a number, not a character.
inline double printable(float v) { return v; }
inline unsigned printable(unsigned short v) { return v; }
template <class T> inline const T& printable(const T& v) { return v; }
}

/// Writes "x=" x "; y=" y in the stream's current number format.
template <class T> std::ostream& operator<<(std::ostream& os, const vector2t<T>& v)
{
	return os << "x=" << vector_detail::printable(v.x) << "; y=" << vector_detail::printable(v.y);
}

using vector2 = vector2t<double>;
using vector2f = vector2t<float>;
using vector2i = vector2t<int>;
using vector2us = vector2t<unsigned short>;

static_assert(sizeof(vector2f) == 2 * sizeof(float), "vector arrays go to OpenGL as they are");

#include "math/vector3.h"

template <class T> constexpr vector3t<T> vector2t<T>::xy0() const { return vector3t<T>(x, y, T(0)); }
