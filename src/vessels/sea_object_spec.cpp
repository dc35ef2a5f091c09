// A sea object built from its specification file, its skins, and its saved state.
#include "vessels/sea_object.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "resources/resource_utils.h"
#include "vessels/sensors.h"
#include "world/ai.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Hulls of ships without a "mass" in their specification weigh half their volume in water.
constexpr double hull_density_kg_m3 = 500.0;

std::list<std::string> split_list(const std::string& s)
{
	const std::vector<std::string> pieces = string_split(s, ',');
	return std::list<std::string>(pieces.begin(), pieces.end());
}

// The date parser's own message says what is wrong but not where.
date parse_date(const std::string& text, const std::string& file)
{
	try {
		return date(text);
	} catch (const error& e) {
		throw error("invalid date \"" + text + "\" (" + e.what() + "), file: " + file);
	}
}

countrycode country_of(const std::string& name)
{
	for (unsigned i = 0; i < NR_OF_COUNTRIES; ++i)
		if (name == countrycodes[i])
			return countrycode(i);
	return UNKNOWNCOUNTRY;
}

struct radar_name
{
	const char* name;
	radar_sensor::radar_type type;
};

const radar_name radar_names[] = {
	{"British Type 271", radar_sensor::radar_british_type_271},
	{"British Type 272", radar_sensor::radar_british_type_272},
	{"British Type 273", radar_sensor::radar_british_type_273},
	{"British Type 277", radar_sensor::radar_british_type_277},
	{"German FuMO 29", radar_sensor::radar_german_fumo_29},
	{"German FuMO 30", radar_sensor::radar_german_fumo_30},
	{"German FuMO 61", radar_sensor::radar_german_fumo_61},
	{"German FuMO 64", radar_sensor::radar_german_fumo_64},
	{"German FuMO 391", radar_sensor::radar_german_fumo_391},
};

}

sea_object::sea_object(game& gm_, const xml_elem& spec)
	: gm(gm_)
{
	const std::string file = spec.doc_name();
	const xml_elem cl = spec.child("classification");
	specfilename = cl.attr("identifier");
	modelname = cl.attr("modelname");

	for (auto it = cl.iterate("skin"); !it.end(); it.next()) {
		const xml_elem e = it.elem();
		skin_variant sv;
		sv.name = e.attr("name");
		if (e.has_attr("regions"))
			sv.regions = split_list(e.attr("regions"));
		if (e.has_attr("countries"))
			sv.countries = split_list(e.attr("countries"));
		sv.from = e.has_attr("from") ? parse_date(e.attr("from"), file) : date(1939, 1, 1);
		sv.until = e.has_attr("until") ? parse_date(e.attr("until"), file) : date(1945, 12, 31);
		skin_variants.push_back(sv);
	}

	// The model lies in the folder of the specification file. A specification without a
	// model name makes an object without a model (nothing drawn, no cross section).
	std::string cachename;
	if (!modelname.empty()) {
		try {
			cachename = data_file_handler::instance().get_rel_path(specfilename) + modelname;
		} catch (const error&) {
			// The index's own message names only the object.
			throw error("can't find path for object '" + specfilename + "', file: " + file);
		}
	}
	take_model(cachename, hull_density_kg_m3, &spec, file);

	country = country_of(cl.attr("country"));
	if (country != UNKNOWNCOUNTRY)
		myparty = party_of_country(country, date(unsigned(gm.get_time())));

	const xml_elem descr = spec.child("description");
	const std::string lang = texts::get_language_code();
	auto read_description = [&](const char* detail, std::string& text) {
		for (auto it = descr.iterate(detail); !it.end(); it.next())
			if (it.elem().attr("lang") == lang)
				text = it.elem().child_text();
	};
	read_description("far", descr_far);
	read_description("medium", descr_medium);
	read_description("near", descr_near);

	const xml_elem sens = spec.child("sensors");
	for (auto it = sens.iterate("sensor"); !it.end(); it.next()) {
		const xml_elem e = it.elem();
		const std::string type = e.attr("type");
		if (type == "lookout") {
			set_sensor(lookout_system, new lookout_sensor());
		} else if (type == "passivesonar") {
			set_sensor(passive_sonar_system, new passive_sonar_sensor());
		} else if (type == "activesonar") {
			set_sensor(active_sonar_system, new active_sonar_sensor());
		} else if (type == "radar") {
			const std::string name = e.attr("model");
			const radar_name* r = std::find_if(std::begin(radar_names), std::end(radar_names),
							   [&](const radar_name& rn) { return name == rn.name; });
			if (r == std::end(radar_names))
				throw error("invalid radar type name \"" + name + "\", file: " + file);
			set_sensor(radar_system, new radar_sensor(r->type));
		}
	}
}

