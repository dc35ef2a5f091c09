// A game and vessels for tests: the game with its protected state open, specification and
// save files written into a scratch folder, and vessels whose visibility and noise the test
// sets. Vessels made from these specifications have no model (no "modelname"), so they need
// neither a GL context nor model files.
#pragma once

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "support/scratch_folder.h"
#include "vessels/sea_object.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class test_game : public game
{
public:
	test_game() = default;

	void set_player(sea_object* p) { player = p; }
	void set_max_view_distance(double d) { max_view_dist = d; }
	void set_time(double t) { time = t; }
	ptrvector<ship>& ship_list() { return ships; }
	ptrvector<submarine>& submarine_list() { return submarines; }
	::particle_list& particle_list() { return particles; }
};

/// XML files written into a scratch folder and read back; the documents live as long as the
/// fixture, so the element handles it gives stay valid.
class xml_files
{
public:
	xml_files() { set_data_dir(KELVANE_TEST_DATA_DIR); }

	/// The first root element of `text`, stored as `name`.
	xml_elem root(const std::string& name, const std::string& text)
	{
		docs.push_back(std::make_unique<xml_doc>(folder.write(name, text)));
		docs.back()->load();
		return docs.back()->first_child();
	}

	/// A new empty document `name` with root element `rootname`, for saving into.
	xml_elem fresh(const std::string& name, const std::string& rootname)
	{
		docs.push_back(std::make_unique<xml_doc>(folder.path(name)));
		return docs.back()->add_child(rootname);
	}

	scratch_folder folder;

private:
	std::vector<std::unique_ptr<xml_doc>> docs;
};

/// Makes `folder` a data directory of its own for vessels with models: the empty object
/// folders, and the program's shaders and texts linked in from the current data directory.
inline void prepare_vessel_data_folder(const scratch_folder& folder)
{
	const std::string program_data = get_data_dir();
	for (const char* kind : {"airplanes", "ships", "submarines", "torpedoes", "props"})
		std::filesystem::create_directories(folder.path(std::string("objects/") + kind));
	for (const char* linked : {"shaders", "texts"})
		std::filesystem::create_directory_symlink(program_data + linked, folder.path(linked));
}

/// A data directory of a test's own for vessels without models: the vessels written with
/// write_spec, and after open() an object index of them. The data directory and the index
/// before it come back when it goes.
class vessel_index_folder
{
public:
	vessel_index_folder()
	{
		set_data_dir(KELVANE_TEST_DATA_DIR);
		prepare_vessel_data_folder(folder);
	}
	~vessel_index_folder()
	{
		data_file_handler::create_instance(nullptr);
		set_data_dir(saved_data_dir);
	}
	vessel_index_folder(const vessel_index_folder&) = delete;
	vessel_index_folder& operator=(const vessel_index_folder&) = delete;

	/// Writes the specification of the vessel `name` of the object kind `kind` ("ships", ...).
	void write_spec(const std::string& kind, const std::string& name, const std::string& text)
	{
		specs[name] = folder.write("objects/" + kind + "/" + name + ".data", text);
	}
	/// Makes the folder the data directory, indexing the vessels written so far.
	void open()
	{
		set_data_dir(folder.dir());
		data_file_handler::create_instance(new data_file_handler());
	}
	/// The specification file of the vessel `name`.
	const std::string& spec(const std::string& name) const { return specs.at(name); }

	scratch_folder folder;

private:
	const std::string saved_data_dir = KELVANE_TEST_DATA_DIR;
	std::map<std::string, std::string> specs;
};

/// The elements a submarine reads beyond a ship's: no tanks, tubes or bridge model; `bridge`
/// is the bridge element (by default with the bridge's places at the boat's centre).
inline std::string submarine_spec_parts(const std::string& bridge = "<bridge><camera/><uzo/><freeview/></bridge>\n")
{
	return "<depths scope=\"12\" snorkel=\"8\" alarm=\"150\"/>\n"
	       "<torpedoes><tubes/><transfertimes/></torpedoes>\n"
	       "<battery/>\n" +
	       bridge;
}

/// A vessel specification without a model; `inner` is added inside the root element.
inline std::string vessel_spec(const std::string& classification_type = "merchant",
			       const std::string& sensors = "", const std::string& inner = "",
			       const std::string& identifier = "testvessel")
{
	return "<ovix-ship>\n"
	       "<classification identifier=\"" + identifier + "\" type=\"" + classification_type +
	       "\" country=\"GB\"/>\n"
	       "<mass value=\"2000\"/>\n"
	       "<description><near lang=\"en\">A test vessel</near></description>\n"
	       "<sensors>" + sensors + "</sensors>\n"
	       "<motion maxspeed=\"20\" maxrevspeed=\"5\" acceleration=\"0.5\" turnrate=\"1.5\">"
	       "<submerged maxspeed=\"7\" safedepth=\"200\" maxdepth=\"250\"/></motion>\n" +
	       // What a submarine needs beyond a ship; ships ignore it.
	       (classification_type == "submarine" ? submarine_spec_parts() : std::string()) + inner +
	       // Ships need a tonnage; after `inner`, so that one given there is the one read.
	       "<tonnage value=\"1000\"/>\n</ovix-ship>\n";
}

/// A vessel of class B whose surface visibility (m^2) the test sets, with its state open.
template <class B>
class probe : public B
{
public:
	template <class Source>
	probe(game& gm, const Source& spec_or_modelname) : B(gm, spec_or_modelname), detects(B::detect_other_sea_objects())
	{
	}

	double surface_visibility(const vector2t<double>&) const override { return visibility; }
	sea_object::visibility_bounds surface_visibility_bounds() const override { return {visibility, visibility, true}; }
	bool detect_other_sea_objects() const override { return detects; }
	void place(const vector3t<double>& pos, double heading_deg = 0.0)
	{
		this->manipulate_heading(angle(heading_deg));
		this->position = pos;
	}

	double visibility = 0.0;
	bool detects;

	using B::alive_stat;
	using B::angular_momentum;
	using B::inertia_tensor;
	using B::inertia_tensor_inv;
	using B::linear_momentum;
	using B::orientation;
	using B::position;
	using B::size3d;
};

/// A submarine that the test dives and surfaces.
class probe_submarine : public probe<submarine>
{
public:
	using probe<submarine>::probe;

	void dive() { dive_state = submerged; }
	void surface() { dive_state = surfaced; }
	float sonar_visibility(const vector2t<double>&) const override { return echo; }

	float echo = 0.0f;
};
