// gen_flotilla_emblems: the emblems of the U-boat flotillas shown when the commander picks his
// flotilla: an invented heraldic shield for each, two tinctures, the flotilla's number and a
// simple sea sign (anchor, waves, star, fish, lighthouse or wheel). No real insignia.
//
// usage: gen_flotilla_emblems <images folder/> <bold serif font> <number>...
//        writes <images folder/>flotilla_<number>.png for every number
#include <cmath>
#include <string>

#include "common/canvas.h"
#include "common/text.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned width = 200, height = 240;

/// The outline of the shield: straight top, sides curving to a point at the bottom.
void shield_path(cairo_t* cr, double inset)
{
	const double l = 12 + inset, r = width - 12 - inset, t = 12 + inset, b = height - 10 - inset;
	const double mid = width / 2.0;
	cairo_move_to(cr, l, t);
	cairo_line_to(cr, r, t);
	cairo_line_to(cr, r, t + 0.45 * (b - t));
	cairo_curve_to(cr, r, t + 0.75 * (b - t), mid + 30, b - 20, mid, b);
	cairo_curve_to(cr, mid - 30, b - 20, l, t + 0.75 * (b - t), l, t + 0.45 * (b - t));
	cairo_close_path(cr);
}

void anchor(cairo_t* cr, double x, double y, double s)
{
	cairo_set_line_width(cr, 0.09 * s);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	cairo_arc(cr, x, y - 0.42 * s, 0.1 * s, 0, 2 * M_PI);
	cairo_stroke(cr);
	cairo_move_to(cr, x, y - 0.32 * s);
	cairo_line_to(cr, x, y + 0.45 * s);
	cairo_move_to(cr, x - 0.25 * s, y - 0.2 * s);
	cairo_line_to(cr, x + 0.25 * s, y - 0.2 * s);
	cairo_stroke(cr);
	cairo_arc(cr, x, y + 0.05 * s, 0.4 * s, 0.2 * M_PI, 0.8 * M_PI);
	cairo_stroke(cr);
}

void waves(cairo_t* cr, double x, double y, double s)
{
	cairo_set_line_width(cr, 0.08 * s);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	for (int row = -1; row <= 1; ++row) {
		const double yy = y + row * 0.25 * s;
		cairo_move_to(cr, x - 0.5 * s, yy);
		for (int k = 0; k < 4; ++k) {
			const double x0 = x - 0.5 * s + k * 0.25 * s;
			cairo_curve_to(cr, x0 + 0.06 * s, yy - 0.12 * s, x0 + 0.19 * s, yy - 0.12 * s, x0 + 0.25 * s, yy);
		}
		cairo_stroke(cr);
	}
}

void star(cairo_t* cr, double x, double y, double s)
{
	// A compass star of eight points, long and short.
	for (int i = 0; i < 16; ++i) {
		const double a = i * M_PI / 8 - M_PI / 2;
		const double r = (i % 2) ? 0.12 * s : ((i / 2) % 2 ? 0.3 * s : 0.5 * s);
		if (i == 0)
			cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
		else
			cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
	}
	cairo_close_path(cr);
	cairo_fill(cr);
}

void fish(cairo_t* cr, double x, double y, double s)
{
	cairo_move_to(cr, x - 0.45 * s, y);
	cairo_curve_to(cr, x - 0.2 * s, y - 0.3 * s, x + 0.2 * s, y - 0.25 * s, x + 0.3 * s, y);
	cairo_line_to(cr, x + 0.5 * s, y - 0.18 * s);
	cairo_line_to(cr, x + 0.5 * s, y + 0.18 * s);
	cairo_line_to(cr, x + 0.3 * s, y);
	cairo_curve_to(cr, x + 0.2 * s, y + 0.25 * s, x - 0.2 * s, y + 0.3 * s, x - 0.45 * s, y);
	cairo_close_path(cr);
	cairo_fill(cr);
}

void lighthouse(cairo_t* cr, double x, double y, double s)
{
	cairo_move_to(cr, x - 0.14 * s, y - 0.25 * s);
	cairo_line_to(cr, x + 0.14 * s, y - 0.25 * s);
	cairo_line_to(cr, x + 0.22 * s, y + 0.45 * s);
	cairo_line_to(cr, x - 0.22 * s, y + 0.45 * s);
	cairo_close_path(cr);
	cairo_fill(cr);
	cairo_rectangle(cr, x - 0.1 * s, y - 0.4 * s, 0.2 * s, 0.12 * s);
	cairo_fill(cr);
	cairo_move_to(cr, x - 0.14 * s, y - 0.4 * s);
	cairo_line_to(cr, x, y - 0.52 * s);
	cairo_line_to(cr, x + 0.14 * s, y - 0.4 * s);
	cairo_close_path(cr);
	cairo_fill(cr);
	// Beams to both sides.
	for (double side : {-1.0, 1.0}) {
		cairo_move_to(cr, x + side * 0.12 * s, y - 0.34 * s);
		cairo_line_to(cr, x + side * 0.5 * s, y - 0.46 * s);
		cairo_line_to(cr, x + side * 0.5 * s, y - 0.24 * s);
		cairo_close_path(cr);
		cairo_fill(cr);
	}
}

