// The mission editor on the sea chart of a real editor game and its submarine interface,
// driven with the mouse and keys as the player drives it: ships added from the list, a
// convoy made of two of them, one moved with Ctrl and the middle button, one deleted, the
// date set, and the mission saved. The saved mission loads back unchanged into the game and
// into the editor, and the built program plays it with --mission. Pictures of the bar, the
// add panel and a selection go into the build folder as "editor_*.png".
#include "foundation/datadirs.h"

#include "app/game_fixture.h"
#include "app/menus.h"
#include "app/program_fixture.h"
#include "app/screens_fixture.h"

#include "support/scratch_folder.h"

#include "foundation/date.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "interface/map_display.h"
#include "interface/user_interface.h"
#include "vessels/ship.h"
#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_slider.h"
#include "world/convoy.h"
#include "world/game_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

using namespace game_fixture;

// A namespace of its own: the test files of a program are compiled in batches.
namespace editor_gl_test {

SDL_Event key_up(SDLKey sym)
{
	SDL_Event e = widget_fixture::key(sym);
	e.type = SDL_KEYUP;
	return e;
}

/// The editor's chart over the game's real interface, fed events directly.
struct editor_chart
{
	explicit editor_chart(game_editor& g) : gm(g)
	{
		ui = user_interface::create(gm);
		chart = std::make_unique<map_display>(*ui);
	}

	void send(const SDL_Event& e) { chart->process_input(gm, e); }
	void click(int x, int y)
	{
		send(widget_fixture::press(x, y));
		send(widget_fixture::release(x, y));
	}
	/// A press at a, the pointer dragged to b, the release there.
	void drag(vector2t<int> a, vector2t<int> b)
	{
		send(widget_fixture::press(a.x, a.y));
		send(widget_fixture::motion(b.x, b.y, b.x - a.x, b.y - a.y, SDL_BUTTON_LMASK));
		send(widget_fixture::release(b.x, b.y));
	}
	/// The bar's button i (of eight, 128 wide).
	void bar(int i) { click(128 * i + 64, 16); }
	/// The panel's foot button at x.
	void foot(int x) { click(x, 32 + 664 + 16); }

	/// Adds a ship of the type at the chart centre world (m) and returns it.
	ship* add(const std::string& type, const vector2t<double>& world)
	{
		const vector3t<double> player = gm.get_player()->get_pos();
		chart->set_offset(world - player.xy());
		bar(0);
		widget_list& list = *chart->get_edit_shiplist();
		for (unsigned i = 0; i < list.get_listsize(); ++i)
			if (list.get_entry(i) == type)
				list.set_selected(i);
		if (!list.get_selected_entry().empty() && picture_of_add.empty())
			picture_of_add = picture("editor_add_panel.png");
		const size_t before = gm.get_ships().size();
		foot(20 + 246);
		chart->set_offset({0, 0});
		return gm.get_ships().size() == before + 1 ? gm.get_ships().back() : nullptr;
	}

	std::string picture(const std::string& file)
	{
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		chart->display(gm);
		return widget_fixture::save_frame(file);
	}

	/// Where the chart (player in the middle, 0.1 pixels per metre) shows a world position.
	vector2t<int> at(const sea_object& o) const
	{
		const vector2t<double> s = chart->get_projection(gm).to_screen(o.get_pos().xy());
		return {int(std::lround(s.x)), int(std::lround(s.y))};
	}

	/// The editor's widgets are built, used and drawn under the game's look, as in a game.
	const game_look look;
	game_editor& gm;
	std::unique_ptr<user_interface> ui;
	std::unique_ptr<map_display> chart;
	std::string picture_of_add;
};

std::string saved_text(game& gm, const std::string& path)
{
	gm.save(path, "Editor test mission");
	return scratch_folder::read(path);
}

class editor_gl : public display_fixture::gl_test
{
protected:
	static void SetUpTestSuite() { prepare_for_games(); }
};

class editor_notice : public screens_fixture::screen_test
{
};

} // namespace editor_gl_test

using namespace editor_gl_test;

