// The flotillas offered before a convoy battle: which periods count, which boats and base
// they give, the reserve flotilla, descriptions by language, and files that go wrong. The
// real list of the data folder is checked to offer a flotilla for every boat type and period
// of the convoy set-up.
#include "app/flotilla_list.h"
#include "app/mission_screens.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A list file of the flotilla elements.
std::string list_of(const scratch_folder& f, const std::string& flotillas)
{
	// Writes the list as available.xml and passes on the path that folder.write returns; each call
	// replaces the previous list, so one folder can serve several lists in turn, as the reserve
	// test does.
	return f.write("available.xml", "<?xml version=\"1.0\"?>\n<flotillas>\n" + flotillas + "</flotillas>\n");
}

// Reduces the offered flotillas to their numbers, in the order read_flotillas returns them, so one
// comparison checks both which flotillas are offered and in what order.
std::vector<std::uint32_t> nrs_of(const std::vector<flotilla>& fs)
{
	std::vector<std::uint32_t> r;
	for (const flotilla& f : fs)
		r.push_back(f.nr);
	return r;
}

// The date every flotilla test reads against: a period ending on 14 March or starting on 16 March
// lies just outside it.
const date battle(1941, 3, 15);

} // namespace

TEST(flotilla_list, a_period_counts_up_to_and_including_its_last_day)
{
	scratch_folder folder;
	const std::string file = list_of(folder,
		"<flotilla nr='1' base='Kiel' sign='f1'><timeperiod from='1940/01/01' until='1941/03/14'>"
		"<subs type='VIIc'>1</subs></timeperiod></flotilla>\n"
		"<flotilla nr='2' base='Kiel' sign='f2'><timeperiod from='1940/01/01' until='1941/03/15'>"
		"<subs type='VIIc'>2</subs></timeperiod></flotilla>\n"
		"<flotilla nr='3' base='Kiel' sign='f3'><timeperiod from='1941/03/15' until='1942/01/01'>"
		"<subs type='VIIc'>3</subs></timeperiod></flotilla>\n"
		"<flotilla nr='4' base='Kiel' sign='f4'><timeperiod from='1941/03/16' until='1942/01/01'>"
		"<subs type='VIIc'>4</subs></timeperiod></flotilla>\n");
	// Both ends of a period are inclusive. On 1941/03/15 flotilla 1 has ended the day before and
	// flotilla 4 starts the day after, so only 2 (ending that day) and 3 (starting that day) are
	// offered.
	EXPECT_EQ(nrs_of(read_flotillas(file, "submarine_VIIc", battle, "en")), (std::vector<std::uint32_t>{2, 3}));
	// Another type is offered nothing.
	EXPECT_TRUE(read_flotillas(file, "submarine_IXc40", battle, "en").empty());
}

TEST(flotilla_list, the_first_period_with_boats_of_the_type_gives_boats_and_base)
{
	scratch_folder folder;
	const std::string file = list_of(folder,
		"<flotilla nr='7' base='Kiel' sign='flotilla_7'>"
		"<description lang='en'>Seventh</description><description lang='de'>Siebte</description>"
		"<timeperiod from='1941/01/01' until='1941/12/31'><subs type='IXc40'>100</subs><subs type='VIIc'></subs></timeperiod>"
		"<timeperiod from='1941/02/01' until='1941/06/30' base='St. Nazaire'><subs type='VIIc'>7 12 3 </subs></timeperiod>"
		"<timeperiod from='1941/03/01' until='1941/06/30' base='Brest'><subs type='VIIc'>99</subs></timeperiod>"
		"</flotilla>\n");
	// The first period's VIIc entry is empty, so it gives no boats. The second period, from
	// February, is the first with VIIc boats and supplies base and numbers. The third also covers
	// the date but is not read.
	const std::vector<flotilla> fs = read_flotillas(file, "submarine_VIIc", battle, "de");
	ASSERT_EQ(fs.size(), 1u);
	EXPECT_EQ(fs[0].nr, 7u);
	EXPECT_EQ(fs[0].sign, "flotilla_7");
	// A period's base overrides the flotilla's own base of Kiel.
	EXPECT_EQ(fs[0].base, "St. Nazaire");
	// The numbers keep the file's order, and the trailing space adds no entry.
	EXPECT_EQ(fs[0].subnrs, (std::vector<std::uint32_t>{7, 12, 3}));
	EXPECT_EQ(fs[0].description, "Siebte");
	// No description in the language.
	EXPECT_EQ(read_flotillas(file, "submarine_VIIc", battle, "fr")[0].description, flotilla_no_description);
	// The bare type name is taken too.
	EXPECT_EQ(read_flotillas(file, "VIIc", battle, "en").size(), 1u);
}

