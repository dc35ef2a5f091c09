// Any bytes as one of the text tables (the first byte picks common or formats), read as the
// table of both languages; the date and time patterns are applied.
#include "fuzz_support.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	static const bool ready = [] {
		set_data_dir(fuzz::scratch_dir());
		fuzz::write_file("texts/languages.csv", "CODE;en;de\n0;English;Englisch\n1;German;Deutsch\n");
		return true;
	}();
	(void)ready;
	const bool formats = data[0] & 1;
	const std::string fuzzed = formats ? "texts/formats.csv" : "texts/common.csv";
	const std::string fn = fuzz::write_file(fuzzed, data + 1, size - 1);
	fuzz::write_file(formats ? "texts/common.csv" : "texts/formats.csv",
			 formats ? "CODE;en;de\n0;Ok;Ok\n" : "CODE;en;de\n0;dd.mm.yyyy;dd.mm.yyyy\n1;hh:mm:ss;hh:mm:ss\n");
	for (const char* code : {"en", "de"}) {
		try {
			texts::set_language(code);
			const date d(1941, 5, 12, 14, 3, 9);
			texts::numeric_from_date(d);
			texts::numeric_from_daytime(d);
			texts::get(0);
		} catch (const error& e) {
			// A text the table lacks is refused with its number, the rest name the file.
			if (std::string(e.what()).find("texts::get()") == std::string::npos)
				fuzz::require_named(e, fn);
		}
	}
	fuzz::drop_log();
	return 0;
}
