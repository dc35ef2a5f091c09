// Any bytes after the first as the saved state of one of the smaller objects of a game (the
// "object" element of a saved game); the first byte picks an airplane or a sonar operator.
// A state that loads takes a step and is saved again. (Depth charges and gun shells load
// their models when they are made, which needs a GL context.)
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/airplane.h"
#include "vessels/sonar_operator.h"

namespace {

const char airplane_spec[] = R"(<ovix-ship>
	<classification identifier="patrol_airplane" type="airplane" country="GB"/>
	<mass value="4000"/>
	<description/>
	<sensors><sensor type="lookout"/></sensors>
	<motion maxspeed="180" maxrevspeed="0" acceleration="5" turnrate="10"/>
</ovix-ship>)";

std::unique_ptr<sea_object> make_airplane(game& gm)
{
	static xml_doc spec(fuzz::write_file("airplane.data", airplane_spec));
	static const bool loaded = (spec.load(), true);
	(void)loaded;
	return std::make_unique<airplane>(gm, spec.first_child());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	fuzz::prepare_vessel_data();
	const bool sonar = data[0] & 1;
	const std::string fn = fuzz::write_file("state.xml", data + 1, size - 1);
	fuzz::empty_game gm;
	try {
		xml_doc state(fn);
		state.load();
		if (sonar) {
			sonar_operator op;
			op.load(state.first_child());
			xml_doc out(fuzz::scratch_dir() + "saved.xml");
			xml_elem root = out.add_child("object");
			op.save(root);
		} else {
			std::unique_ptr<sea_object> o = make_airplane(gm);
			o->load(state.first_child());
			o->simulate(0.1);
			xml_doc out(fuzz::scratch_dir() + "saved.xml");
			xml_elem root = out.add_child("object");
			o->save(root);
		}
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	} catch (const sea_object::is_dead_exception&) {
		// a state of an object that is gone
	}
	fuzz::drop_log();
	return 0;
}
