// Any bytes as a saved game or a mission file, read into a game without the sea and the
// terrain (they need a GL context) from vessels without models. A game that loads takes a few
// steps and is saved again; a refused file must be refused naming the file.
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/sea_object.h"

#include <memory>

namespace {

// Without models: merchants and escorts with their AI, and a boat.
const char merchant_spec[] = R"(<ovix-ship>
	<classification identifier="merchant" type="merchant" country="GB"/>
	<tonnage value="5000"/>
	<mass value="5000000"/>
	<description/>
	<sensors><sensor type="lookout"/></sensors>
	<motion maxspeed="10" maxrevspeed="3" acceleration="0.1" turnrate="0.5"/>
	<ai type="dumb"/>
</ovix-ship>)";

const char boat_spec[] = R"(<ovix-ship>
	<classification identifier="boat" type="submarine" country="DE"/>
	<tonnage value="769"/>
	<mass value="769000"/>
	<description/>
	<sensors><sensor type="lookout"/><sensor type="passivesonar"/></sensors>
	<motion maxspeed="17" maxrevspeed="4" acceleration="0.4" turnrate="1">
		<submerged maxspeed="7.6" safedepth="250" maxdepth="295"/>
	</motion>
	<depths scope="12" snorkel="8" alarm="150"/>
	<torpedoes><tubes/><transfertimes/></torpedoes>
	<battery/>
	<bridge><camera/><uzo/><freeview/></bridge>
</ovix-ship>)";

class file_game : public game
{
public:
	explicit file_game(const std::string& filename) : game(filename, surroundings::none) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = [] {
		fuzz::prepare_vessel_data();
		fuzz::write_file("objects/ships/merchant.data", merchant_spec);
		fuzz::write_file("objects/ships/escort.data", fuzz::escort_spec);
		fuzz::write_file("objects/submarines/boat.data", boat_spec);
		data_file_handler::create_instance(new data_file_handler());
		return true;
	}();
	(void)ready;
	const std::string fn = fuzz::write_file("game.xml", data, size);
	std::unique_ptr<file_game> gm;
	try {
		gm = std::make_unique<file_game>(fn);
	} catch (const error& e) {
		fuzz::require_named(e, fn);
	}
	if (gm) {
		try {
			gm->simulate(0.2);
			gm->save(fuzz::scratch_dir() + "saved.xml", "fuzz");
		} catch (const error&) {
			// a state that steps into a refusal, or a reference that cannot be saved
		} catch (const sea_object::is_dead_exception&) {
		}
	}
	fuzz::drop_log();
	return 0;
}
