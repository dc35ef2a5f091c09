// Convoy worlds for the benchmarks: vessels built from their specification files in the data
// directory on their models read without OpenGL, so no window is needed. The specifications
// are copied without their model name (the vessel would otherwise load its model through the
// GL model cache) and the model is attached as that cache would attach it.
#pragma once

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "resources/model.h"
#include "vessels/ship_fixture.h"
#include "vessels/ship.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace convoy_world {

/// The convoy generator's escort types, then its merchant types.
inline const char* const escort_types[] = {"destroyer_oclass", "destroyer_javelin", "destroyer_tribal",
					   "destroyer_kclass", "flowercorvette_hcn", "flowercorvette_hrcn",
					   "FlowerCorvette_RN"};
inline const char* const merchant_types[] = {
	"troopship_medium", "tanker_small", "tanker_kennebak", "northsands_camship", "merchant_large", "merchant_medium",
	"merchant_small", "freighter_large", "libertyship1941", "libertyship1942", "libertyship1943", "fortship1941",
	"fortship1943", "fortshipciv", "empireprotector", "empirefaithcam", "empirelawrencecam", "empiredabchick"};

inline std::string data_dir() { return KELVANE_TEST_DATA_DIR; }

/// A vessel on a model read without OpenGL, as the tests attach one.
using ship_fixture::on_model;

/// The specifications and models of the vessels made so far, each read once; it must outlive
/// the vessels, which point at its models.
class vessel_files
{
public:
	vessel_files() : dir(std::filesystem::temp_directory_path() / "kelvane_bench_convoy")
	{
		set_data_dir(data_dir());
		std::filesystem::create_directories(dir);
	}

	/// The root element of "objects/<kind>/<name>.data" without its model name.
	xml_elem spec(const std::string& kind, const std::string& name)
	{
		std::unique_ptr<xml_doc>& doc = docs[name];
		if (!doc) {
			std::ifstream in(data_dir() + "objects/" + kind + "/" + name + ".data");
			if (!in)
				throw error("can't read the specification of " + name);
			std::ostringstream ss;
			ss << in.rdbuf();
			std::string text = ss.str();
			const std::size_t at = text.find(" modelname=\"");
			if (at != std::string::npos)
				text.erase(at, text.find('"', at + 12) + 1 - at);
			const std::string path = (dir / (name + ".data")).string();
			std::ofstream(path) << text;
			doc = std::make_unique<xml_doc>(path);
			doc->load();
		}
		return doc->first_child();
	}

	/// "models/<name>.ovxml" with its physical data.
	model& shared_model(const std::string& name)
	{
		std::unique_ptr<model>& m = models[name];
		if (!m) {
			const std::string path = data_dir() + "models/" + name + ".ovxml";
			m = std::make_unique<model>(model::no_render);
			m->read_ovix_model_file(path);
			m->compute_bounds();
			m->read_phys_file(path);
			// Collisions test the hulls as the game does.
			m->get_base_mesh().compute_bv_tree();
		}
		return *m;
	}

	/// A new vessel of class V of the type `name` below "objects/<kind>/".
	template <class V>
	V* make(game& gm, const std::string& kind, const std::string& name)
	{
		return new on_model<V>(gm, spec(kind, name), shared_model(name));
	}

private:
	std::filesystem::path dir;
	std::map<std::string, std::unique_ptr<xml_doc>> docs;
	std::map<std::string, std::unique_ptr<model>> models;
};

}
