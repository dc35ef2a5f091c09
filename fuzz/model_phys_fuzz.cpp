// Any bytes as the ".phys" file next to a model of one mesh; accepted physical data is then
// queried the way the simulation does.
#include "fuzz_support.h"

#include "resources/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string phys = fuzz::write_file("hull.phys", data, size);
	const std::string fn = fuzz::scratch_dir() + "hull.ovxml";
	model m(model::no_render);
	auto hull = std::make_unique<model::mesh>("hull");
	hull->vertices = {vector3f(-4, -20, -3), vector3f(4, 20, 5), vector3f(4, -20, 5)};
	hull->indices = {0, 1, 2};
	hull->compute_vertex_bounds();
	m.meshes.push_back(std::move(hull));
	m.filename = fn;
	try {
		m.read_phys_file(fn);
		for (float a : {0.0f, 45.0f, 359.9f, -90.0f, 720.0f})
			m.get_cross_section(a);
		m.require_physical_data();
		m.get_voxels_within_sphere(vector3f(0, 0, 0), 10);
		m.get_voxel_closest_to(vector3f(1, 2, 3));
	} catch (const error& e) {
		// Refusals name the ".phys" file, or the model that cannot be simulated without it;
		// the short mass list's message is a fixed text, and the log line before it names
		// the file.
		if (std::string(e.what()) == "Ovix error: error reading mass distribution data")
			fuzz::require_named(error(log::instance().get_last_n_lines(1)), phys);
		else
			fuzz::require_named(e, fuzz::scratch_dir() + "hull.");
	}
	fuzz::drop_log();
	return 0;
}
