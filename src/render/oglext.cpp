#include "render/oglext.h"

#include "foundation/error.h"

void oglext_init()
{
	// Core profile contexts hide extensions from glGetString; ours is a compatibility context,
	// but experimental mode keeps GLEW from skipping entry points it cannot see advertised.
	glewExperimental = GL_TRUE;
	GLenum err = glewInit();
	if (err != GLEW_OK)
		throw error(std::string("OpenGL extension loader failed: ")
			    + reinterpret_cast<const char*>(glewGetErrorString(err)));
	// glewInit may leave an error behind on some drivers; it is none of ours.
	while (glGetError() != GL_NO_ERROR) {
	}
}

std::set<std::string> oglext_split_extensions(const char* extensions)
{
	std::set<std::string> names;
	if (!extensions)
		return names;
	std::string s(extensions);
	std::string::size_type start = 0;
	while (true) {
		auto blank = s.find(' ', start);
		if (blank == std::string::npos) {
			names.insert(s.substr(start));
			break;
		}
		names.insert(s.substr(start, blank - start));
		start = blank + 1;
	}
	return names;
}
