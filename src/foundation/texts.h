// The localized texts: every text the program shows is looked up by number and category in
// the table of the current language. The tables come from "texts/common.csv",
// "texts/languages.csv" and "texts/formats.csv" in the data directory (';'-separated, a
// header "CODE;en;de;..." and one row per text number with one cell per language).
#pragma once

#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

class date;

class texts
{
public:
	enum category : unsigned {
		common = 0,	// every ordinary text of the program
		languages = 1,	// text i is the name of language number i
		formats = 2	// 0: date pattern ("dd.mm.yyyy"), 1: time-of-day pattern ("hh:mm:ss")
	};

	/// Builds the table of language `code` from the three files; throws `error` for a code
	/// that isn't available and for any fault of the files (with file, line and column).
	explicit texts(const std::string& code);

	/// Reads one category file into this table.
	void read_category(category ct);

	/// Reads the list of available language codes from the header of "languages.csv".
	static void read_available_language_codes();
	static unsigned get_nr_of_available_languages();
	/// The current table; the first use creates the English one.
	static texts* obj();
	/// Makes language `code` current; on failure the previous language stays current.
	static void set_language(const std::string& code);
	/// Makes language number `nr` of the available list current.
	static void set_language(unsigned nr);
	static std::string get_language_code();
	/// Position of the current language in the available list; 0 when it is missing there.
	static unsigned get_current_language_nr();
	/// Text `nr` of category `ct` in the current language; throws `error` when it doesn't exist.
	static std::string get(unsigned nr, category ct = common);
	/// `text` with its "{}" places filled by `values` in order; places beyond the values stay,
	/// values beyond the places are left out, and a value's own "{}" is not filled again.
	static std::string fill(std::string text, std::initializer_list<std::string> values);
	/// `text` with its first "#" replaced by the number (the flotilla texts mark their
	/// number so); unchanged when it has none.
	static std::string fill_number_mark(std::string text, unsigned number);
	/// The calendar day of `d` written with the date pattern (runs of d, m, y).
	static std::string numeric_from_date(const date& d);
	/// The time of day of `d` written with the time-of-day pattern (runs of h, m, s).
	static std::string numeric_from_daytime(const date& d);

	/// Text numbers at or above this are refused when a file is read: they would make the
	/// table absurdly large (the highest number even wraps to an empty table).
	static constexpr unsigned max_text_number = 100000;

private:
	std::vector<std::vector<std::string>> strings;
	std::string language_code;

	static std::vector<std::string> available_language_codes;
};
