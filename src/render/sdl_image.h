// Owner of one loaded picture file: the only way the program reads pictures.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Frees an owned SDL surface.
struct surface_deleter
{
	void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

/// Keeps a surface locked for one scope, so an exception never leaves it locked.
class surface_lock
{
public:
	explicit surface_lock(SDL_Surface* s) : surf(s) { SDL_LockSurface(surf); }
	~surface_lock() { SDL_UnlockSurface(surf); }
	surface_lock(const surface_lock&) = delete;
	surface_lock& operator=(const surface_lock&) = delete;

private:
	SDL_Surface* surf;
};

/// Pictures larger than this on a side or in all are refused before they are decoded (the
/// largest of ours, the map picture, has 7936 x 3584 pixels).
constexpr std::uint64_t max_picture_side = 16384;
constexpr std::uint64_t max_picture_pixels = std::uint64_t(1) << 26;

/// One picture in memory as an SDL surface. Of the formats SDL_image reads,
/// those whose size is checked before decoding: PNG, JPEG and BMP (any
/// other could claim gigabytes of pixels unseen). A name ending in ".jpg|png"
/// loads base + ".jpg" (colour) and base + ".png" (8-bit greyscale alpha) and
/// joins them into one 32-bit surface with the bytes red, green, blue, alpha
/// in memory.
class sdl_image
{
public:
	/// Loads the picture; throws file_read_error for a missing or unreadable
	/// file (or a name without any '.'), texture::texerror for a mismatched
	/// ".jpg|png" pair, a header beyond the size limits or a picture of another
	/// format.
	explicit sdl_image(const std::string& name);
	~sdl_image();
	sdl_image(const sdl_image&) = delete;
	sdl_image& operator=(const sdl_image&) = delete;

	/// The owned surface; pixel access only between lock() and unlock().
	SDL_Surface* get_SDL_Surface() const { return img; }
	void lock();
	void unlock();

	/// The pixels without row padding, top row first, in stored byte order
	/// (palette indices for 8-bit pictures); sets w, h and bytes per pixel.
	std::vector<uint8_t> get_plain_data(unsigned& w, unsigned& h, unsigned& bpp);

private:
	SDL_Surface* img;
};
