/*
 * Builds and drives the controls for a game whose player is a submarine. The constructor checks
 * the player's type, creates one display per enumeration entry through make_display, plus four
 * popups, the torpedo camera and the screen-selector buttons, then enters the opening display. Key
 * presses go from process_input through a chain of process_*_key handlers, each returning true
 * once it has used the key; anything left over goes to user_interface. Each frame, display() sends
 * the engine's sound level when it changes, draws the base interface and then the torpedo camera.
 * set_time moves the player off the bridge, UZO or periscope once the boat can no longer use them.
 */
#include "interface/submarine_interface.h"

#include "interface/freeview_display.h"
#include "interface/logbook_display.h"
#include "interface/map_display.h"
#include "interface/torpedo_camera_display.h"
#include "interface/user_popup.h"

#include "foundation/cfg.h"
#include "foundation/error.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "ocean/particle.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "sound/music.h"
#include "stations/hydrophone.h"
#include "stations/sub_bridge_display.h"
#include "stations/sub_captainscabin_display.h"
#include "stations/sub_control_popup.h"
#include "stations/sub_damage_display.h"
#include "stations/sub_ecard_popup.h"
#include "stations/sub_gauges_display.h"
#include "stations/sub_periscope_display.h"
#include "stations/sub_recogmanual_display.h"
#include "stations/sub_recogmanual_popup.h"
#include "stations/sub_soldbuch_display.h"
#include "stations/sub_tdc_display.h"
#include "stations/sub_tdc_popup.h"
#include "stations/sub_torpedo_display.h"
#include "stations/sub_torpsetup_display.h"
#include "stations/sub_uzo_display.h"
#include "stations/sub_valves_display.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "widgets/widget_button.h"
#include "world/game.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The deck gun's answers. (130 to 135 name the damage states of the damage-control station.)
constexpr unsigned text_gun_not_ready = 1480, text_gun_not_manned = 1481, text_gun_blind_spot = 1482,
		   text_gun_crew_going_up = 1483;

// Reads e.key, so it is only meaningful for SDL_KEYDOWN events; process_input sends nothing else
// to the handlers that call it.
bool is_key(const SDL_Event& e, unsigned action)
{
	return key_pressed(cfg::instance(), action, e.key.keysym);
}

// The new factor, for whoever watches the program from outside; the message shows no number.
void log_time_scale(unsigned scale)
{
	log::instance().append(log::level_debug, "time scale: " + std::to_string(scale));
}

// The periscope refused or given up below periscope depth, with the depth to the centimetre,
// for whoever watches the program from outside.
void log_periscope_refused(const std::string& what, double depth_m)
{
	// Thirty-two bytes easily hold a depth printed with two decimals, e.g. 13.456 becomes "13.46".
	char depth[32];
	std::snprintf(depth, sizeof depth, "%.2f", depth_m);
	log::instance().append(log::level_debug, what + " at depth " + depth + " m");
}

} // namespace

submarine_interface::submarine_interface(game& gm) : user_interface(gm)
{
	// Checked once here so that boat() can later use a static_cast without checking again; a
	// non-submarine player throws before anything is built.
	if (!dynamic_cast<submarine*>(gm.get_player()))
		throw error("the submarine interface needs a submarine as the game's player");
	// Built in this order so that the loading screen's lines come in a fixed order; the
	// table itself is indexed as the enumeration says.
	std::vector<std::unique_ptr<user_display>> built(nr_of_displays);
	// Each of the sixteen indices appears exactly once, so every slot from 0 to 15 is filled; only
	// the build order differs from index order (9 before 8, 15 before 11).
	for (unsigned i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 8u, 10u, 15u, 11u, 12u, 13u, 14u})
		built[i] = make_display(display_index(i));
	// Walking the vector in index order keeps displays[i] matching enumeration value i, whatever
	// order the displays were built in.
	for (auto& d : built)
		displays.push_back(d.release());

	popups.push_back(new sub_control_popup(*this));
	popups.push_back(new sub_tdc_popup(*this));
	popups.push_back(new sub_ecard_popup(*this));
	popups.push_back(new sub_recogmanual_popup(*this));

	torpedocam = std::make_unique<torpedo_camera_display>(*this);

	using goto_button = widget_caller_button<submarine_interface, void (submarine_interface::*)()>;
	// The table's order is the order of the selector's buttons; each number is the texts id of its
	// label.
	const std::pair<unsigned, void (submarine_interface::*)()> entries[] = {
		{248, &submarine_interface::goto_gauges},
		{249, &submarine_interface::goto_periscope},
		{250, &submarine_interface::goto_UZO},
		{251, &submarine_interface::goto_bridge},
		{252, &submarine_interface::goto_map},
		{253, &submarine_interface::goto_torpedomanagement},
		{254, &submarine_interface::goto_damagecontrol},
		{271, &submarine_interface::goto_captainscabin},
		{255, &submarine_interface::goto_logbook},
		{272, &submarine_interface::goto_successes},
		{256, &submarine_interface::goto_sonar},
		{257, &submarine_interface::goto_freeview},
		{258, &submarine_interface::goto_TDC},
		{259, &submarine_interface::goto_torpedosettings},
	};
	for (const auto& [text, go] : entries)
		add_screen_selector_entry(texts::get(text), new goto_button(this, go, 0, 0, 256, 32, std::string()));
	// Called only after every entry has been added.
	finish_screen_selector();

	// The mission editor is the sea chart with its edit bar: it opens there.
	if (gm.is_editor())
		current_display = display_map;
	// current_display keeps its initial value unless the editor branch above changed it; the
	// chosen display must be entered before the first frame draws it.
	displays[current_display]->enter(gm.is_day_mode());
	log::instance().append(log::level_debug, "display shown: " + std::to_string(current_display));
	add_loading_screen("submarine interface initialized");
}

