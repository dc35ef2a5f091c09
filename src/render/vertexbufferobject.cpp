// Owner of one OpenGL buffer object holding vertex data or indices.
#include "render/vertexbufferobject.h"

#include "render/oglext.h"
#include "render/system.h"

#include <stdexcept>

vertexbufferobject::vertexbufferobject(bool indexbuffer)
	: target(indexbuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER)
{
	if (!system::instance().extension_supported("GL_ARB_vertex_buffer_object"))
		throw std::runtime_error("vertex buffer objects are not supported!");
	glGenBuffers(1, &id);
}

vertexbufferobject::~vertexbufferobject()
{
	if (mapped) {
		glBindBuffer(target, id);
		glUnmapBuffer(target);
		glBindBuffer(target, 0);
	}
	glDeleteBuffers(1, &id);
}

void vertexbufferobject::bind() const
{
	glBindBuffer(target, id);
}

void vertexbufferobject::unbind() const
{
	glBindBuffer(target, 0);
}

void vertexbufferobject::init_data(unsigned size_, const void* data, int usage)
{
	size = size_;
	bind();
	glBufferData(target, size_, data, usage);
	unbind();
	// New storage ends a mapping of the old one; the flag must follow, or the next map()
	// would be refused and unmap() would unmap a buffer that is no longer mapped.
	mapped = false;
}

void vertexbufferobject::init_sub_data(unsigned offset, unsigned size_, const void* data)
{
	bind();
	glBufferSubData(target, offset, size_, data);
	unbind();
}

void* vertexbufferobject::map(int access)
{
	if (mapped)
		throw std::runtime_error("vertex buffer object mapped twice");
	bind();
	void* p = glMapBuffer(target, access);
	if (!p)
		throw std::runtime_error("vertex buffer object mapping failed");
	mapped = true;
	return p;
}

void vertexbufferobject::unmap()
{
	if (!mapped)
		throw std::runtime_error("vertex buffer object not mapped before unmap()");
	mapped = false;
	bind();
	glUnmapBuffer(target);
	unbind();
}
