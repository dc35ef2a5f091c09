// The mission editor on the sea chart: a bar of operations across the top, one panel open at
// a time below it, and a selection of ships made with the mouse. Everything the editor makes
// goes straight into the running game through its spawning operations, so that saving the
// game keeps the edits.
//
// The selection holds plain pointers, and the game deletes sunk and wrecked objects on its
// own; every use of it first drops what the game no longer lists or what is dead.
#include "interface/map_display.h"

#include "interface/user_interface.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "math/angle.h"
#include "render/primitives.h"
#include "resources/model.h"
#include "vessels/airplane.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "widgets/widget.h"
#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_slider.h"
#include "widgets/widget_text.h"
#include "world/convoy.h"
#include "world/game_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

/// Shown when a deletion would have sunk the player's own boat.
constexpr unsigned player_not_deleted_text = 1495;

/// The panels' way back to the chart without a change.
constexpr unsigned back_text = 20;

// What the panels end with.
enum panel_result : int { result_back = 0, result_add = 1, result_motion = 2, result_time = 3, result_convoy = 4 };

using bar_button = widget_caller_arg_button<map_display, void (map_display::*)(game_editor&), game_editor&>;

// Eight bar buttons of bar_button_w fill the 1024-unit width exactly, and panel_y equals bar_h, so
// each panel begins right under the bar.
constexpr int bar_button_w = 128, bar_h = 32;
// A panel spans the full width from y 32 down to y 736 and covers the chart while it is open.
constexpr int panel_y = 32, panel_w = 1024, panel_h = 704;
// foot_y is 664, where the lists placed at y 32 with height 632 end, so the closing buttons sit
// just below them.
constexpr int foot_y = 664, foot_h = 32;

// The colour of the square marks that draw_editor puts on each selected object.
constexpr color selection_colour(255, 0, 64, 255);

// Returns the child with its own type, so that a caller can keep a typed pointer to it after
// handing it to the parent.
template <class W>
W* add(widget& parent, W* child)
{
	parent.add_child(child);
	return child;
}

// A full-width panel below the bar, titled with the text of the given text number.
std::unique_ptr<widget> make_panel(unsigned title)
{
	return std::make_unique<widget>(0, panel_y, panel_w, panel_h, texts::get(title));
}

// The button closes the panel with value, and that value is what apply_edit_panel switches on
// after the panel closes.
void add_closing(widget& panel, int value, int x, int w, unsigned text)
{
	add(panel, new close_button(&panel, &widget::close, value, x, foot_y, w, foot_h, texts::get(text)));
}

/// A new ship from the specification file of an object index name, on the default skin.
std::unique_ptr<ship> ship_of_type(game& gm, const std::string& name)
{
	// The name is resolved to a file through the data file handler. A failure here can end in an
	// error exception, which apply_edit_panel catches when it adds a ship.
	xml_doc spec(data_file_handler::instance().get_filename(name));
	spec.load();
	auto s = std::make_unique<ship>(gm, spec.first_child());
	s->set_skin_layout(model::default_layout);
	return s;
}

template <class T>
bool listed(const ptrvector<T>& list, const sea_object* o)
{
	// Only addresses are compared and o is never dereferenced, so a pointer to an object the game
	// has already deleted can still be tested.
	return std::find(list.begin(), list.end(), o) != list.end();
}

}

// ---- the rules, without widgets

map_display::pick_mode map_display::pick_mode_for(int shift, int ctrl)
{
	// Ctrl wins over Shift: with shift 1 and ctrl 2 (left Shift and right Ctrl held) the mode is
	// add.
	if (ctrl)
		return pick_mode::add;
	return shift ? pick_mode::remove : pick_mode::replace;
}