submarine_interface::~submarine_interface() = default;

// Maps each enumeration value to its display type; nr_of_displays, or any value no case names,
// ends at the throw after the switch.
std::unique_ptr<user_display> submarine_interface::make_display(display_index i)
{
	switch (i) {
	case display_gauges: return std::make_unique<sub_gauges_display>(*this);
	case display_valves: return std::make_unique<sub_valves_display>(*this);
	case display_periscope: return std::make_unique<sub_periscope_display>(*this);
	case display_uzo: return std::make_unique<sub_uzo_display>(*this);
	case display_bridge: return std::make_unique<sub_bridge_display>(*this);
	case display_map: return std::make_unique<map_display>(*this);
	case display_torpedomanagement: return std::make_unique<sub_torpedo_display>(*this);
	case display_damagecontrol: return std::make_unique<sub_damage_display>(*this);
	case display_captainscabin: return std::make_unique<sub_captainscabin_display>(*this);
	case display_logbook: return std::make_unique<logbook_display>(*this);
	case display_successes: return std::make_unique<sub_soldbuch_display>(*this);
	// The boat's hearing device decides the desk.
	case display_sonar: return make_hydrophone_display(*this, boat().get_hearing_device_type());
	case display_freeview: return std::make_unique<freeview_display>(*this);
	case display_tdc: return std::make_unique<sub_tdc_display>(*this);
	case display_torpedosettings: return std::make_unique<sub_torpsetup_display>(*this);
	case display_recogmanual: return std::make_unique<sub_recogmanual_display>(*this);
	case nr_of_displays: break;
	}
	throw error("submarine interface: no display " + std::to_string(unsigned(i)));
}

submarine& submarine_interface::boat() const
{
	// Relies on the constructor's dynamic_cast check of the same player.
	return *static_cast<submarine*>(mygame->get_player());
}

void submarine_interface::goto_periscope()
{
	// Only a depth strictly greater than periscope depth refuses, e.g. 12 m at a periscope depth
	// of 12 m is allowed.
	if (boat().get_depth() > boat().get_periscope_depth()) {
		add_message(texts::get(28));
		log_periscope_refused("periscope refused", boat().get_depth());
		return;
	}
	set_current_display(display_periscope);
}

bool submarine_interface::bridge_is_awash() const
{
	// A crash-diving boat counts too: it is on its way down with the hatch shut, and stays in
	// that state until deep below periscope depth.
	const submarine& sub = boat();
	return sub.is_submerged() || sub.get_dive_state() == submarine::crash_diving;
}

void submarine_interface::goto_UZO()
{
	if (bridge_is_awash()) {
		add_message(texts::get(27));
		return;
	}
	set_current_display(display_uzo);
}

void submarine_interface::goto_bridge()
{
	if (bridge_is_awash()) {
		add_message(texts::get(27));
		return;
	}
	set_current_display(display_bridge);
}

