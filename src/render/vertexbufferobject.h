// Owner of one OpenGL buffer object holding vertex data or indices.
#pragma once

/// A vertex or index buffer. Needs the OpenGL context for its whole life.
class vertexbufferobject
{
public:
	/// An index buffer (GL_ELEMENT_ARRAY_BUFFER) or a vertex buffer (GL_ARRAY_BUFFER);
	/// throws std::runtime_error when buffer objects are not supported.
	explicit vertexbufferobject(bool indexbuffer = false);
	/// Unmaps a mapped buffer before deleting it.
	~vertexbufferobject();
	vertexbufferobject(const vertexbufferobject&) = delete;
	vertexbufferobject& operator=(const vertexbufferobject&) = delete;

	void bind() const;
	void unbind() const;
	/// New storage of size bytes, filled from data when it is not null; leaves no
	/// buffer bound. A mapping of the old storage ends.
	void init_data(unsigned size, const void* data, int usage);
	/// Replaces size bytes at offset; leaves no buffer bound.
	void init_sub_data(unsigned offset, unsigned size, const void* data);
	/// Maps the buffer into client memory; it stays bound until unmap().
	void* map(int access);
	/// Ends the mapping; leaves no buffer of this target bound.
	void unmap();

	unsigned get_size() const { return size; }
	bool is_mapped() const { return mapped; }

private:
	unsigned id = 0;
	unsigned size = 0;
	bool mapped = false;
	unsigned target;
};
