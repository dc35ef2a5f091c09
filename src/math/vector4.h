// Four-component vector: shader uniforms (float), 4D noise coordinates (double) and
// homogeneous points.
#pragma once

#include "math/vector3.h"

#include <cmath>

template <class T> class vector4t
{
public:
	// The four components are the only data members, in the order x, y, z, w; the size check at
	// the end of the file relies on this.
	T x, y, z, w;

	// The default is the zero vector, which has no direction; calling normal() on it gives
	// non-finite components.
	constexpr vector4t() : x(0), y(0), z(0), w(0) {}
	constexpr vector4t(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
	// Extends a 3D vector with a chosen w; for example (v, 1) makes a homogeneous point and (v, 0)
	// a direction.
	constexpr vector4t(const vector3t<T>& v, T w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
	/// Conversion to another component type, component by component.
	template <class U>
	constexpr explicit vector4t(const vector4t<U>& o) : x(T(o.x)), y(T(o.y)), z(T(o.z)), w(T(o.w)) {}

	constexpr vector4t operator+(const vector4t& o) const { return vector4t(x + o.x, y + o.y, z + o.z, w + o.w); }
	constexpr vector4t operator-(const vector4t& o) const { return vector4t(x - o.x, y - o.y, z - o.z, w - o.w); }
	constexpr vector4t operator-() const { return vector4t(-x, -y, -z, -w); }
	constexpr vector4t operator*(T s) const { return vector4t(x * s, y * s, z * s, w * s); }
	friend constexpr vector4t operator*(T s, const vector4t& v) { return v * s; }
	constexpr vector4t operator/(T s) const { return vector4t(x / s, y / s, z / s, w / s); }
	vector4t& operator+=(const vector4t& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
	vector4t& operator-=(const vector4t& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
	vector4t& operator*=(T s) { x *= s; y *= s; z *= s; w *= s; return *this; }
	vector4t& operator/=(T s) { x /= s; y /= s; z /= s; w /= s; return *this; }
	// Compares components exactly, with no tolerance, so a vector holding NaN is unequal even to
	// itself.
	constexpr bool operator==(const vector4t& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
	constexpr bool operator!=(const vector4t& o) const { return !(*this == o); }

	constexpr T dot(const vector4t& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
	// The squared length skips the square root, so comparing distances with it is cheaper and
	// keeps the same order.
	constexpr T square_length() const { return dot(*this); }
	T length() const { return T(std::sqrt(square_length())); }
	/// The vector times 1 / length; a zero vector gives non-finite components.
	vector4t normal() const { return *this * (T(1) / length()); }
	void normalize() { *this = normal(); }
	/// The first three components.
	constexpr vector3t<T> xyz() const { return vector3t<T>(x, y, z); }
};

using vector4 = vector4t<double>;
using vector4f = vector4t<float>;

// A vector4f must be exactly 16 bytes with no padding, so that an array of them reads as a flat
// run of floats.
static_assert(sizeof(vector4f) == 4 * sizeof(float), "vector arrays go to OpenGL as they are");
