// Any bytes as a ';'-separated text file, walked cell by cell to the end.
#include "fuzz_support.h"

#include "foundation/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("table.csv", data, size);
	try {
		parser p(fn, ';');
		std::uint32_t lines = 0;
		do {
			unsigned n = 0;
			do {
				p.get_cell_number(n);
				if (p.get_cell().size() > size) {
					std::fprintf(stderr, "a cell longer than its file\n");
					std::abort();
				}
			} while (p.next_column());
			if (++lines > size + 1) {
				std::fprintf(stderr, "more lines than bytes\n");
				std::abort();
			}
		} while (p.next_line());
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
