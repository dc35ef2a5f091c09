/*
 * Tests parse_command_line against the settings, exit codes and messages it produces. Each case
 * builds a scan, which runs the parser on fresh default settings and catches its output in a
 * string. Settings are compared through describe, so a failure prints every field. An empty exit
 * code means the program goes on, 0 follows --help and -1 a refusal, while unreadable dates and
 * languages throw error instead. Some options change process-wide state at once, so the fixture
 * records the data directory and shader version before each test and restores them, with the
 * console log flag, afterwards.
 */
#include "app/cmdline.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/shader.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace {

/// Every field of the settings in one line, so that a mismatch shows what differs.
std::string describe(const startup_settings& s)
{
	std::ostringstream o;
	// Booleans print as 0 or 1, as no boolalpha is set, and the editor date goes through to_str,
	// so two dates compare by their text.
	o << "highscoredir=" << s.highscoredir << " configdir=" << s.configdir << " savegamedir=" << s.savegamedir
	  << " mission=" << s.missionfilename << " editordate=" << s.editor_start_date.to_str()
	  << " editor=" << s.run_editor << " sound=" << s.sound << " fullscreen=" << s.fullscreen
	  << " res=" << s.res_x << "x" << s.res_y << " maxfps=" << s.maxfps << " language=" << s.language_given;
	return o.str();
}

/// Scans `args` with fresh settings; keeps what was written and the exit code.
struct scan
{
	startup_settings settings;
	// Empty when the program is to go on; the tests below expect 0 after --help and -1 after a
	// refusal.
	std::optional<int> exit_code;
	std::string output;

	explicit scan(const std::list<std::string>& args)
	{
		std::ostringstream out;
		// Messages go to this stream, so each test can compare them to the character.
		exit_code = parse_command_line(args, settings, out);
		output = out.str();
	}
};

/// Puts the process-wide values the scan changes back as they were.
class cmdline_test : public ::testing::Test
{
protected:
	// Runs after every test, even one whose expectations failed, so a --datadir,
	// --shader-language-version or --consolelog from one test does not reach the next; the
	// language is not restored here.
	void TearDown() override
	{
		set_data_dir(saved_data_dir);
		glsl_shader::shader_language_version = saved_shader_version;
		log::copy_output_to_console = false;
	}

	// Member initializers run when the fixture is built, before the test body scans anything, so
	// these hold the values from before the test.
	const std::string saved_data_dir = get_data_dir();
	const std::string saved_shader_version = glsl_shader::shader_language_version;
};

/// The test data directory without its trailing slash.
std::string data_dir_plain()
{
	std::string d = KELVANE_TEST_DATA_DIR;
	// The macro ends with a slash; without it the scan must add one back, as
	// data_directory_is_checked_and_set expects.
	d.pop_back();
	return d;
}

} // namespace