void submarine_interface::toggle_popup()
{
	// On the TDC display the popup key cycles that display's sub-screens instead of opening a
	// popup.
	if (current_display == display_tdc) {
		static_cast<sub_tdc_display&>(*displays[display_tdc]).next_sub_screen(last_is_day);
		return;
	}
	user_interface::toggle_popup();
	// For whoever watches the program from outside, as with the displays.
	log::instance().append(log::level_debug, current_popup > 0 ? "popup shown: " + std::to_string(current_popup - 1)
								    : std::string("popup hidden"));
}

unsigned submarine_interface::engine_sound_level(int throttle)
{
	// Negative throttle values are engine orders, matching the values process_handling_key sets;
	// the result is the level passed to the diesel sound effect, e.g. -3 gives 60.
	switch (throttle) {
	case -9: return 100;	// reverse full
	case -8: return 66;	// reverse half
	case -7: return 33;	// reverse
	case -6:		// listening speed
	case -5: return 20;
	case -4: return 40;	// slow
	case -3: return 60;	// half
	case -2: return 80;	// full
	case -1: return 100;	// flank
	// Throttle 0 and every positive value give 0, so the sound level drops when the engines stop.
	default: return 0;	// stopped, or a speed in knots (no engine order)
	}
}

void submarine_interface::display() const
{
	// Every sound command waits for the music thread: send the engine's level only when the
	// telegraph changed it.
	const unsigned level = engine_sound_level(boat().get_throttle());
	// Without a music instance the level is not recorded, so it is sent as soon as one exists.
	if (music::instance_ptr() && engine_level_sent != level) {
		music::instance().play_sfx_machine("sub-diesel", level);
		engine_level_sent = level;
	}
	user_interface::display();
	// 0 means the camera is off; n above 0 means the game's camera track n - 1.
	if (torpedocam_track_nr == 0) {
		torpedocam->set_tracked_object(nullptr);
		return;
	}
	// E.g. track number 3 asks for track 2; if that track has no torpedo, the number returns to 0,
	// so repeated camera keys past the last torpedo switch the camera off.
	torpedo* t = mygame->get_torpedo_for_camera_track(torpedocam_track_nr - 1);
	torpedocam->set_tracked_object(t);
	if (t)
		torpedocam->display(*mygame);
	else
		torpedocam_track_nr = 0;
}

void submarine_interface::set_time(double t)
{
	user_interface::set_time(t);
	// The bridge check runs first, so both changes can happen in one call: a boat crash-diving
	// past periscope depth while on the bridge goes to the periscope and then straight on to the
	// map.
	if ((current_display == display_uzo || current_display == display_bridge) && bridge_is_awash())
		set_current_display(display_periscope);
	if (current_display == display_periscope && boat().get_depth() > boat().get_periscope_depth()) {
		// Told, not only shown: the player did not choose the chart.
		add_message(texts::get(28));
		log_periscope_refused("periscope left", boat().get_depth());
		set_current_display(display_map);
	}
}

void submarine_interface::fire_tube(submarine* sub, int tube)
{
	sea_object* target = sub->get_target();
	// A missing target and the boat itself are treated the same: nothing is launched.
	if (!target || target == sub) {
		add_message(texts::get(80));
		log::instance().append(log::level_debug, "no torpedo fired: no target");
		return;
	}
	// A false result from launch_torpedo only posts a message; the logbook entry and sound come
	// after a launch that succeeded.
	if (!sub->launch_torpedo(tube, target)) {
		add_message(texts::get(138));
		log::instance().append(log::level_debug, "no torpedo fired: no loaded tube or no firing solution");
		return;
	}
	log::instance().append(log::level_debug, "torpedo fired");
	add_message(texts::get(49));
	// The logbook line starts with the same text as the message and gains the target's name only
	// if the boat still has a target after the launch.
	std::string line = texts::get(49);
	// Appended piece by piece: GCC 12 warns of an overlapping copy, wrongly, in the
	// optimised " " + string temporaries.
	if (const sea_object* fired_at = sub->get_target()) {
		line += ' ';
		line += texts::get(6);
		line += ": ";
		line += vessel_name(*fired_at);
	}
	mygame->add_logbook_entry(line);
	play_sound_effect("tube-launch", sub->get_pos());
}

void submarine_interface::post(unsigned text_nr)
{
	add_message(texts::get(text_nr));
}

void submarine_interface::post_and_log(unsigned text_nr)
{
	add_message(texts::get(text_nr));
	mygame->add_logbook_entry(texts::get(text_nr));
}

