// The real text tables of data/texts/ against the text numbers the program uses.
#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using used_numbers = std::map<texts::category, std::map<unsigned, std::string>>;	// nr -> where

// Maps a category name, as written in texts_used.txt or in a texts::get call, to its enum value;
// for an unknown name it returns false and leaves ct unchanged.
bool category_of(const std::string& name, texts::category& ct)
{
	static const std::map<std::string, texts::category> names = {
		{"common", texts::common}, {"languages", texts::languages}, {"formats", texts::formats}};
	auto it = names.find(name);
	if (it == names.end())
		return false;
	ct = it->second;
	return true;
}

// The numbers listed by hand in texts_used.txt.
void add_listed_numbers(used_numbers& used)
{
	const std::string path = KELVANE_SOURCE_DIR "/tests/foundation/texts_used.txt";
	std::ifstream f(path);
	// An ASSERT here returns only from this helper, so the calling test goes on with whatever
	// numbers were gathered.
	ASSERT_TRUE(f) << path;
	std::string line;
	// Each line that is not a comment reads CATEGORY FIRST [LAST] [description], and every number
	// from FIRST to LAST is recorded with its file line and description as its origin.
	for (unsigned nr = 1; std::getline(f, line); ++nr) {
		if (line.empty() || line[0] == '#')
			continue;
		std::istringstream is(line);
		std::string cat, what;
		unsigned first = 0, last = 0;
		texts::category ct{};
		ASSERT_TRUE(is >> cat >> first && category_of(cat, ct)) << path << ":" << nr << ": " << line;
		if (!(is >> last)) {
			// Clears the fail bit left by a missing LAST, so the number range becomes just FIRST
			// and getline can still read the description.
			is.clear();
			last = first;
		}
		ASSERT_LE(first, last) << path << ":" << nr;
		// The description keeps its leading blank, which separates it from the file:line prefix.
		std::getline(is, what);
		for (unsigned n = first; n <= last; ++n)
			used[ct][n] = "texts_used.txt:" + std::to_string(nr) + what;
	}
}

// Skips blanks, tabs and line ends from position i.
size_t skip_space(const std::string& s, size_t i)
{
	while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
		++i;
	return i;
}

// Every texts::get(NUMBER[, CATEGORY]) in the text `s` of the source file `where` (a call
// whose arguments are not a plain number and category is left to texts_used.txt).
void add_numbers_from_source(const std::string& s, const std::string& where, used_numbers& used)
{
	const std::string call = "texts::get";
	// The search resumes at at + 1, so a match that is not a plain call is skipped without ending
	// the scan.
	for (size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1)) {
		size_t i = skip_space(s, at + call.size());
		if (i >= s.size() || s[i] != '(')
			continue;
		i = skip_space(s, i + 1);
		size_t digits = i;
		while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
			++i;
		if (i == digits)
			continue;
		const unsigned nr = unsigned(std::stoul(s.substr(digits, i - digits)));
		// A call without a category argument counts as common.
		texts::category ct = texts::common;
		i = skip_space(s, i);
		if (i < s.size() && s[i] == ',') {
			i = skip_space(s, i + 1);
			// The category may be written with or without the texts:: prefix.
			if (s.compare(i, 7, "texts::") == 0)
				i += 7;
			size_t name = i;
			while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
				++i;
			const std::string cat = s.substr(name, i - name);
			if (!category_of(cat, ct)) {
				ADD_FAILURE() << where << ": category " << cat << " in a texts::get call";
				continue;
			}
			i = skip_space(s, i);
		}
		// texts::get(600 + k) and the like are not plain numbers.
		if (i < s.size() && s[i] == ')')
			used[ct][nr] = where;
	}
}

void add_numbers_from_sources(used_numbers& used)
{
	// Scans every .cpp and .h file under src recursively and records each path relative to the
	// source directory as the origin.
	for (const auto& entry : std::filesystem::recursive_directory_iterator(KELVANE_SOURCE_DIR "/src")) {
		const std::string ext = entry.path().extension().string();
		if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
			continue;
		std::ifstream f(entry.path());
		std::stringstream text;
		text << f.rdbuf();
		add_numbers_from_source(text.str(), entry.path().lexically_relative(KELVANE_SOURCE_DIR).string(), used);
	}
}

TEST(texts_data, source_scan_finds_plain_calls_only)
{
	used_numbers used;
	add_numbers_from_source("a = texts::get(12); b = texts::get( 3 , texts::formats );\n"
				"c = texts::get(1,languages) + texts::get(600 + k) + texts::get(n) + texts::get (44 );",
				"sample", used);
	// Of the six calls, texts::get(600 + k) and texts::get(n) are not plain and are skipped. That
	// leaves 12 and 44 in common and one number each in formats and languages, which shows a blank
	// before the parenthesis is allowed.
	EXPECT_EQ(used[texts::common].size(), 2u);
	EXPECT_EQ(used[texts::common].count(12), 1u);
	EXPECT_EQ(used[texts::common].count(44), 1u);
	EXPECT_EQ(used[texts::formats].count(3), 1u);
	EXPECT_EQ(used[texts::languages].count(1), 1u);
}

TEST(texts_data, every_used_number_exists_in_every_language)
{
	used_numbers used;
	add_listed_numbers(used);
	add_numbers_from_sources(used);
	ASSERT_FALSE(used[texts::common].empty());

	set_data_dir(KELVANE_SOURCE_DIR "/data/");
	texts::read_available_language_codes();
	const unsigned languages = texts::get_nr_of_available_languages();
	ASSERT_GE(languages, 2u);
	for (unsigned lang = 0; lang < languages; ++lang) {
		texts::set_language(lang);
		const std::string code = texts::get_language_code();
		// Every language is named in every language.
		for (unsigned other = 0; other < languages; ++other)
			used[texts::languages][other] = "one name per language";
		for (const auto& [ct, numbers] : used) {
			for (const auto& [nr, where] : numbers) {
				std::string text;
				try {
					// A missing number throws, and catching it lets the test report every missing
					// text with its origin instead of stopping at the first.
					text = texts::get(nr, ct);
				} catch (const std::exception& e) {
					ADD_FAILURE() << code << ": " << e.what() << " (used by " << where << ")";
					continue;
				}
				EXPECT_FALSE(text.empty()) << code << ": text " << nr << " of category " << ct
							   << " is empty (used by " << where << ")";
			}
		}
	}
}

TEST(texts_data, english_and_german_are_available)
{
	set_data_dir(KELVANE_SOURCE_DIR "/data/");
	texts::read_available_language_codes();
	texts::set_language("en");
	EXPECT_EQ(texts::get_current_language_nr(), 0u);
	texts::set_language("de");
	EXPECT_EQ(texts::get(7), "Kelvane");
}

TEST(texts_data, assembled_data_directory_has_the_same_tables)
{
	// The assembled test data directory must hold the same three tables, and the checks below read
	// from it instead of the source tree.
	for (const char* name : {"common.csv", "languages.csv", "formats.csv"})
		EXPECT_TRUE(std::filesystem::exists(std::string(KELVANE_TEST_DATA_DIR "texts/") + name)) << name;
	set_data_dir(KELVANE_TEST_DATA_DIR);
	texts::read_available_language_codes();
	texts::set_language("en");
	EXPECT_EQ(texts::get(7), "Kelvane");
	texts::set_language("de");
	// German numeric dates are day.month.year without leading zeros, so 1 September 1939 gives
	// "1.9.1939".
	EXPECT_EQ(texts::numeric_from_date(date(1939, 9, 1)), "1.9.1939");
}

}
