// The in-game interface: everything the player sees and touches during a running game that is
// not a single station. It owns the table of full-screen displays and the table of pop-ups,
// the sky, caustics, coast map and terrain renderer that the views share, the info panel at
// the bottom of the screen with the message lines above it, three movable windows (screen
// selector, music playlist, in-game menu), the view bearing and elevation, the time scale,
// the pause flag and the player's request to leave the game.
//
// The game loop calls, once a frame: process_input(events), set_time(game time), display().
// The world's events report through the event_sink base (messages and placed sound effects).
// A concrete interface (the submarine's) fills the two tables, fills the screen selector's
// entries and enters display 0.
//
// Surprises: display switches and day/night changes call leave() and enter() inside a
// game::freeze_time bracket, so the time spent loading pictures is not simulated. An event
// that switches the display ends its own routing; the frame's later events go to the new
// display (already entered), never to the one that was left. The interface never keeps a
// pointer to the player or its target: both are asked of the game whenever needed, and the
// target only while the player lives (a living object drops a dead target in its own step,
// before the game deletes it).
#pragma once

#include "foundation/ptrvector.h"
#include "math/angle.h"
#include "math/vector3.h"
#include "world/event_sink.h"

#include <SDL.h>

#include <array>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <utility>

class caustics;
class coastmap;
class game;
class geoclipmap;
class sea_object;
class sky;
class user_display;
class user_popup;
class water;
class widget;
class widget_button;
class widget_checkbox;
class widget_menu;
class widget_text;

class user_interface : public event_sink
{
public:
	// ---- the in-game windows (in-game menu, playlist, screen selector)

	/// Sets the music's playback mode from the repeat and shuffle boxes (repeat wins).
	virtual void playlist_mode_changed();
	/// Stops the music at once when the mute box is checked, else starts the current track.
	virtual void playlist_mute();
	/// Opens the screen selector alone (hides the playlist and the in-game menu).
	virtual void show_screen_selector();
	/// Steps the pop-up: none, then every pop-up the current display allows, then none.
	virtual void toggle_popup();
	/// Opens the playlist alone (hides the screen selector and the in-game menu).
	virtual void show_playlist();

	/// Releases the particle textures first, then everything in reverse order of building.
	~user_interface() override;
	user_interface(const user_interface&) = delete;
	user_interface& operator=(const user_interface&) = delete;

	/// The concrete interface for the game: the submarine's, when the player is one; null
	/// otherwise. The caller owns the result.
	static std::unique_ptr<user_interface> create(game& gm);

	// ---- per frame

	/// The current display, its pop-up, then every open window (each in its own 2D bracket).
	virtual void display() const;
	/// Follows the game time: day/night switch of the current display, sky, caustics, water.
	virtual void set_time(double t);
	/// Routes one event: info panel, in-game menu, screen selector, playlist, the two
	/// interface keys, else the current display.
	virtual void process_input(const SDL_Event& event);
	/// The frame's events: each goes to the shown pop-up first, then, unless it took it, to
	/// the single-event routing. Events taken leave the list; the rest stay in it.
	virtual void process_input(std::list<SDL_Event>& events);

	// ---- view direction

	/// Degrees relative to the player's heading (not reduced to one turn).
	virtual angle get_relative_bearing() const;
	/// Degrees from north (not reduced to one turn).
	virtual angle get_absolute_bearing() const;
	/// Degrees, 90 looking level.
	virtual angle get_elevation() const;
	virtual void add_bearing(angle a);
	virtual void add_elevation(angle a);

	// ---- drawing helpers of the views

	/// A half-transparent red marker below the player's target, after a 3D view has drawn
	/// its scene: x, y, w, h the view's viewport in window pixels (y up), viewpos the eye.
	/// Nothing when there is no target or it lies behind the eye.
	virtual void show_target(double x, double y, double w, double h, const vector3t<double>& viewpos);
	/// The terrain for a view at viewpos with the current GL matrices (rotation only).
	/// mirrored: the reflection pass; side: +1 eye above the water, -1 below. Ground wholly
	/// below hidden_below (m) is left out.
	virtual void draw_terrain(const vector3t<double>& viewpos, bool mirrored, int side,
				  double hidden_below = -std::numeric_limits<double>::infinity()) const;

	// ---- time, pause, messages, sound

	virtual void toggle_pause();
	virtual bool paused() const;
	/// 1 .. 4096, a power of two.
	virtual unsigned time_scaling() const;
	/// Keeps the line for 10 s of game time; at most the 6 newest stay.
	void add_message(const std::string& s) override;
	/// Doubles the time scale; false (and no change) at the limit.
	virtual bool time_scale_up();
	/// Halves the time scale; false (and no change) at 1.
	virtual bool time_scale_down();
	/// Plays the named effect as heard from the player at pos (m). Without a music player
	/// or a player object nothing plays.
	void play_sound_effect(const std::string& name, const vector3t<double>& pos) const override;
	virtual void pause_all_sound() const;
	virtual void resume_all_sound() const;
	virtual game& get_game();
	virtual const game& get_game() const;

	// ---- non-virtual

