// Quaternion (s, v) with the scalar part first; unit quaternions are orientations. A
// product q*r applies r first. Rotations follow the right-hand rule about their axis, so an
// object with heading h has the orientation rotation(-h in radians, +z).
#pragma once

#include "math/matrix4.h"
#include "math/tevMath.h"
#include "math/vector3.h"

#include <cmath>
#include <numbers>

template <class T> class quaterniont
{
public:
	T s;
	vector3t<T> v;

	/// The identity rotation (1, 0, 0, 0).
	constexpr quaterniont() : s(1), v() {}
	constexpr quaterniont(T s_, const vector3t<T>& v_) : s(s_), v(v_) {}
	constexpr quaterniont(T s_, T x, T y, T z) : s(s_), v(x, y, z) {}
	template <class U> constexpr explicit quaterniont(const quaterniont<U>& o) : s(T(o.s)), v(o.v) {}

	static constexpr quaterniont identity() { return quaterniont(); }
	/// The rotation by a radians about the unit axis n: (cos(a/2), n*sin(a/2)), the half
	/// angle's sine and cosine taken from the tables.
	static quaterniont rotation(T a, const vector3t<T>& n)
	{
		const double half_deg = double(a) * 0.5 * (180.0 / std::numbers::pi);
		const tevorim::tevMath& tm = tevorim::tevMath::instance();
		return quaterniont(T(tm.trig_func_interpolate(half_deg, 1)),
				   n * T(tm.trig_func_interpolate(half_deg, 0)));
	}

	/// Hamilton product.
	constexpr quaterniont operator*(const quaterniont& o) const
	{
		return quaterniont(s * o.s - v.dot(o.v), o.v * s + v * o.s + v.cross(o.v));
	}
	quaterniont& operator*=(const quaterniont& o) { return *this = *this * o; }
	constexpr quaterniont operator*(T f) const { return quaterniont(s * f, v * f); }
	friend constexpr quaterniont operator*(T f, const quaterniont& q) { return q * f; }
	constexpr quaterniont operator+(const quaterniont& o) const { return quaterniont(s + o.s, v + o.v); }
	constexpr quaterniont operator-(const quaterniont& o) const { return quaterniont(s - o.s, v - o.v); }
	constexpr quaterniont operator-() const { return quaterniont(-s, -v); }
	constexpr bool operator==(const quaterniont& o) const { return s == o.s && v == o.v; }
	constexpr bool operator!=(const quaterniont& o) const { return !(*this == o); }

	constexpr quaterniont conj() const { return quaterniont(s, -v); }
	constexpr T square_length() const { return s * s + v.square_length(); }
	T length() const { return T(std::sqrt(square_length())); }
	/// The quaternion times 1 / length; a zero quaternion gives non-finite values.
	quaterniont normal() const { return *this * (T(1) / length()); }
	void normalize() { *this = normal(); }

	/// The vector part of q*(0, p)*conj(q): p rotated by a unit q. A non-unit q also scales
	/// p by its square length.
	constexpr vector3t<T> rotate(const vector3t<T>& p) const
	{
		// Expanded form of the double product: (s^2 - v.v) p + 2 (v.p) v + 2 s (v x p).
		return p * (s * s - v.dot(v)) + v * (T(2) * v.dot(p)) + v.cross(p) * (T(2) * s);
	}

	/// The rotation matrix of a unit quaternion, with no translation.
	matrix4t<T> rotation_matrix() const
	{
		const T x = v.x, y = v.y, z = v.z;
		return matrix4t<T>(1 - 2 * (y * y + z * z), 2 * (x * y - s * z), 2 * (x * z + s * y), 0,
				   2 * (x * y + s * z), 1 - 2 * (x * x + z * z), 2 * (y * z - s * x), 0,
				   2 * (x * z - s * y), 2 * (y * z + s * x), 1 - 2 * (x * x + y * y), 0,
				   0, 0, 0, 1);
	}
};

using quaternion = quaterniont<double>;
using quaternionf = quaterniont<float>;
