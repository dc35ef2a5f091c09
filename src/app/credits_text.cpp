/*
 * Draws a fixed list of credit lines once into an offscreen texture and later puts each line on
 * screen as one textured quad. pack lays the lines' cells in rows across the texture, the
 * constructor renders every line into its cell through a framebuffer object, and print_hc draws
 * one cell centred on a point. When nothing was packed, the framebuffer is unsupported or the
 * texture would be too tall, no texture is made and print_hc prints through the font instead.
 */
#include "app/credits_text.h"

#include "render/font.h"
#include "render/framebufferobject.h"
#include "render/oglext.h"
#include "render/primitives.h"
#include "render/texture.h"

#include "math/color.h"

// Fills rows left to right and starts a new row when a width no longer fits. For example, width
// 512 with widths 300 and 300 gives cells at (0, 0) and (0, row_h), and height 2 row_h. A zero or
// too-wide width gets an empty cell and takes no room.
std::vector<credits_line_atlas::cell> credits_line_atlas::pack(const std::vector<unsigned>& widths, unsigned row_h,
							       unsigned width, unsigned& height)
{
	std::vector<cell> result;
	result.reserve(widths.size());
	unsigned x = 0, y = 0;
	height = 0;
	for (unsigned w : widths) {
		if (w == 0 || w > width) {
			result.push_back({0, 0, 0, 0});
			continue;
		}
		if (x + w > width) {
			x = 0;
			y += row_h;
		}
		result.push_back({x, y, w, row_h});
		x += w;
		height = y + row_h;
	}
	return result;
}

credits_line_atlas::credits_line_atlas(const font& f, const char* const* l, unsigned nr) : textfont(f)
{
	std::vector<unsigned> widths;
	for (unsigned j = 0; j < nr; ++j) {
		lines.emplace_back(l[j]);
		text_widths.push_back(f.get_size(lines.back()).x);
		// The cell holds the text, its shadow and a pad on each side; an empty line gets width 0,
		// so no cell and nothing drawn.
		widths.push_back(lines.back().empty() ? 0 : unsigned(text_widths.back()) + shadow_offset + 2 * pad);
	}
	const unsigned row_h = f.get_height() + shadow_offset + 2 * pad;
	unsigned used = 0;
	cells = pack(widths, row_h, texture_width, used);
	if (used == 0 || !framebufferobject::supported())
		return;
	// The smallest power of two not below the packed height, e.g. 300 rows give 512.
	tex_h = 1;
	while (tex_h < used)
		tex_h *= 2;
	GLint max_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
	if (tex_h > unsigned(max_size))
		return;

	tex = std::make_unique<texture>(texture_width, tex_h, GL_RGBA, texture::LINEAR, texture::CLAMP, true);
	framebufferobject fbo(*tex, false);
	GLfloat clear_colour[4];
	// Clear colour, blend, depth test and culling are saved here and put back after the lines are
	// drawn.
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_colour);
	const bool blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
	fbo.bind();
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT);
	// The 2D screen's convention, y down from the top edge.
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glOrtho(0, texture_width, 0, tex_h, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	glTranslated(0, tex_h, 0);
	glScaled(1, -1, 1);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glEnable(GL_BLEND);
	// Colours premultiplied by their coverage, coverage summed up as over a background:
	// drawn with (one, one minus source alpha) this gives what blending each glyph gives.
	glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	for (unsigned j = 0; j < nr; ++j)
		if (cells[j].w > 0)
			f.print(int(cells[j].x + pad), int(cells[j].y + pad), lines[j], color::white(), true);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	fbo.unbind();
	glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
	if (!blend)
		glDisable(GL_BLEND);
	if (depth)
		glEnable(GL_DEPTH_TEST);
	if (cull)
		glEnable(GL_CULL_FACE);
}

credits_line_atlas::~credits_line_atlas() = default;

void credits_line_atlas::print_hc(unsigned j, int x, int y) const
{
	if (j >= lines.size())
		return;
	// Centres the line on x by its measured text width, not by its padded cell.
	const int left = x - text_widths[j] / 2;
	const cell& c = cells[j];
	if (!tex || c.w == 0) {
		textfont.print(left, y, lines[j], color::white(), true);
		return;
	}
	// The glyphs were drawn pad inside their cell, so the quad starts pad up and left to put the
	// text where the font would.
	const float x0 = float(left - int(pad)), y0 = float(y - int(pad));
	// The texture's rows run upwards: the cell's top edge is at (tex_h - c.y) / tex_h.
	const float w = float(texture_width), h = float(tex_h);
	const vector2t<float> tc0(c.x / w, (h - float(c.y)) / h), tc1((c.x + c.w) / w, (h - float(c.y + c.h)) / h);
	// The atlas holds premultiplied colours, so they are blended with source factor one; the usual
	// blending is restored afterwards.
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
	primitives::textured_quad(vector2t<float>(x0, y0), vector2t<float>(x0 + float(c.w), y0 + float(c.h)), *tex, tc0,
				  tc1, colorf(1, 1, 1, 1))
		.render();
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
