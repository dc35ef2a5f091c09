// Render target that redirects drawing into a texture.
#include "render/framebufferobject.h"

#include "render/oglext.h"
#include "render/system.h"
#include "render/texture.h"

#include <stdexcept>

// -1 means the extension has not been asked about yet; supported() then stores 1 or 0 and asks no
// more.
int framebufferobject::fbo_supported = -1;

framebufferobject::framebufferobject(texture& tex_, bool withdepthbuffer) : tex(tex_)
{
	if (!supported())
		throw std::runtime_error("frame buffer objects are not supported!");
	if (withdepthbuffer) {
		// The depth buffer takes the texture's storage size, the same size bind() later gives the
		// viewport, so colour and depth attachments match.
		glGenRenderbuffersEXT(1, &depthbuffer_id);
		glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthbuffer_id);
		glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, tex.get_gl_width(),
					 tex.get_gl_height());
	}
	glGenFramebuffersEXT(1, &id);
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
	glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
				  tex.get_opengl_name(), 0);
	if (withdepthbuffer)
		glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
					     GL_RENDERBUFFER_EXT, depthbuffer_id);
	// The status must be checked while this framebuffer is still bound, before the unbinding
	// below.
	const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
	// Drawing goes to the window again whatever the outcome.
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
	if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
		// Deletes both objects made above; bound is still false here, so no attribute stack is
		// popped.
		destroy();
		throw std::runtime_error("FBO initialization check failed");
	}
}

framebufferobject::~framebufferobject()
{
	destroy();
}

void framebufferobject::bind() const
{
	if (bound)
		throw std::runtime_error("FBO bind(): already bound!");
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, id);
	// Saves the caller's viewport so that unbind() can restore it; the bound flag keeps pushes and
	// pops paired one to one.
	glPushAttrib(GL_VIEWPORT_BIT);
	glViewport(0, 0, tex.get_gl_width(), tex.get_gl_height());
	bound = true;
}

void framebufferobject::unbind() const
{
	if (!bound)
		throw std::runtime_error("FBO unbind(): not bound yet!");
	glPopAttrib();
	glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	bound = false;
}

bool framebufferobject::supported()
{
	// Asking needs the system instance and so a live GL context.
	if (fbo_supported < 0)
		fbo_supported = system::instance().extension_supported("GL_EXT_framebuffer_object") ? 1 : 0;
	return fbo_supported > 0;
}

void framebufferobject::destroy()
{
	if (bound) {
		// A target deleted while bound would leave drawing going nowhere.
		glPopAttrib();
		glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		bound = false;
	}
	// Zeroing each id after deletion lets destroy() run more than once, as an explicit call
	// followed by the destructor does.
	if (id != 0) {
		glDeleteFramebuffersEXT(1, &id);
		id = 0;
	}
	if (depthbuffer_id != 0) {
		glDeleteRenderbuffersEXT(1, &depthbuffer_id);
		depthbuffer_id = 0;
	}
}

const char* framebufferobject::init_failure_reason(int status)
{
	// Turns a status from glCheckFramebufferStatusEXT into text; any value not listed gives
	// "Unknown".
	switch (status) {
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
		return "Attachment";
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
		return "Missing attachment";
	case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
		return "Incorrect dimensions";
	case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
		return "Incorrect formats";
	case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
		return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT";
	case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
		return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT";
	case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
		return "GL_FRAMEBUFFER_UNSUPPORTED_EXT";
	default:
		return "Unknown";
	}
}