TEST(flotilla_list, boat_numbers_end_at_the_first_item_that_is_not_a_number)
{
	const struct
	{
		const char* text;
		std::vector<std::uint32_t> nrs;
	} cases[] = {
		{"7 12 3", {7, 12, 3}},
		{"7 12 3 ", {7, 12, 3}},
		{"\n\t 7\n12 ", {7, 12}},
		{"", {}},
		{"7 x 3", {7}},
		{"7 12a 3", {7}},
		{"-7 3", {}},
		{"4294967295 4294967296 1", {4294967295u}},
	};
	// Spaces, tabs and newlines all separate numbers. Parsing stops at the first item that is not
	// a whole unsigned number and keeps what came before: "7 12a 3" gives only 7, a leading minus
	// gives nothing, and 4294967296, one past the largest 32-bit value, ends the list after
	// 4294967295.
	for (const auto& c : cases)
		EXPECT_EQ(parse_boat_numbers(c.text), c.nrs) << '"' << c.text << '"';
}

TEST(flotilla_list, the_reserve_flotilla_is_offered_only_alone)
{
	scratch_folder folder;
	// Each flotilla spans 1939/09/01 to 1945/05/08 with one VIIc boat and no base, so entries
	// differ only in their number.
	auto flot = [](unsigned nr) {
		return "<flotilla nr='" + std::to_string(nr) + "' sign='s'><timeperiod from='1939/09/01' until='1945/05/08'>"
		       "<subs type='VIIc'>1</subs></timeperiod></flotilla>\n";
	};
	// Number 99 is dropped whenever any other flotilla is offered. The rest keep the file's order.
	EXPECT_EQ(nrs_of(read_flotillas(list_of(folder, flot(1) + flot(99) + flot(7)), "submarine_VIIc", battle, "en")),
		  (std::vector<std::uint32_t>{1, 7}));
	EXPECT_EQ(nrs_of(read_flotillas(list_of(folder, flot(99)), "submarine_VIIc", battle, "en")),
		  (std::vector<std::uint32_t>{99}));
	// Listed twice: left out beside others, offered once alone.
	EXPECT_EQ(nrs_of(read_flotillas(list_of(folder, flot(99) + flot(1) + flot(99)), "submarine_VIIc", battle, "en")),
		  (std::vector<std::uint32_t>{1}));
	// A duplicated 99 on its own is offered once, not twice.
	EXPECT_EQ(nrs_of(read_flotillas(list_of(folder, flot(99) + flot(99)), "submarine_VIIc", battle, "en")),
		  (std::vector<std::uint32_t>{99}));
}

TEST(flotilla_list, a_broken_flotilla_is_left_out_and_a_broken_file_is_an_error_naming_it)
{
	scratch_folder folder;
	// A date written with dashes, a period without a start, and a number that is missing, zero or
	// not whole each lose only their own flotilla. Flotilla 3 alone remains.
	const std::string file = list_of(folder,
		"<flotilla nr='1' sign='s'><timeperiod from='1941-01-01' until='1941/12/31'><subs type='VIIc'>1</subs></timeperiod></flotilla>\n"
		"<flotilla nr='2' sign='s'><timeperiod until='1941/12/31'><subs type='VIIc'>2</subs></timeperiod></flotilla>\n"
		"<flotilla nr='3' sign='s'><timeperiod from='1941/01/01' until='1941/12/31'><subs type='VIIc'>3</subs></timeperiod></flotilla>\n"
		// Without a number, or with one that is none.
		"<flotilla sign='s'><timeperiod from='1941/01/01' until='1941/12/31'><subs type='VIIc'>4</subs></timeperiod></flotilla>\n"
		"<flotilla nr='0' sign='s'><timeperiod from='1941/01/01' until='1941/12/31'><subs type='VIIc'>5</subs></timeperiod></flotilla>\n"
		"<flotilla nr='6th' sign='s'><timeperiod from='1941/01/01' until='1941/12/31'><subs type='VIIc'>6</subs></timeperiod></flotilla>\n");
	EXPECT_EQ(nrs_of(read_flotillas(file, "submarine_VIIc", battle, "en")), (std::vector<std::uint32_t>{3}));

	// Unclosed XML, a root other than flotillas, and an empty file must each throw an error whose
	// text names bad.xml. ADD_FAILURE catches a read that returns instead of throwing.
	for (const std::string& content : {std::string("<flotillas><flotilla"), std::string("<other/>"), std::string()}) {
		const std::string bad = folder.write("bad.xml", content);
		try {
			read_flotillas(bad, "submarine_VIIc", battle, "en");
			ADD_FAILURE() << "no error for " << content;
		} catch (const error& e) {
			EXPECT_NE(std::string(e.what()).find("bad.xml"), std::string::npos) << e.what();
		}
	}
	// A file that does not exist is an error too, not an empty offer.
	EXPECT_THROW(read_flotillas(folder.dir() + "missing.xml", "submarine_VIIc", battle, "en"), error);
}

TEST(flotilla_list, the_data_folder_offers_a_flotilla_for_every_boat_type_and_period)
{
	set_data_dir(KELVANE_TEST_DATA_DIR);
	const std::string file = get_data_dir() + "flotillas/available.xml";
	for (const convoy_subtype& s : convoy_subtypes) {
		for (const war_period& p : convoy_periods) {
			// The first and the last day of every period are both checked, so a gap at either edge
			// of the data shows up.
			for (const date& d : {p.first, p.last}) {
				SCOPED_TRACE(std::string(s.specification) + " " + d.to_str());
				const std::vector<flotilla> fs = read_flotillas(file, s.specification, d, "de");
				ASSERT_FALSE(fs.empty());
				for (const flotilla& f : fs) {
					EXPECT_FALSE(f.subnrs.empty());
					EXPECT_NE(f.description, flotilla_no_description) << f.nr;
				}
			}
		}
	}
}

