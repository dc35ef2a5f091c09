/*
 * Draws the control room's gauges and turns clicks on them into orders. enter cuts one indicator
 * per instrument: the compass from the card sheet and the others from the pointers sheet. display
 * turns the submarine's values into needle angles, taken in the order of the instrument enum. For
 * a click, process_input passes the needles' rectangles to order_over, which tests the clickable
 * instruments in a fixed order. order_of_bearing then turns the click's bearing into an order, and
 * apply gives that order to the submarine. The telegraph needle keeps state between frames and
 * creeps toward its target instead of jumping there.
 */
#include "stations/sub_gauges_display.h"

#include "foundation/datadirs.h"
#include "interface/user_interface.h"
#include "math/angle.h"
#include "render/image.h"
#include "render/sdl_image.h"
#include "render/system.h"
#include "stations/tube_orders.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

namespace {

// One knot is about 0.5144 m/s.
constexpr double kn = 1852.0 / 3600.0;	// m/s per knot

// The dials' scales: what each dial's figures cover. The planes and the rudder stop at their
// greatest angle, the depth gauge at 260 m, the speed gauge at 24 kn.
constexpr dial_scale planes_scale{-submarine::plane_max_angle, submarine::plane_max_angle, 2, 0};
constexpr dial_scale depth_scale{0, 260, 1.36, -136};
constexpr dial_scale speed_scale{0, 24 * kn, 22.33512, -131};
constexpr dial_scale rudder_scale{-40, 40, 2.25, 0};

// Engine orders of the telegraph's sectors, 18 degrees each clockwise from 45 degrees; 1
// marks a gap that orders nothing.
constexpr std::array<int, 15> sector_orders = {-9, -8, -7, 1, 1, 1, 1, 0, 1, 1, -6, -4, -3, -2, -1};

}

bool sub_gauges_display::rect::is_over(int mx, int my) const
{
	return mx >= int(x) && mx < int(x + w) && my >= int(y) && my < int(y + h);
}

double sub_gauges_display::rect::get_angle(int mx, int my) const
{
	// The sign of dy is flipped because screen y grows downward. With the compass centred at (256,
	// 547), a click at (256, 447) gives 0, one at (356, 547) gives 90, and one at (156, 547) gives
	// -90.
	const int dx = mx - int(w / 2) - int(x), dy = int(y) + int(h / 2) - my;
	if (dx == 0 && dy == 0)
		return 0;
	return 90.0 - std::atan2(double(dy), double(dx)) * 180.0 / M_PI;
}

sub_gauges_display::indicator::indicator(const sdl_image& pic, unsigned x_, unsigned y_, unsigned w_, unsigned h_)
	: rect{x_, y_, w_, h_}, tex(std::make_unique<texture>(pic, x_, y_, w_, h_, texture::LINEAR, texture::CLAMP))
{
}

void sub_gauges_display::indicator::display(double angle_deg) const
{
	// The needle is drawn back at its own rectangle, turned about the rectangle's centre.
	tex->draw_rot(int(x + w / 2), int(y + h / 2), angle_deg, int(w / 2), int(h / 2));
}

sub_gauges_display::sub_gauges_display(user_interface& ui) : user_display(ui)
{
}

sub_gauges_display::~sub_gauges_display() = default;

double sub_gauges_display::bow_planes_angle(double plane_deg)
{
	// The bow dial is mirrored relative to the stern dial, so its angle is negated.
	return -planes_scale.angle_of(plane_deg);
}

double sub_gauges_display::stern_planes_angle(double plane_deg)
{
	return planes_scale.angle_of(plane_deg);
}

double sub_gauges_display::depth_angle(double depth_m)
{
	return depth_scale.angle_of(depth_m);
}

double sub_gauges_display::speed_angle(double speed_ms)
{
	// The absolute value makes an astern speed read the same as the same speed ahead.
	return speed_scale.angle_of(std::fabs(speed_ms));
}

double sub_gauges_display::rudder_angle(double rudder_deg)
{
	return rudder_scale.angle_of(rudder_deg);
}

int sub_gauges_display::telegraph_target(int throttle)
{
	// For example, -1 gives 126, -5 gives 0 and -9 gives -125. Any throttle outside -1..-9 rests
	// at 0.
	static constexpr std::array<int, 9> targets = {126, 108, 90, 72, 0, 54, -90, -107, -125};	// -1 .. -9
	if (throttle <= -1 && throttle >= -9)
		return targets[unsigned(-throttle - 1)];
	return 0;
}

int sub_gauges_display::compute_throttle_angle(int throttle) const
{
	const int target = telegraph_target(throttle);
	// The needle moves at most one degree per call, so going from 0 to 126 takes 126 drawn frames.
	// throttle_angle is mutable so that the const display can advance it.
	if (throttle_angle < target)
		++throttle_angle;
	else if (throttle_angle > target)
		--throttle_angle;
	return throttle_angle;
}

