// gen_notepadsheet: a sheet torn from a ruled notepad, as the target card on the chart
// and the note beside the torpedo and damage screens. The sheet fills a 256 x 256
// texture; text is printed on it from 16 pixels in and 40 pixels down.
//
// usage: gen_notepadsheet <output.png>
#include <cmath>

#include "common/canvas.h"
#include "common/noise.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned size = 256;

// The sheet's outline: straight sides a pixel or two in, the top torn off the pad's
// binding along a ragged perforation.
void sheet_path(cairo_t* cr, rng& g)
{
	const double left = 3, right = size - 4, top = 10, bottom = size - 5;
	cairo_move_to(cr, left, bottom);
	cairo_line_to(cr, left + 0.5, top + 4);
	for (double x = left + 0.5; x < right; x += 3) {
		double tear = g.range(-2.5, 2.5) + 2.0 * std::sin(x * 0.045) + (g.uniform() < 0.08 ? -3.0 : 0.0);
		cairo_line_to(cr, x, top + 2 + tear);
	}
	cairo_line_to(cr, right, top + 3);
	cairo_line_to(cr, right - 1, bottom);
	cairo_close_path(cr);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_notepadsheet", argc, argv, 1, "<output.png>",
			 [](const std::vector<std::string>& a) {
		canvas cv(size, size);
		cairo_t* cr = cv.cr();
		rng g(1939);

		// shadow under the sheet
		cairo_save(cr);
		cairo_translate(cr, 2, 2);
		rng gs(1939);
		sheet_path(cr, gs);
		cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
		cairo_fill(cr);
		cairo_restore(cr);

		sheet_path(cr, g);
		cairo_clip_preserve(cr);
		raster paper = paper_texture(size, size, 77, rgb::bytes(218, 209, 180));
		paint_raster(cr, paper, 0, 0);

		// ruled lines, 20 pixels apart as the game prints its lines, and a red margin
		cairo_set_line_width(cr, 1);
		for (int y = 40 + 17; y < int(size) - 8; y += 20) {
			cairo_move_to(cr, 4, y + 0.5);
			cairo_line_to(cr, size - 4, y + 0.5);
			cairo_set_source_rgba(cr, 0.36, 0.48, 0.62, 0.45);
			cairo_stroke(cr);
		}
		cairo_move_to(cr, 12.5, 14);
		cairo_line_to(cr, 12.5, size);
		cairo_set_source_rgba(cr, 0.70, 0.25, 0.22, 0.45);
		cairo_stroke(cr);

		// a little age: a faint coffee ring and darkened edges
		cairo_arc(cr, 196, 196, 34, 0, 2 * M_PI);
		cairo_set_line_width(cr, 3);
		cairo_set_source_rgba(cr, 0.45, 0.30, 0.12, 0.10);
		cairo_stroke(cr);
		vignette(cr, size, size, 0.18);
		cairo_reset_clip(cr);

		// the torn edge is a little lighter (paper fibres)
		cairo_new_path(cr);
		rng ge(1939);
		sheet_path(cr, ge);
		cairo_set_line_width(cr, 1);
		cairo_set_source_rgba(cr, 0.3, 0.27, 0.2, 0.35);
		cairo_stroke(cr);
		write_png(a[0], cv.to_raster(4));
	});
}
