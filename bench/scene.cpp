// One frame of the whole scene at 1024 x 768: the 40-ship convoy off the coast with the
// U-boat on its flank, smoke, a fire and a splash, drawn pass by pass as the game's outside
// view draws it (tests/support/scene_page.h), from behind the U-boat's bridge at noon, with
// the game's default water. The frame runs with the clock moving on 1/30 s per frame.
//   BM_scene_frame: the whole frame as the game runs it (the driver overlaps the passes),
//   with the CPU time of all threads per frame (the rasterizer's threads included).
//   BM_scene_passes: the same frame waiting for each pass to finish, with each pass's mean
//   milliseconds as a counter (their sum is a little above the whole frame).
// Needs an X display (bench/CMakeLists.txt runs the program on a virtual one); without one
// the benchmarks are skipped. Software GL: run it with LIBGL_ALWAYS_SOFTWARE=1 to measure the
// rasterizer the tests use.
#include "page_frame.h"

namespace {

using namespace page_frame;

/// The window and the page, built once.
scene_page* page()
{
	return built_once<scene_page>([](scene_page& p) {
		for (int i = 0; i < 3; ++i) {
			p.draw(p.flank_view(), noon);
			glFinish();
		}
	});
}

void BM_scene_frame(benchmark::State& state)
{
	scene_page* sp = or_skip(state, page());
	if (!sp)
		return;
	const scene_page::camera cam = sp->flank_view();
	const double cpu_start = process_cpu_ms();
	for (auto _ : state) {
		sp->advance(frame_s);
		sp->draw(cam, noon);
		glFinish();
	}
	frame_counters(state, cpu_start);
	state.counters["ships"] = sp->nr_of_ships();
	state.counters["particles"] = sp->nr_of_particles();
}
BENCHMARK(BM_scene_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_scene_passes(benchmark::State& state)
{
	scene_page* sp = or_skip(state, page());
	if (!sp)
		return;
	const scene_page::camera cam = sp->flank_view();
	scene_page::pass_times total{};
	for (auto _ : state) {
		sp->advance(frame_s);
		sp->draw(cam, noon, &total);
	}
	for (unsigned p = 0; p < scene_page::nr_of_passes; ++p)
		state.counters[std::string("ms_") + scene_page::pass_name(p)] = total[p] / double(state.iterations());
}
BENCHMARK(BM_scene_passes)->Unit(benchmark::kMillisecond)->UseRealTime();

}
