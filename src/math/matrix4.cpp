// The OpenGL side of matrix4t: OpenGL stores column-major, so every transfer transposes.
#include "math/matrix4.h"

#include <GL/gl.h>

namespace {
// g is column-major, so row i, column j is read from g[4*j + i].
template <class T> matrix4t<T> from_gl_values(const double* g)
{
	matrix4t<T> r;
	for (unsigned i = 0; i < 4; ++i)
		for (unsigned j = 0; j < 4; ++j)
			r.elem(i, j) = T(g[4 * j + i]);
	return r;
}

// The reverse transposition, written into a column-major array for OpenGL.
template <class T> void to_gl_values(const matrix4t<T>& mat, double* g)
{
	for (unsigned i = 0; i < 4; ++i)
		for (unsigned j = 0; j < 4; ++j)
			g[4 * j + i] = double(mat.elem(i, j));
}

template <class T> matrix4t<T> read_gl_double(unsigned name)
{
	double g[16];
	glGetDoublev(GLenum(name), g);
	return from_gl_values<T>(g);
}

// The float values are widened to double and pass through the same transposition; precision is
// that of float.
template <class T> matrix4t<T> read_gl_float(unsigned name)
{
	float f[16];
	glGetFloatv(GLenum(name), f);
	double g[16];
	for (unsigned k = 0; k < 16; ++k)
		g[k] = f[k];
	return from_gl_values<T>(g);
}

template <class T> void load_gl(const matrix4t<T>& mat, unsigned mode)
{
	double g[16];
	to_gl_values(mat, g);
	glMatrixMode(GLenum(mode));
	// glLoadMatrixd replaces the top of the selected stack.
	glLoadMatrixd(g);
	// Callers rely on the model-view stack being current afterwards.
	glMatrixMode(GL_MODELVIEW);
}

template <class T> void mult_gl(const matrix4t<T>& mat)
{
	double g[16];
	to_gl_values(mat, g);
	// glMultMatrixd multiplies the current matrix on the right, so this matrix acts on vertices
	// before the current one.
	glMultMatrixd(g);
}
}

// Both component types go through double arrays; the float forms round each value to float on
// reading.
template <> matrix4t<double> matrix4t<double>::get_gl(unsigned name) { return read_gl_double<double>(name); }
template <> matrix4t<double> matrix4t<double>::get_glf(unsigned name) { return read_gl_float<double>(name); }
template <> void matrix4t<double>::set_gl(unsigned mode) const { load_gl(*this, mode); }
template <> void matrix4t<double>::multiply_gl() const { mult_gl(*this); }
template <> matrix4t<float> matrix4t<float>::get_gl(unsigned name) { return read_gl_double<float>(name); }
template <> matrix4t<float> matrix4t<float>::get_glf(unsigned name) { return read_gl_float<float>(name); }
template <> void matrix4t<float>::set_gl(unsigned mode) const { load_gl(*this, mode); }
template <> void matrix4t<float>::multiply_gl() const { mult_gl(*this); }
