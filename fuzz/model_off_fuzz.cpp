// Any bytes as an OFF file: read into a model whose bounds and normals are then derived.
#include "fuzz_support.h"

#include "resources/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("m.off", data, size);
	model m(model::no_render);
	try {
		m.read_off_file(fn);
		m.compute_bounds();
		m.compute_normals();
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
