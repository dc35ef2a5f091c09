// The interface built whole in a window (caustics, coast map, sky, panel, windows, particle
// textures) over a plain display: the info panel, the screen selector, the playlist and the
// in-game menu drawn and saved as ui_*.png in the test's build folder; mouse events pushed
// through SDL's queue open, drag and close each window; the target marker.
#include "interface/user_display.h"
#include "interface/user_interface.h"

#include "land/coast_fixture.h"
#include "land/geoclipmap.h"
#include "land/height_generator.h"
#include "render/display_fixture.h"
#include "render/picture_fixture.h"
#include "support/world_fixture.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "foundation/thread.h"
#include "render/font.h"
#include "resources/global_data.h"
#include "sound/music.h"
#include "support/scratch_folder.h"
#include "widgets/widget_button.h"
#include "widgets/widget_menu.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace widget_fixture;
using display_fixture::near;
using display_fixture::rgb_2d;

namespace {

/// The colour the plain display fills the screen with.
const display_fixture::pixel_rgb plain_rgb{40, 70, 90};

/// A station stand-in: a plain screen with a few boxes, the panel (or the messages alone)
/// at the bottom; a right click opens the in-game menu; every other mouse press is logged.
class plain_display : public user_display
{
public:
	plain_display(user_interface& ui, bool messages_only) : user_display(ui), messages_only(messages_only) {}
	void display(game&) const override
	{
		glClearColor(plain_rgb[0] / 255.0f, plain_rgb[1] / 255.0f, plain_rgb[2] / 255.0f, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		system::instance().prepare_2d_drawing();
		for (int i = 0; i < 4; ++i)
			display_fixture::fill_2d(300 + 120 * i, 200 + 60 * i, 100, 100, colorf(0.3f, 0.5f, 0.4f, 1));
		ui.draw_infopanel(messages_only);
		system::instance().unprepare_2d_drawing();
	}
	void process_input(game&, const SDL_Event& e) override
	{
		if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_RIGHT)
			ui.show_main_menu();
		else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
			presses.push_back({e.button.x, e.button.y});
	}
	bool messages_only;
	std::vector<vector2t<int>> presses;
};

/// The interface with two plain displays, each offered by the screen selector.
class window_interface : public user_interface
{
public:
	explicit window_interface(game& gm) : user_interface(gm)
	{
		displays.push_back(new plain_display(*this, false));
		displays.push_back(new plain_display(*this, true));
		using chooser = widget_caller_arg_button<user_interface, void (user_interface::*)(unsigned), unsigned>;
		const unsigned labels[] = {248, 252};
		for (unsigned i = 0; i < 2; ++i)
			add_screen_selector_entry(texts::get(labels[i]),
						  new chooser(this, &user_interface::set_current_display, i, 0, 0, 256, 32, ""));
		finish_screen_selector();
		finish_coastmap();
		displays[0]->enter(last_is_day);
	}
	plain_display& disp(unsigned i) { return static_cast<plain_display&>(*displays[i]); }
	using user_interface::playlist_mute_box;
};

/// The centre of a widget.
vector2t<int> centre(const widget& w)
{
	return w.get_pos() + w.get_size() / 2;
}

/// The n-th child of a window (buttons of the menu, entries of the selector's menu...).
widget& child(const widget& w, unsigned n)
{
	auto it = w.get_children().begin();
	std::advance(it, n);
	return **it;
}

class ui_gl : public themed_gl
{
protected:
	static void SetUpTestSuite()
	{
		display_fixture::display();
		texts::set_language("en");
		register_default_keys(cfg::instance());
	}

	void SetUp() override
	{
		themed_gl::SetUp();
		use_small_coast_map();
		look.emplace("game");
		message_font = std::make_unique<font>(get_data_dir() + "fonts/font_vtremington12");
		font_vtremington12 = message_font.get();
		player = new probe_submarine(gm, files.root("player.data", vessel_spec("submarine")));
		gm.spawn_submarine(player);
		gm.set_player(player);
		gm.set_time(14 * 3600.0 + 5 * 60 + 9);
		player->place(vector3t<double>(0, 0, -12.4), 359.5);
		player->manipulate_speed(-3.2 * 1852.0 / 3600.0);
	}

