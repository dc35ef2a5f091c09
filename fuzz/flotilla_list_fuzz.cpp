// Any bytes as the flotilla list: read for a few boat types and days. A refused file names
// itself; an accepted one offers only flotillas with boats, and the reserve only alone.
#include "fuzz_support.h"

#include "app/flotilla_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("available.xml", data, size);
	for (const char* type : {"submarine_VIIc", "submarine_IIa", "XXI"}) {
		for (const date& when : {date(1939, 9, 1), date(1942, 6, 30), date(1945, 5, 8)}) {
			try {
				const std::vector<flotilla> offered = read_flotillas(fn, type, when, "en");
				for (const flotilla& f : offered) {
					if (f.subnrs.empty() || (f.nr == 99 && offered.size() > 1)) {
						std::fprintf(stderr, "flotilla %u offered without boats or beside others\n", f.nr);
						std::abort();
					}
				}
			} catch (const error& e) {
				fuzz::require_named(e, fn);
			}
		}
	}
	fuzz::drop_log();
	return 0;
}
