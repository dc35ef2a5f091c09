// One frame of each lookout view at 1024 x 768 over the scene page's convoy (see
// tests/support/scene_page.h) at noon, looking at the convoy from the surfaced U-boat:
//   BM_periscope_frame: the periscope, wide field, with and without the lens pass (arg 1 / 0).
//   BM_uzo_frame: the target binoculars.
//   BM_bridge_frame: the bridge, without and with the hand binoculars (arg 0 / 1).
// The clock moves on 1/30 s per frame as the game loop runs it. Needs an X display
// (bench/CMakeLists.txt runs the program on a virtual one); without one the benchmarks are
// skipped.
#include "bench_window.h"

#include "interface/user_interface.h"
#include "stations/sub_bridge_display.h"
#include "stations/sub_periscope_display.h"
#include "stations/sub_uzo_display.h"
#include "support/scene_page.h"
#include "support/world_fixture.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"
#include "render/system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr double frame_s = 1.0 / 30.0;
constexpr double noon = 12.0;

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
		test_game& gm = page.get_game();
		gm.set_time(gm.get_time() + frame_s);
		user_interface& ui = page.get_interface();
		ui.set_time(gm.get_time());
		ui.display();
		view.display(gm);
		glFinish();
	}
};

std::unique_ptr<views> built;

views* the_views()
{
	if (!built && bench_window::window()) {
		cfg& c = cfg::instance();
		c.register_option("terrain_texture_resolution", 0.1f);
		c.register_option("use_hqsfx", false);
		register_default_keys(c);
		built = std::make_unique<views>();
		std::atexit([] { built.reset(); });
		built->page.set_game_hour(noon);
		// North from the boat, over the convoy.
		built->page.look(0.0, 0.0);
		for (int i = 0; i < 3; ++i) {
			built->frame(built->periscope);
			built->frame(built->uzo);
			built->frame(built->bridge);
		}
	}
	return built.get();
}

void BM_periscope_frame(benchmark::State& state)
{
	views* v = the_views();
	if (!v) {
		state.SkipWithError("no display for the window");
		return;
	}
	v->periscope.set_hqsfx(state.range(0) != 0);
	for (auto _ : state)
		v->frame(v->periscope);
	v->periscope.set_hqsfx(false);
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_periscope_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_uzo_frame(benchmark::State& state)
{
	views* v = the_views();
	if (!v) {
		state.SkipWithError("no display for the window");
		return;
	}
	for (auto _ : state)
		v->frame(v->uzo);
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_uzo_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_bridge_frame(benchmark::State& state)
{
	views* v = the_views();
	if (!v) {
		state.SkipWithError("no display for the window");
		return;
	}
	const bool glasses = state.range(0) != 0;
	if (v->bridge.has_glasses_raised() != glasses) {
		SDL_Event e{};
		e.type = SDL_KEYDOWN;
		e.key.keysym.sym = cfg::instance().getkey(KEY_TOGGLE_ZOOM_OF_VIEW).keysym;
		v->bridge.process_input(v->page.get_game(), e);
	}
	for (auto _ : state)
		v->frame(v->bridge);
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_bridge_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}