void sea_object::take_model(const std::string& cachename, double density_kg_m3, const xml_elem* spec,
			    const std::string& where)
{
	if (!cachename.empty()) {
		model_ref = std::make_unique<objcachet<model>::reference>(global_data::instance().get_modelcache(),
									  cachename);
		mymodel = model_ref->get();
		model::mesh& base = mymodel->get_base_mesh();
		if (!base.bounding_volume_tree)
			base.compute_bv_tree();
		size3d = mymodel->get_max() - mymodel->get_min();
	}
	if (spec && spec->has_child("mass"))
		mass = spec->child("mass").attrf("value");
	else
		mass = mymodel ? mymodel->get_base_mesh().volume * density_kg_m3 : 0.0;
	// A mass of 0 would send the object off at infinite speed on its first step.
	if (!(mass > 0.0) || !std::isfinite(mass))
		throw error(where + ": the mass must be positive (a \"mass\" element or a model with a volume)");
	mass_inv = 1.0 / mass;
	if (mymodel) {
		inertia_tensor = mymodel->get_base_mesh().inertia_tensor * mass;
		try {
			inertia_tensor_inv = inertia_tensor.inverse();
		} catch (const std::invalid_argument&) {
			throw error(where + ": the inertia tensor of the model is singular");
		}
	}
}

// ---- skins

std::string sea_object::compute_skin_name() const
{
	const std::string countryname = countrycodes[skin_country];
	for (const skin_variant& sv : skin_variants) {
		if (!(sv.from <= skin_date && skin_date <= sv.until))
			continue;
		if (!sv.regions.empty() &&
		    std::find(sv.regions.begin(), sv.regions.end(), skin_regioncode) == sv.regions.end())
			continue;
		if (!sv.countries.empty() &&
		    std::find(sv.countries.begin(), sv.countries.end(), countryname) == sv.countries.end())
			continue;
		return sv.name;
	}
	return model::default_layout;
}

void sea_object::set_random_skin_name(const date& d)
{
	std::vector<const skin_variant*> valid;
	for (const skin_variant& sv : skin_variants)
		if (sv.from <= d && d <= sv.until)
			valid.push_back(&sv);
	const unsigned n = unsigned(valid.size() * unsigned(rand15()) / 32767u);
	// n reaches the count only when the draw is 32767.
	if (n >= valid.size()) {
		set_skin_layout(model::default_layout);
		return;
	}
	skin_date = d;
	skin_regioncode = "NN";
	skin_country = UNKNOWNCOUNTRY;
	set_skin_layout(valid[n]->name);
}

// ---- saved state

std::string sea_object::state_fault() const
{
	const auto outside = [](const vector3t<double>& v, double limit) {
		return !(std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit);
	};
	if (outside(position, largest_coordinate_m))
		return "position beyond " + std::to_string(largest_coordinate_m) + " m";
	const double length = std::sqrt(orientation.s * orientation.s + orientation.v.square_length());
	if (!(std::abs(length - 1.0) <= xml_elem::rotation_length_tolerance))
		return "orientation is no rotation";
	if (outside(linear_momentum, mass * largest_speed_ms))
		return "speed beyond " + std::to_string(largest_speed_ms) + " m/s";
	if (!is_finite(angular_momentum))
		return "angular momentum is not a number";
	// The turn rates follow from the angular momentum and the inertia.
	if (!(std::abs(turn_velocity) <= largest_turn_rate_degs && std::abs(pitch_velocity) <= largest_turn_rate_degs &&
	      std::abs(roll_velocity) <= largest_turn_rate_degs))
		return "turning faster than " + std::to_string(largest_turn_rate_degs) + " degrees/s";
	return "";
}

