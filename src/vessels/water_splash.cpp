#include "vessels/water_splash.h"

#include <cmath>
#include <string>

namespace {

// The splash's base needs some model; it is never drawn as a model.
const std::string splash_model = "gun_shell.ovxml";
// The delayed inner column falls this long after the main one, s.
constexpr double delayed_column_s = 0.5;

}

water_splash::water_splash(game& gm, const vector3t<double>& pos, double risetime_s, double riseheight_m)
	: sea_object(gm, splash_model),
	  resttime(0),
	  lifetime(risetime_s + std::sqrt(2.0 * riseheight_m / gravity_ms2)),
	  risetime(risetime_s),
	  riseheight(riseheight_m)
{
	resttime = lifetime;
	position = pos;
}

void water_splash::compute_force_and_torque(vector3t<double>&, vector3t<double>&) const
{
}

void water_splash::simulate(double delta_t)
{
	sea_object::simulate(delta_t);
	resttime -= delta_t;
	if (resttime <= -delayed_column_s)
		kill();
}

double water_splash::compute_height(double t) const
{
	if (t <= risetime) {
		const double f = t / risetime - 1.0;
		return riseheight * (1.0 - f * f);
	}
	const double fall = t - risetime;
	return riseheight - 0.5 * gravity_ms2 * fall * fall;
}
