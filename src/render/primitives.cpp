// Small batches of vertices of one OpenGL primitive type, drawn from client memory.
#include "render/primitives.h"

#include "math/tevMath.h"
#include "render/texture.h"

#include <cmath>
#include <stdexcept>

// The vertex and texture-coordinate arrays are handed to OpenGL as tightly packed floats.
static_assert(sizeof(vector3t<float>) == 3 * sizeof(float), "vector3t<float> must be packed");
static_assert(sizeof(vector2t<float>) == 2 * sizeof(float), "vector2t<float> must be packed");
// Colours go to OpenGL as four unsigned bytes with stride 0, which relies on each colour being
// exactly four tightly packed bytes.
static_assert(sizeof(color) == 4, "color must be four bytes");

// An empty colour or texture-coordinate vector is the only record that the array was not
// requested, and both render methods test that emptiness.
primitives_plain::primitives_plain(int type_, unsigned n, bool with_colors, bool with_texcoords)
	: type(type_), vertices(n, vector3t<float>(0, 0, 0)),
	  colors(with_colors ? n : 0, color(0, 0, 0, 255)),
	  texcoords(with_texcoords ? n : 0, vector2t<float>(0, 0))
{
}

void primitives_plain::render() const
{
	glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), vertices.data());
	if (!colors.empty()) {
		glEnableClientState(GL_COLOR_ARRAY);
		glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());
	}
	if (!texcoords.empty()) {
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(2, GL_FLOAT, sizeof(vector2t<float>), texcoords.data());
	}
	glDrawArrays(type, 0, GLsizei(vertices.size()));
	// Both arrays are disabled whether or not they were enabled. Disabling an array that is
	// already off has no effect in OpenGL.
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Each constructor chooses which arrays exist, and render maps that choice to a setup. col is not
// read by render when there are per-vertex colours and no texture.
primitives::primitives(int type_, unsigned n)
	: primitives_plain(type_, n, true, false), col(0, 0, 0, 1), tex(nullptr)
{
}

primitives::primitives(int type_, unsigned n, const colorf& c)
	: primitives_plain(type_, n, false, false), col(c), tex(nullptr)
{
}

primitives::primitives(int type_, unsigned n, const texture& t)
	: primitives_plain(type_, n, true, true), col(0, 0, 0, 1), tex(&t)
{
}

primitives::primitives(int type_, unsigned n, const colorf& c, const texture& t)
	: primitives_plain(type_, n, false, true), col(c), tex(&t)
{
}

void primitives::render() const
{
	glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), vertices.data());
	const bool with_tex = !texcoords.empty();
	const bool with_col = !colors.empty();
	// Every textured constructor sets tex, so this check fires only when a caller has cleared the
	// public pointer.
	if (with_tex && !tex)
		throw std::invalid_argument("primitives::render: textured batch without a texture");
	unsigned attrib = 0;
	// The cases are: neither array gives default_opaque with col; colours only give default_col;
	// texture only gives default_tex with col; both give default_coltex.
	if (!with_tex && !with_col) {
		const glsl_shader_setup& s = *glsl_shader_setup::default_opaque;
		s.use();
		s.get_program().set_uniform(glsl_shader_setup::loc_o_color, col);
	} else if (!with_tex) {
		glsl_shader_setup::default_col->use();
		// Unlike primitives_plain, per-vertex colours here go through the setup's generic
		// attribute and not through glColorPointer.
		attrib = glsl_shader_setup::idx_c_color;
	} else if (!with_col) {
		const glsl_shader_setup& s = *glsl_shader_setup::default_tex;
		s.use();
		s.get_program().set_uniform(glsl_shader_setup::loc_t_color, col);
		s.get_program().set_gl_texture(*tex, glsl_shader_setup::loc_t_tex, 0);
	} else {
		const glsl_shader_setup& s = *glsl_shader_setup::default_coltex;
		s.use();
		s.get_program().set_gl_texture(*tex, glsl_shader_setup::loc_ct_tex, 0);
		attrib = glsl_shader_setup::idx_ct_color;
	}
	if (with_tex) {
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(2, GL_FLOAT, sizeof(vector2t<float>), texcoords.data());
	}
	if (with_col) {
		// Normalized, so that the byte 255 reaches the shader as 1.0.
		glVertexAttribPointer(attrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors.data());
		glEnableVertexAttribArray(attrib);
	}
	glDrawArrays(type, 0, GLsizei(vertices.size()));
	// Only the attribute array enabled above is disabled here. Disabling the colour client array
	// after it is harmless.
	if (with_col)
		glDisableVertexAttribArray(attrib);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

