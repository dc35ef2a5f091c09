// The screens that start a single mission, built for real over the menu look and driven
// with events through SDL's queue: pictures of each screen in English and German, a convoy
// battle of every boat type, the player's record taken into the battle's game, a historical
// mission chosen from the list and a saved game chosen in the load dialogue, or refused there
// with a notice. The games are built as the program builds them and handed to the test
// instead of being played.
#include "app/loadsavequit_dialogue.h"
#include "app/mission_screens.h"
#include "app/player_info.h"
#include "app/cmdline.h"
#include "app/savegames.h"
#include "app/screens_fixture.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "support/scratch_folder.h"
#include "vessels/sea_object.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace screens_fixture;

namespace {

/// What a screen handed over to be played.
struct played_game
{
	std::string player_spec;
	game::player_info info;
	unsigned day = 0;
};

class mission_screens : public screen_test
{
protected:
	void SetUp() override
	{
		screen_test::SetUp();
		// The game reads the program's options (the sea's) while it is built.
		register_options(cfg::instance());
	}
	void TearDown() override
	{
		texts::set_language(0u);
		screen_test::TearDown();
	}

	/// Hooks that add the scripts to the screens in the order they open and keep each game.
	screen_hooks hooks_with(std::vector<std::vector<step>> scripts)
	{
		screen_hooks h;
		h.on_open = scripts_in_order(std::move(scripts), [this](script_feeder& f) { feeders.push_back(&f); });
		h.play = [this](std::unique_ptr<game>& gm) {
			ASSERT_TRUE(gm);
			ASSERT_NE(gm->get_player(), nullptr);
			played.push_back({gm->get_player()->get_specfilename(), gm->get_player_info(),
					  unsigned(gm->get_time() / 86400.0)});
		};
		return h;
	}

	/// The middle of line i of a list.
	vector2t<int> line(const widget_list& l, unsigned i) const
	{
		const int fs = widget::globaltheme->frame_size(), fh = int(menu_font->get_height());
		return {l.get_pos().x + 60, l.get_pos().y + fs + int(i) * fh + fh / 2};
	}

	static std::list<SDL_Event> then(std::list<SDL_Event> a, std::list<SDL_Event> b)
	{
		a.splice(a.end(), b);
		return a;
	}

	/// Clicks the button of the text on the screen.
	static std::list<SDL_Event> press(const widget& screen, unsigned text)
	{
		const widget* b = find_button(screen, texts::get(text));
		if (!b)
			throw std::runtime_error("no button " + texts::get(text));
		return click(*b);
	}

	/// Draws the screen and saves it into the build folder.
	static void picture(const widget& screen, const std::string& file)
	{
		widget_fixture::draw_frame_of(screen);
		widget_fixture::save_frame(file);
		EXPECT_GT(std::filesystem::file_size(file), 20000u) << file;
	}

	std::vector<script_feeder*> feeders;
	std::vector<played_game> played;
};

std::vector<flotilla> real_flotillas(const std::string& type, const date& d)
{
	return read_flotillas(get_data_dir() + "flotillas/available.xml", type, d, texts::get_language_code());
}

} // namespace

TEST_F(mission_screens, pictures_of_each_screen_in_english_and_german)
{
	for (const char* lang : {"en", "de"}) {
		texts::set_language(lang);
		const std::string suffix = std::string("_") + lang + ".png";
		{
			historical_missions_screen s(list_missions(get_data_dir() + "missions/", lang));
			ASSERT_GE(s.list->get_listsize(), 1u);
			EXPECT_EQ(s.list->get_selected(), 0);
			EXPECT_EQ(s.briefing->get_text(), s.missions[0].briefing);
			picture(*s.frame, "historical_missions" + suffix);
		}
		{
			convoy_battle_screen s;
			EXPECT_EQ(s.subtypes->get_listsize(), 7u);
			EXPECT_EQ(s.periods->get_entry(7), texts::get(70));
			picture(*s.frame, "convoy_battle" + suffix);
		}
		{
			player_info_screen s(real_flotillas("submarine_VIIc", date(1942, 3, 1)), "Heinrich Lehmann");
			EXPECT_EQ(s.get_boat_list().get_listsize(), s.get_flotillas()[0].subnrs.size());
			EXPECT_EQ(s.get_base_text().get_text(), s.get_flotillas()[0].base);
			picture(s.get_frame(), "player_info" + suffix);
		}
		{
			// Two save games to choose from; the list reads only their descriptions.
			scratch_folder saves;
			for (const char* d : {"Biscay patrol", "North Channel, second day"})
				saves.write(savegame_file_name(saves.dir().size() % 2 + std::string(d).size()),
					    std::string("<?xml version=\"1.0\"?>\n<ovix-savegame description=\"") + d
						    + "\" version=\"1\" type=\"0\"/>\n");
			std::optional<savegame_folder_override> listed(saves.dir());
			loadsavequit_dialogue d(nullptr);
			listed.reset();
			EXPECT_EQ(d.get_gamelist().get_listsize(), 2u);
			picture(d, "saved_games" + suffix);
		}
	}
}