std::vector<size_t> map_display::picked(const std::vector<vector2t<double>>& screen, const vector2t<int>& press,
					const vector2t<int>& release)
{
	std::vector<size_t> result;
	// A release at the press point counts as a click. Any other release counts as a drag, even one
	// of a single unit.
	if (press == release) {
		const vector2t<double> click(press.x, press.y);
		// Any first candidate beats this start value. A click therefore picks the nearest
		// candidate however far away it is, and picks none only when screen is empty.
		double best = 1e30;
		for (size_t i = 0; i < screen.size(); ++i) {
			const double d = screen[i].square_distance(click);
			// The test is strict, so of two equally near candidates the one with the lower index
			// is kept.
			if (d < best) {
				best = d;
				result.assign(1, i);
			}
		}
		return result;
	}
	// Sorting the corners makes the direction of the drag irrelevant. A press at (300, 200) and a
	// release at (100, 50) give the box x 100..300, y 50..200.
	const double x0 = std::min(press.x, release.x), x1 = std::max(press.x, release.x);
	const double y0 = std::min(press.y, release.y), y1 = std::max(press.y, release.y);
	for (size_t i = 0; i < screen.size(); ++i)
		if (screen[i].x >= x0 && screen[i].x <= x1 && screen[i].y >= y0 && screen[i].y <= y1)
			result.push_back(i);
	return result;
}

map_display::selection_set map_display::live_selection(const game& gm, const selection_set& sel)
{
	selection_set live;
	for (sea_object* o : sel) {
		// Compared by address first: a pointer the game has deleted is never read.
		const bool present = listed(gm.get_ships(), o) || listed(gm.get_submarines(), o) ||
				     listed(gm.get_airplanes(), o);
		// Only an object the game still lists is read here. is_reference_ok then drops one that is
		// listed but dead.
		if (present && o->is_reference_ok())
			live.insert(o);
	}
	return live;
}

// Every object of sel is dereferenced, so callers pass a live_selection. The player is never
// killed, only reported back.
bool map_display::kill_selected(const game& gm, const selection_set& sel)
{
	bool player_spared = false;
	for (sea_object* o : sel) {
		if (o == gm.get_player())
			player_spared = true;
		else
			o->kill();
	}
	return player_spared;
}

std::vector<ship*> map_display::copy_ships(game& gm, const selection_set& sel)
{
	std::vector<ship*> copies;
	for (sea_object* o : sel) {
		const auto* source = dynamic_cast<const ship*>(o);
		// Objects that are not ships are skipped, and so are submarines by the second cast.
		if (!source || dynamic_cast<const submarine*>(o))
			continue;
		std::unique_ptr<ship> s = ship_of_type(gm, source->get_specfilename());
		// The source's z is kept. A source at (1000, 2000) gets a copy at (1300, 2100).
		s->manipulate_position(source->get_pos() + vector3t<double>(copy_offset_east_m, copy_offset_north_m, 0));
		s->manipulate_speed(source->get_speed());
		s->manipulate_heading(source->get_heading());
		s->manipulate_invulnerability(true);
		s->set_throttle(source->get_throttle());
		// The pointer is taken before release hands ownership to the game through spawn_ship.
		copies.push_back(s.get());
		gm.spawn_ship(s.release());
	}
	return copies;
}

ship* map_display::add_ship(game& gm, const std::string& name, const vector2t<double>& pos)
{
	std::unique_ptr<ship> s = ship_of_type(gm, name);
	// The new ship sits at sea level, z 0, on the default skin from ship_of_type.
	s->manipulate_position(vector3t<double>(pos.x, pos.y, 0));
	s->manipulate_invulnerability(true);
	ship* added = s.get();
	gm.spawn_ship(s.release());
	return added;
}

int map_display::top_speed_knots(const selection_set& sel)
{
	int top = 0;
	for (const sea_object* o : sel)
		if (const auto* s = dynamic_cast<const ship*>(o))
			top = std::max(top, int(std::trunc(s->get_max_speed() / ship::knots_to_ms + 0.5)));
	return top;
}

void map_display::set_motion(const selection_set& sel, int heading_deg, int speed_kn, int throttle_kn)
{
	for (sea_object* o : sel)
		if (auto* s = dynamic_cast<ship*>(o)) {
			// The throttle is passed on in knots as given, while the speed is converted to m/s.
			// Objects that are not ships are left alone.
			s->set_throttle(throttle_kn);
			s->manipulate_heading(angle(double(heading_deg)));
			s->manipulate_speed(speed_kn * ship::knots_to_ms);
		}
}

