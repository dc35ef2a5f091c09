// Any bytes as a star catalogue: every star read has a unit direction and a colour that can
// be drawn (finite, from 0 to 1), and at most the stars read shine steadily.
#include "fuzz_support.h"

#include "ocean/stars.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("stars_data.xml", data, size);
	try {
		const stars::catalogue c = stars::read_catalogue(fn, 7.0f);
		bool sound = c.positions.size() == c.colors.size() && c.nr_bright <= c.positions.size();
		for (std::size_t i = 0; sound && i < c.positions.size(); ++i) {
			sound = std::fabs(c.positions[i].length() - 1.0f) < 1e-3f;
			for (float v : {c.colors[i].r, c.colors[i].g, c.colors[i].b, c.colors[i].a})
				sound = sound && v >= 0.0f && v <= 1.0f;
		}
		if (!sound) {
			std::fprintf(stderr, "a star that cannot be drawn\n");
			std::abort();
		}
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
