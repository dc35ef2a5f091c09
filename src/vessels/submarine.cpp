// The submarine built from its specification, the torpedoes it sails with, its step and its
// saved state.
#include "vessels/submarine.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "resources/model.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>

namespace {

// A whole-group count as read from the file; `error` naming the file beyond what fits a boat.
unsigned read_place_count(const xml_elem& e, const char* name)
{
	const unsigned n = e.attru(name);
	if (n > submarine::max_places_per_group)
		throw error("torpedo places \"" + std::string(name) + "\" = " + std::to_string(n) + " exceed " +
			    std::to_string(submarine::max_places_per_group) + " in " + e.doc_name());
	return n;
}

// Non-negative and finite, else 0 (a bad number in a file must not poison the physics).
double non_negative(double x)
{
	return (x > 0 && std::isfinite(x)) ? x : 0.0;
}

}

// ---- torpedo places

submarine::stored_torpedo::stored_torpedo(game&, const std::string& type)
	: specfilename(type), status(st_loaded)
{
}

void submarine::stored_torpedo::save(xml_elem& parent) const
{
	parent.set_attr(specfilename, "type");
	if (status != st_empty) {
		xml_elem s = parent.add_child("setup");
		setup.save(s);
	}
	parent.set_attr(temperature, "temperature");
	parent.set_attr(status, "status");
	parent.set_attr(associated, "associated");
	parent.set_attr(remaining_time, "remaining_time");
	const double a = addleadangle.raw();
	parent.set_attr(a - std::trunc(a / 360.0) * 360.0, "addleadangle");
}

void submarine::stored_torpedo::load(const xml_elem& parent)
{
	specfilename = parent.attr("type");
	setup = torpedo::setup();
	if (parent.has_child("setup"))
		setup.load(parent.child("setup"));
	temperature = parent.attrf("temperature", torpedo::coldest_c, torpedo::hottest_c);
	status = parent.attru("status");
	if (status > st_loaded)
		throw error("invalid torpedo status " + std::to_string(status) + " in " + parent.doc_name());
	// A place that holds a torpedo names a torpedo type the data knows: the launch builds it.
	if (status != st_empty) {
		const auto& known = data_file_handler::instance().torpedoes;
		if (std::find(known.begin(), known.end(), specfilename) == known.end())
			throw error("stored torpedo of unknown type \"" + specfilename + "\" in " + parent.doc_name());
	}
	associated = parent.attru("associated");
	// Runs below 0 in the step that ends a transfer.
	constexpr double huge = std::numeric_limits<double>::max();
	remaining_time = parent.attrf("remaining_time", -huge, huge);
	addleadangle = angle(parent.attrf("addleadangle", -360.0, 360.0));
}

// ---- construction

