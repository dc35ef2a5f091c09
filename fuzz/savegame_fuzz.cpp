// Any bytes as a saved game or a mission file, read into a game without the sea and the
// terrain (they need a GL context) from vessels without models. A game that loads takes a few
// steps and is saved again; a refused file must be refused naming the file.
#include "game_fuzz_setup.h"

#include "foundation/xml.h"
#include "vessels/sea_object.h"

#include <memory>

using fuzz::file_game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::unique_ptr<file_game> gm = fuzz::load_game(data, size);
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
