/*
 * Turns the program's arguments into start settings or an early exit code. parse_command_line
 * walks the arguments in order: flags set a field of startup_settings and go on, while value
 * options take the next argument and check it through parse_resolution, set_dir or use_data_dir.
 * The result is nullopt to go on starting, 0 after the help text, or -1 after an error message.
 * The data directory, language, console log and shader version are set globally as they are met,
 * not kept in the settings.
 */
#include "app/cmdline.h"

#include "foundation/datadirs.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/shader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

std::string savegamedirectory = "./save/";

// Every default named here is checked against the program's own by the tests.
const char* const usage_text =
	"*** Kelvane ***\nusage:\n--help\t\tshow this\n"
	"--language CODE\tuse the language CODE, one of the column heads of texts/languages.csv in the data "
	"directory (\"en\" English, \"de\" German).\n\t\tDefault is the language chosen in the game, "
	"\"en\" at the first start.\n"
	"--res X*Y\tuse resolution X horizontal, Y vertical (X*Y or XxY), from 640*480 to 16384*16384.\n"
	"\t\tDefault is the resolution chosen in the game's options, 1024*768 at the first start. If no Y "
	"value is given, Y=3/4*X is assumed.\n"
	"--nofullscreen\tdon't use fullscreen\n"
	"--debug\t\tdebug mode: no fullscreen, resolution 800*600\n"
	"--editor\trun mission editor directly\n"
	"--editordate yyyy/mm/dd\tset start date for editor\n"
	"--mission fn\trun mission from file fn (just the filename in the mission directory)\n"
	"--nosound\tdon't use sound\n"
	"--datadir path\tset base directory of data, must point to a directory with subdirs images/ textures/ "
	"objects/ and so on. Default: the folder \"data\" in the current directory, ./data/\n"
	"--savegamedir path\tdirectory for savegames and screenshots, default ./save/\n"
	"--highscoredir path\tdirectory for highscores, default ./highscores/\n"
	"--configdir path\tdirectory for configuration data, default ./config/\n"
	"--maxfps x\tset maximum fps to x frames per second (default 60). Use x=0 to disable fps limit.\n"
	"--shader-language-version x\tdefault 120 if parameter is not set. Try 110 if you have problems "
	"starting the game.\n"
	"--consolelog\tcopy log output to the standard output as it is written\n";

namespace {

/// The folders a data directory cannot do without, checked in this order.
const char* const crucial_data_folders[] = {"fonts", "images", "missions", "objects",
					    "shaders", "sounds", "texts", "textures"};

std::string with_trailing_slash(const std::string& path)
{
	if (!path.empty() && path.back() == '/')
		return path;
	return path + "/";
}

/// False (after the message) when the path is no complete data directory; else makes it the
/// data directory.
bool use_data_dir(const std::string& path, std::ostream& out)
{
	if (!is_directory(path)) {
		out << "ERROR: data directory is no directory!\n";
		return false;
	}
	const std::string dir = with_trailing_slash(path);
	// Each folder must exist. The first one missing stops the check, and the data directory is
	// left unchanged.
	for (const char* folder : crucial_data_folders) {
		if (!is_directory(dir + folder)) {
			out << "ERROR: data directory is missing crucial files!\n";
			return false;
		}
	}
	// Only reached after every crucial folder was found, so a partial directory is never set.
	set_data_dir(dir);
	out << "data directory set to \"" << dir << "\"\n";
	return true;
}

} // namespace

bool set_dir(const std::string& path, std::string& dir)
{
	if (!is_directory(path))
		return false;
	// The slash is added so callers can append file names directly, e.g. "saves" becomes "saves/".
	dir = with_trailing_slash(path);
	return true;
}

bool parse_resolution(const std::string& value, unsigned& res_x, unsigned& res_y)
{
	// Whole numbers only: "abc" or "-800" would read as 0 and give no window.
	auto number = [](const std::string& s, unsigned& n) {
		// At most five digits keeps std::stoul from throwing or wrapping, since 99999 fits any
		// unsigned.
		if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
			return false;
		n = unsigned(std::stoul(s));
		return true;
	};
	unsigned x = 0, y = 0;
	// The first '*' or 'x' splits width from height, e.g. "1024x768" gives 1024 and 768.
	// "1024x768x" is refused because "768x" is not all digits.
	const auto sep = value.find_first_of("*x");
	if (sep == std::string::npos) {
		if (!number(value, x))
			return false;
		// A missing height is three quarters of the width, e.g. "1024" gives 768.
		y = unsigned(uint64_t(x) * 3 / 4);
	} else {
		// "*Y": no width, the configuration's size is kept.
		if (!(sep == 0 || number(value.substr(0, sep), x)) || !number(value.substr(sep + 1), y))
			return false;
	}
	res_x = x;
	res_y = y;
	return true;
}

