/*
 * Draws the two screens of the torpedo data computer and turns mouse presses into computer
 * settings. Each screen has its own picture-set class, built by enter for the chosen light and
 * destroyed by leave. next_sub_screen flips screen1_active and rebuilds, so only the shown
 * screen's set exists. display and process_input throw when that set isn't loaded, so enter must
 * come first. angles_of turns a computer state into the pointer angles both screens draw. Screen 1
 * input sets the additional parallax; screen 2 input selects tubes, fires and switches auto mode.
 */
#include "stations/sub_tdc_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/tube_orders.h"
#include "vessels/submarine.h"
#include "vessels/tdc.h"
#include "world/game.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// 1 m/s is 3600 m per hour, or 3600 / 1852 ≈ 1.944 knots.
constexpr double ms_to_kn = 3600.0 / 1852.0;

// Dial scales of the computer's instruments (degrees per unit and the angle at zero).
constexpr dial_scale speed_scale_kn{0, 55, 6, 15};		// torpedo and target speed
constexpr dial_scale parallax_scale_deg{-26, 26, 6, 0};	// parallax with the correction
constexpr dial_scale parallax_marker_scale_deg{-25, 25, 6, -90};	// the user's correction
constexpr dial_scale runtime_sec_scale{0, 60, 6, 0};		// one turn a minute
constexpr dial_scale runtime_min_scale{0, 3600, 0.1, 0};	// one turn an hour
constexpr dial_scale range_scale_m{300, 11000, 1, 0};		// clamp only; the angle is a root
/// Largest correction the parallax dial can set, degrees.
constexpr double max_additional_parallax_deg = 25;
/// Margin around the parallax pointer's reach where a press still acts.
constexpr int parallax_margin = 20;

// The parallax dial's centre and the pointer's reach above it (its picture's top).
constexpr int parallax_cx = 846, parallax_cy = 201, parallax_top = 104;

// x of tube lamp i on screen 2; every lamp stands at y 605.
constexpr std::array<int, 6> tubelightcoordx = {81, 203, 324, 446, 569, 693};
constexpr int tubelight_y = 605;

// Message lines of a press on the fire button when the selected tube can't fire.
constexpr unsigned text_tube_empty = 1401, text_tube_busy = 1402;

// A text of the common table with the tube's number (counted from 1) at its "{}".
std::string tube_text(unsigned nr, unsigned tube)
{
	// Tube 0 is written as "1".
	return texts::fill(texts::get(nr, texts::common), {std::to_string(tube + 1)});
}


// One turn per `per` degrees of the value: the fine pointer of a coarse dial.
double fine_deg(double v, double per)
{
	// Takes the remainder of v divided by per and scales it to a full turn. For v = 237 and per =
	// 10, the remainder 7 gives 252°; for v = −3 the remainder stays −3, giving −108°.
	return (v - per * std::trunc(v / per)) * 360.0 / per;
}

}

// ---- the picture sets

class sub_tdc_display::scheme_screen1
{
public:
	explicit scheme_screen1(bool is_day)
	{
		// The file prefix depends on is_day, so both screens have day and red-light pictures.
		const std::string p = light_prefix("TDCScreen1", is_day);
		background = load_station_image(p + "_Base_image.jpg|png");
		// The last two numbers of each pointer are the point it turns about, as the parallax pair
		// shows with parallax_cx and parallax_cy.
		aob_ptr.set(p + "_Lagenwinkel_pointer_rotating.png", 484, 426, 512, 551);
		aob_inner.set(p + "_AngleOnBow_innerdial_rotating.png", 417, 456, 512, 550);
		spread_ptr.set(p + "_Facherwinkel_pointer_rotating.png", 799, 502, 846, 527);
		// The spread pointer and the user's marker share one centre, (846, 527).
		spread_mkr.set(p + "_Facherwinkel_usermarker_rotating.png", 950, 512, 846, 527);
		// Only a position: this picture is drawn without rotation.
		firesolution_ptr.set(p + "_firesolution_slidingscale_pointer.png", 206, 418);
		parallax_ptr.set(p + "_parallaxwinkel_pointer_rotating.png", 820, parallax_top, parallax_cx, parallax_cy);
		parallax_mkr.set(p + "_parallaxwinkel_usermarker_rotating.png", 952, 186, parallax_cx, parallax_cy);
		runtime_min_ptr.set(p + "_TorpedoLaufzeit_pointer_minutes_rotating.png", 175, 484, 195, 563);
		runtime_sec_ptr.set(p + "_TorpedoLaufzeit_pointer_seconds_rotating.png", 170, 465, 195, 563);
		torpspeed_inner.set(p + "_TorpGeschwindigkeit_innerdial_rotating.png", 406, 83, 512, 187);
		targetpos_ptr.set(p + "_Zielposition_pointer_rotating.png", 158, 86, 183, 183);
		targetspeed_ptr.set(p + "_ZielTorpGeschwindigkeit_pointer_rotating.png", 484, 62, 511, 187);
	}

