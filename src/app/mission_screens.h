// The screens that start a single mission from the single-mission menu: the historical
// missions of the data folder, the random convoy battle set-up (with the player's record and
// flotilla, player_info.h) and the saved games. Each builds the game from the player's
// choices and plays it; after the game (or when the player goes back) the single-mission
// menu is shown again.
//
// A screen's choices are plain values (a mission file, a convoy_battle_choice), so that what
// it would start can be looked at without running it; the screens take their hooks so that
// a caller can watch a screen (add an input script to its frame) and receive the game
// instead of playing it.
#pragma once

#include "foundation/date.h"
#include "world/game.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class widget;
class widget_list;
class widget_text;

/// What the screens call around their modal runs.
struct screen_hooks
{
	/// Called with each screen's frame before it first runs.
	std::function<void(widget&)> on_open;
	/// Plays a built game; the program's is play_game (its error notice included).
	std::function<void(std::unique_ptr<game>&)> play;
	/// Asks for the player's record before a convoy battle; the program's is
	/// choose_player_info.
	std::function<bool(game::player_info&, const std::string& subtype, const date& when)> choose_player;

	void open(widget& frame) const;
	void play_game(std::unique_ptr<game>& gm) const;
	bool choose_player_info(game::player_info& info, const std::string& subtype, const date& when) const;
};

// ---- historical missions

/// One mission file as the list shows it.
struct mission_description
{
	std::string file;	// full path
	std::string title;	// "short" in the language
	std::string briefing;	// "long" in the language
};

/// The "short" or "long" text of a mission's description in the language: the first element
/// of that name with the language, "NO DESCRIPTION???" for one without text; empty when the
/// language has none.
std::string mission_text(const std::string& filename, const std::string& element, const std::string& lang);

/// The missions of the folder (its own entries ending in lower-case ".xml", sorted by name),
/// each with its title and briefing in the language. A file whose description cannot be read
/// is left out with a warning in the log; a title missing in the language is the file name.
/// Throws `error` when the folder cannot be listed.
std::vector<mission_description> list_missions(const std::string& folder, const std::string& lang);

/// The screen: the list of titles, the selected mission's briefing, Back and Start.
struct historical_missions_screen
{
	explicit historical_missions_screen(std::vector<mission_description> missions);
	~historical_missions_screen();
	/// Runs it: the file of the mission chosen with Start, none after Back (or with no
	/// missions).
	std::optional<std::string> run();

	std::vector<mission_description> missions;
	std::unique_ptr<widget> frame;
	widget_list* list = nullptr;
	widget_text* briefing = nullptr;
};

/// The historical mission choice of the single-mission menu. A mission whose game cannot be
/// built, or a missions folder that cannot be listed, is logged and shown in a notice; the
/// menu comes back.
void choose_historical_mission(const screen_hooks& hooks = screen_hooks());

// ---- convoy battle

/// The choices of the convoy battle set-up, by list line.
struct convoy_battle_choice
{
	unsigned subtype = 0;	// line of convoy_subtypes
	unsigned convoy_size = 0;	// 0 small, 1 medium, 2 large
	unsigned escort = 0;	// 0 none, 1 small, 2 medium, 3 large
	unsigned time_of_day = 0;	// 0 night, 1 dawn, 2 day, 3 dusk
	unsigned period = 0;	// line of convoy_periods
};

struct convoy_subtype
{
	unsigned text;
	const char* specification;
};
extern const std::vector<convoy_subtype> convoy_subtypes;

struct war_period
{
	unsigned text;
	date first, last;
};
extern const std::vector<war_period> convoy_periods;

/// Midnight of a day of the period for a draw k of 0..32767: the first day for 0, the last
/// for 32767.
date battle_date_in(const war_period& p, unsigned k);

/// The set-up screen's widgets; its lists' selected lines are the choices.
struct convoy_battle_screen
{
	convoy_battle_screen();
	~convoy_battle_screen();
	convoy_battle_choice choice() const;

	std::unique_ptr<widget> frame;
	widget_list* subtypes = nullptr;
	widget_list* convoy_sizes = nullptr;
	widget_list* escorts = nullptr;
	widget_list* times = nullptr;
	widget_list* periods = nullptr;
};

/// The convoy battle set-up: Start draws the day, asks for the player's record and plays
/// the battle; the screen comes back with its choices after the battle or when the player
/// backs out, until Back.
void create_convoy_mission(const screen_hooks& hooks = screen_hooks());

// ---- saved games

/// The load dialogue without a game; a save game loaded from it is played.
void choose_saved_game(const screen_hooks& hooks = screen_hooks());
