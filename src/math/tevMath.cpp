#include "math/tevMath.h"

#include <cmath>
#include <numbers>

namespace tevorim {

tevMath::tevMath()
{
	// Degrees accumulate by 0.5 per row; every such sum is exact.
	double deg = 0.0;
	for (unsigned k = 0; k + 1 < angle_rows; ++k) {
		const double r = deg * std::numbers::pi / 180.0;
		angle_table[k][0] = std::sin(r);
		angle_table[k][1] = std::cos(r);
		angle_table[k][2] = std::tan(r);
		deg += 0.5;
	}
	for (unsigned c = 0; c < 3; ++c)
		angle_table[angle_rows - 1][c] = angle_table[0][c];

	// The sample points drift slightly above -1 + 0.001*k because the step is the float
	// 0.001; the lookup divides by the same step, so the rows and the lookups agree.
	double x = -1.0;
	for (unsigned k = 0; k + 1 < arc_rows; ++k) {
		arc_table[k][0] = std::asin(x);
		arc_table[k][1] = std::acos(x);
		arc_table[k][2] = std::atan(x);
		x += arc_step;
	}
	arc_table[arc_rows - 1][0] = std::numbers::pi / 2.0;
	arc_table[arc_rows - 1][1] = 0.0;
	arc_table[arc_rows - 1][2] = std::numbers::pi / 4.0;
}

}
