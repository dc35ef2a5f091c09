// Values written as text with a standard stream's default settings.
#pragma once

#include <sstream>
#include <string>

/// v written to a fresh string stream (a float keeps at most six significant digits).
template <class T>
std::string str(const T& v)
{
	std::ostringstream oss;
	oss << v;
	return oss.str();
}

/// Appends a character of the Basic Multilingual Plane (below 0x10000) as UTF-8.
inline void append_utf8(std::string& out, char32_t c)
{
	if (c < 0x80) {
		out += char(c);
	} else if (c < 0x800) {
		out += char(0xc0 | (c >> 6));
		out += char(0x80 | (c & 0x3f));
	} else {
		out += char(0xe0 | (c >> 12));
		out += char(0x80 | ((c >> 6) & 0x3f));
		out += char(0x80 | (c & 0x3f));
	}
}

/// v right-aligned in a field of the given width, padded with fill; longer values are not cut.
template <class T>
std::string str_wf(const T& v, unsigned width, char fill)
{
	std::ostringstream oss;
	oss.width(width);
	oss.fill(fill);
	oss << v;
	return oss.str();
}
