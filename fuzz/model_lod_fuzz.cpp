// Any bytes as an XML model file: a model that reads gets its coarse versions built, whose
// triangles must index their own vertices.
#include "model_fuzz_read.h"

#include "resources/model_lod.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Shader materials compile their programs at once, which needs a GL context.
	if (memmem(data, size, "shader", 6))
		return 0;
	const std::string fn = fuzz::write_file("m.ovxml", data, size);
	model m(model::no_render);
	if (fuzz::read_model(m, fn, &model::read_ovix_model_file)) {
		const model_lod lod(m);
		for (const model_lod::level& l : lod.get_levels())
			for (const auto& mesh : l.meshes)
				for (unsigned i : mesh->indices)
					if (i >= mesh->vertices.size()) {
						std::fprintf(stderr, "a coarse mesh indexes vertex %u of %zu\n", i,
							     mesh->vertices.size());
						std::abort();
					}
	}
	fuzz::drop_log();
	return 0;
}
