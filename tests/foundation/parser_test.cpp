/*
 * Tests the separated-values parser on small files written into a scratch folder. It covers how a
 * line splits into cells, how grammar errors report file, line and column, how empty lines and
 * CRLF endings are handled, how cells convert to numbers, and which files and separators the
 * constructor refuses. The parser reads the first non-empty line as soon as it is built. get_cell
 * returns the current cell, while next_column and next_line advance and return false at the end of
 * the line or of the file. The helpers cells_of and read_all run that loop over one line and over
 * a whole file.
 */
#include "foundation/error.h"
#include "foundation/parser.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Every cell of the first line of a one-line file.
std::vector<std::string> cells_of(const scratch_folder& tmp, const std::string& line, char sep = ';')
{
	parser p(tmp.write("t.csv", line + "\n"), sep);
	// The first cell is already current right after construction, so it is taken before the first
	// next_column.
	std::vector<std::string> cells{p.get_cell()};
	while (p.next_column())
		cells.push_back(p.get_cell());
	return cells;
}

struct cells_case {
	const char* line;
	std::vector<std::string> cells;
};

TEST(parser, cells_follow_the_grammar)
{
	// Unquoted blanks are dropped everywhere, even inside a cell, while quotes keep them. A
	// doubled quote gives one quote, and backslash-n and backslash-t are escapes only inside
	// quotes; any other backslash is kept, even one just before the closing quote. A trailing
	// separator yields a final empty cell.
	const cells_case cases[] = {
		{"a;;b", {"a", "", "b"}},
		{"a;b;", {"a", "b", ""}},
		{"   ", {""}},
		{"hello world;x", {"helloworld", "x"}},
		{"\"x;y\"", {"x;y"}},
		{"\"a\"\"b\"", {"a\"b"}},
		{"\"a\\nb\"", {"a\nb"}},
		{"\"a\\tb\"", {"a\tb"}},
		{"\"a\\qb\\\"", {"a\\qb\\"}},
		{"a\\nb", {"a\\nb"}},
		{"  \"x\"  ;y", {"x", "y"}},
		{"\"two words\" ; \"\"", {"two words", ""}},
		{"1;\"Sehrohr aus-/einfahren\";\"Größe\"", {"1", "Sehrohr aus-/einfahren", "Größe"}},
	};
	scratch_folder tmp;
	for (const auto& c : cases)
		EXPECT_EQ(cells_of(tmp, c.line), c.cells) << "line: " << c.line;
}

struct error_case {
	const char* line;
	unsigned column;
	const char* text;
};

TEST(parser, grammar_errors_name_file_line_and_column)
{
	// Columns count from 0: the stray y in "x" y;z is at index 4. An unterminated string is
	// reported at the line's length, which is 4 for "abc and 7 for ok;"abc.
	const error_case cases[] = {
		{"\"x\" y;z", 4, "error in read, character between end of string and next separator"},
		{"ab\"c\"", 2, "error in read, character before begin of string"},
		{"\"abc", 4, "unterminated string"},
		{"ok;\"abc", 7, "unterminated string"},
	};
	scratch_folder tmp;
	for (const auto& c : cases) {
		const std::string path = tmp.write("t.csv", std::string("\n") + c.line + "\nnext\n");
		try {
			parser p(path, ';');
			while (p.next_column()) {
			}
			ADD_FAILURE() << "no error for " << c.line;
		} catch (const error& e) {
			EXPECT_EQ(std::string(e.what()), "Ovix error: Parse error in file \"" + path + "\", line 2, column "
					  + std::to_string(c.column) + ", error: " + c.text);
		}
	}
}

TEST(parser, quoted_cell_never_continues_on_the_next_line)
{
	scratch_folder tmp;
	// The error already comes from the constructor, because it reads the first line.
	EXPECT_THROW(parser(tmp.write("t.csv", "\"abc\ndef\"\n"), ';'), error);
}

TEST(parser, caller_error_points_after_the_last_cell_read)
{
	scratch_folder tmp;
	const std::string path = tmp.write("t.csv", "CODE;en;de\n");
	parser p(path, ';');
	try {
		// Before any next_column the column is 5, the position just past "CODE;" where the next
		// cell begins.
		p.error("refused");
	} catch (const error& e) {
		EXPECT_EQ(std::string(e.what()),
			  "Ovix error: Parse error in file \"" + path + "\", line 1, column 5, error: refused");
	}
	// After the last cell the column is the line's length.
	ASSERT_TRUE(p.next_column());
	ASSERT_TRUE(p.next_column());
	// "CODE;en;de" is 10 characters long.
	EXPECT_EQ(p.get_column(), 10u);
	EXPECT_FALSE(p.next_column());
	EXPECT_EQ(p.get_cell(), "de");
}

