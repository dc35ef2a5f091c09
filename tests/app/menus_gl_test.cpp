// The menu screens built for real under the menu theme: their layout and entry order, a
// picture of the main menu in both languages, and the key capture and language choice run
// with events through SDL's queue.
#include "app/highscorelist.h"
#include "app/menus.h"
#include "app/screens_fixture.h"
#include "app/startup.h"

#include "render/display_fixture.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "render/image.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <list>
#include <memory>
#include <vector>

namespace {

using function_button = widget_func_button<menu_action>;

/// The screens' display and menu look with the start-up's options; English again after
/// each test.
class menus : public screens_fixture::screen_test
{
protected:
	void SetUp() override
	{
		screen_test::SetUp();
		register_options(cfg::instance());
		register_default_keys(cfg::instance());
	}
	void TearDown() override
	{
		texts::set_language(0u);
		screen_test::TearDown();
	}
};

/// Children of a widget as a vector, for indexing.
std::vector<widget*> children_of(const widget& w)
{
	return {w.get_children().begin(), w.get_children().end()};
}

/// Checks a centred menu: its place and size, and each entry's text, place and kind (a
/// closing button where the table has no action).
void expect_menu(const widget& menu, vector2t<int> at, vector2t<int> size, int spacing, const std::vector<menu_entry>& entries)
{
	EXPECT_EQ(menu.get_pos(), at);
	EXPECT_EQ(menu.get_size(), size);
	const std::vector<widget*> buttons = children_of(menu);
	ASSERT_EQ(buttons.size(), entries.size());
	for (size_t i = 0; i < entries.size(); ++i) {
		SCOPED_TRACE(entries[i].text);
		EXPECT_EQ(buttons[i]->get_text(), texts::get(entries[i].text));
		EXPECT_EQ(buttons[i]->get_pos(), vector2t<int>(at.x, at.y + int(i + 1) * (40 + spacing)));
		EXPECT_EQ(buttons[i]->get_size(), vector2t<int>(400, 40));
		if (entries[i].action)
			EXPECT_NE(dynamic_cast<function_button*>(buttons[i]), nullptr);
		else
			EXPECT_NE(dynamic_cast<close_button*>(buttons[i]), nullptr);
	}
}

/// A key press with modifiers held.
SDL_Event key(SDLKey sym, unsigned mod = KMOD_NONE)
{
	SDL_Event e = widget_fixture::key(sym);
	e.key.keysym.mod = SDLMod(mod);
	return e;
}

/// Pushes left clicks at the points, in order.
void clicks(std::initializer_list<vector2t<int>> points)
{
	std::list<SDL_Event> events;
	for (const auto& p : points) {
		events.push_back(widget_fixture::press(p.x, p.y));
		events.push_back(widget_fixture::release(p.x, p.y));
	}
	widget_fixture::push_all(events);
}

/// The main menu drawn as the program shows it, saved into the build folder.
void save_main_menu(const std::string& file)
{
	const std::unique_ptr<widget> frame = make_menu_frame();
	build_main_menu(*frame, "0.1.0");
	widget_fixture::draw_frame_of(*frame);
	widget_fixture::save_frame(file);
}

} // namespace

TEST_F(menus, the_main_menu_has_its_label_and_eight_entries_in_order)
{
	const std::unique_ptr<widget> frame = make_menu_frame();
	EXPECT_EQ(frame->get_size(), vector2t<int>(1024, 768));
	EXPECT_NE(frame->get_background(), nullptr);
	for (int build = 0; build < 2; ++build) {	// a rebuild gives the same tree
		build_main_menu(*frame, "0.1.0");
		const std::vector<widget*> parts = children_of(*frame);
		ASSERT_EQ(parts.size(), 2u);
		EXPECT_EQ(parts[0]->get_text(), "0.1.0");
		EXPECT_EQ(parts[0]->get_pos(), vector2t<int>(3, 745));
		EXPECT_EQ(parts[0]->get_size(), vector2t<int>(0, 0));
		ASSERT_NE(dynamic_cast<widget_menu*>(parts[1]), nullptr);
		EXPECT_EQ(parts[1]->get_text(), texts::get(104));
		expect_menu(*parts[1], {312, 172}, {400, 424}, 8,
			    {{21, menu_single_mission}, {222, menu_mission_editor}, {24, menu_show_vessels},
			     {25, show_halloffame_mission}, {213, show_credits}, {26, nullptr}, {29, menu_options},
			     {30, nullptr}});
	}
}

