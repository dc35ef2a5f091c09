// Running one game from its first frame to its results: the game's own widget look, the
// in-game interface, the game loop, and between stretches of play the load/save/quit
// dialogue; the killed screen when the boat is lost, then the results and the high-score
// check.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class error;
class game;
class widget;

/// Runs gm until it ends or the player quits. The caller starts the loading screen
/// (reset_loading_screen) before it builds gm; a game loaded from the dialogue gets a new one. After a load from the dialogue gm holds the
/// loaded game. The menu look is installed again when it returns, also by an exception.
void run_game(std::unique_ptr<game>& gm);

/// The end of a game: its results and the high-score check, after which its sinkings count
/// as scored, also in `saves` (full path to description), the save games that hold the game
/// as it ends (made in the dialogue it was left from), which are written again.
void show_game_end(game& gm, const std::map<std::string, std::string>& saves);

/// The mission editor on gm (a game_editor) until the player quits from the load/save/quit
/// dialogue: it starts paused, whatever happens in the game it goes on, a load from the
/// dialogue makes gm the loaded editor game, and there are no results or high scores.
void run_game_editor(std::unique_ptr<game>& gm);

/// run_game (or run_game_editor) for the menus and the command line: an `error` from the
/// game or the data (a mission that cannot be built, a save game that fails to load, a data
/// file missing in the middle of a game) is logged and shown to the player, and the caller's
/// screen comes back. Returns false after such an error.
bool play_game(std::unique_ptr<game>& gm, void (*run)(std::unique_ptr<game>&) = run_game);

/// Logs `what` with the error and tells the player in a notice over the screens beneath;
/// on_open gets the notice before it runs.
void show_game_error(const std::string& what, const error& e, const std::function<void(widget&)>& on_open = {});
