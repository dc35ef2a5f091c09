// The program's command line: the start-up settings it can change, and the scan that reads
// the options in order and acts on each at once (the data directory, the text language, the
// console copy of the log and the shader version take effect while scanning).
#pragma once

#include "foundation/date.h"

#include <iosfwd>
#include <list>
#include <optional>
#include <string>

/// The save-game folder in force, always ending in "/"; screenshots go there too.
extern std::string savegamedirectory;

/// What the start-up reads from the command line, with the defaults of a plain start.
struct startup_settings
{
	std::string highscoredir = "./highscores/";
	std::string configdir = "./config/";
	std::string savegamedir = "./save/";
	std::string missionfilename;          // inside the data directory's "missions/"
	date editor_start_date{1939, 9, 1};
	bool run_editor = false;
	bool sound = true;
	bool fullscreen = true;
	unsigned res_x = 0, res_y = 0;        // 0 x 0: take the window size from the configuration
	unsigned maxfps = 60;                 // 0: no frame limit
	bool language_given = false;
};

/// The usage text that "--help" writes.
extern const char* const usage_text;

/// The smallest window that shows the menus (laid out on 1024 x 768) readably.
constexpr unsigned min_res_x = 640, min_res_y = 480;
/// The longest window side in pixels that any display and OpenGL driver offers.
constexpr unsigned max_res_side = 16384;

/// Scans the arguments (the program's name excluded) into `s`, writing the messages to `out`.
/// Returns the exit code when the program must end here: 0 after "--help", -1 (after a line
/// "ERROR: ...") for an argument it cannot use: an unknown option, an option without its
/// value, a directory option naming no usable directory, a "--res" that is no size, below
/// min_res_x x min_res_y or beyond max_res_side, a "--maxfps" that is no whole number of 0
/// or more. Throws the
/// `error` of an unreadable "--editordate" or an unknown "--language" code.
std::optional<int> parse_command_line(const std::list<std::string>& args, startup_settings& s, std::ostream& out);

/// When `path` is an existing directory, stores it in `dir` with a trailing "/" and answers
/// true; otherwise leaves `dir` alone and answers false.
bool set_dir(const std::string& path, std::string& dir);

/// The window size that "--res" asks for: "X*Y" (or "XxY"), "X" for X by 3X/4, "*Y" for no
/// width (0: the configuration's size is used). False, leaving both alone, when the parts
/// are not whole numbers.
bool parse_resolution(const std::string& value, unsigned& res_x, unsigned& res_y);