	std::unique_ptr<image> background;
	pointer_dial aob_ptr, aob_inner, spread_ptr, spread_mkr;
	fixed_tex firesolution_ptr;
	pointer_dial parallax_ptr, parallax_mkr, runtime_min_ptr, runtime_sec_ptr, torpspeed_inner, targetpos_ptr,
		targetspeed_ptr;
};

class sub_tdc_display::scheme_screen2
{
public:
	explicit scheme_screen2(bool is_day)
	{
		const std::string p = light_prefix("TDCScreen2", is_day);
		background = load_station_image(p + "_base_image.jpg");
		for (unsigned i = 0; i < tubelight.size(); ++i)
			tubelight[i].set(p + "_tube" + std::to_string(i + 1) + "_on.png", tubelightcoordx[i], tubelight_y);
		firebutton.set(p + "_FireButton_ON.png", 68, 92);
		// Picture 0 is manual, picture 1 automatic, matching draw(t.auto_mode ? 1 : 0).
		mode.set({p + "_AutoManualKnob_manualmode.png", p + "_AutoManualKnob_automode.png"}, 900, 285);
		hgyro_ptr.set(p + "_HGyro_pointer_main_rotating.png", 383, 406, 431, 455);
		hgyro_fine.set(p + "_HGyro_pointer_refinement_rotating.png", 188, 378, 212, 455);
		brightness_ptr.set(p + "_Brightness_dial_pointer_rotating.png", 897, 478, 911, 526);
		vgyro_ptr.set(p + "_VGyro_pointer_main_rotating.png", 695, 373, 721, 453);
		vgyro_fine.set(p + "_VGyro_pointer_refinement_rotating.png", 696, 152, 721, 233);
		targetrange_ptr.set(p + "_Zielentfernung_pointer_rotating.png", 317, 98, 341, 194);
		// Loaded with the set (the panel has its place) but not drawn yet.
		targetrange_mkr.set(p + "_Zielentfernung_user_marker_rotating.png", 325, 295, 341, 194);
	}

	std::unique_ptr<image> background;
	std::array<lamp, 6> tubelight;
	lamp firebutton;
	switch_pics mode;	// position 0 manual, 1 automatic
	pointer_dial hgyro_ptr, hgyro_fine, brightness_ptr, vgyro_ptr, vgyro_fine, targetrange_ptr, targetrange_mkr;
};

// ---- the station

sub_tdc_display::sub_tdc_display(user_interface& ui) : user_display(ui)
{
}

sub_tdc_display::~sub_tdc_display() = default;

void sub_tdc_display::enter(bool is_day)
{
	// Only the active screen's set is built; the other stays null.
	if (screen1_active)
		scheme1 = std::make_unique<scheme_screen1>(is_day);
	else
		scheme2 = std::make_unique<scheme_screen2>(is_day);
}

void sub_tdc_display::leave()
{
	scheme1.reset();
	scheme2.reset();
}

void sub_tdc_display::next_sub_screen(bool is_day)
{
	screen1_active = !screen1_active;
	// leave resets both sets before the new one is built, so the old screen's pictures are freed.
	leave();
	enter(is_day);
}

