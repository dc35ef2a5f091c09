/*
 * Implements the Perez sky model. Each setter reruns update, which recomputes everything that
 * depends on turbidity and sun position: zenith chromaticity and luminance, the three Perez
 * coefficient sets and their zenith normalisers. get_color then evaluates one view direction
 * against those cached values, tone-maps the result and scales it by the sun-elevation brightness.
 * All sines and cosines go through the tevMath interpolated table, which works in degrees, so
 * radian angles are converted first.
 */
#include "ocean/daysky.h"

#include "math/tevMath.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float pi_f = std::numbers::pi_v<float>;
constexpr float rad_to_deg = 180.0f / pi_f;
/// Sun elevation from which the sky has its full brightness (pi/2 - 0.35).
constexpr float full_brightness_elevation = 1.2207963267948965f;
/// The Perez term divides by cos(theta): views at or below the horizon use this instead of 0
/// or a negative value, which would turn the exponent's sign and overflow it.
constexpr float min_cos_theta = 1e-4f;

// Radians are turned into degrees for the table lookup.
float sin_t(float a) { return float(tevMath::instance().trig_func_interpolate(a * rad_to_deg, 0)); }
float cos_t(float a) { return float(tevMath::instance().trig_func_interpolate(a * rad_to_deg, 1)); }

// Zenith chromaticity fits: rows weighted by T^2, T and 1; columns by theta_s^3, theta_s^2,
// theta_s and 1.
const float xZC[3][4] = {
	{0.00166f, -0.00375f, 0.00209f, 0.0f},
	{-0.02903f, 0.06377f, -0.03203f, 0.00394f},
	{0.11693f, -0.21196f, 0.06052f, 0.25886f},
};
const float yZC[3][4] = {
	{0.00275f, -0.00610f, 0.00317f, 0.0f},
	{-0.04214f, 0.08970f, -0.04153f, 0.00516f},
	{0.15346f, -0.26756f, 0.06670f, 0.26688f},
};

float zenith_chromaticity(const float (&t)[3][4], float T, float T2, float th, float th2, float th3)
{
	auto row = [&](unsigned r) { return t[r][0] * th3 + t[r][1] * th2 + t[r][2] * th + t[r][3]; };
	return T2 * row(0) + T * row(1) + row(2);
}

}

float daysky::perez::operator()(float cos_theta, float gamma, float cos_gamma) const
{
	return (1.0f + A * std::exp(B / cos_theta)) * (1.0f + C * std::exp(D * gamma) + E * cos_gamma * cos_gamma);
}

daysky::daysky()
{
	// Each setter calls update; the second call leaves the sun on the horizon, theta_s = pi/2.
	set_turbidity(2.0f);
	set_sun_position(0.0f, 0.0f);
}

daysky::daysky(float sun_azimuth, float sun_elevation, float turbidity)
	: T(turbidity), T2(turbidity * turbidity), phi_s(sun_azimuth), theta_s(pi_f / 2 - sun_elevation),
	  theta_s2(theta_s * theta_s), theta_s3(theta_s * theta_s * theta_s)
{
	update();
}

void daysky::set_turbidity(float t)
{
	T = t;
	T2 = t * t;
	update();
}

void daysky::set_sun_position(float azimuth, float elevation)
{
	phi_s = azimuth;
	theta_s = pi_f / 2 - elevation;
	theta_s2 = theta_s * theta_s;
	theta_s3 = theta_s2 * theta_s;
	update();
}

void daysky::update()
{
	xz = zenith_chromaticity(xZC, T, T2, theta_s, theta_s2, theta_s3);
	yz = zenith_chromaticity(yZC, T, T2, theta_s, theta_s2, theta_s3);

	perez_Y = {0.1787f * T - 1.4630f, -0.3554f * T + 0.4275f, -0.0227f * T + 5.3251f,
		   0.1206f * T - 2.5771f, -0.0670f * T + 0.3703f};
	perez_x = {-0.0193f * T - 0.2592f, -0.0665f * T + 0.0008f, -0.0004f * T + 0.2125f,
		   -0.0641f * T - 0.8989f, -0.0033f * T + 0.0452f};
	perez_y = {-0.0167f * T - 0.2608f, -0.0950f * T + 0.0092f, -0.0079f * T + 0.2102f,
		   -0.0441f * T - 1.6537f, -0.0109f * T + 0.0529f};

	sin_theta_s = sin_t(theta_s);
	cos_theta_s = cos_t(theta_s);

	// tan(chi) can go negative; fabs keeps the zenith luminance positive.
	const float chi = (4.0f / 9.0f - T / 120.0f) * (pi_f - 2.0f * theta_s);
	Yz = std::fabs((4.0453f * T - 4.9710f) * std::tan(chi) - 0.2155f * T + 2.4192f);

	// the sky model is relative to the zenith: F(0, theta_s) for each quantity
	zenith_Y = perez_Y(1.0f, theta_s, cos_theta_s);
	zenith_x = perez_x(1.0f, theta_s, cos_theta_s);
	zenith_y = perez_y(1.0f, theta_s, cos_theta_s);
}

float daysky::brightness_factor(float e)
{
	// Below the horizon the brightness is a constant half.
	if (e < 0.0f)
		return 50.0f;
	if (e >= full_brightness_elevation)
		return 100.0f;
	// At e = 0, cos(0.3) = 0.955, raised to 1.8 gives 0.921, so f = 6.45 and the factor is 58.43.
	// Near e = 1.2208 the cosine is about 0.05, so f^2 is about 0.001 and the curve meets the
	// constant 100 almost without a step.
	const float f = 7.0f * std::pow(cos_t(e + 0.3f), 1.8f);
	return 100.0f - f * f;
}

colorf daysky::get_color(float phi, float elevation, float e) const
{
	const float theta = pi_f / 2 - elevation;
	const float sin_theta = sin_t(theta);
	float cos_theta = cos_t(theta);
	if (cos_theta < min_cos_theta)
		cos_theta = min_cos_theta;

	// This is the spherical law of cosines for the angle between the view and the sun. Float
	// rounding can push the value just outside [-1, 1], hence the clamps before the arc cosine.
	const float cos_gamma = cos_t(phi_s - phi) * sin_theta_s * sin_theta + cos_theta_s * cos_theta;
	float gamma;
	if (cos_gamma > 1.0f)
		gamma = 0.0f;
	else if (cos_gamma < -1.0f)
		gamma = pi_f;
	else
		gamma = float(tevMath::instance().arc_trig_func_interpolate(cos_gamma, 1));

	// Each quantity is its zenith value times F(theta, gamma) / F(0, theta_s). The array order x,
	// y, Y is what xyY_to_RGB reads, and it overwrites the array with RGB.
	float c[3] = {
		xz * perez_x(cos_theta, gamma, cos_gamma) / zenith_x,
		yz * perez_y(cos_theta, gamma, cos_gamma) / zenith_y,
		Yz * perez_Y(cos_theta, gamma, cos_gamma) / zenith_Y,
	};
	tone.xyY_to_RGB(c);

	const float k = brightness_factor(e);
	return colorf(k * c[0], k * c[1], k * c[2], 1.0f);
}
