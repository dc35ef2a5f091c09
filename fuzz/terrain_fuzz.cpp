// Any bytes as the terrain description ("ovix-map"): read, then a few small patches of heights
// made from it at the tile level and refined below it (no tile files exist).
#include "fuzz_support.h"

#include "land/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("terrain.xml", data, size);
	const std::string tiles = fuzz::scratch_dir() + "tiles/";
	try {
		terrain<short> t(fn, tiles, 3, [] { return 0u; });
		t.generate_patch(2, vector2t<int>(0, 0), vector2t<int>(3, 3));
		t.generate_patch(0, vector2t<int>(-7, 5), vector2t<int>(4, 2));
		float heights[4];
		t.compute_heights(1, vector2t<int>(1000, -1000), vector2t<int>(2, 2), heights);
	} catch (const error& e) {
		// A tile file that isn't there is named itself.
		if (std::string(e.what()).find("height tile " + tiles) == std::string::npos)
			fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
