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