submarine::submarine(game& gm_, const xml_elem& spec)
	: ship(gm_, spec), bow_plane_object(model::no_object), stern_plane_object(model::no_object)
{
	const std::string file = spec.doc_name();
	for (generic_rudder* r : {&bow_depth_rudder, &stern_depth_rudder}) {
		r->is_dive_plane = true;
		r->max_angle = plane_max_angle;
		r->area = plane_area_m2;
		r->max_turn_speed = plane_turn_speed;
	}
	bow_depth_rudder.pos = vector3t<double>(0, plane_offset_m, 0);
	stern_depth_rudder.pos = vector3t<double>(0, -plane_offset_m, 0);

	surface_max_speed = max_speed;
	const xml_elem sm = spec.child("motion").child("submerged");
	max_submerged_speed = sm.attrf("maxspeed") * knots_to_ms;
	const double safedepth = sm.attrf("safedepth"), maxdepth = sm.attrf("maxdepth");
	// Drawn once per boat: no two hulls of a type give way at the same depth.
	max_depth = safedepth + rnd() * (maxdepth - safedepth);

	const xml_elem dp = spec.child("depths");
	periscope_depth = dp.attrf("scope");
	snorkel_depth = dp.attrf("snorkel");
	alarm_depth = dp.attrf("alarm");

	const xml_elem tp = spec.child("torpedoes");
	const xml_elem tubes = tp.child("tubes");
	static const char* const place_names[6] = {"bow", "stern", "bowreserve", "sternreserve", "bowdeckreserve",
						   "sterndeckreserve"};
	for (unsigned i = 0; i < 6; ++i)
		number_of_places[i] = read_place_count(tubes, place_names[i]);
	stored_torpedoes.resize(std::accumulate(std::begin(number_of_places), std::end(number_of_places), 0u));
	const xml_elem tt = tp.child("transfertimes");
	static const char* const time_names[5] = {"bow", "stern", "bowdeck", "sterndeck", "bowsterndeck"};
	for (unsigned i = 0; i < 5; ++i)
		transfer_times[i] = tt.attru(time_names[i]);

	const xml_elem bt = spec.child("battery");
	battery_capacity = bt.attru("capacity");
	battery_value_a = bt.attrf("consumption_a");
	battery_value_t = bt.attrf("consumption_t");
	battery_recharge_value_a = bt.attrf("recharge_a");
	battery_recharge_value_t = bt.attrf("recharge_t");
	// A time constant of 0 (a missing attribute) would make the rates infinite: no use and no
	// charge then.
	if (!(battery_value_t > 0)) {
		battery_value_a = 0;
		battery_value_t = 1;
	}
	if (!(battery_recharge_value_t > 0)) {
		battery_recharge_value_a = 1;
		battery_recharge_value_t = 1;
	}

	if (spec.has_child("torpedomanage"))
		torpedomanage_image = spec.child("torpedomanage").attr("image");

	const xml_elem br = spec.child("bridge");
	// A boat without a conning-tower model (an empty name) needs no folder for it.
	const std::string bridge_model = br.attr("model");
	if (!bridge_model.empty()) {
		try {
			bridge_model_name = data_file_handler::instance().get_rel_path(specfilename) + bridge_model;
		} catch (const error& e) {
			throw error(std::string(e.what()) + " (bridge model of " + file + ")");
		}
	}
	bridge_camera_pos = br.child("camera").attrv3();
	bridge_uzo_pos = br.child("uzo").attrv3();
	bridge_freeview_pos = br.child("freeview").attrv3();

	if (spec.has_child("tanks")) {
		for (auto it = spec.child("tanks").iterate("tank"); !it.end(); it.next()) {
			const xml_elem e = it.elem();
			tank t;
			const std::string type = e.attr("type");
			if (type == "trim")
				t.tank_type = tank::trim;
			else if (type == "ballast")
				t.tank_type = tank::ballast;
			else
				throw error("invalid tank type in file " + file);
			t.volume = non_negative(e.attrf("volume"));
			t.fill_rate = non_negative(e.attrf("fillrate"));
			t.pos = vector3t<double>(e.attrf("posx"), e.attrf("posy"), e.attrf("posz"));
			tanks.push_back(t);
		}
	}

	// The parts the damage-control station shows, boxes relative to the model's bounds.
	if (spec.has_child("damage")) {
		for (auto it = spec.child("damage").iterate("part"); !it.end(); it.next()) {
			const xml_elem e = it.elem();
			part p;
			p.name = e.attr("name");
			p.p1 = vector3t<double>(e.attrf("x1"), e.attrf("y1"), e.attrf("z1"));
			p.p2 = vector3t<double>(e.attrf("x2"), e.attrf("y2"), e.attrf("z2"));
			damage_status.push_back(p);
		}
	}

	// A boat puts to sea with full bunkers and a charged battery.
	fuel_level = 1;
	battery_level = 1;

	hearing_device_type = hearing_device_at(date(unsigned(gm.get_time())));
	if (mymodel) {
		bow_plane_object = mymodel->get_object_id_by_name("diveplane_1");
		stern_plane_object = mymodel->get_object_id_by_name("diveplane_2");
	}
}

submarine::~submarine() = default;

unsigned submarine::hearing_device_at(const date& d)
{
	if (d < date(1941, 6, 1))
		return hearing_kdb;
	if (d < date(1944, 11, 1))
		return hearing_ghg;
	return hearing_bg;
}

// ---- the torpedoes a boat sails with

