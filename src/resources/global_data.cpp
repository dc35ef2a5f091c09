#include "resources/global_data.h"

#include "resources/model.h"

#include "foundation/datadirs.h"
#include "math/color.h"
#include "render/font.h"
#include "render/image.h"
#include "render/oglext.h"
#include "render/system.h"
#include "render/texture.h"

font* font_arial = nullptr;
font* font_jphsl = nullptr;
font* font_vtremington10 = nullptr;
font* font_vtremington12 = nullptr;
font* font_typenr16 = nullptr;

bool loading_screen_usable = false;
std::list<std::string> loading_screen_messages;

namespace {

// The clock reading of the previous loading line, in milliseconds.
unsigned starttime = 0;

const char* const entry_picture = "entryscreen.png";

} // namespace

global_data::global_data()
	: modelcache(get_data_dir()),
	  imagecache(get_data_dir() + "images/"),
	  texturecache(get_data_dir() + "textures/"),
	  fontcache(get_data_dir() + "fonts/")
{
}

global_data::~global_data()
{
	// The global fonts and the loading screen would point into the deleted font cache.
	font_arial = font_jphsl = font_vtremington10 = font_vtremington12 = font_typenr16 = nullptr;
	loading_screen_usable = false;
	loading_screen_messages.clear();
}

void init_global_data()
{
	objcachet<font>& fonts = global_data::instance().get_fontcache();
	font_arial = fonts.ref("font_arial");
	loading_screen_usable = true;
	font_jphsl = fonts.ref("font_jphsl");
	font_vtremington10 = fonts.ref("font_vtremington10");
	font_vtremington12 = fonts.ref("font_vtremington12");
	font_typenr16 = fonts.ref("font_typenr16");
	add_loading_screen("fonts loaded");
}

void deinit_global_data()
{
}

std::string loading_screen_line(const std::string& text, unsigned ms)
{
	return text + " (" + std::to_string(ms) + "ms)";
}

void reset_loading_screen()
{
	loading_screen_messages.clear();
	loading_screen_messages.push_back("Loading...");
	display_loading_screen();
	starttime = system::instance().millisec();
}

void add_loading_screen(const std::string& text)
{
	const unsigned now = system::instance().millisec();
	const unsigned elapsed = now - starttime;
	starttime = now;
	loading_screen_messages.push_back(loading_screen_line(text, elapsed));
	display_loading_screen();
}

void display_loading_screen()
{
	if (!loading_screen_usable)
		return;
	class system& sys = system::instance();
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT);
	// One more reference per drawing: the picture stays cached until the global data goes,
	// so redrawing never reloads it. Taken before entering 2D mode, so that a missing picture
	// leaves the display as it was.
	const image* picture = global_data::instance().get_imagecache().ref(entry_picture);
	sys.prepare_2d_drawing();
	picture->draw(0, 0, colorf(1, 1, 1, 1));
	int y = 0;
	for (const std::string& line : loading_screen_messages) {
		font_arial->print(0, y, line, color(255, 255, 255, 255), false);
		y += int(font_arial->get_height());
	}
	sys.unprepare_2d_drawing();
	sys.swap_buffers();
}
