// Games started from the single-mission screens really start: the screens are driven with
// events through SDL's queue as the player drives them, the game they build gets its
// submarine interface under the game look, and the program's game loop plays its first
// frame with the player's keys (the loop takes every queued event in that frame). A convoy
// battle of every boat type shows the periscope (a picture of each in the build folder), a
// historical mission runs, and a saved game goes on from the moment it was saved. A flotilla
// list that cannot be read leaves the player at the set-up, and a missions folder that cannot
// be listed gives a notice, instead of ending the program.
#include "app/mission_screens.h"
#include "app/game_loop.h"
#include "app/loadsavequit_dialogue.h"
#include "app/player_info.h"
#include "app/savegames.h"
#include "app/game_fixture.h"
#include "app/screens_fixture.h"
#include "app/startup.h"

#include "support/game_options.h"
#include "support/scratch_folder.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "interface/submarine_interface.h"
#include "math/color.h"
#include "resources/global_data.h"
#include "vessels/sea_object.h"
#include "widgets/widget_list.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace game_fixture;
using namespace screens_fixture;

// A namespace of its own: the test files of a program are compiled in batches, where the
// file-local names of two files would meet.
namespace mission_start_test {

SDL_Event escape()
{
	return widget_fixture::key(SDLK_ESCAPE);
}

std::list<SDL_Event> joined(std::list<SDL_Event> a, std::list<SDL_Event> b)
{
	a.splice(a.end(), b);
	return a;
}

/// Clicks the button of the text (by number) on the screen.
std::list<SDL_Event> press_button(const widget& screen, unsigned text)
{
	const widget* b = find_button(screen, texts::get(text));
	if (!b)
		throw std::runtime_error("no button " + texts::get(text));
	return click(*b);
}

/// Makes data_dir the data folder while it lives.
class data_folder_override
{
public:
	explicit data_folder_override(const std::string& dir) : saved(get_data_dir()) { set_data_dir(dir); }
	~data_folder_override() { set_data_dir(saved); }
	data_folder_override(const data_folder_override&) = delete;
	data_folder_override& operator=(const data_folder_override&) = delete;

private:
	std::string saved;
};

class mission_start : public screen_test
{
protected:
	/// What a game needs that the start-up makes: the options (a small sea), the key
	/// bindings, and the global fonts and caches of the interface.
	static void SetUpTestSuite() { prepare_for_games(); }

	void TearDown() override
	{
		texts::set_language(0u);
		screen_test::TearDown();
	}

	/// Hooks that add the scripts to the screens in the order they open and play each game
	/// with `play_it`; a screen beyond the scripts (an error notice) fails the test.
	screen_hooks hooks_with(std::vector<std::vector<step>> scripts, std::function<void(game&)> play_it)
	{
		screen_hooks h;
		h.on_open = scripts_in_order(std::move(scripts), [this](script_feeder&) { ++screens_opened; });
		h.play = [this, play_it](std::unique_ptr<game>& gm) {
			ASSERT_TRUE(gm);
			++games_played;
			play_it(*gm);
		};
		return h;
	}

	/// The submarine interface of the game, built under the game look.
	static std::unique_ptr<user_interface> interface_of(game& gm)
	{
		const game_look look;
		return user_interface::create(gm);
	}

	/// The program's game loop over the game with the events queued for its first frame;
	/// the last of them should leave it (Escape). Returns the loop's run state.
	static unsigned play_frame(game& gm, user_interface& ui, const std::list<SDL_Event>& events)
	{
		const game_look look;
		widget_fixture::push_all(events);
		return game__exec(gm, ui);
	}

	/// Draws the interface's current display once more and saves it into the build folder.
	static void picture(game& gm, user_interface& ui, const std::string& file)
	{
		const game_look look;
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		ui.set_time(gm.get_time());
		ui.display();
		widget_fixture::save_frame(file);
		EXPECT_GT(std::filesystem::file_size(file), 20000u) << file;
	}

	/// The middle of line i of a list.
	vector2t<int> line_of(const widget_list& l, unsigned i) const
	{
		const int fs = widget::globaltheme->frame_size(), fh = int(menu_font->get_height());
		return {l.get_pos().x + 60, l.get_pos().y + fs + int(i) * fh + fh / 2};
	}

