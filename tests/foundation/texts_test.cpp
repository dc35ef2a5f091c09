/*
 * Tests the texts module, which reads the language list, the format patterns and the common texts
 * of the data directory as semicolon-separated tables with one column per language code. Lookups
 * go by text number and category. Each test first sets the data directory, then reads the
 * available language codes, and only then picks a language or builds a texts object, because both
 * look the code up in that list. The data directory and the current language are shared state that
 * outlives a test, so every test loads its own.
 */
#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/texts.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

// The path must end in a separator, because file names such as "texts/common.csv" are appended to
// the data directory as they stand.
const std::string fixture_dir = KELVANE_SOURCE_DIR "/tests/foundation/files/texts_ok/";

// Loads the texts of a data directory afresh, as a change of data directory at start-up would.
void use_texts_of(const std::string& dir, const std::string& code = "en")
{
	set_data_dir(dir);
	texts::read_available_language_codes();
	texts::set_language(code);
}

// Takes a plain function pointer, so only lambdas without captures can be passed; it returns
// what() of any std::exception, or a marker when nothing is thrown.
std::string message_of(void (*f)())
{
	try {
		f();
	} catch (const std::exception& e) {
		return e.what();
	}
	return "(nothing thrown)";
}

TEST(texts, two_languages_from_one_table)
{
	use_texts_of(fixture_dir);
	EXPECT_EQ(texts::get_nr_of_available_languages(), 2u);
	EXPECT_EQ(texts::get_language_code(), "en");
	EXPECT_EQ(texts::get_current_language_nr(), 0u);
	EXPECT_EQ(texts::get(0), "Zero");
	EXPECT_EQ(texts::get(5, texts::common), "Five");	// the later row of a number wins
	EXPECT_EQ(texts::get(3), "");				// no fall-back to another language
	EXPECT_EQ(texts::get(1), "");				// a gap
	EXPECT_EQ(texts::get(1, texts::languages), "Deutsch");

	texts::set_language(1u);
	EXPECT_EQ(texts::get_language_code(), "de");
	EXPECT_EQ(texts::get_current_language_nr(), 1u);
	EXPECT_EQ(texts::get(0), "Null");
	EXPECT_EQ(texts::get(5), "Fünf");
	EXPECT_EQ(texts::get(3), "nur Deutsch");
}

TEST(texts, lookup_errors)
{
	use_texts_of(fixture_dir);
	// The fixture's highest common number is 5, so the table holds 6 entries and the upper bound
	// in the message is one past the last valid number; formats holds 0 and 1, giving "0...2".
	EXPECT_EQ(message_of([] { texts::get(6); }),
		  "Ovix error: invalid text nummer for texts::get() 6, valid 0...6 category=0");
	EXPECT_EQ(message_of([] { texts::get(2, texts::formats); }),
		  "Ovix error: invalid text nummer for texts::get() 2, valid 0...2 category=2");
	EXPECT_EQ(message_of([] { texts::get(0, texts::category(3)); }),
		  "Ovix error: invalid category for texts::get()");
	// The same category check also guards reading a category's file through the current instance.
	EXPECT_EQ(message_of([] { texts::obj()->read_category(texts::category(3)); }),
		  "Ovix error: invalid category for texts::read_category()");
}

TEST(texts, failed_language_change_keeps_the_current_language)
{
	use_texts_of(fixture_dir, "de");
	EXPECT_EQ(message_of([] { texts::set_language("fr"); }), "Ovix error: invalid language code: fr");
	// With two languages only numbers 0 and 1 exist, so 2 is refused.
	EXPECT_EQ(message_of([] { texts::set_language(2u); }),
		  "Ovix error: trying to set illegal language nr, valid 0...2, requested 2");
	// Neither refused change touched the loaded language.
	EXPECT_EQ(texts::get_language_code(), "de");
	EXPECT_EQ(texts::get(0), "Null");
}

TEST(texts, date_and_time_patterns)
{
	use_texts_of(fixture_dir, "en");
	// In this fixture the English date pattern leaves day and month unpadded, and the time pattern
	// pads minutes and seconds but not the hour; the German patterns differ, shown below.
	EXPECT_EQ(texts::numeric_from_date(date(1939, 9, 1)), "1.9.1939");
	EXPECT_EQ(texts::numeric_from_daytime(date(1941, 12, 11, 7, 5, 9)), "7:05:09");
	EXPECT_EQ(texts::numeric_from_daytime(date(1941, 12, 11, 14, 30, 0)), "14:30:00");
	texts::set_language("de");
	EXPECT_EQ(texts::numeric_from_date(date(1941, 12, 11)), "1941-12-11");
	EXPECT_EQ(texts::numeric_from_daytime(date(1941, 12, 11, 7, 5, 9)), "7:05");
}

