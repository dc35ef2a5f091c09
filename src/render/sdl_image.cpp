// Owner of one loaded picture file: the only way the program reads pictures.
#include "render/sdl_image.h"

#include "foundation/error.h"
#include "render/texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// The pseudo-extension of a colour JPEG joined with a greyscale PNG as alpha.
const char pair_extension[] = ".jpg|png";

surface_ptr load_picture(const std::string& name);

// Bytes red, green, blue, alpha in memory on every host.
surface_ptr create_rgba_surface(int w, int h)
{
	return surface_ptr(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, SDL_SwapLE32(0x000000FFu),
						SDL_SwapLE32(0x0000FF00u), SDL_SwapLE32(0x00FF0000u),
						SDL_SwapLE32(0xFF000000u)));
}

// SDL_image delivers a greyscale PNG with a transparent grey (tRNS) as two bytes per pixel,
// grey then alpha, under the masks of a 24-bit RGB picture and with a colour key; no SDL
// function reads that layout correctly. It is recognised by masks that do not fit into 16
// bits and turned into an ordinary RGBA picture (grey in red, green and blue).
bool is_loader_grey_alpha_layout(const SDL_Surface* s)
{
	const SDL_PixelFormat* f = s->format;
	return f->palette == nullptr && f->BytesPerPixel == 2
	       && ((f->Rmask | f->Gmask | f->Bmask | f->Amask) & 0xFFFF0000u) != 0;
}

surface_ptr expand_grey_alpha(const std::string& name, SDL_Surface* src)
{
	surface_ptr rgba = create_rgba_surface(src->w, src->h);
	if (!rgba)
		throw file_read_error(name);
	surface_lock ls(src), ld(rgba.get());
	for (int y = 0; y < src->h; ++y) {
		const auto* g = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
		auto* dst = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
		for (int x = 0; x < src->w; ++x) {
			dst[4 * x + 0] = dst[4 * x + 1] = dst[4 * x + 2] = g[2 * x];
			dst[4 * x + 3] = g[2 * x + 1];
		}
	}
	return rgba;
}

surface_ptr load_pair(const std::string& name, const std::string& base)
{
	// The JPEG is loaded first; when it fails, the PNG is not read.
	surface_ptr colour = load_picture(base + ".jpg");
	surface_ptr alpha = load_picture(base + ".png");
	if (colour->w != alpha->w || colour->h != alpha->h)
		throw texture::texerror(name, "jpg/png load: widths/heights don't match");
	if (colour->format->BytesPerPixel != 3 || colour->format->Amask != 0)
		throw texture::texerror(base + ".jpg", ".jpg: no 3 byte/pixel RGB image!");
	const SDL_PixelFormat* af = alpha->format;
	if (af->BytesPerPixel != 1 || af->palette == nullptr || af->palette->ncolors != 256
	    || (alpha->flags & SDL_SRCCOLORKEY) != 0)
		throw texture::texerror(base + ".png", ".png: no 8bit greyscale non-alpha-channel image!");

	surface_ptr joined = create_rgba_surface(colour->w, colour->h);
	if (!joined)
		throw file_read_error(name);

	{
		surface_lock lc(colour.get()), la(alpha.get()), lj(joined.get());
		for (int y = 0; y < colour->h; ++y) {
			const auto* src = static_cast<const Uint8*>(colour->pixels) + y * colour->pitch;
			const auto* a = static_cast<const Uint8*>(alpha->pixels) + y * alpha->pitch;
			auto* dst = static_cast<Uint8*>(joined->pixels) + y * joined->pitch;
			// The PNG's index is the alpha value; its palette is not consulted.
			for (int x = 0; x < colour->w; ++x) {
				dst[4 * x + 0] = src[3 * x + 0];
				dst[4 * x + 1] = src[3 * x + 1];
				dst[4 * x + 2] = src[3 * x + 2];
				dst[4 * x + 3] = a[x];
			}
		}
	}
	return joined;
}