	unsigned screens_opened = 0;
	unsigned games_played = 0;
};

} // namespace mission_start_test

using namespace mission_start_test;

TEST_F(mission_start, a_convoy_battle_of_each_boat_type_starts_and_shows_the_periscope)
{
	// One set-up screen for all types: each pass picks the type (in daylight, a small
	// convoy without escort, a period of its own), starts, accepts the record's screen as
	// it comes, and the battle's first frame switches to the periscope and leaves.
	const unsigned types = unsigned(convoy_subtypes.size());
	std::vector<std::vector<step>> scripts;
	std::vector<step> setup;
	for (unsigned t = 0; t < types; ++t) {
		setup.push_back({1, [this, t](widget& top) {
			const std::vector<widget_list*> l = lists_of(top);
			std::list<SDL_Event> e = click_at(line_of(*l.at(0), t));
			e = joined(e, click_at(line_of(*l.at(3), 2)));	// day
			e = joined(e, click_at(line_of(*l.at(4), t % unsigned(convoy_periods.size()))));
			return joined(e, press_button(top, 19));
		}});
	}
	setup.push_back({1, [](widget& top) { return press_button(top, 20); }});
	scripts.push_back(setup);
	for (unsigned t = 0; t < types; ++t)
		scripts.push_back({{1, [](widget& top) { return press_button(top, 19); }}});

	std::vector<std::string> started;
	screen_hooks h = hooks_with(scripts, [&](game& gm) {
		const std::string spec = gm.get_player()->get_specfilename();
		SCOPED_TRACE(spec);
		started.push_back(spec);
		const std::unique_ptr<user_interface> ui = interface_of(gm);
		ASSERT_NE(dynamic_cast<submarine_interface*>(ui.get()), nullptr) << "the boat's interface comes up";
		EXPECT_EQ(play_frame(gm, *ui, {key_of(KEY_SHOW_PERISCOPE_SCREEN), escape()}), unsigned(game::running))
			<< "Escape leaves the loop with the game still running";
		EXPECT_EQ(ui->get_current_display(), unsigned(submarine_interface::display_periscope));
		picture(gm, *ui, "convoy_periscope_" + spec.substr(spec.find('_') + 1) + ".png");
	});
	// The record's screen of the program, its flotillas read from the data folder.
	create_convoy_mission(h);
	EXPECT_EQ(screens_opened, 1 + types) << "the set-up, then one record's screen per battle";
	ASSERT_EQ(started.size(), types);
	for (unsigned t = 0; t < types; ++t)
		EXPECT_EQ(started[t], convoy_subtypes[t].specification);
}

TEST_F(mission_start, a_historical_mission_chosen_from_the_list_runs)
{
	const std::vector<mission_description> ms = list_missions(get_data_dir() + "missions/", "en");
	ASSERT_GE(ms.size(), 2u);
	const std::vector<std::vector<step>> scripts = {{
		{1, [this](widget& top) { return click_at(line_of(*lists_of(top).at(0), 1)); }},
		{1, [](widget& top) { return press_button(top, 19); }},
	}};
	bool ran = false;
	choose_historical_mission(hooks_with(scripts, [&](game& gm) {
		// The game of the second mission of the list: its player's record.
		xml_doc doc(ms[1].file);
		doc.load();
		EXPECT_EQ(gm.get_player_info().name, doc.child("ovix-mission").child("player_info").attr("name"));
		const std::unique_ptr<user_interface> ui = interface_of(gm);
		ASSERT_NE(ui, nullptr);
		// Time compression steps the game by fixed 1/30 s steps whatever the frame took.
		const double t0 = gm.get_time();
		EXPECT_EQ(play_frame(gm, *ui, {key_of(KEY_TIME_SCALE_UP), escape()}), unsigned(game::running));
		EXPECT_NEAR(gm.get_time(), t0 + 2.0 / 30.0, 1e-9) << "one frame at time scale 2";
		picture(gm, *ui, "historical_mission_running.png");
		ran = true;
	}));
	EXPECT_TRUE(ran);
	EXPECT_EQ(games_played, 1u);
}

