// A ship built from its specification file, and its saved state.
#include "vessels/ship.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "ocean/particle.h"
#include "resources/model.h"
#include "vessels/ship_guns.h"
#include "world/ai.h"
#include "world/game.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>

namespace {

// A first sentence longer than this is a description, not a name, characters.
constexpr std::size_t max_name_length = 48;

}

std::string vessel_name(const sea_object& o)
{
	const std::string near = o.get_description(2);
	const std::size_t end = near.find(". ");
	std::string name = near.substr(0, end);
	if (end == std::string::npos && !name.empty() && name.back() == '.')
		name.pop_back();
	if (!name.empty() && name.size() <= max_name_length)
		return name;
	const std::string medium = o.get_description(1);
	return medium.empty() ? near : medium;
}

ship::ship(game& gm_, const xml_elem& spec)
	: sea_object(gm_, spec),
	  propeller_1_id(model::no_object), propeller_2_id(model::no_object),
	  rudder_1_id(model::no_object), rudder_2_id(model::no_object)
{
	const std::string file = spec.doc_name();
	rudder.pos = vector3t<double>(0, -30, 0);

	const std::string type = spec.child("classification").attr("type");
	static const char* const classnames[] = {"warship", "escort", "merchant", "submarine", "torpedo"};
	const auto it = std::find(std::begin(classnames), std::end(classnames), type);
	if (it == std::end(classnames))
		throw error("illegal ship type in " + file);
	shipclass = int(it - std::begin(classnames));

	if (shipclass != torpedo_class) {
		const xml_elem tn = spec.child("tonnage");
		if (tn.has_attr("value")) {
			tonnage = tn.attru("value");
		} else {
			const unsigned lo = tn.attru("min"), hi = std::max(lo, tn.attru("max"));
			// The draw reaches hi + 1 for the largest random value; keep it in the range.
			const unsigned pick = lo + unsigned(double(hi - lo + 1) * rand15() / 32767.0);
			tonnage = std::min(pick, hi);
		}
	}

	const xml_elem motion = spec.child("motion");
	if (shipclass == torpedo_class) {
		// A torpedo gets its speed when it is launched.
		max_speed = 0;
		max_rev_speed = 0;
	} else {
		max_speed = motion.attrf("maxspeed") * knots_to_ms;
		max_rev_speed = motion.attrf("maxrevspeed") * knots_to_ms;
	}
	max_accel = motion.attrf("acceleration");
	turn_rate = motion.attrf("turnrate");

	for (auto s = spec.iterate("smoke"); !s.end(); s.next()) {
		const xml_elem e = s.elem();
		smoke_sources.push_back({e.attru("type"), vector3t<double>(e.attrf("x"), e.attrf("y"), e.attrf("z"))});
	}

	if (spec.has_child("ai")) {
		const std::string ait = spec.child("ai").attr("type");
		if (ait == "dumb")
			spec_ai_type = ai::dumb;
		else if (ait == "escort")
			spec_ai_type = ai::escort;
		else if (ait == "none")
			spec_ai_type = -1;
		else
			throw error("illegal AI type in " + file);
	}
	if (spec_ai_type >= 0)
		myai = std::make_unique<ai>(this, ai::types(spec_ai_type));

	if (spec.has_child("fuel")) {
		const xml_elem f = spec.child("fuel");
		fuel_capacity = f.attru("capacity");
		consumption_a = f.attrf("consumption_a");
		consumption_t = f.attrf("consumption_t");
		// A zero time constant would make the rate infinite; such a ship burns nothing.
		if (!(consumption_t > 0.0)) {
			consumption_a = 0;
			consumption_t = 1;
		}
	}

	if (spec.has_child("gun_turrets")) {
		for (auto t = spec.child("gun_turrets").iterate("turret"); !t.end(); t.next()) {
			const xml_elem e = t.elem();
			gun_turret g;
			g.shell_capacity = g.shells_remaining = e.attru("shell_capacity");
			g.initial_velocity = e.attrf("initial_velocity");
			g.max_declination = e.attri("max_declination");
			g.max_inclination = e.attri("max_inclination");
			g.time_to_man = e.attrf("time_to_man");
			g.time_to_unman = e.attrf("time_to_unman");
			g.shell_damage = e.attrf("shell_damage");
			g.exclusion_radius_start = e.attri("exclusion_radius_start");
			g.exclusion_radius_end = e.attri("exclusion_radius_end");
			g.calibre = e.attrf("calibre");
			const int barrels = e.attri("barrels");
			if (barrels < 0 || barrels > max_barrels_per_turret)
				throw error("turret " + std::to_string(gun_turrets.size() + 1) + " of " + file + ": "
					    + std::to_string(barrels) + " barrels, not 0 to "
					    + std::to_string(max_barrels_per_turret));
			g.barrels.resize(unsigned(barrels));
			fill_dist_angle_relation_map(g.initial_velocity);
			calc_max_gun_range(g.initial_velocity);
			gun_turrets.push_back(std::move(g));
		}
	}

	noise_sig = noise_signature(unsigned(shipclass));

	init_model_parts();
}

