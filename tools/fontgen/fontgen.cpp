// fontgen: renders the character codes 32 to 255 (Latin-1) of a scalable font file with
// FreeType into the game's bitmap font form: base.png, an 8-bit grey strip holding every
// glyph side by side in code order, and base.metric, the text file of glyph sizes.
//
// usage: fontgen <font file> <pixel size> <output base> [options]
//   --embolden <n>   thicken outlines by n/64 pixel (for faces that are too light)
//   --gamma <g>      coverage to the power 1/g (above 1 darkens thin strokes)
//   --light          light hinting (vertical only) instead of the font's own
//   --fallback <f>   a second font file for codes the first one lacks
//   --spacing <n>    the letter spacing the game adds after each glyph (default 1)
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "common/raster.h"

namespace {

constexpr unsigned first_code = 32;
constexpr unsigned last_code = 255;

struct options
{
	std::string font_file, output_base, fallback_file;
	unsigned pixel_size = 0;
	long embolden = 0;
	double gamma = 1.0;
	bool light = false;
	unsigned spacing = 1;
};

// One rendered glyph, before it is placed in its cell.
struct glyph
{
	int advance = 0;		// pen advance in pixels
	int left = 0, top = 0;		// bitmap offset from the pen position and baseline (y up)
	unsigned bw = 0, bh = 0;	// bitmap size
	std::vector<uint8_t> coverage;	// bw * bh bytes
};

// A glyph as the game stores it: a cell as wide as its advance (before spacing) that
// holds all the ink, rows from the glyph's top row down.
struct cell
{
	unsigned width = 0, height = 0;
	int left = 0, top = 0;
	int ink_x = 0;			// column of the bitmap's left edge inside the cell
	const glyph* g = nullptr;
};

options parse(int argc, char** argv)
{
	if (argc < 4)
		throw tool_error("usage: fontgen <font file> <pixel size> <output base> [--embolden n] [--gamma g] [--light] [--fallback file] [--spacing n]");
	options o;
	o.font_file = argv[1];
	o.pixel_size = unsigned(std::stoul(argv[2]));
	o.output_base = argv[3];
	for (int i = 4; i < argc; ++i) {
		std::string a = argv[i];
		auto value = [&]() -> std::string {
			if (i + 1 >= argc)
				throw tool_error("fontgen: " + a + " needs a value");
			return argv[++i];
		};
		if (a == "--embolden")
			o.embolden = std::stol(value());
		else if (a == "--gamma")
			o.gamma = std::stod(value());
		else if (a == "--light")
			o.light = true;
		else if (a == "--fallback")
			o.fallback_file = value();
		else if (a == "--spacing")
			o.spacing = unsigned(std::stoul(value()));
		else
			throw tool_error("fontgen: unknown option " + a);
	}
	if (o.pixel_size < 4 || o.pixel_size > 128)
		throw tool_error("fontgen: pixel size out of range 4..128");
	return o;
}

struct ft_library
{
	FT_Library lib = nullptr;
	ft_library()
	{
		if (FT_Init_FreeType(&lib) != 0)
			throw tool_error("cannot initialise FreeType");
	}
	~ft_library() { FT_Done_FreeType(lib); }
};

struct ft_face
{
	FT_Face face = nullptr;
	ft_face(FT_Library lib, const std::string& file, unsigned px)
	{
		if (FT_New_Face(lib, file.c_str(), 0, &face) != 0)
			throw tool_error("cannot read font file " + file);
		if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
			throw tool_error(file + ": no Unicode character map");
		if (FT_Set_Pixel_Sizes(face, 0, px) != 0)
			throw tool_error(file + ": cannot set the pixel size");
	}
	~ft_face() { FT_Done_Face(face); }
};

// Renders one code; false when the face has no glyph for it.
bool render(FT_Face face, unsigned code, const options& o, glyph& out)
{
	FT_UInt index = FT_Get_Char_Index(face, code);
	if (index == 0)
		return false;
	FT_Int32 flags = FT_LOAD_DEFAULT | (o.light ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL);
	if (FT_Load_Glyph(face, index, flags) != 0)
		throw tool_error(o.font_file + ": cannot load the glyph of code " + std::to_string(code));
	FT_GlyphSlot slot = face->glyph;
	if (o.embolden != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
		FT_Outline_Embolden(&slot->outline, o.embolden);
	if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
		throw tool_error(o.font_file + ": cannot render the glyph of code " + std::to_string(code));
	const FT_Bitmap& bm = slot->bitmap;
	// The unhinted advance keeps the text's colour even; hinted advances run loose.
	out.advance = int((slot->linearHoriAdvance + 0x8000) >> 16);
	if (o.embolden != 0)
		out.advance += int((o.embolden + 32) >> 6);
	out.left = slot->bitmap_left;
	out.top = slot->bitmap_top;
	out.bw = bm.width;
	out.bh = bm.rows;
	out.coverage.assign(size_t(out.bw) * out.bh, 0);
	for (unsigned y = 0; y < out.bh; ++y)
		for (unsigned x = 0; x < out.bw; ++x) {
			double c = bm.buffer[long(y) * bm.pitch + x] / 255.0;
			if (o.gamma != 1.0)
				c = std::pow(c, 1.0 / o.gamma);
			out.coverage[size_t(y) * out.bw + x] = uint8_t(std::lround(c * 255.0));
		}
	return true;
}

// Cuts empty rows and columns off a bitmap (fonts may pad bitmaps).
void trim(glyph& g)
{
	unsigned x0 = g.bw, x1 = 0, y0 = g.bh, y1 = 0;
	for (unsigned y = 0; y < g.bh; ++y)
		for (unsigned x = 0; x < g.bw; ++x)
			if (g.coverage[size_t(y) * g.bw + x] != 0) {
				x0 = std::min(x0, x); x1 = std::max(x1, x + 1);
				y0 = std::min(y0, y); y1 = std::max(y1, y + 1);
			}
	if (x0 >= x1) {
		g.bw = g.bh = 0;
		g.coverage.clear();
		return;
	}
	std::vector<uint8_t> c(size_t(x1 - x0) * (y1 - y0));
	for (unsigned y = y0; y < y1; ++y)
		for (unsigned x = x0; x < x1; ++x)
			c[size_t(y - y0) * (x1 - x0) + (x - x0)] = g.coverage[size_t(y) * g.bw + x];
	g.left += int(x0);
	g.top -= int(y0);
	g.bw = x1 - x0;
	g.bh = y1 - y0;
	g.coverage = std::move(c);
}

void run(const options& o)
{
	ft_library lib;
	ft_face main_face(lib.lib, o.font_file, o.pixel_size);
	std::unique_ptr<ft_face> fallback;
	if (!o.fallback_file.empty())
		fallback = std::make_unique<ft_face>(lib.lib, o.fallback_file, o.pixel_size);

	std::vector<glyph> glyphs(last_code - first_code + 1);
	std::vector<unsigned> missing;
	for (unsigned code = first_code; code <= last_code; ++code) {
		glyph& g = glyphs[code - first_code];
		if (code >= 127 && code < 160)
			continue;	// C1 control codes: no glyph, no room
		bool ok = render(main_face.face, code, o, g);
		if (!ok && fallback)
			ok = render(fallback->face, code, o, g);
		if (!ok && code == 160)
			ok = render(main_face.face, 32, o, g);	// no-break space looks like a blank
		if (!ok && code == 173)
			ok = render(main_face.face, '-', o, g);	// soft hyphen shows as a hyphen
		if (!ok) {
			missing.push_back(code);
			continue;
		}
		trim(g);
	}
	if (!missing.empty()) {
		std::string list;
		for (unsigned c : missing)
			list += " " + std::to_string(c);
		throw tool_error(o.font_file + ": no glyph for the codes" + list);
	}

	// Ascent and descent of the letters and digits decide the line layout (punctuation
	// of some faces is oversized; accents may reach a little above the line).
	int ascent = 1, descent = 0;
	for (unsigned code = 33; code < 127; ++code) {
		const glyph& g = glyphs[code - first_code];
		if (g.bh == 0 || !std::isalnum(int(code)))
			continue;
		ascent = std::max(ascent, g.top);
		descent = std::max(descent, int(g.bh) - g.top);
	}
	// The game puts the baseline 7/6 of the base height below a line's top and advances
	// lines by 3/2 of it: choose the smallest base height that fits the ascent above the
	// baseline and a line with a fifth of leading (1.2 x (ascent + descent)) in the advance.
	unsigned base = unsigned(std::max((ascent * 6 + 6) / 7, ((ascent + descent) * 4 + 4) / 5));

	std::vector<cell> cells(glyphs.size());
	unsigned strip_w = 0, strip_h = 1;
	for (size_t i = 0; i < glyphs.size(); ++i) {
		const glyph& g = glyphs[i];
		cell& c = cells[i];
		c.g = &g;
		if (first_code + i >= 127 && first_code + i < 160)
			continue;
		// The cell starts at the pen or at the ink, whichever is further left, and ends
		// where the next glyph starts (advance less the spacing) or at the ink's right
		// end: overhanging ink widens the cell rather than being cut off.
		int start = std::min(0, g.left);
		int end = std::max(g.advance - int(o.spacing), g.left + int(g.bw));
		end = std::max(end, start + 1);
		c.width = unsigned(end - start);
		c.ink_x = g.left - start;
		c.left = g.left;
		c.height = g.bh;
		c.top = g.bh ? g.top : 0;
		strip_w += c.width;
		strip_h = std::max(strip_h, c.height);
	}

	raster strip(std::max(strip_w, 1u), strip_h, 1);
	unsigned x = 0;
	for (const cell& c : cells) {
		for (unsigned y = 0; y < c.g->bh; ++y)
			for (unsigned gx = 0; gx < c.g->bw; ++gx)
				strip.at(x + c.ink_x + gx, y)[0] = c.g->coverage[size_t(y) * c.g->bw + gx];
		x += c.width;
	}
	write_png(o.output_base + ".png", strip);

	make_parent_dirs(o.output_base + ".metric");
	std::ofstream m(o.output_base + ".metric");
	m << base << ' ' << first_code << ' ' << last_code << '\n';
	for (const cell& c : cells)
		m << c.width << ' ' << c.height << ' ' << c.left << ' ' << c.top << '\n';
	m.close();
	if (!m)
		throw tool_error("failed to write " + o.output_base + ".metric");
}

}

int main(int argc, char** argv)
{
	try {
		run(parse(argc, argv));
	} catch (const std::exception& e) {
		std::fprintf(stderr, "fontgen: %s\n", e.what());
		return 1;
	}
	return 0;
}
