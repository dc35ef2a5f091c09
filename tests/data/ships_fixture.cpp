/*
 * Answers the data tests' questions about generated models from fixed name lists and from the
 * model descriptions kept in the source tree. A description is found by name: names in the prop
 * list under tools/models/props with ".prop", every other name under tools/models/ships with
 * ".ship". description_value and historical_figures each reopen and scan that file on every call,
 * ignoring text after '#' on each line. model_path asks the description for an "ext" key to choose
 * the file ending. read_model loads a model without rendering, computes its bounds, then reads its
 * ".phys" data, in that order.
 */
#include "ships_fixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace ships_fixture {

const std::vector<std::string>& convoy_ship_names()
{
	static const std::vector<std::string> names = {
		"destroyer_oclass", "destroyer_javelin", "destroyer_tribal", "destroyer_kclass", "flowercorvette_hcn",
		"flowercorvette_hrcn", "FlowerCorvette_RN", "troopship_medium", "tanker_small", "tanker_kennebak",
		"northsands_camship", "merchant_large", "merchant_medium", "merchant_small", "freighter_large",
		"libertyship1941", "libertyship1942", "libertyship1943", "fortship1941", "fortship1943", "fortshipciv",
		"empireprotector", "empirefaithcam", "empirelawrencecam", "empiredabchick"};
	return names;
}

bool is_escort(const std::string& name)
{
	const auto& n = convoy_ship_names();
	// The first 7 names of the convoy list are the escorts, so only that prefix is searched; a
	// merchant or an unknown name gives false.
	return std::find(n.begin(), n.begin() + 7, name) != n.begin() + 7;
}

const std::vector<std::string>& submarine_names()
{
	static const std::vector<std::string> names = {"submarine_IIa",  "submarine_IIb",   "submarine_IIc", "submarine_IId",
						       "submarine_VIIc", "submarine_IXc40", "submarine_XXI"};
	return names;
}

const std::vector<std::string>& prop_names()
{
	static const std::vector<std::string> names = {"torpedo_g7", "depth_charge", "gun_shell", "airplane_patrol",
						       "lighthouse", "warehouse",   "harbour_crane"};
	return names;
}

std::string model_path(const std::string& name)
{
	std::string ext = description_value(name, "ext");
	// No "ext" key, or no readable description, gives an empty string and so the ".ovxml" ending.
	return std::string(KELVANE_TEST_DATA_DIR) + "models/" + name + "." + (ext.empty() ? "ovxml" : ext);
}

std::string description_path(const std::string& name)
{
	const auto& props = prop_names();
	// Any name not in the prop list, an unknown one too, is taken for a ship.
	if (std::find(props.begin(), props.end(), name) != props.end())
		return std::string(KELVANE_SOURCE_DIR) + "/tools/models/props/" + name + ".prop";
	return std::string(KELVANE_SOURCE_DIR) + "/tools/models/ships/" + name + ".ship";
}

std::string description_value(const std::string& name, const std::string& key)
{
	std::ifstream in(description_path(name));
	std::string line;
	while (std::getline(in, line)) {
		std::istringstream words(line.substr(0, line.find('#')));
		std::string kind, token;
		// Empty lines and lines holding only a comment are skipped.
		if (!(words >> kind))
			continue;
		while (words >> token)
			if (token.rfind(key + "=", 0) == 0)
				return token.substr(key.size() + 1);
		// Only the first line with a word is searched, whatever its kind; later lines are never
		// looked at. A file that cannot be opened ends the loop at once and also gives "".
		return "";
	}
	return "";
}

figures historical_figures(const std::string& name)
{
	std::ifstream in(description_path(name));
	std::string line;
	while (std::getline(in, line)) {
		std::istringstream words(line.substr(0, line.find('#')));
		std::string kind, token;
		if (!(words >> kind) || kind != "hull")
			continue;
		std::map<std::string, float> v;
		while (words >> token) {
			const auto eq = token.find('=');
			v[token.substr(0, eq)] = std::stof(token.substr(eq + 1));
		}
		// Keys absent from the hull line read as 0, since the map's operator[] creates them with
		// value 0.
		return {v["displacement"], v["draught"], v["loa"], v["beam"], v["depth"]};
	}
	// Reached when the file has no "hull" line or cannot be opened.
	throw std::runtime_error(description_path(name) + ": no hull line");
}

std::unique_ptr<model> read_model(const std::string& path)
{
	auto m = std::make_unique<model>(model::no_render);
	m->read_ovix_model_file(path);
	m->compute_bounds();
	m->read_phys_file(path);
	return m;
}

}
