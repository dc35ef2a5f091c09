// Any bytes as a typed-in day ("yyyy/mm/dd") and as a saved date (an XML document whose root
// holds "date"). What is accepted must come back the same after writing and reading it again.
#include "fuzz_support.h"

#include "foundation/date.h"
#include "foundation/xml.h"

namespace {

void require_same(const date& a, const date& b, const char* what)
{
	if (a.get_year() != b.get_year() || a.get_month() != b.get_month() || a.get_day() != b.get_day()
	    || a.get_hour() != b.get_hour() || a.get_minute() != b.get_minute() || a.get_second() != b.get_second()
	    || a.get_linear_time() != b.get_linear_time()) {
		std::fprintf(stderr, "%s does not read back: %s\n", what, a.to_str().c_str());
		std::abort();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string text(reinterpret_cast<const char*>(data), size);
	try {
		const date d(text);
		require_same(d, date(d.to_str()), "a typed-in day");
	} catch (const error&) {
		// a refused day
	}

	const std::string fn = fuzz::write_file("date.xml", text);
	date loaded;
	try {
		xml_doc doc(fn);
		doc.load();
		loaded.load(doc.first_child());
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		fuzz::drop_log();
		return 0;
	}
	const std::string saved = fuzz::scratch_dir() + "saved.xml";
	{
		xml_doc doc(saved);
		xml_elem root = doc.add_child("state");
		loaded.save(root);
		doc.save();
	}
	xml_doc doc(saved);
	doc.load();
	date again;
	again.load(doc.child("state"));
	require_same(loaded, again, "a saved date");
	fuzz::drop_log();
	return 0;
}
