/*
 * Builds the single-mission screens and starts the games chosen on them. Each screen function
 * builds its widget tree, passes the frame to the hooks' on_open, runs it with run_screen and
 * turns the selected list lines into plain values: a mission file, a convoy_battle_choice or a
 * save-game path. build_and_play then builds the game through a callback and hands it to the
 * hooks' play, or to the program's play_game when none is set. A build that throws `error` is
 * shown to the player, and the screen's caller carries on. The convoy set-up keeps the last
 * accepted commander's name in a file-level variable for the battles that follow.
 */
#include "app/mission_screens.h"
#include "app/loadsavequit_dialogue.h"
#include "app/menus.h"
#include "app/player_info.h"
#include "app/run_game.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "resources/global_data.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

/// A list whose selection shows the briefing of its mission in the text below it.
class msnlist : public widget_list
{
public:
	// Only references are kept, so missions and view must outlive the list; in
	// historical_missions_screen the frame holding the list is a later member than missions and is
	// destroyed first.
	msnlist(int x, int y, int w, int h, const std::vector<mission_description>& m, widget_text& view)
		: widget_list(x, y, w, h), missions(m), briefing(view)
	{
	}

	void on_sel_change() override
	{
		// No selection (-1), or a line past the missions, blanks the briefing instead of indexing
		// out of range.
		const int i = get_selected();
		briefing.set_text(i >= 0 && unsigned(i) < missions.size() ? missions[unsigned(i)].briefing : std::string());
	}

private:
	const std::vector<mission_description>& missions;
	widget_text& briefing;
};

/// A list of the texts, the first line selected.
widget_list* text_list(int x, int y, int w, int h, const std::vector<std::string>& lines)
{
	auto* l = new widget_list(x, y, w, h);
	for (const std::string& s : lines)
		l->append_entry(s);
	return l;
}

unsigned selected_line(const widget_list& l)
{
	return l.get_selected() < 0 ? 0u : unsigned(l.get_selected());
}

/// Builds a game and plays it. The loading screen starts anew before the building, so
/// that what the building reports shows on it. A game that cannot be built (a file or the
/// data of a boat missing) is logged and shown to the player, who then gets the screen
/// back instead of nothing.
void build_and_play(const screen_hooks& hooks, const std::string& what, const std::function<std::unique_ptr<game>()>& build)
{
	std::unique_ptr<game> gm;
	try {
		reset_loading_screen();
		// Only `error` is caught, and only around the build; an exception thrown while the game is
		// played is not handled here.
		gm = build();
	} catch (const error& e) {
		show_game_error(what, e, hooks.on_open);
		return;
	}
	hooks.play_game(gm);
}

/// The "short" or "long" text of a mission's description element in the language.
std::string description_text(const xml_elem& description, const std::string& element, const std::string& lang)
{
	// Elements in other languages are skipped, and the first one in the language wins: with
	// "short" elements for "en" and then "de", lang "de" returns the second one's text.
	for (auto it = description.iterate(element); !it.end(); it.next()) {
		if (it.elem().attr("lang") != lang)
			continue;
		try {
			return it.elem().child_text();
		} catch (const xml_error&) {
			// An element whose text cannot be read yields this marker, so the mission is still
			// listed.
			return "NO DESCRIPTION???";
		}
	}
	// Empty when no element is in the language; list_missions then falls back to the file name for
	// the title.
	return std::string();
}

} // namespace

// ---------------------------------------------------------------- shared

void screen_hooks::open(widget& frame) const
{
	if (on_open)
		on_open(frame);
}

void screen_hooks::play_game(std::unique_ptr<game>& gm) const
{
	if (play)
		play(gm);
	else
		::play_game(gm);
}

bool screen_hooks::choose_player_info(game::player_info& info, const std::string& subtype, const date& when) const
{
	if (choose_player)
		return choose_player(info, subtype, when);
	// The program's own choice also gets on_open, so a watcher sees that screen as well.
	return ::choose_player_info(info, subtype, when, on_open);
}

// ---------------------------------------------------------------- historical missions

std::string mission_text(const std::string& filename, const std::string& element, const std::string& lang)
{
	// Nothing is caught here; whatever the load or the child lookups throw reaches the caller.
	xml_doc doc(filename);
	doc.load();
	return description_text(doc.child("ovix-mission").child("description"), element, lang);
}

