// One frame of the game's free view at 1024 x 768: the outside camera behind the U-boat,
// looking north over it at the 40-ship convoy off the coast (the scene page's game, see
// tests/support/scene_page.h), at noon by the game's own sun, with the game's default water.
// The clock moves on 1/30 s per frame, as the game loop runs it (the interface's time and
// light first, then the view).
//   BM_freeview_frame: the whole frame (the driver overlaps the passes), with the CPU time of
//   all threads per frame (the rasterizer's threads included).
//   BM_freeview_passes: the same frame waiting for each pass to finish, with each pass's mean
//   milliseconds as a counter (their sum is a little above the whole frame).
// Needs an X display (bench/CMakeLists.txt runs the program on a virtual one); without one
// the benchmarks are skipped. Software GL: run it with LIBGL_ALWAYS_SOFTWARE=1 to measure the
// rasterizer the tests use.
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

namespace {

constexpr double frame_s = 1.0 / 30.0;
constexpr double noon = 12.0;

/// CPU time of the whole process so far, all threads, in milliseconds.
double process_cpu_ms()
{
	timespec t{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
	return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

struct scene
{
	scene_page page;
	freeview_display view{page.get_interface()};

	/// One frame as the game loop draws it.
	void frame()
	{
		test_game& gm = page.get_game();
		gm.set_time(gm.get_time() + frame_s);
		user_interface& ui = page.get_interface();
		ui.set_time(gm.get_time());
		ui.display();
		view.display(gm);
	}
};

std::unique_ptr<scene> built_scene;

/// The window, the page and the view, built once (the water's construction takes seconds).
scene* the_scene()
{
	if (!built_scene && bench_window::window()) {
		cfg::instance().register_option("terrain_texture_resolution", 0.1f);
		built_scene = std::make_unique<scene>();
		// Gone before the statics its building set up: the game's vessels use them when
		// they go.
		std::atexit([] { built_scene.reset(); });
		built_scene->page.set_game_hour(noon);
		built_scene->page.look(0.0, -6.0);
		// Let the driver compile its shaders and every clipmap level fill.
		for (int i = 0; i < 3; ++i) {
			built_scene->frame();
			glFinish();
		}
	}
	return built_scene.get();
}

void BM_freeview_frame(benchmark::State& state)
{
	scene* s = the_scene();
	if (!s) {
		state.SkipWithError("no display for the window");
		return;
	}
	const double cpu_start = process_cpu_ms();
	for (auto _ : state) {
		s->frame();
		glFinish();
	}
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["cpu_ms_all_threads"] = (process_cpu_ms() - cpu_start) / double(state.iterations());
	state.counters["ships"] = s->page.nr_of_ships();
	state.counters["particles"] = s->page.nr_of_particles();
}
BENCHMARK(BM_freeview_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_freeview_passes(benchmark::State& state)
{
	scene* s = the_scene();
	if (!s) {
		state.SkipWithError("no display for the window");
		return;
	}
	freeview_display::pass_times total{};
	s->view.measure_passes(&total);
	for (auto _ : state)
		s->frame();
	s->view.measure_passes(nullptr);
	for (unsigned p = 0; p < freeview_display::nr_of_passes; ++p)
		state.counters[std::string("ms_") + freeview_display::pass_name(p)] = total[p] / double(state.iterations());
}
BENCHMARK(BM_freeview_passes)->Unit(benchmark::kMillisecond)->UseRealTime();

}
