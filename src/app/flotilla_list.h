// The flotillas a commander may serve in before a convoy battle, read from the data folder's
// "flotillas/available.xml": a flotilla is offered for a boat type and a day when one of its
// periods (both days included) lists boats of that type. A period's "base" replaces the
// flotilla's home port while it lasts.
#pragma once

#include "foundation/date.h"

#include <cstdint>
#include <string>
#include <vector>

struct flotilla
{
	std::uint32_t nr = 0;
	std::string sign;			// emblem picture's base name
	std::string base;			// home port in the period that qualified
	std::vector<std::uint32_t> subnrs;	// boat numbers, in file order
	std::string description;		// in the language asked for
};

/// The description shown when a flotilla has none in the current language.
extern const char* const flotilla_no_description;

/// The boat numbers of a "subs" text: unsigned decimals separated by white space, up to the
/// end or the first item that is not a number.
std::vector<std::uint32_t> parse_boat_numbers(const std::string& text);

/// The flotillas of the file offered for the boat type (a specification name such as
/// "submarine_VIIc", or the bare type "VIIc") on the day `when`, descriptions in `lang`. When
/// more than one is offered, the reserve flotilla 99 is left out. A file that cannot be read
/// or has no root "flotillas" throws `error` naming the file; a single flotilla with a broken
/// period is left out with a warning in the log, so that one bad entry does not cost the rest.
std::vector<flotilla> read_flotillas(const std::string& filename, const std::string& subtype, const date& when,
				     const std::string& lang);
