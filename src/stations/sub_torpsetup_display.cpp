/*
 * Draws and edits the launch settings kept with the selected tube's torpedo place. enter() builds
 * a scheme of day or red-light pictures and leave() drops it; display and process_input throw
 * without one. Each frame, angles_of turns the setup and the game time into dial positions, and
 * the layers drawn before the panel show only through its windows. A press either picks a knob to
 * drag or throws a switch by the half or third that was hit. Moving the mouse with the left button
 * held turns the picked knob, and apply_knob writes the setting that the knob's angle orders.
 */
#include "stations/sub_torpsetup_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/tube_orders.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

namespace {

// The switches' places (top-left corners of their pictures).
constexpr int firstturn_x = 64, firstturn_y = 574;
constexpr int secrange_x = 803, secrange_y = 552;
constexpr int preheat_x = 730, preheat_y = 377;
constexpr int torpspeed_x = 834, torpspeed_y = 251;

// Settings a knob orders.
constexpr unsigned min_primaryrange_m = 1600, max_primaryrange_m = 3200, primaryrange_step_m = 100;
// (3200 - 1600) / 100 + 1 = 17 selectable ranges, from 1600 m to 3200 m.
constexpr unsigned nr_primaryranges = (max_primaryrange_m - min_primaryrange_m) / primaryrange_step_m + 1;
constexpr double max_rundepth_m = 25;

// Dial scales: the run-length disc turns back a degree per 5 m above 1600 m; the turn
// angle disc 1.8 degrees per degree; the run-depth pointer 12 degrees a metre from 30.
constexpr dial_scale primrunlen_scale_m{1500, 3200, -0.2, 320};
constexpr dial_scale turnangle_scale_deg{0, 180, -1.8, 0};
constexpr dial_scale rundepth_scale_m{0, max_rundepth_m, 12, 30};

// Periods of the time-driven indicators, s.
constexpr double tempscale_period_s = 35, torpspeed_period_s = 55, range_sweep_period_s = 32;


}

// Holds every picture for one light setting. It lives from enter() to leave(), so a change of
// light means building a new one.
class sub_torpsetup_display::scheme
{
public:
	explicit scheme(bool is_day)
	{
		// Every file name starts with this prefix, so the day and red-light schemes differ only in
		// the prefix.
		const std::string p = light_prefix("torpsetup", is_day, "_daylight", "_redlight");
		background = load_station_image(p + "_background.jpg|png");
		rundepth_ptr.set(p + "_rundepthptr.png", 609, 66, 638, 169);
		secrange_ptr.set(p + "_secondaryrangeptr.png", 228, 157, 257, 262);
		primrange_ptr.set(p + "_primaryrangeptr.png", 241, 90, 260, 263);
		torpspeed_ptr.set(p + "_torpspeed.png", 541, 77, 636, 172);
		turnangle_ptr.set(p + "_turnangle.png", 469, 508, 619, 658);
		primrunlen_ptr.set(p + "_primaryrunlength.png", 231, 508, 381, 658);
		speed.set({p + "_speedslow.png", p + "_speedmedium.png", p + "_speedhigh.png"}, torpspeed_x, torpspeed_y);
		turn.set({p + "_turnright.png", p + "_turnleft.png"}, firstturn_x, firstturn_y);
		secrange.set({p + "_secondaryrange_long.png", p + "_secondaryrange_short.png"}, secrange_x, secrange_y);
		preheat.set({p + "_preheatoff.png", p + "_preheaton.png"}, preheat_x, preheat_y);
		tempscale = load_station_texture(p + "_tempscale.png");
		// The knob strips are indexed by knob_nr, as is the member knobs, so knobs[k] here is
		// drawn at the angle of knobs[k] there.
		knobs[primary_range].set_strip(p + "_primaryrangeknobs.png", 277, 571);
		knobs[turn_angle].set_strip(p + "_turnangleknobs.png", 528, 571);
		knobs[run_depth].set_strip(p + "_rundepthknobs.png", 819, 17);
	}

	std::unique_ptr<image> background;
	pointer_dial rundepth_ptr, secrange_ptr, primrange_ptr, torpspeed_ptr, turnangle_ptr, primrunlen_ptr;
	switch_pics speed;	// 0 slow, 1 medium, 2 fast
	switch_pics turn;	// 0 right, 1 left
	switch_pics secrange;	// 0 long, 1 short
	switch_pics preheat;	// 0 off, 1 on
	std::unique_ptr<texture> tempscale;
	std::array<knob, 3> knobs;
};

sub_torpsetup_display::sub_torpsetup_display(user_interface& ui) : user_display(ui)
{
}

sub_torpsetup_display::~sub_torpsetup_display() = default;

void sub_torpsetup_display::enter(bool is_day)
{
	myscheme = std::make_unique<scheme>(is_day);
}

void sub_torpsetup_display::leave()
{
	myscheme.reset();
}

// For t >= 0: at t = 40 the thermometer phase is 5 s, 5 * 435 / 35 + 36 = 98.1, truncated to 98,
// so y = 549 - 98 = 451. The speed disc turns from 0 to -330 degrees once every 55 s. The range
// sweep phase is 8 s, giving 100 degrees.
sub_torpsetup_display::pointer_angles sub_torpsetup_display::angles_of(const torpedo::setup& s, double t)
{
	pointer_angles a{};
	const double temp_phase = t - tempscale_period_s * std::trunc(t / tempscale_period_s);
	a.tempscale_y = 549 - std::trunc(temp_phase * 435 / tempscale_period_s + 36);
	a.torpspeed = -(t - torpspeed_period_s * std::trunc(t / torpspeed_period_s)) * 330 / torpspeed_period_s;
	a.primrunlen = primrunlen_scale_m.angle_of(double(s.primaryrange));
	a.turnangle = turnangle_scale_deg.angle_of(turn_deg(s.turnangle.raw()));
	a.rundepth = rundepth_scale_m.angle_of(s.rundepth);
	// Both range pointers sweep 20 to 340 degrees in each period, 10 degrees a second.
	const double u = t - range_sweep_period_s * std::trunc(t / range_sweep_period_s);
	a.secrange = 20 + 10 * u;
	a.primrange = 20 + 10 * u;
	return a;
}

