// Our one door to OpenGL. Every file that calls OpenGL includes this header instead of
// <GL/gl.h>: the extension loader must be seen before the system GL header, and it gives
// the entry points beyond OpenGL 1.1 (shader objects, buffer objects, framebuffer objects,
// multitexture, 3D and compressed textures) for the context that is current.
#pragma once

#include <GL/glew.h>
#include <GL/glu.h>

#include <set>
#include <string>

/// Resolves the extension entry points for the current context. Call it after every context
/// creation, before any call beyond OpenGL 1.1. Throws error when the loader fails.
void oglext_init();

/// The extension names of the current context. The string is split at single blanks, so two
/// blanks in a row give an empty name (and a null string gives no names).
std::set<std::string> oglext_split_extensions(const char* extensions);