std::vector<mission_description> list_missions(const std::string& folder, const std::string& lang)
{
	std::vector<std::string> names;
	directory dir(folder);
	for (std::string name = dir.read(); !name.empty(); name = dir.read()) {
		// The length test excludes a file named just ".xml"; the comparison is case-sensitive, so
		// "A.XML" is not listed.
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
			names.push_back(name);
	}
	// The listing's order depends on the file system; the player sees them by name.
	std::sort(names.begin(), names.end());
	std::vector<mission_description> missions;
	for (const std::string& name : names) {
		mission_description m;
		// The name is appended directly, so folder must end in a separator, as the "missions/"
		// passed by choose_historical_mission does.
		m.file = folder + name;
		try {
			xml_doc doc(m.file);
			doc.load();
			const xml_elem description = doc.child("ovix-mission").child("description");
			m.title = description_text(description, "short", lang);
			m.briefing = description_text(description, "long", lang);
		} catch (const error& e) {
			// Only this file is dropped, so one broken mission leaves the others on the screen.
			log::instance().append(log::level_warning, "mission " + m.file + " left out: " + e.what());
			continue;
		}
		if (m.title.empty())
			m.title = name;
		missions.push_back(std::move(m));
	}
	return missions;
}

historical_missions_screen::historical_missions_screen(std::vector<mission_description> missions_)
	: missions(std::move(missions_))
{
	frame = std::make_unique<widget>(0, 0, 1024, 768, texts::get(10), nullptr, "sunderland.jpg");
	briefing = new widget_text(40, 380, 944, 300, std::string(), nullptr, true);
	list = new msnlist(40, 60, 944, 300, missions, *briefing);
	frame->add_child(list);
	frame->add_child(briefing);
	for (const mission_description& m : missions)
		list->append_entry(m.title);
	// Called by hand once so that the briefing matches the initial selection before the player
	// changes anything.
	list->on_sel_change();
	add_back_and_start(*frame);
}

historical_missions_screen::~historical_missions_screen() = default;

std::optional<std::string> historical_missions_screen::run()
{
	if (run_screen(*frame, "historical missions") != screen_start)
		return std::nullopt;
	const int i = list->get_selected();
	// Start with nothing selected, or with an empty list, also yields no mission.
	if (i < 0 || unsigned(i) >= missions.size())
		return std::nullopt;
	return missions[unsigned(i)].file;
}

void choose_historical_mission(const screen_hooks& hooks)
{
	std::vector<mission_description> missions;
	try {
		missions = list_missions(get_data_dir() + "missions/", texts::get_language_code());
	} catch (const error& e) {
		// A missing missions folder (a damaged installation) costs the player this screen,
		// not the program: the reason is shown and the menu comes back.
		show_game_error("the historical missions cannot be listed", e, hooks.on_open);
		return;
	}
	historical_missions_screen screen(std::move(missions));
	hooks.open(*screen.frame);
	const std::optional<std::string> file = screen.run();
	if (!file)
		return;
	// The lambda reads file by reference; this holds because build_and_play calls it before
	// returning.
	build_and_play(hooks, "mission " + *file + " cannot be played", [&] { return std::make_unique<game>(*file); });
}

// ---------------------------------------------------------------- convoy battle

const std::vector<convoy_subtype> convoy_subtypes = {
	{17, "submarine_VIIc"}, {174, "submarine_IXc40"}, {18, "submarine_XXI"}, {800, "submarine_IIa"},
	{801, "submarine_IIb"}, {802, "submarine_IIc"}, {803, "submarine_IId"},
};

const std::vector<war_period> convoy_periods = {
	{63, date(1939, 9, 1), date(1940, 5, 31)},  {64, date(1940, 6, 1), date(1941, 3, 31)},
	{65, date(1941, 4, 1), date(1941, 12, 31)}, {66, date(1942, 1, 1), date(1942, 6, 30)},
	{67, date(1942, 7, 1), date(1942, 12, 31)}, {68, date(1943, 1, 1), date(1943, 5, 31)},
	{69, date(1943, 6, 1), date(1944, 6, 30)},  {70, date(1944, 7, 1), date(1945, 5, 8)},
};

date battle_date_in(const war_period& p, unsigned k)
{
	// k is clamped to 32767 and scaled to 0..1, and the time is interpolated linearly between the
	// period's first and last days: k = 0 gives first, k = 32767 gives last, and k = 16384 gives a
	// point just past halfway.
	const double r = std::min(k, 32767u) / 32767.0;
	const double t = double(p.first.get_linear_time()) * (1.0 - r) + double(p.last.get_linear_time()) * r;
	// Dividing by the 86400 seconds of a day and truncating drops the time of day, which yields
	// midnight of that day.
	const unsigned day = unsigned(t / 86400.0);
	return date(day * 86400u);
}

