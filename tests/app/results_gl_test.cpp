// The results screen, the high-score check and the hall of fame, built under the menu look
// and closed through SDL's queue: a game with sink records, the message for each kind of
// score, the new entry in the hall of fame, and names and files that would not fit.
#include "app/results.h"

#include "app/highscorelist.h"
#include "app/run_game.h"
#include "app/screens_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "resources/global_data.h"
#include "support/scratch_folder.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

using namespace screens_fixture;

namespace {

/// A game that only holds the records these screens read.
class scored_game : public game
{
public:
	explicit scored_game(const std::string& player)
	{
		player_record.name = player;
	}
	void sink(const date& d, const std::string& descr, unsigned tons)
	{
		sunken_ships.emplace_back(d, descr, "", "", "", tons);
	}
};

class results_screens : public screen_test
{
protected:
	void SetUp() override
	{
		screen_test::SetUp();
		hsl_mission = highscorelist(10);
	}
	void TearDown() override
	{
		hsl_mission = highscorelist(10);
		screen_test::TearDown();
	}
};

/// The close button every one of these screens has.
const std::list<SDL_Event> close_click = click_at({448 + 64, 720 + 16});

/// How often the log says a screen was shown.
std::size_t times_shown(const std::string& screen)
{
	std::ostringstream out;
	log::instance().write_plain(out, log::level_debug);
	const std::string text = out.str(), line = "screen shown: " + screen + "\n";
	std::size_t n = 0;
	for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
		++n;
	return n;
}

/// Closes screens that run one after the other: from another thread, each one's click is
/// pushed once the log says that screen was shown (a run takes all queued events at once,
/// so the next screen's click can't be queued ahead).
class screen_closer
{
public:
	explicit screen_closer(const std::vector<std::string>& screens)
	{
		// The showings to wait for, counted on from those before the screens start.
		std::vector<std::pair<std::string, std::size_t>> waits;
		std::map<std::string, std::size_t> count;
		for (const std::string& s : screens) {
			if (!count.count(s))
				count[s] = times_shown(s);
			waits.emplace_back(s, ++count[s]);
		}
		worker = std::thread([this, waits] {
			for (const auto& [screen, showings] : waits) {
				while (!stop && times_shown(screen) < showings)
					std::this_thread::sleep_for(std::chrono::milliseconds(20));
				for (SDL_Event e : close_click)
					SDL_PushEvent(&e);
			}
		});
	}
	~screen_closer()
	{
		stop = true;
		worker.join();
	}

private:
	std::atomic<bool> stop{false};
	std::thread worker;
};

std::vector<std::string> rows_of(const widget_list& l)
{
	std::vector<std::string> v;
	for (unsigned i = 0; i < l.get_listsize(); ++i)
		v.push_back(l.get_entry(i));
	return v;
}

const widget_list& list_of(const widget& screen)
{
	for (const widget* c : screen.get_children())
		if (auto* l = dynamic_cast<const widget_list*>(c))
			return *l;
	throw std::runtime_error("no list on the screen");
}

} // namespace

TEST_F(results_screens, the_results_list_every_sinking_and_the_total)
{
	scored_game gm("Kptlt. Kessler");
	gm.sink(date(1941, 3, 7, 2, 10), "Freighter", 5000);
	gm.sink(date(1941, 3, 7, 3, 45), "Tanker", 7500);
	EXPECT_EQ(score_of_game(gm), 12500u);
	const std::unique_ptr<widget> screen = build_results_screen(gm);
	EXPECT_EQ(screen->get_text(), texts::get(124));
	const std::string day = texts::numeric_from_date(date(1941, 3, 7));
	EXPECT_EQ(rows_of(list_of(*screen)), (std::vector<std::string>{day + "\tFreighter\t\t5000 BRT",
									   day + "\tTanker\t\t7500 BRT", "total: 12500"}));
	widget_fixture::draw_frame_of(*screen);
	widget_fixture::save_frame("results_screen.png");

	// Its button ends the screen.
	widget_fixture::push_all(close_click);
	show_results_for_game(gm);

	const scored_game nothing("Nobody");
	EXPECT_EQ(rows_of(list_of(*build_results_screen(nothing))), std::vector<std::string>{"total: 0"});
}

