// Any bytes as a vessel's specification file as the vessel viewer reads it: the model's name
// and the description in English.
#include "fuzz_support.h"

#include "app/vessel_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("objects/ships/vessel.data", data, size);
	try {
		const vessel_sheet s = read_vessel_sheet(fn, "en");
		if (s.modelname.empty() || s.modelname.size() > size
		    || (s.description && s.description->size() > size)) {
			std::fprintf(stderr, "a model name or description the file does not hold\n");
			std::abort();
		}
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	}
	fuzz::drop_log();
	return 0;
}
