// What the world asks of the player's in-game interface: the message lines and the sound
// effects placed in the world. The interface proper builds on this; events and the game loop
// need nothing else of it, so the world does not depend on the interface's screens.
#pragma once

#include "math/vector3.h"

#include <string>

class event_sink
{
public:
	virtual ~event_sink() = default;

	/// Shows a message line to the player (kept for 10 s of game time).
	virtual void add_message(const std::string& text) = 0;
	/// Plays the named sound effect as heard from the player at world position pos (m).
	virtual void play_sound_effect(const std::string& name, const vector3t<double>& pos) const = 0;
};