// The files of one test data directory; `common` varies per case.
void write_texts(const scratch_folder& tmp, const std::string& common,
		 const std::string& languages = "CODE;en;de\n0;English;English\n1;Deutsch;Deutsch\n")
{
	tmp.write("texts/languages.csv", languages);
	tmp.write("texts/formats.csv", "CODE;en;de\n0;dd.mm.yyyy;dd.mm.yyyy\n1;hh:mm:ss;hh:mm:ss\n");
	tmp.write("texts/common.csv", common);
}

TEST(texts, file_faults_name_file_line_and_column)
{
	const struct {
		const char* common;
		const char* where;	// line and column
		const char* text;
	} cases[] = {
		{"CODE;en;de\n1;only\n", "line 2, column 6", "no columns left in texts file"},
		{"CODE;en\n1;a;b\n", "line 1, column 7", "no columns left in texts file"},
		{"CODE;de;en\n", "line 1, column 8", "invalid language code marker found, expected \"en\", got \"de\"!"},
		{"\xEF\xBB\xBF" "CODE;en;de\n", "line 1, column 8", "no CODE keyword in texts file"},
		{"CODE;en;de\nabc;x;y\n", "line 2, column 4", "invalid line"},
		{"CODE;en;de\n1;\"x;y\n", "line 2, column 6", "unterminated string"},
	};
	// Each case gets a fresh folder, so no file from the previous case is left behind. A
	// byte-order mark before CODE counts as a missing keyword.
	for (const auto& c : cases) {
		scratch_folder tmp;
		write_texts(tmp, c.common);
		// The language list is valid, so only common.csv can fail.
		set_data_dir(tmp.dir());
		texts::read_available_language_codes();
		try {
			// Building texts reads every category and throws on the first fault; ADD_FAILURE runs
			// only if the file loads.
			texts t("en");
			ADD_FAILURE() << c.common;
		} catch (const error& e) {
			EXPECT_EQ(std::string(e.what()), "Ovix error: Parse error in file \"" + tmp.dir()
					  + "texts/common.csv\", " + c.where + ", error: " + c.text);
		}
	}
}

TEST(texts, huge_text_numbers_are_refused)
{
	// A number that is negative, or too large for the table, counts as an invalid line rather than
	// growing the table; only that part of the message is checked.
	for (const char* line : {"4294967295;x;y", "-1;x;y", "100000;x;y"}) {
		scratch_folder tmp;
		write_texts(tmp, std::string("CODE;en;de\n") + line + "\n");
		set_data_dir(tmp.dir());
		texts::read_available_language_codes();
		try {
			texts t("en");
			ADD_FAILURE() << line;
		} catch (const error& e) {
			EXPECT_NE(std::string(e.what()).find("invalid line"), std::string::npos) << e.what();
		}
	}
}

TEST(texts, header_with_more_codes_and_trailing_separator)
{
	scratch_folder tmp;
	// A file may name more languages than are available; "de" still takes its own column, "b".
	write_texts(tmp, "CODE;en;de;xx\n7;a;b;c\n");
	use_texts_of(tmp.dir(), "de");
	EXPECT_EQ(texts::get(7), "b");

	// A language header ending in ';' adds an empty code.
	tmp.write("texts/languages.csv", "CODE;en;de;\n");
	// Rereading the codes while a texts object is loaded does not reload it.
	texts::read_available_language_codes();
	EXPECT_EQ(texts::get_nr_of_available_languages(), 3u);

	// A current language that the list no longer has counts as number 0.
	tmp.write("texts/languages.csv", "CODE;en;fr\n");
	texts::read_available_language_codes();
	EXPECT_EQ(texts::get_current_language_nr(), 0u);
}

TEST(texts, missing_file_is_file_read_error)
{
	scratch_folder tmp;
	write_texts(tmp, "CODE;en;de\n");
	// A missing file is reported as file_read_error, apart from parse errors.
	std::filesystem::remove(tmp.dir() + "texts/formats.csv");
	set_data_dir(tmp.dir());
	texts::read_available_language_codes();
	try {
		texts t("en");
		ADD_FAILURE();
	} catch (const file_read_error& e) {
		EXPECT_EQ(std::string(e.what()), "Ovix error: failed to load: " + tmp.dir() + "texts/formats.csv");
	}
}

}

// fill replaces each "{}" in turn with the next value. Surplus values are dropped, and a place
// with no value keeps its "{}". Text that a value brings in is not scanned again, so the "{}" in
// "a {} b" stays.
TEST(texts, fill_puts_values_into_the_places_in_order)
{
	const struct
	{
		const char* text;
		std::initializer_list<std::string> values;
		const char* filled;
	} cases[] = {
		{"Tube {} reloaded", {"3"}, "Tube 3 reloaded"},
		{"noise at {}°, {} dB", {"060", "56"}, "noise at 060°, 56 dB"},
		{"no place", {"x"}, "no place"},
		{"{} and {}", {"one"}, "one and {}"},
		{"{}", {"a {} b", "z"}, "a {} b"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(texts::fill(c.text, c.values), c.filled) << c.text;
}
