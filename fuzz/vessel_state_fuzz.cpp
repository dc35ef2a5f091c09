// Any bytes as the saved state of an escort (the "object" element of a saved game), loaded
// into an escort of a fixed specification that then takes a step.
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/ship.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzz::prepare_vessel_data();
	static xml_doc spec(fuzz::write_file("escort.data", fuzz::escort_spec));
	static const bool loaded = (spec.load(), true);
	(void)loaded;
	const std::string fn = fuzz::write_file("state.xml", data, size);
	fuzz::empty_game gm;
	ship v(gm, spec.first_child());
	try {
		xml_doc state(fn);
		state.load();
		v.load(state.first_child());
		v.simulate(0.1);
	} catch (const error&) {
		// a refused state
	} catch (const sea_object::is_dead_exception&) {
		// a state of a sunk ship
	}
	fuzz::drop_log();
	return 0;
}
