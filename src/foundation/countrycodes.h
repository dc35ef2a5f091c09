// The countries of the vessels, named in files by two-letter codes, and the side each of
// them was on, day by day, during the war.
#pragma once

#include "foundation/date.h"

enum countrycode : unsigned {
	UNKNOWNCOUNTRY,	// "??"
	GERMANY,	// "DE"
	GREATBRITAIN,	// "GB"
	FRANCE,	// "FR"
	USA,	// "US"
	CANADA,	// "CD"
	ITALY,	// "IT"
	NORWAY,	// "NO"
	SWEDEN,	// "SW"
	NETHERLANDS,	// "NL"
	DENMARK,	// "DK"
	BELGIUM,	// "BE"
	GREECE,	// "GR"
	SOVIETUNION,	// "SU"
	JAPAN,	// "JP"
	BRAZIL,	// "BZ"
	IRELAND,	// "IR"
	PORTUGAL,	// "PT"
	TURKEY,	// "TK"
	AUSTRALIA,	// "AU"
	NR_OF_COUNTRIES
};

/// The code of each country number, upper case, two characters.
extern const char* const countrycodes[NR_OF_COUNTRIES];

enum party : unsigned {
	UNKNOWNPARTY,	// "?"
	NEUTRAL,
	ALLIES,
	AXIS,
	NR_OF_PARTIES
};

/// The name of each party number: "?", "NEUTRAL", "ALLIES", "AXIS".
extern const char* const parties[NR_OF_PARTIES];

/// The side of country `c` on the day of `d` (the time of day does not matter); a change
/// of side takes effect on its day. UNKNOWNPARTY for UNKNOWNCOUNTRY and numbers from 20 on.
party party_of_country(countrycode c, date d);