convoy* map_display::form_convoy(game& gm, const selection_set& sel, const std::string& name)
{
	std::vector<ship*> ships;
	vector2t<double> centre;
	for (sea_object* o : sel)
		if (auto* s = dynamic_cast<ship*>(o)) {
			ships.push_back(s);
			// Only the horizontal position counts. Ships at (0, 0) and (1000, 400) give the centre
			// (500, 200).
			centre = centre + s->get_pos().xy();
		}
	if (ships.empty())
		return nullptr;
	centre = centre * (1.0 / double(ships.size()));
	auto cv = std::make_unique<convoy>(gm, centre, name);
	bool taken = false;
	for (ship* s : ships)
		taken = cv->add_ship(s) || taken;
	if (!taken)
		return nullptr;
	gm.spawn_convoy(cv.get());
	// The game receives the convoy before the local ownership is released; the returned pointer is
	// the spawned convoy.
	return cv.release();
}

// ---- the bar and the panels

void map_display::build_editor()
{
	// The chart's game must be a game_editor. The reference cast throws std::bad_cast otherwise.
	game_editor& gm = dynamic_cast<game_editor&>(ui.get_game());

	edit_panel = std::make_unique<widget>(0, 0, 1024, bar_h, std::string());
	struct bar_entry
	{
		unsigned text;
		void (map_display::*call)(game_editor&);
		widget_button** kept;
	};
	// The buttons go left to right in this order. kept names the member that receives the button
	// so check_edit_sel can enable it; entries with null stay always enabled.
	const bar_entry bar[] = {{224, &map_display::edit_add_obj, nullptr},
				 {225, &map_display::edit_del_obj, &edit_btn_del},
				 {226, &map_display::edit_change_motion, &edit_btn_chgmot},
				 {227, &map_display::edit_copy_obj, &edit_btn_copy},
				 {228, &map_display::edit_convoy_menu, &edit_btn_cvmenu},
				 {229, &map_display::edit_time, nullptr},
				 {233, &map_display::edit_description, nullptr},
				 {230, &map_display::edit_help, nullptr}};
	int x = 0;
	for (const bar_entry& b : bar) {
		// Each press calls its member on this chart with the game_editor bound here.
		auto* button = add(*edit_panel, new bar_button(this, b.call, gm, x, 0, bar_button_w, bar_h, texts::get(b.text)));
		if (b.kept)
			*b.kept = button;
		x += bar_button_w;
	}

	edit_panel_add = make_panel(224);
	edit_shiplist = add(*edit_panel_add, new widget_list(20, 32, 984, 632));
	// The list holds the ship names of the data file handler. apply_edit_panel passes the chosen
	// one to add_ship as the name.
	for (const std::string& name : data_file_handler::instance().ships)
		edit_shiplist->append_entry(name);
	add_closing(*edit_panel_add, result_add, 20, 492, 224);
	add_closing(*edit_panel_add, result_back, 512, 492, back_text);

	edit_panel_chgmot = make_panel(226);
	// Heading runs 0..360 in steps of 15. The 0..34 range of speed and throttle is replaced in
	// edit_change_motion by the selection's top speed.
	edit_heading = add(*edit_panel_chgmot, new widget_slider(20, 128, 984, 80, texts::get(1), 0, 360, 0, 15));
	edit_speed = add(*edit_panel_chgmot, new widget_slider(20, 220, 984, 80, texts::get(4), 0, 34, 0, 1));
	edit_throttle = add(*edit_panel_chgmot, new widget_slider(20, 330, 984, 80, texts::get(232), 0, 34, 0, 1));
	add_closing(*edit_panel_chgmot, result_motion, 20, 492, 226);
	add_closing(*edit_panel_chgmot, result_back, 512, 492, back_text);

	edit_panel_help = make_panel(230);
	add(*edit_panel_help, new widget_text(20, 32, 984, 632, texts::get(231), nullptr, true));
	// The help panel has a single full-width button, which closes with result_back.
	add_closing(*edit_panel_help, result_back, 20, 1004, 105);

	edit_panel_time = make_panel(229);
	add_closing(*edit_panel_time, result_time, 20, 492, 229);
	add_closing(*edit_panel_time, result_back, 512, 492, back_text);
	struct time_slider
	{
		widget_slider** kept;
		unsigned text;
		int minv, maxv, step;
	};
	const time_slider times[] = {{&edit_timeyear, 234, 1939, 1945, 1}, {&edit_timemonth, 235, 1, 12, 1},
				     {&edit_timeday, 236, 1, 31, 1},	  {&edit_timehour, 237, 0, 23, 1},
				     {&edit_timeminute, 238, 0, 59, 5},	  {&edit_timesecond, 239, 0, 59, 5}};
	// The six sliders stack 80 units apart from y 128, so the second is at 208 and the last at
	// 528.
	int y = 128;
	for (const time_slider& t : times) {
		*t.kept = add(*edit_panel_time,
			      new widget_slider(20, y, 984, 80, texts::get(t.text), t.minv, t.maxv, 0, t.step));
		y += 80;
	}

	edit_panel_convoy = make_panel(228);
	add(*edit_panel_convoy, new widget_text(20, 32, 256, 32, texts::get(244)));
	// Empty at first: a convoy without a name is listed as "???" until it gets one.
	edit_cvname = add(*edit_panel_convoy, new widget_edit(276, 32, 728, 32, std::string()));
	edit_cvspeed = add(*edit_panel_convoy, new widget_slider(20, 64, 984, 80, texts::get(245), 0, 34, 0, 1));
	edit_cvlist = add(*edit_panel_convoy, new widget_list(20, 144, 984, 520));
	const int convoy_x[] = {20, 216, 413, 610, 807};
	const unsigned convoy_text[] = {240, 241, 242, 243, back_text};
	const int convoy_value[] = {result_convoy, 5, 6, 7, result_back};
	for (unsigned i = 0; i < 5; ++i)
		add(*edit_panel_convoy, new close_button(edit_panel_convoy.get(), &widget::close, convoy_value[i],
							 convoy_x[i], foot_y, 196, foot_h, texts::get(convoy_text[i])));
}