TEST_F(editor_gl, ships_a_convoy_a_move_a_deletion_and_a_date_make_a_mission_that_plays)
{
	scratch_folder folder;
	const std::string first = folder.path("editor_mission.xml");
	{
		game_editor gm(date(1939, 9, 1));
		editor_chart ed(gm);
		map_display& c = *ed.chart;
		ed.picture("editor_bar.png");
		EXPECT_FALSE(c.get_edit_button_delete()->is_enabled()) << "nothing selected yet";
		EXPECT_FALSE(c.get_edit_button_copy()->is_enabled());
		EXPECT_TRUE(c.get_edit_button_convoy()->is_enabled());

		ed.bar(7);
		ed.picture("editor_help.png");
		EXPECT_FALSE(c.get_edit_bar()->is_enabled()) << "one panel at a time";
		ed.foot(512);
		EXPECT_EQ(c.get_edit_panel_open(), nullptr);
		EXPECT_TRUE(c.get_edit_bar()->is_enabled());

		ship* a = ed.add("freighter_large", {1000, 0});
		ship* b = ed.add("freighter_large", {1500, 500});
		ship* d = ed.add("destroyer_tribal", {1000, 1000});
		ship* e = ed.add("freighter_large", {-1000, 0});
		ASSERT_TRUE(a && b && d && e);
		EXPECT_FALSE(ed.picture_of_add.empty());
		EXPECT_EQ(a->get_pos().xy(), vector2t<double>(1000, 0)) << "placed at the chart centre";
		EXPECT_TRUE(a->is_invulnerable());

		// A frame around a and b, a pixel beyond their symbols.
		const vector2t<int> pa = ed.at(*a), pb = ed.at(*b);
		ed.drag({pa.x - 1, pb.y - 1}, {pb.x + 1, pa.y + 1});
		EXPECT_EQ(c.get_selection(), (map_display::selection_set{a, b}));
		EXPECT_TRUE(c.get_edit_button_delete()->is_enabled());
		ed.picture("editor_selection.png");
		// The rubber band of a drag in progress.
		ed.send(widget_fixture::press(pa.x - 40, pb.y - 40));
		ed.send(widget_fixture::motion(pb.x + 40, pa.y + 40, 0, 0, SDL_BUTTON_LMASK));
		ed.picture("editor_rubber_band.png");
		ed.send(widget_fixture::key(SDLK_LCTRL));
		ed.send(widget_fixture::release(pb.x + 40, pa.y + 40));
		ed.send(key_up(SDLK_LCTRL));
		EXPECT_EQ(c.get_selection(), (map_display::selection_set{a, b})) << "Ctrl adds what is already there";

		// The convoy of the two.
		ed.bar(4);
		c.get_edit_convoy_name()->set_text("OB 4");
		ed.foot(20 + 98);
		ASSERT_EQ(gm.get_convoy_list().size(), 1u);
		EXPECT_EQ(gm.get_convoy_list()[0]->get_name(), "OB 4");
		EXPECT_EQ(gm.get_convoy_list()[0]->get_merchants().size(), 2u);

		// d moved 500 m east with Ctrl and the middle button.
		const vector2t<int> pd = ed.at(*d);
		ed.click(pd.x, pd.y);
		EXPECT_EQ(c.get_selection(), map_display::selection_set{d});
		ed.send(widget_fixture::key(SDLK_RCTRL));
		ed.send(widget_fixture::motion(pd.x + 50, pd.y, 50, 0, SDL_BUTTON_MMASK));
		ed.send(key_up(SDLK_RCTRL));
		EXPECT_EQ(d->get_pos().xy(), vector2t<double>(1500, 1000));
		const vector2t<double> offset = c.get_offset();
		EXPECT_EQ(offset, vector2t<double>(0, 0)) << "the chart stays where it was";

		// e deleted; the own boat never is.
		const vector2t<int> pe = ed.at(*e);
		ed.click(pe.x, pe.y);
		EXPECT_EQ(c.get_selection(), map_display::selection_set{e});
		ed.bar(1);
		EXPECT_FALSE(e->is_alive());
		EXPECT_TRUE(c.get_selection().empty());
		c.set_selection({gm.get_player()});
		ed.bar(1);
		EXPECT_TRUE(gm.get_player()->is_alive());
		ASSERT_FALSE(ed.ui->get_messages().empty());
		EXPECT_EQ(ed.ui->get_messages().back().second, texts::get(1495));

		// A selected ship that the game removes on its own is dropped, not read.
		c.set_selection({e, d});
		for (int i = 0; i < 3; ++i)
			gm.simulate(0.02);
		EXPECT_EQ(std::count(gm.get_ships().begin(), gm.get_ships().end(), e), 0) << "the game removed it";
		ed.picture("editor_after_delete.png");
		ed.bar(3);	// copy: of d alone
		ASSERT_EQ(c.get_selection().size(), 1u);
		const sea_object* copy = *c.get_selection().begin();
		EXPECT_EQ(copy->get_pos().xy(), d->get_pos().xy() + vector2t<double>(300, 100));
		c.set_selection({const_cast<sea_object*>(copy)});
		ed.bar(1);

		// The date: 20 May 1941, 08:30.
		ed.bar(5);
		const int values[] = {1941, 5, 20, 8, 30, 0};
		for (unsigned i = 0; i < 6; ++i) {
			widget_slider& s = *c.get_edit_time_slider(i);
			s.set_values(s.get_min_value(), s.get_max_value(), values[i], s.get_descr_step());
		}
		ed.foot(20 + 246);
		EXPECT_EQ(gm.get_time(), double(date(1941, 5, 20, 8, 30, 0).get_linear_time()));
		EXPECT_EQ(gm.get_equipment_date(), date(1941, 5, 20));
		EXPECT_EQ(c.get_edit_panel_open(), nullptr);
		for (int i = 0; i < 3; ++i)
			gm.simulate(0.02);	// the deleted copy leaves the game
		saved_text(gm, first);
	}

	// Loaded into the game and into the editor, saved again: the same file.
	const std::string text = scratch_folder::read(first);
	{
		game played(first);
		EXPECT_EQ(played.get_ships().size(), 3u);
		EXPECT_EQ(played.get_convoy_list().size(), 1u);
		EXPECT_NEAR(played.get_time(), double(date(1941, 5, 20, 8, 30, 0).get_linear_time()), 1.0)
			<< "the editor's clock, a few steps on";
		EXPECT_EQ(saved_text(played, folder.path("played.xml")), text);
	}
	{
		game_editor edited(first);
		EXPECT_EQ(saved_text(edited, folder.path("edited.xml")), text);
	}

	// The program plays it from the command line.
	const std::filesystem::path missions = std::filesystem::path(KELVANE_TEST_DATA_DIR) / "missions";
	program_fixture::user_folders f;
	f.args.insert(f.args.end(), {"--mission", std::filesystem::relative(first, missions).string()});
	program_fixture::program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("game running")) << run.output << run.errors();
	program_fixture::x_player player;
	ASSERT_TRUE(player.find_window(1024, 768));
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	// The chart (F5) shows the convoy and the ships where the editor left them.
	player.keys({XK_F5});
	ASSERT_TRUE(run.wait_for_output("display shown: 5")) << run.output;
	player.wait_until_changed(player.grab(1024, 768), 1024, 768);
	player.save_picture("editor_mission_played.png", 1024, 768);
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}

