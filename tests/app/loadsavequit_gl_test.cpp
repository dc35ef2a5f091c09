// The load/save/quit dialogue driven through SDL's queue with a game of a real mission: its
// buttons with and without a game, saving, overwriting, erasing and loading, the question
// before quitting, and the files that go wrong (damaged, unwritable, numbers past 9999).
#include "app/loadsavequit_dialogue.h"

#include "app/cmdline.h"
#include "app/screens_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "support/scratch_folder.h"
#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace screens_fixture;

namespace {

/// The dialogue's tests run in a save-game folder of their own.
class loadsavequit : public screen_test
{
protected:
	void TearDown() override
	{
		// The game's models hold GL objects of the shared display: gone while it lives.
		gm.reset();
		global_data::destroy_instance();
		screen_test::TearDown();
	}

	/// The game of the smallest mission, made on first use.
	game& the_game()
	{
		if (!gm)
			gm = std::make_unique<mission_game>(get_data_dir() + "missions/biscay_1940.xml");
		return *gm;
	}

	/// Runs the dialogue with the script; a stalled script fails the test.
	int run_with(loadsavequit_dialogue& d, std::vector<step> steps)
	{
		script_feeder& f = play(d, std::move(steps));
		try {
			const int result = d.run(0, false, nullptr);
			played = f.played();
			return result;
		} catch (const system::quit_exception&) {
			played = f.played();
			ADD_FAILURE() << "the script stalled after " << played << " steps";
			return -1;
		}
	}

	/// The middle of line i of the dialogue's list.
	vector2t<int> line(const loadsavequit_dialogue& d, unsigned i) const
	{
		const widget_list& l = d.get_gamelist();
		const int fs = widget::globaltheme->frame_size(), fh = int(menu_font->get_height());
		return {l.get_pos().x + 100, l.get_pos().y + fs + int(i) * fh + fh / 2};
	}

	/// Clicks the edit field, clears `old` characters and types the text.
	std::list<SDL_Event> retype(const loadsavequit_dialogue& d, unsigned old, const std::string& text) const
	{
		std::list<SDL_Event> e = click(d.get_gamename());
		e.splice(e.end(), backspaces(old));
		e.splice(e.end(), typing(text));
		return e;
	}

	static std::list<SDL_Event> then(std::list<SDL_Event> a, std::list<SDL_Event> b)
	{
		a.splice(a.end(), b);
		return a;
	}

	std::string file(const std::string& name) const { return folder.path(name); }

