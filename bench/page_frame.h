// What the drawing benchmarks over the scene page (tests/support/scene_page.h) share: the
// page and its views built once over the shared window, one frame as the game loop draws it,
// and the frame counters.
#pragma once

#include "bench_window.h"

#include "interface/freeview_display.h"
#include "interface/user_interface.h"
#include "support/scene_page.h"
#include "support/world_fixture.h"

#include "foundation/cfg.h"
#include "render/system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace page_frame {

/// The clock moves on by this much per frame, as in the game loop.
constexpr double frame_s = 1.0 / 30.0;
constexpr double noon = 12.0;

/// CPU time of the whole process so far, all threads, in milliseconds.
inline double process_cpu_ms()
{
	timespec t{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
	return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

/// The window and a T (a scene page or what holds one), built once: the water's construction
/// takes seconds. `options` registers what T needs beyond the window's options before it is
/// built; `warm_up` then sets the scene and draws a few frames, so that the driver has compiled
/// its shaders and every clipmap level is filled. Null without a display.
template <class T, class Warm, class Options>
T* built_once(Warm warm_up, Options options)
{
	static std::unique_ptr<T> built;
	if (!built && bench_window::window()) {
		cfg::instance().register_option("terrain_texture_resolution", 0.1f);
		options(cfg::instance());
		built = std::make_unique<T>();
		// Gone before the statics its building set up: the game's vessels use them when
		// they go.
		std::atexit([] { built.reset(); });
		warm_up(*built);
	}
	return built.get();
}

template <class T, class Warm>
T* built_once(Warm warm_up)
{
	return built_once<T>(warm_up, [](cfg&) {});
}

/// What was built, or null with the benchmark marked skipped when there is no display.
template <class T>
T* or_skip(benchmark::State& state, T* built)
{
	if (!built)
		state.SkipWithError("no display for the window");
	return built;
}

/// One frame of `view` over the page as the game loop draws it: the clock on by a frame, the
/// interface's time and light first, then the view.
inline void game_frame(scene_page& page, const freeview_display& view)
{
	test_game& gm = page.get_game();
	gm.set_time(gm.get_time() + frame_s);
	user_interface& ui = page.get_interface();
	ui.set_time(gm.get_time());
	ui.display();
	view.display(gm);
}

/// Frames per second and the CPU time of every thread per frame since cpu_start, the
/// rasterizer's threads included: what a frame asks of a machine with fewer cores, and
/// steadier than the time when others share this one.
inline void frame_counters(benchmark::State& state, double cpu_start)
{
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["cpu_ms_all_threads"] = (process_cpu_ms() - cpu_start) / double(state.iterations());
}

}
