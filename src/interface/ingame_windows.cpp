// The interface's widgets: the info panel strip and the three movable windows that float over
// the current display (screen selector, music playlist, in-game menu). The interface draws
// the open ones after the display and hands them mouse events before it; nothing here runs a
// widget modally.
#include "interface/user_interface.h"

#include "foundation/texts.h"
#include "render/font.h"
#include "sound/music.h"
#include "widgets/widget.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"

namespace {

// The fixed screen size: the panel lies along its bottom edge and the main menu is centred in it.
constexpr int screen_w = 1024, screen_h = 768;

/// The playlist's track list: choosing a line switches to that track. Building the list
/// selects its first line, which must not start anything, hence `active`.
class musiclist : public widget_list
{
public:
	musiclist(int x, int y, int w, int h) : widget_list(x, y, w, h) {}
	~musiclist() override = default;

	void on_sel_change() override
	{
		// Also does nothing without a music instance, so the list works in a game without sound.
		if (!active || !music::instance_ptr())
			return;
		// The line's index is taken as the track number, which holds because build_playlist
		// appends the names in get_playlist()'s order. A negative index means no selection and
		// plays nothing.
		const int n = get_selected();
		if (n >= 0)
			music::instance().play_track(unsigned(n), 500, 0);
	}

	// False while the list is filled; build_playlist sets it only after the last line is appended.
	bool active = false;
};

using ui_caller_button = widget_caller_button<user_interface, void (user_interface::*)()>;
using ui_caller_checkbox = widget_caller_checkbox<user_interface, void (user_interface::*)()>;

}

void user_interface::build_info_panel()
{
	panel = std::make_unique<widget>(0, screen_h - panel_height, screen_w, panel_height, "");
	panel->set_background(nullptr);
	// Text ids of the six labels; the last column's value is shown in clock form.
	static constexpr unsigned labels[6] = {1, 4, 5, 2, 98, 61};
	const font& f = *widget::globaltheme->myfont;
	for (unsigned i = 0; i < 6; ++i) {
		// Columns are 168 px apart: the sixth starts at 8 + 5 * 168 = 848.
		const int x = 8 + 168 * int(i);
		const std::string label = texts::get(labels[i]);
		panel->add_child(new widget_text(x, 4, 0, 0, label, nullptr, false));
		// The value starts 8 px after its label's drawn width, with placeholder text until it is
		// set.
		auto* value = new widget_text(x + f.get_size(label).x + 8, 4, 0, 0, i == 5 ? "00:00:00" : "000");
		panel->add_child(value);
		// Each column's value text stays reachable here for later updates.
		panel_valuetexts[i] = value;
	}
}

void user_interface::build_screen_selector_frame()
{
	screen_selector = std::make_unique<widget>(0, 0, 256, 32, "");
	screen_selector->set_background(nullptr);
	// Kept apart from its frame so add_screen_selector_entry can add buttons after building.
	screen_selector_menu = new widget_menu(0, 0, 256, 32, texts::get(247), false);
	screen_selector->add_child_near_last_child(screen_selector_menu, -2, 2);
}

void user_interface::add_screen_selector_entry(const std::string& text, widget_button* b)
{
	// Before build_screen_selector_frame there is no menu; the button is deleted, so the caller
	// gives it up either way.
	if (!screen_selector_menu) {
		delete b;
		return;
	}
	screen_selector_menu->add_entry(text, b);
}

void user_interface::finish_screen_selector()
{
	// The frame and its menu are made together, so checking the frame covers the menu too.
	if (!screen_selector)
		return;
	// The closing entry comes after every added entry and hides the selector.
	screen_selector_menu->add_entry(texts::get(260),
					new widget_set_button<bool>(screen_selector_visible, false, 0, 0, 256, 32, ""));
	// The frame shrinks to its entries, then goes to the top-left corner.
	screen_selector->clip_to_children_area();
	screen_selector->set_pos(vector2t<int>(0, 0));
}

