// 4 x 4 matrix, row-major: element (row i, column j) at index 4*i + j. Points are column
// vectors multiplied from the right (p' = M*p), so the translation lies in the fourth
// column (m3, m7, m11). OpenGL keeps its matrices column-major: every exchange transposes.
#pragma once

#include "math/matrix_invert.h"
#include "math/vector3.h"
#include "math/vector4.h"

template <class T> class matrix4t
{
public:
	/// The identity.
	constexpr matrix4t() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
	/// The 16 values in row-major order.
	constexpr matrix4t(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7,
			   T e8, T e9, T e10, T e11, T e12, T e13, T e14, T e15)
		: m{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15} {}
	/// Conversion to another component type, value by value.
	template <class U> explicit matrix4t(const matrix4t<U>& o)
	{
		for (unsigned k = 0; k < 16; ++k)
			m[k] = T(o[k]);
	}

	static constexpr matrix4t identity() { return matrix4t(); }
	/// The identity with t in the fourth column.
	static constexpr matrix4t translation(const vector3t<T>& t)
	{
		return matrix4t(1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1);
	}
	static constexpr matrix4t scaling(const vector3t<T>& s)
	{
		return matrix4t(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
	}

	/// Flat access, index 4*row + column.
	T& operator[](unsigned k) { return m[k]; }
	const T& operator[](unsigned k) const { return m[k]; }
	T& elem(unsigned row, unsigned col) { return m[4 * row + col]; }
	const T& elem(unsigned row, unsigned col) const { return m[4 * row + col]; }
	T* data() { return m; }
	const T* data() const { return m; }

	/// Matrix product; (A*B)*p applies B first.
	matrix4t operator*(const matrix4t& o) const
	{
		matrix4t r;
		for (unsigned i = 0; i < 4; ++i) {
			const T a0 = m[4 * i], a1 = m[4 * i + 1], a2 = m[4 * i + 2], a3 = m[4 * i + 3];
			for (unsigned j = 0; j < 4; ++j)
				r.m[4 * i + j] = a0 * o.m[j] + a1 * o.m[4 + j] + a2 * o.m[8 + j] + a3 * o.m[12 + j];
		}
		return r;
	}
	matrix4t& operator*=(const matrix4t& o) { return *this = *this * o; }
	bool operator==(const matrix4t& o) const
	{
		for (unsigned k = 0; k < 16; ++k)
			if (m[k] != o.m[k])
				return false;
		return true;
	}
	bool operator!=(const matrix4t& o) const { return !(*this == o); }

	/// A point transformed by the first three rows (no division by w).
	vector3t<T> operator*(const vector3t<T>& p) const
	{
		return vector3t<T>(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
				   m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
				   m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
	}
	/// A direction transformed by the upper-left 3 x 3 block (no translation).
	vector3t<T> apply_direction(const vector3t<T>& d) const
	{
		return vector3t<T>(m[0] * d.x + m[1] * d.y + m[2] * d.z,
				   m[4] * d.x + m[5] * d.y + m[6] * d.z,
				   m[8] * d.x + m[9] * d.y + m[10] * d.z);
	}
	/// A homogeneous vector transformed by all four rows.
	vector4t<T> operator*(const vector4t<T>& p) const
	{
		return vector4t<T>(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w,
				   m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w,
				   m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w,
				   m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15] * p.w);
	}

	matrix4t transpose() const
	{
		return matrix4t(m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13],
				m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]);
	}
	/// The inverse; throws std::invalid_argument for a singular matrix (see matrix_invert).
	matrix4t inverse() const
	{
		matrix4t r(*this);
		matrix_invert<T, 4u>(r.m);
		return r;
	}
	/// The translation column (m3, m7, m11).
	vector3t<T> column3() const { return vector3t<T>(m[3], m[7], m[11]); }

	// Exchange with OpenGL's matrix stacks (needs a current context; defined for double).
	/// Reads the named matrix (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX) with glGetDoublev.
	static matrix4t get_gl(unsigned name);
	/// The same through glGetFloatv.
	static matrix4t get_glf(unsigned name);
	/// Loads the matrix into the stack of the given mode; leaves GL_MODELVIEW the current mode.
	void set_gl(unsigned mode) const;
	/// Multiplies the current matrix of the current mode by this one.
	void multiply_gl() const;

private:
	T m[16];
};

template <> matrix4t<double> matrix4t<double>::get_gl(unsigned name);
template <> matrix4t<double> matrix4t<double>::get_glf(unsigned name);
template <> void matrix4t<double>::set_gl(unsigned mode) const;
template <> void matrix4t<double>::multiply_gl() const;
template <> matrix4t<float> matrix4t<float>::get_gl(unsigned name);
template <> matrix4t<float> matrix4t<float>::get_glf(unsigned name);
template <> void matrix4t<float>::set_gl(unsigned mode) const;
template <> void matrix4t<float>::multiply_gl() const;

using matrix4 = matrix4t<double>;
using matrix4f = matrix4t<float>;
