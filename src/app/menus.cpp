/*
 * Builds and runs the shell's menu screens. Each screen is a full-screen frame from
 * make_menu_frame with a centred widget_menu, run modally by run_screen, which logs when the
 * screen is shown and when it is left. An entry either calls a menu_action, which opens the next
 * screen inside the current run, or is a closing button that ends the run with a value for the
 * caller to test. The main menu is built again on each pass of its loop, so a language chosen in
 * between shows in its texts.
 */
#include "app/menus.h"
#include "app/credits.h"
#include "app/mission_screens.h"

#include "foundation/log.h"
#include "foundation/texts.h"
#include "widgets/widget_button.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"

namespace {

// Menu look: text, selected text, disabled text.
constexpr color menu_text_color(182, 146, 137);
constexpr color menu_highlight_color(240, 217, 127);
constexpr color menu_disabled_color(92, 72, 68);

constexpr int screen_w = 1024, screen_h = 768;
constexpr int entry_w = 400, entry_h = 40;
constexpr int main_menu_spacing = 8;
constexpr int version_x = 3, version_y = 745;

/// Return values of the main menu's run.
constexpr int main_menu_quit = 0;
constexpr int main_menu_language = 1;

using function_button = widget_func_button<menu_action>;

// The frame lives only for this call, so its widgets are freed as soon as the screen is left.
void run_menu_screen(unsigned title, const std::vector<menu_entry>& entries, const std::string& name)
{
	const std::unique_ptr<widget> frame = build_menu_screen(title, entries);
	run_screen(*frame, name);
}

} // namespace

widget_button* closing_button(widget& frame, int value)
{
	// Position and size are zero because the menu row that receives the button places and sizes
	// it; the button keeps a reference to frame, which must therefore outlive it.
	return new close_button(&frame, &widget::close, value, 0, 0, 0, 0, std::string());
}

void add_back_and_start(widget& frame)
{
	auto* row = new widget_menu(40, 700, 0, 40, std::string(), true);
	frame.add_child(row);
	row->add_entry(texts::get(20), closing_button(frame, screen_back));
	row->add_entry(texts::get(19), closing_button(frame, screen_start));
	// 944 is the 1024 screen less a 40 margin on each side, matching the row's x of 40.
	row->adjust_buttons(944);
}

int run_screen(widget& frame, const std::string& name, bool stacked)
{
	log::instance().append(log::level_debug, "screen shown: " + name);
	// The result is the value the frame was closed with, such as screen_back (1) or screen_start
	// (2) from add_back_and_start.
	const int result = frame.run(0, stacked, nullptr);
	log::instance().append(log::level_debug, "screen left: " + name);
	return result;
}

void add_list_screen(widget& frame, widget* list, widget* title, widget* button, int button_dx)
{
	frame.add_child(title);
	frame.add_child(list);
	frame.add_child(button);
	// The list is centred first because the title and the button are placed from its final
	// position: a list at y 200 that is 300 high puts the title at y 140 and the button at y 520.
	list->align(0, 0);
	const vector2t<int> at = list->get_pos();
	title->set_pos(vector2t<int>(at.x, at.y - 60));
	button->set_pos(vector2t<int>(at.x + button_dx, at.y + list->get_size().y + 20));
}

std::unique_ptr<widget> make_menu_frame(const std::string& title)
{
	return std::make_unique<widget>(0, 0, screen_w, screen_h, title, nullptr, "titlebackgr.jpg");
}

void install_menu_theme(const font& menu_font)
{
	widget::replace_theme(std::make_unique<widget::theme>("widgetelements_menu.png", "widgeticons_menu.png",
							     &menu_font, menu_text_color, menu_highlight_color,
							     menu_disabled_color));
}

// ---------------------------------------------------------------- main menu