void user_interface::build_playlist()
{
	playlist = std::make_unique<widget>(0, 0, 384, 512, texts::get(262));
	playlist->set_background(nullptr);
	auto* list = new musiclist(0, 0, 384, 512);
	playlist->add_child_near_last_child(list, -2, 2);
	// Without a music instance the list stays empty.
	if (music::instance_ptr())
		for (const std::string& name : music::instance().get_playlist())
			list->append_entry(name);

	// Repeat and shuffle share one handler, which reads both boxes.
	playlist_repeat_box = new ui_caller_checkbox(this, &user_interface::playlist_mode_changed, 0, 0, 192, 32,
						     texts::get(263));
	playlist->add_child_near_last_child(playlist_repeat_box, -2, 2);
	playlist_shuffle_box = new ui_caller_checkbox(this, &user_interface::playlist_mode_changed, 0, 0, 192, 32,
						      texts::get(264));
	// Beside the repeat box: the two 192 px boxes together span the list's 384 px.
	playlist->add_child_near_last_child(playlist_shuffle_box, 0, 1);
	playlist_mute_box = new ui_caller_checkbox(this, &user_interface::playlist_mute, 0, 0, 384, 32, texts::get(265));
	playlist->add_child_near_last_child(playlist_mute_box, 0, 2);
	// Under the repeat box, not under the shuffle box it was placed below.
	playlist_mute_box->move_pos(vector2t<int>(-192, 0));
	playlist->add_child_near_last_child(
		new widget_set_button<bool>(playlist_visible, false, 0, 0, 384, 32, texts::get(260)), 0, 2);
	playlist->clip_to_children_area();
	playlist->set_pos(vector2t<int>(0, 0));
	// Set last, so that selections made while building start no track.
	list->active = true;
}

void user_interface::build_main_menu()
{
	main_menu = std::make_unique<widget>(0, 0, 256, 128, texts::get(104));
	main_menu->set_background(nullptr);
	main_menu->add_child_near_last_child(
		new ui_caller_button(this, &user_interface::show_screen_selector, 0, 0, 256, 32, texts::get(266)), -2, 2);
	main_menu->add_child_near_last_child(
		new ui_caller_button(this, &user_interface::toggle_popup, 0, 0, 256, 32, texts::get(267)), 0, 2);
	main_menu->add_child_near_last_child(
		new ui_caller_button(this, &user_interface::show_playlist, 0, 0, 256, 32, texts::get(261)), 0, 2);
	main_menu->add_child_near_last_child(
		new ui_caller_button(this, &user_interface::toggle_pause, 0, 0, 256, 32, texts::get(268)), 0, 2);
	// The button passes true to request_abort.
	main_menu->add_child_near_last_child(
		new widget_caller_arg_button<user_interface, void (user_interface::*)(bool), bool>(
			this, &user_interface::request_abort, true, 0, 0, 256, 32, texts::get(177)),
		0, 2);
	main_menu->add_child_near_last_child(
		new widget_set_button<bool>(main_menu_visible, false, 0, 0, 256, 32, texts::get(260)), 0, 2);
	main_menu->clip_to_children_area();
	const vector2t<int> size = main_menu->get_size();
	// If clipping leaves the menu 256 px wide, it is placed at x = (1024 - 256) / 2 = 384.
	main_menu->set_pos(vector2t<int>((screen_w - size.x) / 2, (screen_h - size.y) / 2));
}

// ---- the windows' actions

void user_interface::show_screen_selector()
{
	// Only one window is open at a time: opening the selector closes the playlist and the menu.
	screen_selector_visible = true;
	playlist_visible = false;
	main_menu_visible = false;
}

void user_interface::show_playlist()
{
	screen_selector_visible = false;
	playlist_visible = true;
	main_menu_visible = false;
}

void user_interface::playlist_mode_changed()
{
	// The boxes exist only after build_playlist, which makes the shuffle box right after the
	// repeat box.
	if (!music::instance_ptr() || !playlist_repeat_box)
		return;
	music::playback_mode m = music::loop_list;
	// Repeat wins over shuffle: both checked loops the track; neither checked loops the list.
	if (playlist_repeat_box->is_checked())
		m = music::loop_track;
	else if (playlist_shuffle_box->is_checked())
		m = music::shuffle_track;
	music::instance().set_playback_mode(m);
}

void user_interface::playlist_mute()
{
	if (!music::instance_ptr() || !playlist_mute_box)
		return;
	// Unchecking resumes playback rather than restoring a selected track.
	if (playlist_mute_box->is_checked())
		music::instance().stop(0);
	else
		music::instance().play(0);
}
