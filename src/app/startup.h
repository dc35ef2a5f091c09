// The steps of the program's start-up that decide something from the user's files: the
// options it registers, the language kept in the configuration, and whether a mission file
// named on the command line can be used.
#pragma once

#include <string>

class cfg;

/// The range of the video options' terrain detail slider.
constexpr int terrain_detail_min = 3, terrain_detail_max = 9;

/// Every configuration option with its default, and the ranges of the number options that
/// have one (values beyond are clamped when read). The order is the order of registration,
/// so keep new options at the end.
void register_options(cfg& c);

/// The language number kept in "language" when it names an available language; otherwise
/// (a stale number from a configuration of other text tables) 0, which is logged and
/// written back.
unsigned configured_language(cfg& c);

/// The path of a mission file in the data directory's "missions/". Throws `error` naming
/// the file and the fault when it is no readable mission ("ovix-mission" XML).
std::string checked_mission_file(const std::string& name);
