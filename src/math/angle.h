// A bearing in degrees: 0 north (+y), 90 east (+x), increasing clockwise seen from above.
// The value is stored exactly as set or computed and reduced only when read, so 355 + 10
// stores 365 and reads 5.
#pragma once

#include "math/tevMath.h"
#include "math/vector2.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

class angle
{
public:
	constexpr angle(double degrees = 0.0) : val(degrees) {}
	/// The bearing of a direction (x east, y north): north 0, east 90, south 180,
	/// west -90 (stored unreduced, read as 270); the zero vector gives 0.
	explicit angle(const vector2t<double>& d)
		: val((d.x == 0.0 && d.y == 0.0) ? 0.0 : 90.0 - std::atan2(d.y, d.x) * (180.0 / std::numbers::pi))
	{
	}

	/// The degrees as stored, unreduced.
	constexpr double raw() const { return val; }
	/// Reduced into [0, 360). A non-finite angle throws std::invalid_argument.
	double value() const
	{
		if (!std::isfinite(val))
			throw std::invalid_argument("angle is not finite");
		double r = val - 360.0 * std::trunc(val / 360.0);
		if (r < 0.0) {
			r += 360.0;
			// A tiny negative remainder rounds up to a full turn, which is north again.
			if (r >= 360.0)
				r = 0.0;
		}
		return r;
	}
	/// Reduced by whole turns toward zero, its sign kept (-370 gives -10): what the GL
	/// rotations of the views are given, so that a turned view keeps its precision.
	double whole_turns_off() const { return val - 360.0 * std::trunc(val / 360.0); }
	/// Reduced into (-180, 180].
	double value_signed() const
	{
		const double r = value();
		return r > 180.0 ? r - 360.0 : r;
	}
	/// value() in radians.
	double rad() const { return value() * (std::numbers::pi / 180.0); }
	double sin() const { return tevMath::instance().trig_func_interpolate(value(), 0); }
	double cos() const { return tevMath::instance().trig_func_interpolate(value(), 1); }
	double tan() const { return tevMath::instance().trig_func_interpolate(value(), 2); }
	/// The unit direction (sin, cos): north (0, 1), east (1, 0).
	vector2t<double> direction() const
	{
		const double r = value();
		const tevMath& tm = tevMath::instance();
		return vector2t<double>(tm.trig_func_interpolate(r, 0), tm.trig_func_interpolate(r, 1));
	}

	/// The unsigned smallest difference, in [0, 180].
	double diff(const angle& other) const
	{
		const double d = (*this - other).value();
		return d > 180.0 ? 360.0 - d : d;
	}
	/// True when turning clockwise (to starboard) reaches `to` within half a turn; exactly
	/// half a turn counts as clockwise.
	bool clockwise_is_shorter(const angle& to) const { return (to - *this).value() <= 180.0; }

	// Arithmetic on the raw degrees, no reduction.
	constexpr angle operator+(const angle& o) const { return angle(val + o.val); }
	constexpr angle operator-(const angle& o) const { return angle(val - o.val); }
	constexpr angle operator-() const { return angle(-val); }
	constexpr angle operator*(double s) const { return angle(val * s); }
	angle& operator+=(const angle& o) { val += o.val; return *this; }
	angle& operator-=(const angle& o) { val -= o.val; return *this; }
	angle& operator*=(double s) { val *= s; return *this; }

private:
	double val;
};
