#include "app/cmdline.h"

#include "foundation/datadirs.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/shader.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

std::string savegamedirectory = "./save/";

const char* const usage_text =
	"*** Kelvane ***\nusage:\n--help\t\tshow this\n"
	"--language \tuse the listed language CODEs from the common.cvs file. \"en\" is the default language\n"
	"--res X*Y\tuse resolution X horizontal, Y vertical.\n\t\tDefault is 1024*768. If no Y value is given, "
	"Y=3/4*X is assumed.\n"
	"--nofullscreen\tdon't use fullscreen\n"
	"--debug\t\tdebug mode: no fullscreen, resolution 800\n"
	"--editor\trun mission editor directly\n"
	"--editordate yyyy/mm/dd\tset start date for editor\n"
	"--mission fn\trun mission from file fn (just the filename in the mission directory)\n"
	"--nosound\tdon't use sound\n"
	"--datadir path\tset base directory of data, must point to a directory with subdirs images/ textures/ "
	"objects/ and so on. Default on Unix e.g. /usr/local/share/kelvane.\n"
	"--savegamedir path\tdirectory for savegames, default path depends on platform\n"
	"--highscoredir path\tdirectory for highscores, default path depends on platform\n"
	"--configdir path\tdirectory for configuration data, default path depends on platform\n"
	"--maxfps x\tset maximum fps to x frames per second (default 60). Use x=0 to disable fps limit.\n"
	"--shader-language-version x\tdefault 120 if parameter is not set. Try 110 if you have problems "
	"starting the game.\n"
	"--consolelog\tcopy log output to current console\n";

namespace {

/// The folders a data directory cannot do without, checked in this order.
const char* const crucial_data_folders[] = {"fonts", "images", "missions", "objects",
					    "shaders", "sounds", "texts", "textures"};

/// atoi, with a negative number taken as 0 so that it cannot wrap into a huge size.
unsigned read_size(const std::string& s)
{
	const int n = std::atoi(s.c_str());
	return n > 0 ? unsigned(n) : 0;
}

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
	for (const char* folder : crucial_data_folders) {
		if (!is_directory(dir + folder)) {
			out << "ERROR: data directory is missing crucial files!\n";
			return false;
		}
	}
	set_data_dir(dir);
	out << "data directory set to \"" << dir << "\"\n";
	return true;
}

} // namespace

bool set_dir(const std::string& path, std::string& dir)
{
	if (!is_directory(path))
		return false;
	dir = with_trailing_slash(path);
	return true;
}

void parse_resolution(const std::string& value, unsigned& res_x, unsigned& res_y)
{
	const auto star = value.find('*');
	if (star != std::string::npos) {
		res_x = read_size(value.substr(0, star));
		res_y = read_size(value.substr(star + 1));
	} else {
		res_x = read_size(value);
		res_y = unsigned(uint64_t(res_x) * 3 / 4);
	}
}

std::optional<int> parse_command_line(const std::list<std::string>& arglist, startup_settings& s,
				      std::ostream& out)
{
	const std::vector<std::string> args(arglist.begin(), arglist.end());
	for (size_t i = 0; i < args.size(); ++i) {
		const std::string& arg = args[i];
		// The options that take a value stop the scan when they stand last.
		const bool has_value = i + 1 < args.size();
		if (arg == "--help") {
			out << usage_text;
			return 0;
		} else if (arg == "--nofullscreen") {
			s.fullscreen = false;
		} else if (arg == "--debug") {
			s.fullscreen = false;
			s.res_x = 800;
			s.res_y = 600;
		} else if (arg == "--mission") {
			if (!has_value)
				break;
			s.missionfilename = args[++i];
		} else if (arg == "--editor") {
			s.run_editor = true;
		} else if (arg == "--editordate") {
			if (!has_value)
				break;
			s.editor_start_date = date(args[++i]);
		} else if (arg == "--consolelog") {
			log::copy_output_to_console = true;
		} else if (arg == "--nosound") {
			s.sound = false;
		} else if (arg == "--res") {
			if (!has_value)
				break;
			parse_resolution(args[++i], s.res_x, s.res_y);
		} else if (arg == "--datadir") {
			if (!has_value)
				break;
			if (!use_data_dir(args[++i], out))
				return -1;
		} else if (arg == "--savegamedir") {
			if (!has_value)
				break;
			if (!set_dir(args[++i], s.savegamedir)) {
				out << "ERROR: savegame directory is no directory!\n";
				return -1;
			}
		} else if (arg == "--highscoredir") {
			if (!has_value)
				break;
			if (!set_dir(args[++i], s.highscoredir)) {
				out << "ERROR: highscore directory is no directory!\n";
				return -1;
			}
		} else if (arg == "--configdir") {
			if (!has_value)
				break;
			if (!set_dir(args[++i], s.configdir)) {
				out << "ERROR: config directory is no directory!\n";
				return -1;
			}
		} else if (arg == "--language") {
			if (!has_value)
				break;
			texts::set_language(args[++i]);
			s.language_given = true;
		} else if (arg == "--maxfps") {
			if (!has_value)
				break;
			const int n = std::atoi(args[++i].c_str());
			if (n >= 0)
				s.maxfps = unsigned(n);
		} else if (arg == "--shader-language-version") {
			if (!has_value)
				break;
			glsl_shader::shader_language_version = args[++i];
		} else {
			out << "unknown parameter " << arg << ".\n";
		}
	}
	return std::nullopt;
}
