/*
 * Walks the list from its start to line n, or to its end.
 */
#include "world/logbook.h"

logbook::const_iterator logbook::get_entry(unsigned n) const
{
	const_iterator it = lines.begin();
	for (; n > 0 && it != lines.end(); --n)
		++it;
	return it;
}
