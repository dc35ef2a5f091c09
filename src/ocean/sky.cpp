#include "ocean/sky.h"

#include "ocean/daysky.h"

#include "render/primitives.h"

#include "foundation/datadirs.h"
#include "math/matrix4.h"
#include "math/rnd.h"
#include "math/tevMath.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
/// Stars shown down to this magnitude.
constexpr float star_magnitude_limit = 5.8f;
/// The dome's colours follow the sun in steps of half a degree.
constexpr float recolour_step_rad = 0.00873f;
/// One 1/256 s step of the hour, as a fraction of the hour: smaller phase steps are noise.
constexpr double min_phase_step = 1.0 / 921600.0;
/// The dome hangs this far below the viewer's eye, at 0.95 of the view distance.
constexpr double dome_drop_m = 100.0;
constexpr double dome_scale = 0.95;
constexpr double sunglow_distance_scale = 0.96;
constexpr double sunglow_half_size_scale = 1.0 / 20.0;
/// The cloud layer: a flattened dome 10 km wide and 3.33 km high.
constexpr float cloud_radius_m = 10000.0f;
constexpr float cloud_height_m = 3330.0f;
/// Cloud image values below this are clear sky; from this + 255 up full cloud.
constexpr unsigned cloud_cover_threshold = 96;

double sin_deg(double a) { return tevMath::instance().trig_func_interpolate(a, 0); }
double cos_deg(double a) { return tevMath::instance().trig_func_interpolate(a, 1); }

/// Component of a sky colour as a byte: saturated above 1, none below 0.
std::uint8_t sky_byte(float c)
{
	if (c > 1.0f)
		return 255;
	if (!(c > 0.0f))
		return 0;
	return std::uint8_t(c * 255.0f);
}

/// A unit vector, or the fallback for a position at the viewer's eye.
vector3 direction_of(const vector3& v, const vector3& fallback)
{
	const double l = v.length();
	return l > 0.0 ? v * (1.0 / l) : fallback;
}

/// Below the horizon, where the direction of something missing is taken to be.
const vector3 nadir(0, 0, -1);

}

// ---- geometry

sky::dome_geometry sky::build_dome(unsigned sectors_h, unsigned sectors_v)
{
	const unsigned H = sectors_h, V = sectors_v;
	dome_geometry g;
	g.vertices.reserve((H + 1) * (V + 1));
	g.angles.reserve((H + 1) * (V + 1));
	for (unsigned j = 0; j <= V; ++j) {
		// the rings crowd toward the horizon, where the sky's colours change fastest
		float beta;
		if (j == 0)
			beta = 0.001f;
		else if (j == V)
			beta = 1.5707964f;
		else
			beta = float(j * (pi / 2) / V) * float(std::max(0.5, std::pow(double(j) / V, 1.3)));
		const double beta_deg = beta * 180.0 / pi;
		const float sb = float(sin_deg(beta_deg)), cb = float(cos_deg(beta_deg));
		for (unsigned i = 0; i <= H; ++i) {
			const float alpha = float(i * 2 * pi / H);
			const double alpha_deg = alpha * 180.0 / pi;
			g.vertices.emplace_back(float(cos_deg(alpha_deg)) * cb, float(sin_deg(alpha_deg)) * cb, sb);
			g.angles.emplace_back(float(2 * pi) - alpha, beta);
		}
	}
	g.indices.reserve(2 * V * (H + 2) - 2);
	for (unsigned k = 0; k < V; ++k) {
		for (unsigned i = 0; i <= H; ++i) {
			g.indices.push_back((k + 1) * (H + 1) + H - i);
			g.indices.push_back(k * (H + 1) + H - i);
		}
		if (k + 1 < V) {	// join to the next band
			g.indices.push_back(k * (H + 1));
			g.indices.push_back((k + 2) * (H + 1) + H);
		}
	}
	return g;
}

std::vector<vector2t<float>> sky::cloud_texcoords(unsigned sectors_h, unsigned sectors_v)
{
	std::vector<vector2t<float>> tc;
	tc.reserve((sectors_h + 1) * (sectors_v + 1));
	for (unsigned j = 0; j <= sectors_v; ++j) {
		const float r = (1.0f - float(j) / sectors_v) * 0.5f;
		for (unsigned i = 0; i <= sectors_h; ++i) {
			const double a = double(i) * 360.0 / sectors_h;
			tc.emplace_back(float(r * cos_deg(a) + 0.5), float(r * sin_deg(a) + 0.5));
		}
	}
	return tc;
}