std::vector<std::string> submarine::torpedo_types_at(const date& d)
{
	// Each row holds from the first day of its month on; an empty entry keeps the type before.
	struct row
	{
		unsigned year, month;
		const char* slot[6];
	};
	static const row rows[] = {
		{1942, 11, {"", "TIII", "", "TIII", "TIII", ""}},
		{1942, 12, {"", "", "TI_FaTI", "", "", ""}},
		{1943, 3, {"", "", "", "TIV", "", ""}},
		{1943, 5, {"", "", "TIII_FaTII", "", "TIII_FaTII", ""}},
		{1943, 6, {"", "TIIIa_FaTII", "TI_FaTI", "TIIIa_FaTII", "TIIIa_FaTII", ""}},
		{1943, 9, {"", "", "", "TV", "TV", ""}},
		{1944, 1, {"TI_FaTI", "", "", "TVb", "TVb", ""}},
		{1944, 2, {"TI_LuTI", "", "", "TIIIa_LuTI", "", ""}},
		{1944, 6, {"TI_LuTII", "", "", "TIIIa_LuTII", "", ""}},
		{1945, 4, {"TI_LuTII", "TIIIa_LuTII", "TVI_LuTI", "TXI", "TXI", "TI_LuTII"}},
	};
	std::vector<std::string> slots = {"TI", "TII", "TI", "TII", "TII", "TI"};
	for (const row& r : rows) {
		if (d < date(r.year, r.month, 1))
			break;
		for (unsigned i = 0; i < 6; ++i)
			if (*r.slot[i])
				slots[i] = r.slot[i];
	}
	return slots;
}

void submarine::init_fill_torpedo_tubes(const date& d)
{
	const std::vector<std::string> slot = torpedo_types_at(d);
	// A choice among n by one draw, trunc(r n), where the largest draw gives n itself.
	auto draw = [](unsigned n) { return unsigned(std::trunc(rnd() * n)); };
	auto fill = [&](std::pair<unsigned, unsigned> range, auto pick) {
		for (unsigned i = range.first; i < range.second; ++i)
			stored_torpedoes[i] = stored_torpedo(gm, slot[pick()]);
	};
	fill(get_bow_tube_indices(), [&] {
		const unsigned r = draw(6);
		return r <= 1 ? 0u : (r == 2 ? 1u : (r == 3 ? 2u : 3u));
	});
	fill(get_stern_tube_indices(), [] { return 4u; });
	fill(get_bow_reserve_indices(), [&] {
		const unsigned r = draw(6);
		return r <= 1 ? 0u : (r <= 3 ? 1u : (r == 4 ? 2u : 3u));
	});
	fill(get_stern_reserve_indices(), [&] { return draw(2) == 0 ? 4u : 3u; });
	fill(get_bow_deckreserve_indices(), [] { return 5u; });
	fill(get_stern_deckreserve_indices(), [] { return 5u; });
}

// ---- target

void submarine::set_target(sea_object* s)
{
	sea_object::set_target(s);
	if (!target)
		return;
	TDC.set_torpedo_data(tdc_torpedo_speed_kn * knots_to_ms, tdc_torpedo_range_m);
	if (TDC.auto_mode) {
		feed_tdc_target();
		// The automatic computer is handed the true bearing: its dial stands there at once
		// instead of turning to it for up to 72 s, without a shot meanwhile.
		TDC.bearing_dial = TDC.bearing;
		TDC.compute_aob(TDC.bearing_dial);
	}
	TDC.set_heading(get_heading());
}

void submarine::feed_tdc_target()
{
	TDC.set_target_speed(target->get_speed());
	const auto [brg, range] = bearing_and_range_to(*target);
	TDC.set_target_distance(range);
	TDC.set_bearing(brg);
	TDC.set_target_course(target->get_heading());
}

// ---- step

template <class F>
void submarine::as_it_moves(F f)
{
	mass_flooded_tanks = 0;
	for (const tank& t : tanks)
		mass_flooded_tanks += water_density_kg_m3 * t.fill;
	const double dry_mass = mass;
	mass = dry_mass + mass_flooded_tanks;
	mass_inv = 1.0 / mass;
	max_speed = get_max_speed();
	auto restore = [&] {
		mass = dry_mass;
		mass_inv = 1.0 / mass;
		max_speed = surface_max_speed;
	};
	try {
		f();
	} catch (...) {
		restore();
		throw;
	}
	restore();
}