primitive<4> primitives::quad(const vector2t<float>& a, const vector2t<float>& b, const colorf& col)
{
	// The corners are walked around the rectangle: a = (0, 0) and b = (2, 1) give (0, 0), (2, 0),
	// (2, 1), (0, 1). Because a and b are not sorted, the winding depends on where b lies relative
	// to a.
	primitive<4> p(GL_QUADS, col);
	p.vertices[0] = vector3t<float>(a.x, a.y, 0);
	p.vertices[1] = vector3t<float>(b.x, a.y, 0);
	p.vertices[2] = vector3t<float>(b.x, b.y, 0);
	p.vertices[3] = vector3t<float>(a.x, b.y, 0);
	return p;
}

primitive<4> primitives::rectangle(const vector2t<float>& a, const vector2t<float>& b, const colorf& col)
{
	primitive<4> p = quad(a, b, col);
	// The line loop closes from the fourth corner back to the first.
	p.type = GL_LINE_LOOP;
	return p;
}

primitive<3> primitives::triangle(const vector2t<float>& a, const vector2t<float>& b,
				  const vector2t<float>& c, const colorf& col)
{
	primitive<3> p(GL_TRIANGLES, col);
	p.vertices[0] = vector3t<float>(a.x, a.y, 0);
	p.vertices[1] = vector3t<float>(b.x, b.y, 0);
	p.vertices[2] = vector3t<float>(c.x, c.y, 0);
	return p;
}

primitive<4> primitives::diamond(const vector2t<float>& c, float r, const colorf& col)
{
	primitive<4> p(GL_LINE_LOOP, col);
	// The corners run top, right, bottom, left: with c = (5, 5) and r = 2 they are (5, 7), (7, 5),
	// (5, 3), (3, 5).
	p.vertices[0] = vector3t<float>(c.x, c.y + r, 0);
	p.vertices[1] = vector3t<float>(c.x + r, c.y, 0);
	p.vertices[2] = vector3t<float>(c.x, c.y - r, 0);
	p.vertices[3] = vector3t<float>(c.x - r, c.y, 0);
	return p;
}

primitive<2> primitives::line(const vector2t<float>& a, const vector2t<float>& b, const colorf& col)
{
	primitive<2> p(GL_LINES, col);
	p.vertices[0] = vector3t<float>(a.x, a.y, 0);
	p.vertices[1] = vector3t<float>(b.x, b.y, 0);
	return p;
}

primitive<2> primitives::line(const vector3t<float>& a, const vector3t<float>& b, const colorf& col)
{
	primitive<2> p(GL_LINES, col);
	p.vertices[0] = a;
	p.vertices[1] = b;
	return p;
}

namespace {

void set_quad_texcoords(primitive_tex<4>& p, const vector2t<float>& tc0, const vector2t<float>& tc1)
{
	// These follow quad's corner order, so tc0 lands on a, tc1 on b, and the mixed components on
	// the other two corners.
	p.texcoords[0] = vector2t<float>(tc0.x, tc0.y);
	p.texcoords[1] = vector2t<float>(tc1.x, tc0.y);
	p.texcoords[2] = vector2t<float>(tc1.x, tc1.y);
	p.texcoords[3] = vector2t<float>(tc0.x, tc1.y);
}

} // namespace

