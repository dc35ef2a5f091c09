#include "world/events.h"

#include "foundation/texts.h"
#include "world/user_interface.h"

#include <string>

void message_event::evaluate(user_interface& ui)
{
	ui.add_message(texts::get(unsigned(message_nr), texts::common));
}

void positioned_event::evaluate(user_interface& ui)
{
	if (message_nr >= 0)
		ui.add_message(texts::get(unsigned(message_nr), texts::common));
	ui.play_sound_effect(sound_effect, pos);
}

void event_tube_reloaded::evaluate(user_interface& ui)
{
	std::string text = texts::get(message_nr, texts::common);
	const std::string::size_type at = text.find("{}");
	if (at != std::string::npos)
		text.replace(at, 2, std::to_string(tube));
	ui.add_message(text);
}
