// A torpedo built from its specification for the game's equipment date, its launch settings,
// its fuses and speed table, and its saved state.
#include "vessels/torpedo.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "resources/model.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// The G7 body the torpedo always has, whatever its model says, m.
constexpr double body_width_m = 0.533;
constexpr double body_length_m = 7.0;
constexpr double body_height_m = 0.533;
// Steering rudder and dive planes.
constexpr double rudder_max_angle_deg = 20.0;
constexpr double rudder_area_m2 = 0.0125;
constexpr double rudder_turn_speed_deg_s = 40.0;
constexpr double torpedo_turn_rate = 0.6;
constexpr double dive_planes_area_m2 = 0.025;
// Electric torpedoes run on their cold table entries up to this battery temperature and on
// their preheated ones from this plus the span on, degrees Celsius.
constexpr double cold_battery_c = 15.0;
constexpr double preheat_span_c = 15.0;

const char* const charge_names[] = {"Ka", "Kb", "Kc", "Kd", "Ke", "Kf"};

date parse_day(const xml_elem& e, const char* attr)
{
	const std::string text = e.attr(attr);
	try {
		return date(text);
	} catch (const error& ex) {
		throw xml_error(std::string("invalid date \"") + text + "\" in attribute " + attr + " (" + ex.what() + ")",
				e.doc_name());
	}
}

bool is_contact_kind(int type)
{
	return type == torpedo::impact || type == torpedo::inertial;
}

// Whole turns taken off toward zero, so a saved angle keeps its sign.
double reduce_toward_zero(const angle& a)
{
	return a.raw() - 360.0 * std::trunc(a.raw() / 360.0);
}

}

const std::string torpedo::fuse_table_file = "objects/torpedoes/fuses.data";

// ---- fuse

torpedo::fuse::fuse(const xml_elem& period, date)
{
	const std::string name = period.attr("type");
	xml_doc doc(get_data_dir() + fuse_table_file);
	doc.load();
	const xml_elem root = doc.child("ovix-torpedo-fuses");
	// A name that is no element name (empty, or with blanks) cannot be in the table either.
	if (name.empty() || !root.has_child(name))
		throw xml_error("unknown fuse type!", period.doc_name());
	const xml_elem entry = root.child(name);
	const std::string kind = entry.attr("type");
	if (kind == "impact")
		type = impact;
	else if (kind == "inertial")
		type = inertial;
	else if (kind == "influence")
		type = influence;
	else
		throw xml_error("illegal fuse tyoe!", doc.child("ovix-torpedo-fuses").doc_name());
	const double p = entry.attrf("failure_probability");
	if (!(p >= 0.0 && p <= 1.0))
		throw xml_error("failure probability of fuse \"" + name + "\" outside 0..1", root.doc_name());
	failure_probability = float(p);
}

// ---- setup

namespace {

// Launch settings the run cannot work with.
void check_setup(const torpedo::setup& s, const std::string& where)
{
	if (s.torpspeed > torpedo::speed_fast)
		throw xml_error("speed setting " + std::to_string(s.torpspeed) + " outside 0..2", where);
	if (!(s.rundepth >= 0.0) || !std::isfinite(s.rundepth))
		throw xml_error("run depth must be a depth of 0 m or more", where);
	if (!std::isfinite(s.turnangle.raw()) || !std::isfinite(s.lut_angle.raw()))
		throw xml_error("turn and LuT angles must be numbers", where);
}

}

void torpedo::setup::load(const xml_elem& parent)
{
	primaryrange = parent.attru("primaryrange");
	short_secondary_run = parent.attrb("short_secondary_run");
	initialturn_left = parent.attrb("initialturn_left");
	// Far deeper than any torpedo runs, m.
	constexpr double deepest_run_m = 1000.0;
	turnangle = angle(parent.attrf("turnangle", -360.0, 360.0));
	lut_angle = angle(parent.attrf("lut_angle", -360.0, 360.0));
	torpspeed = parent.attru("torpspeed");
	rundepth = parent.attrf("rundepth", 0.0, deepest_run_m);
	preheating = parent.attrb("preheating");
	check_setup(*this, parent.doc_name());
}