TEST_F(cmdline_test, each_option_sets_its_setting)
{
	const scratch_folder folder;
	const std::string dir = folder.dir();
	// The same folder without its trailing slash: the savegamedir and configdir rows give this and
	// expect the slash to be added, while the highscoredir row gives it with the slash already
	// there.
	const std::string plain = dir.substr(0, dir.size() - 1);
	struct row
	{
		std::list<std::string> args;
		std::function<void(startup_settings&)> expect;
	};
	// Each row states only what its arguments change from a default startup_settings. A single
	// --res number sets the height to three quarters of the width, rounded down: 800 gives 600,
	// 1280 gives 960, and 1022 gives 766.5, so 766.
	const row rows[] = {
		{{}, [](startup_settings&) {}},
		{{"--nofullscreen"}, [](startup_settings& s) { s.fullscreen = false; }},
		{{"--debug"}, [](startup_settings& s) { s.fullscreen = false; s.res_x = 800; s.res_y = 600; }},
		{{"--mission", "convoy.xml"}, [](startup_settings& s) { s.missionfilename = "convoy.xml"; }},
		{{"--editor"}, [](startup_settings& s) { s.run_editor = true; }},
		{{"--editordate", "1941/5/27"}, [](startup_settings& s) { s.editor_start_date = date(1941, 5, 27); }},
		{{"--nosound"}, [](startup_settings& s) { s.sound = false; }},
		{{"--res", "800"}, [](startup_settings& s) { s.res_x = 800; s.res_y = 600; }},
		{{"--res", "1280"}, [](startup_settings& s) { s.res_x = 1280; s.res_y = 960; }},
		{{"--res", "1022"}, [](startup_settings& s) { s.res_x = 1022; s.res_y = 766; }},
		{{"--res", "1280*1024"}, [](startup_settings& s) { s.res_x = 1280; s.res_y = 1024; }},
		// No width: the start-up takes both numbers from the configuration.
		{{"--res", "*600"}, [](startup_settings& s) { s.res_x = 0; s.res_y = 600; }},
		{{"--res", "640x480"}, [](startup_settings& s) { s.res_x = 640; s.res_y = 480; }},
		{{"--res", "800*500"}, [](startup_settings& s) { s.res_x = 800; s.res_y = 500; }},
		{{"--res", "16384x12288"}, [](startup_settings& s) { s.res_x = 16384; s.res_y = 12288; }},
		{{"--maxfps", "30"}, [](startup_settings& s) { s.maxfps = 30; }},
		{{"--maxfps", "0"}, [](startup_settings& s) { s.maxfps = 0; }},
		{{"--savegamedir", plain}, [&](startup_settings& s) { s.savegamedir = dir; }},
		{{"--highscoredir", dir}, [&](startup_settings& s) { s.highscoredir = dir; }},
		{{"--configdir", plain}, [&](startup_settings& s) { s.configdir = dir; }},
		// Options act in order; the later one wins.
		{{"--debug", "--res", "1024"}, [](startup_settings& s) { s.fullscreen = false; s.res_x = 1024; s.res_y = 768; }},
		{{"--res", "1024", "--debug"}, [](startup_settings& s) { s.fullscreen = false; s.res_x = 800; s.res_y = 600; }},
		{{"--editor", "--mission", "m.xml"}, [](startup_settings& s) { s.run_editor = true; s.missionfilename = "m.xml"; }},
		// A value is taken whatever it reads like.
		{{"--mission", "--editor"}, [](startup_settings& s) { s.missionfilename = "--editor"; }},
	};
	for (const row& r : rows) {
		std::string args;
		for (const auto& a : r.args)
			args += a + " ";
		// The rows share one test, so the joined arguments are added to any failure inside this
		// iteration to tell which row it was.
		SCOPED_TRACE(args);
		const scan result(r.args);
		startup_settings expected;
		// The row's lambda turns fresh defaults into the expected settings.
		r.expect(expected);
		// A successful scan returns no exit code and writes nothing.
		EXPECT_FALSE(result.exit_code);
		EXPECT_EQ(result.output, "");
		EXPECT_EQ(describe(result.settings), describe(expected));
	}
}

TEST_F(cmdline_test, process_wide_options_act_at_once)
{
	// Options act in order, so the data directory is set before --language de is looked up in it.
	const scan result({"--consolelog", "--shader-language-version", "110", "--datadir", KELVANE_TEST_DATA_DIR,
			   "--language", "de"});
	EXPECT_FALSE(result.exit_code);
	// These options change global state during the scan itself; of them, only language_given is
	// recorded in the settings.
	EXPECT_TRUE(log::copy_output_to_console);
	EXPECT_EQ(glsl_shader::shader_language_version, "110");
	EXPECT_TRUE(result.settings.language_given);
	EXPECT_EQ(texts::get_language_code(), "de");
	// TearDown leaves the language alone, so the test sets it to en itself before later tests run.
	texts::set_language(std::string("en"));
}

