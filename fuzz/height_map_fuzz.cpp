// Any bytes as the description of a height map picture ("ovix-map" with "topology"), read with
// a small greyscale picture and eight colour pictures; heights and colours of a patch at
// the picture's corner are then made at every detail.
#include "fuzz_png.h"
#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "land/height_generator_map.h"

#include <stdexcept>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = [] {
		set_data_dir(fuzz::scratch_dir());
		fuzz::write_file("maps/heights.png", fuzz::make_png(16, 8, 256));
		// The colour pictures are found by content, whatever their extension says.
		for (const char* name : {"tex_stone.jpg", "tex_sand.jpg", "tex_mud.jpg", "tex_grass.jpg", "tex_grass2.jpg",
					 "tex_grass3.jpg", "tex_grass4.jpg", "tex_grass5.jpg"})
			fuzz::write_file(std::string("textures/") + name, fuzz::make_png(4, 4, 0));
		return true;
	}();
	(void)ready;
	fuzz::write_file("maps/desc.xml", data, size);
	try {
		height_generator_map m("desc.xml");
		const vector2t<int> corner = m.get_pixel_offset();
		for (int detail = int(height_generator_map::map_detail); detail >= -3; --detail) {
			const int shift = int(height_generator_map::map_detail) - detail;
			const int64_t x = int64_t(corner.x) * (1 << shift) + 8, y = int64_t(corner.y) * (1 << shift) + 8;
			if (x < -(1 << 30) || x > (1 << 30) || y < -(1 << 30) || y > (1 << 30))
				continue;
			const vector2t<int> bl{int(x), int(y)};
			float heights[4];
			uint8_t colours[12];
			try {
				m.compute_heights(detail, bl, vector2t<int>(2, 2), heights);
				m.compute_colors(detail, bl, vector2t<int>(2, 2), colours);
			} catch (const std::invalid_argument&) {
				// an area that reaches outside the picture
			}
		}
	} catch (const error& e) {
		// The description, or the height picture it names when that one is missing or damaged.
		if (std::string(e.what()).find(fuzz::scratch_dir() + "maps/") == std::string::npos)
			fuzz::require_named(e, "desc.xml");
	}
	fuzz::drop_log();
	return 0;
}
