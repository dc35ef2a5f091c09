// contact_sheet: one PNG that shows every generated picture, scaled to fit a cell, with
// its name, and a text specimen of every bitmap font laid out the way the game prints
// it, so that a person can review the whole set at a glance.
//
// usage: contact_sheet <output.png> <label font file> <data dir> <file>...
//   Each file is relative to the data dir: a picture (.png, .jpg) or a font's .metric.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/raster.h"
#include "common/text.h"

namespace {

// Fixed sheet layout in pixels; the sheet's height is computed later from how many pictures and
// fonts are given.
constexpr int sheet_width = 1400;
constexpr int columns = 4;
constexpr int margin = 16;
// Four columns with five margins between and around them: (1400 - 16 * 5) / 4 = 330 pixels per
// cell.
constexpr int cell_w = (sheet_width - margin * (columns + 1)) / columns;
constexpr int thumb_h = 240;
constexpr int label_h = 34;

const rgb sheet_bg = rgb::bytes(44, 46, 50);

// A font as the game stores it: a text metric file plus a PNG strip with all glyphs placed side by
// side from left to right.
struct bitmap_font
{
	// first and last bound the inclusive range of codes that have a glyph record; glyphs[code -
	// first] is the record of a code.
	unsigned base = 0, first = 0, last = 0;
	// x is the glyph's left column in the strip. load_font derives it; it is not read from the
	// file.
	struct glyph { unsigned w, h; int left, top; unsigned x; };
	std::vector<glyph> glyphs;
	raster strip;		// RGBA, coverage in every channel

