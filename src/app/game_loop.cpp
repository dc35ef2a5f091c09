#include "app/game_loop.h"

#include "foundation/ptrlist.h"
#include "interface/user_interface.h"
#include "render/system.h"
#include "world/event.h"
#include "world/game.h"

#include <climits>
#include <list>

namespace {

/// A single step under time compression: the game advances by s / 30 s per frame however
/// long the frame took.
constexpr double compressed_step_s = 1.0 / 30.0;

/// The frame's simulation: s steps, each followed by its events acting on the interface
/// (the game empties its event list at the start of every step).
void simulate_frame(game& gm, user_interface& ui, unsigned scale, double delta)
{
	for (unsigned i = 0; i < scale; ++i) {
		gm.simulate(scale == 1 ? delta : compressed_step_s);
		for (event* e : gm.get_events())
			e->evaluate(ui);
	}
}

} // namespace

double frame_time_step(unsigned t0, unsigned t1, unsigned f)
{
	// The millisecond clock wraps after 49 days: a difference taken modulo 2^32 counts
	// across the wrap, and one in the upper half can only be a clock that went backwards.
	// That, or a freeze longer than the frame, gives no time rather than weeks of it.
	const unsigned elapsed = t1 - t0;
	if (elapsed > UINT_MAX / 2 || elapsed < f)
		return 0.0;
	return (elapsed - f) / 1000.0;
}

unsigned game__exec(game& gm, user_interface& ui)
{
	class system& sys = system::instance();
	unsigned t0 = sys.millisec();
	ui.resume_all_sound();
	ui.display();
	ui.request_abort(false);

	while (gm.get_run_state() == game::running) {
		std::list<SDL_Event> events = sys.poll_event_queue();
		ui.process_input(events);
		const unsigned t1 = sys.millisec();
		const unsigned frozen = gm.take_frozen_time();
		const unsigned scale = ui.time_scaling();
		if (!ui.paused() && scale != 0)
			simulate_frame(gm, ui, scale, frame_time_step(t0, t1, frozen));
		ui.set_time(gm.get_time());
		ui.display();
		sys.swap_buffers();
		if (gm.get_run_state() != game::running || ui.abort_requested())
			break;
		t0 = t1;
	}
	ui.pause_all_sound();
	return gm.get_run_state();
}
