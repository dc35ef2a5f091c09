/*
 * Builds GL_TEXTURE_3D textures on the fields and helpers of texture. check_and_store validates
 * and records the three sizes and the modes; the constructors then create either empty storage or
 * storage filled from a checked byte buffer. sub_image replaces a box of texels, and draw shows
 * one plane through the volume as a 2D quad with 3D texture coordinates. Each method clears the
 * unit's 2D binding before binding its 3D object and unbinds GL_TEXTURE_3D before returning,
 * unlike the texture constructors, which leave their texture bound.
 */
#include "render/texture3d.h"

#include <string>

namespace {

/// Throws unless the byte buffer holds w x h x d texels of the pixel format, so that OpenGL
/// never reads past its end.
void check_buffer(const std::string& name, const std::vector<uint8_t>& pixels, unsigned w, unsigned h,
		  unsigned d, int format)
{
	// Unknown formats give 0 bytes and are rejected here, before the size comparison.
	const unsigned bpp = texture::pixel_bytes(format);
	if (bpp == 0)
		throw texture::texerror(name, "unsupported pixel format " + std::to_string(format));
	// The 64-bit product keeps large volumes from wrapping: 1024 * 1024 * 1024 * 4 is 2^32, which
	// would be 0 in 32-bit unsigned.
	const unsigned long long needed = (unsigned long long)w * h * d * bpp;
	if (pixels.size() < needed)
		throw texture::texerror(name, "pixel buffer too small: " + std::to_string(pixels.size()) + " bytes for "
						      + std::to_string(w) + "x" + std::to_string(h) + "x"
						      + std::to_string(d) + " texels");
}

} // namespace

void texture3d::check_and_store(unsigned w, unsigned h, unsigned d, int format_, mapping_mode mapping_,
				clamping_mode clamping_)
{
	// Errors from these checks therefore name no file. set_size_and_modes below tests w and h a
	// second time.
	texfilename.clear();
	check_power_of_two(texfilename, w, h, d);
	set_size_and_modes(w, h, format_, mapping_, clamping_);
	depth = gl_depth = d;
	// The modes are checked only after they are stored; no table is indexed before this point.
	check_modes();
}

texture3d::texture3d(unsigned w, unsigned h, unsigned d, int format_, mapping_mode mapping_,
		     clamping_mode clamping_)
{
	check_and_store(w, h, d, format_, mapping_, clamping_);
	glGenTextures(1, &opengl_name);
	glBindTexture(GL_TEXTURE_2D, 0);
	glBindTexture(GL_TEXTURE_3D, opengl_name);
	set_parameters(GL_TEXTURE_3D);
	// set_parameters sets wrap modes only for s and t, so r needs this call to get the same
	// clamping.
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, clampmodes[clamping]);
	// This constructor does no maximum-size check and no compression; format is passed as the
	// internal format unchanged.
	glTexImage3D(GL_TEXTURE_3D, 0, format, GLsizei(w), GLsizei(h), GLsizei(d), 0, GL_RGB, GL_UNSIGNED_BYTE,
		     nullptr);
	glBindTexture(GL_TEXTURE_3D, 0);
}

texture3d::texture3d(const std::vector<uint8_t>& pixels, unsigned w, unsigned h, unsigned d, int format_,
		     mapping_mode mapping_, clamping_mode clamping_)
{
	check_and_store(w, h, d, format_, mapping_, clamping_);
	const unsigned max_size = get_max_size();
	// Each of the three sizes is compared with GL_MAX_TEXTURE_SIZE.
	if (w > max_size || h > max_size || d > max_size)
		throw texerror("3d tex", "texture values too large, not supported by card");
	check_buffer("3d tex", pixels, w, h, d, format);

	glGenTextures(1, &opengl_name);
	glBindTexture(GL_TEXTURE_2D, 0);
	glBindTexture(GL_TEXTURE_3D, opengl_name);
	glTexImage3D(GL_TEXTURE_3D, 0, upload_format(format), GLsizei(gl_width), GLsizei(gl_height), GLsizei(gl_depth), 0,
		     format, GL_UNSIGNED_BYTE, pixels.data());
	set_parameters(GL_TEXTURE_3D);
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, clampmodes[clamping]);
	glBindTexture(GL_TEXTURE_3D, 0);
}

void texture3d::sub_image(int x, int y, int z, unsigned w, unsigned h, unsigned d,
			  const std::vector<uint8_t>& pixels, int format_)
{
	// The buffer is measured in the caller's format_, not the texture's own format.
	check_buffer(texfilename, pixels, w, h, d, format_);
	glBindTexture(GL_TEXTURE_3D, opengl_name);
	glTexSubImage3D(GL_TEXTURE_3D, 0, x, y, z, GLsizei(w), GLsizei(h), GLsizei(d), format_, GL_UNSIGNED_BYTE,
			pixels.data());
	glBindTexture(GL_TEXTURE_3D, 0);
}

void texture3d::draw(int x, int y, int w, int h, const vector3t<float>& tc, const vector3t<float>& tcx,
		     const vector3t<float>& tcy) const
{
	const float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
	// t3 = tc lands on the upper-left corner (x0, y0); tcx runs to the right and tcy runs down.
	// Example: tc = (0, 0, 0.5), tcx = (1, 0, 0), tcy = (0, 1, 0) shows the whole plane at r =
	// 0.5.
	const vector3t<float> t0 = tc + tcy, t1 = tc + tcx + tcy, t2 = tc + tcx, t3 = tc;
	// Two floats of position, then three of texture coordinate, per vertex.
	const GLfloat vertices[4 * 5] = {
		x0, y1, t0.x, t0.y, t0.z,
		x1, y1, t1.x, t1.y, t1.z,
		x1, y0, t2.x, t2.y, t2.z,
		x0, y0, t3.x, t3.y, t3.z,
	};
	// Drawn from the upper left corner clockwise on the screen, the winding of every other
	// 2D quad: in the order of the table the quad would face away and 2D mode culls it.
	static const GLubyte indices[4] = {3, 2, 1, 0};
	glBindTexture(GL_TEXTURE_2D, 0);
	glBindTexture(GL_TEXTURE_3D, opengl_name);
	glVertexPointer(2, GL_FLOAT, 5 * sizeof(GLfloat), vertices);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(3, GL_FLOAT, 5 * sizeof(GLfloat), vertices + 2);
	glDrawRangeElements(GL_QUADS, 0, 3, 4, GL_UNSIGNED_BYTE, indices);
	// Only the texture-coordinate array is enabled and disabled here; the vertex array state is
	// left as the caller set it.
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glBindTexture(GL_TEXTURE_3D, 0);
}
