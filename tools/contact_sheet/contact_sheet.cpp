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

constexpr int sheet_width = 1400;
constexpr int columns = 4;
constexpr int margin = 16;
constexpr int cell_w = (sheet_width - margin * (columns + 1)) / columns;
constexpr int thumb_h = 240;
constexpr int label_h = 34;

const rgb sheet_bg = rgb::bytes(44, 46, 50);

struct bitmap_font
{
	unsigned base = 0, first = 0, last = 0;
	struct glyph { unsigned w, h; int left, top; unsigned x; };
	std::vector<glyph> glyphs;
	raster strip;		// RGBA, coverage in every channel

	unsigned line_height() const { return base * 3 / 2; }
	unsigned baseline() const { return base * 7 / 6; }
};

bitmap_font load_font(const std::string& metric_file)
{
	bitmap_font f;
	std::ifstream in(metric_file);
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
	std::string png = metric_file.substr(0, metric_file.size() - 7) + ".png";
	f.strip = read_picture_rgba(png);
	if (f.strip.width < x)
		throw tool_error(png + ": narrower than the glyph widths add up to");
	return f;
}

// Latin-1 codes of a UTF-8 text (two-byte forms only; others are skipped).
std::vector<unsigned> latin1(const std::string& s)
{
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
	unsigned blank = ('x' >= f.first && 'x' <= f.last) ? f.glyphs['x' - f.first].w : 8;
	for (unsigned code : latin1(text)) {
		if (code == 32) {
			x += int(blank);
			continue;
		}
		if (code < f.first || code > f.last)
			continue;
		const auto& g = f.glyphs[code - f.first];
		if (g.w && g.h) {
			raster glyph(g.w, g.h, 4);
			for (unsigned gy = 0; gy < g.h; ++gy)
				for (unsigned gx = 0; gx < g.w; ++gx) {
					uint8_t* p = glyph.at(gx, gy);
					p[0] = uint8_t(colour.r * 255);
					p[1] = uint8_t(colour.g * 255);
					p[2] = uint8_t(colour.b * 255);
					p[3] = f.strip.at(g.x + gx, gy)[0];
				}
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

void run(int argc, char** argv)
{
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
		if (e.name.size() > 7 && e.name.substr(e.name.size() - 7) == ".metric") {
			e.is_font = true;
			e.font = load_font(dir + e.name);
			fonts.push_back(std::move(e));
		} else {
			e.picture = read_picture_rgba(dir + e.name);
			pictures.push_back(std::move(e));
		}
	}
	const std::vector<std::string> specimen = {
		"The quick brown fox jumps over the lazy dog. 0123456789",
		"Kurs 270\xc2\xb0, Fahrt 12 kn, Tiefe 40 m - Gr\xc3\xb6\xc3\x9f" "e, \xc3\x84rger, \xc3\x9c" "berwasser, Fa\xc3\x9f",
		"ABCDEFGHIJKLMNOPQRSTUVWXYZ \xc3\xa4\xc3\xb6\xc3\xbc \xc3\xa9\xc3\xa8\xc3\xa0\xc3\xa7 \xc2\xa3$%&/()=?!@#",
	};
	int rows = int((pictures.size() + columns - 1) / columns);
	int pictures_h = rows * (thumb_h + label_h + margin);
	int font_h = 0;
	for (const entry& e : fonts)
		font_h += label_h + int(e.font.line_height()) * int(specimen.size()) * 2 + margin * 2;
	int height = margin * 2 + 40 + pictures_h + font_h;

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
		double s = std::min(double(cell_w) / e.picture.width, double(thumb_h) / e.picture.height);
		if (s > 1)
			s = std::floor(s);	// small pictures grow by whole steps, pixels stay sharp
		double w = e.picture.width * s, h = e.picture.height * s;
		double px = cx + (cell_w - w) / 2, py = cy + (thumb_h - h) / 2;
		checker(cr, px, py, w, h);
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

	int y = y0 + pictures_h;
	for (const entry& e : fonts) {
		cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
		draw_text(cr, label, 14, margin, y + 22, e.name + "  (base height " + std::to_string(e.font.base) +
			  ", line height " + std::to_string(e.font.line_height()) + ")");
		y += label_h;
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
	write_png(output, cv.to_raster(3));
}

}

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