TEST_F(results_screens, the_message_says_whether_and_how_a_score_enters)
{
	highscorelist tied(3);
	for (int i = 0; i < 3; ++i)
		tied.record(300, "Tied");
	highscorelist ranked(10);
	ranked.record(500, "Best");
	const std::string enters = texts::get(199), best = texts::get(199) + "\n\n" + texts::get(201);
	struct message_case
	{
		const char* what;
		const highscorelist& list;
		uint32_t score;
		std::string message;
	};
	const highscorelist empty_places(10), no_places(0);
	const message_case cases[] = {
		{"a score of 0 never enters", empty_places, 0, texts::get(198)},
		{"the first score is the best", empty_places, 1, best},
		{"below the first place", ranked, 300, enters},
		{"above the best", ranked, 501, best},
		{"equal to every entry of a full list", tied, 300, texts::get(198)},
		{"a list without places", no_places, 1000, texts::get(198)},
	};
	for (const message_case& c : cases)
		EXPECT_EQ(highscore_message(c.list, c.score), c.message) << c.what;

	// Every message, in every language, stays inside the panel (its right edge at 984).
	for (unsigned language : {0u, 1u}) {
		texts::set_language(language);
		for (const message_case& c : cases) {
			const std::unique_ptr<widget> screen = build_highscore_message_screen(c.list, c.score);
			const widget& message = *screen->get_children().back();
			ASSERT_EQ(message.get_text(), highscore_message(c.list, c.score));
			const int width = message.get_size().x;
			const auto [lines, rest] = menu_font->get_nr_of_lines_wrapped(unsigned(width), message.get_text());
			EXPECT_GT(width, 0) << c.what << ": printed on one line, however long";
			EXPECT_LE(message.get_pos().x + width, 984) << c.what;
			EXPECT_LE(message.get_pos().y + int(lines * menu_font->get_height()), 50 + 640) << c.what;
		}
		if (language == 1) {
			widget_fixture::draw_frame_of(*build_highscore_message_screen(no_places, 1000));
			widget_fixture::save_frame("highscore_message_not_enough_de.png");
		}
	}
	texts::set_language(0u);
}

TEST_F(results_screens, a_high_score_enters_the_hall_of_fame_under_the_player_name)
{
	hsl_mission.record(20000, "Kptlt. Albrecht");
	hsl_mission.record(9000, "Oblt. Brandt");
	scored_game gm("Kptlt. Kessler");
	gm.sink(date(1941, 3, 7), "Freighter", 5000);
	gm.sink(date(1941, 3, 8), "Tanker", 7500);
	const std::unique_ptr<widget> message = build_highscore_message_screen(hsl_mission, score_of_game(gm));
	widget_fixture::draw_frame_of(*message);
	widget_fixture::save_frame("highscore_message.png");
	widget_fixture::draw_frame_of(*build_highscore_message_screen(highscorelist(10), 1));
	widget_fixture::save_frame("highscore_message_best.png");
	widget_fixture::draw_frame_of(*build_highscore_message_screen(highscorelist(10), 0));
	widget_fixture::save_frame("highscore_message_not_enough.png");
	{
		screen_closer closer({"high-score message", "hall of fame"});
		check_for_highscore(gm);
	}
	ASSERT_EQ(hsl_mission.get_entries().size(), 10u);
	EXPECT_EQ(hsl_mission.get_entries()[1].points, 12500u);
	EXPECT_EQ(hsl_mission.get_entries()[1].name, "Kptlt. Kessler");
	EXPECT_EQ(hsl_mission.get_entries()[2].name, "Oblt. Brandt");

	const std::unique_ptr<widget> screen = build_halloffame_screen(hsl_mission);
	EXPECT_EQ(screen->get_text(), texts::get(197));
	widget_fixture::draw_frame_of(*screen);
	widget_fixture::save_frame("hall_of_fame.png");

	// A game without sinkings changes nothing.
	const auto before = hsl_mission.get_entries();
	{
		screen_closer closer({"high-score message", "hall of fame"});
		check_for_highscore(scored_game("Nobody"));
	}
	EXPECT_EQ(hsl_mission.get_entries().size(), before.size());
	EXPECT_EQ(hsl_mission.get_entries()[1].name, "Kptlt. Kessler");

	// The main menu's entry opens this hall of fame, not the notice.
	const std::size_t notices = times_shown("not implemented");
	{
		screen_closer closer({"hall of fame"});
		show_halloffame_mission();
	}
	EXPECT_EQ(times_shown("not implemented"), notices);
}

