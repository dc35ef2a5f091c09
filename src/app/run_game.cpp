#include "app/run_game.h"

#include "app/game_loop.h"
#include "app/loadsavequit_dialogue.h"
#include "app/menus.h"
#include "app/results.h"

#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "resources/global_data.h"
#include "sound/music.h"
#include "widgets/widget.h"
#include "widgets/widget_button.h"
#include "widgets/widget_menu.h"
#include "world/game.h"
#include "world/game_editor.h"

#include <map>

namespace {

/// The track played while the game is interrupted and after it (the second song).
constexpr unsigned interlude_track = 1;
constexpr unsigned track_fadeout_ms = 500;

/// The two looks of the toolkit: one installed, the other held, swapped on demand.
class theme_switch
{
public:
	theme_switch()
		: held(std::make_unique<widget::theme>("widgetelements_game.png", "widgeticons_game.png",
						       font_vtremington12, color(182, 146, 137, 255),
						       color(240, 217, 127, 255), color(64, 64, 64, 255)))
	{
	}
	/// The menu look comes back however the game ends.
	~theme_switch()
	{
		if (game_installed)
			swap();
	}
	theme_switch(const theme_switch&) = delete;
	theme_switch& operator=(const theme_switch&) = delete;

	void to_game()
	{
		if (!game_installed)
			swap();
	}
	void to_menu()
	{
		if (game_installed)
			swap();
	}

private:
	void swap()
	{
		held = widget::replace_theme(std::move(held));
		game_installed = !game_installed;
	}
	std::unique_ptr<widget::theme> held;
	bool game_installed = false;
};

/// The interface of gm, built under the game look. Every game the program builds has a
/// submarine as its player; anything else cannot be played.
std::unique_ptr<user_interface> make_interface(game& gm, theme_switch& looks)
{
	looks.to_game();
	std::unique_ptr<user_interface> ui = user_interface::create(gm);
	looks.to_menu();
	if (!ui)
		throw error("the game has no player submarine to command");
	return ui;
}

void switch_to_interlude_music()
{
	music::instance().play_track(interlude_track, track_fadeout_ms, 0);
}

void show_killed_screen()
{
	widget frame(0, 0, 1024, 768, std::string(), nullptr, "killed.jpg");
	auto* menu = new widget_menu(0, 0, 400, 40, texts::get(103), false);
	frame.add_child(menu);
	menu->add_entry(texts::get(105), closing_button(frame, 0));
	menu->align(0, 0);
	frame.run(0, false, nullptr);
}

/// Gives the pictures of the menu screens under the game back while it runs, and takes
/// them again when it ends, however it ends.
class menu_backgrounds_released
{
public:
	menu_backgrounds_released() { widget::unref_all_backgrounds(); }
	~menu_backgrounds_released() { widget::ref_all_backgrounds(); }
	menu_backgrounds_released(const menu_backgrounds_released&) = delete;
	menu_backgrounds_released& operator=(const menu_backgrounds_released&) = delete;
};

/// The game, or with `editor` the mission editor, from its first frame until the player
/// quits (or the game ends): one loop of play and the load/save/quit dialogue for both. The
/// editor starts paused, never ends by its run state, loads editor games and has no
/// killed screen, results or high scores.
void run_game_or_editor(std::unique_ptr<game>& gm, bool editor)
{
	const menu_backgrounds_released backgrounds;
	theme_switch looks;
	// The caller started the loading screen before it built the game.
	std::unique_ptr<user_interface> ui = make_interface(*gm, looks);
	if (editor)
		ui->toggle_pause();

	// The save games of the dialogue the player left the game from, which hold it as it ends.
	std::map<std::string, std::string> saves_left_from;
	while (true) {
		looks.to_game();
		log::instance().append(log::level_debug, editor ? "editor running" : "game running");
		const unsigned state = game__exec(*gm, *ui);
		looks.to_menu();
		if (!editor && state == game::player_killed) {
			switch_to_interlude_music();
			show_killed_screen();
			break;
		}
		if (!editor && state != game::running)
			break;	// no targets left or contact lost: straight to the results
		switch_to_interlude_music();
		loadsavequit_dialogue dlg(gm.get());
		const int result = run_screen(dlg, "game menu");
		if (dlg.was_game_saved())
			gm->set_description(dlg.get_last_saved_description());
		if (result == loadsavequit_dialogue::quit_game) {
			saves_left_from = dlg.get_saves_made();
			switch_to_interlude_music();
			break;
		}
		if (result == loadsavequit_dialogue::load_game) {
			// The game goes before its interface; the interface never reads it on the way out.
			gm.reset();
			ui.reset();
			if (editor) {
				gm = std::make_unique<game_editor>(dlg.gamefilename_to_load());
			} else {
				reset_loading_screen();
				gm = std::make_unique<game>(dlg.gamefilename_to_load());
			}
			ui = make_interface(*gm, looks);
		}
	}
	if (!editor)
		show_game_end(*gm, saves_left_from);
	// The caller's pointer deletes the (last) game; the interface goes here.
	ui.reset();
}

} // namespace

void show_game_end(game& gm, const std::map<std::string, std::string>& saves)
{
	show_results_for_game(gm);
	check_for_highscore(gm);
	gm.mark_sinkings_scored();
	// Those saves are this very game: written again, they know what was scored.
	for (const auto& [path, description] : saves) {
		try {
			gm.save(path, description);
		} catch (const error& e) {
			log::instance().append(log::level_warning,
					       "save game " + path + " does not know the game was scored: " + e.what());
		}
	}
}

void run_game(std::unique_ptr<game>& gm)
{
	run_game_or_editor(gm, false);
}

void run_game_editor(std::unique_ptr<game>& gm)
{
	run_game_or_editor(gm, true);
}

void show_game_error(const std::string& what, const error& e, const std::function<void(widget&)>& on_open)
{
	log::instance().append(log::level_error, what + ": " + e.what());
	const std::unique_ptr<widget> notice = widget::create_dialogue_ok(nullptr, texts::get(1470), e.what());
	if (on_open)
		on_open(*notice);
	run_screen(*notice, "game error", true);
}

bool play_game(std::unique_ptr<game>& gm, void (*run)(std::unique_ptr<game>&))
{
	try {
		run(gm);
		return true;
	} catch (const error& e) {
		show_game_error("game ended by an error", e);
		return false;
	}
}
