// gen_theme: the widget theme pictures. The elements picture is a row of 20 square tiles
// (raised fill, sunken fill, the eight raised frame pieces, the eight sunken frame
// pieces, scroll bar track, scroll bar knob); the icons picture a row of four (scroll up,
// scroll down, empty check box, checked check box). Fills and edges are stretched by the
// game with nearest filtering, so fills are flat and edges vary only across their width.
//
// usage: gen_theme <menu|game> <elements.png> <icons.png>
#include <cmath>

#include "common/canvas.h"
#include "common/raster.h"
#include "common/tool_main.h"

namespace {

constexpr unsigned frame_size = 4;	// side of an element tile in pixels
constexpr unsigned icon_size = 16;

// Colours of one look. A frame edge is described from its outer pixel inwards.
struct look
{
	rgb raised_fill, sunken_fill, track, knob;
	rgb lit[frame_size];		// an edge facing the light (top, left of a raised frame)
	rgb shaded[frame_size];		// an edge facing away from it
	rgb sunk_lit[frame_size];	// the lit edge of a sunken frame (its bottom and right)
	rgb sunk_shaded[frame_size];	// its top and left, in shadow
	rgb symbol, symbol_edge, mark;	// icons: arrows and box edges, their outline, the tick
};

// What sets one look apart. The frame profiles follow one rule: both raised edges start
// with the outline; a sunken frame's outer pixel is the raised lit edge's innermost tone,
// and its shaded edge has the outline just inside that.
struct palette
{
	rgb raised_fill, sunken_fill, track, knob, outline;
	rgb lit[frame_size - 1], shaded[frame_size - 1];	// inside the outline
	rgb sunk_shaded[frame_size - 2];			// inside the outline
	rgb sunk_lit[frame_size - 1];				// inside the outer pixel
	rgb symbol_edge;
};

look make_look(const palette& p)
{
	look l;
	l.raised_fill = p.raised_fill;
	l.sunken_fill = p.sunken_fill;
	l.track = p.track;
	l.knob = p.knob;
	const rgb rim = p.lit[frame_size - 2];
	l.lit[0] = l.shaded[0] = p.outline;
	l.sunk_shaded[0] = l.sunk_lit[0] = rim;
	l.sunk_shaded[1] = p.outline;
	for (unsigned i = 1; i < frame_size; ++i) {
		l.lit[i] = p.lit[i - 1];
		l.shaded[i] = p.shaded[i - 1];
		l.sunk_lit[i] = p.sunk_lit[i - 1];
	}
	for (unsigned i = 2; i < frame_size; ++i)
		l.sunk_shaded[i] = p.sunk_shaded[i - 2];
	// both looks share the menus' pale rose symbols and the gold tick
	l.symbol = rgb::bytes(182, 146, 137);
	l.symbol_edge = p.symbol_edge;
	l.mark = rgb::bytes(240, 217, 127);
	return l;
}

look menu_look()
{
	// dark stained wood and brass: the menus' text is a pale rose, highlights gold
	return make_look({
		.raised_fill = rgb::bytes(52, 43, 38),
		.sunken_fill = rgb::bytes(29, 24, 22),
		.track = rgb::bytes(24, 20, 18),
		.knob = rgb::bytes(92, 74, 58),
		.outline = rgb::bytes(12, 10, 9),
		.lit = {rgb::bytes(150, 124, 92), rgb::bytes(104, 86, 68), rgb::bytes(70, 58, 50)},
		.shaded = {rgb::bytes(20, 16, 14), rgb::bytes(32, 26, 23), rgb::bytes(42, 35, 31)},
		.sunk_shaded = {rgb::bytes(16, 13, 12), rgb::bytes(22, 18, 16)},
		.sunk_lit = {rgb::bytes(118, 98, 76), rgb::bytes(58, 48, 42), rgb::bytes(36, 30, 27)},
		.symbol_edge = rgb::bytes(14, 11, 10),
	});
}

look game_look()
{
	// darker painted steel for the windows over the boat's stations
	return make_look({
		.raised_fill = rgb::bytes(34, 36, 37),
		.sunken_fill = rgb::bytes(17, 18, 19),
		.track = rgb::bytes(14, 15, 16),
		.knob = rgb::bytes(70, 73, 74),
		.outline = rgb::bytes(6, 6, 7),
		.lit = {rgb::bytes(112, 116, 118), rgb::bytes(72, 75, 77), rgb::bytes(48, 50, 52)},
		.shaded = {rgb::bytes(10, 10, 11), rgb::bytes(20, 21, 22), rgb::bytes(27, 29, 30)},
		.sunk_shaded = {rgb::bytes(9, 9, 10), rgb::bytes(13, 14, 15)},
		.sunk_lit = {rgb::bytes(86, 89, 91), rgb::bytes(40, 42, 43), rgb::bytes(24, 25, 26)},
		.symbol_edge = rgb::bytes(5, 5, 6),
	});
}

void put(raster& r, unsigned x, unsigned y, const rgb& c)
{
	uint8_t* p = r.at(x, y);
	p[0] = uint8_t(std::lround(c.r * 255));
	p[1] = uint8_t(std::lround(c.g * 255));
	p[2] = uint8_t(std::lround(c.b * 255));
	p[3] = 255;
}

void fill_tile(raster& r, unsigned tile, const rgb& c)
{
	for (unsigned y = 0; y < frame_size; ++y)
		for (unsigned x = 0; x < frame_size; ++x)
			put(r, tile * frame_size + x, y, c);
}

// The eight pieces of a frame, in the game's order: top left, top, top right, right,
// bottom right, bottom, bottom left, left. `first` and `second` are the profiles of the
// top/left and the bottom/right edges.
void frame_tiles(raster& r, unsigned first_tile, const rgb* top_left, const rgb* bottom_right)
{
	const unsigned n = frame_size - 1;
	// For each piece: which outer edges it touches (top, right, bottom, left).
	struct piece { bool top, right, bottom, left; };
	const piece pieces[8] = {
		{true, false, false, true}, {true, false, false, false}, {true, true, false, false},
		{false, true, false, false}, {false, true, true, false}, {false, false, true, false},
		{false, false, true, true}, {false, false, false, true}};
	for (unsigned i = 0; i < 8; ++i) {
		const piece& p = pieces[i];
		for (unsigned y = 0; y < frame_size; ++y)
			for (unsigned x = 0; x < frame_size; ++x) {
				// distance of the pixel from each touched outer edge; the nearest wins,
				// and on the diagonal of a mixed corner the lit side takes the upper left
				const unsigned big = 99;
				unsigned dt = p.top ? y : big, dl = p.left ? x : big;
				unsigned db = p.bottom ? n - y : big, dr = p.right ? n - x : big;
				unsigned d_lit = std::min(dt, dl), d_shade = std::min(db, dr);
				rgb c;
				if (d_lit < d_shade || (d_lit == d_shade && x + y < n))
					c = top_left[d_lit];
				else
					c = bottom_right[d_shade];
				put(r, (first_tile + i) * frame_size + x, y, c);
			}
	}
}

raster elements(const look& l)
{
	raster r(20 * frame_size, frame_size, 4);
	fill_tile(r, 0, l.raised_fill);
	fill_tile(r, 1, l.sunken_fill);
	frame_tiles(r, 2, l.lit, l.shaded);
	frame_tiles(r, 10, l.sunk_shaded, l.sunk_lit);
	fill_tile(r, 18, l.track);
	fill_tile(r, 19, l.knob);
	return r;
}

void arrow(cairo_t* cr, double cx, bool up, const look& l)
{
	const double s = icon_size;
	double tip = up ? 3.0 : s - 3.0, base = up ? s - 4.0 : 4.0;
	auto path = [&](double dx, double dy) {
		cairo_move_to(cr, cx + dx, tip + dy);
		cairo_line_to(cr, cx - 6 + dx, base + dy);
		cairo_line_to(cr, cx + 6 + dx, base + dy);
		cairo_close_path(cr);
	};
	path(1, 1);
	set_colour(cr, l.symbol_edge, 0.7);	// drop shadow
	cairo_fill(cr);
	path(0, 0);
	cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, s - 2);
	rgb hi = l.symbol.mixed({1, 1, 1}, 0.25), lo = l.symbol.scaled(0.7);
	cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
	cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
	cairo_set_source(cr, g);
	cairo_fill_preserve(cr);
	cairo_pattern_destroy(g);
	cairo_set_line_width(cr, 1);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
	set_colour(cr, l.symbol_edge);
	cairo_stroke(cr);
}

