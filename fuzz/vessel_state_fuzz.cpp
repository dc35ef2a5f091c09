// Any bytes as the saved state of an escort (the "object" element of a saved game), loaded
// into an escort of a fixed specification that then takes a step.
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/ship.h"

namespace {

const char escort_spec[] = R"(<ovix-ship>
	<classification identifier="escort" type="escort" country="GB"/>
	<tonnage value="1000"/>
	<mass value="1000000"/>
	<description/>
	<sensors><sensor type="lookout"/><sensor type="activesonar"/></sensors>
	<motion maxspeed="16" maxrevspeed="5" acceleration="0.3" turnrate="1.5"/>
	<ai type="escort"/>
	<fuel capacity="400" consumption_a="0.2" consumption_t="300"/>
</ovix-ship>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	fuzz::prepare_vessel_data();
	static xml_doc spec(fuzz::write_file("escort.data", escort_spec));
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