void submarine::simulate(double delta_t)
{
	turn_plane_objects();

	for (tank& t : tanks)
		t.simulate(delta_t);
	// The ship's step sees the boat with the water in its tanks, and its thrust and drag are
	// those of the drive in use: on the motors the boat's top speed is the submerged one.
	as_it_moves([&] { ship::simulate(delta_t); });

	hold_depth();
	if (!permanent_dive)
		depth_steering_logic();
	ballast_tank_control_logic(delta_t);
	bow_depth_rudder.simulate(delta_t);
	stern_depth_rudder.simulate(delta_t);

	warn_near_crush_depth();
	if (get_depth() > max_depth) {
		if (!is_dead())
			log::instance().append(log::level_warning,
					       "submarine lost: crushed at " + std::to_string(long(get_depth())) + " m");
		kill();
	}

	dive_state_transitions();

	const float step = float(delta_t / scope_raise_time_s);
	if (scope_raise_level < scope_raise_to_level)
		scope_raise_level = std::min(scope_raise_to_level, scope_raise_level + step);
	else if (scope_raise_level > scope_raise_to_level)
		scope_raise_level = std::max(scope_raise_to_level, scope_raise_level - step);

	// The automatic computer follows the target's true data every step, and gets them before
	// it steps: the compass bearing it is given already holds the boat's own turn, which the
	// bearing tracker would otherwise add a second time, and a target that speeds up, turns
	// or closes in changes the solution as it does.
	TDC.update_heading(get_heading());
	if (target && TDC.auto_mode)
		feed_tdc_target();
	TDC.simulate(delta_t);

	simulate_transfers(delta_t);
	sonarman.simulate(gm, delta_t);
	hearing_device_type = hearing_device_at(date(unsigned(gm.get_time())));
}

void submarine::turn_plane_objects()
{
	if (!mymodel)
		return;
	if (bow_plane_object != model::no_object)
		mymodel->set_object_angle(bow_plane_object, -bow_depth_rudder.angle);
	if (stern_plane_object != model::no_object)
		mymodel->set_object_angle(stern_plane_object, -stern_depth_rudder.angle);
}

// ---- saved state

void submarine::save(xml_elem& parent) const
{
	ship::save(parent);

	xml_elem dv = parent.add_child("diving");
	dv.set_attr(max_depth, "max_depth");
	dv.set_attr(dive_to, "dive_to");
	dv.set_attr(permanent_dive, "permanent_dive");
	dv.set_attr(dive_state, "dive_state");
	dv.set_attr(depth_held, "depth_held");
	for (const auto& [name, r] : {std::pair{"bow_depth_rudder", &bow_depth_rudder},
				      std::pair{"stern_depth_rudder", &stern_depth_rudder}}) {
		xml_elem re = dv.add_child(name);
		re.set_attr(r->angle, "angle");
		re.set_attr(r->to_angle, "to_angle");
	}

	xml_elem st = parent.add_child("stored_torpedoes");
	st.set_attr(unsigned(stored_torpedoes.size()), "nr");
	for (const stored_torpedo& t : stored_torpedoes) {
		xml_elem te = st.add_child("stored_torpedo");
		t.save(te);
	}

	xml_elem ss = parent.add_child("sub_state");
	ss.set_attr(double(scope_raise_level), "scopeup");
	ss.set_attr(electric_engine, "electric_engine");
	ss.set_attr(snorkelup, "snorkelup");
	ss.set_attr(battery_level, "battery_level");

	xml_elem tk = parent.add_child("tanks");
	for (unsigned i = 0; i < tanks.size(); ++i) {
		xml_elem te = tk.add_child("tank");
		te.set_attr(i, "nr");
		tanks[i].save(te);
	}

	// The parts' damage, in the order of the specification.
	xml_elem dm = parent.add_child("parts_damage");
	for (const part& p : damage_status)
		dm.add_child("part").set_attr(p.status, "status");

	TDC.save(parent);
	sonarman.save(parent);
}

