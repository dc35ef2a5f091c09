/*
 * Hands both colour types to OpenGL as the current vertex colour.
 */
#include "math/color.h"

#include <GL/gl.h>

void color::set_gl_color() const { glColor4ub(r, g, b, a); }

void colorf::set_gl_color() const { glColor4f(r, g, b, a); }