// ---- clouds

const std::array<unsigned, 256>& sky::cloud_interpolation_table()
{
	static const std::array<unsigned, 256> table = [] {
		std::array<unsigned, 256> t{};
		for (unsigned i = 0; i < 256; ++i)
			t[i] = unsigned(128.0 - 128.0 * std::cos(i * pi / 256.0));
		return t;
	}();
	return table;
}

sky::noisemaps sky::compute_noisemaps()
{
	noisemaps n(cloud_levels);
	for (bytemap& m : n) {
		m.resize(noisemap_size * noisemap_size);
		for (std::uint8_t& b : m)
			b = std::uint8_t(rnd() * 255.0);
		smooth_and_equalize_bytemap(noisemap_size, m);
	}
	return n;
}

void sky::smooth_and_equalize_bytemap(unsigned s, bytemap& map)
{
	const bytemap src = map;
	auto at = [&](unsigned x, unsigned y) { return unsigned(src[(y % s) * s + (x % s)]); };
	unsigned lo = 255, hi = 0;
	for (unsigned y = 0; y < s; ++y)
		for (unsigned x = 0; x < s; ++x) {
			// neighbours wrap around, so the clouds tile
			const unsigned xl = x + s - 1, xr = x + 1, yu = y + s - 1, yd = y + 1;
			const unsigned direct = at(xl, y) + at(xr, y) + at(x, yu) + at(x, yd);
			const unsigned diagonal = at(xl, yu) + at(xr, yu) + at(xl, yd) + at(xr, yd);
			const unsigned v = direct / 8 + at(x, y) / 4 + diagonal / 16;
			map[y * s + x] = std::uint8_t(v);
			lo = std::min(lo, v);
			hi = std::max(hi, v);
		}
	if (hi == lo)
		return;
	for (std::uint8_t& b : map)
		b = std::uint8_t((b - lo) * 255 / (hi - lo));
}

unsigned sky::get_value_from_bytemap(unsigned x, unsigned y, unsigned level, const bytemap& map)
{
	const std::array<unsigned, 256>& table = cloud_interpolation_table();
	const unsigned d = cloud_levels - 1 - level;
	const unsigned mask = noisemap_size - 1;
	const unsigned x0 = (x >> d) & mask, x1 = (x0 + 1) & mask;
	const unsigned y0 = (y >> d) & mask, y1 = (y0 + 1) & mask;
	const unsigned wx = table[(x << (8 - d)) & 255], wy = table[(y << (8 - d)) & 255];
	const unsigned s = noisemap_size;
	return (wy * (wx * map[y1 * s + x1] + (256 - wx) * map[y1 * s + x0]) +
		(256 - wy) * (wx * map[y0 * s + x1] + (256 - wx) * map[y0 * s + x0])) >> 16;
}

std::vector<std::uint8_t> sky::cloud_image(const noisemaps& older, const noisemaps& newer, double phase)
{
	const float p = float(phase);
	noisemaps blended(cloud_levels);
	for (unsigned i = 0; i < cloud_levels; ++i) {
		blended[i].resize(older[i].size());
		for (std::size_t k = 0; k < older[i].size(); ++k)
			blended[i][k] = std::uint8_t(older[i][k] * (1.0f - p) + p * newer[i][k]);
	}
	std::vector<std::uint8_t> img(cloud_texture_size * cloud_texture_size);
	for (unsigned y = 0; y < cloud_texture_size; ++y)
		for (unsigned x = 0; x < cloud_texture_size; ++x) {
			// each finer level counts half as much as the one before
			unsigned v = 0;
			for (unsigned i = 0; i < cloud_levels; ++i)
				v += get_value_from_bytemap(x, y, i, blended[i]) >> i;
			std::uint8_t b = 255;
			if (v < cloud_cover_threshold)
				b = 0;
			else if (v < cloud_cover_threshold + 256)
				b = std::uint8_t(v - cloud_cover_threshold);
			img[y * cloud_texture_size + x] = b;
		}
	return img;
}

void sky::compute_clouds()
{
	clouds = std::make_unique<texture>(cloud_image(noisemaps_0, noisemaps_1, cloud_animation_phase),
					   cloud_texture_size, cloud_texture_size, GL_LUMINANCE, texture::LINEAR,
					   texture::REPEAT, false, 1.0f, GL_TEXTURE_2D);
	++cloud_texture_count;
}