void wheel(cairo_t* cr, double x, double y, double s)
{
	cairo_set_line_width(cr, 0.07 * s);
	cairo_arc(cr, x, y, 0.3 * s, 0, 2 * M_PI);
	cairo_stroke(cr);
	cairo_arc(cr, x, y, 0.08 * s, 0, 2 * M_PI);
	cairo_fill(cr);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	cairo_set_line_width(cr, 0.06 * s);
	for (int i = 0; i < 8; ++i) {
		const double a = i * M_PI / 4;
		cairo_move_to(cr, x, y);
		cairo_line_to(cr, x + 0.48 * s * std::cos(a), y + 0.48 * s * std::sin(a));
	}
	cairo_stroke(cr);
}

struct tincture_pair { rgb field, charge; };

// Dark fields with light charges, so the number reads on any of them.
const tincture_pair tinctures[] = {
	{rgb::bytes(28, 52, 98), rgb::bytes(230, 222, 196)},
	{rgb::bytes(120, 28, 30), rgb::bytes(236, 210, 120)},
	{rgb::bytes(30, 80, 56), rgb::bytes(236, 232, 220)},
	{rgb::bytes(40, 40, 46), rgb::bytes(214, 176, 90)},
	{rgb::bytes(70, 46, 96), rgb::bytes(230, 226, 214)},
	{rgb::bytes(22, 70, 86), rgb::bytes(240, 214, 140)},
};

void emblem(const std::string& folder, const font_face& font, unsigned nr)
{
	canvas cv(width, height);
	cairo_t* cr = cv.cr();
	const tincture_pair& t = tinctures[nr % std::size(tinctures)];
	// A soft shadow, the metal rim and the field divided per pale with a lighter half.
	cairo_save(cr);
	cairo_translate(cr, 3, 4);
	shield_path(cr, 0);
	set_colour(cr, rgb(), 0.45);
	cairo_fill(cr);
	cairo_restore(cr);
	shield_path(cr, 0);
	set_colour(cr, t.charge.scaled(0.85));
	cairo_fill(cr);
	shield_path(cr, 6);
	set_colour(cr, t.field);
	cairo_fill_preserve(cr);
	cairo_save(cr);
	cairo_clip(cr);
	if (nr % 2 == 0) {	// every other shield parted down the middle, every other across
		cairo_rectangle(cr, width / 2.0, 0, width / 2.0, height);
	} else {
		cairo_rectangle(cr, 0, 0, width, 70);
	}
	set_colour(cr, t.field.scaled(1.45), 1.0);
	cairo_fill(cr);
	// A light sheen from the upper left, like enamel.
	cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, width, height);
	cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.22);
	cairo_pattern_add_color_stop_rgba(sheen, 0.6, 1, 1, 1, 0.0);
	cairo_set_source(cr, sheen);
	cairo_paint(cr);
	cairo_pattern_destroy(sheen);
	cairo_restore(cr);
	// The sign, picked by the number, in the upper middle; the number below it.
	set_colour(cr, t.charge);
	const double sx = width / 2.0, sy = 90, ss = 90;
	switch ((nr + nr / 6) % 6) {
	case 0: anchor(cr, sx, sy, ss); break;
	case 1: waves(cr, sx, sy, ss); break;
	case 2: star(cr, sx, sy, ss); break;
	case 3: fish(cr, sx, sy, ss); break;
	case 4: lighthouse(cr, sx, sy, ss); break;
	default: wheel(cr, sx, sy, ss); break;
	}
	const std::string number = std::to_string(nr);
	set_colour(cr, rgb(), 0.5);
	draw_text(cr, font, 56, width / 2.0 + 2, 194, number, align::centre);
	set_colour(cr, t.charge);
	draw_text(cr, font, 56, width / 2.0, 192, number, align::centre);
	write_png(folder + "flotilla_" + number + ".png", cv.to_raster(4));
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("gen_flotilla_emblems", argc, argv, 3, "<images folder/> <bold serif font> <number>...",
			 [](const std::vector<std::string>& a) {
		const font_face font(a[1]);
		for (std::size_t i = 2; i < a.size(); ++i) {
			std::size_t used = 0;
			const unsigned long nr = std::stoul(a[i], &used);
			if (used != a[i].size())
				throw tool_error("not a flotilla number: " + a[i]);
			emblem(a[0], font, unsigned(nr));
		}
	});
}