TEST_F(cmdline_test, arguments_that_cannot_be_used_end_the_program_with_a_message)
{
	// Only unknown parameters and missing values end with this hint; a value that is there but
	// unusable gets its own message without it.
	const std::string help = " --help lists the options.\n";
	struct row
	{
		std::list<std::string> args;
		std::string output;
	};
	// A lone --res number is checked as a width with three quarters of it as height: 639 gives
	// 639*479, below 640*480, and 99999 exceeds 16384. A width too long to read, as in
	// 99999999*600, is refused as no size at all rather than as too large.
	const row rows[] = {
		{{"--bogus"}, "ERROR: unknown parameter --bogus." + help},
		// An empty argument (two blanks in a shell line) too.
		{{""}, "ERROR: unknown parameter ." + help},
		{{"-nosound"}, "ERROR: unknown parameter -nosound." + help},
		{{"--res"}, "ERROR: --res needs a value." + help},
		{{"--nosound", "--mission"}, "ERROR: --mission needs a value." + help},
		{{"--maxfps"}, "ERROR: --maxfps needs a value." + help},
		{{"--savegamedir"}, "ERROR: --savegamedir needs a value." + help},
		{{"--res", "abc"}, "ERROR: --res needs a size as X*Y or X, e.g. 1024*768, not \"abc\".\n"},
		{{"--res", "-800"}, "ERROR: --res needs a size as X*Y or X, e.g. 1024*768, not \"-800\".\n"},
		{{"--res", "800*"}, "ERROR: --res needs a size as X*Y or X, e.g. 1024*768, not \"800*\".\n"},
		{{"--res", "99999999*600"}, "ERROR: --res needs a size as X*Y or X, e.g. 1024*768, not \"99999999*600\".\n"},
		{{"--res", "100*100"}, "ERROR: --res 100*100 is too small to show the menus: at least 640*480 is needed.\n"},
		{{"--res", "639"}, "ERROR: --res 639 is too small to show the menus: at least 640*480 is needed.\n"},
		{{"--res", "1024*300"}, "ERROR: --res 1024*300 is too small to show the menus: at least 640*480 is needed.\n"},
		{{"--res", "16385*768"}, "ERROR: --res 16385*768 is larger than any display: at most 16384*16384.\n"},
		{{"--res", "1024*20000"}, "ERROR: --res 1024*20000 is larger than any display: at most 16384*16384.\n"},
		{{"--res", "99999"}, "ERROR: --res 99999 is larger than any display: at most 16384*16384.\n"},
		{{"--maxfps", "-5"}, "ERROR: --maxfps needs a whole number of frames per second, 0 for no limit, not \"-5\".\n"},
		{{"--maxfps", "fast"}, "ERROR: --maxfps needs a whole number of frames per second, 0 for no limit, not \"fast\".\n"},
		// The scan ends at the first refusal: nothing after it acts.
		{{"--bogus", "--help"}, "ERROR: unknown parameter --bogus." + help},
	};
	for (const row& r : rows) {
		std::string args;
		for (const auto& a : r.args)
			args += "[" + a + "] ";
		SCOPED_TRACE(args);
		const scan result(r.args);
		// Every row here is a refusal, so each ends the program with -1.
		EXPECT_EQ(result.exit_code, -1);
		EXPECT_EQ(result.output, r.output);
	}
}

TEST_F(cmdline_test, help_writes_the_usage_and_ends_the_scan)
{
	// Options after --help neither act nor complain: no error for --bogus and no check of the
	// missing folder.
	const scan result({"--nosound", "--help", "--bogus", "--datadir", "/no/such/folder"});
	// --help ends the scan with 0, so the program stops without failing.
	EXPECT_EQ(result.exit_code, 0);
	EXPECT_EQ(result.output, usage_text);
	EXPECT_FALSE(result.settings.sound);	// options before it have acted
	// rfind starting at position 0 can only match at the start, so this checks that the text
	// begins with the title and the --help line.
	EXPECT_EQ(std::string(usage_text).rfind("*** Kelvane ***\nusage:\n--help\t\tshow this\n", 0), 0u);
	// Each option must start a line of the usage text, hence the newline put before it.
	for (const char* option : {"--language", "--res", "--nofullscreen", "--debug", "--editor", "--editordate",
				   "--mission", "--nosound", "--datadir", "--savegamedir", "--highscoredir",
				   "--configdir", "--maxfps", "--shader-language-version", "--consolelog"})
		EXPECT_NE(std::string(usage_text).find(std::string("\n") + option), std::string::npos) << option;
}