// Primary range at a = 180: trunc(17 * 180 / 360) = 8, so 1600 + 800 = 2400 m. Turn angle: a in
// 0..89 gives 90 degrees and a in 90..179 gives 180 degrees. Run depth at a = 144: 25 * 144 / 360
// = 10 m.
void sub_torpsetup_display::apply_knob(unsigned k, float a, torpedo::setup& s)
{
	switch (k) {
	case primary_range:
		if (a <= 0)
			s.primaryrange = min_primaryrange_m;
		else if (a >= 359)
			s.primaryrange = max_primaryrange_m;
		else
			s.primaryrange = min_primaryrange_m + primaryrange_step_m * unsigned(std::trunc(float(nr_primaryranges) * a / 360.0f));
		break;
	case turn_angle:
		s.turnangle = angle(90.0 * (std::trunc(std::clamp(a, 0.0f, 179.0f) / 90.0) + 1));
		break;
	case run_depth:
		s.rundepth = std::clamp(max_rundepth_m * a / 360.0, 0.0, max_rundepth_m);
		break;
	default:
		break;
	}
}

// The drawing order matters. The discs come first, then the background hides them except at its
// windows, and then the switches, knobs and pointers are drawn on top of the panel.
void sub_torpsetup_display::display(game& gm) const
{
	if (!myscheme)
		throw error("sub_torpsetup_display::display without scheme!");
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	submarine& sub = player_submarine(gm, "sub_torpsetup_display");
	const torpedo::setup& set = sub.get_torp_in_tube(tube_orders_of(ui, "sub_torpsetup_display").get_selected_tube()).setup;
	const pointer_angles a = angles_of(set, gm.get_time());
	const scheme& s = *myscheme;
	// The thermometer and the three discs lie under the panel, seen through its windows.
	s.tempscale->draw(364, int(a.tempscale_y));
	s.torpspeed_ptr.draw_at(a.torpspeed);
	s.primrunlen_ptr.draw_at(a.primrunlen);
	s.turnangle_ptr.draw_at(a.turnangle);
	s.background->draw(0, 0);
	// Limiting the value to 2 keeps the index within the three speed pictures.
	s.speed.draw(std::min(set.torpspeed, 2u));
	s.turn.draw(set.initialturn_left ? 1 : 0);
	s.secrange.draw(set.short_secondary_run ? 1 : 0);
	s.preheat.draw(set.preheating ? 1 : 0);
	for (unsigned k = 0; k < s.knobs.size(); ++k)
		s.knobs[k].draw(knobs[k].angle);
	s.rundepth_ptr.draw_at(a.rundepth);
	s.secrange_ptr.draw_at(a.secrange);
	s.primrange_ptr.draw_at(a.primrange);
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

void sub_torpsetup_display::process_input(game& gm, const SDL_Event& event)
{
	if (!myscheme)
		throw error("sub_torpsetup_display::process_input without scheme!");
	submarine& sub = player_submarine(gm, "sub_torpsetup_display");
	// This is a reference into the submarine's stored place, so every click writes straight into
	// the setup that a later launch uses.
	torpedo::setup& set = sub.get_torp_in_tube(tube_orders_of(ui, "sub_torpsetup_display").get_selected_tube()).setup;
	const scheme& s = *myscheme;
	if (event.type == SDL_MOUSEBUTTONDOWN) {
		const int x = event.button.x, y = event.button.y;
		// Each press first drops any drag. A hit on a knob returns before the switches are tested,
		// so a press can never both pick a knob and throw a switch.
		dragged_knob = no_knob;
		for (unsigned k = 0; k < s.knobs.size(); ++k)
			if (s.knobs[k].contains(x, y)) {
				dragged_knob = int(k);
				return;
			}
		// The switches are tested with a margin, in the order turn, secondary range, preheat,
		// speed; the first hit wins.
		const int m = switch_margin;
		if (s.turn.contains(x, y, m)) {
			// The left half of the switch picture orders a left first turn, and the right half a
			// right turn.
			set.initialturn_left = x < firstturn_x + s.turn.first().width() / 2;
		} else if (s.secrange.contains(x, y, m)) {
			set.short_secondary_run = x < secrange_x + s.secrange.first().width() / 2;
		} else if (s.preheat.contains(x, y, m)) {
			// The upper half turns preheating on, and the lower half turns it off.
			set.preheating = y < preheat_y + s.preheat.first().height() / 2;
		} else if (s.speed.contains(x, y, m)) {
			// Thirds of the switch from the top: fast, medium, slow.
			const int q = int(std::floor(3.0 * (y - torpspeed_y) / s.speed.first().height()));
			// At half the picture's height q = 1, which means medium. A press above the picture,
			// within the margin, gives q <= 0 and so fast; q >= 2 gives slow.
			set.torpspeed = q <= 0 ? 2 : q == 1 ? 1 : 0;
		}
	} else if (event.type == SDL_MOUSEBUTTONUP) {
		dragged_knob = no_knob;
	} else if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON(1)) && dragged_knob != no_knob) {
		const unsigned k = unsigned(dragged_knob);
		// The knob turns by the horizontal movement, and the setting follows on every motion
		// event, not only on release.
		apply_knob(k, knobs[k].turn(event.motion.xrel), set);
	}
}