	// With base 16 the line height is 24 and the baseline 112 / 6 = 18. Integer division rounds
	// both down.
	unsigned line_height() const { return base * 3 / 2; }
	unsigned baseline() const { return base * 7 / 6; }
};

// Reads the header "base first last", then one "w h left top" record per code from first to last.
// Each glyph's x is the running sum of the widths before it, so the strip holds the glyphs packed
// without gaps.
bitmap_font load_font(const std::string& metric_file)
{
	bitmap_font f;
	std::ifstream in(metric_file);
	// Rejects an unreadable header and an empty or reversed code range before any record is read.
	if (!(in >> f.base >> f.first >> f.last) || f.last < f.first)
		throw tool_error("cannot read font metric file " + metric_file);
	unsigned x = 0;
	for (unsigned c = f.first; c <= f.last; ++c) {
		bitmap_font::glyph g{};
		if (!(in >> g.w >> g.h >> g.left >> g.top))
			throw tool_error(metric_file + ": record of code " + std::to_string(c) + " unreadable");
		g.x = x;
		x += g.w;
		f.glyphs.push_back(g);
	}
	// Removes the 7 characters of ".metric". run only passes names that end in it.
	std::string png = metric_file.substr(0, metric_file.size() - 7) + ".png";
	f.strip = read_picture_rgba(png);
	// Only the strip's width is checked against the packed glyphs; its height is not compared with
	// the glyphs' heights.
	if (f.strip.width < x)
		throw tool_error(png + ": narrower than the glyph widths add up to");
	return f;
}

// Latin-1 codes of a UTF-8 text (two-byte forms only; others are skipped).
std::vector<unsigned> latin1(const std::string& s)
{
	// Decodes two-byte UTF-8 forms by joining the lead byte's low five bits with the next byte's
	// low six bits. Lead bytes of longer forms and stray continuation bytes match neither test and
	// are dropped one by one. A lead byte at the very end is dropped too.
	std::vector<unsigned> out;
	for (size_t i = 0; i < s.size(); ++i) {
		auto b = uint8_t(s[i]);
		if (b < 0x80)
			out.push_back(b);
		else if ((b & 0xe0) == 0xc0 && i + 1 < s.size())
			out.push_back(((b & 0x1f) << 6) | (uint8_t(s[++i]) & 0x3f));
	}
	return out;
}

// Prints like the game: the glyph of each code at the pen, top at y + baseline - top,
// blank as wide as 'x', one pixel of spacing after each glyph. Returns the pen's end.
int print(cairo_t* cr, const bitmap_font& f, int x, int y,
	  const std::string& text, const rgb& colour)
{
	const unsigned spacing = 1;
	// The width of a blank comes from the 'x' glyph, or is 8 when the font has no 'x'.
	unsigned blank = ('x' >= f.first && 'x' <= f.last) ? f.glyphs['x' - f.first].w : 8;
	for (unsigned code : latin1(text)) {
		// A space is handled before the range check, so it advances the pen even when code 32 has
		// no glyph.
		if (code == 32) {
			x += int(blank);
			continue;
		}
		// Codes without a glyph are skipped and leave the pen where it is.
		if (code < f.first || code > f.last)
			continue;
		const auto& g = f.glyphs[code - f.first];
		// A glyph of zero width or height draws nothing, but the pen still advances by its width
		// plus the spacing.
		if (g.w && g.h) {
			// Builds a solid-coloured RGBA patch whose alpha comes from the strip's first channel,
			// which holds the coverage.
			raster glyph(g.w, g.h, 4);
			for (unsigned gy = 0; gy < g.h; ++gy)
				for (unsigned gx = 0; gx < g.w; ++gx) {
					uint8_t* p = glyph.at(gx, gy);
					p[0] = uint8_t(colour.r * 255);
					p[1] = uint8_t(colour.g * 255);
					p[2] = uint8_t(colour.b * 255);
					p[3] = f.strip.at(g.x + gx, gy)[0];
				}
			// With baseline 18 and a glyph top of 12, the glyph's top row lands 6 pixels below y.
			paint_raster(cr, glyph, x, y + int(f.baseline()) - g.top);
		}
		x += int(g.w + spacing);
	}
	return x;
}

struct entry
{
	std::string name;
	raster picture;		// empty for fonts
	bool is_font = false;
	bitmap_font font;
};

// Draws an 8-pixel grey checkerboard behind a picture so that its transparent parts show. The clip
// trims the partial cells at the right and bottom edges.
void checker(cairo_t* cr, double x, double y, double w, double h)
{
	cairo_save(cr);
	cairo_rectangle(cr, x, y, w, h);
	cairo_clip(cr);
	for (int j = 0; j * 8 < h; ++j)
		for (int i = 0; i * 8 < w; ++i) {
			double v = ((i + j) % 2) ? 0.42 : 0.36;
			cairo_set_source_rgb(cr, v, v, v);
			cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
			cairo_fill(cr);
		}
	cairo_restore(cr);
}


// A tile of a theme row picture.
raster tile(const raster& row, unsigned index)
{
	unsigned side = row.height;
	raster t(side, side, 4);
	for (unsigned y = 0; y < side; ++y)
		for (unsigned x = 0; x < side; ++x)
			std::copy_n(row.at(index * side + x, y), 4, t.at(x, y));
	return t;
}

// Draws a picture stretched over a rectangle with nearest filtering, as the game does.
void stretch(cairo_t* cr, const raster& r, double x, double y, double w, double h)
{
	// Frames smaller than two tiles give zero or negative sizes here. Without this return they
	// would collapse or mirror the scale.
	if (w <= 0 || h <= 0)
		return;
	canvas src(r);
	cairo_save(cr);
	cairo_translate(cr, x, y);
	// Maps the whole picture onto w by h. Nearest filtering keeps the pixels blocky.
	cairo_scale(cr, w / r.width, h / r.height);
	cairo_set_source_surface(cr, src.surface(), 0, 0);
	cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
	cairo_paint(cr);
	cairo_restore(cr);
}

// A mock-up of a dialogue drawn with a theme's tiles the way the widgets draw them:
// frames, fills, a title bar, buttons, a check box, a list with its scroll bar.
struct theme_preview
{
	std::string name;
	raster elements, icons;
	const bitmap_font* font = nullptr;
	rgb text, highlight, disabled;