TEST_F(menus, menu_screens_centre_their_title_and_entries)
{
	struct row
	{
		unsigned title;
		const std::vector<menu_entry>& entries;
		vector2t<int> at, size;
	};
	const row rows[] = {
		{21, single_mission_entries, {312, 224}, {400, 320}},
		{110, notimplemented_entries, {312, 336}, {400, 96}},
		{29, options_entries, {312, 224}, {400, 320}},
		{705, input_options_entries, {312, 280}, {400, 208}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.title);
		const std::unique_ptr<widget> frame = build_menu_screen(r.title, r.entries);
		const std::vector<widget*> parts = children_of(*frame);
		ASSERT_EQ(parts.size(), 1u);
		EXPECT_EQ(parts[0]->get_text(), texts::get(r.title));
		expect_menu(*parts[0], r.at, r.size, 16, r.entries);
	}
	const std::vector<unsigned> order = {8, 9, 10, 118, 11};
	for (size_t i = 0; i < order.size(); ++i)
		EXPECT_EQ(single_mission_entries[i].text, order[i]);
	EXPECT_EQ(options_entries[0].action, menu_opt_input);
	EXPECT_EQ(options_entries[2].action, menu_opt_video);
	EXPECT_EQ(input_options_entries[0].action, menu_configure_keys);
}

TEST_F(menus, pictures_of_the_main_menu_in_english_and_german)
{
	// Into the test's build folder.
	save_main_menu("main_menu_en.png");
	// The title picture fills the screen around the menu.
	EXPECT_FALSE(display_fixture::near(display_fixture::rgb_2d(1000, 20), {0, 0, 0}, 8));
	EXPECT_GT(std::filesystem::file_size("main_menu_en.png"), 100000u);
	texts::set_language(1u);
	save_main_menu("main_menu_de.png");
	const std::unique_ptr<widget> frame = make_menu_frame();
	build_main_menu(*frame, "0.1.0");
	EXPECT_EQ(children_of(*frame)[1]->get_text(), "Hauptmenü");
	EXPECT_EQ(children_of(*children_of(*frame)[1]).back()->get_text(), "Beenden");
}

TEST_F(menus, the_key_capture_binds_every_key_until_escape)
{
	widget_list list(40, 50, 944, 640);
	for (unsigned k = 0; k < NR_OF_KEY_COMMANDS; ++k)
		list.append_entry(key_row(k));
	list.set_selected(KEY_FIRE_TORPEDO);
	// Shift alone binds Shift; F1 with Shift held then counts. Escape leaves.
	widget_fixture::push_all({key(SDLK_LSHIFT, KMOD_LSHIFT), key(SDLK_F1, KMOD_LSHIFT), key(SDLK_ESCAPE)});
	configure_key(&list);
	cfg::key k = cfg::instance().getkey(KEY_FIRE_TORPEDO);
	EXPECT_EQ(k.keysym, SDLK_F1);
	EXPECT_TRUE(k.shift);
	EXPECT_FALSE(k.ctrl || k.alt);
	EXPECT_EQ(list.get_entry(KEY_FIRE_TORPEDO), texts::get(600 + KEY_FIRE_TORPEDO) + "\tShift + f1");

	widget_fixture::push_all({key(SDLK_k, KMOD_LCTRL | KMOD_RALT), key(SDLK_ESCAPE)});
	configure_key(&list);
	EXPECT_EQ(list.get_entry(KEY_FIRE_TORPEDO), texts::get(600 + KEY_FIRE_TORPEDO) + "\tCtrl + Alt + k");

	// Escape alone changes nothing.
	widget_fixture::push_all({key(SDLK_ESCAPE)});
	configure_key(&list);
	EXPECT_EQ(cfg::instance().getkey(KEY_FIRE_TORPEDO).get_name(), "Ctrl + Alt + k");
	EXPECT_EQ(cfg::instance().getkey(KEY_FIRE_TUBE_1).get_name(), "Shift + 1");	// the others keep theirs
}

