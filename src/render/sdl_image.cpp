// Owner of one loaded picture file: the only way the program reads pictures.
#include "render/sdl_image.h"

#include "foundation/error.h"
#include "render/texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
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

/// What a picture file's header claims, as the decoder SDL_image picks for it will read it.
struct claimed_size
{
	bool sized = true;  ///< false: a format whose header is not read here
	std::int64_t w = 0, h = 0;  ///< 0 x 0 for a header cut short, which the decoder refuses
};

/// The decoders whose headers are read here; IMG_Load takes a ".tga" name as TGA whatever
/// it holds, and anything else by the first of these signatures it carries, in its order.
enum class decoder { none, png, jpeg, gif, bmp, other };

decoder decoder_for(const std::string& name)
{
	const std::string::size_type dot = name.rfind('.');
	if (dot != std::string::npos && name.size() == dot + 4
	    && std::tolower(static_cast<unsigned char>(name[dot + 1])) == 't'
	    && std::tolower(static_cast<unsigned char>(name[dot + 2])) == 'g'
	    && std::tolower(static_cast<unsigned char>(name[dot + 3])) == 'a')
		return decoder::other;
	SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
	if (!rw)
		return decoder::none;
	static const std::pair<int (*)(SDL_RWops*), decoder> signatures[] = {
		{IMG_isCUR, decoder::other}, {IMG_isICO, decoder::other}, {IMG_isBMP, decoder::bmp},
		{IMG_isGIF, decoder::gif},   {IMG_isJPG, decoder::jpeg},  {IMG_isLBM, decoder::other},
		{IMG_isPCX, decoder::other}, {IMG_isPNG, decoder::png},   {IMG_isPNM, decoder::other},
		{IMG_isTIF, decoder::other}, {IMG_isXCF, decoder::other}, {IMG_isXPM, decoder::other},
		{IMG_isXV, decoder::other},  {IMG_isWEBP, decoder::other}};
	decoder found = decoder::none;
	for (const auto& [is, d] : signatures)
		if (is(rw)) {
			found = d;
			break;
		}
	SDL_RWclose(rw);
	return found;
}

/// The JPEG's size from its first frame header (SOF0 to SOF15 but DHT, JPG and DAC), found
/// the way the decoder finds markers: bytes before a 0xFF are skipped, fill bytes 0xFF and
/// stuffed zeros too, markers without a length (RSTn, TEM) stand alone, and every other
/// segment is skipped by its length. A second SOI, an EOI or the scan before any frame
/// header make the decoder fail: 0 x 0.
claimed_size jpeg_size(std::istream& in)
{
	in.seekg(2);
	int c = 0;
	for (;;) {
		do
			c = in.get();
		while (c != EOF && c != 0xFF);
		do
			c = in.get();
		while (c == 0xFF);
		if (c == EOF)
			return {};
		if (c == 0)
			continue;
		if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
			unsigned char f[7];
			if (!in.read(reinterpret_cast<char*>(f), 7))
				return {};
			return {true, std::int64_t(f[5]) << 8 | f[6], std::int64_t(f[3]) << 8 | f[4]};
		}
		if (c == 0xD8 || c == 0xD9 || c == 0xDA)
			return {};
		if ((c >= 0xD0 && c <= 0xD7) || c == 0x01)
			continue;
		unsigned char len[2];
		if (!in.read(reinterpret_cast<char*>(len), 2))
			return {};
		in.seekg(std::max(0, (len[0] << 8 | len[1]) - 2), std::ios::cur);
	}
}

/// The bitmap's size from its info header; the old 12-byte header holds 16-bit sizes, the
/// others 32-bit ones, a negative height storing the rows top down.
claimed_size bmp_size(std::istream& in)
{
	unsigned char h[26] = {};
	if (!in.read(reinterpret_cast<char*>(h), sizeof h))
		return {};
	const auto le = [&](unsigned at, unsigned bytes) {
		std::uint32_t v = 0;
		for (unsigned k = bytes; k-- > 0;)
			v = v << 8 | h[at + k];
		return v;
	};
	if (le(14, 4) == 12)
		return {true, le(18, 2), le(20, 2)};
	const std::int64_t height = std::int32_t(le(22, 4));
	return {true, std::int32_t(le(18, 4)), height < 0 ? -height : height};
}

claimed_size header_size(const std::string& name)
{
	const decoder d = decoder_for(name);
	if (d == decoder::other)
		return {false};
	std::ifstream in(name, std::ios::binary);
	switch (d) {
	case decoder::png: {
		unsigned char h[24] = {};
		in.read(reinterpret_cast<char*>(h), sizeof h);
		// The decoder refuses a file whose first chunk is no header.
		if (std::memcmp(h + 12, "IHDR", 4) != 0)
			return {};
		const auto be = [&](unsigned at) {
			return std::int64_t(h[at]) << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3];
		};
		return {true, be(16), be(20)};
	}
	case decoder::jpeg:
		return jpeg_size(in);
	case decoder::gif:
		// Not read: SDL_image's GIF decoder crashes on a first image of 1 x 0 pixels and
		// takes minutes over others whose every frame is small, and the game's data holds
		// no GIF.
		return {false};
	case decoder::bmp:
		return bmp_size(in);
	default:
		return {};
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
	const claimed_size size = header_size(name);
	if (!size.sized)
		throw texture::texerror(name, "picture in a format whose size is not checked before decoding "
					      "(PNG, JPEG and BMP are read)");
	const std::int64_t w = size.w, h = size.h;
	if (w < 0 || h < 0 || std::uint64_t(w) > max_picture_side || std::uint64_t(h) > max_picture_side
	    || std::uint64_t(w * h) > max_picture_pixels)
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
