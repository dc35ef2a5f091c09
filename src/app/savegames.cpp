/*
 * Maps save-game file names to numbers and back, lists a folder's save games with their
 * descriptions, and picks the path a description is saved under. read_savegame_listing builds the
 * listing that find_savegame and get_savegame_name_for search. Both go in name order, so the first
 * match in a listing is its lowest number, and a new name comes from the highest number listed.
 */
#include "app/savegames.h"

#include "app/cmdline.h"

#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "world/game.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view prefix = "save_";
constexpr std::string_view extension = ".ovix";
constexpr unsigned min_digits = 4;
constexpr unsigned text_damaged_savegame = 1460;	// "... ({})": the file's name at {}

/// The highest number of max_savegame_digits digits.
constexpr unsigned highest_number()
{
	// Nine digits build 999999999, the largest number get_savegame_name_for counts up to before it
	// looks for a free one.
	unsigned n = 0;
	for (unsigned i = 0; i < max_savegame_digits; ++i)
		n = n * 10 + 9;
	return n;
}
static_assert(highest_number() == 999999999u, "a save-game number must fit 32 bits");

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

} // namespace

bool savegame_name_order::operator()(const std::string& a, const std::string& b) const
{
	// Length decides first: "save_9999.ovix" has 14 characters and sorts before "save_10000.ovix"
	// with 15.
	if (a.size() != b.size())
		return a.size() < b.size();
	return a < b;
}

bool is_savegame_name(const std::string& name)
{
	const std::size_t fixed = prefix.size() + extension.size();
	// The prefix and the extension take 10 characters, so only names of 14 to 19 characters can
	// pass.
	if (name.size() < fixed + min_digits || name.size() > fixed + max_savegame_digits)
		return false;
	if (name.compare(0, prefix.size(), prefix) != 0)
		return false;
	if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
		return false;
	for (std::size_t i = prefix.size(); i < name.size() - extension.size(); ++i)
		if (!is_digit(name[i]))
			return false;
	return true;
}

unsigned savegame_number(const std::string& name)
{
	unsigned n = 0;
	// Reads the digits right after the prefix and stops at the first other character, so
	// "save_0012.ovix" gives 12.
	for (std::size_t i = prefix.size(); i < name.size() && is_digit(name[i]); ++i)
		n = n * 10 + unsigned(name[i] - '0');
	return n;
}

std::string savegame_file_name(unsigned number)
{
	char digits[16];
	// %04u pads to four digits but never cuts: 12 gives "save_0012.ovix", and 12345 gives
	// "save_12345.ovix".
	std::snprintf(digits, sizeof(digits), "%04u", number);
	return std::string(prefix) + digits + std::string(extension);
}

savegame_listing read_savegame_listing(const std::string& folder, std::set<std::string>& damaged)
{
	savegame_listing savegames;
	std::unique_ptr<directory> dir;
	try {
		dir = std::make_unique<directory>(folder);
	} catch (const error& e) {
		// Start-up made the folder; someone took it away. Saving will say what is wrong.
		log::instance().append(log::level_warning, std::string("save games can't be listed: ") + e.what());
		return savegames;
	}
	// An empty name from read ends the listing; other files in the folder are skipped.
	for (std::string name = dir->read(); !name.empty(); name = dir->read()) {
		if (!is_savegame_name(name))
			continue;
		try {
			savegames[name] = game::read_description_of_savegame(folder + name);
		} catch (const std::exception& e) {
			log::instance().append(log::level_warning, std::string("damaged save game: ") + e.what());
			savegames[name] = texts::fill(texts::get(text_damaged_savegame), {name});
			damaged.insert(name);
		}
	}
	return savegames;
}

std::string find_savegame(const std::string& description, const savegame_listing& savegames)
{
	for (const auto& [name, descr] : savegames)
		if (descr == description)
			return name;
	return std::string();
}

std::string get_savegame_name_for(const std::string& description, const savegame_listing& savegames)
{
	const std::string listed = find_savegame(description, savegames);
	if (!listed.empty())
		return savegamedirectory + listed;
	// With save_0001 and save_0005 listed, highest is 5 and the new name is save_0006; an empty
	// listing gives save_0001.
	unsigned highest = 0;
	for (const auto& entry : savegames)
		highest = std::max(highest, savegame_number(entry.first));
	if (highest < highest_number())
		return savegamedirectory + savegame_file_name(highest + 1);
	// Someone went to the last number: any number no listed file has keeps the names apart.
	std::set<unsigned> used;
	for (const auto& entry : savegames)
		used.insert(savegame_number(entry.first));
	// Counting up from 1 stops at the first number no listed name has; with 1, 2 and 4 used, it
	// stops at 3.
	unsigned n = 1;
	while (used.count(n))
		++n;
	return savegamedirectory + savegame_file_name(n);
}
