// Saved games and mission files: one XML document holds the whole game, every object in the
// order of its list, the convoys, the player, the records, the state and the logbook. Objects
// refer to each other by number (0 none, then the submarines, the ships and the airplanes
// from 1); the loader builds every object first and reads the states second, so that every
// number names an object that already exists.
//
// A mission file has the same layout. Its vessels may be new ones: an element without a
// "state" child is a vessel the mission places with a few attributes (position, heading,
// speed, route) instead of a saved state, so that a mission can be written by hand.
//
// Any fault of a file (a missing element, a number out of range, a state an object refuses)
// is an `error` that names the file and the element; the game under construction is then
// destroyed with everything built so far.

#include "world/game.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "land/terrain.h"
#include "ocean/particle.h"
#include "ocean/water.h"
#include "resources/model.h"
#include "vessels/airplane.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "vessels/water_splash.h"
#include "world/ai.h"
#include "world/convoy.h"
#include "world/event.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <string>
#include <type_traits>

namespace {

const std::string savegame_root = "ovix-savegame";
constexpr unsigned savegame_version = 1;

// A refusal that already names its file and element: passed on unchanged by outer elements.
class file_refusal : public error
{
public:
	using error::error;
};

// Runs f; any failure inside becomes an `error` naming the file and the element `where`.
template <class F>
void within(const std::string& file, const std::string& where, F f)
{
	try {
		f();
	} catch (const file_refusal&) {
		throw;
	} catch (const std::exception& e) {
		throw file_refusal("can't load " + file + ", element " + where + ": " + e.what());
	}
}

// The game clock must lie within the war's calendar, which the saved date can show; the
// writer holds to the same test.
bool within_calendar(double time)
{
	return time >= 0.0 && time < game::calendar_end_s();
}

void require_finite(double v, const std::string& what)
{
	if (!std::isfinite(v))
		throw error(what + " is not a number");
}

// The root element of an object's specification file, loaded for one construction. The type
// must be one of the `kind` the data knows (a torpedo in the list of ships would be built as
// a ship from a torpedo's file).
class specification
{
public:
	specification(const std::string& type, const std::list<std::string>& kind, const char* kind_name)
		: doc(data_file_handler::instance().get_filename(type))
	{
		if (std::find(kind.begin(), kind.end(), type) == kind.end())
			throw error("\"" + type + "\" is no type of " + kind_name);
		doc.load();
	}
	xml_elem root() { return doc.first_child(); }

private:
	xml_doc doc;
};

// "ships/ship 3 (merchant_medium)"
std::string element_name(const char* list, const char* item, unsigned index, const std::string& type = "")
{
	std::string n = std::string(list) + "/" + item + " " + std::to_string(index);
	if (!type.empty())
		n += " (" + type + ")";
	return n;
}

// Writes every object of a list with its "type" where it has a specification.
/// The object an entry of a list stands for: the entry, or what it points to.
template <class T>
const auto& object_of(const T& entry)
{
	if constexpr (std::is_pointer_v<T>)
		return *entry;
	else
		return entry;
}

/// A list element with its count and one child per entry, of objects held by pointer or by
/// value; `typed` entries name their specification file, which loading builds them from.
template <class List>
void save_list(xml_elem& root, const char* list, const char* item, const List& entries, bool typed = false)
{
	xml_elem l = root.add_child(list);
	l.set_attr(unsigned(entries.size()), "nr");
	for (const auto& entry : entries) {
		const auto& o = object_of(entry);
		xml_elem e = l.add_child(item);
		if constexpr (requires { o.get_specfilename(); }) {
			if (typed)
				e.set_attr(o.get_specfilename(), "type");
		}
		o.save(e);
	}
}

}

// ---- construction

game::game(const std::string& filename) : game(filename, surroundings::sea_and_terrain) {}

game::game(const std::string& filename, surroundings around)
{
	load_document(filename);
	within(filename, "(the sea and the terrain)", [&] { create_surroundings(around); });
}

void game::create_surroundings(surroundings around)
{
	if (around == surroundings::none)
		return;
	create_water();
	create_terrain();
}

