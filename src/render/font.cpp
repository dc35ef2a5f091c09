#include "render/font.h"

#include "foundation/error.h"
#include "foundation/str.h"
#include "render/oglext.h"
#include "render/primitives.h"
#include "render/sdl_image.h"
#include "render/texture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>

namespace {

// Codes are at most 16 bits (three-byte UTF-8); a metric file claiming more is damaged, and
// its range would only size huge tables.
constexpr long long max_code = 0xFFFF;
// Larger base heights are no font we could draw; they would overflow the line height.
constexpr long long max_base_height = 0xFFFF;

std::string metric_error_text(const std::string& base)
{
	return "error reading font metricfile for " + base;
}

/// Reads one whole number; signed so that a minus sign in front of a size is seen as damage
/// instead of wrapping round to a huge unsigned value.
bool read_number(std::istream& in, long long& v)
{
	return bool(in >> v);
}

bool is_word_break(char c)
{
	return c == ' ' || c == '\t' || c == '\n';
}

/// The value of one colour-code digit: '0'-'9' and 'a'-'f'; anything else counts 0.
unsigned hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return unsigned(c - '0');
	if (c >= 'a' && c <= 'f')
		return unsigned(c - 'a' + 10);
	return 0;
}

} // namespace

// ---- construction

font::metric font::read_metric(const std::string& base)
{
	std::ifstream in(base + ".metric");
	long long b = 0, first = 0, last = 0;
	if (!in.is_open() || !read_number(in, b) || !read_number(in, first) || !read_number(in, last))
		throw error(metric_error_text(base));
	// An empty range (first = last + 1) is a font without glyphs; anything else outside the
	// 16-bit codes is damage.
	if (b < 0 || b > max_base_height || first < 0 || first > max_code + 1 || last < -1 || last > max_code
	    || first > last + 1)
		throw error(metric_error_text(base));
	metric m;
	m.base_height = unsigned(b);
	m.first = unsigned(first);
	m.last = unsigned(last);
	m.characters.resize(std::size_t(last + 1 - first));
	for (character& ch : m.characters) {
		long long w = 0, h = 0, l = 0, t = 0;
		// Every field of every record must be there, the last record's too.
		if (!read_number(in, w) || !read_number(in, h) || !read_number(in, l) || !read_number(in, t)
		    || w < 0 || h < 0 || w > INT_MAX || h > INT_MAX || l < INT_MIN || l > INT_MAX || t < INT_MIN
		    || t > INT_MAX)
			throw error(metric_error_text(base));
		ch.width = unsigned(w);
		ch.height = unsigned(h);
		ch.left = int(l);
		ch.top = int(t);
	}
	return m;
}

font::font(const std::string& base, unsigned spacing_) : spacing(spacing_)
{
	metric m = read_metric(base);
	first_char = m.first;
	last_char = m.last;
	characters = std::move(m.characters);
	const std::size_t count = characters.size();
	textures.resize(count);

	blank_width = in_range('x') ? characters['x' - first_char].width : 8;
	height = m.base_height * 3 / 2;
	base_height = m.base_height * 7 / 6;

	// Column of each glyph in the strip: the running sum of the widths before it.
	std::vector<uint64_t> column(count);
	uint64_t strip_width = 0;
	unsigned strip_height = 0;
	for (std::size_t i = 0; i < count; ++i) {
		column[i] = strip_width;
		strip_width += characters[i].width;
		strip_height = std::max(strip_height, characters[i].height);
	}

	sdl_image img(base + ".png");
	// Locked for reading while the glyphs are copied out of it.
	surface_lock lock(img.get_SDL_Surface());
	const SDL_Surface* s = img.get_SDL_Surface();
	if (s->format->BytesPerPixel != 1)
		throw error("font: only grayscale images are supported! font " + base);
	// The metric file decides how much of the picture is read; it must not reach outside.
	if (strip_width > uint64_t(s->w) || strip_height > unsigned(s->h))
		throw error("font: glyphs reach outside the picture! font " + base);

	const auto* pixels = static_cast<const uint8_t*>(s->pixels);
	for (std::size_t i = 0; i < count; ++i) {
		const character& ch = characters[i];
		const unsigned tw = texture::next_power_of_two(ch.width), th = texture::next_power_of_two(ch.height);
		// Luminance-alpha texels: white, with the glyph's coverage as alpha.
		std::vector<uint8_t> texels(std::size_t(tw) * th * 2, 0);
		for (unsigned y = 0; y < ch.height; ++y) {
			const uint8_t* src = pixels + std::size_t(y) * s->pitch + column[i];
			uint8_t* dst = texels.data() + std::size_t(y) * tw * 2;
			for (unsigned x = 0; x < ch.width; ++x) {
				dst[2 * x] = 255;
				dst[2 * x + 1] = src[x];
			}
		}
		textures.reset(i, new texture(texels, tw, th, GL_LUMINANCE_ALPHA, texture::LINEAR, texture::CLAMP,
					      false, 1.0f, GL_TEXTURE_2D));
	}
}