TEST_F(results_screens, a_game_saved_left_loaded_and_left_again_scores_its_sinking_once)
{
	const scratch_folder folder;
	const std::string path = folder.path("save_0001.ovix");
	const std::vector<std::string> end_screens = {"results", "high-score message", "hall of fame"};
	unsigned tons = 0;
	{
		mission_game patrol(get_data_dir() + "missions/biscay_1940.xml");
		ASSERT_FALSE(patrol.get_ships().empty());
		patrol.ship_sunk(patrol.get_ships()[0]);
		tons = patrol.get_sunken_ships().front().tons;
		// Saved in the dialogue the player then leaves the game from.
		patrol.save(path, "Patrol");
		screen_closer closer(end_screens);
		show_game_end(patrol, {{path, "Patrol"}});
	}
	std::string old_save = scratch_folder::read(path);
	{
		mission_game loaded(path);
		EXPECT_EQ(loaded.get_sunken_ships().size(), 1u);
		EXPECT_EQ(score_of_game(loaded), 0u);
		screen_closer closer(end_screens);
		show_game_end(loaded, {});
	}
	EXPECT_EQ(hsl_mission.get_entries()[0].points, tons);
	EXPECT_EQ(hsl_mission.get_entries()[1].points, 0u) << "the sinking entered twice";

	// A save from before the count was kept scores its sinkings.
	const std::string mark = " scored=\"1\"";
	const auto at = old_save.find(mark);
	ASSERT_NE(at, std::string::npos);
	old_save.erase(at, mark.size());
	EXPECT_EQ(score_of_game(mission_game(folder.write("old.ovix", old_save))), tons);
	global_data::destroy_instance();
}

TEST_F(results_screens, a_name_longer_than_its_field_is_cut)
{
	// Cut when recorded: never inside a character (ä is two bytes).
	std::string long_name;
	for (int i = 0; i < 40; ++i)
		long_name += "ä";
	const std::string recorded = highscore_name(long_name);
	EXPECT_LE(recorded.size(), highscore_name_max_bytes);
	EXPECT_EQ(recorded.size() % 2, 0u);
	EXPECT_EQ(highscore_name("Kessler"), "Kessler");

	// Cut when shown: a name from a file may be as long as the file, and hold line breaks.
	const scratch_folder folder;
	highscorelist wide(2);
	wide.record(700, std::string(5000, 'W'));
	wide.record(600, "Two\nlines");
	wide.save(folder.path("wide.hsc"));
	const std::unique_ptr<widget> screen = build_halloffame_screen(highscorelist(folder.path("wide.hsc")));
	const int w = menu_font->get_size("0000000").x;
	// The rows stand on the screen itself, the names 2w from its left edge, and no name
	// reaches the panel's right edge (40 + 944).
	std::vector<const widget*> names;
	for (const widget* c : screen->get_children())
		if (c->get_pos().x == 2 * w && c->get_text() != texts::get(203))
			names.push_back(c);
	ASSERT_EQ(names.size(), 2u);
	EXPECT_LT(2 * w + menu_font->get_size(names[0]->get_text()).x, 40 + 944);
	EXPECT_EQ(names[0]->get_text().substr(names[0]->get_text().size() - 3), "...");
	EXPECT_EQ(names[1]->get_text(), "Two lines");
	widget_fixture::draw_frame_of(*screen);
	widget_fixture::save_frame("hall_of_fame_long_name.png");
}