void game::load_document(const std::string& filename)
{
	xml_doc doc(filename);
	within(filename, "(document)", [&] { doc.load(); });
	xml_elem root(doc.first_child());
	description = root.attr("description");

	within(filename, "state", [&] {
		const xml_elem st = root.child("state");
		if (st.has_attr("time")) {
			time = st.attrf("time");
		} else {
			// A mission written by hand may give the clock as its date alone.
			date d;
			d.load(st);
			time = d.get_linear_time();
		}
		require_finite(time, "the time");
		if (!within_calendar(time))
			throw error("the time " + std::to_string(time) + " lies outside the war's calendar");
		last_trail_time = st.has_attr("last_trail_time") ? st.attrf("last_trail_time") : time - TRAIL_TIME;
		require_finite(last_trail_time, "the trail time");
		equipment_date.load(st.child("equipment_date"));
		max_view_dist = st.attrf("max_view_dist");
		require_finite(max_view_dist, "the view distance");
		if (max_view_dist < 0.0)
			throw error("a negative view distance");
		// A saved game goes on with the luck it was saved with; a mission (and a save of
		// before the state was kept) plays with the new game's own.
		if (st.has_attr("random_state"))
			random_source.set_seed(st.attru("random_state"));
		// The same for the sea: the waves the game was saved on.
		if (st.has_attr("sea_seed"))
			sea_seed = st.attru("sea_seed");
	});

	// First pass: every object, without its state, so that every number names one.
	auto create = [&](const char* list, const char* item, bool required, auto make) {
		if (!required && !root.has_child(list))
			return;
		xml_elem l(root);
		within(filename, list, [&] { l = root.child(list); });
		unsigned index = 0;
		for (auto it = l.iterate(item); !it.end(); it.next()) {
			const xml_elem e = it.elem();
			within(filename, element_name(list, item, ++index, e.attr("type")), [&] { make(e); });
		}
	};
	// Counted before any is built: a file far beyond any battle is refused at once.
	within(filename, "(the vessels)", [&] {
		std::size_t n = 0;
		for (const auto& [list, item] : {std::pair{"ships", "ship"}, std::pair{"submarines", "submarine"},
						 std::pair{"airplanes", "airplane"}, std::pair{"torpedoes", "torpedo"}})
			if (root.has_child(list))
				for (auto it = root.child(list).iterate(item); !it.end(); it.next())
					++n;
		if (n > max_vessels)
			throw error(std::to_string(n) + " ships, submarines, airplanes and torpedoes, more than the " +
				    std::to_string(max_vessels) + " a game can step");
	});
	create("ships", "ship", true, [&](const xml_elem& e) {
		specification spec(e.attr("type"), data_file_handler::instance().ships, "ships");
		ships.push_back(new ship(*this, spec.root()));
	});
	create("submarines", "submarine", true, [&](const xml_elem& e) {
		specification spec(e.attr("type"), data_file_handler::instance().submarines, "submarines");
		submarines.push_back(new submarine(*this, spec.root()));
	});
	create("airplanes", "airplane", false, [&](const xml_elem& e) {
		specification spec(e.attr("type"), data_file_handler::instance().airplanes, "airplanes");
		airplanes.push_back(new airplane(*this, spec.root()));
	});
	create("torpedoes", "torpedo", false, [&](const xml_elem& e) {
		specification spec(e.attr("type"), data_file_handler::instance().torpedoes, "torpedoes");
		torpedoes.push_back(new torpedo(*this, spec.root(), torpedo::setup()));
	});
	create("depth_charges", "depth_charge", false,
	       [&](const xml_elem&) { depth_charges.push_back(new depth_charge(*this)); });
	create("gun_shells", "gun_shell", false, [&](const xml_elem&) { gun_shells.push_back(new gun_shell(*this)); });
	create("convoys", "convoy", false, [&](const xml_elem&) { convoys.push_back(new convoy(*this)); });

	// Second pass: the states, now that every reference can be resolved.
	auto fill = [&](const char* list, const char* item, auto& objects, auto read) {
		if (objects.empty())
			return;
		const xml_elem l = root.child(list);
		std::size_t i = 0;
		for (auto it = l.iterate(item); !it.end() && i < objects.size(); it.next(), ++i) {
			const xml_elem e = it.elem();
			const std::string where = element_name(list, item, unsigned(i + 1), e.attr("type"));
			within(filename, where, [&] { read(*objects[i], e, where); });
		}
	};
	auto vessel = [&](sea_object& o, const xml_elem& e, const std::string& where) {
		if (e.has_child("state"))
			o.load(e);
		else
			place_new_object(o, e, where);
	};
	auto saved = [](auto& o, const xml_elem& e, const std::string&) { o.load(e); };
	fill("ships", "ship", ships, vessel);
	fill("submarines", "submarine", submarines, vessel);
	fill("airplanes", "airplane", airplanes, vessel);
	fill("torpedoes", "torpedo", torpedoes, saved);
	fill("depth_charges", "depth_charge", depth_charges, saved);
	fill("gun_shells", "gun_shell", gun_shells, saved);
	fill("convoys", "convoy", convoys, saved);

	within(filename, "player", [&] {
		const xml_elem p = root.child("player");
		if (!p.has_attr("ref"))
			throw error("no reference \"ref\"");
		player = load_ptr(p.attru("ref"));
		// A game without a player cannot be stepped: refuse it here, not in the first step.
		if (!player)
			throw error("the player's reference is 0");
		// Every step and every station reads the player's boat: a ship or an airplane as
		// the player would end the first step.
		if (!dynamic_cast<const submarine*>(player))
			throw error("the player's object (number " + std::to_string(p.attru("ref")) + ") is not a submarine");
	});
	within(filename, "sunken_ships", [&] {
		const xml_elem sunk = root.child("sunken_ships");
		for (auto it = sunk.iterate("sink_record"); !it.end(); it.next())
			sunken_ships.emplace_back(it.elem());
		// Saves from before the count have none: nothing in them was scored.
		scored_sinkings = std::min(sunk.attru("scored"), unsigned(sunken_ships.size()));
	});
	within(filename, "pings", [&] {
		for (auto it = root.child("pings").iterate("ping"); !it.end(); it.next())
			pings.emplace_back(it.elem());
	});
	within(filename, "player_info", [&] { player_record = player_info(root.child("player_info")); });
	if (root.has_child("logbook"))
		within(filename, "logbook", [&] {
			for (auto it = root.child("logbook").iterate("entry"); !it.end(); it.next())
				player_logbook.add_entry(it.elem().attr("text"));
		});
}