TEST_F(cmdline_test, the_usage_text_names_the_real_files_and_defaults)
{
	// Each claim below is built from the values the code really uses, so the usage text must agree
	// with them.
	const std::string usage = usage_text;
	const startup_settings defaults;
	const scan debug({"--debug"});
	// A cfg with the options registered but nothing loaded holds the first-start values the usage
	// text names.
	cfg first_start;
	register_options(first_start);
	// Formats a width and height the way the usage text writes them, e.g. 800*600.
	const auto size = [](auto x, auto y) { return std::to_string(x) + "*" + std::to_string(y); };
	const std::string claims[] = {
		"texts/languages.csv in the data directory",
		"default " + defaults.savegamedir + "\n",
		"default " + defaults.highscoredir + "\n",
		"default " + defaults.configdir + "\n",
		"(default " + std::to_string(defaults.maxfps) + ")",
		"default " + saved_shader_version + " if",
		"resolution " + size(debug.settings.res_x, debug.settings.res_y) + "\n",
		size(first_start.geti("screen_res_x"), first_start.geti("screen_res_y")) + " at the first start",
		"from " + size(min_res_x, min_res_y) + " to " + size(max_res_side, max_res_side),
		"--editor\trun mission editor directly\n",	// the editor runs
	};
	for (const std::string& claim : claims)
		EXPECT_NE(usage.find(claim), std::string::npos) << claim;

	// The texts file it names is there, and it lists every language the file offers.
	const std::string languages = std::string(KELVANE_TEST_DATA_DIR) + "texts/languages.csv";
	// ASSERT stops the test here, as the checks below read this file.
	ASSERT_TRUE(std::filesystem::is_regular_file(languages)) << languages;
	const std::string file = scratch_folder::read(languages);
	// The header is the first line up to the first CR or LF, so the check works with either line
	// ending.
	std::istringstream header(file.substr(0, file.find_first_of("\r\n")));
	std::string code;
	std::getline(header, code, ';');
	// The first column of the header is a label, not a language code.
	EXPECT_EQ(code, "CODE");
	std::vector<std::string> codes;
	while (std::getline(header, code, ';'))
		codes.push_back(code);
	// ASSERT, as codes is indexed just below.
	ASSERT_FALSE(codes.empty());
	for (const std::string& c : codes)
		EXPECT_NE(usage.find("\"" + c + "\""), std::string::npos) << c;
	// The configured language is an index into the header's codes, so the first-start language is
	// found by its position.
	EXPECT_NE(usage.find("\"" + codes[size_t(first_start.geti("language"))] + "\" at the first start"),
		  std::string::npos);
	// The usage text must not name the file with the letters of csv transposed.
	EXPECT_EQ(usage.find(".cvs"), std::string::npos);
}

TEST_F(cmdline_test, data_directory_is_checked_and_set)
{
	// Given without the trailing slash; both the message and get_data_dir show it with one.
	const scan good({"--datadir", data_dir_plain()});
	EXPECT_FALSE(good.exit_code);
	EXPECT_EQ(good.output, std::string("data directory set to \"") + KELVANE_TEST_DATA_DIR + "\"\n");
	// The scan has set the data directory itself; TearDown puts the old one back.
	EXPECT_EQ(get_data_dir(), KELVANE_TEST_DATA_DIR);
}

TEST_F(cmdline_test, rejected_directories_end_the_program_with_minus_one)
{
	const scratch_folder folder;
	// Everything a data directory needs except "textures".
	for (const char* name : {"fonts", "images", "missions", "objects", "shaders", "sounds", "texts"})
		folder.write(std::string(name) + "/keep", "");
	// A path inside the folder that is never created.
	const std::string missing = folder.path("missing");
	struct row
	{
		std::list<std::string> args;
		std::string output;
	};
	// A refused directory leaves the settings at their defaults and the data directory unchanged,
	// as the loop checks for every row.
	const row rows[] = {
		{{"--datadir", missing}, "ERROR: data directory is no directory!\n"},
		{{"--datadir", folder.dir()}, "ERROR: data directory is missing crucial files!\n"},
		{{"--savegamedir", missing}, "ERROR: savegame directory is no directory!\n"},
		{{"--highscoredir", missing}, "ERROR: highscore directory is no directory!\n"},
		{{"--configdir", missing}, "ERROR: config directory is no directory!\n"},
		// A file is no directory either.
		{{"--configdir", folder.write("plain", "x")}, "ERROR: config directory is no directory!\n"},
		// The scan ends at the rejected option: the usage text after it is not written.
		{{"--datadir", missing, "--help"}, "ERROR: data directory is no directory!\n"},
	};
	for (const row& r : rows) {
		// The last argument tells the rows apart in a failure's trace.
		SCOPED_TRACE(r.args.back());
		const scan result(r.args);
		EXPECT_EQ(result.exit_code, -1);
		EXPECT_EQ(result.output, r.output);
		EXPECT_EQ(describe(result.settings), describe(startup_settings()));
		EXPECT_EQ(get_data_dir(), saved_data_dir);
	}
}

TEST_F(cmdline_test, unreadable_values_are_errors)
{
	// These throw error instead of returning -1: the first date uses dashes where slashes are
	// needed, 1941 is no leap year so it has no 29 February, and xx is no language the data
	// directory offers.
	EXPECT_THROW(scan({"--editordate", "1941-05-27"}), error);
	EXPECT_THROW(scan({"--editordate", "1941/02/29"}), error);
	EXPECT_THROW(scan({"--datadir", KELVANE_TEST_DATA_DIR, "--language", "xx"}), error);
}