	/// The player asks to leave the game (Escape, the in-game menu's quit entry).
	void request_abort(bool b) { abort_request = b; }
	bool abort_requested() const { return abort_request; }
	/// Switches to display n: leave the current one, enter n (black screen meanwhile),
	/// inside a frozen-time bracket; n equal to the current one steps the pop-up instead.
	/// `error` for an n that names no display.
	void set_current_display(unsigned n);
	/// Moves current_popup onto the next pop-up the current display allows, or to none.
	void set_allowed_popup();
	/// The panel with its six values and the message lines above it, or (messages_only)
	/// the message lines alone above the screen's bottom. 2D mode.
	void draw_infopanel(bool messages_only = false) const;
	/// The panel's course and time as it shows them now, for whoever watches the program
	/// from outside: "panel: course 76, time 10:21:33".
	std::string panel_status() const;
	/// The game's animated sea; null in a game without one.
	water* get_water() const;

	// ---- shared scene parts (null in an interface built without graphics)

	sky* get_sky() const { return mysky.get(); }
	caustics* get_caustics() const { return mycaustics.get(); }
	coastmap* get_coastmap() const { return mycoastmap.get(); }
	/// Null also in a game without terrain.
	geoclipmap* get_geoclipmap() const { return mygeoclipmap.get(); }

	// ---- state readers (displays and tests)

	unsigned get_current_display() const { return current_display; }
	/// 0: no pop-up; i + 1: pop-up i is shown.
	unsigned get_current_popup() const { return current_popup; }
	unsigned get_nr_of_displays() const { return unsigned(displays.size()); }
	unsigned get_nr_of_popups() const { return unsigned(popups.size()); }
	bool is_bearing_relative() const { return bearing_is_relative; }
	/// Message lines, oldest first, each with the game time it was posted at.
	const std::list<std::pair<double, std::string>>& get_messages() const { return messages; }
	bool is_screen_selector_visible() const { return screen_selector_visible; }
	bool is_playlist_visible() const { return playlist_visible; }
	bool is_main_menu_visible() const { return main_menu_visible; }
	/// Opens the in-game menu (a right click on the displays that allow it).
	void show_main_menu() { main_menu_visible = true; }
	/// The windows themselves (null without graphics).
	widget* get_panel() const { return panel.get(); }
	widget* get_screen_selector() const { return screen_selector.get(); }
	widget* get_playlist() const { return playlist.get(); }
	widget* get_main_menu() const { return main_menu.get(); }

	/// Height of the info panel strip at the bottom of the screen.
	static constexpr int panel_height = 32;
	static constexpr unsigned max_time_scale = 4096;
	static constexpr unsigned max_messages = 6;
	/// s of game time a message line stays.
	static constexpr double message_lifetime_s = 10.0;

protected:
	/// Builds, in order: caustics, the coast map (its worker starts), the sky, the info panel,
	/// the three windows, the particle textures and the terrain renderer. Needs the GL
	/// context, the widget theme and the data directory.
	explicit user_interface(game& gm);

	/// Only the rules (tables, routing, time, pause, messages, day/night): no scene parts,
	/// no windows, no panel, and display switches draw nothing. For tests and tools.
	struct without_graphics_t
	{
	};
	static constexpr without_graphics_t without_graphics{};
	user_interface(game& gm, without_graphics_t);

	/// Appends an entry to the screen selector's menu (b made with new, text already the
	/// label); the concrete interface adds one per display it offers, then calls
	/// finish_screen_selector. Ignored without graphics (b is deleted).
	void add_screen_selector_entry(const std::string& text, widget_button* b);
	/// Adds the hide entry and fits the selector around its menu, at the top-left corner.
	void finish_screen_selector();
	/// Waits for the coast map's worker (create does this for the interfaces it builds).
	void finish_coastmap();

	/// Takes a mouse event for a movable window and drags it; grab_height: the top strip
	/// (from the top, inclusive) where the left button drags.
	static bool drag_window(widget& w, const SDL_Event& event, int grab_height);

	/// The shown pop-up, or null.
	user_popup* shown_popup() const;
	/// The current display, or null while the table is empty.
	user_display* shown_display() const;

	game* mygame;
	bool pause = false;
	bool abort_request = false;
	unsigned time_scale = 1;
	bool panel_visible = true;
	std::unique_ptr<widget> panel;
	std::array<widget_text*, 6> panel_valuetexts{};	// children of panel
	/// The texts of the panel's six values now; the player's four are empty without a
	/// living player.
	std::array<std::string, 6> panel_values() const;
	std::unique_ptr<widget> screen_selector;
	bool screen_selector_visible = false;
	widget_menu* screen_selector_menu = nullptr;	// child of screen_selector
	std::unique_ptr<widget> playlist;
	bool playlist_visible = false;
	widget_checkbox* playlist_repeat_box = nullptr;	// children of playlist
	widget_checkbox* playlist_shuffle_box = nullptr;
	widget_checkbox* playlist_mute_box = nullptr;
	std::unique_ptr<widget> main_menu;
	bool main_menu_visible = false;
	std::list<std::pair<double, std::string>> messages;	// game time posted, text; oldest first
	angle bearing = 0;
	angle elevation = 90;
	bool bearing_is_relative = true;
	unsigned current_display = 0;
	ptrvector<user_display> displays;
	unsigned current_popup = 0;
	ptrvector<user_popup> popups;
	std::unique_ptr<sky> mysky;
	std::unique_ptr<caustics> mycaustics;
	std::unique_ptr<coastmap> mycoastmap;
	std::unique_ptr<geoclipmap> mygeoclipmap;
	bool last_is_day;
	bool with_graphics;

private:
	void build_info_panel();
	void build_screen_selector_frame();
	void build_playlist();
	void build_main_menu();
	/// The player while it is alive or inactive (the only state in which it is read).
	const sea_object* living_player() const;
};
