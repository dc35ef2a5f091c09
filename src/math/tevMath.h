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
		return interpolate(angle_table, angle_position(x), col);
	}

	/// Function col (0 arcsine, 1 arccosine, 2 arctangent) of x in radians, interpolated.
	/// x outside [-1, 1] or a col above 2 gives 0; NaN throws std::invalid_argument.
	double arc_trig_func_interpolate(double x, unsigned col) const
	{
		const double p = arc_position(x, col);
		return p < 0.0 ? 0.0 : interpolate(arc_table, p, col);
	}

	/// The same lookups without interpolation.
	double trig_func(double x, unsigned col) const
	{
		if (col > 2)
			return 0.0;
		return angle_table[unsigned(angle_position(x))][col];
	}
	double arc_trig_func(double x, unsigned col) const
	{
		const double p = arc_position(x, col);
		return p < 0.0 ? 0.0 : arc_table[unsigned(p)][col];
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

	/// The angle table's fractional row for x degrees.
	static double angle_position(double x) { return 2.0 * reduce(x); }

	/// The arc table's fractional row for x, or -1 where the lookup gives 0: a col above 2
	/// (checked first) or x outside [-1, 1]. NaN throws.
	static double arc_position(double x, unsigned col)
	{
		if (col > 2)
			return -1.0;
		if (x != x)
			throw std::invalid_argument("tevMath: arc function of NaN");
		if (x < -1.0 || x > 1.0)
			return -1.0;
		return (x + 1.0) / arc_step;
	}

	/// Column col of a table at fractional row p: the row's value, or the straight line to
	/// the next row's once p is far enough past the row.
	static double interpolate(const double (*table)[3], double p, unsigned col)
	{
		const unsigned row = unsigned(p);
		const double f = p - row;
		const double v = table[row][col];
		if (f < min_fraction)
			return v;
		return v + f * (table[row + 1][col] - v);
	}

	double angle_table[angle_rows][3];  // {sin, cos, tan}
	double arc_table[arc_rows][3];      // {asin, acos, atan}
};

}

using tevorim::tevMath;
