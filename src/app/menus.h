// The screens of the program's shell: the main menu and every menu screen it opens (single
// mission, options, video options and resolution, input options and the key configuration,
// language choice, the not-implemented notice). Each screen is a widget tree of its own,
// laid out with fixed numbers on the 1024 x 768 virtual screen over "titlebackgr.jpg", run
// modally inside the button handler of the screen that opened it, and destroyed when its
// run returns; the screen beneath is drawn again then.
//
// The build_* functions make a screen's widgets without running it, so that its layout can
// be checked; they need the widget image cache and the menu theme installed.
#pragma once

#include <memory>
#include <string>
#include <vector>

class widget;
class widget_button;
class widget_list;
class font;

/// The look of every menu: the menu pictures, the menu font and its colours.
std::unique_ptr<widget> make_menu_frame(const std::string& title = std::string());
void install_menu_theme(const font& menu_font);
/// Adds a list screen's parts to the frame: the list centred, the title 60 above it, the
/// button 20 below it and button_dx to the side.
void add_list_screen(widget& frame, widget* list, widget* title, widget* button, int button_dx);
/// Runs a screen modally (no time-out, focus on the screen); stacked keeps the screens
/// beneath drawn. Logs "screen shown: " + name (debug level) when it starts taking input, so
/// that a watcher outside the program can follow.
int run_screen(widget& frame, const std::string& name, bool stacked = false);

/// A button (for a menu row, which places it) that closes the frame with the value.
widget_button* closing_button(widget& frame, int value);
/// What the Back and Start buttons of a set-up screen close it with.
constexpr int screen_back = 1, screen_start = 2;
/// The row of Back (text 20) and Start (text 19) at the foot of a set-up screen.
void add_back_and_start(widget& frame);

// ---- the main menu

/// Replaces the frame's children by the version label at (3, 745) and the centred menu of
/// eight entries, texts looked up in the current language.
void build_main_menu(widget& frame, const std::string& version);
/// Runs the main menu until its quit entry; the language entry opens the language choice
/// and rebuilds the menu in the language chosen.
void run_main_menu(const std::string& version);

// ---- menu screens: a title and a column of entries, each opening a screen or closing

/// An entry's action: a screen to open, or none for the entry that closes the screen.
using menu_action = void (*)();
struct menu_entry
{
	unsigned text;		// text number
	menu_action action;	// null: close the screen with 0
};

/// A full-screen frame with a centred menu (entries 400 x 40, 16 apart) of the title text and
/// the entries.
std::unique_ptr<widget> build_menu_screen(unsigned title, const std::vector<menu_entry>& entries);

/// The entries of each menu screen, in order.
extern const std::vector<menu_entry> single_mission_entries;
extern const std::vector<menu_entry> notimplemented_entries;
extern const std::vector<menu_entry> options_entries;
extern const std::vector<menu_entry> input_options_entries;

void menu_single_mission();
void menu_notimplemented();
void menu_options();
void menu_opt_input();
void menu_opt_audio();
void menu_opt_network();

// ---- the main menu's entries whose screens come with later parts of the game

void menu_mission_editor();
void menu_show_vessels();
void show_halloffame_mission();
void show_credits();

// ---- video options and resolution

/// The rows of the anisotropic filtering list for a largest anisotropy: the "off" text, then
/// each power of two up to the first that is not below the maximum.
std::vector<std::string> anisotropy_rows(float max_anisotropy, const std::string& off_text);
/// The anisotropic level a row stands for: 1 for row 0, else the maximum halved once per
/// row below the last.
float anisotropy_of_row(unsigned row, unsigned rows, float max_anisotropy);
void menu_opt_video();
void menu_resolution();
/// Switches the window to the mode of the list's selected row ("1024x768"); only a switch
/// that worked is kept in "screen_res_x" and "screen_res_y". A failed switch is dropped.
void apply_mode(widget_list* list);

// ---- keys and language

/// Row k of the key list: command name k, a tab, the binding's name.
std::string key_row(unsigned k);
void menu_configure_keys();
/// Opens the capture dialogue for the command of the list's selected row.
void configure_key(widget_list* list);
void menu_select_language();
/// Makes language nr current and keeps it in "language".
void choose_language(unsigned nr);
