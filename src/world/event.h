// Something that happened during a simulation step and that the player should read about or
// hear: the simulation appends events to the game's list (game::add_event), the game loop
// hands each of them to the user interface after every step, and the game deletes them at
// the start of the next one. Events hold positions, never objects.
#pragma once

class event_sink;

class event
{
public:
	event() = default;
	virtual ~event() = default;
	event(const event&) = delete;
	event& operator=(const event&) = delete;

	/// Turns the event into a message line and/or a positioned sound effect.
	virtual void evaluate(event_sink& ui) = 0;
};