TEST(convoy_battle_date, a_draw_gives_midnight_of_a_day_of_the_period)
{
	for (const war_period& p : convoy_periods) {
		// Draw 0 gives the period's first day and draw 32767 its last. The draws in between must
		// land on a midnight (linear time a multiple of 86400 seconds) inside the period.
		EXPECT_EQ(battle_date_in(p, 0).get_linear_time(), p.first.get_linear_time());
		EXPECT_EQ(battle_date_in(p, 32767).get_linear_time(), p.last.get_linear_time());
		for (unsigned k : {1u, 16384u, 32766u}) {
			const date d = battle_date_in(p, k);
			EXPECT_EQ(d.get_linear_time() % 86400, 0u);
			EXPECT_TRUE(p.first <= d && d <= p.last);
		}
	}
	// to_str pads month and day with a space to two places.
	EXPECT_EQ(battle_date_in(convoy_periods.back(), 32767).to_str(), "1945/ 5/ 8");
}

namespace {

// Wraps the given text elements in the smallest mission file that the mission list reads titles
// and briefings from.
std::string mission_file(const std::string& descriptions)
{
	return "<?xml version=\"1.0\"?>\n<ovix-mission><description>" + descriptions + "</description></ovix-mission>\n";
}

std::vector<std::string> titles_of(const std::vector<mission_description>& ms)
{
	std::vector<std::string> r;
	for (const mission_description& m : ms)
		r.push_back(m.title);
	return r;
}

} // namespace

TEST(mission_list, only_readable_lower_case_xml_files_are_listed_with_their_texts_paired)
{
	scratch_folder folder;
	const std::string both = "<short lang='en'>A</short><long lang='en'>Briefing A</long>";
	folder.write("a.xml", mission_file(both));
	folder.write("b.txt", mission_file(both));
	folder.write("c.XML", mission_file(both));
	folder.write(".xml", mission_file(both));
	folder.write("sub/d.xml", mission_file(both));
	folder.write("broken.xml", "<ovix-mission><description>");
	folder.write("nodescription.xml", "<ovix-mission/>");
	// No title in the language: the file name stands in, and its briefing stays its own.
	folder.write("e.xml", mission_file("<short lang='de'>E</short><long lang='en'>Briefing E</long>"));
	folder.write("f.xml", mission_file("<short lang='en'/><long lang='en'>Briefing F</long>"));
	// Only a.xml, e.xml and f.xml are listed, in that order. b.txt and c.XML lack a lower-case
	// .xml ending, ".xml" has no name before it, sub/d.xml sits in a subfolder, and broken.xml and
	// nodescription.xml are left out. e.xml has no English title, so its file name takes the
	// place; f.xml has an empty one, so it gets the fixed placeholder.
	const std::vector<mission_description> ms = list_missions(folder.dir(), "en");
	EXPECT_EQ(titles_of(ms), (std::vector<std::string>{"A", "e.xml", "NO DESCRIPTION???"}));
	ASSERT_EQ(ms.size(), 3u);
	EXPECT_EQ(ms[0].file, folder.dir() + "a.xml");
	EXPECT_EQ(ms[1].briefing, "Briefing E");
	EXPECT_EQ(ms[2].briefing, "Briefing F");
	// A folder that does not exist throws rather than giving an empty list.
	EXPECT_THROW(list_missions(folder.dir() + "none/", "en"), error);
}

TEST(mission_list, the_first_text_of_the_language_counts)
{
	scratch_folder folder;
	const std::string file = folder.write("m.xml", mission_file(
		"<short lang='en'>English</short><short lang='de'>Deutsch</short><short lang='de'>Zweites</short>"
		"<long lang='de'>Lang</long>"));
	// With two German short texts the first one counts. A language without a long text gets an
	// empty string, not the text of another language.
	EXPECT_EQ(mission_text(file, "short", "de"), "Deutsch");
	EXPECT_EQ(mission_text(file, "short", "en"), "English");
	EXPECT_EQ(mission_text(file, "long", "en"), "");
}

TEST(mission_list, every_mission_of_the_data_folder_has_both_texts_in_english_and_german)
{
	set_data_dir(KELVANE_TEST_DATA_DIR);
	for (const char* lang : {"en", "de"}) {
		const std::vector<mission_description> ms = list_missions(get_data_dir() + "missions/", lang);
		// Each title must contain a space, which the file-name fallback such as e.xml does not
		// have.
		EXPECT_GE(ms.size(), 10u);
		for (const mission_description& m : ms) {
			EXPECT_FALSE(m.briefing.empty()) << m.file;
			EXPECT_NE(m.title.find(' '), std::string::npos) << m.file << ": " << m.title;
		}
	}
}
