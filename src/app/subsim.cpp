// Program entry and start-up: the command line, the configuration with its key bindings, the
// display and the resources every screen needs, the user's folders, one run, and the
// shutdown in the reverse order of the start-up.
#include "app/cmdline.h"
#include "app/highscorelist.h"
#include "app/menus.h"
#include "app/run_game.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "sound/music.h"
#include "widgets/widget.h"
#include "world/game.h"
#include "world/game_editor.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// The display's depth range in metres.
constexpr double near_plane_m = 1.0;
constexpr double far_plane_m = 30500.0;
// Every 2D screen is laid out on this virtual screen, whatever the window size.
constexpr unsigned screen_2d_width = 1024;
constexpr unsigned screen_2d_height = 768;

// The music, in playlist order: track 0 plays from the start, track 1 when a game ends.
const char* const playlist_tracks[] = {
	"ImInTheMood.ogg",
	"Hafentango.ogg",
	"theme.ogg",
	"Auf_Feindfahrt_fast.ogg",
	"outside_underwater.ogg",
	"Auf_Feindfahrt_environmental.ogg",
	"loopable_seasurface.ogg",
	"loopable_seasurface_badweather.ogg",
	"Auf_Feindfahrt.ogg",
};

/// Makes sure the folder exists: one that cannot be listed is created.
void ensure_directory(const std::string& dir, const std::string& failure)
{
	try {
		directory listing(dir);
	} catch (const std::exception&) {
		if (!make_dir(dir))
			throw error(failure);
	}
}

/// The window with its OpenGL context and the GL resources drawn with it. The destructor
/// releases those resources while the context still exists, then closes the window.
class display_session
{
public:
	display_session(const startup_settings& s, unsigned res_x, unsigned res_y)
	{
		open_window(s, res_x, res_y);
		class system& sys = system::instance();
		sys.set_screenshot_directory(savegamedirectory);
		sys.set_res_2d(screen_2d_width, screen_2d_height);
		sys.set_max_fps(s.maxfps);
		log::instance().append(log::level_info, "display opened at " + std::to_string(res_x) + "x"
							+ std::to_string(res_y)
							+ (sys.is_fullscreen_mode() ? ", full screen" : ", in a window"));

		// The loading screen records its lines from now on and shows them once the fonts
		// are there.
		reset_loading_screen();

		// Global resources: the caches and the five global fonts.
		global_data::create_instance(new global_data());
		init_global_data();
		widget::set_image_cache(&global_data::instance().get_imagecache());

		// Light 0: a white directional light from +z with a faint ambient part.
		const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
		const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
		glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
		glLightfv(GL_LIGHT0, GL_POSITION, position);
		glEnable(GL_LIGHT0);

		// Music: the player's thread with its playlist, the first track at once. A track that
		// fails to load is logged by name and left out.
		music_thread.reset(new music(s.sound));
		music::create_instance(music_thread.get());
		music_thread->start();
		for (const char* track : playlist_tracks)
			music_thread->append_track(track);
		add_loading_screen("Music list loaded");
		music_thread->play(0);

		install_menu_theme(*font_typenr16);

		console_background = std::make_unique<texture>(get_data_dir() + "images/metalbackground.jpg",
								texture::NEAREST, texture::REPEAT);
		sys.draw_console_with(font_arial, console_background.get());
	}

	~display_session()
	{
		// Global resources are released here, and the music thread is stopped before SDL
		// shuts down.
		// The theme's pictures are GL textures and its font lives in the font cache.
		widget::replace_theme(nullptr);
		if (system::instance_ptr())
			system::instance().draw_console_with(nullptr, nullptr);
		// The console background goes before the window: releasing a texture needs the
		// OpenGL context.
		console_background.reset();
		// The cached fonts, pictures and models release GL objects: before the window.
		deinit_global_data();
		global_data::destroy_instance();
		// The music thread ends before SDL shuts down.
		music::release_instance();
		music_thread.reset();
		system::destroy_instance();
	}

	display_session(const display_session&) = delete;
	display_session& operator=(const display_session&) = delete;

private:
	/// Opens the window. A full-screen size the display does not offer (a virtual display,
	/// an unusual monitor) gives a window of that size instead of no start at all.
	static void open_window(const startup_settings& s, unsigned res_x, unsigned res_y)
	{
		try {
			system::create_instance(new class system(near_plane_m, far_plane_m, res_x, res_y, s.fullscreen));
		} catch (const std::invalid_argument&) {
			if (!s.fullscreen)
				throw;
			log::instance().append(log::level_warning,
					       "full-screen mode " + std::to_string(res_x) + "x" + std::to_string(res_y)
						       + " is not offered by the display; starting in a window of that size");
			system::create_instance(new class system(near_plane_m, far_plane_m, res_x, res_y, false));
		}
	}

	std::unique_ptr<texture> console_background;
	thread::auto_ptr<music> music_thread;   // also the music singleton
};

