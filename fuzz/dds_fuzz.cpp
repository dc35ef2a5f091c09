// Any bytes as a DDS file, read into memory as the texture upload would take it.
#include "fuzz_support.h"

#include "render/texture.h"

namespace {

// Reaches the reader without making a GL texture.
class dds_reader : public texture
{
public:
	using texture::load_dds;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static dds_reader reader;
	const std::string fn = fuzz::write_file("tex.dds", data, size);
	texture::dds_data dd;
	try {
		reader.load_dds(fn, dd);
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		return 0;
	}
	// The upload walks the levels through the data: they must lie inside it and the file.
	if (dd.width == 0 || dd.height == 0 || dd.num_mipmaps == 0 || dd.pixels.size() + 128 > size) {
		std::fprintf(stderr, "an accepted DDS file with %ux%u, %u levels and %zu bytes\n", dd.width,
			     dd.height, dd.num_mipmaps, dd.pixels.size());
		std::abort();
	}
	return 0;
}
