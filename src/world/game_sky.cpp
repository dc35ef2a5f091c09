// The sun, the moon and the light of the game's sky: a circular year and day, a fixed axial
// tilt and a circular lunar orbit. The map's x and y are read as distances along the earth's
// surface: x gives the longitude (and so the local time), y the latitude.

#include "world/game.h"

#include "vessels/sea_object.h"

#include <cmath>

namespace {

constexpr double year_length_s = 31556926.5;
// The year angle starts ten days before the new year, near the winter solstice.
constexpr double year_offset_s = 864000.0;
constexpr double day_length_s = 86400.0;
constexpr double earth_circumference_m = 40030173.59;
constexpr double axial_tilt_deg = 23.45;
constexpr double sun_distance_m = 1.496e11;
constexpr double synodic_month_s = 2551443.84;
constexpr double lunar_inclination_deg = 5.15;
constexpr double lunar_phase_offset_deg = 600.0;
constexpr double moon_distance_m = 3.844e8;

// Night keeps a fifth of full daylight.
constexpr double night_brightness = 0.2;
constexpr double day_mode_brightness = 0.3;
// The sun at most this far below the horizon still lights the sky at the horizon: twilight
// (the sky dome fades out only with the sun some 14 degrees down).
constexpr double twilight_depth_deg = 6.0;
constexpr double min_view_dist_m = 5000.0;
constexpr double view_dist_per_brightness_m = 25000.0;

double frac(double u)
{
	return u - std::trunc(u);
}

// The rotations about the y and z axes by an angle in degrees, through the shared sine tables.
vector3t<double> rot_y(const vector3t<double>& v, angle a)
{
	const double s = a.sin(), c = a.cos();
	return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

vector3t<double> rot_z(const vector3t<double>& v, angle a)
{
	const double s = a.sin(), c = a.cos();
	return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

struct sky_angles
{
	double year;		// degrees of the earth's orbit
	double hour;		// degrees of the earth's turn at the viewer's longitude
	double latitude;	// degrees
};

sky_angles angles_at(double t, const vector3t<double>& viewer)
{
	sky_angles a;
	a.year = 360.0 * frac((t + year_offset_s) / year_length_s);
	a.hour = a.year + 360.0 * (frac(t / day_length_s) + viewer.x / earth_circumference_m);
	a.latitude = 360.0 * viewer.y / earth_circumference_m;
	return a;
}

// From the ecliptic frame at the year angle to the viewer's frame (x east, y north, z up).
vector3t<double> to_viewer(vector3t<double> v, const sky_angles& a)
{
	v = rot_y(v, a.year);
	v = rot_z(v, axial_tilt_deg);
	v = rot_y(v, -a.hour);
	v = rot_z(v, -a.latitude);
	return rot_y(v, -90.0);
}

vector3t<double> sun_pos_at(double t, const vector3t<double>& viewer)
{
	return to_viewer(vector3t<double>(-sun_distance_m, 0, 0), angles_at(t, viewer));
}

}

vector3t<double> game::compute_sun_pos(const vector3t<double>& viewer) const
{
	return sun_pos_at(time, viewer);
}

vector3t<double> game::compute_moon_pos(const vector3t<double>& viewer) const
{
	const double lunar = 360.0 * frac(time / synodic_month_s) + lunar_phase_offset_deg;
	vector3t<double> v(moon_distance_m, 0, 0);
	v = rot_y(v, lunar);
	v = rot_z(v, -lunar_inclination_deg);
	return to_viewer(v, angles_at(time, viewer));
}

double game::compute_light_brightness(const vector3t<double>& viewer, vector3t<double>& sundir) const
{
	return light_brightness_at(time, viewer, sundir);
}

double game::light_brightness_at(double t, const vector3t<double>& viewer, vector3t<double>& sundir)
{
	sundir = sun_pos_at(t, viewer).normal();
	const double h = 2.0 * sundir.z;
	if (h > 1.0)
		return 1.0;
	if (h >= 0.0)
		return night_brightness + (1.0 - night_brightness) * h;
	// Also for a NaN height: the light is never undefined.
	return night_brightness;
}

colorf game::compute_light_color(const vector3t<double>& viewer) const
{
	vector3t<double> sundir;
	const double b = compute_light_brightness(viewer, sundir);
	const double z = sundir.z;
	// The blue term falls off first as the sun sinks, so a low sun reddens the light.
	return colorf(float((1.0 - std::pow(std::cos(z + 0.47), 25)) * b),
		      float((1.0 - std::pow(std::cos(z + 0.39), 20)) * b),
		      float((1.0 - std::pow(std::cos(z + 0.22), 15)) * b), 1.0f);
}

bool game::is_day_mode() const
{
	return is_day_light_at(time, player->get_pos());
}

bool game::is_day_light_at(double t, const vector3t<double>& viewer)
{
	vector3t<double> sundir;
	return light_brightness_at(t, viewer, sundir) > day_mode_brightness;
}

game::daylight game::daylight_at(double t, const vector3t<double>& viewer)
{
	if (is_day_light_at(t, viewer))
		return daylight::day;
	const double sun_z = sun_pos_at(t, viewer).normal().z;
	return sun_z >= -std::sin(twilight_depth_deg * M_PI / 180.0) ? daylight::twilight : daylight::night;
}

void game::compute_max_view_dist()
{
	vector3t<double> sundir;
	max_view_dist = min_view_dist_m + view_dist_per_brightness_m * compute_light_brightness(player->get_pos(), sundir);
}