primitive_tex<4> primitives::textured_quad(const vector2t<float>& a, const vector2t<float>& b,
					   const texture& tex, const vector2t<float>& tc0,
					   const vector2t<float>& tc1, const colorf& col)
{
	primitive_tex<4> p(GL_QUADS, col, tex);
	p.vertices[0] = vector3t<float>(a.x, a.y, 0);
	p.vertices[1] = vector3t<float>(b.x, a.y, 0);
	p.vertices[2] = vector3t<float>(b.x, b.y, 0);
	p.vertices[3] = vector3t<float>(a.x, b.y, 0);
	set_quad_texcoords(p, tc0, tc1);
	return p;
}

primitive_tex<4> primitives::textured_quad(const vector3t<float>& p0, const vector3t<float>& p1,
					   const vector3t<float>& p2, const vector3t<float>& p3,
					   const texture& tex, const vector2t<float>& tc0,
					   const vector2t<float>& tc1, const colorf& col)
{
	primitive_tex<4> p(GL_QUADS, col, tex);
	p.vertices[0] = p0;
	p.vertices[1] = p1;
	p.vertices[2] = p2;
	p.vertices[3] = p3;
	set_quad_texcoords(p, tc0, tc1);
	return p;
}

primitives primitives::circle(const vector2t<float>& c, float r, const colorf& col)
{
	// About one point for every two units of circumference.
	const int count = int(M_PI * r);
	const unsigned n = count > 0 ? unsigned(count) : 0;
	primitives p(GL_LINE_LOOP, n, col);
	const tevMath& tm = tevMath::instance();
	for (unsigned i = 0; i < n; ++i) {
		// Vertex i lies at 360 * i / n degrees, which for n = 31 is a step of about 11.6 degrees.
		const float phi = float(2.0 * i * M_PI / n);
		const double deg = phi * 180.0 / M_PI;
		const float s = float(tm.trig_func_interpolate(deg, 0));
		const float k = float(tm.trig_func_interpolate(deg, 1));
		p.vertices[i] = vector3t<float>(c.x + r * s, c.y + r * k, 0);
	}
	return p;
}

primitives primitives::cylinder_z(double r0, double r1, double z0, double z1, double alpha,
				  const texture& tex, double u_max, unsigned n, bool inverse)
{
	// The angle step is a full turn divided by n.
	if (n == 0)
		throw std::invalid_argument("primitives::cylinder_z: a cylinder needs at least one segment");
	// n segments need n + 1 pairs of vertices. The last pair, at i = n, lies a full turn from the
	// first and closes the strip. With n = 8 the batch holds 18 vertices.
	primitives p(GL_QUAD_STRIP, 2 * n + 2, tex);
	const tevMath& tm = tevMath::instance();
	// alpha 1 gives 255 at both rings. alpha 0.5 gives int(191.5) = 191 at the bottom and
	// int(127.5) = 127 at the top.
	const uint8_t a0 = uint8_t(int(alpha * 127 + 128));
	const uint8_t a1 = uint8_t(int(alpha * 255));
	for (unsigned i = 0; i <= n; ++i) {
		// The angle is i * -360 / n degrees: with n = 4 that is 0, -90, -180, -270, -360.
		const double deg = i * (-2.0 * M_PI) / n * 180.0 / M_PI;
		const double s = tm.trig_func_interpolate(deg, 0);
		double k = tm.trig_func_interpolate(deg, 1);
		// Negating k mirrors the x coordinate of every vertex.
		if (inverse)
			k = -k;
		// u runs from 0 at i = 0 to u_max at i = n; with u_max 2 and n 4 it is 0, 0.5, 1, 1.5, 2.
		const float u = float(u_max / n * i);
		// Even indices hold the r0/z0 ring with v = 1 and odd ones the r1/z1 ring with v = 0, the
		// alternation a quad strip needs.
		p.vertices[2 * i] = vector3t<float>(float(r0 * k), float(r0 * s), float(z0));
		p.colors[2 * i] = color(255, 255, 255, a0);
		p.texcoords[2 * i] = vector2t<float>(u, 1);
		p.vertices[2 * i + 1] = vector3t<float>(float(r1 * k), float(r1 * s), float(z1));
		p.colors[2 * i + 1] = color(255, 255, 255, a1);
		p.texcoords[2 * i + 1] = vector2t<float>(u, 0);
	}
	return p;
}