TEST_F(results_screens, the_hall_of_fame_lays_its_rows_out_on_the_screen_by_the_font)
{
	hsl_career = highscorelist(3);
	hsl_career.record(31000, "Kptlt. Albrecht");
	hsl_mission.record(500, "Oblt. Brandt");
	const int h = int(menu_font->get_height()), w = menu_font->get_size("0000000").x;
	// Titles, then per place its points and its name, all children of the screen at (0, 0).
	using labels_t = std::vector<std::pair<vector2t<int>, std::string>>;
	auto labels_of = [](const widget& screen) {
		labels_t labels;
		for (const widget* c : screen.get_children())
			if (dynamic_cast<const widget_text*>(c))
				labels.emplace_back(c->get_pos(), c->get_text());
		return labels;
	};
	const labels_t labels = labels_of(*build_halloffame_screen(hsl_career));
	labels_t expected = {{{w / 2, 2 * h}, texts::get(202)}, {{2 * w, 2 * h}, texts::get(203)}};
	const char* const rows[][2] = {{"31000", "Kptlt. Albrecht"}, {"0", "--------"}, {"0", "--------"}};
	for (int i = 0; i < 3; ++i) {
		const int y = 4 * h + i * (3 * h / 2);
		expected.push_back({{w / 2, y}, rows[i][0]});
		expected.push_back({{2 * w, y}, rows[i][1]});
	}
	EXPECT_EQ(labels, expected);

	// The career list has its own hall of fame, with the same frame: shown once, with the
	// career's rows, not the mission list's.
	unsigned shown = 0;
	show_halloffame_career(scripts_in_order({{{1, [&](widget& top) {
		++shown;
		EXPECT_EQ(top.get_text(), texts::get(197));
		EXPECT_EQ(labels_of(top), expected);
		return close_click;
	}}}}));
	EXPECT_EQ(shown, 1u);
	EXPECT_EQ(hsl_career.get_entries()[0].points, 31000u);
	hsl_career = highscorelist(10);
}

TEST_F(results_screens, an_empty_or_damaged_high_score_file_never_ends_the_hall_of_fame)
{
	const scratch_folder folder;
	highscorelist whole(10);
	whole.record(4200, "Kessler");
	whole.save(folder.path("whole.hsc"));
	const std::string bytes = scratch_folder::read(folder.path("whole.hsc"));
	struct file_case
	{
		const char* what;
		std::string content;
	};
	const file_case cases[] = {
		{"an empty file", ""},
		{"a count and nothing else", std::string(1, char(10))},
		{"a record cut short", bytes.substr(0, 12)},
		{"a name cut short", bytes.substr(0, 14)},
		{"a name length far beyond the file", std::string("\x01\x10\x00\x00\x00\xff\xff\xff\x7f" "abc", 12)},
		{"bytes that are no text", std::string("\x01\x05\x00\x00\x00\x04\x00\x00\x00\xff\xfe\x01\x1b", 13)},
		{"255 places promised", std::string(1, char(255))},
	};
	for (const file_case& c : cases) {
		SCOPED_TRACE(c.what);
		const std::string path = folder.write("damaged.hsc", c.content);
		const highscorelist read(path);
		widget_fixture::push_all(close_click);
		EXPECT_NO_THROW(show_halloffame(read));
		// What start-up makes of the same file.
		std::filesystem::copy_file(path, folder.path("mission.hsc"), std::filesystem::copy_options::overwrite_existing);
		highscorelist mission, career;
		load_highscores(folder.dir(), mission, career);
		widget_fixture::push_all(close_click);
		EXPECT_NO_THROW(show_halloffame(mission));
	}
}