sub_tdc_display::pointer_angles sub_tdc_display::angles_of(const tdc& t, double heading_deg)
{
	pointer_angles a{};
	const double aob = half_turn_deg(t.angleonthebow.raw());
	a.torpspeed_inner = speed_scale_kn.angle_of(t.torpedo_speed * ms_to_kn);
	// The inner disc turns once for every 10° of angle on the bow, against the pointer. fmod keeps
	// the sign: 47° gives 7 × −36 = −252°, and −47° gives 252°.
	a.aob_inner = std::fmod(aob, 10.0) * -36.0;
	a.aob = aob;
	// The parallax pointer shows the computed parallax plus the user's correction; the marker
	// shows the correction alone.
	a.parallax = parallax_scale_deg.angle_of(half_turn_deg(t.parallaxangle.raw() + t.additional_parallaxangle.raw()));
	a.parallax_marker = parallax_marker_scale_deg.angle_of(half_turn_deg(t.additional_parallaxangle.raw()));
	// A run time that is infinite, NaN or negative shows as zero.
	const double T = std::isfinite(t.torpedo_runtime) ? std::max(0.0, t.torpedo_runtime) : 0.0;
	// Each pointer gets the run time's remainder within its own turn. For T = 125 s the seconds
	// pointer is given 5 and the minutes pointer 125.
	a.runtime_sec = runtime_sec_scale.angle_of(T - 60.0 * std::trunc(T / 60.0));
	a.runtime_min = runtime_min_scale.angle_of(T - 3600.0 * std::trunc(T / 3600.0));
	// The target's bearing relative to the bow: bearing 90° with heading 30° gives 60°.
	a.targetpos = turn_deg(t.bearing_dial.raw() - heading_deg);
	a.targetspeed = speed_scale_kn.angle_of(t.target_speed * ms_to_kn);
	const double L = turn_deg(t.lead_angle.raw());
	a.hgyro = L;
	// Like the target course below, the fine pointer turns once for every 10° of lead angle.
	a.hgyro_fine = fine_deg(L, 10);
	const double C = turn_deg(t.get_target_course().raw());
	a.vgyro = C;
	a.vgyro_fine = fine_deg(C, 10);
	// The square of the angle grows linearly with the range: 10 degrees at 300 m, 350 at
	// 10 km.
	const double D = range_scale_m.clamp(t.target_distance);
	// D = 300 gives √(3785.57 − 3685.57) = √100 = 10. D = 10000 gives √122500 = 350. The clamp to
	// at least 300 keeps the value under the root positive.
	a.targetrange = std::sqrt(D * 12.61855670103 - 3685.567010309);
	return a;
}

bool sub_tdc_display::parallax_from_mouse(int x, int y, double& additional_deg)
{
	// The reach is 201 − 104 + 20 = 117, so a press counts within a 234-pixel square around the
	// dial's centre.
	const int reach = parallax_cy - parallax_top + parallax_margin;
	if (std::abs(x - parallax_cx) > reach || std::abs(y - parallax_cy) > reach)
		return false;
	// Screen y grows downwards; flipping it makes up positive for the angle.
	const double dx = x - parallax_cx, dy = parallax_cy - y;	// y up
	const double direction = angle(vector2t<double>(dx, dy)).value_signed();
	// Six degrees of dial equal one degree of correction, matching the marker's scale. A press at
	// 60° from the centre gives 10; one beyond 150° either way clamps to ±25.
	additional_deg = std::clamp(direction / 6.0, -max_additional_parallax_deg, max_additional_parallax_deg);
	return true;
}

void sub_tdc_display::display(game& gm) const
{
	// The scheme is missing when display comes before enter or after leave.
	if ((screen1_active && !scheme1) || (!screen1_active && !scheme2))
		throw error("sub_tdc_display::display without scheme!");
	if (screen1_active)
		display_screen1(gm);
	else
		display_screen2(gm);
}

