// Normal maps from height pictures: x and y of the normal in the picture's plane, z out of it,
// each component c stored as the byte 128 + 127 * c (so a byte is never 0).
#include "render/texture.h"

#include <cmath>

namespace {

/// One pass over the heights: `in_bpp` bytes per input texel (height first), `out_bpp`
/// bytes per output texel (x, y, z, then the input's second byte when there are four).
std::vector<uint8_t> normals(const std::vector<uint8_t>& in, unsigned w, unsigned h, float detailh,
			     unsigned in_bpp, unsigned out_bpp)
{
	if (in.size() < std::size_t(w) * h * in_bpp)
		throw texture::texerror("[normal map]", "height buffer too small for " + std::to_string(w) + "x"
							       + std::to_string(h) + " texels");
	std::vector<uint8_t> out(std::size_t(w) * h * out_bpp, 0);
	const float zh = 255.0f / detailh;
	auto height = [&](unsigned x, unsigned y) { return float(in[(std::size_t(y) * w + x) * in_bpp]); };
	auto encode = [](float c) { return uint8_t(128.0f + 127.0f * c); };
	for (unsigned y = 0; y < h; ++y) {
		// Neighbours wrap around the edges. The remainder is the mask for powers of two and
		// picks the opposite edge for other sizes too.
		const unsigned prev_y = (y + h - 1) % h, next_y = (y + 1) % h;
		for (unsigned x = 0; x < w; ++x) {
			const unsigned prev_x = (x + w - 1) % w, next_x = (x + 1) % w;
			const float dx = height(prev_x, y) - height(next_x, y);
			const float dy = height(x, next_y) - height(x, prev_y);
			const float len = std::sqrt(dx * dx + dy * dy + zh * zh);
			uint8_t* o = &out[(std::size_t(y) * w + x) * out_bpp];
			if (std::isinf(zh)) {
				// A detail height of 0: the relief vanishes and every normal points straight
				// out (inf / inf would give NaN, which has no byte value).
				o[0] = encode(0);
				o[1] = encode(0);
				o[2] = encode(1);
			} else {
				o[0] = encode(dx / len);
				o[1] = encode(dy / len);
				o[2] = encode(zh / len);
			}
			if (out_bpp == 4)
				o[3] = in[(std::size_t(y) * w + x) * in_bpp + 1];
		}
	}
	return out;
}

} // namespace

std::vector<uint8_t> texture::make_normals(const std::vector<uint8_t>& heights, unsigned w, unsigned h,
					   float detailh)
{
	return normals(heights, w, h, detailh, 1, 3);
}

std::vector<uint8_t> texture::make_normals_with_alpha(const std::vector<uint8_t>& heights_and_alpha, unsigned w,
						      unsigned h, float detailh)
{
	return normals(heights_and_alpha, w, h, detailh, 2, 4);
}