double sky::cloud_phase_delta(double t, double phase)
{
	const double hours = (t - 86400.0 * std::trunc(t / 86400.0)) / 3600.0;
	const double f = hours - std::trunc(hours);
	double delta = f - phase;
	if (std::fabs(delta) < min_phase_step)
		return 0.0;
	if (delta < 0.0)	// back in time, or the hour rolled over: finish this hour's morph
		delta += 1.0;
	return delta;
}

sky::cloud_action sky::advance_phase(double& phase, double delta)
{
	const double old = phase;
	phase += delta;
	if (phase >= 1.0) {
		phase -= 1.0;
		return cloud_action::new_set;
	}
	return std::trunc(phase * 256) > std::trunc(old * 256) ? cloud_action::recompute : cloud_action::none;
}

void sky::advance_cloud_animation(double delta)
{
	switch (advance_phase(cloud_animation_phase, delta)) {
	case cloud_action::none:
		break;
	case cloud_action::recompute:
		compute_clouds();
		break;
	case cloud_action::new_set:
		noisemaps_0 = std::move(noisemaps_1);
		noisemaps_1 = compute_noisemaps();
		break;
	}
}

void sky::set_time(double tm)
{
	mytime = tm;
	advance_cloud_animation(cloud_phase_delta(tm, cloud_animation_phase));
}

// ---- construction

sky::sky(double tm, unsigned sectors_h, unsigned sectors_v) : mytime(tm)
{
	mystars = std::make_unique<stars>(star_magnitude_limit);
	mymoon = std::make_unique<moon>();

	const dome_geometry g = build_dome(sectors_h, sectors_v);
	nr_vertices = unsigned(g.vertices.size());
	nr_indices = unsigned(g.indices.size());
	angles = g.angles;
	colors.assign(nr_vertices, color(0, 0, 0, 255));
	sky_colors.init_data(nr_vertices * sizeof(color), nullptr, GL_DYNAMIC_DRAW);
	sky_vertices.init_data(nr_vertices * sizeof(vector3t<float>), g.vertices.data(), GL_STATIC_DRAW);
	sky_indices.init_data(nr_indices * sizeof(std::uint32_t), g.indices.data(), GL_STATIC_DRAW);

	const std::string texdir = get_data_dir() + "textures/";
	sunglow = std::make_unique<texture>(texdir + "sunglow.png", texture::LINEAR, texture::REPEAT, false, 1.0f,
					    false, GL_TEXTURE_2D);
	suntex = std::make_unique<texture>(texdir + "thesun.png", texture::LINEAR, texture::REPEAT, false, 1.0f,
					   false, GL_TEXTURE_2D);

	noisemaps_0 = compute_noisemaps();
	noisemaps_1 = compute_noisemaps();
	compute_clouds();

	const std::vector<vector2t<float>> tc = cloud_texcoords(sectors_h, sectors_v);
	clouds_texcoords.init_data(nr_vertices * sizeof(vector2t<float>), nullptr, GL_STATIC_DRAW);
	void* p = clouds_texcoords.map(GL_WRITE_ONLY);
	std::copy(tc.begin(), tc.end(), static_cast<vector2t<float>*>(p));
	clouds_texcoords.unmap();

	clouds_shader = std::make_unique<glsl_shader_setup>(get_data_dir() + "shaders/clouds.vshader",
							    get_data_dir() + "shaders/clouds.fshader");
	clouds_shader->use();
	loc_tex_cloud = clouds_shader->get_program().get_uniform_location("tex_cloud");
}

sky::~sky() = default;

vector3 sky::light_direction(const vector3& sun_dir, const vector3& moon_dir)
{
	if (sun_dir.z > 0.0)
		return sun_dir;
	return moon_dir.z > 0.0 ? moon_dir : vector3(0, 0, 1);
}

// ---- colours

