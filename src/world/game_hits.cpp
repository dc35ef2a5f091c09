// What happens when bodies touch: hulls that bump into each other, torpedoes that strike,
// depth charges that go off, and the record of a ship that went down.
#include "world/game.h"

#include "foundation/log.h"
#include "math/bv_tree.h"
#include "math/matrix4.h"
#include "resources/model.h"
#include "ocean/particle.h"
#include "vessels/depth_charge.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "vessels/water_splash.h"
#include "world/events.h"
#include "world/hull_pairs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A hit's fireball stands this high above the target's position, m.
constexpr double explosion_height_m = 5.0;
// Two centre directions closer to a right angle than this count as lying on opposite sides of
// the contact.
constexpr double same_side_dot = 0.0001;
// Restitution: 1 when the bodies barely touch, falling by this per m/s of closing speed to
// the floor reached at the closing speed below.
constexpr double restitution_slope_per_ms = 0.125;
constexpr double hard_closing_speed_ms = 4.0;
constexpr double hard_restitution = 0.5;
// Directions shorter than this have no usable direction.
constexpr double degenerate_length = 1e-9;

// The hull operand of `s` placed at `offset` from the frame's origin: its orientation and
// base-mesh transformation, then the translation, multiplied in double precision.
bv_tree::param placed_hull(const ship& s, const vector3t<double>& offset)
{
	bv_tree::param p = s.compute_bv_tree_params();
	p.transformation = matrix4t<float>(matrix4t<double>::translation(offset) * matrix4t<double>(p.transformation));
	return p;
}

// Whether the hulls of a (at the frame's origin, with its hull operand pa) and b touch;
// writes the contact relative to a.
bool hulls_touch(const ship& a, const bv_tree::param& pa, const ship& b, vector3t<float>& contact)
{
	// The difference of the positions is taken in double precision: far out on the map a
	// single-precision position is off by half a metre.
	const bv_tree::param pb = placed_hull(b, b.get_pos() - a.get_pos());
	return bv_tree::closest_collision(pa, pb, contact);
}

// A vessel's bounding sphere. A model's sphere about the origin holds its hull in any
// orientation, so two vessels whose spheres do not overlap cannot touch, and no
// transformation has to be built for them.
hull_sphere sphere_of(const ship& s)
{
	return hull_sphere{s.get_pos(), s.get_model().get_bounding_sphere_radius()};
}

// The first unit of `units` (ships or submarines, in list order, whatever their state) whose
// hull the torpedo's hull touches; null for none.
template <class U>
ship* torpedo_touches(const torpedo& t, const ptrvector<U>& units)
{
	if (!t.has_model())
		return nullptr;
	std::optional<bv_tree::param> pt;
	for (U* u : units) {
		// Whatever its state, and the boat that fired the torpedo too.
		if (!u || !u->has_model() || !spheres_overlap(sphere_of(t), sphere_of(*u)))
			continue;
		if (!pt)
			pt.emplace(t.compute_bv_tree_params());
		vector3t<float> contact;
		if (hulls_touch(t, *pt, *u, contact))
			return u;
	}
	return nullptr;
}

// The unit vector of v, or false when it has no direction.
bool unit(const vector3t<double>& v, vector3t<double>& out)
{
	const double l = v.length();
	if (!(l > degenerate_length) || !std::isfinite(l))
		return false;
	out = v * (1.0 / l);
	return true;
}

}

// ---- collisions

std::vector<ship*> game::get_all_ships() const
{
	std::vector<ship*> result;
	result.reserve(torpedoes.size() + submarines.size() + ships.size());
	result.insert(result.end(), torpedoes.begin(), torpedoes.end());
	result.insert(result.end(), submarines.begin(), submarines.end());
	result.insert(result.end(), ships.begin(), ships.end());
	return result;
}