void check_box(cairo_t* cr, double x0, bool checked, const look& l)
{
	// a small sunken square, its edges in the frame's light and shade
	const double a = 2.5, b = icon_size - 2.5;
	cairo_rectangle(cr, x0 + a, a, b - a, b - a);
	set_colour(cr, l.sunken_fill);
	cairo_fill(cr);
	cairo_set_line_width(cr, 1);
	cairo_move_to(cr, x0 + a, b);
	cairo_line_to(cr, x0 + a, a);
	cairo_line_to(cr, x0 + b, a);
	set_colour(cr, l.symbol_edge);
	cairo_stroke(cr);
	cairo_move_to(cr, x0 + b, a);
	cairo_line_to(cr, x0 + b, b);
	cairo_line_to(cr, x0 + a, b);
	set_colour(cr, l.symbol.scaled(0.8));
	cairo_stroke(cr);
	if (!checked)
		return;
	// a pencil tick
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
	cairo_set_line_width(cr, 2.2);
	cairo_move_to(cr, x0 + 4.5, 8.5);
	cairo_line_to(cr, x0 + 7, 11.5);
	cairo_line_to(cr, x0 + 12, 4.5);
	set_colour(cr, l.mark);
	cairo_stroke(cr);
}

raster icons(const look& l)
{
	canvas cv(4 * icon_size, icon_size);
	cairo_t* cr = cv.cr();
	arrow(cr, icon_size * 0.5, true, l);
	arrow(cr, icon_size * 1.5, false, l);
	check_box(cr, icon_size * 2, false, l);
	check_box(cr, icon_size * 3, true, l);
	return cv.to_raster(4);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_theme", argc, argv, 3, "<menu|game> <elements.png> <icons.png>",
			 [](const std::vector<std::string>& a) {
		if (a[0] != "menu" && a[0] != "game")
			throw tool_error("unknown theme " + a[0] + " (menu or game)");
		look l = a[0] == "menu" ? menu_look() : game_look();
		write_png(a[1], elements(l));
		write_png(a[2], icons(l));
	});
}