font::~font() = default;

// ---- printing

void font::print_text(int x0, int y0, const std::string& text, color col, bool shadow_pass) const
{
	const unsigned n = unsigned(text.size());
	const int tab = 4 * int(height);
	colorf current(col);
	int x = x0, y = y0;
	for (unsigned pos = 0; pos < n;) {
		const unsigned c = read_character(text, pos);
		unsigned next = character_right(text, pos);
		if (c == invalid_character) {
		} else if (c == ' ') {
			x += int(blank_width);
		} else if (c == '\n') {
			x = x0;
			y += int(height);
		} else if (c == '\t') {
			if (tab > 0)
				x = x0 + ((x - x0 + tab) / tab) * tab;
		} else if (c == '$') {
			// A code cut short by the end of the text ends it.
			if (pos + 6 >= n)
				return;
			if (!shadow_pass) {
				unsigned d[6];
				for (unsigned k = 0; k < 6; ++k)
					d[k] = hex_digit(text[pos + 1 + k]);
				current = colorf(color(uint8_t(d[0] * 16 + d[1]), uint8_t(d[2] * 16 + d[3]),
						       uint8_t(d[4] * 16 + d[5]), 255));
			}
			next = pos + 7;
		} else if (in_range(c)) {
			const character& ch = characters[c - first_char];
			if (ch.width > 0 && ch.height > 0) {
				const texture& tex = *textures[c - first_char];
				const float top = float(y + int(base_height) - ch.top);
				const vector2t<float> a(float(x), top), b(float(x + int(ch.width)), top + float(ch.height));
				const vector2t<float> tc1(float(ch.width) / float(tex.get_gl_width()),
							  float(ch.height) / float(tex.get_gl_height()));
				primitives::textured_quad(a, b, tex, vector2t<float>(0, 0), tc1, current).render();
			}
			x += int(ch.width + spacing);
		}
		pos = next;
	}
}

void font::print(int x, int y, const std::string& text, color col, bool with_shadow) const
{
	if (with_shadow)
		print_text(x + 2, y + 2, text, color(0, 0, 0, col.a), true);
	print_text(x, y, text, col, false);
}

void font::print_c(int x, int y, const std::string& text, color col, bool with_shadow) const
{
	const vector2t<int> sz = get_size(text);
	print(x - sz.x / 2, y - sz.y / 2, text, col, with_shadow);
}

void font::print_hc(int x, int y, const std::string& text, color col, bool with_shadow) const
{
	const vector2t<int> sz = get_size(text);
	print(x - sz.x / 2, y, text, col, with_shadow);
}

void font::print_vc(int x, int y, const std::string& text, color col, bool with_shadow) const
{
	const vector2t<int> sz = get_size(text);
	print(x, y - sz.y / 2, text, col, with_shadow);
}

// ---- measuring