TEST_F(mission_start, a_saved_game_chosen_from_the_list_goes_on_where_it_was_saved)
{
	scratch_folder folder;
	const savegame_folder_override saves(folder.dir());
	// A game played a few seconds before it is saved, so that nothing is at its start.
	double saved_time = 0, saved_speed = 0;
	vector3t<double> saved_pos;
	double saved_heading = 0;
	{
		game first(get_data_dir() + "missions/biscay_1940.xml");
		first.simulate(3.0);
		saved_time = first.get_time();
		saved_pos = first.get_player()->get_pos();
		saved_heading = first.get_player()->get_heading().value();
		saved_speed = first.get_player()->get_speed();
		first.save(folder.dir() + savegame_file_name(1), "Biscay patrol");
	}
	const std::vector<std::vector<step>> scripts = {{
		{1, [this](widget& top) {
			auto& d = dynamic_cast<loadsavequit_dialogue&>(top);
			return joined(click_at(line_of(d.get_gamelist(), 0)), click(*d.get_button_load()));
		}},
		{2, [](widget& top) { return click(*find_button(top, widget::text_ok)); }},
	}};
	bool ran = false;
	choose_saved_game(hooks_with(scripts, [&](game& gm) {
		// The file keeps six decimals; the heading comes from the orientation's quaternion
		// (about 6e-5 degrees for a change of 1e-6 in a component).
		EXPECT_NEAR(gm.get_time(), saved_time, 1e-6);
		const vector3t<double> p = gm.get_player()->get_pos();
		EXPECT_NEAR(p.x, saved_pos.x, 1e-5);
		EXPECT_NEAR(p.y, saved_pos.y, 1e-5);
		EXPECT_NEAR(p.z, saved_pos.z, 1e-5);
		EXPECT_NEAR(gm.get_player()->get_heading().value(), saved_heading, 2e-4);
		EXPECT_NEAR(gm.get_player()->get_speed(), saved_speed, 1e-5);
		const std::unique_ptr<user_interface> ui = interface_of(gm);
		ASSERT_NE(ui, nullptr);
		EXPECT_EQ(play_frame(gm, *ui, {key_of(KEY_TIME_SCALE_UP), escape()}), unsigned(game::running));
		EXPECT_NEAR(gm.get_time(), saved_time + 2.0 / 30.0, 1e-5) << "the loaded game goes on from its time";
		ran = true;
	}));
	EXPECT_TRUE(ran);
}

TEST_F(mission_start, an_unreadable_flotilla_list_returns_to_the_set_up_with_a_log_line)
{
	// A data folder whose flotilla list is cut off; only the record's screen reads it.
	scratch_folder data;
	data.write("flotillas/available.xml", "<?xml version=\"1.0\"?>\n<flotillas><flotilla nr='1'");
	const std::vector<std::vector<step>> scripts = {{
		{1, [](widget& top) { return press_button(top, 19); }},
		{1, [](widget& top) { return press_button(top, 20); }},
	}};
	screen_hooks h = hooks_with(scripts, [](game&) {});
	std::string logged;
	h.choose_player = [&](game::player_info& info, const std::string& subtype, const date& when) {
		const data_folder_override broken(data.dir());
		const bool chosen = choose_player_info(info, subtype, when, h.on_open);
		logged = log::instance().get_last_n_lines(1);
		return chosen;
	};
	create_convoy_mission(h);
	EXPECT_EQ(games_played, 0u);
	EXPECT_EQ(screens_opened, 1u) << "no record's screen, the set-up came back and was left";
	EXPECT_NE(logged.find(data.dir() + "flotillas/available.xml"), std::string::npos) << logged;
}

TEST_F(mission_start, a_missions_folder_that_cannot_be_listed_gives_a_notice_not_an_end)
{
	scratch_folder data;	// no "missions/" in it
	const std::vector<std::vector<step>> scripts = {{answer(widget::text_ok, 1)}};
	std::optional<data_folder_override> broken(std::in_place, data.dir());
	EXPECT_NO_THROW(choose_historical_mission(hooks_with(scripts, [](game&) {})));
	broken.reset();
	EXPECT_EQ(screens_opened, 1u) << "the notice";
	EXPECT_EQ(games_played, 0u);
	// Before the lines of the notice's run.
	const std::string logged = log::instance().get_last_n_lines(5);
	EXPECT_NE(logged.find(data.dir() + "missions/"), std::string::npos) << logged;
}
