/*
 * Holds the code and party name tables, indexed by their enums, and maps a country and a day to
 * its side.
 */
#include "foundation/countrycodes.h"

const char* const countrycodes[NR_OF_COUNTRIES] = {
	"??", "DE", "GB", "FR", "US", "CD", "IT", "NO", "SW", "NL",
	"DK", "BE", "GR", "SU", "JP", "BZ", "IR", "PT", "TK", "AU"
};

const char* const parties[NR_OF_PARTIES] = {"?", "NEUTRAL", "ALLIES", "AXIS"};

party party_of_country(countrycode c, date d)
{
	switch (c) {
	case GERMANY:
	case JAPAN:
		return AXIS;
	case SWEDEN:
	case IRELAND:
	case PORTUGAL:
		return NEUTRAL;
	case USA:	// declaration of war by Germany
		// The test is strict, so on the cutoff day itself the new side already applies.
		return d < date(1941, 12, 11) ? NEUTRAL : ALLIES;
	case SOVIETUNION:	// invasion by Germany
		return d < date(1941, 6, 22) ? NEUTRAL : ALLIES;
	case ITALY:	// armistice and change of side
		return d < date(1943, 8, 30) ? AXIS : ALLIES;
	case FRANCE:	// armistice, then liberation
		// France has two changes: allied before the first day, axis from it through the second
		// day, and allied only after that.
		if (d < date(1940, 6, 30))
			return ALLIES;
		return d > date(1944, 8, 30) ? ALLIES : AXIS;
	case GREATBRITAIN:
	case CANADA:
	case NORWAY:
	case NETHERLANDS:
	case DENMARK:
	case BELGIUM:
	case GREECE:
	case BRAZIL:
	case TURKEY:
	case AUSTRALIA:
		return ALLIES;
	default:
		return UNKNOWNPARTY;
	}
}
