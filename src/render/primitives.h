// Small batches of vertices of one OpenGL primitive type, drawn from client memory with the
// built-in shader setups: 2D frames, lines, markers, textured rectangles, glyphs, trails.
//
// All batches rely on the client vertex array being enabled (the display does that once) and
// on the current matrices (2D mode for the 2D shape functions). Rendering leaves the chosen
// built-in setup in use and, for textured batches, texture unit 0 active; colour,
// texture-coordinate and attribute arrays are disabled again.
#pragma once

#include "render/oglext.h"
#include "render/shader.h"

#include "math/color.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <vector>

class texture;

/// A batch of any size with optional per-vertex colours and texture coordinates. The caller
/// writes the entries after construction but does not change the sizes.
class primitives_plain
{
public:
	/// n vertices at the origin; colours (0, 0, 0, 255) and texture coordinates (0, 0)
	/// when requested, else those arrays stay empty.
	primitives_plain(int type, unsigned n, bool with_colors, bool with_texcoords);

	/// Draws with whatever program is in use, colours and texture coordinates through the
	/// fixed-function client arrays.
	void render() const;

	int type;
	std::vector<vector3t<float>> vertices;
	std::vector<color> colors;
	std::vector<vector2t<float>> texcoords;
};

template <unsigned N> class primitive;
template <unsigned N> class primitive_tex;

/// A batch drawn with the built-in setup that fits what it holds: uniform colour, per-vertex
/// colours, texture, or texture with per-vertex colours.
class primitives : public primitives_plain
{
public:
	/// Per-vertex colours.
	primitives(int type, unsigned n);
	/// One uniform colour.
	primitives(int type, unsigned n, const colorf& c);
	/// Texture modulated by per-vertex colours.
	primitives(int type, unsigned n, const texture& t);
	/// Texture modulated by one colour.
	primitives(int type, unsigned n, const colorf& c, const texture& t);

	/// Draws with default_opaque, default_col, default_tex or default_coltex. A textured
	/// batch must have a texture.
	void render() const;

	colorf col;
	const texture* tex; ///< not owned

	// Shape functions; the 2D ones put z = 0. a and b are opposite corners, not sorted.
	static primitive<4> quad(const vector2t<float>& a, const vector2t<float>& b, const colorf& col);
	/// The outline of quad().
	static primitive<4> rectangle(const vector2t<float>& a, const vector2t<float>& b, const colorf& col);
	static primitive<3> triangle(const vector2t<float>& a, const vector2t<float>& b,
				     const vector2t<float>& c, const colorf& col);
	/// The outline of a square standing on one corner, r from centre to each corner.
	static primitive<4> diamond(const vector2t<float>& c, float r, const colorf& col);
	static primitive<2> line(const vector2t<float>& a, const vector2t<float>& b, const colorf& col);
	static primitive<2> line(const vector3t<float>& a, const vector3t<float>& b, const colorf& col);
	/// Corners as quad(), texture coordinates tc0 at a and tc1 at b.
	static primitive_tex<4> textured_quad(const vector2t<float>& a, const vector2t<float>& b,
					      const texture& tex,
					      const vector2t<float>& tc0 = vector2t<float>(0, 0),
					      const vector2t<float>& tc1 = vector2t<float>(1, 1),
					      const colorf& col = colorf(1, 1, 1, 1));
	/// Four 3D corners p0..p3 with the texture coordinates of the 2D form.
	static primitive_tex<4> textured_quad(const vector3t<float>& p0, const vector3t<float>& p1,
					      const vector3t<float>& p2, const vector3t<float>& p3,
					      const texture& tex,
					      const vector2t<float>& tc0 = vector2t<float>(0, 0),
					      const vector2t<float>& tc1 = vector2t<float>(1, 1),
					      const colorf& col = colorf(1, 1, 1, 1));
	/// A line loop of trunc(pi * r) points, the first at (c.x, c.y + r); radii below 1/pi
	/// give an empty batch.
	static primitives circle(const vector2t<float>& c, float r, const colorf& col);
	/// The side of a truncated cone around the z axis (radius r0 at z0, r1 at z1) as a quad
	/// strip of n segments, turning clockwise seen from above; textured, with alpha bytes
	/// alpha * 127 + 128 at the bottom and alpha * 255 at the top. Throws std::invalid_argument
	/// for n = 0.
	static primitives cylinder_z(double r0, double r1, double z0, double z1, double alpha,
				     const texture& tex, double u_max, unsigned n, bool inverse);
};

/// N vertices of one primitive type in one uniform colour, held by value.
template <unsigned N>
class primitive
{
public:
	primitive(int type_, const colorf& col_) : type(type_), col(col_) {}

	/// Draws with default_opaque.
	void render() const
	{
		const glsl_shader_setup& s = *glsl_shader_setup::default_opaque;
		s.use();
		s.get_program().set_uniform(glsl_shader_setup::loc_o_color, col);
		glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), &vertices[0]);
		glDrawArrays(type, 0, N);
	}

	int type;
	colorf col;
	vector3t<float> vertices[N];
};

/// N textured vertices in one uniform colour, held by value; the texture is not owned and
/// must be set before rendering.
template <unsigned N>
class primitive_tex
{
public:
	primitive_tex(int type_, const colorf& col_, const texture& tex_)
		: type(type_), col(col_), tex(&tex_)
	{
	}

	/// Draws with default_tex: the texture on unit 0, multiplied by col.
	void render() const
	{
		const glsl_shader_setup& s = *glsl_shader_setup::default_tex;
		s.use();
		s.get_program().set_uniform(glsl_shader_setup::loc_t_color, col);
		s.get_program().set_gl_texture(*tex, glsl_shader_setup::loc_t_tex, 0);
		glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), &vertices[0]);
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(2, GL_FLOAT, sizeof(vector2t<float>), &texcoords[0]);
		glDrawArrays(type, 0, N);
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	}

	int type;
	colorf col;
	const texture* tex;
	vector3t<float> vertices[N];
	vector2t<float> texcoords[N];
};
