// The analytic daylight sky: for a sun position and an atmospheric turbidity it gives the
// luminance and chromaticity of any view direction through the Perez distribution
// (Preetham, Shirley and Smits, 1999), and turns them into a displayable colour with a
// tone_reproductor. The sky dome builds one whenever the sun has moved noticeably and asks
// it for the colour of every dome vertex; everything that depends only on the sun is
// computed once, here.
//
// Angles are radians; azimuths count counter-clockwise from east (+x), elevations up from
// the horizon.
#pragma once

#include "ocean/tone_reproductor.h"

#include "math/color.h"

class daysky
{
public:
	/// Turbidity 2, sun at azimuth 0 on the horizon.
	daysky();
	daysky(float sun_azimuth, float sun_elevation, float turbidity);

	void set_turbidity(float t);
	void set_sun_position(float azimuth, float elevation);

	/// The colour of the view direction (azimuth, elevation); sun_elevation sets the overall
	/// brightness (half at night). Not clamped: components can exceed 1. Alpha is 1.
	colorf get_color(float azimuth, float elevation, float sun_elevation) const;

	/// The factor by which the tone-mapped colour is scaled for a sun elevation: 50 below the
	/// horizon, rising from about 58.43 at the horizon to 100 from 1.2208 rad up.
	static float brightness_factor(float sun_elevation);

	/// Perez coefficients A..E of one quantity.
	struct perez
	{
		float A, B, C, D, E;
		/// F(theta, gamma) for a view at zenith angle theta and angle gamma from the sun,
		/// given cos(theta) and cos(gamma).
		float operator()(float cos_theta, float gamma, float cos_gamma) const;
	};

	float get_turbidity() const { return T; }
	float get_zenith_x() const { return xz; }
	float get_zenith_y() const { return yz; }
	/// The zenith luminance in cd/m^2 (positive).
	float get_zenith_luminance() const { return Yz; }
	const perez& get_perez_Y() const { return perez_Y; }
	const perez& get_perez_x() const { return perez_x; }
	const perez& get_perez_y() const { return perez_y; }

private:
	/// Everything that depends on the turbidity and the sun alone.
	void update();

	float T = 2.0f, T2 = 4.0f;
	float phi_s = 0.0f;
	float theta_s = 0.0f, theta_s2 = 0.0f, theta_s3 = 0.0f;
	float xz = 0.0f, yz = 0.0f;
	perez perez_Y{}, perez_x{}, perez_y{};
	tone_reproductor tone;
	// derived from the above by update()
	float sin_theta_s = 0.0f, cos_theta_s = 1.0f;
	float Yz = 0.0f;
	float zenith_Y = 1.0f, zenith_x = 1.0f, zenith_y = 1.0f;	///< F(0, theta_s) of each quantity
};
