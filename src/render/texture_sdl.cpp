// Textures from pictures: SDL surfaces (or rectangles of them) turned into the packed pixel
// buffer that texture::init uploads, with storage enlarged to powers of two when needed.
#include "render/texture.h"

#include "render/sdl_image.h"

#include <SDL.h>

#include <cstring>

namespace {

// The byte masks of a surface whose pixels are the bytes red, green, blue (and alpha) in
// memory, whatever the host's byte order.
Uint32 byte_mask(unsigned byte_index, unsigned bytes_per_pixel)
{
	if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
		return Uint32(0xFF) << (8 * byte_index);
	return Uint32(0xFF) << (8 * (bytes_per_pixel - 1 - byte_index));
}

bool is_packed_rgb_bytes(const SDL_PixelFormat* f)
{
	const unsigned bpp = f->BytesPerPixel;
	if (bpp == 3)
		return f->Amask == 0 && f->Rmask == byte_mask(0, 3) && f->Gmask == byte_mask(1, 3)
		       && f->Bmask == byte_mask(2, 3);
	if (bpp == 4)
		return f->Amask == byte_mask(3, 4) && f->Rmask == byte_mask(0, 4)
		       && f->Gmask == byte_mask(1, 4) && f->Bmask == byte_mask(2, 4);
	return false;
}

bool is_grey_ramp(const SDL_Palette* pal)
{
	if (pal->ncolors != 256)
		return false;
	for (int i = 0; i < 256; ++i) {
		const SDL_Color& c = pal->colors[i];
		if (c.r != i || c.g != i || c.b != i)
			return false;
	}
	return true;
}

} // namespace

texture::texture(const std::string& filename, mapping_mode mapping_, clamping_mode clamping_,
		 bool makenormalmap, float detailh, bool rgb2grey, unsigned gltarget)
{
	// The name comes first, so that every later message names the file.
	texfilename = filename;
	gl_target = gltarget;
	mapping = mapping_;
	clamping = clamping_;
	sdl_image img(filename);
	SDL_Surface* s = img.get_SDL_Surface();
	sdl_init(s, 0, 0, unsigned(s->w), unsigned(s->h), makenormalmap, detailh, rgb2grey);
}

texture::texture(const sdl_image& img, unsigned x, unsigned y, unsigned w, unsigned h,
		 mapping_mode mapping_, clamping_mode clamping_, bool makenormalmap, float detailh,
		 bool rgb2grey, unsigned gltarget)
{
	gl_target = gltarget;
	mapping = mapping_;
	clamping = clamping_;
	sdl_init(img.get_SDL_Surface(), x, y, w, h, makenormalmap, detailh, rgb2grey);
}

texture::texture(SDL_Surface* surface, unsigned x, unsigned y, unsigned w, unsigned h,
		 mapping_mode mapping_, clamping_mode clamping_, bool makenormalmap, float detailh,
		 bool rgb2grey, unsigned gltarget)
{
	gl_target = gltarget;
	mapping = mapping_;
	clamping = clamping_;
	sdl_init(surface, x, y, w, h, makenormalmap, detailh, rgb2grey);
}