TEST_F(editor_gl, the_time_panel_opens_at_the_games_date_and_time)
{
	game_editor gm(date(1941, 5, 27));
	gm.manipulate_time(date(1941, 5, 27, 18, 42, 7).get_linear_time());
	editor_chart ed(gm);
	ed.bar(5);
	const int expected[] = {1941, 5, 27, 18, 42, 7};
	for (unsigned i = 0; i < 6; ++i)
		EXPECT_EQ(ed.chart->get_edit_time_slider(i)->get_curr_value(), expected[i]) << "slider " << i;
	ed.picture("editor_time_panel.png");
}

TEST_F(editor_notice, goes_back_without_a_game)
{
	// The notice's first button (Return) spans the left half of the row at the foot.
	widget_fixture::push_all({widget_fixture::press(150, 720), widget_fixture::release(150, 720)});
	menu_mission_editor();
	const std::string recent = log::instance().get_last_n_lines(6);
	EXPECT_NE(recent.find("screen left: mission editor"), std::string::npos) << recent;
	EXPECT_EQ(recent.find("editor running"), std::string::npos) << recent;
}

TEST(editor_program, opens_on_the_chart_and_its_time_panel_starts_at_the_missions_date)
{
	program_fixture::user_folders f;
	f.args.insert(f.args.end(), {"--editor", "--editordate", "1941/5/27"});
	program_fixture::program_run run(f.work.dir(), f.args, false);
	ASSERT_TRUE(run.wait_for_output("editor running")) << run.output << run.errors();
	EXPECT_NE(run.output.find("display shown: 5\n"), std::string::npos) << "the chart first: " << run.output;
	program_fixture::x_player player;
	ASSERT_TRUE(player.find_window(1024, 768));
	ASSERT_TRUE(player.wait_until_drawn(1024, 768));
	player.wait_until_changed(player.grab(1024, 768), 1024, 768);	// past the loading screen
	player.save_picture("editor_program_start.png", 1024, 768);

	// The bar's time button (the sixth of eight, 128 wide), then the panel's apply button at
	// its foot (x 20 to 511, y 696 to 727) with the sliders as they came up: the date stays.
	player.click(704, 16);
	player.wait_until_changed(player.grab(1024, 768), 1024, 768);
	player.save_picture("editor_program_time.png", 1024, 768);
	player.click(266, 712);
	ASSERT_TRUE(run.wait_for_output("mission time set: ")) << run.output;
	EXPECT_NE(run.output.find("mission time set: 1941-05-27 12:00:00"), std::string::npos) << run.output;
	run.send(SIGTERM);
	EXPECT_EQ(run.wait_for_exit(), 0) << run.output;
}