	scratch_folder folder;
	const savegame_folder_override saves{folder.dir()};
	std::unique_ptr<game> gm;
	std::size_t played = 0;
};

/// The lines of a list.
std::vector<std::string> lines_of(const widget_list& l)
{
	std::vector<std::string> v;
	for (unsigned i = 0; i < l.get_listsize(); ++i)
		v.push_back(l.get_entry(i));
	return v;
}

ino_t inode_of(const std::string& path)
{
	struct stat st{};
	return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

/// A save file with only what the list reads.
std::string minimal_save(const std::string& description)
{
	return "<?xml version=\"1.0\"?>\n<ovix-savegame description=\"" + description + "\" version=\"1\" type=\"0\"/>\n";
}

} // namespace

TEST_F(loadsavequit, from_the_menu_only_load_erase_and_return_are_offered)
{
	loadsavequit_dialogue d(nullptr);
	EXPECT_EQ(d.get_text(), texts::get(1467));
	EXPECT_EQ(d.get_size(), vector2t<int>(1024, 768));
	EXPECT_EQ(d.get_button_save(), nullptr);
	EXPECT_EQ(d.get_button_quit(), nullptr);
	const widget* row = d.get_button_load()->get_parent();
	std::vector<std::string> texts_in_row;
	for (const widget* b : row->get_children())
		texts_in_row.push_back(b->get_text());
	EXPECT_EQ(texts_in_row, (std::vector<std::string>{texts::get(118), texts::get(179), texts::get(20)}));
	EXPECT_EQ(row->get_pos(), vector2t<int>(40, 700));
	EXPECT_EQ(row->get_size().x, 944);
	// An empty folder: nothing to load or erase.
	EXPECT_EQ(d.get_gamelist().get_listsize(), 0u);
	EXPECT_FALSE(d.get_button_load()->is_enabled());
	EXPECT_FALSE(d.get_button_erase()->is_enabled());
	EXPECT_EQ(d.get_gamename().get_text(), "");

	loadsavequit_dialogue with_game(&the_game());
	std::vector<std::string> full_row;
	for (const widget* b : with_game.get_button_load()->get_parent()->get_children())
		full_row.push_back(b->get_text());
	EXPECT_EQ(full_row, (std::vector<std::string>{texts::get(118), texts::get(119), texts::get(179), texts::get(120),
						       texts::get(121)}));
}

TEST_F(loadsavequit, a_game_saved_twice_overwritten_and_erased_loads_the_other)
{
	loadsavequit_dialogue d(&the_game());
	ino_t first_inode = 0, after_cancel = 0;
	std::string overwrite_question;
	const int result = run_with(d, {
		{1, [&](widget&) { return then(retype(d, 0, "First patrol"), click(*d.get_button_save())); }},
		answer(widget::text_ok),
		{1, [&](widget&) { return then(retype(d, 12, "Second patrol"), click(*d.get_button_save())); }},
		answer(widget::text_ok),
		{1, [&](widget&) {
			widget_fixture::save_frame("loadsave_dialogue.png");
			first_inode = inode_of(file("save_0001.ovix"));
			return then(click_at(line(d, 0)), click(*d.get_button_save()));
		}},
		// The question before overwriting: first declined, then granted.
		answer(widget::text_cancel),
		{1, [&](widget&) {
			after_cancel = inode_of(file("save_0001.ovix"));
			return click(*d.get_button_save());
		}},
		{2, [&](widget& top) {
			// The script is drawn with the dialogue, beneath the question: draw that first.
			top.draw();
			widget_fixture::save_frame("loadsave_overwrite_question.png");
			for (const widget* c : top.get_children())
				overwrite_question += c->get_text();
			return click(*find_button(top, widget::text_ok));
		}},
		answer(widget::text_ok),
		{1, [&](widget&) { return then(click_at(line(d, 1)), click(*d.get_button_erase())); }},
		answer(widget::text_ok),
		{1, [&](widget&) { return click(*d.get_button_load()); }},
		answer(widget::text_ok),
	});
	ASSERT_EQ(result, loadsavequit_dialogue::load_game) << "after " << played << " steps";
	EXPECT_EQ(d.gamefilename_to_load(), folder.dir() + "save_0001.ovix");
	EXPECT_TRUE(d.was_game_saved());
	// What the game's end writes again: the erased save is not made anew.
	EXPECT_EQ(d.get_saves_made(),
		  (std::map<std::string, std::string>{{folder.dir() + "save_0001.ovix", "First patrol"}}));
	EXPECT_EQ(after_cancel, first_inode) << "Cancel writes nothing";
	EXPECT_NE(inode_of(file("save_0001.ovix")), first_inode) << "Ok writes the file anew";
	EXPECT_NE(overwrite_question.find("'First patrol'"), std::string::npos) << overwrite_question;
	EXPECT_FALSE(std::filesystem::exists(file("save_0002.ovix")));
	EXPECT_FALSE(std::filesystem::exists(file("save_0003.ovix"))) << "the overwrite took the same file";
	EXPECT_EQ(lines_of(d.get_gamelist()), std::vector<std::string>{"First patrol"});

	// The file that was chosen is a whole game again.
	const mission_game loaded(d.gamefilename_to_load());
	EXPECT_EQ(loaded.get_time(), the_game().get_time());
	EXPECT_EQ(loaded.get_ships().size(), the_game().get_ships().size());
	EXPECT_NE(loaded.get_player(), nullptr);
}

TEST_F(loadsavequit, the_dialogue_is_titled_for_its_use_and_holds_the_present_games_description)
{
	scratch_folder::store(file("save_0001.ovix"), minimal_save("Old patrol"));
	the_game().save(file("save_0002.ovix"), "Biscay patrol");

	// A new game has no description yet: the field does not offer another game's.
	loadsavequit_dialogue fresh(&the_game());
	EXPECT_EQ(fresh.get_text(), texts::get(1466));
	EXPECT_EQ(fresh.get_gamename().get_text(), "");

	// A loaded game is saved again under its own description, its line chosen.
	const mission_game loaded(file("save_0002.ovix"));
	EXPECT_EQ(loaded.get_description(), "Biscay patrol");
	loadsavequit_dialogue again(&loaded);
	EXPECT_EQ(again.get_gamename().get_text(), "Biscay patrol");
	EXPECT_EQ(again.get_gamelist().get_selected(), 1);
	widget_fixture::draw_frame_of(again);
	widget_fixture::save_frame("loadsave_dialogue_in_game.png");

	// From the menu the first save game stands ready to be loaded.
	loadsavequit_dialogue menu(nullptr);
	EXPECT_EQ(menu.get_text(), texts::get(1467));
	EXPECT_EQ(menu.get_gamename().get_text(), "Old patrol");

	// A save under a new description makes it the game's (the game's end and the next
	// dialogue take it from here).
	EXPECT_EQ(run_with(fresh, {{1, [&](widget&) { return then(retype(fresh, 0, "Renamed"), click(*fresh.get_button_save())); }},
				   answer(widget::text_ok),
				   {1, [&](widget&) { return click(*fresh.get_button_cancel()); }}}),
		  loadsavequit_dialogue::cancelled);
	EXPECT_EQ(fresh.get_last_saved_description(), "Renamed");
	EXPECT_EQ(fresh.get_gamename().get_text(), "Renamed");
}

TEST_F(loadsavequit, quitting_an_unsaved_game_asks_first)
{
	loadsavequit_dialogue d(&the_game());
	EXPECT_EQ(run_with(d, {{1, [&](widget&) { return click(*d.get_button_quit()); }},
			       answer(widget::text_cancel),
			       {1, [&](widget&) { return click(*d.get_button_cancel()); }}}),
		  loadsavequit_dialogue::cancelled);
	loadsavequit_dialogue again(&the_game());
	EXPECT_EQ(run_with(again, {{1, [&](widget&) { return click(*again.get_button_quit()); }},
				   answer(widget::text_ok)}),
		  loadsavequit_dialogue::quit_game);
}

TEST_F(loadsavequit, an_unreadable_save_is_listed_as_damaged_and_the_others_still_load)
{
	folder.write("save_0001.ovix", minimal_save("Good"));
	folder.write("save_0002.ovix", "not a saved game at all");
	folder.write("save_0003.ovix", "<?xml version=\"1.0\"?>\n<ovix-savegame description=\"Cut sh");
	folder.write("notes.txt", "other files are left alone");
	loadsavequit_dialogue d(nullptr);
	EXPECT_EQ(d.get_damaged(), (std::set<std::string>{"save_0002.ovix", "save_0003.ovix"}));
	const std::vector<std::string> listed = lines_of(d.get_gamelist());
	ASSERT_EQ(listed.size(), 3u);
	EXPECT_EQ(listed[0], "Good");
	EXPECT_NE(listed[1].find("save_0002.ovix"), std::string::npos) << listed[1];
	EXPECT_NE(listed[2].find("save_0003.ovix"), std::string::npos) << listed[2];
	EXPECT_TRUE(d.get_button_load()->is_enabled());

	std::string refusal;
	const int result = run_with(d, {
		{1, [&](widget&) { return then(click_at(line(d, 1)), click(*d.get_button_load())); }},
		{2, [&](widget& top) {
			refusal = top.get_text();
			return click(*find_button(top, widget::text_ok));
		}},
		{1, [&](widget&) { return click(*d.get_button_erase()); }},
		answer(widget::text_ok),
		{1, [&](widget&) { return then(click_at(line(d, 0)), click(*d.get_button_load())); }},
		answer(widget::text_ok),
	});
	EXPECT_EQ(refusal, texts::get(1463));
	ASSERT_EQ(result, loadsavequit_dialogue::load_game) << "after " << played << " steps";
	EXPECT_EQ(d.gamefilename_to_load(), file("save_0001.ovix"));
	EXPECT_FALSE(std::filesystem::exists(file("save_0002.ovix"))) << "a damaged save can be erased";
	EXPECT_TRUE(std::filesystem::exists(file("save_0003.ovix")));
}

TEST_F(loadsavequit, a_failing_save_is_reported_and_keeps_the_game_and_the_old_save)
{
	// As root a folder without write permission still takes files; then that case proves
	// nothing and the folder whose path runs through a file stands in.
	const std::string locked = folder.path("locked");
	std::filesystem::create_directory(locked);
	::chmod(locked.c_str(), 0555);
	const bool permissions_hold = !std::ofstream(locked + "/probe");
	if (!permissions_hold)
		std::cout << "running as root: the read-only folder takes files, so it is not tested\n";

	struct failure
	{
		const char* what;
		std::string dir;	// the save-game folder
		bool with_old_save;	// a save "Old" lies there to be overwritten
	};
	std::vector<failure> failures = {
		{"the new file's place is taken by a folder", folder.path("taken") + "/", true},
		{"the folder's path runs through a file", folder.path("plain_file") + "/", false},
	};
	if (permissions_hold)
		failures.push_back({"the folder is read-only", locked + "/", false});
	folder.write("plain_file", "a file, not a folder");

	for (const failure& f : failures) {
		SCOPED_TRACE(f.what);
		savegamedirectory = f.dir;
		std::string old_content;
		if (f.with_old_save) {
			std::filesystem::create_directories(f.dir);
			the_game().save(f.dir + "save_0001.ovix", "Old");
			old_content = scratch_folder::read(f.dir + "save_0001.ovix");
			// The file a save writes before it replaces the old one can't be made.
			std::filesystem::create_directories(f.dir + "save_0001.ovix.saving/inside");
		}
		loadsavequit_dialogue d(&the_game());
		std::string report;
		std::vector<step> steps = {
			{1, [&](widget&) { return then(retype(d, 3, "Old"), click(*d.get_button_save())); }},
		};
		if (f.with_old_save)
			steps.push_back(answer(widget::text_ok));
		steps.push_back({2, [&](widget& top) {
			report = top.get_text();
			return click(*find_button(top, widget::text_ok));
		}});
		steps.push_back({1, [&](widget&) { return click(*d.get_button_cancel()); }});
		EXPECT_EQ(run_with(d, steps), loadsavequit_dialogue::cancelled) << "after " << played << " steps";
		EXPECT_EQ(report, texts::get(1461));
		EXPECT_FALSE(d.was_game_saved()) << "quitting still asks";
		if (f.with_old_save) {
			EXPECT_EQ(scratch_folder::read(f.dir + "save_0001.ovix"), old_content);
		}
		EXPECT_EQ(the_game().get_run_state(), game::running);
	}
	::chmod(locked.c_str(), 0755);
}

TEST_F(loadsavequit, saves_past_number_9999_get_names_of_their_own_and_stay_listed)
{
	folder.write("save_9999.ovix", minimal_save("Old"));
	loadsavequit_dialogue d(&the_game());
	EXPECT_EQ(run_with(d, {
		{1, [&](widget&) { return then(retype(d, 3, "New"), click(*d.get_button_save())); }},
		answer(widget::text_ok),
		{1, [&](widget&) { return then(retype(d, 3, "Newer"), click(*d.get_button_save())); }},
		answer(widget::text_ok),
		{1, [&](widget&) { return click(*d.get_button_cancel()); }},
	}),
		  loadsavequit_dialogue::cancelled)
		<< "after " << played << " steps";
	EXPECT_EQ(game::read_description_of_savegame(file("save_10000.ovix")), "New");
	EXPECT_EQ(game::read_description_of_savegame(file("save_10001.ovix")), "Newer");
	EXPECT_EQ(game::read_description_of_savegame(file("save_9999.ovix")), "Old");
	EXPECT_EQ(lines_of(d.get_gamelist()), (std::vector<std::string>{"Old", "New", "Newer"}));
}
