// Process-wide sine/cosine/tangent table at half-degree steps and arcsine/arccosine/
// arctangent table at steps of 0.001 over [-1, 1], read with linear interpolation. They
// replace library calls on the hot paths; the error of sine and cosine stays below 1e-5.
#pragma once

#include <cmath>
#include <stdexcept>

namespace tevorim {

class tevMath
{
public:
	/// The one table object, built on first use (thread-safe); read-only afterwards.
	static const tevMath& instance()
	{
		static const tevMath tables;
		return tables;
	}

	/// Function col (0 sine, 1 cosine, 2 tangent) of x degrees, interpolated between rows.
	/// Any finite angle is first brought into [0, 360); a non-finite one throws
	/// std::invalid_argument. A col above 2 gives 0.
	double trig_func_interpolate(double x, unsigned col) const
	{
		if (col > 2)
			return 0.0;
		const double p = 2.0 * reduce(x);
		const unsigned row = unsigned(p);
		const double f = p - row;
		const double v = angle_table[row][col];
		if (f < min_fraction)
			return v;
		return v + f * (angle_table[row + 1][col] - v);
	}

	/// Function col (0 arcsine, 1 arccosine, 2 arctangent) of x in radians, interpolated.
	/// x outside [-1, 1] or a col above 2 gives 0; NaN throws std::invalid_argument.
	double arc_trig_func_interpolate(double x, unsigned col) const
	{
		if (col > 2)
			return 0.0;
		if (x != x)
			throw std::invalid_argument("tevMath: arc function of NaN");
		if (x < -1.0 || x > 1.0)
			return 0.0;
		const double p = (x + 1.0) / arc_step;
		const unsigned row = unsigned(p);
		const double f = p - row;
		const double v = arc_table[row][col];
		if (f < min_fraction)
			return v;
		return v + f * (arc_table[row + 1][col] - v);
	}

	/// The same lookups without interpolation.
	double trig_func(double x, unsigned col) const
	{
		if (col > 2)
			return 0.0;
		return angle_table[unsigned(2.0 * reduce(x))][col];
	}
	double arc_trig_func(double x, unsigned col) const
	{
		if (col > 2)
			return 0.0;
		if (x != x)
			throw std::invalid_argument("tevMath: arc function of NaN");
		if (x < -1.0 || x > 1.0)
			return 0.0;
		return arc_table[unsigned((x + 1.0) / arc_step)][col];
	}

	static constexpr unsigned angle_rows = 721;  ///< 0 .. 360 degrees in half degrees
	static constexpr unsigned arc_rows = 2001;   ///< -1 .. 1 in thousandths
	/// The arc table's sample step is the single-precision 0.001 (slightly above the
	/// double 0.001), so that x = 1 still lands on the last full row with a partner row.
	static constexpr double arc_step = double(0.001f);

	tevMath(const tevMath&) = delete;
	tevMath& operator=(const tevMath&) = delete;

private:
	tevMath();

	/// Below this fraction of a row the row value is returned as it is.
	static constexpr double min_fraction = 0.0001;

	/// x reduced into [0, 360] (360 only when a tiny negative value rounds up to it; that
	/// lands on the last row, a copy of the first). fmod is exact, so for ordinary values the
	/// result equals that of stepping by whole turns, and huge values take no longer.
	static double reduce(double x)
	{
		if (!std::isfinite(x))
			throw std::invalid_argument("tevMath: angle is not finite");
		if (x < 0.0 || x >= 360.0) {
			x = std::fmod(x, 360.0);
			if (x < 0.0)
				x += 360.0;
		}
		return x;
	}

	double angle_table[angle_rows][3];  // {sin, cos, tan}
	double arc_table[arc_rows][3];      // {asin, acos, atan}
};

}

using tevorim::tevMath;
