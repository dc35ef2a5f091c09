// A picture of any size shown in 2D, kept as a grid of textures.
#include "render/image.h"

#include "render/sdl_image.h"
#include "render/texture.h"

#include <algorithm>

namespace {

// Old hardware takes no larger textures than this.
const unsigned max_tile_size = 256;

} // namespace

// Worked example: split(600, 256) gives {256, 256, 88}, and split(512, 256) gives {256, 256}
// because the loop stops once length equals tile. split(0, t) gives an empty vector.
std::vector<unsigned> image::split(unsigned length, unsigned tile)
{
	std::vector<unsigned> pieces;
	while (length > tile) {
		pieces.push_back(tile);
		length -= tile;
	}
	if (length > 0)
		pieces.push_back(length);
	return pieces;
}

image::image(const std::string& name_) : name(name_)
{
	sdl_image pic(name);
	SDL_Surface* s = pic.get_SDL_Surface();
	width = unsigned(s->w);
	height = unsigned(s->h);

	// When the driver accepts any texture size, the picture stays one texture, a 1 x 1 grid.
	std::vector<unsigned> columns{width}, rows{height};
	if (!texture::size_non_power_two()) {
		const unsigned tile = std::min(texture::get_max_size(), max_tile_size);
		columns = split(width, tile);
		rows = split(height, tile);
	}
	gridx = unsigned(columns.size());
	gridy = unsigned(rows.size());
	unsigned y = 0;
	for (unsigned h : rows) {
		unsigned x = 0;
		for (unsigned w : columns) {
			// Tiles are appended row by row and left to right, so column i of row j sits at index
			// i + gridx * j, the index that draw and get_texture use.
			textures.push_back(new texture(pic, x, y, w, h, texture::NEAREST, texture::CLAMP));
			x += w;
		}
		y += h;
	}
}

image::~image() = default;

void image::draw(int x, int y, const colorf& col) const
{
	for (unsigned j = 0; j < gridy; ++j) {
		int xi = x;
		for (unsigned i = 0; i < gridx; ++i) {
			const texture& t = *textures[i + gridx * j];
			t.draw(xi, y, col);
			xi += int(t.get_width());
		}
		// Every tile in row j shares the row's height, so the first column's height advances y.
		y += int(textures[gridx * j]->get_height());
	}
}
