#include "app/highscorelist.h"

#include "foundation/log.h"

#include "foundation/error.h"
#include "support/exception_text.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using bytes = std::string;

/// The bytes of one record: points and name length little-endian, then the name.
bytes record_bytes(uint32_t points, const std::string& name)
{
	bytes b;
	for (uint32_t v : {points, uint32_t(name.size())})
		for (int i = 0; i < 4; ++i)
			b += char(v >> (8 * i) & 0xff);
	return b + name;
}

/// The list's entries as "points:name" words, for comparing whole lists at once.
std::string describe(const highscorelist& l)
{
	std::string s;
	for (const auto& e : l.get_entries())
		s += std::to_string(e.points) + ":" + e.name + " ";
	return s;
}

highscorelist list_of(const std::vector<highscorelist::entry>& entries)
{
	const scratch_folder tmp;
	bytes b(1, char(entries.size()));
	for (const auto& e : entries)
		b += record_bytes(e.points, e.name);
	return highscorelist(tmp.write("list.hsc", b));
}

/// Ten empty places as describe() writes them.
std::string empty10()
{
	std::string s;
	for (int i = 0; i < 10; ++i)
		s += "0:-------- ";
	return s;
}

} // namespace

TEST(highscorelist, an_empty_list_has_the_exact_file_bytes_and_reads_back)
{
	const scratch_folder tmp;
	const std::string file = tmp.path("mission.hsc");
	highscorelist(10).save(file);
	bytes expected(1, char(10));
	for (int i = 0; i < 10; ++i)
		expected += bytes("\0\0\0\0\x08\0\0\0--------", 16);
	EXPECT_EQ(scratch_folder::read(file), expected);
	EXPECT_EQ(expected.size(), 161u);
	const highscorelist back(file);
	EXPECT_EQ(describe(back), empty10());
	EXPECT_EQ(back.damage(), "");
}

TEST(highscorelist, scores_and_names_round_trip_little_endian)
{
	const scratch_folder tmp;
	highscorelist l(3);
	l.record(0x01020304, "Prien");
	l.record(70000, "");
	l.save(tmp.path("l.hsc"));
	EXPECT_EQ(scratch_folder::read(tmp.path("l.hsc")),
		  bytes(1, char(3)) + record_bytes(0x01020304, "Prien") + record_bytes(70000, "")
			  + record_bytes(0, "--------"));
	EXPECT_EQ(describe(highscorelist(tmp.path("l.hsc"))), "16909060:Prien 70000: 0:-------- ");
	// Only the first 255 places fit the count byte: the length modulo 256 is written.
	highscorelist(300).save(tmp.path("long.hsc"));
	const bytes longfile = scratch_folder::read(tmp.path("long.hsc"));
	EXPECT_EQ(longfile[0], char(44));
	EXPECT_EQ(longfile.size(), 1u + 44 * 16);
}

TEST(highscorelist, ranks_put_a_new_score_below_equal_ones)
{
	highscorelist l = list_of({{500, "a"}, {300, "b"}, {300, "c"}, {100, "d"}});
	EXPECT_EQ(l.get_listpos_for(300), 3u);
	EXPECT_EQ(l.get_listpos_for(301), 1u);
	EXPECT_EQ(l.get_listpos_for(1000), 0u);
	EXPECT_EQ(l.get_listpos_for(100), 4u);
	EXPECT_FALSE(l.is_good_enough(100));
	l.record(100, "x");
	EXPECT_EQ(describe(l), "500:a 300:b 300:c 100:d ");
	l.record(300, "new");
	EXPECT_EQ(describe(l), "500:a 300:b 300:c 300:new ");

	highscorelist fresh(10);
	EXPECT_EQ(fresh.get_listpos_for(0), 10u);
	EXPECT_FALSE(fresh.is_good_enough(0));
	EXPECT_EQ(fresh.get_listpos_for(1), 0u);
	highscorelist one(1);
	one.record(5, "first");
	one.record(7, "second");
	EXPECT_EQ(describe(one), "7:second ");
	highscorelist none(0);
	none.record(5, "x");
	EXPECT_FALSE(none.is_good_enough(99));
	EXPECT_EQ(describe(none), "");
}