void texture::sdl_init(SDL_Surface* surface, unsigned x, unsigned y, unsigned w, unsigned h,
		       bool makenormalmap, float detailh, bool rgb2grey)
{
	// A rectangle reaching out of the picture would read past its pixels.
	if (uint64_t(x) + w > unsigned(surface->w) || uint64_t(y) + h > unsigned(surface->h))
		throw texerror(texfilename, "rectangle lies outside of the picture");

	if (size_non_power_two()) {
		gl_width = w;
		gl_height = h;
	} else {
		gl_width = next_power_of_two(w);
		gl_height = next_power_of_two(h);
	}
	width = w;
	height = h;

	std::vector<uint8_t> buffer;
	const SDL_PixelFormat* fmt = surface->format;
	if (fmt->palette) {
		if (fmt->BytesPerPixel != 1)
			throw texerror(texfilename, "only 8bit palette files supported");
		const SDL_Palette* pal = fmt->palette;
		if (pal->ncolors > 256)
			throw texerror(texfilename, "max. 256 colors in palette supported");
		const bool use_colorkey = (surface->flags & SDL_SRCCOLORKEY) != 0;
		const unsigned key = fmt->colorkey & 0xFF;
		unsigned bpt; // bytes per texel of the result
		if (!use_colorkey && is_grey_ramp(pal)) {
			format = GL_LUMINANCE;
			bpt = 1;
		} else if (use_colorkey) {
			format = GL_RGBA;
			bpt = 4;
		} else {
			format = GL_RGB;
			bpt = 3;
		}
		buffer.assign(size_t(gl_width) * gl_height * bpt, 0);
		surface_lock lock(surface);
		for (unsigned r = 0; w > 0 && r < h; ++r) {
			const auto* src = static_cast<const Uint8*>(surface->pixels) + (y + r) * surface->pitch + x;
			uint8_t* dst = buffer.data() + size_t(r) * gl_width * bpt;
			if (bpt == 1) {
				std::memcpy(dst, src, w);
				continue;
			}
			for (unsigned c = 0; c < w; ++c) {
				const unsigned idx = src[c];
				// An index beyond a short palette shows black rather than reading past it.
				const SDL_Color col = idx < unsigned(pal->ncolors) ? pal->colors[idx] : SDL_Color{0, 0, 0, 0};
				dst[bpt * c + 0] = col.r;
				dst[bpt * c + 1] = col.g;
				dst[bpt * c + 2] = col.b;
				if (bpt == 4)
					dst[bpt * c + 3] = idx == key ? 0 : 255;
			}
		}
	} else {
		// Pictures come as the bytes red, green, blue (and alpha); other layouts (16-bit,
		// BGR as from BMP files, 32-bit without alpha) are converted to that first.
		surface_ptr converted;
		if (!is_packed_rgb_bytes(fmt)) {
			const unsigned cb = fmt->Amask != 0 ? 4 : 3;
			SDL_PixelFormat want = *fmt;
			want.palette = nullptr;
			want.BitsPerPixel = Uint8(8 * cb);
			want.BytesPerPixel = Uint8(cb);
			want.Rmask = byte_mask(0, cb);
			want.Gmask = byte_mask(1, cb);
			want.Bmask = byte_mask(2, cb);
			want.Amask = cb == 4 ? byte_mask(3, cb) : 0;
			want.Rshift = Uint8(SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0 : 8 * (cb - 1));
			want.Gshift = Uint8(SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 : 8 * (cb - 2));
			want.Bshift = Uint8(SDL_BYTEORDER == SDL_LIL_ENDIAN ? 16 : 8 * (cb - 3));
			want.Ashift = Uint8(cb == 4 ? (SDL_BYTEORDER == SDL_LIL_ENDIAN ? 24 : 0) : 0);
			want.Rloss = want.Gloss = want.Bloss = 0;
			want.Aloss = cb == 4 ? 0 : 8;
			converted.reset(SDL_ConvertSurface(surface, &want, SDL_SWSURFACE));
			if (!converted)
				throw texerror(texfilename, "picture pixel format cannot be converted");
			surface = converted.get();
		}
		const bool alpha = surface->format->Amask != 0;
		const unsigned sbpp = alpha ? 4 : 3;
		unsigned bpt;
		if (rgb2grey) {
			format = alpha ? GL_LUMINANCE_ALPHA : GL_LUMINANCE;
			bpt = alpha ? 2 : 1;
		} else {
			format = alpha ? GL_RGBA : GL_RGB;
			bpt = sbpp;
		}
		buffer.assign(size_t(gl_width) * gl_height * bpt, 0);
		surface_lock lock(surface);
		// An empty rectangle copies nothing (and may have no buffer at all).
		for (unsigned r = 0; w > 0 && r < h; ++r) {
			const auto* src = static_cast<const Uint8*>(surface->pixels) + (y + r) * surface->pitch
					  + size_t(x) * sbpp;
			uint8_t* dst = buffer.data() + size_t(r) * gl_width * bpt;
			if (!rgb2grey) {
				std::memcpy(dst, src, size_t(w) * bpt);
				continue;
			}
			// Grey is the green byte alone: no weighting of the channels.
			for (unsigned c = 0; c < w; ++c) {
				dst[bpt * c] = src[sbpp * c + 1];
				if (alpha)
					dst[bpt * c + 1] = src[sbpp * c + 3];
			}
		}
	}
	init(buffer, makenormalmap, detailh);
}
