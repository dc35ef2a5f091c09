/*
 * Loads the localized text tables from three ';'-separated files and answers lookups from one
 * current table kept in a file-local owner. The language codes are read once from the header of
 * languages.csv and shared by every table. Each category file must repeat that header in the same
 * order, and the selected column of each row becomes that text number's entry. obj() builds the
 * English table on first use, and the date and time helpers fill the patterns of the formats
 * category.
 */
#include "foundation/texts.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/parser.h"

#include <algorithm>

std::vector<std::string> texts::available_language_codes;

namespace {
std::unique_ptr<texts> texts_singleton_handler;

// Indexed by the category value, so common, languages and formats open their files in this order.
const std::string categoryfiles[3] = {"common", "languages", "formats"};

std::string texts_dir()
{
	return get_data_dir() + "texts/";
}

// Replaces every run of one of the letters in `runs` by the value the callback gives for it.
template <class F>
std::string fill_pattern(const std::string& pattern, const std::string& runs, F value_of)
{
	std::string result;
	for (size_t i = 0; i < pattern.size();) {
		char c = pattern[i];
		if (runs.find(c) == std::string::npos) {
			result += c;
			++i;
			continue;
		}
		// A run of any length yields one value without padding, so with "dd" or "d" day 7 is
		// written as "7".
		while (i < pattern.size() && pattern[i] == c)
			++i;
		result += value_of(c);
	}
	return result;
}

std::string two_digits(unsigned v)
{
	std::string s = std::to_string(v);
	// Pads to two places only: 5 gives "05", 123 stays "123".
	return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}
}

texts::texts(const std::string& code)
	: language_code(code)
{
	if (available_language_codes.empty())
		read_available_language_codes();
	if (std::find(available_language_codes.begin(), available_language_codes.end(), code)
	    == available_language_codes.end())
		throw error("invalid language code: " + code);
	strings.resize(3);
	read_category(common);
	read_category(languages);
	read_category(formats);
}

void texts::read_category(category ct)
{
	if (unsigned(ct) > unsigned(formats))
		throw error("invalid category for texts::read_category()");
	parser p(texts_dir() + categoryfiles[ct] + ".csv", ';');
	if (p.get_cell() != "CODE")
		p.error("no CODE keyword in texts file");
	// Every header cell must match the shared code list in order. The column of this table's code
	// becomes selected; the constructor has already checked that the code is listed.
	const size_t k = available_language_codes.size();
	size_t selected = 0;
	for (size_t i = 0; i < k; ++i) {
		if (!p.next_column())
			p.error("no columns left in texts file");
		const std::string cell = p.get_cell();
		if (cell != available_language_codes[i])
			p.error("invalid language code marker found, expected \"" + available_language_codes[i]
				+ "\", got \"" + cell + "\"!");
		if (cell == language_code)
			selected = i;
	}
	std::vector<std::string>& table = strings[ct];
	while (p.next_line()) {
		unsigned nr = 0;
		if (!p.get_cell_number(nr))
			p.error("invalid line");
		if (nr >= max_text_number)
			p.error("invalid line, text number " + std::to_string(nr) + " is too large");
		// Text numbers may come in any order: gaps hold empty strings, and a repeated number keeps
		// the later row.
		if (nr >= table.size())
			table.resize(size_t(nr) + 1);
		// Every language column must be present even after the selected one, so a short row fails;
		// cells beyond the codes are not read.
		for (size_t i = 0; i < k; ++i) {
			if (!p.next_column())
				p.error("no columns left in texts file");
			if (i == selected)
				table[nr] = p.get_cell();
		}
	}
}

void texts::read_available_language_codes()
{
	// Cleared first so a repeated read replaces the list instead of appending to it.
	available_language_codes.clear();
	parser p(texts_dir() + "languages.csv", ';');
	if (p.get_cell() != "CODE")
		p.error("no CODE keyword in texts file");
	while (p.next_column())
		available_language_codes.push_back(p.get_cell());
}

unsigned texts::get_nr_of_available_languages()
{
	if (available_language_codes.empty())
		read_available_language_codes();
	return unsigned(available_language_codes.size());
}

texts* texts::obj()
{
	if (!texts_singleton_handler)
		texts_singleton_handler = std::make_unique<texts>("en");
	return texts_singleton_handler.get();
}

void texts::set_language(const std::string& code)
{
	// Built in full before replacing the current table, so a failing load leaves the previous
	// language current.
	auto table = std::make_unique<texts>(code);
	texts_singleton_handler = std::move(table);
}

void texts::set_language(unsigned nr)
{
	if (available_language_codes.empty())
		read_available_language_codes();
	const size_t k = available_language_codes.size();
	if (nr >= k)
		throw error("trying to set illegal language nr, valid 0..." + std::to_string(k)
			    + ", requested " + std::to_string(nr));
	set_language(available_language_codes[nr]);
}

std::string texts::get_language_code()
{
	return obj()->language_code;
}

unsigned texts::get_current_language_nr()
{
	const std::string code = get_language_code();
	auto it = std::find(available_language_codes.begin(), available_language_codes.end(), code);
	return it == available_language_codes.end() ? 0 : unsigned(it - available_language_codes.begin());
}

std::string texts::fill(std::string text, std::initializer_list<std::string> values)
{
	std::string::size_type from = 0;
	for (const std::string& v : values) {
		const std::string::size_type at = text.find("{}", from);
		if (at == std::string::npos)
			break;
		text.replace(at, 2, v);
		// Example: "{} and {}" with values "a{}" and "b" gives "a{} and b".
		from = at + v.size();
	}
	return text;
}

std::string texts::fill_number_mark(std::string text, unsigned number)
{
	const std::string::size_type at = text.find('#');
	if (at != std::string::npos)
		text.replace(at, 1, std::to_string(number));
	return text;
}

std::string texts::get(unsigned nr, category ct)
{
	const texts* t = obj();
	if (unsigned(ct) > unsigned(formats))
		throw error("invalid category for texts::get()");
	const std::vector<std::string>& table = t->strings[ct];
	if (nr >= table.size())
		throw error("invalid text nummer for texts::get() " + std::to_string(nr) + ", valid 0..."
			    + std::to_string(table.size()) + " category=" + std::to_string(unsigned(ct)));
	return table[nr];
}

std::string texts::numeric_from_date(const date& d)
{
	return fill_pattern(get(0, formats), "dmy", [&d](char c) {
		switch (c) {
		case 'd': return std::to_string(d.get_day());
		case 'm': return std::to_string(d.get_month());
		default: return std::to_string(d.get_year());
		}
	});
}

std::string texts::numeric_from_daytime(const date& d)
{
	return fill_pattern(get(1, formats), "hms", [&d](char c) {
		switch (c) {
		case 'h': return std::to_string(d.get_hour());
		// Minutes and seconds are padded but the hour is not: with "hh:mm:ss", 9 h 5 min 3 s gives
		// "9:05:03".
		case 'm': return two_digits(d.get_minute());
		default: return two_digits(d.get_second());
		}
	});
}
