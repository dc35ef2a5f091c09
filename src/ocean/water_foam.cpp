// The ships' foam: each frame their hulls and wakes are drawn, as seen from the eye, into
// the foam-amount texture that the above-water program reads at each fragment's screen
// position. (The waves' own foam is precomputed per phase, water_phases.cpp.)
#include "ocean/water.h"

#include "math/tevMath.h"
#include "render/framebufferobject.h"
#include "render/primitives.h"
#include "render/system.h"
#include "render/texture.h"

#include <algorithm>
#include <cmath>

namespace {

/// The wake texture's v coordinate advances this much per second of game time, and wraps
/// after this many (to keep float texture coordinates precise).
constexpr double trail_v_per_s = 0.1;
constexpr double trail_v_wrap = 3600.0;
/// A wake record this old (s) has faded out.
constexpr double wake_fade_s = 30.0;
/// The wake spreads to about twice the speed (m/s) in metres, reaching half of it after 4 s.
constexpr double wake_width_per_speed = 2.0;
constexpr double wake_spread_rate = 0.25;

double trail_v(double t)
{
	const double u = t * trail_v_per_s;
	return u - trail_v_wrap * std::trunc(u / trail_v_wrap);
}

/// The ship's forward and starboard unit vectors.
void ship_axes(double heading, vector2t<double>& forward, vector2t<double>& starboard)
{
	const double a = heading - 360.0 * std::trunc(heading / 360.0);
	const tevMath& tm = tevMath::instance();
	const double sa = tm.trig_func_interpolate(a, 0), ca = tm.trig_func_interpolate(a, 1);
	forward = vector2t<double>(sa, ca);
	starboard = vector2t<double>(ca, -sa);
}

}

std::vector<vector3t<float>> water::hull_foam_corners(const ship_foam& s, const vector3t<double>& viewer)
{
	vector2t<double> f, st;
	ship_axes(s.heading, f, st);
	const vector2t<double> p = s.pos - viewer.xy();
	const vector2t<double> bow = p + f * (s.length / 2), stern = p - f * (s.length / 2);
	const vector2t<double> side = st * (s.width / 2);
	const float z = float(-viewer.z);
	const auto at = [z](const vector2t<double>& v) { return vector3t<float>(float(v.x), float(v.y), z); };
	return {at(bow + side), at(bow - side), at(stern - side), at(stern + side)};
}

float water::hull_foam_amount(const ship_foam& s)
{
	return float(std::clamp(std::fabs(s.speed) / hull_foam_full_speed_ms, 0.0, 1.0));
}

primitives_plain water::wake_strip(double game_time, const ship_foam& s, const vector3t<double>& viewer)
{
	const size_t n = s.trail.size();
	if (n == 0)
		return primitives_plain(GL_QUAD_STRIP, 0, true, true);
	primitives_plain strip(GL_QUAD_STRIP, unsigned(2 * n + 2), true, true);
	vector2t<double> f, st;
	ship_axes(s.heading, f, st);
	const float z = float(-viewer.z);
	const vector2t<double> bow = s.pos + f * (s.length / 2) - viewer.xy();
	const float t0 = float(trail_v(game_time));
	strip.vertices[0] = strip.vertices[1] = vector3t<float>(float(bow.x), float(bow.y), z);
	strip.colors[0] = strip.colors[1] = color(255, 255, 255, 255);
	strip.texcoords[0] = vector2t<float>(0, t0);
	strip.texcoords[1] = vector2t<float>(1, t0);
	for (size_t i = 0; i < n; ++i) {
		const ship_foam::trail_record& r = s.trail[i];
		const vector2t<double> c = r.pos + r.dir * (s.length / 2) - viewer.xy();
		const double age = game_time - r.time;
		const double half_width =
			wake_width_per_speed * r.speed * (1 - 1 / (age * wake_spread_rate + 1));
		const vector2t<double> across = vector2t<double>(r.dir.y, -r.dir.x) * half_width;
		const bool oldest = i + 1 == n;
		const uint8_t alpha = oldest ? 0 : uint8_t(std::max(0.0, 1 - age / wake_fade_s) * 255);
		const float tr = float(trail_v(r.time));
		const size_t k = 2 * i + 2;
		strip.vertices[k] = vector3t<float>(float(c.x + across.x), float(c.y + across.y), z);
		strip.vertices[k + 1] = vector3t<float>(float(c.x - across.x), float(c.y - across.y), z);
		strip.colors[k] = strip.colors[k + 1] = color(255, 255, 255, alpha);
		strip.texcoords[k] = vector2t<float>(0, tr);
		strip.texcoords[k + 1] = vector2t<float>(1, tr);
	}
	return strip;
}

void water::draw_foam_for_ship(double game_time, const ship_foam& s, const vector3t<double>& viewer) const
{
	const float hull_amount = s.hull ? hull_foam_amount(s) : 0.0f;
	if (hull_amount > 0) {
		const std::vector<vector3t<float>> c = hull_foam_corners(s, viewer);
		primitives::textured_quad(c[0], c[1], c[2], c[3], *foamperimetertex, vector2t<float>(0, 0),
					  vector2t<float>(1, 1), colorf(1, 1, 1, hull_amount))
			.render();
	}
	if (s.trail.empty())
		return;
	primitives_plain strip = wake_strip(game_time, s, viewer);
	primitives wake(GL_QUAD_STRIP, unsigned(strip.vertices.size()), *foamamounttrail_tex);
	wake.vertices = std::move(strip.vertices);
	wake.colors = std::move(strip.colors);
	wake.texcoords = std::move(strip.texcoords);
	wake.render();
}

void water::compute_amount_of_foam_texture(double game_time, const vector3t<double>& viewer,
					   const std::vector<ship_foam>& ships) const
{
	const GLsizei a = GLsizei(amount_of_foam_tex->get_width());
	if (amount_of_foam_fbo)
		amount_of_foam_fbo->bind();
	else
		glViewport(0, 0, a, a);
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT);
	glDisable(GL_DEPTH_TEST);
	// Wakes turn with the ships: draw both faces. Foam fades by its alpha (the wake with age,
	// the hull with the ship's way), blended over what is there.
	const GLboolean culling = glIsEnabled(GL_CULL_FACE), blending = glIsEnabled(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	for (const ship_foam& s : ships)
		draw_foam_for_ship(game_time, s, viewer);
	if (culling)
		glEnable(GL_CULL_FACE);
	if (!blending)
		glDisable(GL_BLEND);
	if (amount_of_foam_fbo) {
		amount_of_foam_fbo->unbind();
	} else {
		amount_of_foam_tex->set_gl_texture();
		glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, a, a, 0);
		const class system& sys = system::instance();
		glViewport(0, 0, GLsizei(sys.get_res_x()), GLsizei(sys.get_res_y()));
	}
	glEnable(GL_DEPTH_TEST);
}