void build_main_menu(widget& frame, const std::string& version)
{
	// Runs on every pass of run_main_menu; without this removal a second pass would stack a second
	// menu over the first.
	frame.remove_children();
	frame.add_child(new widget_text(version_x, version_y, 0, 0, version));
	auto* menu = new widget_menu(0, 0, entry_w, entry_h, texts::get(104), false);
	menu->set_entry_spacing(main_menu_spacing);
	frame.add_child(menu);
	menu->add_entry(texts::get(21), new function_button(menu_single_mission, 0, 0, 0, 0, ""));
	menu->add_entry(texts::get(222), new function_button(menu_mission_editor, 0, 0, 0, 0, ""));
	menu->add_entry(texts::get(24), new function_button(menu_show_vessels, 0, 0, 0, 0, ""));
	menu->add_entry(texts::get(25), new function_button(show_halloffame_mission, 0, 0, 0, 0, ""));
	menu->add_entry(texts::get(213), new function_button(show_credits, 0, 0, 0, 0, ""));
	// Language and quit close the frame instead of calling a function, so that run_main_menu can
	// act on them and rebuild the menu; the other entries open their screens inside this run.
	menu->add_entry(texts::get(26), closing_button(frame, main_menu_language));
	menu->add_entry(texts::get(29), new function_button(menu_options, 0, 0, 0, 0, ""));
	menu->add_entry(texts::get(30), closing_button(frame, main_menu_quit));
	menu->align(0, 0);
}

void run_main_menu(const std::string& version)
{
	const std::unique_ptr<widget> frame = make_menu_frame();
	while (true) {
		build_main_menu(*frame, version);
		const int result = run_screen(*frame, "main menu");
		if (result == main_menu_quit)
			return;
		if (result == main_menu_language)
			menu_select_language();
	}
}

// ---------------------------------------------------------------- menu screens

std::unique_ptr<widget> build_menu_screen(unsigned title, const std::vector<menu_entry>& entries)
{
	std::unique_ptr<widget> frame = make_menu_frame();
	auto* menu = new widget_menu(0, 0, entry_w, entry_h, texts::get(title), false);
	frame->add_child(menu);
	for (const menu_entry& e : entries) {
		// The closing button refers to *frame, the heap widget, whose address does not change when
		// the unique_ptr is returned.
		widget_button* b = e.action ? new function_button(e.action, 0, 0, 0, 0, "") : closing_button(*frame, 0);
		menu->add_entry(texts::get(e.text), b);
	}
	menu->align(0, 0);
	return frame;
}

// The texts of these tables are listed for the text check in tests/foundation/texts_used.txt.
const std::vector<menu_entry> single_mission_entries = {
	{8, menu_notimplemented},
	{9, [] { create_convoy_mission(); }},
	{10, [] { choose_historical_mission(); }},
	{118, [] { choose_saved_game(); }},
	{11, nullptr},
};

const std::vector<menu_entry> notimplemented_entries = {
	{20, nullptr},
};

const std::vector<menu_entry> options_entries = {
	{705, menu_opt_input},
	{706, menu_opt_audio},
	{707, menu_opt_video},
	{708, menu_opt_network},
	{11, nullptr},
};

const std::vector<menu_entry> input_options_entries = {
	{214, menu_configure_keys},
	{709, menu_notimplemented},
	{11, nullptr},
};

void menu_single_mission() { run_menu_screen(21, single_mission_entries, "single mission"); }
void menu_notimplemented() { run_menu_screen(110, notimplemented_entries, "not implemented"); }
void menu_options() { run_menu_screen(29, options_entries, "options"); }
void menu_opt_input() { run_menu_screen(705, input_options_entries, "input options"); }
// Audio and network have no screen of their own and show the not-implemented notice instead.
void menu_opt_audio() { menu_notimplemented(); }
void menu_opt_network() { menu_notimplemented(); }

// The mission editor's entry is in editor_start.cpp, the vessel viewer's in vessel_viewer.cpp
// and the hall of fame in results.cpp.

void show_credits() { run_credits_screen(); }