	// Eight tiles starting at b draw the border: corners and edges clockwise from the top-left
	// corner. Raised frames start at tile 2, sunken ones at tile 10. Corners keep the tile size;
	// edges stretch between them.
	void frame(cairo_t* cr, int x, int y, int w, int h, bool out) const
	{
		int fs = int(elements.height), b = out ? 2 : 10;
		stretch(cr, tile(elements, b + 0), x, y, fs, fs);
		stretch(cr, tile(elements, b + 1), x + fs, y, w - 2 * fs, fs);
		stretch(cr, tile(elements, b + 2), x + w - fs, y, fs, fs);
		stretch(cr, tile(elements, b + 3), x + w - fs, y + fs, fs, h - 2 * fs);
		stretch(cr, tile(elements, b + 4), x + w - fs, y + h - fs, fs, fs);
		stretch(cr, tile(elements, b + 5), x + fs, y + h - fs, w - 2 * fs, fs);
		stretch(cr, tile(elements, b + 6), x, y + h - fs, fs, fs);
		stretch(cr, tile(elements, b + 7), x, y + fs, fs, h - 2 * fs);
	}
	// The fill is inset by one tile on every side, and the frame is drawn over its edge
	// afterwards.
	void area(cairo_t* cr, int x, int y, int w, int h, bool out, unsigned fill_tile) const
	{
		int fs = int(elements.height);
		stretch(cr, tile(elements, fill_tile), x + fs, y + fs, w - 2 * fs, h - 2 * fs);
		frame(cr, x, y, w, h, out);
	}
	void label(cairo_t* cr, int x, int y, const std::string& t, const rgb& c, bool centre = false, int w = 0) const
	{
		int tw = 0;
		if (centre) {
			// Centring measures the text the same way print advances: glyph width plus 1, a blank
			// for space, nothing for missing codes. Unlike print, it does not check that 'x' is in
			// the font.
			unsigned blank = font->glyphs['x' - font->first].w;
			for (unsigned code : latin1(t))
				tw += int(code == 32 ? blank : (code >= font->first && code <= font->last ? font->glyphs[code - font->first].w + 1 : 0));
			x += (w - tw) / 2;
		}
		// The shadow goes first, 2 pixels down and right, so the coloured text covers it.
		print(cr, *font, x + 2, y + 2, t, {0, 0, 0});	// the widgets' drop shadow
		print(cr, *font, x, y, t, c);
	}
	void draw(cairo_t* cr, int x0, int y0, int w, int h) const
	{
		// fs is the side of an element tile and is the side of an icon. All positions below are
		// derived from these and the font's line height.
		int fs = int(elements.height), fh = int(font->line_height()), is = int(icons.height);
		area(cr, x0, y0, w, h, true, 0);
		// The title bar uses tile 1 stretched to one text line under the top frame.
		stretch(cr, tile(elements, 1), x0 + fs, y0 + fs, w - 2 * fs, fh);
		label(cr, x0, y0 + fs, "Options", text, true, w);
		int y = y0 + 2 * fs + fh + 10;
		// check boxes
		stretch(cr, tile(icons, 3), x0 + 16, y + (fh - is) / 2, is, is);
		label(cr, x0 + 16 + is + fs, y, "Realistic torpedoes", text);
		stretch(cr, tile(icons, 2), x0 + 16, y + fh + 6 + (fh - is) / 2, is, is);
		label(cr, x0 + 16 + is + fs, y + fh + 6, "Time compression", disabled);
		// list with a scroll bar
		int ly = y + 2 * fh + 20, lh = h - (ly - y0) - fh - 4 * fs - 20, lw = w / 2;
		area(cr, x0 + 16, ly, lw, lh, false, 1);
		const char* lines[] = {"Convoy battle", "Happy times", "Wolf pack", "Black pit", "Last patrol"};
		// A line is drawn only if it fits inside the list's frame, so a short list shows fewer
		// lines.
		for (int i = 0; i < 5 && (i + 1) * fh < lh - 2 * fs; ++i) {
			if (i == 1)
				stretch(cr, tile(elements, 0), x0 + 16 + fs, ly + fs + i * fh, lw - 2 * fs - is - 2 * fs, fh);
			label(cr, x0 + 16 + fs + 2, ly + fs + i * fh, lines[i], i == 1 ? highlight : text);
		}
		// The scroll bar sits inside the list's right edge. Its arrow buttons are one icon plus a
		// frame on each side.
		int sx = x0 + 16 + lw - is - 2 * fs;
		area(cr, sx, ly, is + 2 * fs, is + 2 * fs, true, 19);
		stretch(cr, tile(icons, 0), sx + fs, ly + fs, is, is);
		area(cr, sx, ly + lh - is - 2 * fs, is + 2 * fs, is + 2 * fs, true, 19);
		stretch(cr, tile(icons, 1), sx + fs, ly + lh - is - fs, is, is);
		// The track fills the space between the two arrow buttons; the thumb covers a third of it,
		// starting a quarter of the way down.
		int track = ly + is + 2 * fs, track_h = lh - 2 * (is + 2 * fs);
		area(cr, sx, track, is + 2 * fs, track_h, false, 18);
		area(cr, sx, track + track_h / 4, is + 2 * fs, track_h / 3, true, 19);
		// buttons, one under the mouse
		int bw = 110, bh = fh + 4 * fs, by = y0 + h - bh - 2 * fs;
		area(cr, x0 + w - 2 * bw - 40, by, bw, bh, true, 0);
		label(cr, x0 + w - 2 * bw - 40, by + 2 * fs, "Ok", highlight, true, bw);
		area(cr, x0 + w - bw - 20, by, bw, bh, true, 0);
		label(cr, x0 + w - bw - 20, by + 2 * fs, "Cancel", text, true, bw);
		// a sunken text field
		area(cr, x0 + w / 2 + 40, ly, w / 2 - 60, fh + 4 * fs, false, 1);
		label(cr, x0 + w / 2 + 40 + 2 * fs, ly + 2 * fs, "Kptlt. Wendt", text);
	}
};

void run(int argc, char** argv)
{
	// Only the output, the label font and the folder are required; an empty file list gives a
	// sheet with just the title.
	if (argc < 4)
		throw tool_error("usage: contact_sheet <output.png> <label font file> <data dir> <file>...");
	std::string output = argv[1];
	font_face label(argv[2]);
	std::string dir = argv[3];
	if (!dir.empty() && dir.back() != '/')
		dir += '/';
	std::vector<entry> pictures, fonts;
	for (int i = 4; i < argc; ++i) {
		entry e;
		e.name = argv[i];
		// A name longer than ".metric" that ends in it is a font; any other name is read as a
		// picture.
		if (e.name.size() > 7 && e.name.substr(e.name.size() - 7) == ".metric") {
			e.is_font = true;
			e.font = load_font(dir + e.name);
			fonts.push_back(std::move(e));
		} else {
			e.picture = read_picture_rgba(dir + e.name);
			pictures.push_back(std::move(e));
		}
	}
	// theme previews, for each theme whose pictures and font are in the set
	std::vector<theme_preview> previews;
	// Returns a pointer into pictures or fonts. This is valid because neither vector changes after
	// loading; p.font relies on the same.
	auto find = [&](const std::string& n) -> const entry* {
		for (const auto* list : {&pictures, &fonts})
			for (const entry& e : *list)
				if (e.name == n)
					return &e;
		return nullptr;
	};
	// A theme preview is made only when its element row, its icon row and its font are all in the
	// set.
	for (const char* look : {"menu", "game"}) {
		const entry* el = find(std::string("textures/widgetelements_") + look + ".png");
		const entry* ic = find(std::string("textures/widgeticons_") + look + ".png");
		const entry* ft = find(look == std::string("menu") ? "fonts/font_typenr16.metric" : "fonts/font_vtremington12.metric");
		if (!el || !ic || !ft)
			continue;
		theme_preview p;
		p.name = std::string("theme preview: ") + look;
		p.elements = el->picture;
		p.icons = ic->picture;
		p.font = &ft->font;
		p.text = rgb::bytes(182, 146, 137);
		p.highlight = rgb::bytes(240, 217, 127);
		p.disabled = look == std::string("menu") ? rgb::bytes(92, 72, 68) : rgb::bytes(64, 64, 64);
		previews.push_back(p);
	}
	// Two previews are 2 * (676 + 16) + 16 = 1400 wide, which fills the sheet exactly.
	const int preview_w = 2 * cell_w + margin, preview_h = 300;
	int previews_h = previews.empty() ? 0 : preview_h + label_h + margin;

	// The second and third lines hold two-byte UTF-8 letters, to test the fonts' codes above 127
	// through latin1.
	const std::vector<std::string> specimen = {
		"The quick brown fox jumps over the lazy dog. 0123456789",
		"Kurs 270\xc2\xb0, Fahrt 12 kn, Tiefe 40 m - Gr\xc3\xb6\xc3\x9f" "e, \xc3\x84rger, \xc3\x9c" "berwasser, Fa\xc3\x9f",
		"ABCDEFGHIJKLMNOPQRSTUVWXYZ \xc3\xa4\xc3\xb6\xc3\xbc \xc3\xa9\xc3\xa8\xc3\xa0\xc3\xa7 \xc2\xa3$%&/()=?!@#",
	};
	// Rounds up, so 9 pictures take 3 rows of 290 pixels each.
	int rows = int((pictures.size() + columns - 1) / columns);
	int pictures_h = rows * (thumb_h + label_h + margin);
	int font_h = 0;
	for (const entry& e : fonts)
		font_h += label_h + int(e.font.line_height()) * int(specimen.size()) * 2 + margin * 2;
	int height = margin * 2 + 40 + pictures_h + previews_h + font_h;

	canvas cv(sheet_width, unsigned(height));
	cairo_t* cr = cv.cr();
	set_colour(cr, sheet_bg);
	cairo_paint(cr);
	cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
	draw_text(cr, label, 22, margin, margin + 24, "Kelvane generated data - contact sheet");

	int y0 = margin + 40;
	for (size_t i = 0; i < pictures.size(); ++i) {
		const entry& e = pictures[i];
		int col = int(i % columns), row = int(i / columns);
		double cx = margin + col * (cell_w + margin);
		double cy = y0 + row * (thumb_h + label_h + margin);
		// A 64 x 64 picture gets min(330/64, 240/64) = 3.75, floored to 3, and is shown at 192 x
		// 192. A 1024 x 512 picture gets about 0.32.
		double s = std::min(double(cell_w) / e.picture.width, double(thumb_h) / e.picture.height);
		if (s > 1)
			s = std::floor(s);	// small pictures grow by whole steps, pixels stay sharp
		double w = e.picture.width * s, h = e.picture.height * s;
		double px = cx + (cell_w - w) / 2, py = cy + (thumb_h - h) / 2;
		checker(cr, px, py, w, h);
		// At whole-number enlargements nearest filtering is used; smaller factors go through
		// paint_raster with the factor.
		if (s >= 1) {
			canvas src(e.picture);
			cairo_save(cr);
			cairo_translate(cr, px, py);
			cairo_scale(cr, s, s);
			cairo_set_source_surface(cr, src.surface(), 0, 0);
			cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
			cairo_paint(cr);
			cairo_restore(cr);
		} else {
			paint_raster(cr, e.picture, px, py, s);
		}
		cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
		std::string caption = e.name + "  (" + std::to_string(e.picture.width) + "x" +
			std::to_string(e.picture.height) + ")";
		draw_text(cr, label, 13, cx + cell_w / 2.0, cy + thumb_h + 20, caption, align::centre);
	}

	for (size_t i = 0; i < previews.size(); ++i) {
		int px = margin + int(i) * (preview_w + margin), py = y0 + pictures_h;
		// over a part of the title picture, as the menus are
		if (const entry* back = find("images/titlebackgr.jpg")) {
			cairo_save(cr);
			cairo_rectangle(cr, px, py, preview_w, preview_h);
			cairo_clip(cr);
			paint_raster(cr, back->picture, px - 200, py - 300);
			cairo_restore(cr);
		}
		previews[i].draw(cr, px + 60, py + 20, preview_w - 120, preview_h - 40);
		cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
		draw_text(cr, label, 13, px + preview_w / 2.0, py + preview_h + 20, previews[i].name, align::centre);
	}

	int y = y0 + pictures_h + previews_h;
	for (const entry& e : fonts) {
		cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
		draw_text(cr, label, 14, margin, y + 22, e.name + "  (base height " + std::to_string(e.font.base) +
			  ", line height " + std::to_string(e.font.line_height()) + ")");
		y += label_h;
		// One block holds the three specimen lines plus half a margin. The dark block and the
		// light block each take one.
		int block = int(e.font.line_height()) * int(specimen.size()) + margin / 2;
		// light on dark, as on the screens, and dark on paper, as in the logbook
		cairo_rectangle(cr, margin, y, sheet_width - 2 * margin, block);
		cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
		cairo_fill(cr);
		for (size_t l = 0; l < specimen.size(); ++l)
			print(cr, e.font, margin + 8, y + margin / 4 + int(l * e.font.line_height()), specimen[l], {1, 1, 1});
		y += block;
		cairo_rectangle(cr, margin, y, sheet_width - 2 * margin, block);
		cairo_set_source_rgb(cr, 0.86, 0.82, 0.72);
		cairo_fill(cr);
		for (size_t l = 0; l < specimen.size(); ++l)
			print(cr, e.font, margin + 8, y + margin / 4 + int(l * e.font.line_height()), specimen[l], {0.1, 0.08, 0.2});
		y += block + margin;
	}
	// Writes the sheet with three channels; the background fills every pixel, so there is no
	// transparency to keep.
	write_png(output, cv.to_raster(3));
}

}

// Handles failures the same way tool_main does. The argument count is checked in run instead.
int main(int argc, char** argv)
{
	try {
		run(argc, argv);
	} catch (const std::exception& e) {
		std::fprintf(stderr, "contact_sheet: %s\n", e.what());
		return 1;
	}
	return 0;
}
