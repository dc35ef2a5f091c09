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
#include "page_frame.h"

namespace {

using namespace page_frame;

struct scene
{
	scene_page page;
	freeview_display view{page.get_interface()};

	void frame() { game_frame(page, view); }
};

/// The window, the page and the view, built once.
scene* the_scene()
{
	return built_once<scene>([](scene& s) {
		s.page.set_game_hour(noon);
		s.page.look(0.0, -6.0);
		for (int i = 0; i < 3; ++i) {
			s.frame();
			glFinish();
		}
	});
}

void BM_freeview_frame(benchmark::State& state)
{
	scene* s = or_skip(state, the_scene());
	if (!s)
		return;
	const double cpu_start = process_cpu_ms();
	for (auto _ : state) {
		s->frame();
		glFinish();
	}
	frame_counters(state, cpu_start);
	state.counters["ships"] = s->page.nr_of_ships();
	state.counters["particles"] = s->page.nr_of_particles();
}
BENCHMARK(BM_freeview_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_freeview_passes(benchmark::State& state)
{
	scene* s = or_skip(state, the_scene());
	if (!s)
		return;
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
