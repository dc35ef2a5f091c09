// Volume textures (GL_TEXTURE_3D): empty or filled from bytes, with box updates and a 2D
// drawing of one plane through the volume. The counterpart of texture with its conventions
// (mapping and clamping modes, configured compression and anisotropy); storage sizes are
// never enlarged to powers of two, and no mipmap levels are made.
#pragma once

#include "render/texture.h"

#include "math/vector3.h"

#include <cstdint>
#include <vector>

class texture3d : public texture
{
public:
	/// Empty storage of w x h x d texels of the GL internal format; never compressed.
	texture3d(unsigned w, unsigned h, unsigned d, int format, mapping_mode mapping, clamping_mode clamping);
	/// From w x h x d texels of the pixel format (bytes), x fastest, then y, then z. The
	/// storage is compressed when configured.
	texture3d(const std::vector<uint8_t>& pixels, unsigned w, unsigned h, unsigned d, int format,
		  mapping_mode mapping, clamping_mode clamping);

	unsigned get_depth() const { return depth; }
	unsigned get_gl_depth() const { return gl_depth; }

	/// Replaces the box x, y, z, w, h, d of level 0 with bytes of the pixel format; leaves
	/// no 3D texture bound.
	void sub_image(int x, int y, int z, unsigned w, unsigned h, unsigned d, const std::vector<uint8_t>& pixels,
		       int format);

	/// Draws the 2D rectangle x, y, w, h with the plane through the volume that starts at
	/// the texture coordinate tc and spans tcx along the width and tcy along the height.
	/// Uses whatever program is in use; enabling 3D texturing (or a shader that samples the
	/// volume) is the caller's business. Leaves no 2D or 3D texture bound on the active unit.
	void draw(int x, int y, int w, int h, const vector3t<float>& tc, const vector3t<float>& tcx,
		  const vector3t<float>& tcy) const;

private:
	/// The checks both constructors share, before any GL name exists.
	void check_and_store(unsigned w, unsigned h, unsigned d, int format, mapping_mode mapping,
			     clamping_mode clamping);

	unsigned depth = 0;
	unsigned gl_depth = 0;
};