void submarine_interface::process_input(const SDL_Event& event)
{
	// The right button opens the main menu only while it is hidden; once the menu is visible,
	// right clicks go on to user_interface.
	if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_RIGHT && !main_menu_visible) {
		main_menu_visible = true;
		return;
	}
	if (event.type != SDL_KEYDOWN) {
		user_interface::process_input(event);
		return;
	}
	// B opens the valves without consuming the event, so the event still passes through the
	// handler chain below.
	if (event.key.keysym.sym == SDLK_b)
		goto_valves();
	// Short-circuit order decides which action a key bound twice triggers: the earliest handler
	// that returns true wins, and the rest are never asked.
	if (process_display_key(event) || process_handling_key(event) || process_weapons_key(event)
	    || process_view_key(event) || process_gun_key(event) || process_fixed_key(event))
		return;
	user_interface::process_input(event);
}

bool submarine_interface::process_display_key(const SDL_Event& e)
{
	const std::pair<unsigned, void (submarine_interface::*)()> keys[] = {
		{KEY_SHOW_GAUGES_SCREEN, &submarine_interface::goto_gauges},
		{KEY_SHOW_PERISCOPE_SCREEN, &submarine_interface::goto_periscope},
		{KEY_SHOW_UZO_SCREEN, &submarine_interface::goto_UZO},
		{KEY_SHOW_BRIDGE_SCREEN, &submarine_interface::goto_bridge},
		{KEY_SHOW_MAP_SCREEN, &submarine_interface::goto_map},
		{KEY_SHOW_TORPEDO_SCREEN, &submarine_interface::goto_torpedomanagement},
		{KEY_SHOW_DAMAGE_CONTROL_SCREEN, &submarine_interface::goto_damagecontrol},
		// The logbook key leads to the cabin (the logbook lies there), and the success
		// records key to the hydrophones: the boat's own keyboard layout.
		{KEY_SHOW_LOGBOOK_SCREEN, &submarine_interface::goto_captainscabin},
		{KEY_SHOW_SUCCESS_RECORDS_SCREEN, &submarine_interface::goto_sonar},
		{KEY_SHOW_FREEVIEW_SCREEN, &submarine_interface::goto_freeview},
		{KEY_SHOW_TDC_SCREEN, &submarine_interface::goto_TDC},
		{KEY_SHOW_TORPSETUP_SCREEN, &submarine_interface::goto_torpedosettings},
	};
	for (const auto& [action, go] : keys)
		if (is_key(e, action)) {
			(this->*go)();
			return true;
		}
	// Only counts up; display() turns the number into a torpedo or resets it.
	if (is_key(e, KEY_SHOW_TORPEDO_CAMERA)) {
		++torpedocam_track_nr;
		return true;
	}
	return false;
}

bool submarine_interface::process_handling_key(const SDL_Event& e)
{
	submarine& sub = boat();
	struct rudder_order
	{
		unsigned action;
		double rudder;
		unsigned text;
	};
	// Rudder values run from -2 (hard left) to 2 (hard right); the third field is the texts id
	// posted.
	const rudder_order rudders[] = {
		{KEY_RUDDER_LEFT, -1, 33}, {KEY_RUDDER_HARD_LEFT, -2, 35},
		{KEY_RUDDER_RIGHT, 1, 34}, {KEY_RUDDER_HARD_RIGHT, 2, 36},
	};
	for (const rudder_order& r : rudders)
		if (is_key(e, r.action)) {
			sub.set_rudder(r.rudder);
			post(r.text);
			return true;
		}
	// Up is negative on the planes; plain and hard orders in one direction post the same text.
	const rudder_order planes[] = {
		{KEY_RUDDER_UP, -0.5, 37}, {KEY_RUDDER_HARD_UP, -1, 37},
		{KEY_RUDDER_DOWN, 0.5, 38}, {KEY_RUDDER_HARD_DOWN, 1, 38},
	};
	for (const rudder_order& p : planes)
		if (is_key(e, p.action)) {
			sub.set_planes_to(p.rudder);
			post(p.text);
			return true;
		}
	if (is_key(e, KEY_CENTER_RUDDERS)) {
		sub.set_rudder(0);
		sub.set_planes_to(0);
		post(42);
		return true;
	}
	struct throttle_order
	{
		unsigned action;
		int throttle;
		unsigned text;
	};
	// These throttle values are the ones engine_sound_level knows, e.g. slow sets -4 and sounds at
	// 40, stop sets 0 and is silent.
	const throttle_order throttles[] = {
		{KEY_THROTTLE_LISTEN, -6, 139},	{KEY_THROTTLE_SLOW, -4, 43},	     {KEY_THROTTLE_HALF, -3, 44},
		{KEY_THROTTLE_FULL, -2, 45},	{KEY_THROTTLE_FLANK, -1, 46},	     {KEY_THROTTLE_STOP, 0, 47},
		{KEY_THROTTLE_REVERSE, -7, 48}, {KEY_THROTTLE_REVERSEHALF, -8, 140}, {KEY_THROTTLE_REVERSEFULL, -9, 141},
	};
	for (const throttle_order& t : throttles)
		if (is_key(e, t.action)) {
			sub.set_throttle(t.throttle);
			post(t.text);
			return true;
		}
	return false;
}

