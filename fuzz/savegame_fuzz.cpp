// Any bytes as a saved game or a mission file, read into a game without the sea and the
// terrain from vessels without models. A game that loads takes a few steps and is saved
// again; a refused file must be refused naming the file. Depth charges and gun shells (from
// the file, or dropped and fired in the first step) load their models: the target runs in a
// window on a virtual display of its own (own_display.h).
#include "game_fuzz_setup.h"
#include "own_display.h"

#include "foundation/xml.h"
#include "vessels/sea_object.h"

#include <memory>

using fuzz::file_game;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	fuzz::run_on_own_display(*argc, *argv);
	fuzz::open_window_with_weapon_models();
	return 0;
}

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
