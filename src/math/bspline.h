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
/// Vectors of any component type blend in double and are stored back in their own type.
template <class U> vector2t<U> blend(const vector2t<U>& a, const vector2t<U>& b, double alpha)
{
	return vector2t<U>(vector2t<double>(a) * (1.0 - alpha) + vector2t<double>(b) * alpha);
}
template <class U> vector3t<U> blend(const vector3t<U>& a, const vector3t<U>& b, double alpha)
{
	return vector3t<U>(vector3t<double>(a) * (1.0 - alpha) + vector3t<double>(b) * alpha);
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
		work.resize((n + 1) * (n + 2) / 2);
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

	/// Curve point at t, t clamped to [0, 1]. Not thread-safe: it reuses the work array.
	T value(double t) const
	{
		if (t < 0.0)
			t = 0.0;
		if (t > 1.0)
			t = 1.0;
		unsigned l = find_l(t);
		// A knot vector whose inner range does not cover [0, 1] leaves t outside every
		// interval; the last interval keeps the reads within the control points.
		if (l > m)
			l = m;
		// Level k of the triangle holds k + 1 points and starts at k(k + 1) / 2.
		const unsigned top = n * (n + 1) / 2;
		for (unsigned j = 0; j <= n; ++j)
			work[top + j] = d[l - n + j];
		for (unsigned r = 1; r <= n; ++r) {
			const unsigned lev = n - r;
			const unsigned base = lev * (lev + 1) / 2;
			const unsigned upper = (lev + 1) * (lev + 2) / 2;
			for (unsigned i = l - n + r; i <= l; ++i) {
				const double alpha = (t - tvec[i]) / (tvec[i + n + 1 - r] - tvec[i]);
				if (!std::isfinite(alpha))
					throw std::runtime_error("bspline: invalid number generated");
				// Point i of the new level sits at index i - (l - n + r) of it; its two
				// parents at indices i - 1 and i relative to l - n + r - 1 in the level above.
				const unsigned k = i - (l - n + r);
				work[base + k] = bspline_detail::blend(work[upper + k], work[upper + k + 1], alpha);
			}
		}
		return work[0];
	}

	unsigned degree() const { return n; }
	const std::vector<double>& knots() const { return tvec; }

protected:
	unsigned n;                 ///< degree
	unsigned m;                 ///< index of the last control point
	std::vector<T> d;           ///< control points
	std::vector<double> tvec;   ///< n + m + 2 knots
	mutable std::vector<T> work; ///< de Boor triangle, (n + 1)(n + 2) / 2 points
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
};