namespace {

/// The commander's name the player last accepted, offered again for the next battle of the
/// run; none before the first.
std::optional<std::string> kept_commander_name;

/// The battle of the choices on the day with the player's record, one player boat.
std::unique_ptr<game> make_convoy_battle(const convoy_battle_choice& c, const date& when, const game::player_info& info)
{
	// A line past the table throws `error`, which build_and_play catches and shows.
	if (c.subtype >= convoy_subtypes.size())
		throw error("convoy battle: no boat type " + std::to_string(c.subtype));
	return std::make_unique<game>(convoy_subtypes[c.subtype].specification, c.convoy_size, c.escort, c.time_of_day,
				      when, info, 1);
}

} // namespace

convoy_battle_screen::convoy_battle_screen()
{
	frame = std::make_unique<widget>(0, 0, 1024, 768, texts::get(9), nullptr, "scopewatcher.jpg");
	std::vector<std::string> types, periods_text;
	for (const convoy_subtype& s : convoy_subtypes)
		types.push_back(texts::get(s.text));
	for (const war_period& p : convoy_periods)
		periods_text.push_back(texts::get(p.text));
	// Four columns 240 apart (x 40, 280, 520, 760), each a label at y 60 over a 200 x 200 list at
	// y 90, with the 640-wide period list below them at y 340. The order of the lines fixes the
	// meaning of the indices in convoy_battle_choice.
	frame->add_child(new widget_text(40, 60, 0, 0, texts::get(16)));
	subtypes = text_list(40, 90, 200, 200, types);
	frame->add_child(subtypes);
	frame->add_child(new widget_text(280, 60, 0, 0, texts::get(84)));
	convoy_sizes = text_list(280, 90, 200, 200, {texts::get(85), texts::get(86), texts::get(87)});
	frame->add_child(convoy_sizes);
	frame->add_child(new widget_text(520, 60, 0, 0, texts::get(88)));
	escorts = text_list(520, 90, 200, 200, {texts::get(89), texts::get(85), texts::get(86), texts::get(87)});
	frame->add_child(escorts);
	frame->add_child(new widget_text(760, 60, 0, 0, texts::get(90)));
	times = text_list(760, 90, 200, 200, {texts::get(91), texts::get(92), texts::get(93), texts::get(94)});
	frame->add_child(times);
	frame->add_child(new widget_text(40, 310, 0, 0, texts::get(62)));
	periods = text_list(40, 340, 640, 200, periods_text);
	frame->add_child(periods);
	add_back_and_start(*frame);
}

convoy_battle_screen::~convoy_battle_screen() = default;

convoy_battle_choice convoy_battle_screen::choice() const
{
	convoy_battle_choice c;
	c.subtype = selected_line(*subtypes);
	c.convoy_size = selected_line(*convoy_sizes);
	c.escort = selected_line(*escorts);
	c.time_of_day = selected_line(*times);
	c.period = selected_line(*periods);
	return c;
}

void create_convoy_mission(const screen_hooks& hooks)
{
	convoy_battle_screen screen;
	hooks.open(*screen.frame);
	// Only Start goes on. After a battle, a failed build or a refused record, the same screen runs
	// again with its selections unchanged.
	while (run_screen(*screen.frame, "convoy battle") == screen_start) {
		const convoy_battle_choice c = screen.choice();
		const std::string subtype = convoy_subtypes.at(c.subtype).specification;
		// A new day is drawn on each Start, so two battles with the same choices can fall on
		// different days.
		const date when = battle_date_in(convoy_periods.at(c.period), unsigned(rand15()));
		game::player_info info;
		if (kept_commander_name)
			info.name = *kept_commander_name;
		// Backing out of the record returns to the set-up without keeping any name typed there.
		if (!hooks.choose_player_info(info, subtype, when))
			continue;
		// The name is kept before the build, so it is offered again even when the battle then
		// cannot be built.
		kept_commander_name = info.name;
		// A boat or ship whose data is missing: the set-up stays, the player learns why.
		build_and_play(hooks, "convoy battle cannot be built", [&] { return make_convoy_battle(c, when, info); });
	}
}

// ---------------------------------------------------------------- saved games

void choose_saved_game(const screen_hooks& hooks)
{
	loadsavequit_dialogue dialogue(nullptr);
	hooks.open(dialogue);
	// Any result other than load_game returns to the single-mission menu.
	if (run_screen(dialogue, "saved games") != loadsavequit_dialogue::load_game)
		return;
	// The path is copied out of the dialogue before the build, and the lambda reads this copy by
	// reference.
	const std::string file = dialogue.gamefilename_to_load();
	build_and_play(hooks, "save game " + file + " cannot be loaded", [&] { return std::make_unique<game>(file); });
}
