// Save games lie side by side in the save-game folder (`savegamedirectory`) as "save_" +
// a number of at least four decimal digits + ".ovix". The player never sees these names: the
// load/save dialogue shows each save game by the description stored inside it, and a
// description is turned back into a file name here. The number only keeps files apart.
//
// The surprise: names are ordered by their number, not byte by byte. For the four-digit
// names that is the same order; it keeps save 10000 after save 9999 rather than between
// 1000 and 2000.
#pragma once

#include <map>
#include <set>
#include <string>

/// Shorter names first, names of one length byte by byte: the numeric order of save games.
struct savegame_name_order
{
	bool operator()(const std::string& a, const std::string& b) const;
};

/// A save-game folder's listing: bare file name to the description read from that file.
using savegame_listing = std::map<std::string, std::string, savegame_name_order>;

/// The most digits a save-game number may have, so that every number fits 32 bits.
constexpr unsigned max_savegame_digits = 9;

/// True for a bare file name "save_" + 4 to max_savegame_digits decimal digits + ".ovix",
/// exactly and case-sensitively.
bool is_savegame_name(const std::string& name);
/// The number of a name that is_savegame_name accepts.
unsigned savegame_number(const std::string& name);
/// The bare file name of a number: at least four digits, zero-filled ("save_0012.ovix").
std::string savegame_file_name(unsigned number);

/// The save games of a folder (path ending in "/") by their bare names, each with the
/// description read from it. A save game whose description cannot be read is listed under
/// text 1460, which names the file so that each can still be told apart and erased, and its
/// name goes into `damaged` (logged). A folder that cannot be listed gives an empty listing
/// (logged).
savegame_listing read_savegame_listing(const std::string& folder, std::set<std::string>& damaged);

/// The bare name of the first listed save game whose description equals `description`
/// exactly; empty when there is none.
std::string find_savegame(const std::string& description, const savegame_listing& savegames);

/// The path (`savegamedirectory` + bare name) for a description: the listed save game of
/// that description (find_savegame), else a new name one above the highest listed number
/// (1 for an empty listing). Gaps left by erased files are not reused, unless the numbers
/// have run out; then the lowest free number is taken. Never looks at the disk.
std::string get_savegame_name_for(const std::string& description, const savegame_listing& savegames);
