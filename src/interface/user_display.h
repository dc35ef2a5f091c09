// The base of every full-screen view of a running game (stations, chart, logbook, 3D views).
// The interface owns its displays and calls the current one once a frame; a display loads its
// pictures in enter() and drops them in leave(), so only the shown one holds textures.
#pragma once

#include "render/texture.h"

#include <SDL.h>

#include <list>
#include <memory>
#include <string>

class game;
class user_interface;

class user_display
{
public:
	/// A picture drawn rotated about a fixed point of the screen (dials and pointers).
	class rotat_tex
	{
	public:
		/// Loads images/<name>, replacing the picture held before. left, top: the unrotated
		/// picture's corner on the screen; centerx, centery: the rotation axis on the screen.
		void set(const std::string& name, int left, int top, int centerx, int centery);
		/// Draws at angle a (degrees, clockwise) so that the texel under the axis stays on it.
		void draw(double a) const;
		/// images/<name> as a 2D texture with nearest filtering and repeat, as the stations
		/// load every picture.
		static std::unique_ptr<texture> load(const std::string& name);
		/// Drops the picture (the element then draws nothing).
		void reset() { tex.reset(); }
		bool is_set() const { return tex != nullptr; }

		std::unique_ptr<texture> tex;
		int left = 0, top = 0, centerx = 0, centery = 0;
	};

	explicit user_display(user_interface& ui) : ui(ui) {}
	virtual ~user_display() = default;
	user_display(const user_display&) = delete;
	user_display& operator=(const user_display&) = delete;

	/// Draws the whole screen for one frame.
	virtual void display(game& gm) const = 0;
	virtual void process_input(game& gm, const SDL_Event& event) = 0;
	/// Hands every event to the single-event form, in order; the list is not changed.
	virtual void process_input(game& gm, const std::list<SDL_Event>& events);
	/// Bit i set allows pop-up i over this display.
	virtual unsigned get_popup_allow_mask() const { return 0; }
	/// Called when the display becomes current and again on a change between day and night.
	virtual void enter(bool /*is_day*/) {}
	/// Called when the display stops being current.
	virtual void leave() {}

protected:
	user_interface& ui;
};
