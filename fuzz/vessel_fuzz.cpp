// Any bytes after the first as a vessel specification file; the first byte picks a ship
// (bits 0 and 1 clear), a submarine (bit 0) or an airplane (bit 1). An accepted vessel saves
// its state, which must load into a second vessel of the same specification.
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/airplane.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"

namespace {

std::unique_ptr<sea_object> make(game& gm, uint8_t kind, const xml_elem& spec)
{
	if (kind & 2)
		return std::make_unique<airplane>(gm, spec);
	if (kind & 1)
		return std::make_unique<submarine>(gm, spec);
	return std::make_unique<ship>(gm, spec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	fuzz::prepare_vessel_data();
	const uint8_t kind = data[0];
	const std::string fn = fuzz::write_file("vessel.data", data + 1, size - 1);
	fuzz::empty_game gm;
	xml_doc spec(fn);
	std::unique_ptr<sea_object> v;
	try {
		spec.load();
		v = make(gm, kind, spec.first_child());
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		fuzz::drop_log();
		return 0;
	}
	const std::string state = fuzz::scratch_dir() + "state.xml";
	try {
		xml_doc out(state);
		xml_elem root = out.add_child("object");
		root.set_attr(v->get_specfilename(), "type");
		v->save(root);
		out.save();
	} catch (const error&) {
		// A ship with an AI saves its own number, which a vessel the game does not own
		// has none of: the save refuses, and there is nothing to load again.
		fuzz::drop_log();
		return 0;
	}
	try {
		xml_doc in(state);
		in.load();
		auto again = make(gm, kind, spec.first_child());
		again->load(in.first_child());
	} catch (const error& e) {
		std::fprintf(stderr, "a saved vessel does not load again: %s\n", e.what());
		std::abort();
	}
	fuzz::drop_log();
	return 0;
}