void submarine::load(const xml_elem& parent)
{
	ship::load(parent);
	const std::string file = parent.doc_name();

	const xml_elem dv = parent.child("diving");
	max_depth = dv.attrf("max_depth", 0.0, largest_coordinate_m);
	dive_to = dv.attrf("dive_to", -largest_coordinate_m, largest_coordinate_m);
	permanent_dive = dv.attrb("permanent_dive");
	dive_state = dv.attru("dive_state");
	depth_held = dv.attrb("depth_held");
	if (dive_state > preparing_to_crash_dive)
		throw error("invalid dive state " + std::to_string(dive_state) + " in " + file);
	for (const auto& [name, r] : {std::pair{"bow_depth_rudder", &bow_depth_rudder},
				      std::pair{"stern_depth_rudder", &stern_depth_rudder}}) {
		const xml_elem re = dv.child(name);
		r->angle = re.attrf("angle", -r->max_angle, r->max_angle);
		r->to_angle = re.attrf("to_angle", -r->max_angle, r->max_angle);
	}

	// The places are the boat's own: a file may fill them but never add any.
	const xml_elem st = parent.child("stored_torpedoes");
	const unsigned places = unsigned(stored_torpedoes.size());
	const unsigned nr = st.attru("nr");
	if (nr != places)
		throw error("stored torpedoes: " + std::to_string(nr) + " places in " + file + ", the boat has " +
			    std::to_string(places));
	std::vector<stored_torpedo> loaded;
	loaded.reserve(places);
	for (auto it = st.iterate("stored_torpedo"); !it.end(); it.next()) {
		if (loaded.size() == places)
			throw error("stored torpedoes: more than the " + std::to_string(places) + " places of the boat in " +
				    file);
		loaded.emplace_back();
		loaded.back().load(it.elem());
		if (loaded.back().associated >= places)
			throw error("stored torpedoes: place " + std::to_string(loaded.back().associated) +
				    " does not exist, in " + file);
	}
	if (loaded.size() != places)
		throw error("stored torpedoes: " + std::to_string(loaded.size()) + " of " + std::to_string(places) +
			    " places in " + file);
	// The game fires whatever a boat holds: a file may load it only with torpedoes that exist
	// on the game's date.
	std::set<std::string> checked;
	for (const stored_torpedo& t : loaded)
		if (t.status != stored_torpedo::st_empty && checked.insert(t.specfilename).second) {
			xml_doc spec(data_file_handler::instance().get_filename(t.specfilename));
			spec.load();
			const date first_day = torpedo::available_from(spec.first_child());
			if (gm.get_equipment_date() < first_day)
				throw error("stored torpedo of type \"" + t.specfilename + "\" exists only from " +
					    first_day.to_str() + ", the equipment date is " +
					    gm.get_equipment_date().to_str() + ", in " + file);
		}
	stored_torpedoes = std::move(loaded);

	const xml_elem ss = parent.child("sub_state");
	scope_raise_level = scope_raise_to_level = std::clamp(float(non_negative(ss.attrf("scopeup"))), 0.0f, 1.0f);
	electric_engine = ss.attrb("electric_engine");
	snorkelup = ss.attrb("snorkelup");
	battery_level = std::min(1.0, non_negative(ss.attrf("battery_level")));

	for (auto it = parent.child("tanks").iterate("tank"); !it.end(); it.next()) {
		const xml_elem te = it.elem();
		const unsigned n = te.attru("nr");
		if (n >= tanks.size())
			throw error("invalid tank nr in " + file);
		tanks[n].load(te);
	}

	// Older states carry no damage of parts: the boat is then undamaged.
	if (parent.has_child("parts_damage")) {
		auto pit = damage_status.begin();
		for (auto it = parent.child("parts_damage").iterate("part"); !it.end(); it.next()) {
			if (pit == damage_status.end())
				throw error("more damaged parts than the boat has in " + file);
			const double v = it.elem().attrf("status");
			(pit++)->status = std::isfinite(v) ? std::min(v, 1.0) : 0.0;
		}
	}

	TDC.load(parent);
	sonarman.load(parent);
	// The saved momentum is that of the hull with its tanks' water: its speed and turn rates
	// follow with that mass, as at the end of the step the game was saved after.
	as_it_moves([&] { compute_helper_values(); });
}
