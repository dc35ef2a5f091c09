// A torpedo specification and the fuse table it names. The first byte picks which of the two
// the remaining bytes are (bit 0 set: the fuse table, with a sound specification; clear: the
// specification, with a sound fuse table); bits 1 and 2 give the tube's speed setting. An
// accepted torpedo saves its state, which must load into a second torpedo of the same type.
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/torpedo.h"

namespace {

// Every fuse the game's specifications name.
const char* const sound_fuses =
	"<ovix-torpedo-fuses><Pi1 type=\"impact\" failure_probability=\"0.3\"/>"
	"<Pi1_MZ type=\"influence\" failure_probability=\"0.5\"/><Pi1a type=\"impact\" failure_probability=\"0.1\"/>"
	"<Pi2 type=\"impact\" failure_probability=\"0.05\"/><Pi3 type=\"inertial\" failure_probability=\"0.05\"/>"
	"<Pi4 type=\"impact\" failure_probability=\"0.05\"/><TZ2 type=\"influence\" failure_probability=\"0.25\"/>"
	"<TZ5 type=\"influence\" failure_probability=\"0.2\"/><TZ6 type=\"influence\" failure_probability=\"0.1\"/>"
	"</ovix-torpedo-fuses>";

const char* const sound_spec =
	"<ovix-ship><classification identifier=\"torpedo\" type=\"torpedo\"/><mass value=\"1\"/>"
	"<description/><sensors/><availability date=\"1939/01/01\"/><weight value=\"1528\"/>"
	"<untertrieb value=\"270\"/><warhead weight=\"280\" charge=\"Kb\"/>"
	"<arming><period from=\"1939/01/01\" until=\"1945/12/31\" runlength=\"250\"/></arming>"
	"<fuse><period from=\"1939/01/01\" until=\"1945/12/31\" type=\"Pi1\"/>"
	"<period from=\"1939/01/01\" until=\"1945/12/31\" type=\"TZ5\"/></fuse>"
	"<motion acceleration=\"5\" turnrate=\"0.6\" FAT=\"1\"/><power type=\"steam\"/>"
	"<ranges><range throttle=\"slow\" distance=\"12500\" speed=\"30\"/></ranges></ovix-ship>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	fuzz::prepare_vessel_data();
	const bool fuzz_fuses = data[0] & 1;
	torpedo::setup settings;
	settings.torpspeed = (data[0] >> 1) & 3;
	const std::string fuses = fuzz_fuses ? fuzz::write_file(torpedo::fuse_table_file, data + 1, size - 1)
					     : fuzz::write_file(torpedo::fuse_table_file, sound_fuses);
	const std::string fn = fuzz_fuses ? fuzz::write_file("torpedo.data", sound_spec)
					  : fuzz::write_file("torpedo.data", data + 1, size - 1);
	fuzz::empty_game gm;
	xml_doc spec(fn);
	std::unique_ptr<torpedo> t;
	try {
		spec.load();
		t = std::make_unique<torpedo>(gm, spec.first_child(), settings);
	} catch (const error& e) {
		// A fault of the fuse table may be found while the specification is read.
		const std::string what = e.what();
		fuzz::require_named(e, fuzz_fuses && what.find(fn) == std::string::npos ? fuses : fn);
		fuzz::drop_log();
		return 0;
	}
	if (!(t->get_torp_speed() > 0.0) || !(t->get_range() > 0.0)) {
		std::fprintf(stderr, "an accepted torpedo cannot run\n");
		std::abort();
	}
	const std::string state = fuzz::scratch_dir() + "state.xml";
	{
		xml_doc out(state);
		xml_elem root = out.add_child("torpedo");
		root.set_attr(t->get_specfilename(), "type");
		t->save(root);
		out.save();
	}
	try {
		xml_doc in(state);
		in.load();
		torpedo again(gm, spec.first_child(), settings);
		again.load(in.first_child());
	} catch (const error& e) {
		std::fprintf(stderr, "a saved torpedo does not load again: %s\n", e.what());
		std::abort();
	}
	fuzz::drop_log();
	return 0;
}