void sub_tdc_display::display_screen1(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	const submarine& sub = player_submarine(gm, "sub_tdc_display");
	const pointer_angles a = angles_of(sub.get_tdc(), sub.get_heading().raw());
	const scheme_screen1& s = *scheme1;
	// The two inner discs lie under the panel and show through its windows.
	s.torpspeed_inner.draw_at(a.torpspeed_inner);
	s.aob_inner.draw_at(a.aob_inner);
	s.background->draw(0, 0);
	s.aob_ptr.draw_at(a.aob);
	s.spread_ptr.draw_at(spread_pointer_deg);
	s.spread_mkr.draw_at(spread_marker_deg);
	s.firesolution_ptr.draw();
	s.parallax_ptr.draw_at(a.parallax);
	s.parallax_mkr.draw_at(a.parallax_marker);
	s.runtime_sec_ptr.draw_at(a.runtime_sec);
	s.runtime_min_ptr.draw_at(a.runtime_min);
	s.targetpos_ptr.draw_at(a.targetpos);
	s.targetspeed_ptr.draw_at(a.targetspeed);
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

void sub_tdc_display::display_screen2(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	const submarine& sub = player_submarine(gm, "sub_tdc_display");
	const tdc& t = sub.get_tdc();
	const scheme_screen2& s = *scheme2;
	s.background->draw(0, 0);
	const unsigned selected = tube_orders_of(ui, "sub_tdc_display").get_selected_tube();
	const double g = gm.get_time();
	for (unsigned i = 0; i < s.tubelight.size(); ++i) {
		// A lamp is lit while its tube is ready.
		bool lit = sub.is_tube_ready(i);
		// A fresh selection blinks: a quarter second dark, a quarter second lit.
		if (lit && i == selected && g <= tube_select_time + tube_blink_s)
			lit = int(std::trunc((g - tube_select_time) * 4)) % 2 == 1;
		s.tubelight[i].draw(lit);
	}
	// The fire button lights only when the selected tube is ready and the computer has a valid
	// solution.
	s.firebutton.draw(sub.is_tube_ready(selected) && t.valid_solution);
	s.mode.draw(t.auto_mode ? 1 : 0);
	const pointer_angles a = angles_of(t, sub.get_heading().raw());
	s.hgyro_ptr.draw_at(a.hgyro);
	s.hgyro_fine.draw_at(a.hgyro_fine);
	s.vgyro_ptr.draw_at(a.vgyro);
	s.vgyro_fine.draw_at(a.vgyro_fine);
	s.targetrange_ptr.draw_at(a.targetrange);
	s.brightness_ptr.draw_at(brightness_deg);
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

void sub_tdc_display::process_input(game& gm, const SDL_Event& event)
{
	if ((screen1_active && !scheme1) || (!screen1_active && !scheme2))
		throw error("sub_tdc_display::process_input without scheme!");
	if (screen1_active)
		input_screen1(gm, event);
	else
		input_screen2(gm, event);
}

void sub_tdc_display::input_screen1(game& gm, const SDL_Event& event)
{
	int x = 0, y = 0;
	if (event.type == SDL_MOUSEBUTTONDOWN) {
		x = event.button.x;
		y = event.button.y;
	} else if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON(1))) {
		x = event.motion.x;
		y = event.motion.y;
	} else {
		return;
	}
	double additional = 0;
	// Presses outside the dial's square leave the correction unchanged.
	if (parallax_from_mouse(x, y, additional))
		player_submarine(gm, "sub_tdc_display").get_tdc().set_additional_parallaxangle(angle(additional));
}

void sub_tdc_display::input_screen2(game& gm, const SDL_Event& event)
{
	if (event.type != SDL_MOUSEBUTTONDOWN)
		return;
	const int x = event.button.x, y = event.button.y;
	submarine& sub = player_submarine(gm, "sub_tdc_display");
	tube_orders& orders = tube_orders_of(ui, "sub_tdc_display");
	const scheme_screen2& s = *scheme2;
	// Only tubes that exist and have a lamp can be selected, at most six.
	const unsigned nr_tubes = std::min<unsigned>(sub.get_nr_of_bow_tubes() + sub.get_nr_of_stern_tubes(),
						     unsigned(s.tubelight.size()));
	for (unsigned i = 0; i < nr_tubes; ++i)
		if (s.tubelight[i].contains(x, y)) {
			orders.select_tube(i);
			// The computer solves for the chosen tube's torpedo.
			sub.aim_tdc_with_tube(i);
			tube_select_time = gm.get_time();
		}
	if (s.firebutton.contains(x, y)) {
		const unsigned tube = orders.get_selected_tube();
		// A tube without a loaded torpedo can't fire; say why instead of trying.
		if (tube < sub.get_nr_of_bow_tubes() + sub.get_nr_of_stern_tubes() && !sub.is_tube_ready(tube)) {
			const bool empty = sub.get_torp_in_tube(tube).status == submarine::stored_torpedo::st_empty;
			ui.add_message(tube_text(empty ? text_tube_empty : text_tube_busy, tube));
			return;
		}
		orders.fire_tube(&sub, int(tube));
	} else if (s.mode.contains(x, y, 0)) {
		tdc& t = sub.get_tdc();
		// Each press on the knob flips between manual and automatic.
		t.auto_mode = !t.auto_mode;
	}
}
