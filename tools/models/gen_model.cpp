// Makes one vessel model from its description: "<name>.ovxml" and its physical data
// "<name>.phys" in the output folder. The physical data is computed from the model file as
// the game reads it back, so both describe exactly the same mesh.
//
// usage: gen_model <description file> <output folder>
#include "physics.h"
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

}

int main(int argc, char** argv)
{
	return tool_main("gen_model", argc, argv, 2, "<description file> <output folder>", [](const std::vector<std::string>& args) {
		const vessel_description d = vessel_description::read(args[0]);
		vessel_figures figures;
		const std::unique_ptr<model> built = build_vessel(d, figures);
		if (figures.name != stem(args[0]))
			throw error(args[0] + ": the ship's name " + figures.name + " differs from the file's name");
		std::string folder = args[1];
		if (!folder.empty() && folder.back() != '/')
			folder += '/';
		make_parent_dirs(folder + figures.name + ".ovxml");
		const std::string file = folder + figures.name + ".ovxml";
		built->write_to_ovix_model_file(file, true);

		model back(model::no_render);
		back.read_ovix_model_file(file);
		back.compute_bounds();
		const model::mesh& base = back.get_base_mesh();
		const float height = base.max.z - base.min.z;
		const int nz = std::clamp(int(std::lround(height / (figures.draught_m / 4))), 6, 16);
		const phys_data p = compute_phys(back, cross_section_angles, voxels_across, voxels_along, nz);
		write_phys(folder + figures.name + ".phys", p);

		unsigned triangles = 0;
		for (const auto& m : back.meshes)
			triangles += m->get_nr_of_triangles();
		std::printf("%s: %u triangles, hull %.0f m^3, side %.0f m^2\n", figures.name.c_str(), triangles, p.volume,
			    double(p.cross_sections[cross_section_angles / 4]));
	});
}