bool submarine_interface::process_weapons_key(const SDL_Event& e)
{
	submarine& sub = boat();
	if (is_key(e, KEY_FIRE_TORPEDO)) {
		fire_tube(&sub, -1);
		return true;
	}
	const unsigned tube_keys[] = {KEY_FIRE_TUBE_1, KEY_FIRE_TUBE_2, KEY_FIRE_TUBE_3,
				      KEY_FIRE_TUBE_4, KEY_FIRE_TUBE_5, KEY_FIRE_TUBE_6};
	// Tube keys 1 to 6 fire tubes 0 to 5; the general fire key above passes -1.
	for (int tube = 0; tube < 6; ++tube)
		if (is_key(e, tube_keys[tube])) {
			fire_tube(&sub, tube);
			return true;
		}
	if (is_key(e, KEY_SELECT_TARGET)) {
		// Picks the contact lying along the current view bearing.
		sea_object* t = mygame->contact_in_direction(&sub, get_absolute_bearing());
		if (t) {
			sub.set_target(t);
			post_and_log(50);
			log::instance().append(log::level_debug, "target selected");
			// The range is cut to whole metres by the conversion to long.
			log::instance().append(log::level_debug,
					       "target range: " + std::to_string(long(sub.bearing_and_range_to(*t).second)) + " m");
		} else {
			post(51);
			log::instance().append(log::level_debug, "no target in view");
		}
		return true;
	}
	if (is_key(e, KEY_SCOPE_UP_DOWN)) {
		if (sub.is_scope_up()) {
			sub.scope_down();
			post(54);
		} else {
			sub.scope_up();
			post(55);
		}
		return true;
	}
	if (is_key(e, KEY_CRASH_DIVE)) {
		post_and_log(41);
		sub.crash_dive();
		return true;
	}
	if (is_key(e, KEY_GO_TO_SNORKEL_DEPTH)) {
		// Without a snorkel both snorkel keys are still used up, but nothing happens and no
		// message is posted.
		if (sub.has_snorkel()) {
			// Snorkel depth is cut to whole metres for dive_to_depth.
			sub.dive_to_depth(unsigned(sub.get_snorkel_depth()));
			post(12);
			mygame->add_logbook_entry(texts::get(97));
		}
		return true;
	}
	if (is_key(e, KEY_TOGGLE_SNORKEL)) {
		if (sub.has_snorkel()) {
			if (sub.is_snorkel_up()) {
				sub.snorkel_down();
				post_and_log(96);
			} else {
				sub.snorkel_up();
				post_and_log(95);
			}
		}
		return true;
	}
	if (is_key(e, KEY_SET_HEADING_TO_VIEW)) {
		sub.head_to_course(get_absolute_bearing(), 0, true);
		char course[32];
		std::snprintf(course, sizeof course, "%.1f", get_absolute_bearing().value());
		log::instance().append(log::level_debug, std::string("course ordered: ") + course);
		log::instance().append(log::level_debug, panel_status());
		return true;
	}
	if (is_key(e, KEY_IDENTIFY_TARGET)) {
		if (const sea_object* t = sub.get_target()) {
			const std::string line = texts::get(79) + vessel_name(*t);
			add_message(line);
			mygame->add_logbook_entry(line);
			// Whoever watches a game from outside learns which ship it is (a damaged one is
			// the one hit before), where it lies from the bow, and whether the fire-control
			// computer's bearing dial has caught up with it: a torpedo fired before then misses.
			const tdc& fire_control = sub.get_tdc();
			// Folded below with min(off, 360 - off), so a difference of 350 degrees logs as 10.
			const double off = (fire_control.bearing - fire_control.bearing_dial).value();
			const auto [to_target, range] = sub.bearing_and_range_to(*t);
			log::instance().append(log::level_debug,
					       "target identified: " + vessel_name(*t) + ", damage "
						       + std::to_string(t->calc_damage()) + " %, range " + std::to_string(long(range))
						       + " m, bearing "
						       + std::to_string(long((to_target - sub.get_heading()).value() + 0.5) % 360)
						       + " deg, dial off " + std::to_string(long(std::min(off, 360.0 - off) + 0.5))
						       + " deg");
		} else {
			post(80);
		}
		return true;
	}
	if (is_key(e, KEY_GO_TO_PERISCOPE_DEPTH)) {
		post_and_log(40);
		sub.dive_to_depth(unsigned(sub.get_periscope_depth()));
		return true;
	}
	if (is_key(e, KEY_GO_TO_SURFACE)) {
		sub.dive_to_depth(0);
		post_and_log(39);
		return true;
	}
	return false;
}

