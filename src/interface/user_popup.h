// The base of the panels drawn over a display (control, TDC, recognition card and manual).
// The interface hands a pop-up the frame's events first; what it consumes leaves the list.
#pragma once

#include <SDL.h>

#include <list>

class game;
class user_interface;

class user_popup
{
public:
	/// x, y: the pop-up's top-left corner on the 1024 x 768 screen.
	user_popup(user_interface& ui, int x, int y) : x(x), y(y), ui(ui) {}
	virtual ~user_popup() = default;
	user_popup(const user_popup&) = delete;
	user_popup& operator=(const user_popup&) = delete;

	virtual void display(game& gm) const = 0;
	/// True when the pop-up consumed the event.
	virtual bool process_input(game& gm, const SDL_Event& event) = 0;
	/// Hands every event to the single-event form and erases those it consumed.
	virtual void process_input(game& gm, std::list<SDL_Event>& events);

protected:
	int x, y;
	user_interface& ui;
};