TEST_F(menus, the_language_choice_keeps_the_row_chosen)
{
	// The list stands centred at (312, 184), 400 high; its button 20 below it.
	const int list_top = 184, button_y = 184 + 400 + 20 + 20;
	cfg::instance().set("language", 0);
	// A press below the last row chooses the last one: German.
	clicks({{512, list_top + 300}, {512, button_y}});
	menu_select_language();
	EXPECT_EQ(texts::get_language_code(), "de");
	EXPECT_EQ(cfg::instance().geti("language"), 1);

	// Opening and leaving at once keeps German.
	clicks({{512, button_y}});
	menu_select_language();
	EXPECT_EQ(texts::get_language_code(), "de");
	EXPECT_EQ(cfg::instance().geti("language"), 1);

	clicks({{512, list_top + 6}, {512, button_y}});
	menu_select_language();
	EXPECT_EQ(texts::get_language_code(), "en");
	EXPECT_EQ(cfg::instance().geti("language"), 0);
}

TEST_F(menus, closing_the_video_options_writes_every_value_back)
{
	cfg& c = cfg::instance();
	c.set("terrain_detail", 1);	// below the slider's range
	c.set("sfx_quality", 2);
	c.set("postprocessing", 7);	// no such row
	c.set("use_multisampling", true);
	c.set("use_ani_filtering", true);
	c.set("anisotropic_level", 3.0f);	// matches no row
	clicks({{256, 590}});	// the close button at (56, 570), 400 x 40
	menu_opt_video();
	EXPECT_EQ(c.geti("terrain_detail"), 3);
	EXPECT_EQ(c.geti("sfx_quality"), 2);
	EXPECT_EQ(c.geti("postprocessing"), 0);
	EXPECT_FALSE(c.getb("use_multisampling"));
	EXPECT_FALSE(c.getb("use_ani_filtering"));
	EXPECT_EQ(c.getf("anisotropic_level"), 1.0f);
	EXPECT_FALSE(c.getb("vsync"));
}

TEST_F(menus, a_mode_switch_is_kept_for_the_next_start)
{
	cfg& c = cfg::instance();
	widget_list modes(0, 0, 400, 400);
	modes.append_entry("1280x1024");
	modes.append_entry("800x600");
	modes.set_selected(1);
	apply_mode(&modes);
	class system& sys = system::instance();
	EXPECT_EQ(sys.get_res_x(), 800u);
	EXPECT_EQ(sys.get_res_y(), 600u);
	EXPECT_FALSE(sys.is_fullscreen_mode());
	EXPECT_EQ(c.geti("screen_res_x"), 800);
	EXPECT_EQ(c.geti("screen_res_y"), 600);
	// A player looking for why the screen changed finds it in the log.
	EXPECT_NE(log::instance().get_last_n_lines(1).find("video mode changed to 800x600"), std::string::npos)
		<< log::instance().get_last_n_lines(1);
	sys.set_video_mode(1024, 768, false);
}

TEST_F(menus, the_high_score_list_lays_out_its_rows)
{
	highscorelist l(10);
	l.record(4200, "Prien");
	const std::unique_ptr<widget> frame = make_menu_frame();
	frame->set_pos(vector2t<int>(10, 20));
	l.show(*frame);
	const std::vector<widget*> labels = children_of(*frame);
	ASSERT_EQ(labels.size(), 22u);
	const int h = int(menu_font->get_height()), w = menu_font->get_size("0000000").x;
	EXPECT_EQ(labels[0]->get_text(), texts::get(202));
	EXPECT_EQ(labels[0]->get_pos(), vector2t<int>(10 + w / 2, 20 + 2 * h));
	EXPECT_EQ(labels[1]->get_pos(), vector2t<int>(10 + 2 * w, 20 + 2 * h));
	EXPECT_EQ(labels[2]->get_text(), "4200");
	EXPECT_EQ(labels[3]->get_text(), "Prien");
	EXPECT_EQ(labels[21]->get_text(), "--------");
	EXPECT_EQ(labels[21]->get_pos(), vector2t<int>(10 + 2 * w, 20 + 4 * h + 9 * (3 * h / 2)));
}
