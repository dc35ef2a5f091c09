// Any bytes as a font's ".metric" file.
#include "fuzz_support.h"

#include "render/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("font.metric", data, size);
	try {
		const font::metric m = font::read_metric(fuzz::scratch_dir() + "font");
		// An empty range is first = last + 1, also for first 0 and last -1 stored unsigned.
		if (m.characters.size() != std::size_t(unsigned(m.last + 1 - m.first))) {
			std::fprintf(stderr, "%zu records for the codes %u to %u\n", m.characters.size(), m.first, m.last);
			std::abort();
		}
	} catch (const error& e) {
		fuzz::require_named(e, fuzz::scratch_dir() + "font");
	}
	return 0;
}
