// 3 x 3 matrix, row-major (element (i, j) at 3*i + j): the inertia tensors of the vessels
// and rotation blocks.
#pragma once

#include "math/matrix_invert.h"
#include "math/vector3.h"

template <class T> class matrix3t
{
public:
	/// The identity.
	constexpr matrix3t() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
	/// The 9 values in row-major order.
	constexpr matrix3t(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7, T e8)
		: m{e0, e1, e2, e3, e4, e5, e6, e7, e8} {}
	// Each of the 9 values is cast to T, so double to float rounds.
	template <class U> explicit matrix3t(const matrix3t<U>& o)
	{
		for (unsigned k = 0; k < 9; ++k)
			m[k] = T(o[k]);
	}

	static constexpr matrix3t identity() { return matrix3t(); }
	// Scales each axis by the matching component of d.
	static constexpr matrix3t diagonal(const vector3t<T>& d) { return matrix3t(d.x, 0, 0, 0, d.y, 0, 0, 0, d.z); }

	T& operator[](unsigned k) { return m[k]; }
	const T& operator[](unsigned k) const { return m[k]; }
	// Row-major: row 1, column 2 is m[5].
	T& elem(unsigned row, unsigned col) { return m[3 * row + col]; }
	const T& elem(unsigned row, unsigned col) const { return m[3 * row + col]; }
	T* data() { return m; }
	const T* data() const { return m; }

	// Element (i, j) is row i of this times column j of o, so (A*B)*v applies B first.
	matrix3t operator*(const matrix3t& o) const
	{
		matrix3t r;
		for (unsigned i = 0; i < 3; ++i)
			for (unsigned j = 0; j < 3; ++j)
				r.m[3 * i + j] = m[3 * i] * o.m[j] + m[3 * i + 1] * o.m[3 + j] + m[3 * i + 2] * o.m[6 + j];
		return r;
	}
	// v is a column vector: each component is one row times v.
	vector3t<T> operator*(const vector3t<T>& v) const
	{
		return vector3t<T>(m[0] * v.x + m[1] * v.y + m[2] * v.z,
				   m[3] * v.x + m[4] * v.y + m[5] * v.z,
				   m[6] * v.x + m[7] * v.y + m[8] * v.z);
	}
	matrix3t operator*(T s) const
	{
		matrix3t r(*this);
		for (T& e : r.m)
			e *= s;
		return r;
	}
	matrix3t operator/(T s) const
	{
		matrix3t r(*this);
		for (T& e : r.m)
			e /= s;
		return r;
	}
	matrix3t operator+(const matrix3t& o) const
	{
		matrix3t r(*this);
		for (unsigned k = 0; k < 9; ++k)
			r.m[k] += o.m[k];
		return r;
	}
	// Exact comparison without tolerance; a NaN element makes the matrices unequal.
	bool operator==(const matrix3t& o) const
	{
		for (unsigned k = 0; k < 9; ++k)
			if (m[k] != o.m[k])
				return false;
		return true;
	}
	bool operator!=(const matrix3t& o) const { return !(*this == o); }

	// For a pure rotation block this equals the inverse, with no singularity check.
	matrix3t transpose() const { return matrix3t(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]); }
	/// The inverse; throws std::invalid_argument for a singular matrix (see matrix_invert).
	matrix3t inverse() const
	{
		// The copy is inverted, so *this stays unchanged even when matrix_invert throws.
		matrix3t r(*this);
		matrix_invert<T, 3u>(r.m);
		return r;
	}

private:
	T m[9];
};

using matrix3 = matrix3t<double>;
using matrix3f = matrix3t<float>;