/// Width and height as the file's header gives them, for the formats whose header is read
/// here (PNG, JPEG, GIF, BMP); 0 x 0 for others and for headers cut short, which the loader
/// then refuses itself.
std::pair<std::uint64_t, std::uint64_t> header_size(const std::string& name)
{
	std::ifstream in(name, std::ios::binary);
	unsigned char h[32] = {};
	in.read(reinterpret_cast<char*>(h), sizeof h);
	const auto be = [&](unsigned at, unsigned bytes) {
		std::uint64_t v = 0;
		for (unsigned k = 0; k < bytes; ++k)
			v = v << 8 | h[at + k];
		return v;
	};
	const auto le = [&](unsigned at, unsigned bytes) {
		std::uint64_t v = 0;
		for (unsigned k = bytes; k-- > 0;)
			v = v << 8 | h[at + k];
		return v;
	};
	if (std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
		return {be(16, 4), be(20, 4)};
	if (std::memcmp(h, "GIF8", 4) == 0)
		return {le(6, 2), le(8, 2)};
	if (h[0] == 'B' && h[1] == 'M') {
		// Negative heights store the rows top down.
		const std::int64_t width = std::int32_t(std::uint32_t(le(18, 4)));
		const std::int64_t height = std::int32_t(std::uint32_t(le(22, 4)));
		return {std::uint64_t(std::max<std::int64_t>(width, 0)), std::uint64_t(height < 0 ? -height : height)};
	}
	if (h[0] != 0xFF || h[1] != 0xD8)
		return {0, 0};
	// JPEG: step from marker to marker up to the frame header (SOF0 to SOF15 but DHT, JPG
	// and DAC), whose height and width follow the length and the sample precision.
	std::streamoff at = 2;
	for (;;) {
		in.clear();
		in.seekg(at);
		unsigned char m[9];
		if (!in.read(reinterpret_cast<char*>(m), 4) || m[0] != 0xFF)
			return {0, 0};
		const unsigned marker = m[1];
		if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
			if (!in.read(reinterpret_cast<char*>(m + 4), 5))
				return {0, 0};
			return {std::uint64_t(m[7]) << 8 | m[8], std::uint64_t(m[5]) << 8 | m[6]};
		}
		if (marker == 0xD9 || marker == 0xDA)
			return {0, 0};
		at += 2 + (std::streamoff(m[2]) << 8 | m[3]);
	}
}

surface_ptr load_picture(const std::string& name)
{
	const std::string::size_type dot = name.rfind('.');
	// Without any dot there is no extension to tell a pair from a plain picture.
	if (dot == std::string::npos)
		throw file_read_error(name);
	if (name.compare(dot, std::string::npos, pair_extension) == 0)
		return load_pair(name, name.substr(0, dot));
	// A damaged header can claim gigabytes of pixels from a file of a few bytes: the claim is
	// checked before the decoder takes the memory.
	const auto [w, h] = header_size(name);
	if (w > max_picture_side || h > max_picture_side || w * h > max_picture_pixels)
		throw texture::texerror(name, "picture of " + std::to_string(w) + " x " + std::to_string(h)
						      + " pixels, more than " + std::to_string(max_picture_side)
						      + " on a side or " + std::to_string(max_picture_pixels) + " in all");
	surface_ptr s(IMG_Load(name.c_str()));
	if (!s)
		throw file_read_error(name);
	if (is_loader_grey_alpha_layout(s.get()))
		return expand_grey_alpha(name, s.get());
	return s;
}

} // namespace

sdl_image::sdl_image(const std::string& name) : img(load_picture(name).release())
{
}

sdl_image::~sdl_image()
{
	SDL_FreeSurface(img);
}

void sdl_image::lock()
{
	SDL_LockSurface(img);
}

void sdl_image::unlock()
{
	SDL_UnlockSurface(img);
}

std::vector<uint8_t> sdl_image::get_plain_data(unsigned& w, unsigned& h, unsigned& bpp)
{
	w = unsigned(img->w);
	h = unsigned(img->h);
	bpp = img->format->BytesPerPixel;
	std::vector<uint8_t> data(size_t(w) * h * bpp);
	const size_t row = size_t(w) * bpp;
	surface_lock l(img);
	for (unsigned y = 0; y < h; ++y)
		std::memcpy(data.data() + y * row, static_cast<const Uint8*>(img->pixels) + y * img->pitch,
			    row);
	return data;
}