TEST(highscorelist, a_damaged_file_is_read_as_far_as_it_goes_and_says_why)
{
	struct row
	{
		const char* what;
		bytes file;
		std::string entries;
		std::string damage;	// a part of the reason
	};
	const row rows[] = {
		{"empty", "", "", "empty"},
		{"three promised, one there", bytes(1, char(3)) + record_bytes(9, "Kretschmer"),
		 "9:Kretschmer 0:-------- 0:-------- ", "cut short"},
		{"record cut in its length field", bytes(1, char(2)) + record_bytes(9, "a") + bytes("\x05\0\0\0\x02", 5),
		 "9:a 0:-------- ", "cut short"},
		// A length field of 4 GB must not make a 4 GB name.
		{"name longer than the file", bytes(1, char(2)) + bytes("\x07\0\0\0\xff\xff\xff\xff", 8) + "abc",
		 "7:abc 0:-------- ", "4294967295 bytes with only 3 left"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		const scratch_folder tmp;
		const highscorelist l(tmp.write("d.hsc", r.file));
		EXPECT_EQ(describe(l), r.entries);
		EXPECT_NE(l.damage().find(r.damage), std::string::npos) << l.damage();
	}
	const scratch_folder tmp;
	EXPECT_EQ(describe(highscorelist(tmp.path("missing.hsc"))), "");
	EXPECT_NE(highscorelist(tmp.path("missing.hsc")).damage(), "");
}

TEST(highscorelist, start_up_creates_missing_files_and_replaces_damaged_ones)
{
	const scratch_folder tmp;
	highscorelist mission(3), career(3);
	mission.record(1, "old");
	load_highscores(tmp.dir(), mission, career);
	EXPECT_EQ(scratch_folder::read(tmp.path("mission.hsc")).size(), 161u);
	EXPECT_EQ(scratch_folder::read(tmp.path("career.hsc")).size(), 161u);
	EXPECT_EQ(describe(mission), empty10());
	EXPECT_EQ(describe(career), empty10());

	// A kept score comes back; a damaged career file is reported and starts empty.
	mission.record(4200, "Schepke");
	save_highscores(tmp.dir(), mission, career);
	tmp.write("career.hsc", bytes(1, char(10)) + record_bytes(1, "cut"));
	highscorelist m2, c2;
	load_highscores(tmp.dir(), m2, c2);
	EXPECT_EQ(describe(m2).substr(0, 13), "4200:Schepke ");
	EXPECT_EQ(describe(c2), empty10());
	const std::string last = log::instance().get_last_n_lines(1);
	EXPECT_NE(last.find(tmp.path("career.hsc")), std::string::npos) << last;
	EXPECT_NE(last.find("damaged"), std::string::npos) << last;
}

TEST(highscorelist, a_new_score_moves_every_lower_entry_down_one_place)
{
	// Places 0 to 4 hold 50, 40, 30, 20, 10; each case enters one score and names the list
	// it leaves: the entries below the new one keep their order and the last drops out.
	struct insertion
	{
		const char* what;
		unsigned points;
		std::string after;
	};
	const insertion cases[] = {
		{"at the top", 60, "60:new 50:a 40:b 30:c 20:d "},
		{"in the middle", 35, "50:a 40:b 35:new 30:c 20:d "},
		{"just above the last", 15, "50:a 40:b 30:c 20:d 15:new "},
	};
	for (const insertion& c : cases) {
		highscorelist l = list_of({{50, "a"}, {40, "b"}, {30, "c"}, {20, "d"}, {10, "e"}});
		l.record(c.points, "new");
		EXPECT_EQ(describe(l), c.after) << c.what;
	}
}

TEST(highscorelist, a_failed_save_is_reported_and_keeps_the_list_saved_before)
{
	// Each case spoils the writing of mission.hsc, which holds a kept score, in its own way.
	struct failure
	{
		const char* what;
		std::function<void(const scratch_folder&)> spoil;	// makes the next save fail
		std::function<void()> undo;
		bool skip = false;
	};
	rlimit old_limit{};
	ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
	void (*old_handler)(int) = SIG_DFL;
	const failure failures[] = {
		// A file size limit stops the write after 20 bytes, as a full disk would.
		{"a write cut short after 20 bytes",
		 [&](const scratch_folder&) {
			 old_handler = std::signal(SIGXFSZ, SIG_IGN);
			 rlimit small = old_limit;
			 small.rlim_cur = 20;
			 setrlimit(RLIMIT_FSIZE, &small);
		 },
		 [&] {
			 setrlimit(RLIMIT_FSIZE, &old_limit);
			 std::signal(SIGXFSZ, old_handler);
		 }},
		{"a folder that cannot be written",
		 [](const scratch_folder& tmp) {
			 std::filesystem::permissions(tmp.dir(), std::filesystem::perms::owner_read
									 | std::filesystem::perms::owner_exec);
		 },
		 [] {}, geteuid() == 0},	// nothing stops the superuser
	};
	for (const failure& f : failures) {
		SCOPED_TRACE(f.what);
		if (f.skip)
			continue;
		const scratch_folder tmp;
		highscorelist kept(10), mission(10), career(10);
		kept.record(4200, "Schepke");
		kept.save(tmp.path("mission.hsc"));
		career.save(tmp.path("career.hsc"));
		const bytes before = scratch_folder::read(tmp.path("mission.hsc"));
		mission.record(9000, "Kretschmer");
		mission.record(8000, "Prien");

		f.spoil(tmp);
		const std::string msg = exception_text<error>([&] { mission.save(tmp.path("mission.hsc")); });
		const bool both = save_highscores(tmp.dir(), mission, career);
		f.undo();
		std::filesystem::permissions(tmp.dir(), std::filesystem::perms::owner_all);

		EXPECT_NE(msg.find(tmp.path("mission.hsc")), std::string::npos) << msg;
		EXPECT_FALSE(both);
		EXPECT_NE(log::instance().get_last_n_lines(1).find("career.hsc"), std::string::npos);
		EXPECT_EQ(scratch_folder::read(tmp.path("mission.hsc")), before);
		EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(tmp.dir()), std::filesystem::directory_iterator()));
		// The next start finds the scores kept before.
		highscorelist m2, c2;
		load_highscores(tmp.dir(), m2, c2);
		EXPECT_EQ(describe(m2).substr(0, 13), "4200:Schepke ");
	}

	// A folder that is not there, or a folder in the file's place, fails at the opening.
	const scratch_folder tmp;
	std::filesystem::create_directory(tmp.path("taken.hsc"));
	for (const std::string& file : {tmp.path("no/such/mission.hsc"), tmp.path("taken.hsc")}) {
		const std::string msg = exception_text<error>([&] { highscorelist(10).save(file); });
		EXPECT_NE(msg.find(file), std::string::npos) << msg;
	}
	EXPECT_TRUE(std::filesystem::is_directory(tmp.path("taken.hsc")));
}