int mymain(const std::list<std::string>& args)
{
	int result = 0;
	startup_settings settings;
	// The scan's messages go to standard output as they are; a refusal goes to the log too.
	std::ostringstream scan_messages;
	std::optional<int> exit_code;
	try {
		exit_code = parse_command_line(args, settings, scan_messages);
	} catch (...) {
		std::cout << scan_messages.str();
		throw;
	}
	std::cout << scan_messages.str();
	if (exit_code) {
		if (*exit_code != 0) {
			std::string message = scan_messages.str();
			while (!message.empty() && message.back() == '\n')
				message.pop_back();
			log::instance().append(log::level_error, "command line refused: " + message);
		}
		return *exit_code;
	}
	savegamedirectory = settings.savegamedir;
	// Where the program looks for its files, for a player reading the log after a failure.
	log::instance().append(log::level_info, "data directory " + get_data_dir() + ", configuration "
							+ settings.configdir + ", save games " + savegamedirectory
							+ ", high scores " + settings.highscoredir);
	if (!settings.sound)
		log::instance().append(log::level_info, "sound off (--nosound)");

	// Nothing may read or set an option before it is registered.
	cfg& config = cfg::instance();
	register_options(config);
	register_default_keys(config);

	// KELVANE_SEED (a number) fixes the draws of a run, such as a convoy battle's layout and
	// the torpedoes its boat sails with, for tests that play the program; unset, every start
	// differs.
	if (const char* seed = std::getenv("KELVANE_SEED")) {
		std::srand(unsigned(std::strtoul(seed, nullptr, 10)));
		log::instance().append(log::level_info, std::string("random seed from KELVANE_SEED: ") + seed);
	} else {
		std::srand(unsigned(std::time(nullptr)));
	}
	data_file_handler::instance();
	const std::string config_file = settings.configdir + "config";
	config.load_or_create(config_file);

	glsl_shader::enable_hqsfx = config.getb("use_hqsfx");
	unsigned res_x = settings.res_x, res_y = settings.res_y;
	if (res_x == 0) {
		res_x = unsigned(config.geti("screen_res_x"));
		res_y = unsigned(config.geti("screen_res_y"));
	}
	if (!settings.language_given)
		texts::set_language(configured_language(config));

	{
		const display_session display(settings, res_x, res_y);

		ensure_directory(savegamedirectory, "could not create save game directory.");
		ensure_directory(settings.configdir, "could not create config directory.");
		ensure_directory(settings.highscoredir,
				 "could not create highscore directory " + settings.highscoredir);

		load_highscores(settings.highscoredir, hsl_mission, hsl_career);

		try {
			if (settings.run_editor) {
				// The editor starts on the configured day (by default the first of the war).
				std::unique_ptr<game> gm;
				try {
					reset_loading_screen();
					gm = std::make_unique<game_editor>(settings.editor_start_date);
				} catch (const error& e) {
					log::instance().append(log::level_error, std::string("editor not started: ") + e.what());
					std::cerr << "kelvane: " << e.what() << "\n";
					result = EXIT_FAILURE;
				}
				if (gm && !play_game(gm, run_game_editor))
					result = EXIT_FAILURE;
			} else if (!settings.missionfilename.empty()) {
				// A file that cannot be used is an error of the command line: said, and
				// the exit code tells, but the shutdown still keeps the user's files.
				std::unique_ptr<game> gm;
				try {
					reset_loading_screen();
					gm = std::make_unique<game>(checked_mission_file(settings.missionfilename));
				} catch (const error& e) {
					log::instance().append(log::level_error, std::string("mission not started: ") + e.what());
					std::cerr << "kelvane: " << e.what() << "\n";
					result = EXIT_FAILURE;
				}
				if (gm && !play_game(gm))
					result = EXIT_FAILURE;
			} else {
				run_main_menu(KELVANE_VERSION);
			}
		} catch (const system::quit_exception&) {
			// Closing the window ends the program as the quit entry does.
			log::instance().append(log::level_info, "quit requested by the window system");
		}

		music::instance().stop(1000);
		save_highscores(settings.highscoredir, hsl_mission, hsl_career);
		config.save(config_file);
		data_file_handler::destroy_instance();
		cfg::destroy_instance();
	}
	return result;
}

/// Runs the program and writes the log when it returns.
int call_mymain(const std::list<std::string>& args)
{
	log::create_for_main_thread();
	const int result = mymain(args);
	log::instance().write_at_exit();
	log::destroy_instance();
	return result;
}

} // namespace

int main(int argc, char** argv)
{
	const std::list<std::string> args(argv + 1, argv + argc);
	try {
		return call_mymain(args);
	} catch (const system::quit_exception&) {
		// Only a quit before the menus can come here; the event poll has written the log.
		return 0;
	} catch (const std::exception& e) {
		log::instance().append(log::level_error, std::string("the program ends: ") + e.what());
		log::instance().write_at_exit();
		std::cerr << "kelvane: " << e.what() << "\n";
		return EXIT_FAILURE;
	}
}