void ship::init_model_parts()
{
	if (mymodel) {
		max_water_mass = double(float(mymodel->get_base_mesh().volume)) * water_density_kg_m3;
		voxel_flooding.assign(mymodel->voxels.size(), 0.0f);
		propeller_1_id = mymodel->get_object_id_by_name("propeller_1");
		propeller_2_id = mymodel->get_object_id_by_name("propeller_2");
		rudder_1_id = mymodel->get_object_id_by_name("rudder_1");
		rudder_2_id = mymodel->get_object_id_by_name("rudder_2");
	}
	// The rudder sits at the stern.
	rudder.pos = vector3t<double>(0, -get_length() / 2.0, 0);
	rudder.area = 4.0;
}

ship::~ship() = default;

double ship::get_noise_factor() const
{
	return get_throttle_speed() / max_speed;
}

water::ship_foam ship::get_foam() const
{
	water::ship_foam f;
	f.pos = position.xy();
	f.heading = heading.value();
	f.length = get_length();
	f.width = get_width();
	f.speed = get_speed();
	f.trail.reserve(previous_positions.size());
	for (const prev_pos& p : previous_positions)
		f.trail.push_back({p.pos, p.dir, p.time, p.speed});
	return f;
}

// ---- saved state

void ship::save(xml_elem& parent) const
{
	sea_object::save(parent);
	parent.add_child("tonnage").set_attr(tonnage, "value");
	save_steering(parent);
	xml_elem dm = parent.add_child("damage");
	dm.set_attr(bow_damage, "bow");
	dm.set_attr(midship_damage, "midship");
	dm.set_attr(stern_damage, "stern");
	parent.add_child("fuel_level").set_attr(fuel_level, "value");
	xml_elem sk = parent.add_child("sinking");
	sk.set_attr(flooding_speed, "flooding_speed");
	std::string text;
	text.reserve(voxel_flooding.size() * 8);
	char buf[32];
	for (float w : voxel_flooding) {
		std::snprintf(buf, sizeof buf, "%g ", double(w));
		text += buf;
	}
	sk.add_child_text(text);
}

void ship::save_steering(xml_elem& parent) const
{
	xml_elem st = parent.add_child("steering");
	st.set_attr(throttle, "throttle");
	xml_elem rd = st.add_child("rudder");
	rd.set_attr(rudder.angle, "angle");
	rd.set_attr(rudder.to_angle, "to_angle");
	st.set_attr(head_to_fixed, "head_to_fixed");
	st.set_attr(head_to.value(), "head_to");
}

void ship::load_steering(const xml_elem& st)
{
	// Engine orders: the codes down to reverse full, and speeds in knots (more than any ship
	// makes; the speed is held to the ship's own).
	constexpr int fastest_throttle_kn = 100;
	throttle = st.attri("throttle", reversefull, fastest_throttle_kn);
	const xml_elem rd = st.child("rudder");
	rudder.angle = rd.attrf("angle", -rudder.max_angle, rudder.max_angle);
	rudder.to_angle = rd.attrf("to_angle", -rudder.max_angle, rudder.max_angle);
	head_to_fixed = st.attri("head_to_fixed", 0, turn_port | turn_starboard | hold_side | full_rudder);
	head_to = angle(st.attrf("head_to", -360.0, 360.0));
}

void ship::load(const xml_elem& parent)
{
	// Finite is all that fuel (a ship's runs below 0, its unit is free) and flooding need.
	constexpr double huge = std::numeric_limits<double>::max();
	sea_object::load(parent);
	tonnage = parent.child("tonnage").attru("value");
	load_steering(parent.child("steering"));
	const xml_elem dm = parent.child("damage");
	bow_damage = dm.attru("bow");
	midship_damage = dm.attru("midship");
	stern_damage = dm.attru("stern");
	fuel_level = parent.child("fuel_level").attrf("value", -huge, huge);
	// A hit that left the ship afloat set it burning. The fire is not part of the saved state,
	// so a damaged ship catches fire again as it is loaded: a hit never loses its trace.
	if (is_alive() && std::max({bow_damage, midship_damage, stern_damage}) >= damaged_state)
		ignite();
	const xml_elem sk = parent.child("sinking");
	flooding_speed = sk.attrf("flooding_speed", 0.0, huge);
	// A ship without voxels saves an empty list, which has no text node to read.
	if (voxel_flooding.empty())
		return;
	std::istringstream in(sk.child_text());
	for (std::size_t i = 0; i < voxel_flooding.size(); ++i) {
		float w = 0;
		if (!(in >> w))
			throw error("the flooding of " + specfilename + " needs " + std::to_string(voxel_flooding.size()) +
				    " numbers, it has " + std::to_string(i) + ", file: " + parent.doc_name());
		// Only water marks the hull: the dry hulls of a saved convoy read back as hulls whose
		// buoyancy need not read their voxels' water every step.
		if (w != 0)
			flooding()[i] = w;
		else
			voxel_flooding[i] = 0;
	}
}
