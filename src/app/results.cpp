/*
 * Builds and runs the end-of-game screens: the list of ships sunk, the high-score message and the
 * hall of fame. Each build function returns a full-screen widget with a close button worth 1, and
 * a show function runs it modally. check_for_highscore chains the message, the recording into
 * hsl_mission and the hall of fame. The score counts only the sink records past those already
 * marked scored, while the results screen lists and totals every record.
 */
#include "app/results.h"

#include "app/highscorelist.h"
#include "app/menus.h"

#include "foundation/texts.h"
#include "render/font.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"
#include "world/game.h"


namespace {

constexpr int screen_w = 1024, screen_h = 768;
constexpr int button_x = 448, button_y = 720, button_w = 128, button_h = 32;
constexpr int list_x = 64, list_y = 64, list_w = 896, list_h = 640;
constexpr int results_column_w = 224;
constexpr int panel_x = 40, panel_y = 50, panel_w = 944, panel_h = 640;
constexpr int message_x = 400, message_y = 200;
/// The message wraps this far short of the panel's right and bottom edges, in units.
constexpr int message_margin = 24;
// Example: 40 + 944 - 24 - 400 = 560 units wide, and 50 + 640 - 24 - 200 = 466 units high.
constexpr int message_w = panel_x + panel_w - message_margin - message_x;
constexpr int message_h = panel_y + panel_h - message_margin - message_y;

/// The full-screen frame with the button that closes it with 1.
std::unique_ptr<widget> make_screen(unsigned title, const std::string& background)
{
	auto screen = std::make_unique<widget>(0, 0, screen_w, screen_h, texts::get(title), nullptr, background);
	screen->add_child(new close_button(screen.get(), &widget::close, 1, button_x, button_y, button_w, button_h,
					   texts::get(105)));
	return screen;
}

/// The frame of the high-score message and the hall of fame: title, docks, the panel.
std::unique_ptr<widget> make_halloffame_frame()
{
	std::unique_ptr<widget> screen = make_screen(197, "krupp_docks.jpg");
	// A plain child widget forming the panel that the message and the rows sit over.
	screen->add_child(new widget(panel_x, panel_y, panel_w, panel_h, std::string()));
	return screen;
}

} // namespace

uint32_t score_of_game(const game& gm)
{
	uint32_t sum = 0;
	unsigned n = 0;
	// n counts every record, so the first get_scored_sinkings() of them are skipped: with 5
	// records and 3 scored, only the last 2 tonnages are summed.
	for (const game::sink_record& r : gm.get_sunken_ships())
		if (n++ >= gm.get_scored_sinkings())
			sum += uint32_t(r.tons);
	return sum;
}

// ---------------------------------------------------------------- results

std::unique_ptr<widget> build_results_screen(const game& gm)
{
	std::unique_ptr<widget> screen = make_screen(124, "sunken_destroyer.jpg");
	auto* list = new widget_list(list_x, list_y, list_w, list_h);
	// The column width for the tab-separated fields of each row.
	list->set_column_width(results_column_w);
	screen->add_child(list);
	uint32_t total = 0;
	for (const game::sink_record& r : gm.get_sunken_ships()) {
		list->append_entry(texts::numeric_from_date(r.sink_date) + "\t" + r.descr + "\t\t" + std::to_string(r.tons)
				   + " BRT");
		// This total covers every record, scored ones included, unlike score_of_game.
		total += uint32_t(r.tons);
	}
	list->append_entry("total: " + std::to_string(total));
	return screen;
}

void show_results_for_game(const game& gm)
{
	const std::unique_ptr<widget> screen = build_results_screen(gm);
	run_screen(*screen, "results");
}

// ---------------------------------------------------------------- high scores

std::string highscore_message(const highscorelist& list, uint32_t score)
{
	if (!list.is_good_enough(score))
		return texts::get(198);
	// List position 0 is the best place, which adds text 201 after text 199.
	if (list.get_listpos_for(score) == 0)
		return texts::get(199) + "\n\n" + texts::get(201);
	return texts::get(199);
}

std::unique_ptr<widget> build_highscore_message_screen(const highscorelist& list, uint32_t score)
{
	std::unique_ptr<widget> screen = make_halloffame_frame();
	// Wrapped within the panel: on one line a long message (text 198, the German texts) ran
	// into the panel's right edge.
	screen->add_child(new widget_text(message_x, message_y, message_w, message_h, highscore_message(list, score)));
	return screen;
}

void check_for_highscore(const game& gm)
{
	const uint32_t score = score_of_game(gm);
	// Taken before the score is recorded, so the message and the recording use the same answer,
	// checked against the list as it stood before.
	const bool enters = hsl_mission.is_good_enough(score);
	const std::unique_ptr<widget> screen = build_highscore_message_screen(hsl_mission, score);
	run_screen(*screen, "high-score message");
	if (enters)
		hsl_mission.record(score, highscore_name(gm.get_player_info().name));
	show_halloffame(hsl_mission);
}

std::unique_ptr<widget> build_halloffame_screen(const highscorelist& list)
{
	std::unique_ptr<widget> screen = make_halloffame_frame();
	// The rows belong to the screen, drawn over the panel.
	list.show(*screen);
	return screen;
}

void show_halloffame(const highscorelist& list, const std::function<void(widget&)>& on_open)
{
	const std::unique_ptr<widget> screen = build_halloffame_screen(list);
	if (on_open)
		on_open(*screen);
	run_screen(*screen, "hall of fame");
}

void show_halloffame_mission()
{
	show_halloffame(hsl_mission);
}

void show_halloffame_career(const std::function<void(widget&)>& on_open)
{
	show_halloffame(hsl_career, on_open);
}
