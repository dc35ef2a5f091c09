// Reader of separator-delimited text files, one record per line, cell by cell. Cells may be
// quoted ("" inside quotes is one quote, \n and \t are escapes); blanks and tabs outside
// quotes are dropped; empty lines are skipped; a record never spans lines. The caller walks
// the file with next_line() and next_column() and reports its own format errors through
// error(), which names the file, line and column.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

class parser
{
public:
	/// Opens the file and makes the first cell of its first non-empty line current. Throws
	/// file_read_error when it can't be opened, error when it has no non-empty line, and
	/// std::invalid_argument for a separator that is a blank, a quote, a control character
	/// other than the tab, or above 127.
	parser(const std::string& filename, char separator);
	~parser();

	parser(const parser&) = delete;
	parser& operator=(const parser&) = delete;

	/// Moves to the next non-empty line and reads its first cell; false at the end of the file.
	bool next_line();
	/// Reads the next cell of the current line; false when the line has no further cell.
	bool next_column();
	/// The current cell, quotes removed and escapes resolved.
	std::string get_cell() const { return cell; }
	/// Reads the current cell as an unsigned decimal number; true when one could be read
	/// (trailing characters are ignored, so "12abc" gives 12).
	bool get_cell_number(unsigned int& n) const;
	/// Throws error naming the file, the current line and column, and `text`.
	[[noreturn]] void error(const std::string& text) const;

	std::uint32_t get_line_number() const { return line_number; }
	std::uint32_t get_column() const { return column; }

private:
	std::string filename;
	char separator;
	std::ifstream file;
	std::string current_line;
	std::uint32_t line_number = 0;
	std::uint32_t column = 0;
	std::string cell;
};
