// Any bytes after the first as a height tile, whose side the first byte picks (1 to 256);
// the corners are then read, also after a damaged stream, whose failure is bzip2's own.
#include "fuzz_support.h"

#include "foundation/bzip.h"
#include "land/tile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const unsigned side = 1u << (data[0] % 9);
	const std::string fn = fuzz::write_file("0_0.bz2", data + 1, size - 1);
	tile<short> t;
	try {
		t.load(fn, vector2t<int>(256, 512), side, 7);
	} catch (const bzip_failure&) {
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		return 0;
	}
	fuzz::drop_log();
	const int last = int(side) - 1;
	for (const vector2t<int>& p : {vector2t<int>(0, 0), vector2t<int>(last, 0), vector2t<int>(0, last),
				       vector2t<int>(last, last)})
		t.get_value(p, 8);
	return 0;
}
