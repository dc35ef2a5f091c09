// A picture of any size shown in 2D at its own pixel size, kept as a grid of textures so
// that hardware with small power-of-two textures can show it too.
#pragma once

#include "foundation/ptrvector.h"
#include "math/color.h"

#include <string>
#include <vector>

class texture;

/// Loads the picture once (".jpg|png" pairs included) and keeps it as gridx x gridy
/// textures, row by row from the top. Needs the OpenGL context for its whole life.
class image
{
public:
	/// Throws the loader's error for a missing or damaged picture; nothing built stays behind.
	explicit image(const std::string& name);
	~image();
	image(const image&) = delete;
	image& operator=(const image&) = delete;

	/// The whole picture with its upper left corner at (x, y), at its own size; needs 2D mode.
	void draw(int x, int y, const colorf& col = colorf(1, 1, 1, 1)) const;

	const std::string& get_name() const { return name; }
	unsigned get_width() const { return width; }
	unsigned get_height() const { return height; }
	unsigned get_gridx() const { return gridx; }
	unsigned get_gridy() const { return gridy; }
	/// The texture of column x, row y.
	const texture& get_texture(unsigned x, unsigned y) const { return *textures[x + gridx * y]; }

	/// The pieces of a length cut into tiles: tile, ..., tile, then the rest (0 < rest <= tile).
	static std::vector<unsigned> split(unsigned length, unsigned tile);

private:
	std::string name;
	unsigned width = 0, height = 0;
	unsigned gridx = 0, gridy = 0;
	ptrvector<texture> textures; ///< owned
};
