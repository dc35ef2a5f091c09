// B-spline curves evaluated by de Boor's algorithm for a parameter in [0, 1].
// T is any vector-like value with addition and multiplication by a double.
#pragma once

#include <cmath>
#include <stdexcept>
#include <vector>

#include "math/vector2.h"
#include "math/vector3.h"

namespace bspline_detail {
/// (1 - alpha) a + alpha b, computed in double.
template <class T> T blend(const T& a, const T& b, double alpha) { return a * (1.0 - alpha) + b * alpha; }
/// The same for plain numbers, taken by value: no temporary needs an address (which costs
/// much in the sanitizer builds).
inline double blend(double a, double b, double alpha) { return a * (1.0 - alpha) + b * alpha; }
/// b = blend(a, b, alpha) without a temporary for the result. Vectors of any component type
/// blend per component in double (each read before it is written) and are stored back in
/// their own type.
template <class T> void blend_into(const T& a, T& b, double alpha) { b = blend(a, b, alpha); }
template <class U> void blend_into(const vector2t<U>& a, vector2t<U>& b, double alpha)
{
	b.x = U(blend(double(a.x), double(b.x), alpha));
	b.y = U(blend(double(a.y), double(b.y), alpha));
}
template <class U> void blend_into(const vector3t<U>& a, vector3t<U>& b, double alpha)
{
	b.x = U(blend(double(a.x), double(b.x), alpha));
	b.y = U(blend(double(a.y), double(b.y), alpha));
	b.z = U(blend(double(a.z), double(b.z), alpha));
}
}

/// Curve over an explicit knot vector.
template <class T>
class non_uniform_bsplinet
{
public:
	/// n is the degree, d the control points, tvec the n + d.size() + 1 knots (non-decreasing).
	non_uniform_bsplinet(unsigned n_, const std::vector<T>& d_, const std::vector<double>& tvec_)
		: n(n_), m(unsigned(d_.size()) - 1), d(d_), tvec(tvec_)
	{
		if (n >= d.size())
			throw std::runtime_error("bspline: n too large");
		if (d.size() < 2)
			throw std::runtime_error("bspline: d has too few elements");
		if (tvec.size() != n + m + 2)
			throw std::runtime_error("bspline: tvec has illegal size");
	}

	virtual ~non_uniform_bsplinet() = default;

	/// Knot interval l with tvec[l] <= t <= tvec[l+1], n <= l <= m; a t on an inner
	/// knot belongs to the lower interval. m + 1 when no interval holds t.
	virtual unsigned find_l(double t) const
	{
		if (m < n)
			return n;
		for (unsigned l = n; l <= m; ++l)
			if (tvec[l] <= t && t <= tvec[l + 1])
				return l;
		return m + 1;
	}

	/// Curve point at t, t clamped to [0, 1].
	T value(double t) const
	{
		t = clamp_parameter(t);
		return evaluate(t, find_l(t));
	}

	unsigned degree() const { return n; }
	const std::vector<double>& knots() const { return tvec; }

protected:
	/// Degrees up to this evaluate in an array on the stack (the coast lines go up to 16).
	static constexpr unsigned max_stack_degree = 16;

	static double clamp_parameter(double t)
	{
		if (t < 0.0)
			t = 0.0;
		if (t > 1.0)
			t = 1.0;
		return t;
	}

	/// De Boor's algorithm at t in knot interval l.
	T evaluate(double t, unsigned l) const
	{
		// A knot vector whose inner range does not cover [0, 1] leaves t outside every
		// interval; the last interval keeps the reads within the control points.
		if (l > m)
			l = m;
		if (n <= max_stack_degree) {
			T a[max_stack_degree + 1];
			return de_boor(a, t, l);
		}
		std::vector<T> a(n + 1);
		return de_boor(a.data(), t, l);
	}

	/// a holds n + 1 points. Level r of the triangle overwrites a[r..n] from the top down, so
	/// point j - 1 of the level before is still there when point j needs it.
	T de_boor(T* a, double t, unsigned l) const
	{
		const T* dl = d.data() + (l - n);
		const double* knot = tvec.data() + (l - n);	// knot[j] is tvec[l - n + j]
		for (unsigned j = 0; j <= n; ++j)
			a[j] = dl[j];
		// Checked once at the end: a point made from a non-finite alpha is thrown away.
		bool finite = true;
		for (unsigned r = 1; r <= n; ++r)
			for (unsigned j = n; j >= r; --j) {
				const double alpha = (t - knot[j]) / (knot[j + n + 1 - r] - knot[j]);
				if (!std::isfinite(alpha))
					finite = false;
				bspline_detail::blend_into(a[j - 1], a[j], alpha);
			}
		if (!finite)
			throw std::runtime_error("bspline: invalid number generated");
		return a[n];
	}

	unsigned n;                 ///< degree
	unsigned m;                 ///< index of the last control point
	std::vector<T> d;           ///< control points
	std::vector<double> tvec;   ///< n + m + 2 knots
};

/// Clamped uniform B-spline: starts at the first control point, ends at the last, and
/// finds its knot interval by arithmetic.
template <class T>
class bsplinet : public non_uniform_bsplinet<T>
{
public:
	bsplinet(unsigned n_, const std::vector<T>& d_)
		: non_uniform_bsplinet<T>(n_, d_, std::vector<double>(n_ + d_.size() + 1))
	{
		const unsigned n = this->n, m = this->m;
		for (unsigned j = 0; j <= n; ++j)
			this->tvec[j] = 0.0;
		for (unsigned j = n + 1; j <= m; ++j)
			this->tvec[j] = double(j - n) / double(m + 1 - n);
		for (unsigned j = m + 1; j <= m + n + 1; ++j)
			this->tvec[j] = 1.0;
	}

	unsigned find_l(double t) const override
	{
		// A t outside [0, 1] (or NaN) would convert out of the unsigned range: the first
		// and last intervals take them.
		const double f = std::trunc((this->m - this->n + 1) * t);
		if (!(f > 0.0))
			return this->n;
		if (f >= double(this->m - this->n))
			return this->m;
		return this->n + unsigned(f);
	}

	/// The same as the base's, without the virtual call for the interval.
	T value(double t) const
	{
		t = this->clamp_parameter(t);
		return this->evaluate(t, bsplinet::find_l(t));
	}
};