void torpedo::setup::save(xml_elem& parent) const
{
	parent.set_attr(primaryrange, "primaryrange");
	parent.set_attr(short_secondary_run, "short_secondary_run");
	parent.set_attr(initialturn_left, "initialturn_left");
	parent.set_attr(reduce_toward_zero(turnangle), "turnangle");
	parent.set_attr(reduce_toward_zero(lut_angle), "lut_angle");
	parent.set_attr(torpspeed, "torpspeed");
	parent.set_attr(rundepth, "rundepth");
	parent.set_attr(preheating, "preheating");
}

// ---- construction

date torpedo::available_from(const xml_elem& spec)
{
	return parse_day(spec.child("availability"), "date");
}

torpedo::torpedo(game& gm_, const xml_elem& spec, const setup& launch_settings, supply source)
	: ship(gm_, spec), launch_setup(launch_settings)
{
	const std::string file = spec.doc_name();
	check_setup(launch_setup, file);
	dive_planes.pos = vector3t<double>(0, -body_length_m / 2, 0);
	dive_planes.is_dive_plane = true;
	dive_planes.max_angle = rudder_max_angle_deg;
	dive_planes.area = dive_planes_area_m2;
	dive_planes.max_turn_speed = rudder_turn_speed_deg_s;
	const date first_day = available_from(spec);
	date equipment = gm.get_equipment_date();
	if (equipment < first_day) {
		if (source == supply::from_file)
			throw xml_error("torpedo type not available at this date!", file);
		equipment = first_day;
	}

	set_skin_layout(model::default_layout);

	// The specification's weight; the body's mass replaces it below.
	mass = spec.child("weight").attrf("value");
	mass_inv = mass > 0.0 ? 1.0 / mass : 0.0;
	untertrieb = spec.child("untertrieb").attrf("value");

	const xml_elem warhead = spec.child("warhead");
	warhead_weight = warhead.attrf("weight");
	const std::string charge = warhead.attr("charge");
	const auto ch = std::find(std::begin(charge_names), std::end(charge_names), charge);
	warhead_charge = ch == std::end(charge_names) ? 0 : int(ch - std::begin(charge_names));

	// Arming distance: the period that covers the date; after the last period, the one that
	// ends last still holds.
	{
		date latest(0u);
		double fallback = -1;
		arming_distance = -1;
		for (auto it = spec.child("arming").iterate("period"); !it.end(); it.next()) {
			const xml_elem p = it.elem();
			const date from = parse_day(p, "from"), until = parse_day(p, "until");
			if (until >= latest) {
				latest = until;
				fallback = p.attrf("runlength");
			}
			if (from <= equipment && equipment <= until) {
				arming_distance = p.attrf("runlength");
				break;
			}
		}
		if (arming_distance < 0) {
			if (equipment >= latest)
				arming_distance = fallback;
			else
				throw xml_error("no period subtags of arming that match current equipment date!", file);
		}
	}

	// Fuses: every period that covers the date fills its slot; without any, the period that
	// ends last gives the fuse, whatever the date.
	{
		date latest(0u);
		fuse fallback;
		bool found = false;
		for (auto it = spec.child("fuse").iterate("period"); !it.end(); it.next()) {
			const xml_elem p = it.elem();
			const date from = parse_day(p, "from"), until = parse_day(p, "until");
			if (until >= latest) {
				latest = until;
				fallback = fuse(p, equipment);
			}
			if (from <= equipment && equipment <= until) {
				const fuse f(p, equipment);
				(is_contact_kind(f.type) ? contact_fuse : magnetic_fuse) = f;
				found = true;
			}
		}
		if (!found) {
			if (fallback.type == none)
				throw xml_error("no period subtags of fuse that match current equipment date!", file);
			(is_contact_kind(fallback.type) ? contact_fuse : magnetic_fuse) = fallback;
		}
	}

	const xml_elem motion = spec.child("motion");
	const unsigned fat = motion.attru("FAT"), lut = motion.attru("LUT");
	if (fat != 0 && lut != 0)
		throw xml_error("steering device must be EITHER LuT OR FaT!", file);
	if (fat != 0)
		steering_device = fat == 1 ? fat_i : fat_ii;
	else if (lut != 0)
		steering_device = lut == 1 ? lut_i : lut_ii;

	const std::string power = spec.child("power").attr("type");
	if (power == "steam") {
		power_type = steam;
		// Pattern runners were set to their slow speed.
		if (steering_device != no_device)
			launch_setup.torpspeed = speed_slow;
	} else if (power == "electric") {
		power_type = electric;
		// The battery has no medium setting.
		if (launch_setup.torpspeed == speed_medium)
			launch_setup.torpspeed = speed_slow;
	} else if (power == "ingolin") {
		power_type = ingolin;
		launch_setup.torpspeed = speed_slow;
	} else {
		throw xml_error("unknown power type!", file);
	}

	for (auto it = spec.child("ranges").iterate("range"); !it.end(); it.next()) {
		const xml_elem r = it.elem();
		unsigned index = 0;
		if (r.has_attr("preheated")) {
			index = r.attrb("preheated") ? 2 : 0;
		} else if (r.has_attr("throttle")) {
			const std::string t = r.attr("throttle");
			if (t == "slow")
				index = 0;
			else if (t == "medium")
				index = 1;
			else if (t == "fast")
				index = 2;
			else
				throw xml_error("illegal throttle attribute!", file);
		} else {
			throw xml_error("illegal speed/range type attributes!", file);
		}
		ranges[index] = r.attrf("distance");
		speeds[index] = r.attrf("speed") * knots_to_ms;
		if (!(ranges[index] >= 0.0 && speeds[index] >= 0.0) || !std::isfinite(ranges[index] + speeds[index]))
			throw xml_error("range and speed must be numbers of 0 or more", file);
	}

	// A setting without its table entries would launch a torpedo at no speed, and the drag,
	// which scales with the maximum speed, would divide by it.
	const bool missing = power_type == electric ? !(speeds[0] > 0.0 && speeds[2] > 0.0 && ranges[0] > 0.0 && ranges[2] > 0.0)
						    : !(get_torp_speed() > 0.0 && get_range() > 0.0);
	if (missing)
		throw xml_error("no speed and range for speed setting " + std::to_string(launch_setup.torpspeed), file);

	// Homing torpedoes listen only from this run length on, so that they do not turn on the
	// boat that fired them. Without the element they listen from the start.
	if (spec.has_child("homing"))
		sensor_activation_distance = spec.child("homing").attrf("activation_distance");

	set_up_body();
}

