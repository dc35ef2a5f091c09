// The ship AI's decisions, its steering towards a position and its saved state.
#include "world/ai.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "vessels/airplane.h"
#include "vessels/depth_charge.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "world/convoy.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

// The zig-zag cycle in decisions: the port leg starts at 7, the starboard leg at 13.
constexpr unsigned zigzag_port_leg = 7, zigzag_starboard_leg = 13, zigzag_cycle = 18;
// The escort sweeps the other way of a contact when it can't turn onto it: the half turn is
// rounded up to whole decisions of this length, s.
constexpr double manouver_step_s = 10.0;
// A half turn of a ship barely moving would never end; it is given up after this long, s.
constexpr double max_manouver_time_s = 300.0;
// The attack run zig-zags between these distances from the contact, m.
constexpr double zigzag_min_distance_m = 500.0, zigzag_max_distance_m = 2500.0;
// Needed turning radius for a target straight ahead, m.
constexpr double straight_ahead_radius_m = 1e10;

double horizontal_distance(const vector3t<double>& a, const vector2t<double>& b)
{
	return a.xy().distance(b);
}

// The nearest living submarine of a list other than `self`, and its horizontal distance.
template <class List>
submarine* nearest_submarine(const List& subs, const ship* self, double& dist)
{
	submarine* best = nullptr;
	dist = std::numeric_limits<double>::max();
	const vector2t<double> p = self->get_pos().xy();
	for (submarine* s : subs) {
		// An escort that is a submarine itself must not hunt itself, and a wreck is no
		// target.
		if (!s || s == self || !s->is_alive())
			continue;
		const double d = s->get_pos().xy().distance(p);
		if (d < dist) {
			dist = d;
			best = s;
		}
	}
	return best;
}

}

ai::ai(ship* parent_, types type_)
	: type(type_), parent(parent_), remaining_time(decision_interval_s * rnd())
{
}

ai::~ai() = default;

void ai::add_waypoint(const vector2t<double>& wp)
{
	if (is_finite(wp))
		waypoints.push_back(wp);
}

void ai::relax()
{
	has_contact = false;
	state = followme ? followobject : followpath;
	if (parent)
		parent->set_throttle(ship::aheadsonar);
	attackrun = false;
}

void ai::attack_contact(const vector3t<double>& pos)
{
	has_contact = true;
	contact = pos;
	state = attackcontact;
}

void ai::follow()
{
	state = followme ? followobject : followpath;
}

void ai::set_zigzag(bool on)
{
	// Switching it on again while it runs keeps the place in the cycle; restarting it would
	// hold the ship at the start of the cycle for as long as it is asked every decision.
	if (!on)
		zigzagstate = 0;
	else if (zigzagstate == 0)
		zigzagstate = 1;
}

sea_object* ai::living_followme()
{
	if (followme && !followme->is_alive()) {
		// Forgotten while it still exists: it is deleted only a few steps after its death.
		followme = nullptr;
		if (state == followobject)
			state = followpath;
	}
	return followme;
}

void ai::act(game& gm, double delta_t)
{
	// Checked every step, not only at decisions, so the pointer never outlives its object.
	living_followme();

	remaining_time -= delta_t;
	if (remaining_time > 0)
		return;
	// From the game's own generator: a saved game keeps its state, so the loaded game decides
	// when the game it was saved from would have.
	remaining_time = (0.75 + 0.25 * rnd(gm.get_random_generator())) * decision_interval_s;

	// An AI without a ship (a broken saved game) gives no orders at all.
	if (!parent)
		return;
	switch (type) {
	case escort:
		act_escort(gm);
		break;
	case convoy:
		act_convoy();
		break;
	default:
		act_dumb();
		break;
	}

	if (zigzagstate > 0) {
		if (zigzagstate == zigzag_port_leg)
			parent->head_to_course(main_course - zigzag_leg_deg, -1, true);
		else if (zigzagstate == zigzag_starboard_leg)
			parent->head_to_course(main_course + zigzag_leg_deg, 1, true);
		++zigzagstate;
		if (zigzagstate > zigzag_cycle)
			zigzagstate = 1;
	}

	// A ship given no course yet (one placed on its heading without waypoints or an object
	// to follow) keeps the heading it was placed on: left with its rudder amidships, the
	// waves would turn it. A sinking ship steers no more.
	if (parent->is_alive())
		parent->hold_course();
}