bool submarine_interface::process_view_key(const SDL_Event& e)
{
	if (is_key(e, KEY_SET_VIEW_TO_HEADING)) {
		// In relative mode the view's zero is already the heading, so 0 is used; otherwise the
		// boat's absolute heading is.
		bearing = bearing_is_relative ? angle(0) : boat().get_heading();
		return true;
	}
	const std::pair<unsigned, double> turns[] = {
		{KEY_TURN_VIEW_LEFT, -1}, {KEY_TURN_VIEW_LEFT_FAST, -10},
		{KEY_TURN_VIEW_RIGHT, 1}, {KEY_TURN_VIEW_RIGHT_FAST, 10},
	};
	for (const auto& [action, degrees] : turns)
		if (is_key(e, action)) {
			// Plain keys turn the view 1 degree and fast keys 10, left being negative.
			add_bearing(angle(degrees));
			return true;
		}
	if (is_key(e, KEY_TIME_SCALE_UP)) {
		// The message and the log lines come only when the scale actually changed, e.g. not at the
		// top of its range.
		if (time_scale_up()) {
			post(31);
			log_time_scale(time_scaling());
			log::instance().append(log::level_debug, panel_status());
		}
		return true;
	}
	if (is_key(e, KEY_TIME_SCALE_DOWN)) {
		if (time_scale_down()) {
			post(32);
			log_time_scale(time_scaling());
			log::instance().append(log::level_debug, panel_status());
		}
		return true;
	}
	return false;
}

bool submarine_interface::process_gun_key(const SDL_Event& e)
{
	submarine& sub = boat();
	if (is_key(e, KEY_FIRE_DECK_GUN)) {
		// A boat without a deck gun uses the key up without any message.
		if (!sub.has_deck_gun())
			return true;
		if (sub.is_submerged()) {
			post(27);
			return true;
		}
		const sea_object* target = sub.get_target();
		if (!target || target == &sub) {
			post(80);
			return true;
		}
		// Each result from -1 to 4 posts its own text; any other value posts nothing.
		switch (sub.fire_shell_at(*target)) {
		case -1: post(218); break;
		case 0: post(219); break;
		case 1: post(270); break;
		case 2: post(text_gun_not_ready); break;
		case 3: post(text_gun_not_manned); break;
		case 4: post(text_gun_blind_spot); break;
		default: break;	// no guns
		}
		return true;
	}
	if (is_key(e, KEY_TOGGLE_MAN_DECK_GUN)) {
		if (!sub.has_deck_gun()) {
			post(269);
			return true;
		}
		if (sub.is_submerged()) {
			post(27);
			return true;
		}
		// Manning or leaving the gun moves the crew: only with Shift held, against slips.
		if (!(e.key.keysym.mod & KMOD_SHIFT))
			return true;
		// A message is posted only when unman_guns or man_guns reports success.
		if (sub.is_gun_manned()) {
			if (sub.unman_guns())
				post(126);
		} else if (sub.man_guns()) {
			post(text_gun_crew_going_up);
		}
		return true;
	}
	if (is_key(e, KEY_TAKE_SCREENSHOT)) {
		system::instance().screenshot(std::string());
		return true;
	}
	return false;
}

bool submarine_interface::process_fixed_key(const SDL_Event& e)
{
	// These keys are fixed rather than taken from the configuration, and this handler runs last,
	// so a configured action on the same key takes precedence.
	switch (e.key.keysym.sym) {
	case SDLK_ESCAPE:
		request_abort(true);
		return true;
	case SDLK_r:
		// The particle appears 5 units above the boat's position on the z axis.
		mygame->spawn_particle(new fireworks_particle(boat().get_pos() + vector3t<double>(0, 0, 5)));
		return true;
	case SDLK_PAUSE:
		toggle_pause();
		return true;
	default:
		return false;
	}
}
