// Any bytes as a torpedo description of the torpedo management station, read line by line
// and shown page by page.
#include "fuzz_support.h"

#include "stations/sub_torpedo_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("TI_en.txt", data, size);
	try {
		const sub_torpedo_display::desc_text d(fn);
		if (d.nr_of_lines() > size + 1) {
			std::fprintf(stderr, "more lines than bytes\n");
			std::abort();
		}
		std::size_t shown = 0;
		for (unsigned first = 0; first <= d.nr_of_lines(); first += 10)
			shown += d.str(first, 10).size();
		if (shown > 2 * size + 1) {
			std::fprintf(stderr, "pages longer than the file and its line ends\n");
			std::abort();
		}
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
