/*
 * Turns each event into what the player gets: a line of the common text table, a sound effect at
 * the event's position, or both, with the message first.
 */
#include "world/events.h"

#include "foundation/texts.h"
#include "world/event_sink.h"

#include <string>

void message_event::evaluate(event_sink& ui)
{
	ui.add_message(texts::get(unsigned(message_nr), texts::common));
}

void positioned_event::evaluate(event_sink& ui)
{
	// A negative number means sound only, so it is never cast to unsigned.
	if (message_nr >= 0)
		ui.add_message(texts::get(unsigned(message_nr), texts::common));
	ui.play_sound_effect(sound_effect, pos);
}

void event_tube_reloaded::evaluate(event_sink& ui)
{
	// The tube number fills the line's placeholder.
	ui.add_message(texts::fill(texts::get(message_nr, texts::common), {std::to_string(tube)}));
}
