/*
 * Gives each listed event to the pop-up and drops those it consumes.
 */
#include "interface/user_popup.h"

void user_popup::process_input(game& gm, std::list<SDL_Event>& events)
{
	// erase returns the following element, so consumed events don't skip their neighbours.
	for (auto it = events.begin(); it != events.end();)
		it = process_input(gm, *it) ? events.erase(it) : std::next(it);
}
