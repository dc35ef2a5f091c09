#include "app/loadsavequit_dialogue.h"

#include "app/cmdline.h"

#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"
#include "world/game.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int screen_w = 1024, screen_h = 768;
constexpr int field_x = 200, row_y = 40, field_w = 684, field_h = 40;
constexpr int label_x = 40;
constexpr int buttons_x = 40, buttons_y = 700, button_w = 180, button_h = 40, buttons_span = 944;
constexpr int list_x = 40, list_y = 100, list_w = 944, list_h = 580;

// The dialogue's titles: opened during a game, or from the menu to choose a saved game.
constexpr unsigned text_title_in_game = 1466;
constexpr unsigned text_title_from_menu = 1467;
// Texts of the notices the dialogue adds for what goes wrong with files.
constexpr unsigned text_save_failed_title = 1461;
constexpr unsigned text_save_failed = 1462;
constexpr unsigned text_cannot_load_title = 1463;
constexpr unsigned text_no_such_savegame = 1464;
constexpr unsigned text_damaged_cannot_load = 1465;

using dialogue_button = widget_caller_button<loadsavequit_dialogue, void (loadsavequit_dialogue::*)()>;

/// The list of descriptions: choosing a line puts its text into the edit field.
class lsqlist : public widget_list
{
public:
	lsqlist(int x, int y, int w, int h, widget_edit& field) : widget_list(x, y, w, h), target(field) {}
	void on_sel_change() override { target.set_text(get_selected_entry()); }

private:
	widget_edit& target;
};

} // namespace

loadsavequit_dialogue::loadsavequit_dialogue(const game* gm_)
	: widget(0, 0, screen_w, screen_h, texts::get(gm_ ? text_title_in_game : text_title_from_menu), nullptr,
		 "depthcharge.jpg"),
	  gm(gm_)
{
	add_child(new widget_text(label_x, row_y, 0, 0, texts::get(178)));
	gamename = new widget_edit(field_x, row_y, field_w, field_h, std::string());
	add_child(gamename);

	auto* row = new widget_menu(buttons_x, buttons_y, button_w, button_h, std::string(), true);
	add_child(row);
	auto entry = [&](unsigned text, void (loadsavequit_dialogue::*action)()) {
		return row->add_entry(texts::get(text), new dialogue_button(this, action, 0, 0, 0, 0, std::string()));
	};
	btn_load = entry(118, &loadsavequit_dialogue::load);
	if (gm)
		btn_save = entry(119, &loadsavequit_dialogue::save);
	btn_erase = entry(179, &loadsavequit_dialogue::erase);
	if (gm)
		btn_quit = entry(120, &loadsavequit_dialogue::quit);
	btn_cancel = entry(gm ? 121 : 20, &loadsavequit_dialogue::cancel);
	row->adjust_buttons(buttons_span);

	gamelist = new lsqlist(list_x, list_y, list_w, list_h, *gamename);
	add_child(gamelist);

	// A game is saved again under its own description; from the menu the first save game is
	// there to be loaded.
	if (gm)
		gamename->set_text(gm->get_description());
	update_list();
	if (!gm)
		gamename->set_text(gamelist->get_selected_entry());
}

loadsavequit_dialogue::~loadsavequit_dialogue() = default;

void loadsavequit_dialogue::update_list()
{
	damaged.clear();
	savegames = read_savegame_listing(savegamedirectory, damaged);
	show_listing();
}

void loadsavequit_dialogue::show_listing()
{
	const std::string d = gamename->get_text();
	gamelist->clear();
	unsigned i = 0;
	for (const auto& entry : savegames) {
		gamelist->append_entry(entry.second);
		// With several equal descriptions the last one stays selected.
		if (entry.second == d)
			gamelist->set_selected(i);
		++i;
	}
	// The list selects its first line by itself; the field keeps what it held.
	gamename->set_text(d);
	if (savegames.empty()) {
		btn_load->disable();
		btn_erase->disable();
	} else {
		btn_load->enable();
		btn_erase->enable();
	}
}

void loadsavequit_dialogue::notice(const std::string& title, const std::string& text)
{
	const std::unique_ptr<widget> d = create_dialogue_ok(this, title, text);
	d->run(0, true, nullptr);
}

bool loadsavequit_dialogue::ask(const std::string& title, const std::string& text)
{
	const std::unique_ptr<widget> d = create_dialogue_ok_cancel(this, title, text);
	return d->run(0, true, nullptr) == 1;
}

void loadsavequit_dialogue::load()
{
	const std::string d = gamename->get_text();
	// Building a game from a file that isn't there, or that can't be read, could only fail
	// after this dialogue has gone: refused here, the player can choose again.
	const std::string name = find_savegame(d, savegames);
	if (name.empty()) {
		notice(texts::get(text_cannot_load_title), texts::get(text_no_such_savegame));
		return;
	}
	if (damaged.count(name)) {
		notice(texts::get(text_cannot_load_title), texts::get(text_damaged_cannot_load));
		return;
	}
	filename_to_load = savegamedirectory + name;
	log::instance().append(log::level_debug, "game to load: " + filename_to_load);
	notice(texts::get(185), texts::get(180) + d + texts::get(181));
	close(load_game);
}

void loadsavequit_dialogue::save()
{
	if (!gm)
		return;
	const std::string d = gamename->get_text();
	const std::string path = get_savegame_name_for(d, savegames);
	if (is_file(path) && !ask(texts::get(182), texts::fill(texts::get(183), {d})))
		return;
	try {
		// The game writes beside the old file and replaces it only when complete, so a
		// failure keeps what was saved before.
		gm->save(path, d);
	} catch (const std::exception& e) {
		log::instance().append(log::level_warning, std::string("saving failed: ") + e.what());
		notice(texts::get(text_save_failed_title), texts::get(text_save_failed) + " " + e.what());
		return;
	}
	log::instance().append(log::level_debug, "game saved: " + path);
	// Only a save that went through spares the question when quitting.
	game_saved = true;
	saves_made[path] = d;
	last_saved_description = d;
	notice(texts::get(186), texts::get(180) + d + texts::get(187));
	// Only this entry changed: the folder is not read again.
	const std::string name = path.substr(savegamedirectory.size());
	savegames[name] = d;
	damaged.erase(name);
	show_listing();
}

void loadsavequit_dialogue::erase()
{
	const std::string d = gamename->get_text();
	if (!ask(texts::get(182), texts::get(188) + d + texts::get(189)))
		return;
	// Only a listed save game is deleted; it leaves the listing when its file is gone.
	const std::string name = find_savegame(d, savegames);
	if (!name.empty()) {
		const std::string path = savegamedirectory + name;
		std::remove(path.c_str());
		if (!is_file(path)) {
			saves_made.erase(path);
			savegames.erase(name);
			damaged.erase(name);
		}
	}
	const int n = gamelist->get_selected();
	show_listing();
	gamelist->set_selected(unsigned(std::max(n - 1, 0)));
	gamename->set_text(gamelist->get_selected_entry());
}

void loadsavequit_dialogue::quit()
{
	if (game_saved || ask(texts::get(182), texts::get(190)))
		close(quit_game);
}

void loadsavequit_dialogue::cancel()
{
	close(cancelled);
}
