/*
 * Tests the save-game naming rules and the folder listing: which file names count as save games
 * and how their number is read and written, which file a description is saved to, the order a
 * listing keeps, and how reading a folder reports damaged files. The fixture sets the global
 * save-game folder so that the paths from get_savegame_name_for can be compared against a fixed
 * prefix, then puts the old folder back.
 */
#include "app/savegames.h"

#include "app/cmdline.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

/// Sets the save-game folder for a test and puts the old one back.
class savegame_folder : public ::testing::Test
{
protected:
	// Every expected path in the description cases is this prefix plus a file name.
	void SetUp() override { savegamedirectory = "/tmp/saves/"; }
	void TearDown() override { savegamedirectory = saved; }

	// Initialised when the fixture is built, before SetUp overwrites the global, so it holds the
	// folder that was set before the test.
	std::string saved = savegamedirectory;
};

} // namespace

TEST(savegames, only_the_exact_pattern_is_a_save_game_name)
{
	struct name_case
	{
		const char* name;
		bool accepted;
	};
	const name_case cases[] = {
		{"save_0001.ovix", true},
		{"save_0000.ovix", true},
		{"save_10000.ovix", true},	// numbers run on past four digits
		{"save_999999999.ovix", true},
		{"save_1000000000.ovix", false},	// ten digits would not fit 32 bits
		{"save_001.ovix", false},
		{"save_00a1.ovix", false},
		{"Save_0001.ovix", false},
		{"save_0001.OVIX", false},
		{"save_0001.ovixx", false},
		{"save_0001.xml", false},
		{"save_.ovix", false},
		{".", false},
		{"..", false},
		{"", false},
	};
	for (const name_case& c : cases)
		EXPECT_EQ(is_savegame_name(c.name), c.accepted) << c.name;
	EXPECT_EQ(savegame_number("save_0012.ovix"), 12u);
	EXPECT_EQ(savegame_number("save_10000.ovix"), 10000u);
	EXPECT_EQ(savegame_file_name(12), "save_0012.ovix");
	EXPECT_EQ(savegame_file_name(10000), "save_10000.ovix");
}

TEST_F(savegame_folder, a_description_names_its_file_or_one_above_the_highest)
{
	struct name_case
	{
		const char* what;
		savegame_listing listing;
		const char* description;
		const char* file;
	};
	const savegame_listing gap = {{"save_0002.ovix", "A"}, {"save_0007.ovix", "B"}};
	// In the last case, 999999999 is the highest number a name may carry, so nothing fits above
	// it; 1 is taken, so the lowest free number, 2, is used.
	const name_case cases[] = {
		{"an empty folder starts at 1", {}, "X", "save_0001.ovix"},
		{"a listed description names its file", gap, "B", "save_0007.ovix"},
		{"a new one goes above the highest; gaps stay", gap, "C", "save_0008.ovix"},
		{"letter case counts", gap, "b", "save_0008.ovix"},
		{"a trailing blank counts", gap, "B ", "save_0008.ovix"},
		{"of two equal descriptions the first file wins",
		 {{"save_0003.ovix", "X"}, {"save_0005.ovix", "X"}}, "X", "save_0003.ovix"},
		{"number 0 alone gives 1", {{"save_0000.ovix", "Z"}}, "new", "save_0001.ovix"},
		{"after 9999 comes 10000", {{"save_9999.ovix", "A"}}, "new", "save_10000.ovix"},
		{"after 10000 comes 10001", {{"save_9999.ovix", "A"}, {"save_10000.ovix", "B"}}, "new",
		 "save_10001.ovix"},
		{"at the last number the lowest free one is taken",
		 {{"save_0001.ovix", "A"}, {"save_999999999.ovix", "B"}}, "new", "save_0002.ovix"},
	};
	for (const name_case& c : cases)
		EXPECT_EQ(get_savegame_name_for(c.description, c.listing), std::string("/tmp/saves/") + c.file) << c.what;
}

TEST(savegames, the_listing_runs_in_number_order)
{
	// Compared as text, "save_10000" would sort before "save_2000"; the expected order "abcd"
	// shows that the listing sorts by number instead.
	const savegame_listing l = {{"save_2000.ovix", "c"}, {"save_10000.ovix", "d"}, {"save_0002.ovix", "a"},
				    {"save_1000.ovix", "b"}};
	std::string order;
	for (const auto& e : l)
		order += e.second;
	EXPECT_EQ(order, "abcd");
	EXPECT_EQ(find_savegame("d", l), "save_10000.ovix");
	// A description that no entry has gives an empty file name.
	EXPECT_EQ(find_savegame("e", l), "");
}

TEST(savegames, a_folder_lists_its_save_games_by_description_and_marks_damaged_ones)
{
	set_data_dir(KELVANE_TEST_DATA_DIR);	// the damaged file's entry is a text
	const scratch_folder folder;
	folder.write("save_0002.ovix", "<?xml version=\"1.0\"?>\n<ovix-savegame version=\"1\" description=\"Off Lorient\"/>\n");
	folder.write("save_0010.ovix", "<ovix-savegame version=\"1\" descr");	// cut short
	// Only two digits, so it is left out although its content is well formed; notes.txt is left
	// out too.
	folder.write("save_12.ovix", "<ovix-savegame version=\"1\" description=\"not a save-game name\"/>");
	folder.write("notes.txt", "");
	std::set<std::string> damaged;
	const savegame_listing listing = read_savegame_listing(folder.dir(), damaged);
	EXPECT_EQ(listing, (savegame_listing{{"save_0002.ovix", "Off Lorient"},
					     {"save_0010.ovix", texts::fill(texts::get(1460), {"save_0010.ovix"})}}));
	EXPECT_EQ(damaged, std::set<std::string>{"save_0010.ovix"});

	// A folder that is gone lists nothing.
	damaged.clear();
	EXPECT_TRUE(read_savegame_listing(folder.dir() + "gone/", damaged).empty());
	EXPECT_TRUE(damaged.empty());
}
