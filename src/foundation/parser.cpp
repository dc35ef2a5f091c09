#include "foundation/parser.h"

#include "foundation/error.h"

#include <sstream>
#include <stdexcept>

namespace {
bool separator_allowed(char c)
{
	auto u = static_cast<unsigned char>(c);
	return u == '\t' || (u >= 33 && u <= 127 && u != '"');
}
}

parser::parser(const std::string& filename_, char separator_)
	: filename(filename_), separator(separator_), file(filename_)
{
	if (!file.is_open())
		throw file_read_error(filename);
	if (!next_line())
		throw ::error("Can't read in file " + filename);
	if (!separator_allowed(separator))
		throw std::invalid_argument("invalid separator!");
}

parser::~parser() = default;

bool parser::next_line()
{
	// getline stops on the end of the file and on a read failure alike, so a failing
	// read ends the file instead of being repeated.
	while (std::getline(file, current_line)) {
		++line_number;
		// Files written with CR LF line ends read like LF files.
		if (!current_line.empty() && current_line.back() == '\r')
			current_line.pop_back();
		if (current_line.empty())
			continue;
		column = 0;
		// A trailing separator ends the line in an empty quoted cell, so the empty last
		// cell is returned like any other.
		if (current_line.back() == separator)
			current_line += "\"\"";
		next_column();
		return true;
	}
	return false;
}

bool parser::next_column()
{
	const std::string& l = current_line;
	const size_t n = l.size();
	size_t p = column;
	if (p >= n)
		return false;
	cell.clear();
	enum { taken_nothing, taken_plain, taken_quoted } taken = taken_nothing;
	bool quoted = false;
	while (p < n) {
		column = std::uint32_t(p);
		const char c = l[p];
		const char d = p + 1 < n ? l[p + 1] : '\0';
		if (quoted) {
			if (c == '"' && d == '"') {
				cell += '"';
				p += 2;
			} else if (c == '"') {
				quoted = false;
				p += 1;
			} else if (c == '\\' && d == 'n') {
				cell += '\n';
				p += 2;
			} else if (c == '\\' && d == 't') {
				cell += '\t';
				p += 2;
			} else {
				cell += c;
				p += 1;
			}
			continue;
		}
		if (c == separator) {
			column = std::uint32_t(p + 1);
			return true;
		}
		if (c == ' ' || c == '\t') {
			p += 1;
		} else if (taken == taken_quoted) {
			error("error in read, character between end of string and next separator");
		} else if (c == '"') {
			if (taken == taken_plain)
				error("error in read, character before begin of string");
			taken = taken_quoted;
			quoted = true;
			p += 1;
		} else {
			cell += c;
			taken = taken_plain;
			p += 1;
		}
	}
	column = std::uint32_t(n);
	if (quoted)
		error("unterminated string");
	return true;
}

bool parser::get_cell_number(unsigned int& n) const
{
	std::istringstream iss(cell);
	unsigned int value = 0;
	iss >> value;
	if (iss.fail())
		return false;
	n = value;
	return true;
}

void parser::error(const std::string& text) const
{
	std::ostringstream oss;
	oss << "Parse error in file \"" << filename << "\", line " << line_number << ", column "
	    << column << ", error: " << text;
	throw ::error(oss.str());
}