TEST_F(mission_screens, a_convoy_battle_of_each_boat_type_builds_its_game)
{
	// Each type with the other lists moved along, then Back.
	const unsigned types = unsigned(convoy_subtypes.size());
	std::vector<convoy_battle_choice> chosen;
	std::vector<step> script;
	for (unsigned t = 0; t < types; ++t) {
		const convoy_battle_choice c{t, t % 3, (t + 1) % 4, (t + 2) % 4, t};
		chosen.push_back(c);
		script.push_back({1, [this, c](widget& top) {
			const std::vector<widget_list*> l = lists_of(top);
			std::list<SDL_Event> e = click_at(line(*l.at(0), c.subtype));
			e = then(e, click_at(line(*l.at(1), c.convoy_size)));
			e = then(e, click_at(line(*l.at(2), c.escort)));
			e = then(e, click_at(line(*l.at(3), c.time_of_day)));
			e = then(e, click_at(line(*l.at(4), c.period)));
			return then(e, press(top, 19));
		}});
	}
	script.push_back({1, [](widget& top) { return press(top, 20); }});

	screen_hooks h = hooks_with({script});
	std::vector<date> days;
	h.choose_player = [&](game::player_info& info, const std::string& subtype, const date& when) {
		const convoy_battle_choice& c = chosen.at(days.size());
		EXPECT_EQ(subtype, convoy_subtypes[c.subtype].specification);
		EXPECT_TRUE(convoy_periods[c.period].first <= when && when <= convoy_periods[c.period].last);
		EXPECT_EQ(when.get_linear_time() % 86400, 0u);
		days.push_back(when);
		info.name = "Kapitän " + std::to_string(days.size());
		return true;
	};
	create_convoy_mission(h);
	ASSERT_EQ(feeders.size(), 1u);
	ASSERT_EQ(played.size(), types);
	for (unsigned t = 0; t < types; ++t) {
		SCOPED_TRACE(convoy_subtypes[t].specification);
		EXPECT_EQ(played[t].player_spec, convoy_subtypes[t].specification);
		EXPECT_EQ(played[t].info.name, "Kapitän " + std::to_string(t + 1));
		EXPECT_EQ(played[t].day, days[t].get_linear_time() / 86400);
	}
}

TEST_F(mission_screens, the_players_record_and_flotilla_go_into_the_battle)
{
	// Defaults on the set-up screen; on the record's screen a new name, the photograph one
	// back from the first (the last), the second flotilla and its second boat.
	std::vector<flotilla> offered;
	std::vector<step> setup = {
		{1, [](widget& top) { return press(top, 19); }},
		{1, [](widget& top) { return press(top, 20); }},
	};
	std::vector<step> record = {
		{1, [this](widget& top) {
			const std::vector<widget_list*> l = lists_of(top);
			const widget* name = nullptr;
			for (const widget* c : top.get_children().front()->get_children())
				if (dynamic_cast<const widget_edit*>(c))
					name = c;
			std::list<SDL_Event> e = then(click(*name), {widget_fixture::key(SDLK_END)});
			e = then(e, backspaces(30));
			e = then(e, typing("Otto Brenner"));
			e = then(e, click_at({626 + 12, 190 + 40}));
			e = then(e, click_at(line(*l.at(0), 1)));
			return e;
		}},
		{1, [this](widget& top) {
			const std::vector<widget_list*> l = lists_of(top);
			return then(click_at(line(*l.at(1), 1)), press(top, 19));
		}},
	};
	screen_hooks h = hooks_with({setup, record});
	h.choose_player = [&](game::player_info& info, const std::string& subtype, const date& when) {
		offered = real_flotillas(subtype, when);
		return choose_player_info(info, subtype, when, h.on_open);
	};
	create_convoy_mission(h);
	ASSERT_EQ(played.size(), 1u);
	ASSERT_GE(offered.size(), 2u);
	const game::player_info& info = played[0].info;
	EXPECT_EQ(info.name, "Otto Brenner");
	EXPECT_EQ(info.photo, "11");
	EXPECT_EQ(info.flotilla, offered[1].nr);
	EXPECT_EQ(info.submarineid, "U " + std::to_string(offered[1].subnrs.at(1)));
	EXPECT_EQ(played[0].player_spec, "submarine_VIIc");

	// The next battle, even from the menu anew, offers the same commander: accepted as it
	// stands, the record keeps the name typed before.
	std::string offered_name;
	screen_hooks next = hooks_with({setup, {{1, [&](widget& top) {
						for (const widget* c : top.get_children().front()->get_children())
							if (dynamic_cast<const widget_edit*>(c))
								offered_name = c->get_text();
						return press(top, 19);
					}}}});
	next.choose_player = [&](game::player_info& i, const std::string& subtype, const date& when) {
		return choose_player_info(i, subtype, when, next.on_open);
	};
	create_convoy_mission(next);
	ASSERT_EQ(played.size(), 2u);
	EXPECT_EQ(offered_name, "Otto Brenner");
	EXPECT_EQ(played[1].info.name, "Otto Brenner");
}

