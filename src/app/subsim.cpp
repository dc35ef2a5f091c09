// Program entry and start-up: the command line, the configuration with its key bindings, the
// display and the resources every screen needs, the user's folders, one run, and the
// shutdown in the reverse order of the start-up.
#include "app/cmdline.h"
#include "app/title_screen.h"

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
#include "resources/global_data.h"
#include "sound/music.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <list>
#include <memory>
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

void install_segfault_handler()
{
	std::cout << "SIGSEGV catching not supported on Win32 and MacOSX systems.\n";
}

/// Every configuration option with its default. The order is the order of registration, so
/// keep new options at the end.
void register_options(cfg& c)
{
	c.register_option("screen_res_x", 1024);
	c.register_option("screen_res_y", 768);
	c.register_option("fullscreen", true);
	c.register_option("debug", false);
	c.register_option("sound", true);
	c.register_option("sfx_quality", 0);
	c.register_option("postprocessing", 0);
	c.register_option("use_hqsfx", true);
	c.register_option("use_ani_filtering", false);
	c.register_option("anisotropic_level", 1.0f);
	c.register_option("use_compressed_textures", false);
	c.register_option("multisampling_level", 0);
	c.register_option("use_multisampling", false);
	c.register_option("bloom_enabled", false);
	c.register_option("hdr_enabled", false);
	c.register_option("hint_multisampling", 0);
	c.register_option("hint_fog", 0);
	c.register_option("hint_mipmap", 0);
	c.register_option("hint_texture_compression", 0);
	c.register_option("vsync", false);
	c.register_option("water_detail", 128);
	c.register_option("wave_fft_res", 128);
	c.register_option("wave_phases", 256);
	c.register_option("wavetile_length", 256.0f);
	c.register_option("wave_tidecycle_time", 10.24f);
	c.register_option("usex86sse", true);
	c.register_option("language", 0);
	c.register_option("cpucores", 1);
	c.register_option("terrain_texture_resolution", 0.1f);
	c.register_option("terrain_detail", 1);
	c.register_option("shader-language-version", true);
}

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
		system::create_instance(new class system(near_plane_m, far_plane_m, res_x, res_y, s.fullscreen));
		class system& sys = system::instance();
		sys.set_screenshot_directory(savegamedirectory);
		sys.set_res_2d(screen_2d_width, screen_2d_height);
		sys.set_max_fps(s.maxfps);
		log::instance().append(log::level_info, "display opened at " + std::to_string(res_x) + "x"
							+ std::to_string(res_y));

		// The loading screen records its lines from now on and shows them once the fonts
		// are there.
		reset_loading_screen();

		// Global resources: the caches and the five global fonts.
		global_data::create_instance(new global_data());
		init_global_data();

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

		// Widget toolkit: the menu theme is installed here.

		console_background = std::make_unique<texture>(get_data_dir() + "images/metalbackground.jpg",
								texture::NEAREST, texture::REPEAT);
		sys.draw_console_with(font_arial, console_background.get());
	}

	~display_session()
	{
		// Global resources are released here, and the music thread is stopped before SDL
		// shuts down.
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

	const font& menu_font() const { return *font_typenr16; }

private:
	std::unique_ptr<texture> console_background;
	thread::auto_ptr<music> music_thread;   // also the music singleton
};

int mymain(const std::list<std::string>& args)
{
	install_segfault_handler();
	startup_settings settings;
	if (const auto exit_code = parse_command_line(args, settings, std::cout))
		return *exit_code;
	savegamedirectory = settings.savegamedir;

	// Nothing may read or set an option before it is registered.
	cfg& config = cfg::instance();
	register_options(config);
	register_default_keys(config);

	std::srand(unsigned(std::time(nullptr)));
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
		texts::set_language(unsigned(config.geti("language")));

	{
		const display_session display(settings, res_x, res_y);

		ensure_directory(savegamedirectory, "could not create save game directory.");
		ensure_directory(settings.configdir, "could not create config directory.");
		ensure_directory(settings.highscoredir,
				 "could not create highscore directory " + settings.highscoredir);

		// High scores: "mission.hsc" and "career.hsc" are created where missing and loaded here.

		if (settings.run_editor) {
			std::cout << "The mission editor is not available yet.\n";
		} else if (!settings.missionfilename.empty()) {
			std::cout << "Missions cannot be run yet; \"" << settings.missionfilename
				  << "\" was not started.\n";
		} else {
			// The main menu takes the place of the title screen once the widget toolkit exists.
			run_title_screen(KELVANE_VERSION, display.menu_font());
		}

		music::instance().stop(1000);
		// High scores: save both lists here.
		config.save(config_file);
		data_file_handler::destroy_instance();
		cfg::destroy_instance();
		// Widget toolkit: delete the menu theme here.
	}
	return 0;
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
		// The event poll has written the log already.
		return 0;
	} catch (const std::exception& e) {
		log::instance().write_at_exit();
		std::cerr << "kelvane: " << e.what() << "\n";
		return EXIT_FAILURE;
	}
}
