// Any bytes as a high-score file: read as far as it goes; a list read whole is written again
// and must read back the same.
#include "fuzz_support.h"

#include "app/highscorelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("list.hsc", data, size);
	const highscorelist read(fn);
	if (!read.damage().empty())
		return 0;
	const std::string copy = fuzz::scratch_dir() + "copy.hsc";
	read.save(copy);
	const highscorelist again(copy);
	bool same = again.damage().empty() && again.get_entries().size() == read.get_entries().size();
	for (std::size_t i = 0; same && i < read.get_entries().size(); ++i)
		same = again.get_entries()[i].points == read.get_entries()[i].points
		       && again.get_entries()[i].name == read.get_entries()[i].name;
	if (!same) {
		std::fprintf(stderr, "a high-score list written again reads back differently\n");
		std::abort();
	}
	return 0;
}
