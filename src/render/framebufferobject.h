// Render target that redirects drawing into a texture.
#pragma once

class texture;

/// A framebuffer object over a texture, optionally with a depth buffer. Needs the
/// OpenGL context for its whole life; only one may be bound at a time.
class framebufferobject
{
public:
	/// Throws std::runtime_error when framebuffer objects are not supported or the
	/// target is incomplete (nothing created stays behind). tex must outlive the object.
	framebufferobject(texture& tex, bool withdepthbuffer);
	~framebufferobject();
	framebufferobject(const framebufferobject&) = delete;
	framebufferobject& operator=(const framebufferobject&) = delete;

	/// Draws into the texture with a viewport of its storage size.
	void bind() const;
	/// Draws into the window again and restores the viewport of before bind().
	void unbind() const;
	/// Whether "GL_EXT_framebuffer_object" is there; asked once, then cached.
	static bool supported();
	void destroy();
	static const char* init_failure_reason(int status);

private:
	unsigned id = 0;
	unsigned depthbuffer_id = 0;
	texture& tex;
	// bind() and unbind() are const for the callers' sake; the flag is bookkeeping.
	mutable bool bound = false;
	static int fbo_supported;
};
