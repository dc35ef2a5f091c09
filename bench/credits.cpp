// The credits' costs: building one showing (canyon, 40 000 trees, sky) and drawing one
// credits frame at 1024 x 768 in mid-flight with the text, split into its parts (sorting
// the trees, the whole frame). Needs a window (run it on an X display, e.g.
// tests/run-with-xvfb; without one it is skipped) and the shaders and pictures of an
// assembled data directory.
#include "app/credits.h"
#include "app/credits_scene.h"

#include "bench_window.h"

#include "render/font.h"
#include "render/system.h"

#include "foundation/datadirs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using bench_window::window;

const font& text_font()
{
	static const font f(get_data_dir() + "fonts/font_arial");
	return f;
}

void BM_credits_setup(benchmark::State& state)
{
	if (!window()) {
		state.SkipWithError("no display for the window");
		return;
	}
	std::srand(1941);
	for (auto _ : state) {
		credits_screen screen(text_font(), 0);
		benchmark::DoNotOptimize(&screen);
	}
}
BENCHMARK(BM_credits_setup)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_credits_tree_sort(benchmark::State& state)
{
	std::srand(1941);
	const std::vector<float> s = canyon::make_samples(canyon::credits_size, canyon::credits_size);
	const std::vector<plant> trees =
		plant_set::place(s, credits_screen::nr_trees, canyon::credits_size, canyon::credits_size, vector2f(2, 2));
	std::vector<plant_alpha_sortidx> order(trees.size());
	for (unsigned i = 0; i < order.size(); ++i)
		order[i] = {0, i};
	double a = 0;
	for (auto _ : state) {
		a += 0.5;
		plant_set::sort_far_first(trees, order, vector3t<double>(150 * std::sin(a), 150 * std::cos(a), 50));
		benchmark::DoNotOptimize(order.data());
	}
}
BENCHMARK(BM_credits_tree_sort)->Unit(benchmark::kMillisecond);

/// One whole frame as the screen draws it (after the fade-in), finished on the GPU, with
/// the given number of trees.
void BM_credits_frame(benchmark::State& state)
{
	class system* sys = window();
	if (!sys) {
		state.SkipWithError("no display for the window");
		return;
	}
	std::srand(1941);
	sys->screen_resize(1024, 768, 1.0, 30500.0);
	credits_screen screen(text_font(), 0, unsigned(state.range(0)));
	unsigned now = 40000;
	for (auto _ : state) {
		now += 33;
		screen.frame(now);
		glFinish();
	}
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// without trees, and with the showing's 40 000
BENCHMARK(BM_credits_frame)->Arg(0)->Arg(credits_screen::nr_trees)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}
