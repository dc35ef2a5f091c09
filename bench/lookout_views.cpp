// One frame of each lookout view at 1024 x 768 over the scene page's convoy (see
// tests/support/scene_page.h) at noon, looking at the convoy from the surfaced U-boat:
//   BM_periscope_frame: the periscope, wide field, with and without the lens pass (arg 1 / 0).
//   BM_uzo_frame: the target binoculars.
//   BM_bridge_frame: the bridge, without and with the hand binoculars (arg 0 / 1).
//   BM_bridge_passes (without and with the binoculars), BM_uzo_passes, BM_periscope_passes
//   (wide, without the lens pass): the same frames waiting for each pass to finish, with
//   each pass's mean milliseconds as a counter.
// Each with its frames per second and the CPU time of all threads per frame. The clock
// moves on 1/30 s per frame as the game loop runs it. Needs an X display
// (bench/CMakeLists.txt runs the program on a virtual one); without one the benchmarks are
// skipped.
#include "page_frame.h"

#include "stations/sub_bridge_display.h"
#include "stations/sub_periscope_display.h"
#include "stations/sub_uzo_display.h"

#include "foundation/keys.h"

namespace {

using namespace page_frame;

struct views
{
	scene_page page;
	sub_periscope_display periscope{page.get_interface()};
	sub_uzo_display uzo{page.get_interface()};
	sub_bridge_display bridge{page.get_interface()};

	views()
	{
		periscope.enter(true);
		uzo.enter(true);
		bridge.enter(true);
	}
	~views()
	{
		periscope.leave();
		uzo.leave();
		bridge.leave();
	}

	/// One frame of `view` as the game loop draws it.
	void frame(const freeview_display& view)
	{
		game_frame(page, view);
		glFinish();
	}
};

/// The window, the page and the three views, built once.
views* the_views()
{
	return built_once<views>(
		[](views& v) {
			v.page.set_game_hour(noon);
			// North from the boat, over the convoy.
			v.page.look(0.0, 0.0);
			for (int i = 0; i < 3; ++i) {
				v.frame(v.periscope);
				v.frame(v.uzo);
				v.frame(v.bridge);
			}
		},
		[](cfg& c) {
			c.register_option("use_hqsfx", false);
			register_default_keys(c);
		});
}

void BM_periscope_frame(benchmark::State& state)
{
	views* v = or_skip(state, the_views());
	if (!v)
		return;
	v->periscope.set_hqsfx(state.range(0) != 0);
	const double cpu_start = process_cpu_ms();
	for (auto _ : state)
		v->frame(v->periscope);
	v->periscope.set_hqsfx(false);
	frame_counters(state, cpu_start);
}
BENCHMARK(BM_periscope_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_uzo_frame(benchmark::State& state)
{
	views* v = or_skip(state, the_views());
	if (!v)
		return;
	const double cpu_start = process_cpu_ms();
	for (auto _ : state)
		v->frame(v->uzo);
	frame_counters(state, cpu_start);
}
BENCHMARK(BM_uzo_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Raises or lowers the bridge's hand binoculars.
void raise_glasses(views& v, bool glasses)
{
	if (v.bridge.has_glasses_raised() != glasses) {
		SDL_Event e{};
		e.type = SDL_KEYDOWN;
		e.key.keysym.sym = cfg::instance().getkey(KEY_TOGGLE_ZOOM_OF_VIEW).keysym;
		v.bridge.process_input(v.page.get_game(), e);
	}
}

void BM_bridge_frame(benchmark::State& state)
{
	views* v = or_skip(state, the_views());
	if (!v)
		return;
	raise_glasses(*v, state.range(0) != 0);
	const double cpu_start = process_cpu_ms();
	for (auto _ : state)
		v->frame(v->bridge);
	frame_counters(state, cpu_start);
}
BENCHMARK(BM_bridge_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One view's frames, waiting for each pass to finish, with each pass's mean milliseconds as a
/// counter.
void pass_counters(benchmark::State& state, views& v, freeview_display& view)
{
	freeview_display::pass_times total{};
	view.measure_passes(&total);
	for (auto _ : state)
		v.frame(view);
	view.measure_passes(nullptr);
	for (unsigned p = 0; p < freeview_display::nr_of_passes; ++p)
		state.counters[std::string("ms_") + freeview_display::pass_name(p)] = total[p] / double(state.iterations());
}

void BM_bridge_passes(benchmark::State& state)
{
	views* v = or_skip(state, the_views());
	if (!v)
		return;
	raise_glasses(*v, state.range(0) != 0);
	pass_counters(state, *v, v->bridge);
}
BENCHMARK(BM_bridge_passes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_uzo_passes(benchmark::State& state)
{
	views* v = or_skip(state, the_views());
	if (!v)
		return;
	pass_counters(state, *v, v->uzo);
}
BENCHMARK(BM_uzo_passes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_periscope_passes(benchmark::State& state)
{
	views* v = or_skip(state, the_views());
	if (!v)
		return;
	v->periscope.set_hqsfx(false);
	pass_counters(state, *v, v->periscope);
}
BENCHMARK(BM_periscope_passes)->Unit(benchmark::kMillisecond)->UseRealTime();

}
