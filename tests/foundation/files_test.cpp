/*
 * Checks the file helpers and the data directory index, using a scratch folder and a fixture tree
 * in the source folder. directory returns entry names one at a time and an empty name at the end.
 * make_dir, is_file and is_directory report their results as bools. data_file_handler scans the
 * object folders of each kind under the data directory and maps each object name to its folder.
 * Tests that change the data directory use data_dir_override so that later tests see the old value
 * again.
 */
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/filehelper.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <vector>

namespace {

std::vector<std::string> list_all(const std::string& path)
{
	directory dir(path);
	std::vector<std::string> names;
	// An empty name from read marks the end, so an entry with an empty name would cut the listing
	// short.
	for (std::string n = dir.read(); !n.empty(); n = dir.read())
		names.push_back(n);
	EXPECT_EQ(dir.read(), "");	// stays at the end
	EXPECT_EQ(dir.read(), "");
	// Sorting makes the comparison independent of the order in which the file system yields
	// entries.
	std::sort(names.begin(), names.end());
	return names;
}

TEST(filehelper, directory_lists_every_entry_with_dot_and_dotdot)
{
	scratch_folder tmp;
	make_dir(tmp.dir() + "empty");
	EXPECT_EQ(list_all(tmp.dir() + "empty/"), (std::vector<std::string>{".", ".."}));
	tmp.write("full/a.data", "x");
	tmp.write("full/b", "y");
	// tmp.write creates the missing full/ folder itself, so no make_dir is needed.
	EXPECT_EQ(list_all(tmp.dir() + "full/"), (std::vector<std::string>{".", "..", "a.data", "b"}));
}

TEST(filehelper, missing_or_file_path_cannot_be_listed)
{
	scratch_folder tmp;
	const std::string file = tmp.write("plain", "x");
	// A plain file with a trailing slash cannot be opened as a folder either; both cases give the
	// same message with the path as passed.
	for (const std::string& path : {tmp.dir() + "no_such_folder/", file + "/"}) {
		try {
			directory d(path);
			ADD_FAILURE() << path;
		} catch (const error& e) {
			EXPECT_EQ(std::string(e.what()), "Ovix error: Can't open directory " + path);
		}
	}
}

TEST(filehelper, predicates_and_make_dir)
{
	scratch_folder tmp;
	const std::string dir = tmp.dir() + "made";
	EXPECT_TRUE(make_dir(dir));
	// make_dir returns false when the folder already exists or its parent is missing, so it never
	// creates parents.
	EXPECT_FALSE(make_dir(dir));
	EXPECT_FALSE(make_dir(tmp.dir() + "no/parents"));
	EXPECT_TRUE(is_directory(dir));
	EXPECT_FALSE(is_file(dir));
	const std::string file = tmp.write("f.txt", "x");
	EXPECT_TRUE(is_file(file));
	EXPECT_FALSE(is_directory(file));
	EXPECT_FALSE(is_file(tmp.dir() + "missing"));
	EXPECT_FALSE(is_directory(tmp.dir() + "missing"));
	// A named pipe without a writer is answered at once instead of blocking the test.
	const std::string pipe = tmp.dir() + "pipe";
	ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
	// A pipe counts as a file here, not as a folder.
	EXPECT_TRUE(is_file(pipe));
	EXPECT_FALSE(is_directory(pipe));
}

TEST(filehelper, current_directory_ends_with_the_host_separator)
{
	char buf[4096];
	ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
	// getcwd gives no trailing separator, so the expected value adds one.
	EXPECT_EQ(get_current_directory(), std::string(buf) + "/");

	// A working folder longer than the first 256-character try.
	scratch_folder tmp;
	std::string deep = tmp.dir();
	// Nested folders are made one level at a time until the path passes 700 characters, well
	// beyond 256.
	while (deep.size() < 700) {
		deep += "a_rather_long_folder_name_to_outgrow_the_buffer/";
		ASSERT_TRUE(make_dir(deep));
	}
	ASSERT_EQ(chdir(deep.c_str()), 0);
	const std::string cur = get_current_directory();
	// The old folder is restored before the comparison, so a failed check does not leave the
	// process in the deep folder.
	ASSERT_EQ(chdir(buf), 0);
	// deep already ends with a slash, matching the separator that get_current_directory appends.
	EXPECT_EQ(cur, deep);
}

// Points the data directory at a folder for one test and restores it afterwards.
struct data_dir_override {
	// The previous value is saved before changing it and restored in the destructor, which also
	// runs when an assertion ends the test early.
	explicit data_dir_override(const std::string& dir) : old(get_data_dir()) { set_data_dir(dir); }
	~data_dir_override() { set_data_dir(old); }
	std::string old;
};

const std::string fixture_dir = KELVANE_SOURCE_DIR "/tests/foundation/files/datadir/";

TEST(datadirs, default_and_derived_folders)
{
	// Checked before any override, so this sees the default.
	EXPECT_EQ(get_data_dir(), "./data/");
	data_dir_override d("/opt/sim/data/");
	EXPECT_EQ(get_sound_dir(), "/opt/sim/data/sounds/");
	EXPECT_EQ(get_texture_dir(), "/opt/sim/data/textures/");
}

TEST(datadirs, index_finds_definition_files_in_all_kinds)
{
	data_dir_override d(fixture_dir);
	data_file_handler h;
	// get_rel_path and get_rel_filename are relative to the data directory; get_path and
	// get_filename prefix it.
	EXPECT_EQ(h.get_rel_path("freighter"), "objects/ships/escorts/");
	EXPECT_EQ(h.get_rel_filename("freighter"), "objects/ships/escorts/freighter.data");
	EXPECT_EQ(h.get_filename("freighter"), fixture_dir + "objects/ships/escorts/freighter.data");
	EXPECT_EQ(h.get_path("freighter"), fixture_dir + "objects/ships/escorts/");
	EXPECT_EQ(h.get_rel_path("sub7"), "objects/submarines/type7/");
	// A folder whose name ends in ".data" is a folder, not an object.
	EXPECT_EQ(h.get_rel_path("crate"), "objects/props/crates.data/");

	auto sorted = [](std::list<std::string> l) {
		l.sort();
		return std::vector<std::string>(l.begin(), l.end());
	};
	// ".data", "x.DATA", notes.txt, the CVS folder and the hidden folder are skipped.
	EXPECT_EQ(sorted(h.ships), (std::vector<std::string>{"freighter", "tanker", "twin"}));
	EXPECT_EQ(sorted(h.submarines), (std::vector<std::string>{"sub7"}));
	EXPECT_EQ(sorted(h.props), (std::vector<std::string>{"crate", "twin"}));
	EXPECT_TRUE(h.airplanes.empty());
	EXPECT_TRUE(h.torpedoes.empty());
	// The same name below ships/ and props/: props/ is scanned last and wins.
	EXPECT_EQ(h.get_rel_path("twin"), "objects/props/");
	// The empty name and each skipped entry are unknown, so lookup throws.
	for (const char* skipped : {"", "x", "incvs", "hidden", "notes"})
		EXPECT_THROW(h.get_rel_path(skipped), error) << skipped;
}

TEST(datadirs, unknown_object_is_an_error)
{
	data_dir_override d(fixture_dir);
	data_file_handler h;
	try {
		h.get_filename("nonesuch");
		ADD_FAILURE();
	} catch (const error& e) {
		EXPECT_EQ(std::string(e.what()), "Ovix error: can't find path for object 'nonesuch'");
	}
}

TEST(datadirs, missing_object_folder_is_named)
{
	scratch_folder tmp;
	// props is left out, so building the index fails on reaching that folder, and the message
	// names it.
	for (const char* kind : {"airplanes", "ships", "submarines", "torpedoes"})
		ASSERT_TRUE(std::filesystem::create_directories(tmp.dir() + "objects/" + kind));
	data_dir_override d(tmp.dir());
	try {
		data_file_handler h;
		ADD_FAILURE();
	} catch (const error& e) {
		const std::string msg = e.what();
		EXPECT_EQ(msg.rfind("Ovix error: Can't open directory " + tmp.dir() + "objects/props/", 0), 0u) << msg;
	}
}

TEST(datadirs, link_loop_ends_the_scan_with_an_error)
{
	scratch_folder tmp;
	for (const char* kind : {"airplanes", "ships", "submarines", "torpedoes", "props"})
		ASSERT_TRUE(std::filesystem::create_directories(tmp.dir() + "objects/" + kind));
	// The link points from ships back to objects, so following it recurses without end; the scan
	// must stop with a nesting error instead.
	std::filesystem::create_directory_symlink("..", tmp.dir() + "objects/ships/loop");
	data_dir_override d(tmp.dir());
	try {
		data_file_handler h;
		ADD_FAILURE();
	} catch (const error& e) {
		EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
	}
}

TEST(datadirs, singleton_builds_the_index_on_first_use)
{
	data_dir_override d(fixture_dir);
	// Destroyed first so that instance() must build a new index under the overridden folder rather
	// than reuse an older one.
	data_file_handler::destroy_instance();
	EXPECT_EQ(data_file_handler::instance().get_rel_path("tanker"), "objects/ships/");
	// Destroyed again so that later tests, once the data directory is restored, do not find an
	// index of the fixture.
	data_file_handler::destroy_instance();
	EXPECT_EQ(data_file_handler::instance_ptr(), nullptr);
}

}
