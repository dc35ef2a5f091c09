#include "app/title_screen.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"

namespace {

// Where the menu puts its version label, in 2D units, and the menu theme's text colour.
constexpr int version_label_x = 3;
constexpr int version_label_y = 745;
constexpr color menu_text_color(182, 146, 137);

void draw_title(const image& background, const font& label_font, const std::string& version)
{
	class system& sys = system::instance();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	sys.prepare_2d_drawing();
	background.draw(0, 0);
	label_font.print(version_label_x, version_label_y, version, menu_text_color);
	sys.unprepare_2d_drawing();
}

} // namespace

void run_title_screen(const std::string& version, const font& label_font)
{
	class system& sys = system::instance();
	const image background(get_data_dir() + "images/titlebackgr.jpg");
	const cfg::key screenshot_key = cfg::instance().getkey(KEY_TAKE_SCREENSHOT);
	bool first_frame = true;
	try {
		while (true) {
			bool leave = false;
			bool take_screenshot = false;
			for (const SDL_Event& event : sys.poll_event_queue()) {
				if (event.type != SDL_KEYDOWN)
					continue;
				if (event.key.keysym.sym == SDLK_ESCAPE)
					leave = true;
				else if (screenshot_key.equal(event.key.keysym))
					take_screenshot = true;
			}
			if (leave)
				return;
			draw_title(background, label_font, version);
			// The shot is read from the back buffer, so it is taken before the swap.
			if (take_screenshot)
				log::instance().append(log::level_info, "screenshot saved as " + sys.screenshot(""));
			sys.swap_buffers();
			if (first_frame) {
				log::instance().append(log::level_info, "title screen shown");
				first_frame = false;
			}
		}
	} catch (const system::quit_exception&) {
		// The window was closed: leave like Escape, so the configuration is still saved.
		log::instance().append(log::level_info, "quit requested by the window system");
	}
}