TEST_F(mission_screens, backing_out_of_the_record_returns_to_the_set_up_without_a_game)
{
	std::vector<step> setup = {
		{1, [](widget& top) { return press(top, 19); }},
		{1, [](widget& top) { return press(top, 20); }},
	};
	// The record's screen runs after the set-up's run ended, so it is alone on the stack.
	std::vector<step> record = {{1, [](widget& top) { return press(top, 20); }}};
	screen_hooks h = hooks_with({setup, record});
	h.choose_player = [&](game::player_info& info, const std::string& subtype, const date& when) {
		return choose_player_info(info, subtype, when, h.on_open);
	};
	create_convoy_mission(h);
	EXPECT_TRUE(played.empty());
	ASSERT_EQ(feeders.size(), 2u);
}

TEST_F(mission_screens, a_historical_mission_chosen_from_the_list_builds_its_game)
{
	const std::vector<mission_description> ms = list_missions(get_data_dir() + "missions/", "en");
	ASSERT_GE(ms.size(), 3u);
	std::vector<step> script = {
		{1, [this, &ms](widget& top) {
			const widget_list& l = *lists_of(top).at(0);
			std::list<SDL_Event> e = click_at(line(l, 2));
			return e;
		}},
		{1, [&ms](widget& top) {
			// The briefing follows the selection.
			for (const widget* c : top.get_children()) {
				if (auto* t = dynamic_cast<const widget_text*>(c)) {
					EXPECT_EQ(t->get_text(), ms[2].briefing);
				}
			}
			return press(top, 19);
		}},
	};
	choose_historical_mission(hooks_with({script}));
	ASSERT_EQ(played.size(), 1u);
	// The mission's own record and day came with its game.
	xml_doc doc(ms[2].file);
	doc.load();
	const xml_elem root = doc.child("ovix-mission");
	EXPECT_EQ(played[0].info.name, root.child("player_info").attr("name"));
	EXPECT_EQ(played[0].day, date(root.child("state").child("date").attr("day")).get_linear_time() / 86400);
	EXPECT_EQ(played[0].player_spec.rfind("submarine_", 0), 0u) << played[0].player_spec;
}

TEST_F(mission_screens, going_back_from_the_mission_list_builds_nothing)
{
	choose_historical_mission(hooks_with({{{1, [](widget& top) { return press(top, 20); }}}}));
	EXPECT_TRUE(played.empty());
}

TEST_F(mission_screens, a_saved_game_chosen_in_the_dialogue_builds_the_saved_game)
{
	scratch_folder folder;
	std::optional<savegame_folder_override> saves(std::in_place, folder.dir());
	{
		mission_game first(get_data_dir() + "missions/biscay_1940.xml");
		first.save(folder.dir() + savegame_file_name(1), "Biscay patrol");
	}
	std::vector<step> script = {
		{1, [this](widget& top) {
			auto& d = dynamic_cast<loadsavequit_dialogue&>(top);
			EXPECT_EQ(d.get_gamelist().get_listsize(), 1u);
			return then(click_at(line(d.get_gamelist(), 0)), click(*d.get_button_load()));
		}},
		// The dialogue tells that the game is loaded.
		{2, [](widget& top) {
			EXPECT_NE(top.get_children().front()->get_text().find("Biscay patrol"), std::string::npos);
			return click(*find_button(top, widget::text_ok));
		}},
	};
	choose_saved_game(hooks_with({script}));
	saves.reset();
	ASSERT_EQ(played.size(), 1u);
	EXPECT_EQ(played[0].player_spec, "submarine_VIIc");
	EXPECT_EQ(played[0].info.name, "Walter Kessler");
	EXPECT_EQ(played[0].day, date(1940, 9, 14).get_linear_time() / 86400);
}