std::optional<int> parse_command_line(const std::list<std::string>& arglist, startup_settings& s,
				      std::ostream& out)
{
	// Copied to a vector so a value option can step past its value with an index.
	const std::vector<std::string> args(arglist.begin(), arglist.end());
	// A value the program cannot use ends the start with a message, before any window opens.
	auto refuse = [&out](const std::string& message) {
		out << "ERROR: " << message << "\n";
		return std::optional<int>(-1);
	};
	// Arguments apply in order, so a later option overrides an earlier one: "--debug --res
	// 1280*1024" ends at 1280*1024.
	for (size_t i = 0; i < args.size(); ++i) {
		const std::string& arg = args[i];
		if (arg == "--help") {
			out << usage_text;
			return 0;
		} else if (arg == "--nofullscreen") {
			s.fullscreen = false;
			continue;
		} else if (arg == "--debug") {
			s.fullscreen = false;
			s.res_x = 800;
			s.res_y = 600;
			continue;
		} else if (arg == "--editor") {
			s.run_editor = true;
			continue;
		} else if (arg == "--consolelog") {
			log::copy_output_to_console = true;
			continue;
		} else if (arg == "--nosound") {
			s.sound = false;
			continue;
		}
		// Every flag without a value has continued above, so any argument not in this list is
		// unknown.
		static const char* const value_options[] = {"--mission", "--editordate", "--res", "--datadir",
							    "--savegamedir", "--highscoredir", "--configdir",
							    "--language", "--maxfps", "--shader-language-version"};
		if (std::find(std::begin(value_options), std::end(value_options), arg) == std::end(value_options))
			return refuse("unknown parameter " + arg + ". --help lists the options.");
		// A value option given as the last argument has nothing to read.
		if (i + 1 >= args.size())
			return refuse(arg + " needs a value. --help lists the options.");
		const std::string& value = args[++i];
		if (arg == "--mission") {
			s.missionfilename = value;
		} else if (arg == "--editordate") {
			s.editor_start_date = date(value);
		} else if (arg == "--res") {
			unsigned x = 0, y = 0;
			if (!parse_resolution(value, x, y))
				return refuse("--res needs a size as X*Y or X, e.g. 1024*768, not \"" + value + "\".");
			// A width of 0 comes only from "*Y". It skips both size checks and is stored as 0
			// together with the given height.
			if (x != 0 && (x < min_res_x || y < min_res_y))
				return refuse("--res " + value + " is too small to show the menus: at least "
					      + std::to_string(min_res_x) + "*" + std::to_string(min_res_y) + " is needed.");
			if (x != 0 && (x > max_res_side || y > max_res_side))
				return refuse("--res " + value + " is larger than any display: at most "
					      + std::to_string(max_res_side) + "*" + std::to_string(max_res_side) + ".");
			s.res_x = x;
			s.res_y = y;
		} else if (arg == "--datadir") {
			// use_data_dir has already written its own error, so no second message is printed.
			if (!use_data_dir(value, out))
				return -1;
		} else if (arg == "--savegamedir") {
			if (!set_dir(value, s.savegamedir))
				return refuse("savegame directory is no directory!");
		} else if (arg == "--highscoredir") {
			if (!set_dir(value, s.highscoredir))
				return refuse("highscore directory is no directory!");
		} else if (arg == "--configdir") {
			if (!set_dir(value, s.configdir))
				return refuse("config directory is no directory!");
		} else if (arg == "--language") {
			texts::set_language(value);
			s.language_given = true;
		} else if (arg == "--maxfps") {
			// The four-digit limit means std::stoul cannot fail here, so at most 9999 frames per
			// second.
			if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
				return refuse("--maxfps needs a whole number of frames per second, 0 for no limit, not \""
					      + value + "\".");
			s.maxfps = unsigned(std::stoul(value));
		} else if (arg == "--shader-language-version") {
			glsl_shader::shader_language_version = value;
		}
	}
	// No option ended the start early, so the caller goes on with the settings as filled in.
	return std::nullopt;
}