torpedo::~torpedo() = default;

void torpedo::set_up_body()
{
	size3d = vector3t<float>(float(body_width_m), float(body_length_m), float(body_height_m));
	rudder.pos = vector3t<double>(0, -body_length_m / 2, 0);
	rudder.max_angle = rudder_max_angle_deg;
	rudder.area = rudder_area_m2;
	rudder.max_turn_speed = rudder_turn_speed_deg_s;
	turn_rate = torpedo_turn_rate;
	// The body weighs the water it displaces. A specification without a model gets the solid
	// cylinder of the body's size.
	if (mymodel) {
		const model::mesh& base = mymodel->get_base_mesh();
		mass = water_density_kg_m3 * base.volume;
		inertia_tensor = base.inertia_tensor * mass;
	} else {
		const double r = body_width_m / 2, l = body_length_m;
		mass = water_density_kg_m3 * std::numbers::pi * r * r * l;
		const double across = mass * (3 * r * r + l * l) / 12;
		inertia_tensor = matrix3(across, 0, 0, 0, mass * r * r / 2, 0, 0, 0, across);
	}
	if (!(mass > 0.0) || !std::isfinite(mass))
		throw xml_error("the torpedo's model has no volume", get_specfilename());
	mass_inv = 1.0 / mass;
	inertia_tensor_inv = inertia_tensor.inverse();
}