TEST_F(mission_screens, a_saved_game_the_game_cannot_step_is_refused_with_a_notice_and_kept)
{
	scratch_folder folder;
	std::optional<savegame_folder_override> saves(std::in_place, folder.dir());
	const std::string file = folder.dir() + savegame_file_name(1);
	std::string ship_number;
	{
		mission_game first(get_data_dir() + "missions/biscay_1940.xml");
		first.save(file, "Biscay patrol");
		ship_number = std::to_string(first.get_submarines().size() + 1);
	}
	// The first ship as the player.
	std::string text = scratch_folder::read(file);
	const auto at = text.find("<player ref=\"1\"");
	ASSERT_NE(at, std::string::npos);
	text.replace(at, 15, "<player ref=\"" + ship_number + "\"");
	scratch_folder::store(file, text);
	std::string notice;
	choose_saved_game(hooks_with({
		{{1, [this](widget& top) {
			  auto& d = dynamic_cast<loadsavequit_dialogue&>(top);
			  return then(click_at(line(d.get_gamelist(), 0)), click(*d.get_button_load()));
		  }},
		 answer(widget::text_ok)},
		{{1, [&](widget& top) {
			for (const widget* c : top.get_children())
				notice += c->get_text() + "\n";
			// Drawn already: the script is the notice's last child.
			widget_fixture::save_frame("saved_game_refused.png");
			return click(*find_button(top, widget::text_ok));
		}}},
	}));
	saves.reset();
	EXPECT_TRUE(played.empty());
	EXPECT_NE(notice.find(file), std::string::npos) << notice;
	EXPECT_NE(notice.find("is not a submarine"), std::string::npos) << notice;
	EXPECT_EQ(scratch_folder::read(file), text) << "the save is left as it was";
}

TEST_F(mission_screens, cancelling_the_saved_game_choice_builds_nothing)
{
	choose_saved_game(hooks_with({{{1, [](widget& top) {
		return click(*dynamic_cast<loadsavequit_dialogue&>(top).get_button_cancel());
	}}}}));
	EXPECT_TRUE(played.empty());
}

TEST_F(mission_screens, the_photo_and_emblem_selectors_step_around_and_follow_the_flotilla)
{
	std::vector<flotilla> offered = real_flotillas("submarine_VIIc", date(1942, 3, 1));
	ASSERT_GE(offered.size(), 2u);
	player_info_screen s(offered, "Heinrich Lehmann");
	widget_image_select& photos = s.get_photos();
	photos.step(-1);
	EXPECT_EQ(photos.get_current_imagename(), "player_photo11");
	photos.step(1);
	EXPECT_EQ(photos.get_current_imagename(), "player_photo1");
	s.get_flotilla_list().set_selected(1);
	EXPECT_EQ(s.get_emblems().get_selected(), 1u);
	EXPECT_EQ(s.get_boat_list().get_entry(0), "U " + std::to_string(offered[1].subnrs[0]));
	EXPECT_EQ(s.get_current_description(), offered[1].description);
	EXPECT_THROW(widget_image_select(0, 0, 10, 10, {}, ".png"), error);
	game::player_info info;
	s.fill(info);
	EXPECT_EQ(info.name, "Heinrich Lehmann");
	EXPECT_EQ(info.flotilla, offered[1].nr);
	EXPECT_EQ(info.photo, "1");
}

TEST_F(mission_screens, the_single_mission_menu_opens_the_three_screens_instead_of_the_notice)
{
	ASSERT_EQ(single_mission_entries.size(), 5u);
	for (unsigned i = 1; i <= 3; ++i) {
		EXPECT_NE(single_mission_entries[i].action, nullptr);
		EXPECT_NE(single_mission_entries[i].action, menu_notimplemented);
	}
	EXPECT_EQ(single_mission_entries[0].action, menu_notimplemented);
}