void ai::follow_waypoints(bool cycle)
{
	if (waypoints.empty())
		return;
	const vector2t<double> wp = waypoints.front();
	set_course_to_pos(wp);
	if (horizontal_distance(parent->get_pos(), wp) < waypoint_reached_m) {
		waypoints.pop_front();
		if (cycle)
			waypoints.push_back(wp);
	}
}

void ai::act_dumb()
{
	if (state == followobject) {
		if (sea_object* f = living_followme())
			set_course_to_pos(f->get_pos().xy());
	} else if (state == followpath) {
		follow_waypoints(cyclewaypoints);
	}
}

// A convoy's ships pass each waypoint once: the convoy's route ends.
void ai::act_convoy() { follow_waypoints(false); }

bool ai::set_course_to_pos(const vector2t<double>& t)
{
	const vector2t<double> p = parent->get_pos().xy();
	const angle h(parent->get_heading().value());
	const double dx = t.x - p.x, dy = t.y - p.y;
	const double fsin = h.sin(), fcos = h.cos();
	const double fwd = dy * fcos + dx * fsin;	// ahead
	const double side = dx * fcos - dy * fsin;	// to starboard
	const double needed_radius = side == 0.0 ? straight_ahead_radius_m : (side * side + fwd * fwd) / std::fabs(2.0 * side);
	const double turn_rad_per_m = angle(parent->get_turn_rate()).value() * (std::numbers::pi / 180.0);
	const double min_radius = 1.0 / turn_rad_per_m;	// infinite for a ship that cannot turn

	if (fwd > 0 && needed_radius >= min_radius) {
		parent->head_to_course(angle(vector2t<double>(dx, dy)), side < 0 ? -1 : 1, true);
		return true;
	}
	// Too close inside the turning circle, or abeam or behind: turn about, away from the
	// target's side when it is ahead, towards it when it is behind.
	int direction;
	const bool port = fwd > 0 ? side >= 0 : side < 0;
	if (port) {
		main_course = h - 180.0;
		direction = -1;
	} else {
		main_course = h + 180.0;
		direction = 1;
	}
	parent->head_to_course(main_course, direction, true);
	return false;
}

void ai::act_escort(game& gm)
{
	if (!parent->is_alive()) {
		act_dumb();
		return;
	}

	double dist = 0;
	submarine* sub = nearest_submarine(gm.visible_submarines(parent), parent, dist);
	if (!sub)
		sub = nearest_submarine(gm.radar_submarines(parent), parent, dist);

	if (sub) {
		if (dist <= parent->max_gun_range()) {
			if (parent->fire_shell_at(*sub) == 3)
				parent->man_guns();
		}
		const vector3t<double> pos = sub->get_pos();
		attack_contact(pos);
		if (myconvoy)
			myconvoy->add_contact(pos);
		parent->set_throttle(ship::aheadflank);
		attackrun = true;
	} else if (!attackrun) {
		const std::vector<sonar_contact> heard = gm.sonar_submarines(parent);
		if (!heard.empty()) {
			attack_contact(vector3t<double>(heard.front().pos.x, heard.front().pos.y, 0));
		} else {
			std::list<vector3t<double>> contacts;
			gm.ping_ASDIC(contacts, parent, true, angle(0));
			if (!contacts.empty()) {
				if (myconvoy)
					myconvoy->add_contact(contacts.front());
				attack_contact(contacts.front());
			}
		}
	}

	switch (state) {
	case followpath:
	case followobject:
		act_dumb();
		break;
	case attackcontact:
		attack_run(gm);
		break;
	default:
		break;
	}

	if (rem_manouver_time > 0)
		rem_manouver_time -= manouver_step_s;
}