void map_display::check_edit_sel()
{
	// The null checks allow calls before build_editor has made the buttons, for example from
	// set_selection.
	for (widget_button* b : {edit_btn_del, edit_btn_chgmot, edit_btn_copy}) {
		if (!b)
			continue;
		if (selection.empty())
			b->disable();
		else
			b->enable();
	}
	// The convoy button stays enabled whatever the selection, since its panel also lists the
	// existing convoys.
	if (edit_btn_cvmenu)
		edit_btn_cvmenu->enable();
}

void map_display::open_edit_panel(widget& p)
{
	p.open();
	// The bar stays disabled while a panel is open. apply_edit_panel enables it again and clears
	// edit_panel_fg.
	edit_panel->disable();
	edit_panel_fg = &p;
}

void map_display::edit_add_obj(game_editor&)
{
	open_edit_panel(*edit_panel_add);
}

void map_display::edit_time(game_editor& gm)
{
	// The sliders start at the mission's own date and time, so that changing one field keeps
	// the others (a year outside the sliders' range is held at their end).
	const date now(unsigned(std::max(0.0, gm.get_time())));
	const int fields[] = {int(now.get_year()), int(now.get_month()),  int(now.get_day()),
			      int(now.get_hour()), int(now.get_minute()), int(now.get_second())};
	widget_slider* const sliders[] = {edit_timeyear, edit_timemonth, edit_timeday,
					  edit_timehour, edit_timeminute, edit_timesecond};
	// Each slider keeps its range and step, and only its current value moves to the mission's
	// field.
	for (unsigned i = 0; i < 6; ++i)
		sliders[i]->set_values(sliders[i]->get_min_value(), sliders[i]->get_max_value(), fields[i],
				       sliders[i]->get_descr_step());
	open_edit_panel(*edit_panel_time);
}

void map_display::edit_help(game_editor&)
{
	open_edit_panel(*edit_panel_help);
}

void map_display::edit_description(game_editor&) {}

void map_display::edit_change_motion(game_editor& gm)
{
	// The selection is refreshed first. An empty one opens no panel at all.
	selection = live_selection(gm, selection);
	if (selection.empty())
		return;
	const int top = top_speed_knots(selection);
	open_edit_panel(*edit_panel_chgmot);
	// The sliders are re-ranged at each opening: a fastest ship of 17 knots gives 0..17 for both,
	// starting at 0. The heading slider keeps its last value.
	edit_speed->set_values(0, top, 0, 1);
	edit_throttle->set_values(0, top, 0, 1);
}

