// The steps of the program's start-up that decide something from the user's files: the
// options it registers, the language kept in the configuration, and whether a mission file
// named on the command line can be used.
#pragma once

#include <span>
#include <string>

class cfg;

/// What a number option may hold: the values the option screens offer, and the limits a
/// value read from the configuration file is clamped to.
struct option_range
{
	const char* name;
	int min, max;
};

/// Every number option that has a range. register_options applies them and the video
/// options build their slider and lists from them, so the two cannot disagree.
std::span<const option_range> option_ranges();
/// The range of that option; throws `error` for an option without one.
const option_range& range_of(const std::string& name);

/// Every configuration option with its default, and the ranges of option_ranges (values
/// beyond are clamped when read). The order is the order of registration, so keep new
/// options at the end.
void register_options(cfg& c);

/// The language number kept in "language" when it names an available language; otherwise
/// (a stale number from a configuration of other text tables) 0, which is logged and
/// written back.
unsigned configured_language(cfg& c);

/// The path of a mission file in the data directory's "missions/". Throws `error` naming
/// the file and the fault when it is no readable mission: "ovix-mission" XML, or a saved game
/// ("ovix-savegame" with its version and a description), which is how the mission editor
/// saves missions.
std::string checked_mission_file(const std::string& name);
