/*
 * Builds convoy ships for the tests. Each ship's expected figures are parsed from its .ship file
 * under the source tree. Its model is loaded once per name and kept for the program's life.
 * ship_world reads the ship's specification with the model name cut out, builds a convoy_ship on
 * the cached model, and spawns it as the player of its own game. make_twin builds an unspawned
 * copy on the same specification and model to load a save into.
 */
#include "ship_fixture.h"

#include "foundation/error.h"
#include "support/scratch_folder.h"
#include "world/ai.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>

namespace ship_fixture {

namespace {

std::string read_text(const std::string& path)
{
	std::ifstream in(path);
	// A missing or unreadable file throws rather than yielding an empty text.
	if (!in)
		throw error("can't read " + path);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

constexpr double rad2deg = 180.0 / std::numbers::pi;

}

const std::vector<std::string>& convoy_ship_names()
{
	// These 25 names are the parameters of the convoy ship tests.
	static const std::vector<std::string> names = {
		"destroyer_oclass", "destroyer_javelin", "destroyer_tribal", "destroyer_kclass",
		"flowercorvette_hcn", "flowercorvette_hrcn", "FlowerCorvette_RN", "troopship_medium",
		"tanker_small", "tanker_kennebak", "northsands_camship", "merchant_large", "merchant_medium",
		"merchant_small", "freighter_large", "libertyship1941", "libertyship1942", "libertyship1943",
		"fortship1941", "fortship1943", "fortshipciv", "empireprotector", "empirefaithcam",
		"empirelawrencecam", "empiredabchick"};
	return names;
}

figures historical_figures(const std::string& name)
{
	const std::string text = read_text(std::string(KELVANE_SOURCE_DIR) + "/tools/models/ships/" + name + ".ship");
	// Searching for a newline first means the hull line must begin a line and cannot be the file's
	// first line.
	const std::size_t at = text.find("\nhull ");
	if (at == std::string::npos)
		throw error(name + ": no hull line");
	// The line runs to the next newline or, failing that, the end of the text.
	const std::string line = text.substr(at, text.find('\n', at + 1) - at);
	auto value = [&](const std::string& key) {
		const std::size_t k = line.find(" " + key + "=");
		if (k == std::string::npos)
			throw error(name + ": no " + key);
		// k points at the space before the key, so key.size() + 2 skips the space, the key and the
		// '='. stod then reads the number and stops at the next space, for example 7.5 from
		// "draught=7.5 loa=...".
		return std::stod(line.substr(k + key.size() + 2));
	};
	// The values are returned in the order displacement, draught, loa, beam.
	return {value("displacement"), value("draught"), value("loa"), value("beam")};
}

model& shared_model(const std::string& name)
{
	static std::map<std::string, std::unique_ptr<model>> models;
	// operator[] inserts an empty pointer on the first lookup of a name, so the model is loaded
	// only once and is then shared by every ship and twin with that name.
	std::unique_ptr<model>& m = models[name];
	if (!m) {
		const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "models/" + name + ".ovxml";
		m = std::make_unique<model>(model::no_render);
		// Bounds must be computed before the physical data is read from the same path.
		m->read_ovix_model_file(path);
		m->compute_bounds();
		m->read_phys_file(path);
		m->require_physical_data();
		// The hull tree that the model cache builds for every vessel: the game's collision
		// test asks every hull for it.
		m->get_base_mesh().compute_bv_tree();
	}
	return *m;
}

convoy_ship::convoy_ship(game& gm_, const xml_elem& spec, model& m)
	: on_model<ship>(gm_, spec, m)
{
	// The tests give the orders: the ship's own AI would zig-zag it off every course.
	if (ai* a = get_ai())
		a->set_zigzag(false);
}

double convoy_ship::trim_deg() const
{
	const vector3t<double> fwd = orientation.rotate(vector3t<double>(0, 1, 0));
	// fwd.z is the sine of the bow's pitch, so the result is positive when the bow is up.
	return std::asin(fwd.z) * rad2deg;
}

double convoy_ship::heel_deg() const
{
	const vector3t<double> stb = orientation.rotate(vector3t<double>(1, 0, 0));
	// Negated so that heel is positive when the starboard side goes down; for example stb.z = -0.1
	// gives about +5.7 degrees.
	return -std::asin(stb.z) * rad2deg;
}

double convoy_ship::draught() const
{
	// position.z + min.z is the height of the hull's lowest point. For example, z = -1 with min.z
	// = -6 gives a draught of 7 m.
	return -(position.z + mymodel->get_base_mesh().min.z);
}

namespace {

// The specification as the game reads it, only without the model name, so that no model is
// uploaded.
std::string spec_without_model(const std::string& name)
{
	const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "objects/ships/" + name + ".data";
	std::string text = read_text(path);
	const std::size_t at = text.find(" modelname=\"");
	if (at != std::string::npos)
		text.erase(at, text.find('"', at + 12) + 1 - at);
	return text;
}

}

ship_world::ship_world(const std::string& name)
	: spec(files.root(name + ".data", spec_without_model(name)))
{
	s = new convoy_ship(gm, spec, shared_model(name));
	gm.spawn_ship(s);
	gm.set_player(s);
}

std::unique_ptr<convoy_ship> ship_world::make_twin()
{
	// The model is looked up by the specification's file name, which must equal the name given to
	// the constructor.
	return std::make_unique<convoy_ship>(gm, spec, shared_model(s->get_specfilename()));
}

void ship_world::run(double seconds)
{
	run_game(gm, seconds);
}

// Same as the local version, but for any object folder. It reads through scratch_folder and treats
// empty text as unreadable.
std::string spec_without_model(const std::string& folder, const std::string& name)
{
	const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "objects/" + folder + "/" + name + ".data";
	std::string text = scratch_folder::read(path);
	if (text.empty())
		throw error("can't read the specification " + path);
	const std::size_t at = text.find(" modelname=\"");
	if (at != std::string::npos)
		text.erase(at, text.find('"', at + 12) + 1 - at);
	return text;
}

}