void map_display::edit_convoy_menu(game_editor& gm)
{
	open_edit_panel(*edit_panel_convoy);
	// The list is rebuilt at each opening, so it shows the convoys as the game holds them now.
	edit_cvlist->clear();
	for (const convoy* c : gm.get_convoy_list())
		edit_cvlist->append_entry(c->get_name().empty() ? std::string("???") : c->get_name());
}

void map_display::edit_del_obj(game_editor& gm)
{
	// The game removes what was killed in its next step; the player's boat is never among it.
	if (kill_selected(gm, live_selection(gm, selection)))
		ui.add_message(texts::get(player_not_deleted_text));
	// The selection is emptied after any deletion, also when the player was spared, and the bar
	// buttons follow it.
	selection.clear();
	check_edit_sel();
}

void map_display::edit_copy_obj(game_editor& gm)
{
	const std::vector<ship*> copies = copy_ships(gm, live_selection(gm, selection));
	// The copies replace the selection and the originals leave it. With no ships copied the
	// selection is empty and the buttons are disabled.
	selection = selection_set(copies.begin(), copies.end());
	check_edit_sel();
}

void map_display::apply_edit_panel(game_editor& gm)
{
	// This is called only for a panel that process_editor_input found closed, so p is not null.
	widget* const p = edit_panel_fg;
	// The bar comes back whatever the panel did, also when adding a ship fails.
	edit_panel->enable();
	edit_panel_fg = nullptr;
	switch (p->get_return_value()) {
	case result_add:
		// Nothing chosen (an empty list) adds nothing; a damaged specification is told
		// instead of ending the editing session with it.
		if (edit_shiplist->get_selected() < 0)
			break;
		try {
			// The new ship appears at the chart's centre, which is the player's position plus the
			// offset.
			add_ship(gm, edit_shiplist->get_selected_entry(), get_projection(gm).centre);
		} catch (const error& e) {
			ui.add_message(e.what());
		}
		break;
	case result_motion:
		set_motion(live_selection(gm, selection), edit_heading->get_curr_value(), edit_speed->get_curr_value(),
			   edit_throttle->get_curr_value());
		break;
	case result_time: {
		const unsigned year = unsigned(edit_timeyear->get_curr_value()),
			       month = unsigned(edit_timemonth->get_curr_value());
		// A day the month does not have (31 April) is its last day, not one of the next month.
		const unsigned day = std::min(unsigned(edit_timeday->get_curr_value()), date::length_of_month(year, month));
		const date d(year, month, day, unsigned(edit_timehour->get_curr_value()),
			     unsigned(edit_timeminute->get_curr_value()), unsigned(edit_timesecond->get_curr_value()));
		// The game's clock and the equipment date are set to the same instant.
		gm.manipulate_time(d.get_linear_time());
		gm.manipulate_equipment_date(date(d.get_linear_time()));
		char stamp[32];
		std::snprintf(stamp, sizeof(stamp), "%04u-%02u-%02u %02u:%02u:%02u", d.get_year(), d.get_month(),
			      d.get_day(), d.get_hour(), d.get_minute(), d.get_second());
		// The log line reads like "mission time set: 1941-05-03 12:30:00".
		log::instance().append(log::level_info, std::string("mission time set: ") + stamp);
		break;
	}
	case result_convoy:
		// A null result, when no ship would be taken, is ignored: nothing is spawned and nothing
		// is reported.
		form_convoy(gm, live_selection(gm, selection), edit_cvname->get_text());
		break;
	default:
		break;
	}
}

// ---- input