TEST(parser, empty_lines_are_skipped_but_counted)
{
	scratch_folder tmp;
	parser p(tmp.write("t.csv", "\n\na;b\n\n\nc\n\n"), ';');
	EXPECT_EQ(p.get_line_number(), 3u);
	EXPECT_EQ(p.get_cell(), "a");
	ASSERT_TRUE(p.next_line());
	EXPECT_EQ(p.get_line_number(), 6u);
	EXPECT_EQ(p.get_cell(), "c");
	EXPECT_FALSE(p.next_line());
}

// Reads a whole file into rows of cells.
std::vector<std::vector<std::string>> read_all(const std::string& path, char sep)
{
	std::vector<std::vector<std::string>> rows;
	parser p(path, sep);
	do {
		rows.push_back({p.get_cell()});
		while (p.next_column())
			rows.back().push_back(p.get_cell());
	} while (p.next_line());
	return rows;
}

TEST(parser, crlf_file_reads_like_lf_file)
{
	scratch_folder tmp;
	const auto lf = read_all(tmp.write("lf.csv", "CODE;en;de\n1;\"a b\";x;\n\n2;c;d"), ';');
	// Neither the CRLF endings, the blank CRLF line nor the LF file's missing final newline
	// changes the result: there are three rows either way, and the trailing separator gives row
	// two an empty fourth cell.
	const auto crlf = read_all(tmp.write("crlf.csv", "CODE;en;de\r\n1;\"a b\";x;\r\n\r\n2;c;d\r\n"), ';');
	EXPECT_EQ(lf, crlf);
	ASSERT_EQ(crlf.size(), 3u);
	EXPECT_EQ(crlf[1], (std::vector<std::string>{"1", "a b", "x", ""}));
	EXPECT_EQ(crlf[2], (std::vector<std::string>{"2", "c", "d"}));
}

TEST(parser, tab_separates_cells_and_blanks_are_still_dropped)
{
	scratch_folder tmp;
	EXPECT_EQ(cells_of(tmp, "a\tb c\t\"d e\"", '\t'), (std::vector<std::string>{"a", "bc", "d e"}));
}

TEST(parser, cell_numbers)
{
	const struct {
		const char* cell;
		bool ok;
		unsigned value;
	} cases[] = {
		{"\" 42\"", true, 42}, {"12abc", true, 12}, {"x1", false, 0}, {"\"\"", false, 0}, {"007", true, 7},
	};
	scratch_folder tmp;
	for (const auto& c : cases) {
		parser p(tmp.write("t.csv", std::string(c.cell) + "\n"), ';');
		unsigned n = 0;
		EXPECT_EQ(p.get_cell_number(n), c.ok) << c.cell;
		if (c.ok) {
			EXPECT_EQ(n, c.value) << c.cell;
		}
	}
}

TEST(parser, construction_failures)
{
	scratch_folder tmp;
	const std::string missing = tmp.dir() + "missing.csv";
	try {
		parser p(missing, ';');
		ADD_FAILURE();
	} catch (const file_read_error& e) {
		EXPECT_EQ(std::string(e.what()), "Ovix error: failed to load: " + missing);
	}
	// Lines that are empty, CR-only ones included, make the file count as empty.
	const std::string empty = tmp.write("empty.csv", "\n\r\n\n");
	try {
		parser p(empty, ';');
		ADD_FAILURE();
	} catch (const error& e) {
		EXPECT_EQ(std::string(e.what()), "Ovix error: Can't read in file " + empty);
	}
	// The emptiness is found before the separator is checked.
	EXPECT_THROW(parser(empty, ' '), error);

	const std::string one = tmp.write("one.csv", "a\n");
	// Refused are a blank, a quote, both line ends, NUL and bytes above 127; the accepted cases
	// show that tab and printable ASCII up to 127 work.
	for (char bad : {' ', '"', '\n', '\r', '\0', char(0x80), char(0xE4)}) {
		try {
			parser p(one, bad);
			ADD_FAILURE() << "accepted separator " << int(bad);
		} catch (const std::invalid_argument& e) {
			EXPECT_STREQ(e.what(), "invalid separator!");
		}
	}
	for (char good : {'\t', '!', ';', ',', '~', char(127)})
		EXPECT_NO_THROW(parser(one, good)) << int(good);
}

}
