/*
 * Draws the moon as a textured square placed along the moon's direction, just inside the far view
 * distance, and lit in the shader from the sun's direction. orientation turns the local +x axis
 * toward the moon. display applies that rotation to the model-view matrix, while light_direction
 * applies its inverse to bring the sun into the disc's frame and then reorders the axes into
 * texture space. The normal map is computed at construction rather than loaded from a file.
 */
#include "ocean/moon.h"

#include "foundation/datadirs.h"
#include "math/tevMath.h"

#include <algorithm>
#include <cmath>

namespace {

/// The disc stands just inside the far end of the view, its half side d / 20.
constexpr double distance_scale = 0.95;
constexpr double half_size_scale = 1.0 / 20.0;

double sin_deg(double a) { return tevMath::instance().trig_func_interpolate(a, 0); }
double cos_deg(double a) { return tevMath::instance().trig_func_interpolate(a, 1); }

}

std::vector<std::uint8_t> moon::make_normal_map()
{
	const unsigned s = normal_map_size;
	std::vector<std::uint8_t> texels(s * s * 3);
	for (unsigned y = 0; y < s; ++y)
		for (unsigned x = 0; x < s; ++x) {
			// Texel x maps to [-1, 1]: x = 0 gives -1 and x = 255 gives +1. y is negated so that
			// row 0 is the top of the disc.
			float ny = -(float(y) - 127.5f) / 127.5f;
			float nx = (float(x) - 127.5f) / 127.5f;
			const float l2 = nx * nx + ny * ny;
			if (l2 > 0.999f) {	// rim and corners: a horizontal normal
				const float l = std::sqrt(l2);
				nx /= l;
				ny /= l;
			}
			// a * b equals 1 - nx^2 - ny^2. The max calls stop rounding from producing a negative
			// value under the root, for instance on the rim where the length was normalised to
			// about 1, which makes nz 0 there.
			const float a = std::max(0.0f, 1.0f - ny * ny);
			const float b = a > 0.0f ? std::max(0.0f, 1.0f - nx * nx / a) : 0.0f;
			const float nz = std::sqrt(a * b);
			std::uint8_t* t = &texels[(y * s + x) * 3];
			// -1 encodes as 0 (0.5 truncated), 0 as 127, and +1 as 254 (254.5 truncated).
			t[0] = std::uint8_t(127.0f * nx + 127.5f);
			t[1] = std::uint8_t(127.0f * ny + 127.5f);
			t[2] = std::uint8_t(127.0f * nz + 127.5f);
		}
	return texels;
}

matrix4 moon::orientation(const vector3& n)
{
	// The table returns radians, which are converted to degrees for cos_deg and sin_deg.
	const double az = std::atan2(-n.y, n.x) * 180.0 / M_PI;
	const double el = tevMath::instance().arc_trig_func_interpolate(n.z, 0) * 180.0 / M_PI;
	const double cz = cos_deg(-az), sz = sin_deg(-az), cy = cos_deg(-el), sy = sin_deg(-el);
	const matrix4 rz(cz, -sz, 0, 0, sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
	const matrix4 ry(cy, 0, sy, 0, 0, 1, 0, 0, -sy, 0, cy, 0, 0, 0, 0, 1);
	// ry is applied first and tilts +x by the elevation; rz then turns it to the azimuth.
	return rz * ry;
}

vector3f moon::light_direction(const vector3& moon_pos, const vector3& sun_pos)
{
	const double ml = moon_pos.length();
	if (!(ml > 0.0))
		return vector3f(0, 0, 1);
	// Undoing the moon's rotation puts the moon on local +x and expresses the sun in that frame.
	const matrix4 inv = orientation(moon_pos * (1.0 / ml)).inverse();
	const vector3 l = inv * sun_pos;
	// The viewer looks along +x at a disc facing back. Texture u runs along -y, up is +z and
	// toward the viewer is -x, which gives (-y, z, -x).
	const vector3 d(-l.y, l.z, -l.x);
	const double dl = d.length();
	if (!(dl > 0.0))	// no sun to speak of: light the disc from the front
		return vector3f(0, 0, 1);
	return vector3f(d * (1.0 / dl));
}

moon::moon()
	: map_diffuse(std::make_unique<texture>(get_data_dir() + "textures/moon_d.png", texture::LINEAR,
						texture::REPEAT, false, 1.0f, false, GL_TEXTURE_2D)),
	  map_normal(std::make_unique<texture>(make_normal_map(), normal_map_size, normal_map_size, GL_RGB,
					       texture::LINEAR, texture::CLAMP, false, 1.0f, GL_TEXTURE_2D)),
	  shader(std::make_unique<glsl_shader_setup>(get_data_dir() + "shaders/moon.vshader",
						     get_data_dir() + "shaders/moon.fshader"))
{
	// The uniform locations are read once with the program bound; display binds it again before
	// setting them.
	shader->use();
	loc_diffcol = shader->get_program().get_uniform_location("tex_diff");
	loc_nrml = shader->get_program().get_uniform_location("tex_nrml");
	loc_lightdir = shader->get_program().get_uniform_location("light_dir");
}

moon::~moon() = default;

void moon::display(const vector3& moon_pos, const vector3& sun_pos, double max_view_dist) const
{
	const double ml = moon_pos.length();
	if (!(ml > 0.0))
		return;
	const matrix4 m = orientation(moon_pos * (1.0 / ml));

	shader->use();
	const glsl_program& prog = shader->get_program();
	prog.set_gl_texture(*map_diffuse, loc_diffcol, 0);
	prog.set_gl_texture(*map_normal, loc_nrml, 1);
	// Restores unit 0 as the active unit, as the header promises callers.
	glActiveTexture(GL_TEXTURE0);
	prog.set_uniform(loc_lightdir, light_direction(moon_pos, sun_pos));

	glPushMatrix();
	m.multiply_gl();
	// For example, a view distance of 1000 puts the disc 950 away with a half side of 50.
	glTranslated(distance_scale * max_view_dist, 0, 0);
	const float s = float(max_view_dist * half_size_scale);
	// facing the viewer: u grows to the viewer's right (-y), v downward (-z); the corners run
	// counter-clockwise as the viewer sees them, so back-face culling keeps the disc
	const float corners[] = {0, s, s, 0, s, -s, 0, -s, -s, 0, -s, s};
	// Corner k gets texcoord k: (0,0) at top left (y = s, z = s) and (1,1) at bottom right (y =
	// -s, z = -s).
	const float texcoords[] = {0, 0, 0, 1, 1, 1, 1, 0};
	glVertexPointer(3, GL_FLOAT, 0, corners);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
	glDrawArrays(GL_QUADS, 0, 4);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glPopMatrix();
}
