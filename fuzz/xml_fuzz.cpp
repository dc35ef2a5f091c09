// Any bytes as an XML document: loaded, every element walked with each attribute getter, and
// saved and loaded again.
#include "fuzz_support.h"

#include "foundation/xml.h"
#include "math/angle.h"
#include "math/quaternion.h"
#include "math/vector2.h"
#include "math/vector3.h"

namespace {

void walk(const xml_elem& e, unsigned depth)
{
	e.get_name();
	try {
		e.child_text();
	} catch (const xml_error&) {
		// an element without child nodes
	}
	for (const char* name : {"x", "value", "angle"}) {
		e.has_attr(name);
		e.attr(name);
		e.attri(name);
		e.attru(name);
		e.attrf(name);
		e.attrb(name);
	}
	e.attrv3();
	e.attrv2();
	e.attrq();
	e.attra();
	if (depth > 200)
		return;
	for (auto it = e.iterate(); !it.end(); it.next())
		walk(it.elem(), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("doc.xml", data, size);
	try {
		xml_doc doc(fn);
		doc.load();
		walk(doc.first_child(), 0);
		doc.save();
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		fuzz::drop_log();
		return 0;
	}
	// What we read and wrote again must read back.
	try {
		xml_doc again(fn);
		again.load();
		walk(again.first_child(), 0);
	} catch (const error& e) {
		std::fprintf(stderr, "a document read and saved does not read back: %s\n", e.what());
		std::abort();
	}
	fuzz::drop_log();
	return 0;
}
