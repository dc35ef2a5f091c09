// The screens after a game and the hall of fame: the list of ships sunk with the total
// tonnage, the message whether that score enters the single-mission high-score list (which
// it then does, under the player's name kept in the game), and the hall of fame of a list.
// Each is a full-screen widget tree run modally until its one button closes it.
//
// The score of a game is the total tonnage (BRT) of its sink records, an unsigned 32-bit
// sum, less those a hall of fame already counted (a game left, loaded from its save and left
// again). Only `hsl_mission` is ever scored; the career list is only shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class game;
class highscorelist;
class widget;

/// The sum of the tonnages of the game's sink records not yet scored, wrapping at 2^32.
uint32_t score_of_game(const game& gm);

/// The results screen: one row per sunk ship and the total row of them all.
std::unique_ptr<widget> build_results_screen(const game& gm);
void show_results_for_game(const game& gm);

/// The message of the high-score check for a score against a list: text 199 (with text 201
/// after it for a new best), or text 198 when the score does not enter.
std::string highscore_message(const highscorelist& list, uint32_t score);
/// The hall of fame's frame with that message.
std::unique_ptr<widget> build_highscore_message_screen(const highscorelist& list, uint32_t score);
/// Shows the message, records the score in `hsl_mission` when it enters, then shows that
/// list's hall of fame.
void check_for_highscore(const game& gm);

/// The hall-of-fame screen of a list; names too wide for their column are cut, and
/// control characters (from a damaged file) shown as blanks.
std::unique_ptr<widget> build_halloffame_screen(const highscorelist& list);
/// on_open gets the screen before it runs (a test adds its input script there).
void show_halloffame(const highscorelist& list, const std::function<void(widget&)>& on_open = {});
void show_halloffame_mission();
/// The career list's hall of fame; no screen of the program opens it.
void show_halloffame_career(const std::function<void(widget&)>& on_open = {});
