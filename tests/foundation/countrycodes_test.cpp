/*
 * Checks party_of_country at each switch-over point, testing both sides of the boundary, and
 * checks the countrycodes and parties name tables. A country changes side at the midnight that
 * starts its day, so the last second before it still gives the old party. An unknown code or one
 * past the table gives UNKNOWNPARTY.
 */
#include "foundation/countrycodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct party_case
{
	countrycode country;
	date day;
	party expected;
};

TEST(countrycodes, sides_change_on_their_day)
{
	const party_case cases[] = {
		{USA, date(1941, 12, 10, 23, 59, 59), NEUTRAL},
		{USA, date(1941, 12, 11, 0, 0, 0), ALLIES},
		{SOVIETUNION, date(1941, 6, 21, 23, 59, 59), NEUTRAL},
		{SOVIETUNION, date(1941, 6, 22), ALLIES},
		{ITALY, date(1943, 8, 29, 12, 0, 0), AXIS},
		{ITALY, date(1943, 8, 30), ALLIES},
		{FRANCE, date(1940, 6, 29, 23, 0, 0), ALLIES},
		{FRANCE, date(1940, 6, 30), AXIS},
		{FRANCE, date(1944, 8, 30, 23, 59, 59), AXIS},
		{FRANCE, date(1944, 8, 31), ALLIES},
		{GERMANY, date(0u), AXIS},
		{JAPAN, date(1945, 8, 15), AXIS},
		{SWEDEN, date(1943, 1, 1), NEUTRAL},
		{IRELAND, date(0u), NEUTRAL},
		{PORTUGAL, date(1945, 1, 1), NEUTRAL},
		{GREATBRITAIN, date(0u), ALLIES},
		{AUSTRALIA, date(1942, 1, 1), ALLIES},
		{UNKNOWNCOUNTRY, date(1942, 1, 1), UNKNOWNPARTY},
		{countrycode(20), date(1942, 1, 1), UNKNOWNPARTY},
	};
	// The failure message indexes countrycodes only for codes below NR_OF_COUNTRIES and falls back
	// to entry 0 otherwise, so the case with code 20 does not read past the table.
	for (const party_case& c : cases)
		EXPECT_EQ(c.expected, party_of_country(c.country, c.day))
			<< countrycodes[c.country < NR_OF_COUNTRIES ? unsigned(c.country) : 0u] << " on "
			<< c.day.to_str();
}

TEST(countrycodes, codes_are_distinct_two_letter_names)
{
	std::set<std::string> seen;
	for (unsigned i = 0; i < NR_OF_COUNTRIES; ++i) {
		EXPECT_EQ(2u, std::string(countrycodes[i]).size());
		seen.insert(countrycodes[i]);
	}
	EXPECT_EQ(size_t(NR_OF_COUNTRIES), seen.size());
	EXPECT_STREQ("??", countrycodes[UNKNOWNCOUNTRY]);
	EXPECT_STREQ("CD", countrycodes[CANADA]);
	EXPECT_STREQ("AU", countrycodes[AUSTRALIA]);
	EXPECT_STREQ("AXIS", parties[AXIS]);
}

}	// namespace