void game::check_collisions()
{
	// Torpedoes, submarines, then ships, each with its centre and the radius of its model's
	// bounding sphere, gathered once; the impulses change no position. A torpedo is tested
	// against every hull besides its own strike test: its step runs after the hulls have
	// moved and ends it the moment it touches a live one, so what bounces off here is a
	// torpedo that runs on past a sinking hull, or a dud. Two torpedoes are never tested
	// against each other. Reused between steps, so that the test allocates nothing.
	thread_local std::vector<hull_sphere> hulls;
	thread_local std::vector<std::pair<std::size_t, std::size_t>> pairs;
	hulls.clear();
	auto gather = [](const auto& list) {
		for (ship* s : list)
			// A vessel without a model has no hull to touch (the tests' bare vessels).
			if (s && s->has_model()) {
				hulls.push_back(sphere_of(*s));
				hulls.back().s = s;
			}
	};
	gather(torpedoes);
	const std::size_t nr_torpedoes = hulls.size();
	gather(submarines);
	gather(ships);
	overlapping_pairs(hulls, pairs);
	// a's hull operand, built once and only when some vessel comes near it.
	std::optional<bv_tree::param> pa;
	std::size_t pa_of = 0;
	for (const auto& [i, j] : pairs) {
		if (j < nr_torpedoes)
			continue;
		ship* a = hulls[i].s;
		ship* b = hulls[j].s;
		if (!pa || pa_of != i) {
			pa.emplace(a->compute_bv_tree_params());
			pa_of = i;
		}
		vector3t<float> c;
		if (!hulls_touch(*a, *pa, *b, c))
			continue;
		// The contact lies in a's frame; added to a's position in double precision, so that
		// the lever arms of the impulse are right anywhere on the map.
		collision_response(*a, *b, a->get_pos() + vector3t<double>(c));
	}
}

void game::collision_response(sea_object& a, sea_object& b, const vector3t<double>& contact)
{
	vector3t<double> da, db, n;
	// A contact at a body's centre, or two centres in one direction from it, gives no
	// normal: no impulse rather than one that is not a number.
	if (!unit(a.get_pos() - contact, da) || !unit(b.get_pos() - contact, db))
		return;
	// Centres on opposite sides: the normal points at a. Both on the same side (two long
	// hulls touching side by side near one end): it lies in their plane, across the
	// bisector, towards a.
	if (da.dot(db) < same_side_dot)
		n = da;
	else if (!unit(da - db, n))
		return;
	const double v = (a.compute_linear_velocity(contact) - b.compute_linear_velocity(contact)).dot(n);
	if (v > 0.0)
		return;
	const double e = v < -hard_closing_speed_ms ? hard_restitution : 1.0 + v * restitution_slope_per_ms;
	const double denominator = a.compute_collision_response_value(contact, n) +
				   b.compute_collision_response_value(contact, n);
	if (!(denominator > 0.0) || !std::isfinite(denominator))
		return;
	const double j = -(1.0 + e) * v / denominator;
	a.apply_collision_impulse(contact, n * j);
	b.apply_collision_impulse(contact, n * -j);
}

// ---- torpedo strikes

bool game::check_torpedo_hit(torpedo* t, bool not_armed)
{
	ship* target = torpedo_touches(*t, ships);
	// Submarines are searched only when no ship is touched, even a sinking one.
	if (!target)
		target = torpedo_touches(*t, submarines);
	if (!target)
		return false;
	if (not_armed) {
		add_event(new event_torpedo_dud_shortrange());
		return true;
	}
	// A hull on its way down does not stop a live torpedo: it runs on.
	if (!target->is_alive())
		return false;
	// Hits, duds and sinkings stand in the log, for whoever watches a game from outside.
	if (!t->test_contact_fuse()) {
		log::instance().append(log::level_debug, "torpedo dud: " + vessel_name(*target));
		add_event(new event_torpedo_dud());
		return true;
	}
	log::instance().append(log::level_debug, "torpedo hit: " + vessel_name(*target));
	if (target->damage(t->get_pos(), t->get_hit_points())) {
		// What ended a boat stands in the log, as a depth charge's kill does. The torpedo
		// keeps no record of the boat that fired it.
		if (dynamic_cast<const submarine*>(target))
			target->log_loss("submarine lost: torpedo hit at " +
					 std::to_string(std::max(0L, long(-target->get_pos().z))) + " m");
		ship_sunk(target);
	} else
		target->ignite();
	spawn_particle(new explosion_particle(target->get_pos() + vector3t<double>(0, 0, explosion_height_m)));
	torp_explode(t);
	return true;
}

void game::torp_explode(const torpedo* t)
{
	const vector3t<double> pos = t->get_pos();
	spawn_water_splash(new torpedo_water_splash(*this, vector3t<double>(pos.x, pos.y, 0.0)));
	add_event(new event_torpedo_explosion(pos));
}

// ---- depth charges and sinking

void game::dc_explosion(const depth_charge& dc)
{
	const vector3t<double> pos = dc.get_pos();
	spawn_water_splash(new depth_charge_water_splash(*this, vector3t<double>(pos.x, pos.y, 0.0)));
	add_event(new event_depth_charge_exploding(pos));
	for (submarine* s : submarines)
		// A wreck takes no more damage: killing a boat that has already passed its last
		// stage is refused with an error, and that would end the whole game.
		if (s && s->is_reference_ok())
			s->depth_charge_explosion(dc);
}