void ai::attack_run(game& gm)
{
	const vector2t<double> target = contact.xy();
	if (!evasive_manouver || rem_manouver_time <= 0) {
		evasive_manouver = !set_course_to_pos(target);
		if (evasive_manouver) {
			// The time of a half turn, rounded up to whole decisions. Astern or at rest the
			// turn is slow or never ends by time; it is given up after a few minutes.
			const double rate = angle(parent->get_turn_rate()).value() * std::fabs(parent->get_speed());
			const double half_turn = rate > 0 ? 180.0 / rate : max_manouver_time_s;
			rem_manouver_time = std::min(max_manouver_time_s,
						     manouver_step_s * std::ceil(half_turn / manouver_step_s));
		}
	}

	const vector2t<double> p = parent->get_pos().xy();
	const double d = p.distance(target);
	if (d <= run_in_distance_m || attackrun) {
		parent->set_throttle(ship::aheadflank);
		attackrun = true;
		set_zigzag(false);
	} else {
		std::list<vector3t<double>> contacts;
		gm.ping_ASDIC(contacts, parent, false, angle(target - p));
		if (!contacts.empty()) {
			if (myconvoy)
				myconvoy->add_contact(contacts.front());
			attack_contact(contacts.front());
		}
		set_zigzag(d > zigzag_min_distance_m && d < zigzag_max_distance_m);
	}

	if (d < drop_distance_m) {
		gm.spawn_depth_charge(new depth_charge(gm, -contact.z, parent->get_pos()));
		relax();
	}
}

// ---- saved state

void ai::save(game& gm, xml_elem& parent_elem) const
{
	parent_elem.set_attr(unsigned(type), "type");
	parent_elem.set_attr(state, "state");
	parent_elem.set_attr(zigzagstate, "zigzagstate");
	parent_elem.set_attr(attackrun, "attackrun");
	parent_elem.set_attr(evasive_manouver, "evasive_manouver");
	parent_elem.set_attr(rem_manouver_time, "rem_manouver_time");
	parent_elem.set_attr(gm.save_ptr(parent), "parent");
	// A followed object that has died may already be gone from the game's lists.
	parent_elem.set_attr(followme && followme->is_alive() ? gm.save_ptr(followme) : 0u, "followme");
	parent_elem.set_attr(gm.save_ptr(myconvoy), "myconvoy");
	if (has_contact)
		parent_elem.add_child("contact").set_attr(contact);
	parent_elem.set_attr(remaining_time, "remaining_time");
	parent_elem.add_child("main_course").set_attr(main_course);
	xml_elem wps = parent_elem.add_child("waypoints");
	wps.set_attr(cyclewaypoints, "cyclewaypoints");
	for (const vector2t<double>& wp : waypoints)
		wps.add_child("waypoint").set_attr(wp);
}

void ai::load(game& gm, const xml_elem& parent_elem)
{
	const std::string file = parent_elem.doc_name();
	auto fail = [&](const std::string& what) { throw error("AI of a ship: " + what + ", file: " + file); };

	const unsigned t = parent_elem.attru("type");
	if (t > convoy)
		fail("unknown type " + std::to_string(t));
	// The owner stays the parent; a number that names no ship (a submarine's included, since
	// no boat carries an AI) is a broken file.
	sea_object* f = nullptr;
	::convoy* c = nullptr;
	try {
		gm.load_ship_ptr(parent_elem.attru("parent"));
		f = gm.load_ptr(parent_elem.attru("followme"));
		c = gm.load_convoy_ptr(parent_elem.attru("myconvoy"));
	} catch (const error& e) {
		fail(e.what());
	}
	followme = f;
	myconvoy = c;
	type = types(t);
	state = parent_elem.attru("state");
	zigzagstate = parent_elem.attru("zigzagstate");
	if (zigzagstate > zigzag_cycle)
		zigzagstate = 1;
	attackrun = parent_elem.attrb("attackrun");
	evasive_manouver = parent_elem.attrb("evasive_manouver");
	rem_manouver_time = parent_elem.attrf("rem_manouver_time");
	remaining_time = parent_elem.attrf("remaining_time");
	if (!std::isfinite(rem_manouver_time) || !std::isfinite(remaining_time))
		fail("time is not a number");
	if (parent_elem.has_child("contact")) {
		const vector3t<double> c = parent_elem.child("contact").attrv3();
		if (!is_finite(c))
			fail("contact is not a number");
		contact = c;
		has_contact = true;
	}
	const angle mc = parent_elem.child("main_course").attra();
	if (!std::isfinite(mc.raw()))
		fail("main course is not a number");
	main_course = mc;
	waypoints.clear();
	const xml_elem wps = parent_elem.child("waypoints");
	cyclewaypoints = wps.attrb("cyclewaypoints");
	for (auto it = wps.iterate("waypoint"); !it.end(); it.next()) {
		const vector2t<double> wp = it.elem().attrv2();
		if (!is_finite(wp))
			fail("waypoint is not a number");
		waypoints.push_back(wp);
	}
}
