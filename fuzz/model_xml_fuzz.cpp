// Any bytes as an XML model file: read, its bounds and normals derived as for loading; what
// was read is written again and must read back with the same meshes.
#include "model_fuzz_read.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Shader materials compile their programs at once, which needs a GL context.
	if (memmem(data, size, "shader", 6))
		return 0;
	const std::string fn = fuzz::write_file("m.ovxml", data, size);
	model m(model::no_render);
	if (!fuzz::read_model(m, fn, &model::read_ovix_model_file)) {
		fuzz::drop_log();
		return 0;
	}
	const std::string copy = fuzz::scratch_dir() + "copy.ovxml";
	m.write_to_ovix_model_file(copy);
	model again(model::no_render);
	try {
		again.read_ovix_model_file(copy);
	} catch (const error& e) {
		std::fprintf(stderr, "a model written again does not read back: %s\n", e.what());
		std::abort();
	}
	if (again.meshes.size() != m.meshes.size()) {
		std::fprintf(stderr, "%zu meshes written, %zu read back\n", m.meshes.size(), again.meshes.size());
		std::abort();
	}
	for (std::size_t i = 0; i < m.meshes.size(); ++i)
		if (again.meshes[i]->vertices.size() != m.meshes[i]->vertices.size()
		    || again.meshes[i]->indices != m.meshes[i]->indices) {
			std::fprintf(stderr, "mesh %zu changed on writing\n", i);
			std::abort();
		}
	fuzz::drop_log();
	return 0;
}