	void TearDown() override
	{
		ui.reset();
		set_data_dir(KELVANE_TEST_DATA_DIR);
		font_vtremington12 = nullptr;
		message_font.reset();
		look.reset();
		themed_gl::TearDown();
	}

	/// The program's data with a small island as the coast map: the whole map of the game
	/// takes the coast map's worker many seconds, which these tests have no use for.
	void use_small_coast_map()
	{
		const std::filesystem::path program_data = get_data_dir();
		coast_fixture::map_file island;
		// One segment of 16 x 16 pixels with an island in its middle.
		for (int y = 0; y < 16; ++y) {
			const int r = y < 4 || y > 11 ? 0 : 4 - std::abs(y - 8) / 2;
			island.rows.push_back(std::string(8 - r, '.') + std::string(2 * r, '#') + std::string(8 - r, '.'));
		}
		std::filesystem::copy_file(coast_fixture::write(small_data, island), small_data.path("maps/default.xml"));
		for (const auto& entry : std::filesystem::directory_iterator(program_data))
			if (entry.path().filename() != "maps")
				std::filesystem::create_directory_symlink(entry.path(), small_data.path(entry.path().filename()));
		set_data_dir(small_data.dir());
	}

	window_interface& build()
	{
		ui = std::make_unique<window_interface>(gm);
		return *ui;
	}

	/// The events pushed through SDL's queue and handed to the interface as the game loop does.
	void feed(const std::list<SDL_Event>& events)
	{
		std::list<SDL_Event> polled = through_queue(events);
		ui->process_input(polled);
	}

	void click(const vector2t<int>& p, Uint8 button = SDL_BUTTON_LEFT)
	{
		feed({motion(p.x, p.y), press(p.x, p.y, button), release(p.x, p.y, button)});
	}

	void frame(const std::string& shot)
	{
		ui->set_time(gm.get_time());
		ui->display();
		save_frame("ui_" + shot + ".png");
	}

