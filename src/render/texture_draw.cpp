// The 2D drawing forms of texture: one textured quad each, drawn with the built-in texture
// setup and modulated by a colour. Texture coordinates refer to the GL storage, so enlarged
// power-of-two storage shows only the picture.
//
// Leaves changed: default_tex in use, texture unit 0 active with this texture bound, the
// vertex pointer; the texture-coordinate array is disabled again.
#include "render/texture.h"

#include "render/primitives.h"

namespace {

void draw_quad(const texture& tex, int x, int y, int w, int h, float s0, float t0, float s1, float t1,
	       const colorf& col)
{
	primitives::textured_quad(vector2t<float>(float(x), float(y)), vector2t<float>(float(x + w), float(y + h)),
				  tex, vector2t<float>(s0, t0), vector2t<float>(s1, t1), col)
		.render();
}

} // namespace

void texture::draw(int x, int y, const colorf& col) const
{
	draw(x, y, int(width), int(height), col);
}

void texture::draw(int x, int y, int w, int h, const colorf& col) const
{
	const float u = float(width) / gl_width, v = float(height) / gl_height;
	draw_quad(*this, x, y, w, h, 0, 0, u, v, col);
}

void texture::draw_hm(int x, int y, const colorf& col) const
{
	draw_hm(x, y, int(width), int(height), col);
}

void texture::draw_hm(int x, int y, int w, int h, const colorf& col) const
{
	const float u = float(width) / gl_width, v = float(height) / gl_height;
	draw_quad(*this, x, y, w, h, u, 0, 0, v, col);
}

void texture::draw_vm(int x, int y, const colorf& col) const
{
	draw_vm(x, y, int(width), int(height), col);
}

void texture::draw_vm(int x, int y, int w, int h, const colorf& col) const
{
	const float u = float(width) / gl_width, v = float(height) / gl_height;
	draw_quad(*this, x, y, w, h, 0, v, u, 0, col);
}

void texture::draw_tiles(int x, int y, int w, int h, const colorf& col) const
{
	draw_quad(*this, x, y, w, h, 0, 0, float(w) / gl_width, float(h) / gl_height, col);
}

void texture::draw_subimage(int x, int y, int w, int h, unsigned tx, unsigned ty, unsigned tw, unsigned th,
			    const colorf& col) const
{
	const float gw = float(gl_width), gh = float(gl_height);
	draw_quad(*this, x, y, w, h, tx / gw, ty / gh, (tx + tw) / gw, (ty + th) / gh, col);
}

void texture::draw_rot(int x, int y, double angle, int tx, int ty, const colorf& col) const
{
	glPushMatrix();
	glTranslatef(float(x), float(y), 0);
	glRotatef(float(angle), 0, 0, 1);
	draw(-tx, -ty, col);
	glPopMatrix();
}

void texture::draw_rot(int x, int y, double angle, const colorf& col) const
{
	draw_rot(x, y, angle, int(width / 2), int(height / 2), col);
}
