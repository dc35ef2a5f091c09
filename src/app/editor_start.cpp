// The main menu's way into the mission editor: a notice that says what the editor does,
// then an empty editor game on the first day of the war. Missions are saved and loaded
// inside the editor itself, so this screen asks for no date and no file.
#include "app/menus.h"
#include "app/run_game.h"

#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "widgets/widget.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"
#include "world/game_editor.h"

#include <memory>

namespace {

constexpr int back = 1, start_editor = 2;

}

void menu_mission_editor()
{
	widget frame(0, 0, 1024, 768, texts::get(222), nullptr, "scopewatcher.jpg");
	frame.add_child(new widget_text(40, 60, 944, 0, texts::get(223)));
	auto* row = new widget_menu(40, 700, 0, 40, std::string(), true);
	frame.add_child(row);
	row->add_entry(texts::get(20), closing_button(frame, back));
	row->add_entry(texts::get(222), closing_button(frame, start_editor));
	row->adjust_buttons(944);
	if (run_screen(frame, "mission editor") != start_editor)
		return;
	std::unique_ptr<game> gm;
	try {
		reset_loading_screen();
		gm = std::make_unique<game_editor>(date(1939, 9, 1, 0, 0, 0));
	} catch (const error& e) {
		// A missing boat specification or model: told, and the main menu comes back.
		show_game_error("mission editor not started", e);
		return;
	}
	play_game(gm, run_game_editor);
}