void map_display::process_editor_input(game& gm, const SDL_Event& event)
{
	// A click the bar takes ends here, before the selection is refreshed or touched.
	if (edit_panel->check_for_mouse_event(event))
		return;
	selection = live_selection(gm, selection);
	// While a panel is open it takes every other event, so the chart neither pans nor zooms.
	if (edit_panel_fg) {
		edit_panel_fg->process_input(event);
		if (edit_panel_fg->was_closed())
			apply_edit_panel(dynamic_cast<game_editor&>(gm));
		return;
	}
	switch (event.type) {
	case SDL_KEYDOWN:
	case SDL_KEYUP: {
		const bool down = event.type == SDL_KEYDOWN;
		// The bits track each key apart: releasing left Shift while right Shift is held leaves
		// shift_down at 2, which is still nonzero.
		auto set_bit = [down](int& keys, int bit) { keys = down ? keys | bit : keys & ~bit; };
		switch (event.key.keysym.sym) {
		case SDLK_LSHIFT: set_bit(shift_down, 1); break;
		case SDLK_RSHIFT: set_bit(shift_down, 2); break;
		case SDLK_LCTRL: set_bit(ctrl_down, 1); break;
		case SDLK_RCTRL: set_bit(ctrl_down, 2); break;
		// Other keys reach the chart only when pressed; their releases are dropped.
		default:
			if (down)
				process_chart_input(gm, event);
			break;
		}
		break;
	}
	case SDL_MOUSEBUTTONDOWN:
		// A left press only records where it happened. Picking waits for the release, so a drag
		// can span a rectangle.
		if (event.button.button == SDL_BUTTON_LEFT) {
			mx_down = event.button.x;
			my_down = event.button.y;
		} else {
			process_chart_input(gm, event);
		}
		break;
	case SDL_MOUSEBUTTONUP: {
		// A release without a recorded press is ignored, for example after a press the bar took.
		if (event.button.button != SDL_BUTTON_LEFT || mx_down < 0 || my_down < 0)
			break;
		mx_curr = event.button.x;
		my_curr = event.button.y;
		const pick_mode mode = pick_mode_for(shift_down, ctrl_down);
		const projection p = get_projection(gm);
		// The candidates are projected with the chart's own projection, so the picks match what
		// draw_editor shows.
		const std::vector<sea_object*> candidates = gm.visible_surface_objects(gm.get_player());
		std::vector<vector2t<double>> screen;
		for (const sea_object* o : candidates)
			screen.push_back(p.to_screen(o->get_pos().xy()));
		// A replace clears the selection even when the drag box holds nothing, so an empty drag
		// deselects all.
		if (mode == pick_mode::replace)
			selection.clear();
		for (size_t i : picked(screen, {mx_down, my_down}, {mx_curr, my_curr})) {
			if (mode == pick_mode::remove)
				selection.erase(candidates[i]);
			else
				selection.insert(candidates[i]);
		}
		check_edit_sel();
		// The press is consumed, which also ends the rubber band drawn by draw_editor.
		mx_down = my_down = -1;
		break;
	}
	case SDL_MOUSEMOTION:
		mx_curr = event.motion.x;
		my_curr = event.motion.y;
		if ((event.motion.state & SDL_BUTTON_MMASK) && ctrl_down) {
			// Dividing screen units by the zoom gives metres, and y is negated because screen y
			// points down. At zoom 0.1, xrel 5 and yrel -3 move the selection 50 m east and 30 m
			// north.
			const vector2t<double> d(event.motion.xrel / mapzoom, -event.motion.yrel / mapzoom);
			for (sea_object* o : selection) {
				const vector3t<double> pos = o->get_pos();
				o->manipulate_position(vector3t<double>(pos.x + d.x, pos.y + d.y, pos.z));
			}
		} else {
			process_chart_input(gm, event);
		}
		break;
	default:
		break;
	}
}

// ---- drawing

void map_display::draw_editor(game& gm, const projection& p) const
{
	// An open panel hides the chart overlays of the editor. The bar is drawn last, on top of
	// either.
	if (edit_panel_fg) {
		edit_panel_fg->draw();
	} else {
		// What can be picked is drawn, also while the editor stands paused and the boat's
		// own contact lists have not been filled yet.
		if (const sea_object* player = gm.get_player())
			draw_contact_list(p, gm.visible_surface_objects(player), false);
		if (mx_down >= 0 && my_down >= 0)
			primitives::rectangle(vector2t<float>(float(std::min(mx_down, mx_curr)), float(std::min(my_down, my_curr))),
					      vector2t<float>(float(std::max(mx_down, mx_curr)), float(std::max(my_down, my_curr))),
					      colorf(1, 1, 0, 1))
				.render();
		// A fresh live copy is used because this method is const and cannot prune the stored
		// selection, and the marks must never read a deleted object.
		for (const sea_object* o : live_selection(gm, selection))
			draw_square_mark(p, o->get_pos().xy(), selection_colour);
	}
	edit_panel->draw();
}
