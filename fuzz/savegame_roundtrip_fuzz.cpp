// Any bytes as a saved game or a mission file; a game that loads is saved, and what is
// written must load again: straight after loading, and after steps of a few seconds and of
// two minutes (which reach further states: speeds built up, the end of the calendar). A
// save the game refuses to write is fine; one it writes and then cannot read is a finding,
// and so is any exception but the program's `error` out of a load or a step. Escorts drop
// depth charges and guns fire shells, which load their models: the target runs in a window on
// a virtual display of its own (own_display.h).
#include "game_fuzz_setup.h"
#include "own_display.h"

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
	const std::string saved = fuzz::scratch_dir() + "round.xml";
	// Game seconds between the saves.
	const double steps_s[] = {0.0, 5.0, 120.0};
	for (double step_s : steps_s) {
		if (!gm)
			break;
		try {
			gm->simulate(step_s);
		} catch (const error&) {
			break;	// a state that steps into a refusal
		} catch (const sea_object::is_dead_exception&) {
			break;
		}
		bool written = false;
		try {
			gm->save(saved, "fuzz");
			written = true;
		} catch (const error&) {
			// refused before anything was written: a reference or a state no loader takes
		}
		if (!written)
			continue;
		try {
			file_game again(saved);
		} catch (const error& e) {
			std::fprintf(stderr, "a save after %g s does not load again: %s\n", step_s, e.what());
			std::abort();
		}
	}
	fuzz::drop_log();
	return 0;
}
