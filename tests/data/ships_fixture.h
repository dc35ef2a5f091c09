// The generated ship models: the identifiers the convoy generator draws from, where their
// models lie, the historical figures kept with their descriptions, and a model read the
// way the game reads it (with its ".phys" file), without OpenGL.
#pragma once

#include "resources/model.h"

#include <memory>
#include <string>
#include <vector>

namespace ships_fixture {

/// The 7 escorts and 18 merchants of the convoy generator.
const std::vector<std::string>& convoy_ship_names();
/// The escorts among them.
bool is_escort(const std::string& name);

/// The seven U-boat types the game offers.
const std::vector<std::string>& submarine_names();
/// The small models: torpedo, depth charge, gun shell, aircraft and the coast's props.
const std::vector<std::string>& prop_names();

/// data directory + "models/" + name + ".ovxml" (or the extension a prop's description gives).
std::string model_path(const std::string& name);
/// tools/models/ships/ + name + ".ship" in the source tree, or props/ + name + ".prop".
std::string description_path(const std::string& name);
/// The text of key= on the first line of the description, empty when it has none.
std::string description_value(const std::string& name, const std::string& key);

struct figures
{
	float displacement_t = 0, draught_m = 0, loa_m = 0, beam_m = 0, depth_m = 0;
};
/// The "hull" line of the ship's description.
figures historical_figures(const std::string& name);

/// The model file read without OpenGL: meshes, object tree, bounds and physical data.
std::unique_ptr<model> read_model(const std::string& path);

}
