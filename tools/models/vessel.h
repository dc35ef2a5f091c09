// A vessel description: a small text file of lines "<kind> key=value ...", '#' starting a
// comment. The "ship" line names the model and its paint, the "hull" line gives the
// principal dimensions (with "raised" lines for forecastle, bridge deck and poop), and every
// further line adds a part standing on the deck at its position y (m forward of the middle
// of the waterline): houses, funnels, masts, derricks, hatches, guns, boats and the like.
// See tools/models/ships/ for the lines each kind takes.
#pragma once

#include "resources/model.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct description_line
{
	std::string kind;
	std::map<std::string, std::string> values;
	unsigned line = 0;
};

struct vessel_description
{
	std::string filename;
	std::vector<description_line> lines;

	/// Reads and splits the file; `error` naming the file and line for a malformed token.
	static vessel_description read(const std::string& filename);
	/// The first line of a kind; `error` when there is none.
	const description_line& first(const std::string& kind) const;
	/// A number of a line; `error` naming file, line and key when it is missing (and no
	/// default is given) or not a number.
	float number(const description_line& l, const std::string& key) const;
	float number(const description_line& l, const std::string& key, float dflt) const;
	std::string text(const description_line& l, const std::string& key, const std::string& dflt) const;
};

/// What the generator needs to know of a built model besides the model.
struct vessel_figures
{
	std::string name;
	float draught_m = 0;
};

/// Builds the whole model (materials, meshes, object tree) from a description. The model is
/// made without OpenGL and must not be drawn; it is meant for writing.
std::unique_ptr<model> build_vessel(const vessel_description& d, vessel_figures& figures);

/// The materials every vessel model may use: the paint atlases "hull" and "super" (named by
/// the ship line's hull=, super= and camouflage=) and the plain colours ("funnel", "dark",
/// "fittings", "guns", "bronze", "rudder", "wood", ...), by name.
std::map<std::string, model::material*> add_materials(model& m, const vessel_description& d, const description_line& ship);
/// Removes the materials that no mesh uses, so they stay out of the file.
void drop_unused_materials(model& m);
