// Any bytes as an OFF file: read into a model whose bounds and normals are then derived.
#include "model_fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("m.off", data, size);
	model m(model::no_render);
	fuzz::read_model(m, fn, &model::read_off_file);
	fuzz::drop_log();
	return 0;
}
