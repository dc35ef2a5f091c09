// A convoy's step, its ships and its saved state. The generator is in convoy_generator.cpp.
#include "world/convoy.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "vessels/ship.h"
#include "world/ai.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <string>

convoy::convoy(game& gm_) : gm(gm_)
{
}

convoy::convoy(game& gm_, const vector2t<double>& pos, const std::string& name_)
	: gm(gm_), position(pos), name(name_)
{
}

convoy::~convoy() = default;

bool convoy::add_ship(ship* s)
{
	if (!s)
		return false;
	std::list<member>* to = nullptr;
	switch (s->get_class()) {
	case ship::escort:
		to = &escorts;
		break;
	case ship::merchant:
		to = &merchants;
		break;
	case ship::warship:
		to = &warships;
		break;
	default:
		return false;
	}
	to->emplace_back(s, s->get_pos().xy() - position);
	return true;
}

void convoy::simulate(double delta_t)
{
	while (!waypoints.empty() && waypoints.front().square_distance(position) < waypoint_reached_sq_m2)
		waypoints.pop_front();
	if (!waypoints.empty()) {
		const vector2t<double> dir = (waypoints.front() - position).normal();
		position += dir * (velocity * delta_t);
		keep_station(dir);
	}

	// Sinking ships stay listed until they are gone; a defunct one is deleted by the game's
	// next step, so it must leave the lists now.
	for (std::list<member>* l : {&merchants, &warships, &escorts})
		l->remove_if([](const member& m) { return m.first->is_defunct(); });
}

void convoy::keep_station(const vector2t<double>& dir)
{
	// A ship ordered the convoy's speed in knots, as the generated convoy's ships are, loses
	// ground in every turn (it slows as it swings round on its own circle) and would never
	// make it up. So it runs a little faster while it is behind its station along the
	// course, and a little slower while ahead. Ships under other orders (an escort hunting,
	// or back on its route at a quarter speed) are left to them.
	if (!(velocity > 0.0))
		return;
	const double knots = velocity / ship::knots_to_ms;
	for (std::list<member>* l : {&merchants, &warships, &escorts})
		for (const member& m : *l) {
			ship* s = m.first;
			if (!s->is_alive() || s->get_throttle() <= 0)
				continue;
			const double behind_m = (position + m.second - s->get_pos().xy()).dot(dir);
			const double extra_kn = std::clamp(behind_m / station_catch_up_s / ship::knots_to_ms,
							   -max_station_extra_kn, max_station_extra_kn);
			s->set_throttle(std::max(1, int(std::lround(knots + extra_kn))));
		}
}

void convoy::add_contact(const vector3t<double>& pos)
{
	for (const member& m : escorts)
		if (ai* a = m.first->get_ai())
			a->attack_contact(pos);
}

// ---- saved state

namespace {

void save_members(game& gm, xml_elem& parent, const char* listname, const char* entryname,
		  const std::list<convoy::member>& members)
{
	xml_elem l = parent.add_child(listname);
	l.set_attr(unsigned(members.size()), "nr");
	for (const convoy::member& m : members) {
		xml_elem e = l.add_child(entryname);
		e.set_attr(gm.save_ptr(m.first), "ref");
		e.set_attr(m.second);
	}
}

}

void convoy::save(xml_elem& parent) const
{
	parent.set_attr(name, "name");
	parent.add_child("position").set_attr(position);
	parent.add_child("velocity").set_attr(velocity, "value");
	save_members(gm, parent, "merchants", "merchant", merchants);
	save_members(gm, parent, "warships", "warship", warships);
	save_members(gm, parent, "escorts", "escort", escorts);
	xml_elem wps = parent.add_child("waypoints");
	wps.set_attr(unsigned(waypoints.size()), "nr");
	for (const vector2t<double>& wp : waypoints)
		wps.add_child("waypoint").set_attr(wp);
}

void convoy::load(const xml_elem& parent)
{
	const std::string file = parent.doc_name();
	auto fail = [&](const std::string& what) {
		throw error("convoy \"" + parent.attr("name") + "\": " + what + ", file: " + file);
	};
	auto read_members = [&](const char* listname, const char* entryname, std::list<member>& members) {
		members.clear();
		for (auto it = parent.child(listname).iterate(entryname); !it.end(); it.next()) {
			const xml_elem e = it.elem();
			const unsigned nr = e.attru("ref");
			ship* s = nullptr;
			try {
				s = gm.load_ship_ptr(nr);
			} catch (const error& err) {
				fail(std::string(err.what()) + ", " + entryname + " " + std::to_string(nr));
			}
			const vector2t<double> offset = e.attrv2();
			if (!is_finite(offset))
				fail(std::string("offset of ") + entryname + " " + std::to_string(nr) + " is not a number");
			// A ship that was already gone when the game was saved is deleted by the next
			// step before the convoy could drop it.
			if (!s->is_defunct())
				members.emplace_back(s, offset);
		}
	};

	const vector2t<double> pos = parent.child("position").attrv2();
	const double v = parent.child("velocity").attrf("value");
	if (!is_finite(pos) || !std::isfinite(v))
		fail("position or velocity is not a number");
	name = parent.attr("name");
	position = pos;
	velocity = v;
	read_members("merchants", "merchant", merchants);
	read_members("warships", "warship", warships);
	read_members("escorts", "escort", escorts);
	waypoints.clear();
	for (auto it = parent.child("waypoints").iterate("waypoint"); !it.end(); it.next()) {
		const vector2t<double> wp = it.elem().attrv2();
		if (!is_finite(wp))
			fail("waypoint is not a number");
		waypoints.push_back(wp);
	}
}
