// The credits lines printed once, with their shadows, into one texture, so that a frame
// draws one quad per line instead of two per letter: a software renderer pays for every
// draw call, and the letters were the largest part of a credits frame.
//
// The lines keep their look exactly: the texture holds premultiplied colours (the shadow
// and the letters already blended over each other) and is drawn texel for pixel. Without
// framebuffer objects, or for a line wider than the texture, the font prints the line
// itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

class font;
class texture;

class credits_line_atlas
{
public:
	/// Where a line lies in the texture, in texels from the top left.
	struct cell
	{
		unsigned x, y, w, h;
	};
	/// Texture width; lines wider than this are printed by the font.
	static constexpr unsigned texture_width = 1024;
	/// Room on each side of a line for glyphs that reach beyond the line height.
	static constexpr unsigned pad = 4;
	/// How far the font's shadow lies right of and below the letters.
	static constexpr unsigned shadow_offset = 2;

	/// Prints the nr lines (colour codes allowed) into the texture. Needs the OpenGL context
	/// and 2D mode off; keeps the caller's clear colour, matrices, viewport and blending.
	credits_line_atlas(const font& f, const char* const* lines, unsigned nr);
	~credits_line_atlas();
	credits_line_atlas(const credits_line_atlas&) = delete;
	credits_line_atlas& operator=(const credits_line_atlas&) = delete;

	/// Draws line j as the font's print_hc(x, y, line, white, with shadow) would. Needs 2D
	/// mode and blending on; leaves the blend function (source alpha, one minus source alpha).
	void print_hc(unsigned j, int x, int y) const;
	/// False when the lines are printed by the font (no framebuffer objects, or too many
	/// lines for the largest texture).
	bool uses_texture() const { return tex != nullptr; }

	/// Places cells of the given widths (0: no cell) left to right in rows of row_h texels
	/// across `width`, starting a row when the next one does not fit; a cell wider than
	/// `width` gets none (w = 0). height receives the height of the rows used.
	static std::vector<cell> pack(const std::vector<unsigned>& widths, unsigned row_h, unsigned width,
				      unsigned& height);

private:
	const font& textfont;
	std::vector<std::string> lines;
	std::vector<int> text_widths;  ///< the font's width of each line
	std::vector<cell> cells;
	unsigned tex_h = 0;
	std::unique_ptr<texture> tex;
};