double torpedo::get_turn_drag_area() const
{
	return mymodel ? mymodel->get_cross_section(90.0f) : body_length_m * body_height_m;
}

// ---- speed and range

double torpedo::interpolate_table(const double (&table)[3]) const
{
	switch (power_type) {
	case steam:
		// The setting is checked at construction and load; the clamp keeps a changed one
		// within the table.
		return table[std::min<unsigned>(launch_setup.torpspeed, speed_fast)];
	case electric: {
		const double x = std::clamp((temperature - cold_battery_c) / preheat_span_c, 0.0, 1.0);
		return (1.0 - x) * table[0] + x * table[2];
	}
	default:
		return table[0];
	}
}

double torpedo::get_torp_speed() const
{
	return interpolate_table(speeds);
}

double torpedo::get_range() const
{
	return interpolate_table(ranges);
}

double torpedo::get_throttle_speed() const
{
	return run_length <= get_range() ? get_max_speed() : 0.0;
}

double torpedo::get_table_speed(unsigned index) const
{
	if (index > speed_fast)
		throw error("torpedo speed table has no entry " + std::to_string(index));
	return speeds[index];
}

double torpedo::get_table_range(unsigned index) const
{
	if (index > speed_fast)
		throw error("torpedo range table has no entry " + std::to_string(index));
	return ranges[index];
}

// ---- saved state

void torpedo::save(xml_elem& parent) const
{
	sea_object::save(parent);
	xml_elem s = parent.add_child("setup");
	launch_setup.save(s);
	parent.add_child("temperature").set_attr(temperature, "value");
	parent.add_child("probability_of_rundepth_failure").set_attr(probability_of_rundepth_failure, "value");
	parent.add_child("run_length").set_attr(run_length, "value");
	parent.add_child("steering_device_phase").set_attr(steering_device_phase, "value");
	xml_elem dp = parent.add_child("dive_planes");
	dp.set_attr(dive_planes.angle, "angle");
	dp.set_attr(dive_planes.to_angle, "to_angle");
	// The course the launch or the programme ordered and the rudder on its way there: a
	// torpedo saved while it turns onto its gyro angle must go on turning after loading.
	save_steering(parent);
}

void torpedo::load(const xml_elem& parent)
{
	const std::string file = parent.doc_name();
	sea_object::load(parent);
	launch_setup.load(parent.child("setup"));
	temperature = parent.child("temperature").attrf("value", coldest_c, hottest_c);
	probability_of_rundepth_failure = parent.child("probability_of_rundepth_failure").attrf("value", 0.0, 1.0);
	run_length = parent.child("run_length").attrf("value", 0.0, largest_coordinate_m);
	steering_device_phase = parent.child("steering_device_phase").attru("value");
	const xml_elem dp = parent.child("dive_planes");
	dive_planes.angle = dp.attrf("angle", -dive_planes.max_angle, dive_planes.max_angle);
	dive_planes.to_angle = dp.attrf("to_angle", -dive_planes.max_angle, dive_planes.max_angle);
	if (steering_device_phase > 2)
		throw xml_error("programme phase " + std::to_string(steering_device_phase) + " outside 0..2", file);
	// Saves from before the steering was kept run straight on from their heading.
	if (parent.has_child("steering"))
		load_steering(parent.child("steering"));
	// The running speed is not saved: it follows from the type, setting and temperature as
	// at launch. Without it the drag, which scales with the maximum speed, would divide by 0.
	max_speed = get_torp_speed();
	// The saved setting is used as saved, so it may name a table entry the type lacks.
	if (!(max_speed > 0.0 && get_range() > 0.0))
		throw xml_error("no speed and range for speed setting " + std::to_string(launch_setup.torpspeed), file);
}