void sea_object::save(xml_elem& parent) const
{
	// A state that loading would refuse is never written.
	if (const std::string fault = state_fault(); !fault.empty())
		throw error("can't save " + specfilename + " (" + modelname + "): " + fault);
	xml_elem st = parent.add_child("state");
	st.add_child("position").set_attr(position);
	st.add_child("orientation").set_attr(orientation);
	st.add_child("linear_momentum").set_attr(linear_momentum);
	st.add_child("angular_momentum").set_attr(angular_momentum);
	parent.add_child("alive_stat").set_attr(unsigned(alive_stat), "value");
	xml_elem sk = parent.add_child("skin");
	sk.set_attr(skin_regioncode, "region");
	sk.set_attr(std::string(countrycodes[skin_country]), "country");
	sk.set_attr(skin_date.to_str(), "date");
	if (myai) {
		xml_elem ae = parent.add_child("AI");
		myai->save(gm, ae);
	}
	parent.add_child("target").set_attr(gm.save_ptr(target), "value");
}

void sea_object::load(const xml_elem& parent)
{
	const std::string type = parent.attr("type");
	if (type != specfilename)
		throw error("stored specfilename does not match, type=" + type + ", but read " + specfilename +
			    " from spec file, file: " + parent.doc_name());
	const xml_elem st = parent.child("state");
	// A damaged file can hold "nan", "inf" or absurd values; such a state would spread through
	// every force and query of the step.
	position = st.child("position").attrv3(largest_coordinate_m);
	orientation = st.child("orientation").attrq_unit();
	linear_momentum = st.child("linear_momentum").attrv3(mass * largest_speed_ms);
	const xml_elem am = st.child("angular_momentum");
	angular_momentum = am.attrv3(std::numeric_limits<double>::max());
	compute_helper_values();
	if (const std::string fault = state_fault(); !fault.empty())
		am.refuse("state of " + specfilename, fault);

	// A sunk or sinking object must not come back alive from a saved game.
	if (parent.has_child("alive_stat")) {
		const xml_elem as = parent.child("alive_stat");
		unsigned v = alive + 1;
		try {
			v = unsigned(as.attri("value", defunct, alive));
		} catch (const error&) {
			// refused below with the stage's own message
		}
		if (!as.has_attr("value") || v > alive)
			throw error("invalid alive_stat \"" + as.attr("value") + "\" of " + specfilename +
				    ", file: " + parent.doc_name());
		// A save taken between steps may hold an object in its last dead steps; loaded that
		// way it would be deleted at the first step while others still pointed at it. It comes
		// back dead, so that everything that refers to it sees it die before it goes.
		alive_stat = alive_stage(std::max(v, unsigned(dead)));
		if (!is_reference_ok())
			references_dropped.fetch_add(1, std::memory_order_relaxed);
	}

	if (parent.has_child("skin")) {
		const xml_elem sk = parent.child("skin");
		skin_regioncode = sk.attr("region");
		skin_country = country_of(sk.attr("country"));
		skin_date = parse_date(sk.attr("date"), parent.doc_name());
	} else {
		skin_regioncode = "NA";
		skin_country = UNKNOWNCOUNTRY;
		skin_date = date(1941, 1, 1);
	}
	set_skin_layout(compute_skin_name());

	if (myai)
		myai->load(gm, parent.child("AI"));
	// As stored, without set_target's check: the target may be sinking. A number that points
	// nowhere is a fault of this file.
	const unsigned target_nr = parent.child("target").attru("value");
	try {
		target = gm.load_ptr(target_nr);
	} catch (const error& e) {
		throw xml_error(std::string(e.what()) + ", element target, value " + std::to_string(target_nr),
				parent.doc_name());
	}
}