void game::place_new_object(sea_object& o, const xml_elem& e, const std::string& /*where: named by the caller*/)
{
	// What a mission may ask of a ship beyond its top speed: a convoy's speed given for all
	// its ships (the historical missions ask up to 14 kn of 11 kn ships), and the rounding to
	// whole knots. The ship then goes at what it makes.
	constexpr double speed_margin = 1.5, speed_rounding_kn = 0.5;
	const double largest = sea_object::largest_coordinate_m;
	const vector3t<double> pos(e.attrf("x", -largest, largest), e.attrf("y", -largest, largest),
				   e.attrf("z", -largest, largest));
	const double heading = e.attrf("heading", -360.0, 360.0);
	auto* s = dynamic_cast<ship*>(&o);
	// A ship makes at most its top speed ahead and half of it astern (reverse full); what
	// has no engine orders is held to what any object may do.
	const double top_kn = s ? s->get_max_speed() / ship::knots_to_ms : sea_object::largest_speed_ms / ship::knots_to_ms;
	const double asked_kn = s ? speed_margin * top_kn + speed_rounding_kn : top_kn;
	const double speed_kn = e.attrf("speed", s ? -asked_kn / 2 : 0.0, asked_kn);
	o.manipulate_position(pos);
	o.manipulate_heading(angle(heading));
	o.manipulate_speed(std::clamp(speed_kn, s ? -top_kn / 2 : 0.0, top_kn) * ship::knots_to_ms);

	if (s) {
		// An engine order down to reverse full, or a speed in whole knots (held to the
		// ship's top speed when it steps).
		const int throttle = e.has_attr("throttle") ? e.attri("throttle", ship::reversefull, int(asked_kn))
							    : int(std::max(0L, std::lround(speed_kn)));
		s->set_throttle(throttle);
	}
	if (auto* sub = dynamic_cast<submarine*>(&o)) {
		sub->set_skin_layout(model::default_layout);
		sub->init_fill_torpedo_tubes(equipment_date);
		// A boat placed under water starts as one that dived there.
		sub->start_submerged();
		// Until its commander's first order the boat keeps the heading it was placed on, as
		// the ships do through their AI: with the rudder amidships the waves would turn it.
		sub->hold_course();
	} else {
		o.set_random_skin_name(equipment_date);
	}
	if (e.has_attr("target"))
		o.set_target(load_ptr(e.attru("target")));

	ai* a = o.get_ai();
	if (!a)
		return;
	a->set_main_course(angle(heading));
	for (auto it = e.iterate("waypoint"); !it.end(); it.next())
		a->add_waypoint(it.elem().attrv2());
	if (e.has_attr("cycle"))
		a->set_cyclewaypoints(e.attrb("cycle"));
	if (e.has_attr("convoy"))
		a->set_convoy(load_convoy_ptr(e.attru("convoy")));
	if (e.has_attr("zigzag"))
		a->set_zigzag(e.attrb("zigzag"));
}