	scratch_folder small_data;
	std::optional<real_theme> look;
	std::unique_ptr<font> message_font;
	xml_files files;
	test_game gm;
	probe_submarine* player = nullptr;
	std::unique_ptr<window_interface> ui;
};

TEST_F(ui_gl, the_info_panel_shows_the_players_values_and_the_messages_fade_out)
{
	build();
	const double now = gm.get_time();
	gm.set_time(now - 9.0);
	ui->add_message("Convoy sighted, bearing 120");
	gm.set_time(now - 5.0);
	ui->add_message("Tube 1 reloaded");
	gm.set_time(now);
	ui->add_message("Periscope depth");
	ui->add_bearing(-2.5);
	ui->time_scale_up();
	frame("panel");

	// The panel covers the bottom strip; the display shows above the messages.
	EXPECT_FALSE(near(rgb_2d(600, 750), plain_rgb, 10)) << "panel strip";
	EXPECT_TRUE(near(rgb_2d(900, 600), plain_rgb, 2)) << "display above the panel";
	const std::list<widget*>& fields = ui->get_panel()->get_children();
	std::vector<std::string> values;
	for (auto it = std::next(fields.begin()); it != fields.end(); std::advance(it, 2)) {
		values.push_back((*it)->get_text());
		if (std::next(it) == fields.end())
			break;
	}
	EXPECT_EQ(values, (std::vector<std::string>{"0  ", "3  ", "12 ", "357", "2  ", "14:05:09"}));

	// The newest message sits right above the panel, in white; the 9 s old one fades.
	int lit_newest = 0, lit_oldest = 0;
	const int lh = int(message_font->get_height());
	for (int y = 736 - lh; y < 736; ++y)
		for (int x = 0; x < 200; ++x)
			lit_newest += rgb_2d(x, y)[0] > 200;
	for (int y = 736 - 3 * lh; y < 736 - 2 * lh; ++y)
		for (int x = 0; x < 200; ++x)
			lit_oldest += rgb_2d(x, y)[0] > 200;
	EXPECT_GT(lit_newest, 50);
	EXPECT_LT(lit_oldest, lit_newest / 4) << "the 9 s old line is half transparent";
}

TEST_F(ui_gl, the_messages_alone_stand_at_the_screen_bottom_and_old_ones_are_not_drawn)
{
	build();
	ui->add_message("Old news");
	gm.set_time(gm.get_time() + 10.5);
	ui->set_current_display(1);
	frame("messages_only");
	int lit = 0;
	for (int y = 700; y < 768; ++y)
		for (int x = 0; x < 200; ++x)
			lit += rgb_2d(x, y)[0] > 200;
	EXPECT_EQ(lit, 0) << "a line older than 10 s is not drawn even before the next message";
	ui->add_message("Fresh news");
	frame("messages_only");
	for (int y = 740; y < 768; ++y)
		for (int x = 0; x < 200; ++x)
			lit += rgb_2d(x, y)[0] > 200;
	EXPECT_GT(lit, 50) << "the line stands at the screen's bottom";
}

TEST_F(ui_gl, the_in_game_menu_opens_by_right_click_and_each_entry_acts)
{
	build();
	feed({press(500, 300, SDL_BUTTON_RIGHT)});
	ASSERT_TRUE(ui->is_main_menu_visible());
	const widget& menu = *ui->get_main_menu();
	EXPECT_EQ(menu.get_pos(), (vector2t<int>(1024, 768) - menu.get_size()) / 2) << "centred whatever its size";
	frame("menu");
	EXPECT_FALSE(near(rgb_2d(512, 384), plain_rgb, 10));

	click(centre(child(menu, 3)));	// pause
	EXPECT_TRUE(ui->paused());
	click(centre(child(menu, 3)));
	EXPECT_FALSE(ui->paused());
	click(centre(child(menu, 1)));	// next pop-up: the plain display allows none
	EXPECT_EQ(ui->get_current_popup(), 0u);
	click(centre(child(menu, 4)));	// leave the game
	EXPECT_TRUE(ui->abort_requested());
	click(centre(child(menu, 5)));	// close
	EXPECT_FALSE(ui->is_main_menu_visible());
	EXPECT_TRUE(ui->disp(0).presses.empty()) << "no click inside the window reached the display";

	click(centre(menu));
	EXPECT_EQ(ui->disp(0).presses.size(), 2u) << "closed, the display gets the click";

	feed({press(500, 300, SDL_BUTTON_RIGHT)});
	feed({motion(centre(child(menu, 0)).x, centre(child(menu, 0)).y)});
	ASSERT_EQ(widget::mouseover, &child(menu, 0));
	ui.reset();
	EXPECT_EQ(widget::mouseover, nullptr) << "the toolkit keeps no pointer into a deleted window";
}

TEST_F(ui_gl, the_screen_selector_opens_from_the_menu_drags_switches_and_closes)
{
	build();
	feed({press(500, 300, SDL_BUTTON_RIGHT)});
	click(centre(child(*ui->get_main_menu(), 0)));
	ASSERT_TRUE(ui->is_screen_selector_visible());
	EXPECT_FALSE(ui->is_main_menu_visible()) << "the selector opens alone";
	widget& sel = *ui->get_screen_selector();
	EXPECT_EQ(sel.get_pos(), vector2t<int>(0, 0));
	frame("screen_selector");

	// Left drag in the top strip moves it; lower down it does not; the middle button
	// drags anywhere; the screen edges hold it.
	feed({motion(100, 10, 120, 80, SDL_BUTTON_LMASK)});
	EXPECT_EQ(sel.get_pos(), vector2t<int>(120, 80));
	feed({motion(200, 80 + 33, 50, 50, SDL_BUTTON_LMASK)});
	EXPECT_EQ(sel.get_pos(), vector2t<int>(120, 80)) << "below the grab strip";
	feed({motion(200, 200, -300, 40, SDL_BUTTON_MMASK)});
	EXPECT_EQ(sel.get_pos(), vector2t<int>(0, 120));
	feed({motion(100, 200, 5000, 5000, SDL_BUTTON_MMASK)});
	EXPECT_EQ(sel.get_pos(), vector2t<int>(1024, 768) - sel.get_size());
	feed({motion(900, 700, -5000, -5000, SDL_BUTTON_MMASK)});
	EXPECT_EQ(sel.get_pos(), vector2t<int>(0, 0));

	const widget& entries = child(sel, 0);	// the menu: the two displays, the hide entry
	click(centre(child(entries, 1)));
	EXPECT_EQ(ui->get_current_display(), 1u);
	EXPECT_TRUE(ui->is_screen_selector_visible()) << "choosing leaves the selector open";
	click(centre(child(entries, 2)));
	EXPECT_FALSE(ui->is_screen_selector_visible());
	EXPECT_TRUE(ui->disp(0).presses.empty() && ui->disp(1).presses.empty());
}

TEST_F(ui_gl, the_playlist_lists_the_tracks_mutes_the_music_drags_and_closes)
{
	thread::auto_ptr<music> player_thread(new music(true));
	player_thread->start();
	music::instance_ptr() = player_thread.get();
	for (const char* t : {"Auf_Feindfahrt.ogg", "Hafentango.ogg", "ImInTheMood.ogg"})
		ASSERT_TRUE(player_thread->append_track(t));
	ASSERT_TRUE(player_thread->play(0));
	build();
	EXPECT_TRUE(player_thread->is_playing()) << "building the list starts nothing new";
	EXPECT_EQ(player_thread->get_current_track(), 0u);

	feed({press(500, 300, SDL_BUTTON_RIGHT)});
	click(centre(child(*ui->get_main_menu(), 2)));
	ASSERT_TRUE(ui->is_playlist_visible());
	widget& pl = *ui->get_playlist();
	frame("playlist");

	click(centre(*ui->playlist_mute_box));
	EXPECT_FALSE(player_thread->is_playing()) << "mute stops at once";
	click(centre(*ui->playlist_mute_box));
	EXPECT_TRUE(player_thread->is_playing()) << "unmute starts the track again";

	const int grab = 39;
	feed({motion(50, grab, 30, 40, SDL_BUTTON_LMASK)});
	EXPECT_EQ(pl.get_pos(), vector2t<int>(30, 40));
	feed({motion(80, 40 + grab + 2, 30, 40, SDL_BUTTON_LMASK)});
	EXPECT_EQ(pl.get_pos(), vector2t<int>(30, 40)) << "below the grab strip";

	click(centre(child(pl, 4)));	// the hide button
	EXPECT_FALSE(ui->is_playlist_visible());
	ui.reset();
	music::instance_ptr() = nullptr;
}

TEST_F(ui_gl, the_panel_strip_keeps_mouse_events_from_the_display)
{
	build();
	ui->set_current_display(1);	// a display that draws only the messages
	click(vector2t<int>(500, 750));
	click(vector2t<int>(500, 700));
	ASSERT_EQ(ui->disp(1).presses.size(), 2u);
	EXPECT_EQ(ui->disp(1).presses[0], vector2t<int>(500, 700));
}

TEST_F(ui_gl, the_target_marker_points_at_a_target_ahead_and_not_behind)
{
	build();
	auto* target = new probe<ship>(gm, files.root("target.data", vessel_spec()));
	gm.spawn_ship(target);
	player->place(vector3t<double>(0, 0, 0), 0);
	player->set_target(target);

	const auto marker_at_centre = [&](const vector3t<double>& target_pos) {
		target->place(target_pos);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glMatrixMode(GL_PROJECTION);
		glPushMatrix();
		glLoadIdentity();
		gluPerspective(60, 4.0 / 3.0, 1, 10000);
		glMatrixMode(GL_MODELVIEW);
		glPushMatrix();
		glLoadIdentity();
		gluLookAt(0, 0, 0, 0, 1, 0, 0, 0, 1);	// looking north
		ui->show_target(0, 0, 1024, 768, vector3t<double>(0, 0, 0));
		glMatrixMode(GL_PROJECTION);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
		glPopMatrix();
		return rgb_2d(512, 384 + 17);
	};
	EXPECT_GT(marker_at_centre({0, 500, 0})[0], 100) << "red below the target";
	EXPECT_EQ(marker_at_centre({0, -500, 0})[0], 0) << "behind the eye";
}

TEST_F(ui_gl, a_target_the_game_deletes_is_not_read_afterwards)
{
	build();
	auto* target = new probe<ship>(gm, files.root("target.data", vessel_spec()));
	gm.spawn_ship(target);
	auto* other = new probe<ship>(gm, files.root("other.data", vessel_spec()));
	gm.spawn_ship(other);	// keeps the game from ending when the target is gone
	other->place({0, 900, 0});
	target->place({0, 500, 0});
	player->set_target(target);
	target->alive_stat = sea_object::dead;
	for (int i = 0; i < 5 && gm.get_ships().size() > 1; ++i)
		gm.simulate(0.05);
	ASSERT_EQ(gm.get_ships().size(), 1u) << "the game deleted the target";
	glClear(GL_COLOR_BUFFER_BIT);
	ui->show_target(0, 0, 1024, 768, vector3t<double>(0, 0, 0));	// the sanitizer watches
	ui->display();
	EXPECT_EQ(player->get_target(), nullptr);
}

// ---- the rotating picture of the stations

/// A 64 x 64 picture, red left of x = 32 and green right of it, as images/<name>.
void write_halves(const scratch_folder& data, const std::string& name)
{
	std::vector<uint8_t> px;
	for (int y = 0; y < 64; ++y)
		for (int x = 0; x < 64; ++x)
			px.insert(px.end(), {uint8_t(x < 32 ? 255 : 0), uint8_t(x < 32 ? 0 : 255), 0});
	std::filesystem::create_directories(data.path("images"));
	picture_fixture::write_png(data.path("images/" + name), 64, 64, picture_fixture::png_kind::rgb, px);
}

TEST_F(ui_gl, a_rotating_picture_turns_about_its_axis_and_a_second_set_replaces_the_first)
{
	scratch_folder data;
	write_halves(data, "dial.png");
	write_halves(data, "pointer.png");
	const std::string program_data = get_data_dir();
	set_data_dir(data.dir());
	user_display::rotat_tex rt;
	rt.set("dial.png", 100, 100, 116, 132);
	rt.set("pointer.png", 200, 200, 216, 232);	// the first picture is freed (the leak check watches)
	set_data_dir(program_data);
	ASSERT_TRUE(rt.is_set());

	glClear(GL_COLOR_BUFFER_BIT);
	system::instance().prepare_2d_drawing();
	rt.draw(90);
	system::instance().unprepare_2d_drawing();
	EXPECT_TRUE(near(rgb_2d(216, 232), {255, 0, 0}, 10)) << "the axis texel stays on the axis";
	EXPECT_TRUE(near(rgb_2d(216, 252), {0, 255, 0}, 10)) << "what lay right of the axis now lies below it";
	EXPECT_TRUE(near(rgb_2d(236, 232), {255, 0, 0}, 10)) << "what lay above it now lies right of it";
}

// ---- the terrain

/// Flat land 50 m above the sea everywhere.
class flat_land : public height_generator
{
public:
	flat_land() { sample_spacing = 10.0; }
	void compute_heights(int, const vector2t<int>&, const vector2t<int>& sz, float* dest, unsigned stride,
			     unsigned line_stride, bool) override
	{
		const unsigned s = stride ? stride : 1, ls = line_stride ? line_stride : unsigned(sz.x) * s;
		for (int y = 0; y < sz.y; ++y)
			for (int x = 0; x < sz.x; ++x)
				dest[unsigned(y) * ls + unsigned(x) * s] = 50.0f;
	}
	void get_min_max_height(double& minh, double& maxh) const override { minh = maxh = 50.0; }
};

class land_game : public test_game
{
public:
	land_game() { terrain_source = std::make_unique<flat_land>(); }
};

TEST_F(ui_gl, the_terrain_of_the_game_is_drawn_below_the_eye)
{
	land_game land;
	auto* boat = new probe_submarine(land, files.root("boat.data", vessel_spec("submarine")));
	land.spawn_submarine(boat);
	land.set_player(boat);
	window_interface lui(land);
	ASSERT_NE(lui.get_geoclipmap(), nullptr);

	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	gluPerspective(60, 4.0 / 3.0, 1, 10000);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	glRotated(-90, 1, 0, 0);	// north ahead, up up: the lower half looks at the ground
	lui.draw_terrain(vector3t<double>(0, 0, 300), false, 1);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glUseProgram(0);
	glActiveTexture(GL_TEXTURE0);
	EXPECT_NE(rgb_2d(512, 700), (display_fixture::pixel_rgb{0, 0, 0})) << "ground below the horizon";
	EXPECT_EQ(rgb_2d(512, 100), (display_fixture::pixel_rgb{0, 0, 0})) << "nothing above it";
	glClearColor(0, 0, 0, 0);
}

}
