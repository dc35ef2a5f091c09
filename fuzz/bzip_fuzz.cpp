// Any bytes as a bzip2 stream, decompressed to its end through the input stream the tiles
// are read with.
#include "fuzz_support.h"

#include "foundation/bzip.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::istringstream source(std::string(reinterpret_cast<const char*>(data), size));
	try {
		bzip_istream in(&source);
		char buf[4096];
		std::size_t total = 0;
		while (in.read(buf, sizeof buf) || in.gcount() > 0) {
			total += std::size_t(in.gcount());
			// bzip2 expands at most about 45 million to one: anything beyond is a loop.
			if (total > size * 50000000ull) {
				std::fprintf(stderr, "more output than any bzip2 stream of this size can hold\n");
				std::abort();
			}
		}
		in.finish();
	} catch (const std::ios_base::failure&) {
		// a damaged or truncated stream
	}
	return 0;
}