// ---- saving

void game::save(const std::string& filename, const std::string& description) const
{
	// Checked before anything else: a game whose player cannot be numbered writes no file.
	const char* player_type = dynamic_cast<const submarine*>(player) ? "submarine"
				  : dynamic_cast<const ship*>(player)	   ? "ship"
				  : dynamic_cast<const airplane*>(player)  ? "airplane"
									   : nullptr;
	if (!player_type)
		throw error("internal error: player is no sub, ship or airplane");
	// Nor is a game written whose clock its loader would refuse.
	if (!within_calendar(time))
		throw error("can't save " + filename + ": the time " + std::to_string(time) +
			    " lies outside the war's calendar");
	if (!std::isfinite(last_trail_time) || !(max_view_dist >= 0.0 && std::isfinite(max_view_dist)))
		throw error("can't save " + filename + ": the trail time or the view distance is not a number");

	xml_doc doc(filename);
	xml_elem root = doc.add_child(savegame_root);
	root.set_attr(description, "description");
	root.set_attr(savegame_version, "version");
	root.set_attr(0u, "type");

	save_list(root, "ships", "ship", ships, true);
	save_list(root, "submarines", "submarine", submarines, true);
	save_list(root, "airplanes", "airplane", airplanes, true);
	save_list(root, "torpedoes", "torpedo", torpedoes, true);
	save_list(root, "depth_charges", "depth_charge", depth_charges);
	save_list(root, "gun_shells", "gun_shell", gun_shells);
	save_list(root, "convoys", "convoy", convoys);

	xml_elem pl = root.add_child("player");
	pl.set_attr(save_ptr(player), "ref");
	pl.set_attr(player_type, "type");

	save_list(root, "sunken_ships", "sink_record", sunken_ships);
	root.child("sunken_ships").set_attr(scored_sinkings, "scored");

	xml_elem st = root.add_child("state");
	st.set_attr(time, "time");
	// The day and hour of the time as written (to the microsecond), so that a clock just
	// short of a whole second shows the same date before and after loading.
	date(unsigned(std::floor(std::round(time * 1e6) / 1e6))).save(st);
	st.set_attr(last_trail_time, "last_trail_time");
	xml_elem ed = st.add_child("equipment_date");
	equipment_date.save(ed);
	st.set_attr(max_view_dist, "max_view_dist");
	st.set_attr(unsigned(random_source.get_state()), "random_state");
	st.set_attr(unsigned(sea_seed), "sea_seed");

	save_list(root, "pings", "ping", pings);

	xml_elem pi = root.add_child("player_info");
	player_record.save(pi);

	xml_elem lb = root.add_child("logbook");
	lb.set_attr(player_logbook.size(), "nr");
	for (const std::string& line : player_logbook)
		lb.add_child("entry").set_attr(line, "text");

	// Written beside the old file and renamed over it once complete.
	doc.save();
}

std::string game::read_description_of_savegame(const std::string& filename)
{
	xml_doc doc(filename);
	doc.load();
	const xml_elem root = doc.child(savegame_root);
	if (root.attru("version") != savegame_version)
		return "<ERROR> Invalid version";
	const std::string d = root.attr("description");
	return d.empty() ? "<ERROR> Empty description" : d;
}
