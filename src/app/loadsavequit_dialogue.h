// The full-screen dialogue through which the player loads, saves and erases save games and
// leaves a running game. Opened during a game it offers load, save, erase, quit and cancel;
// opened from the menu (no game) only load, erase and cancel. Save games are shown by their
// descriptions; the edit field holds the description that load, save and erase act on, and
// choosing a line copies it there.
//
// The dialogue does not load a game itself: run() tells the caller what to do, and after a
// load the caller builds the game from gamefilename_to_load(). Saving happens inside: the
// game writes itself and the dialogue stays open.
//
// What goes wrong with files stays inside: a save game that cannot be read is listed as
// damaged (and cannot be loaded), a save that fails is reported and the dialogue stays open
// with the game intact, and a save-game folder that cannot be listed gives an empty list.
#pragma once

#include "app/savegames.h"

#include "widgets/widget.h"

#include <map>
#include <set>
#include <string>

class game;
class widget_button;
class widget_edit;
class widget_list;

class loadsavequit_dialogue : public widget
{
public:
	/// What run() returns.
	enum result : int {
		cancelled = 0,	// resume the game, or go back to the menu
		quit_game = 1,	// end the running game
		load_game = 2	// build a game from gamefilename_to_load()
	};

	/// Builds the dialogue for gm (null: opened from the menu, without save and quit) and
	/// lists the save games of `savegamedirectory`. With a game the edit field holds the
	/// game's description; from the menu the first save game listed.
	explicit loadsavequit_dialogue(const game* gm);
	~loadsavequit_dialogue() override;

	// The buttons' actions, each on the description in the edit field.

	/// Asks nothing more of a listed, readable save game: notes its path and closes with
	/// load_game. Refuses (with a notice) a description no save game has and a damaged one.
	void load();
	/// Writes the game under the description, asking first when that file exists; a
	/// failure is shown and leaves everything as it was. Stays open.
	void save();
	/// Asks, deletes the save game of the description and relists.
	void erase();
	/// Closes with quit_game; asks first unless the game was saved in this dialogue.
	void quit();
	void cancel();
	/// Reads the save-game folder anew into the listing and the list; the line whose
	/// description is in the edit field is selected.
	void update_list();

	/// After run() returned load_game: the full path of the save game to load.
	const std::string& gamefilename_to_load() const { return filename_to_load; }
	/// Whether a save in this dialogue went through.
	bool was_game_saved() const { return game_saved; }
	/// The save games written in this dialogue and still there: full path to description.
	/// They hold the game as it stands while the dialogue is open.
	const std::map<std::string, std::string>& get_saves_made() const { return saves_made; }
	/// The description of the last save made in this dialogue; empty when none was.
	const std::string& get_last_saved_description() const { return last_saved_description; }
	/// Bare names of the listed files whose description could not be read.
	const std::set<std::string>& get_damaged() const { return damaged; }

	widget_edit& get_gamename() const { return *gamename; }
	widget_list& get_gamelist() const { return *gamelist; }
	/// Null for the save and quit buttons of a dialogue opened from the menu.
	widget_button* get_button_load() const { return btn_load; }
	widget_button* get_button_save() const { return btn_save; }
	widget_button* get_button_erase() const { return btn_erase; }
	widget_button* get_button_quit() const { return btn_quit; }
	widget_button* get_button_cancel() const { return btn_cancel; }

private:
	/// Fills the list from the listing; the line whose description is in the edit field is
	/// selected, and load and erase are offered only when something is listed.
	void show_listing();
	/// Runs a notice with an Ok button over the dialogue.
	void notice(const std::string& title, const std::string& text);
	/// Asks over the dialogue; true for Ok.
	bool ask(const std::string& title, const std::string& text);

	// Children of the dialogue, which owns them.
	widget_edit* gamename = nullptr;
	widget_list* gamelist = nullptr;
	widget_button* btn_load = nullptr;
	widget_button* btn_save = nullptr;
	widget_button* btn_erase = nullptr;
	widget_button* btn_quit = nullptr;
	widget_button* btn_cancel = nullptr;

	const game* gm;
	bool game_saved = false;
	savegame_listing savegames;
	std::set<std::string> damaged;
	std::map<std::string, std::string> saves_made;
	std::string last_saved_description;
	std::string filename_to_load;
};