sub_gauges_display::click_order sub_gauges_display::order_of_bearing(instrument on, double a, double heading_deg)
{
	click_order o;
	o.on = on;
	switch (on) {
	case compass:
		// The card is drawn turned by compass_angle: the figure under a screen bearing is
		// that bearing taken back by the card's turn.
		o.acts = true;
		// With a heading of 30, the card is drawn turned by -30, so a click at the top (a = 0)
		// orders course 30.
		o.value = turn_deg(a - compass_angle(heading_deg));
		break;
	case depth:
		o.acts = true;
		// The scale starts at 225 degrees with about 1.35 degrees per metre, truncated to whole
		// metres. For example, a = 253 gives 28 / 1.35 ≈ 20.7, which orders 20 m.
		o.value = std::trunc(turn_deg(a - 225) / 1.35);
		break;
	case bow_planes:
		o.acts = true;
		// 60 degrees either side of 270 is a full order. For example, a = 300 gives 30 / 60 = 0.5,
		// which becomes the order -0.5.
		o.value = -std::clamp(half_turn_deg(turn_deg(a - 270)) / 60, -1.0, 1.0);
		break;
	case stern_planes:
		o.acts = true;
		// Stern planes are measured from 90 in the other direction. For example, a = 60 gives 30,
		// which becomes the order -0.5.
		o.value = -std::clamp(half_turn_deg(turn_deg(90 - a)) / 60, -1.0, 1.0);
		break;
	case telegraph: {
		const unsigned s = std::min(14u, unsigned(std::trunc(turn_deg(a - 45) / 18)));
		o.value = sector_orders[s];
		// Gap sectors hold 1, so they order nothing.
		o.acts = o.value <= 0;
		break;
	}
	default:
		break;
	}
	return o;
}

sub_gauges_display::click_order sub_gauges_display::order_over(const std::array<const rect*, nr_instruments>& areas,
								     int mx, int my, double heading_deg)
{
	// Speed and rudder are never tested, so clicks on them order nothing.
	for (instrument i : {compass, depth, bow_planes, stern_planes, telegraph})
		if (areas[i] && areas[i]->is_over(mx, my))
			return order_of_bearing(i, areas[i]->get_angle(mx, my), heading_deg);
	return {};
}

sub_gauges_display::click_order sub_gauges_display::order_at(int mx, int my, double heading_deg)
{
	// Unlike process_input, this uses the fixed places, so it works even when enter has not run.
	std::array<const rect*, nr_instruments> areas;
	for (unsigned i = 0; i < nr_instruments; ++i)
		areas[i] = &places[i];
	return order_over(areas, mx, my, heading_deg);
}

void sub_gauges_display::apply(submarine& sub, const click_order& o)
{
	if (!o.acts)
		return;
	switch (o.on) {
	case compass:
		sub.head_to_course(angle(o.value), 0, true);
		break;
	case depth:
		sub.dive_to_depth(unsigned(o.value));
		break;
	case bow_planes:
		sub.set_bow_depth_rudder(o.value);
		break;
	case stern_planes:
		sub.set_stern_depth_rudder(o.value);
		break;
	case telegraph:
		sub.set_throttle(int(o.value));
		break;
	default:
		break;
	}
}

void sub_gauges_display::enter(bool is_day)
{
	// The result is "daylight" or "redlight", used as the start of the file names below.
	const std::string light = light_prefix("", is_day, "daylight", "redlight");
	background = load_station_image(light + "_typevii_controlscreen_background.jpg");
	const std::string dir = get_data_dir() + "images/";
	const sdl_image card(dir + light_prefix("compass_outer_masked", is_day, ".png", "_redlight.png"));
	const sdl_image pointers(dir + light + "_controlscreen_pointers.png");
	for (unsigned i = 0; i < nr_instruments; ++i) {
		const rect& r = places[i];
		// Each indicator is cut from the full-screen sheet at its instrument's place and drawn
		// back at that same place.
		needles[i] = std::make_unique<indicator>(i == compass ? card : pointers, r.x, r.y, r.w, r.h);
	}
}

void sub_gauges_display::leave()
{
	background.reset();
	for (auto& n : needles)
		n.reset();
}

void sub_gauges_display::display(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	const submarine& sub = player_submarine(gm, "sub_gauges_display");
	if (background)
		background->draw(0, 0);
	// The entries must follow the instrument enum's order, because angles[i] is given to
	// needles[i].
	const double angles[nr_instruments] = {
		compass_angle(sub.get_heading().value()),
		bow_planes_angle(sub.get_bow_rudder()),
		stern_planes_angle(sub.get_stern_rudder()),
		depth_angle(sub.get_depth()),
		speed_angle(sub.get_speed()),
		rudder_angle(sub.get_rudder_pos()),
		double(compute_throttle_angle(sub.get_throttle())),
	};
	for (unsigned i = 0; i < nr_instruments; ++i)
		if (needles[i])
			needles[i]->display(angles[i]);
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

void sub_gauges_display::process_input(game& gm, const SDL_Event& event)
{
	// Without its pictures the screen shows no instrument to click on.
	if (event.type != SDL_MOUSEBUTTONDOWN || !needles[compass])
		return;
	// The needles on the screen answer where a click falls.
	std::array<const rect*, nr_instruments> areas;
	// Clicks are matched against the needles' rectangles, which enter copied from the places
	// table.
	for (unsigned i = 0; i < nr_instruments; ++i)
		areas[i] = needles[i].get();
	submarine& sub = player_submarine(gm, "sub_gauges_display");
	const click_order o = order_over(areas, event.button.x, event.button.y, sub.get_heading().value());
	if (o.acts)
		apply(sub, o);
}