void sky::rebuild_colors(const vector3& sun, const vector3& moon_pos, const vector3& /*viewpos*/) const
{
	sunpos = sun;
	sundir = direction_of(sun, nadir);
	const float az = float(std::atan2(sundir.y, sundir.x));
	const float el = float(tevMath::instance().arc_trig_func_interpolate(sundir.z, 0));
	// the dome fades out as the sun sinks 0.25 below the horizon (in z of its direction)
	float a = 1.0f;
	if (sundir.z < -0.25)
		a = 0.0f;
	else if (sundir.z < 0.0)
		a = float((sundir.z + 0.25) * 4.0);

	moonpos = moon_pos;
	moondir = direction_of(moon_pos, nadir);

	if (std::fabs(sun_azimuth - az) > recolour_step_rad || std::fabs(sun_elevation - el) > recolour_step_rad) {
		sun_azimuth = az;
		sun_elevation = el;
		const daysky ds(-az, el, turbidity);
		const std::uint8_t alpha = std::uint8_t(a * 255.0f);
		for (unsigned i = 0; i < nr_vertices; ++i) {
			const colorf c = ds.get_color(angles[i].x, angles[i].y, el);
			colors[i] = color(sky_byte(c.r), sky_byte(c.g), sky_byte(c.b), alpha);
		}
		// Uploaded only when they changed: the dome and the clouds draw from the buffer
		// every frame, both in the view and in the reflection.
		sky_colors.init_data(nr_vertices * sizeof(color), colors.data(), GL_DYNAMIC_DRAW);
	}
}

color sky::get_horizon_color(const game& /*gm*/, const vector3& /*viewpos*/) const
{
	return colors[0];
}

// ---- drawing

void sky::draw_dome_indices() const
{
	sky_indices.bind();
	glDrawRangeElements(GL_QUAD_STRIP, 0, nr_vertices - 1, nr_indices, GL_UNSIGNED_INT, nullptr);
	sky_indices.unbind();
}

void sky::display(const colorf& lightcolor, const vector3& viewpos, double max_view_dist, bool mirrored) const
{
	glDepthMask(GL_FALSE);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_FOG);

	if (mirrored)
		glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
	else
		mystars->display(float(max_view_dist));

	// the dome, in the sky model's colours and opacity
	glPushMatrix();
	glTranslated(0, 0, -viewpos.z - dome_drop_m);
	const float ds = float(dome_scale * max_view_dist);
	glScalef(ds, ds, ds);
	glsl_shader_setup::default_col->use();
	sky_vertices.bind();
	glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), nullptr);
	sky_colors.bind();
	glVertexAttribPointer(glsl_shader_setup::idx_c_color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(color), nullptr);
	glEnableVertexAttribArray(glsl_shader_setup::idx_c_color);
	sky_colors.unbind();
	draw_dome_indices();
	glDisableVertexAttribArray(glsl_shader_setup::idx_c_color);
	glPopMatrix();

	// the moon adds its light to the sky behind it
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
	mymoon->display(moonpos, sunpos, max_view_dist);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

	const vector3 ldir = light_direction(sundir, moondir);
	const GLfloat lightpos[4] = {GLfloat(max_view_dist * ldir.x), GLfloat(max_view_dist * ldir.y),
				     GLfloat(max_view_dist * ldir.z), 0.0f};
	glLightfv(GL_LIGHT0, GL_POSITION, lightpos);

	// the sun's glow, a quad facing the screen wherever the sun stands
	glPushMatrix();
	const vector3 gp = sundir * (sunglow_distance_scale * max_view_dist);
	glTranslated(gp.x, gp.y, gp.z);
	matrix4 mv = matrix4::get_gl(GL_MODELVIEW_MATRIX);
	for (unsigned r = 0; r < 3; ++r)
		for (unsigned c = 0; c < 3; ++c)
			mv.elem(r, c) = r == c ? 1.0 : 0.0;
	mv.set_gl(GL_MODELVIEW);
	const float gs = float(max_view_dist * sunglow_half_size_scale);
	primitives::textured_quad(vector2t<float>(-gs, -gs), vector2t<float>(gs, gs), *sunglow).render();
	glPopMatrix();

	// the clouds: a flattened copy of the dome around the eye, lit with the sky's colours
	glPushMatrix();
	glScalef(cloud_radius_m, cloud_radius_m, cloud_height_m);
	lightcolor.set_gl_color();
	clouds_shader->use();
	clouds_shader->get_program().set_gl_texture(*clouds, loc_tex_cloud, 0);
	sky_vertices.bind();
	glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), nullptr);
	clouds_texcoords.bind();
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, sizeof(vector2t<float>), nullptr);
	sky_colors.bind();
	glEnableClientState(GL_COLOR_ARRAY);
	glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(color), nullptr);
	sky_colors.unbind();
	draw_dome_indices();
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glPopMatrix();

	glDepthMask(GL_TRUE);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_FOG);
}
