// What the window tests that build and play whole games in the test program share: the
// start-up's part for a game (options, keys, the global fonts and caches), the game's look
// while an interface is built or a frame runs, and key presses of the player's bindings.
#pragma once

#include "support/game_options.h"

#include "render/display_fixture.h"
#include "widgets/widget_fixture.h"

#include "app/startup.h"
#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "math/color.h"
#include "resources/global_data.h"
#include "widgets/widget.h"

#include <memory>

namespace game_fixture {

/// What a game needs that the start-up makes: the options (a small sea), the key bindings,
/// and the global fonts and caches of the interface; the first call makes them.
inline void prepare_for_games()
{
	static bool prepared = false;
	if (prepared)
		return;
	prepared = true;
	display_fixture::display();
	register_options(cfg::instance());
	register_small_game_options();
	register_default_keys(cfg::instance());
	global_data::create_instance(new global_data());
	init_global_data();
	data_file_handler::create_instance(new data_file_handler());
	widget::set_image_cache(&global_data::instance().get_imagecache());
}

/// The game's own look installed for a scope (as run_game installs it while the interface
/// is built and the loop runs); the menu look comes back at its end.
class game_look
{
public:
	game_look()
		: menu(widget::replace_theme(std::make_unique<widget::theme>(
			  "widgetelements_game.png", "widgeticons_game.png", font_vtremington12, color(182, 146, 137, 255),
			  color(240, 217, 127, 255), color(64, 64, 64, 255))))
	{
	}
	~game_look() { widget::replace_theme(std::move(menu)); }
	game_look(const game_look&) = delete;
	game_look& operator=(const game_look&) = delete;

private:
	std::unique_ptr<widget::theme> menu;
};

/// A key press of the action's binding.
inline SDL_Event key_of(unsigned action)
{
	const cfg::key k = cfg::instance().getkey(action);
	SDL_Event e = widget_fixture::key(k.keysym);
	e.key.keysym.mod = SDLMod((k.shift ? KMOD_LSHIFT : 0) | (k.ctrl ? KMOD_LCTRL : 0) | (k.alt ? KMOD_LALT : 0));
	return e;
}

}
