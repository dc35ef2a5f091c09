// Makes one model from its description: "<name>.ovxml" and its physical data "<name>.phys"
// in the output folder. The physical data is computed from the model file as the game reads
// it back, so both describe exactly the same mesh. The description's first line says what it
// is: a "ship", a "submarine" (which also gives its conning-tower model, named by tower=)
// or a small "prop".
//
// usage: gen_model <description file> <output folder>
#include "physics.h"
#include "props.h"
#include "submarine.h"
#include "vessel.h"

#include "common/tool_main.h"
#include "foundation/error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

/// Directions of the cross-section table: every 10 degrees.
constexpr unsigned cross_section_angles = 36;
/// Voxels across and along the ship; vertically about four per draught.
constexpr int voxels_across = 6, voxels_along = 30;

std::string stem(const std::string& path)
{
	const auto slash = path.find_last_of('/');
	std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	return name.substr(0, name.find('.'));
}

/// Writes the model, reads it back as the game does and writes its physical data next to it.
void write_with_phys(const model& built, const std::string& folder, const std::string& name, const std::string& extension,
		     float draught_m)
{
	make_parent_dirs(folder + name + extension);
	const std::string file = folder + name + extension;
	built.write_to_ovix_model_file(file, true);

	model back(model::no_render);
	back.read_ovix_model_file(file);
	back.compute_bounds();
	const model::mesh& base = back.get_base_mesh();
	const float height = base.max.z - base.min.z;
	const int nz = std::clamp(int(std::lround(height / (draught_m / 4))), 6, 16);
	const phys_data p = compute_phys(back, cross_section_angles, voxels_across, voxels_along, nz);
	write_phys(folder + name + ".phys", p);

	unsigned triangles = 0;
	for (const auto& m : back.meshes)
		triangles += m->get_nr_of_triangles();
	std::printf("%s: %u triangles, body %.3g m^3, side %.3g m^2\n", name.c_str(), triangles, p.volume,
		    double(p.cross_sections[cross_section_angles / 4]));
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_model", argc, argv, 2, "<description file> <output folder>", [](const std::vector<std::string>& args) {
		const vessel_description d = vessel_description::read(args[0]);
		if (d.lines.empty())
			throw error(args[0] + ": an empty description");
		const std::string& what = d.lines.front().kind;
		std::string folder = args[1];
		if (!folder.empty() && folder.back() != '/')
			folder += '/';
		vessel_figures figures;
		std::unique_ptr<model> built;
		std::string extension = ".ovxml";
		if (what == "ship") {
			built = build_vessel(d, figures);
		} else if (what == "submarine") {
			built = build_submarine(d, figures);
			vessel_figures tower;
			vector3f eye;
			const std::unique_ptr<model> bridge = build_conning_tower(d, tower, eye);
			write_with_phys(*bridge, folder, tower.name, ".ovxml", tower.draught_m);
			std::printf("%s: the lookout's eye on the bridge at (%.2f, %.2f, %.2f)\n", tower.name.c_str(), double(eye.x),
				    double(eye.y), double(eye.z));
		} else if (what == "prop") {
			built = build_prop(d, figures);
			extension = "." + d.text(d.lines.front(), "ext", "ovxml");
		} else {
			throw error(args[0] + ": the first line must be a ship, submarine or prop line, not \"" + what + "\"");
		}
		if (figures.name != stem(args[0]))
			throw error(args[0] + ": the model's name " + figures.name + " differs from the file's name");
		write_with_phys(*built, folder, figures.name, extension, figures.draught_m);
	});
}