vector2t<int> font::get_size(const std::string& text) const
{
	if (text.empty())
		return vector2t<int>(0, 0);
	const unsigned n = unsigned(text.size());
	const unsigned tab = 4 * height;
	unsigned w = 0, widest = 0, h = height;
	for (unsigned pos = 0; pos < n;) {
		const unsigned c = read_character(text, pos);
		unsigned next = character_right(text, pos);
		if (c == invalid_character) {
		} else if (c == ' ') {
			w += blank_width;
		} else if (c == '\n') {
			w = 0;
			h += height;
		} else if (c == '\t') {
			if (tab > 0)
				w = (w / tab + 1) * tab;
		} else if (c == '$') {
			next = std::min(n, pos + 7);
		} else if (in_range(c)) {
			w += characters[c - first_char].width + spacing;
		}
		widest = std::max(widest, w);
		pos = next;
	}
	// A last line without anything of width (after a final newline, or only colour codes)
	// adds no height.
	if (w == 0)
		h -= height;
	return vector2t<int>(int(widest), int(h));
}

unsigned font::get_char_width(unsigned code) const
{
	if (code == ' ')
		return blank_width;
	return in_range(code) ? characters[code - first_char].width : 0;
}

// ---- UTF-8

unsigned font::read_character(const std::string& text, unsigned pos)
{
	const std::size_t n = text.size();
	if (pos >= n)
		return invalid_character;
	const auto byte = [&](std::size_t i) { return unsigned(uint8_t(text[i])); };
	const unsigned b = byte(pos);
	if (b < 0x80)
		return b;
	if ((b & 0xE0) == 0xC0 && pos + 1 < n)
		return ((b & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
	if ((b & 0xF0) == 0xE0 && pos + 2 < n)
		return ((b & 0x0F) << 12) | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
	return invalid_character;
}

unsigned font::character_right(const std::string& text, unsigned pos)
{
	const unsigned n = unsigned(text.size());
	if (pos >= n)
		return pos;
	const unsigned b = uint8_t(text[pos]);
	if (b < 0x80)
		return pos + 1;
	if ((b & 0xE0) == 0xC0)
		return pos + 1 < n ? pos + 2 : n;
	if ((b & 0xF0) == 0xE0)
		return pos + 2 < n ? pos + 3 : n;
	return pos + 1;
}

unsigned font::character_left(const std::string& text, unsigned pos)
{
	if (pos == 0)
		return 0;
	// Positions past the end step back from the end.
	pos = std::min(pos, unsigned(text.size()));
	if (pos == 0)
		return 0;
	const auto byte = [&](unsigned i) { return unsigned(uint8_t(text[i])); };
	if (byte(pos - 1) < 0x80)
		return pos - 1;
	if (pos >= 3 && (byte(pos - 3) & 0xF0) == 0xE0)
		return pos - 3;
	if (pos >= 2 && (byte(pos - 2) & 0xE0) == 0xC0)
		return pos - 2;
	return pos - 1;
}

std::string font::to_utf8(unsigned short code)
{
	std::string s;
	if (code != 0)
		append_utf8(s, code);
	return s;
}

// ---- word wrapping
//
// Both operations cut the text into words (runs up to the next blank, tab or newline byte);
// any run of blanks and tabs between words is one blank_width gap. They differ on purpose at
// the boundary: counting treats reaching the width as passing it, printing only passing it,
// so a text that exactly fills a line prints on one line and counts as two.

// Scans the word at pos and returns its end. On an empty line (used == 0) a word that passes
// the limit is over-long: the scan stops at the character that overflows and sets overlong.
// The sum counts colour codes as ordinary characters. `counting` selects the inclusive test.
unsigned font::scan_word(const std::string& text, unsigned pos, unsigned used, unsigned limit, bool counting,
			 bool& overlong) const
{
	overlong = false;
	const unsigned n = unsigned(text.size());
	if (pos >= n)
		return pos;
	uint64_t s = 0;
	unsigned p = pos;
	while (true) {
		s += get_char_width(read_character(text, p));
		if (used == 0 && (counting ? s >= limit : s > limit)) {
			overlong = true;
			return p;
		}
		p = character_right(text, p);
		if (p >= n || is_word_break(text[p]))
			return p;
		s += spacing;
	}
}

unsigned font::print_wrapped(int x, int y, unsigned width, unsigned line_height, const std::string& text,
			     color col, bool with_shadow, unsigned max_height) const
{
	const unsigned n = unsigned(text.size());
	const long long step = line_height != 0 ? line_height : height;
	const long long y_limit = max_height != 0 ? (long long)y + max_height : 2147483647LL;
	long long line_y = y;
	unsigned pos = 0, used = 0, limit = width;
	bool unlimited = false;
	while (true) {
		if (pos < n && text[pos] == '\n') {
			line_y += step;
			if (line_y >= y_limit)
				return pos + 1;
			used = 0;
			++pos;
			continue;
		}
		if (pos < n && (text[pos] == ' ' || text[pos] == '\t')) {
			++pos;
			continue;
		}
		bool overlong = false;
		unsigned end = scan_word(text, pos, used, limit, false, overlong);
		if (n > 0 && end == 0 && !unlimited) {
			// The text's first character alone is wider than the box: lay the text out
			// without wrapping, only newlines break its lines.
			limit = UINT_MAX;
			unlimited = true;
			pos = 0;
			continue;
		}
		if (overlong) {
			// A line must hold at least one character, else a character wider than the box
			// at the start of a line would start new lines forever.
			if (end == pos)
				end = character_right(text, pos);
			print(x, int(line_y), text.substr(pos, end - pos), col, with_shadow);
			line_y += step;
			if (line_y >= y_limit)
				return end;
			pos = end;
			continue;
		}
		const std::string word = text.substr(pos, end - pos);
		const unsigned w = unsigned(get_size(word).x);
		// A word fits when its glyphs do: the spacing after its last glyph may pass the
		// width, as the over-long scan allows. Counting it here would move a word that
		// exactly fills the width off an empty first line.
		const unsigned glyphs = w >= spacing ? w - spacing : w;
		if (uint64_t(used) + glyphs > limit) {
			line_y += step;
			if (line_y >= y_limit)
				return pos;
			used = 0;
		}
		if (!word.empty())
			print(x + int(used), int(line_y), word, col, with_shadow);
		used += w + blank_width;
		if (end >= n)
			return n;
		pos = end;
	}
}

std::pair<unsigned, unsigned> font::get_nr_of_lines_wrapped(unsigned width, const std::string& text,
							     unsigned max_lines) const
{
	const unsigned n = unsigned(text.size());
	unsigned lines = 1;
	unsigned pos = 0, used = 0, limit = width;
	bool unlimited = false;
	while (true) {
		if (pos < n && text[pos] == '\n') {
			++lines;
			if (max_lines != 0 && lines > max_lines)
				return {lines, pos + 1};
			used = 0;
			++pos;
			continue;
		}
		if (pos < n && (text[pos] == ' ' || text[pos] == '\t')) {
			++pos;
			continue;
		}
		bool overlong = false;
		unsigned end = scan_word(text, pos, used, limit, true, overlong);
		if (n > 0 && end == 0 && !unlimited) {
			limit = UINT_MAX;
			unlimited = true;
			pos = 0;
			continue;
		}
		if (overlong) {
			if (end == pos)
				end = character_right(text, pos);
			++lines;
			// The next page starts with the whole over-long word.
			if (max_lines != 0 && lines > max_lines)
				return {lines, pos};
			pos = end;
			continue;
		}
		const unsigned w = unsigned(get_size(text.substr(pos, end - pos)).x);
		if (uint64_t(used) + w >= limit) {
			++lines;
			if (max_lines != 0 && lines > max_lines)
				return {lines, pos};
			used = 0;
		}
		used += w + blank_width;
		if (end >= n)
			return {lines, n};
		pos = end;
	}
}
