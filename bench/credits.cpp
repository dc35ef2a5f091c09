// The credits' costs: building one showing (canyon, 40 000 trees, sky) and drawing one
// credits frame at 1024 x 768 in mid-flight with the text, split into its parts (sorting
// the trees, each layer of the frame alone, the whole frame), with the floor a software
// renderer puts under any frame (clearing the screen, filling it once). Needs a window (run
// it on an X display, e.g. tests/run-with-xvfb; without one it is skipped) and the shaders
// and pictures of an assembled data directory.
#include "app/credits.h"
#include "app/credits_scene.h"

#include "bench_window.h"

#include "render/font.h"
#include "render/primitives.h"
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
	// The renderer compiles its shaders in the first frames; they are not timed.
	for (unsigned i = 0; i < 4; ++i)
		screen.frame(now += 33);
	glFinish();
	for (auto _ : state) {
		now += 33;
		screen.frame(now);
		glFinish();
	}
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// without trees, and with the showing's 40 000
BENCHMARK(BM_credits_frame)->Arg(0)->Arg(credits_screen::nr_trees)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

/// The mid-flight frame with some of its layers, seen from eight places around the loop:
/// a layer's cost is the whole frame's less the frame without it, which keeps the state the
/// layers leave each other (drawn alone, a layer can cost much more or less). The fade-in,
/// over only in its first seconds, is timed alone half way through its opening; no layers
/// is the clearing alone. The second argument is the viewport's width (at 4 : 3): at 128
/// the pixels cost next to nothing, which leaves the geometry and the driver's work.
void BM_credits_layers(benchmark::State& state)
{
	class system* sys = window();
	if (!sys) {
		state.SkipWithError("no display for the window");
		return;
	}
	std::srand(1941);
	const auto w = unsigned(state.range(1));
	sys->screen_resize(w, w * 3 / 4, 1.0, 30500.0);
	const auto layers = unsigned(state.range(0));
	const bool fade = layers == credits_screen::fade_layer;
	credits_screen screen(text_font(), 0);
	// Eight places around the loop, so that every variant sees the same views; the first
	// round, in which the renderer compiles its shaders for the states met, is not timed.
	auto time_at = [fade](unsigned i) { return fade ? 1600u : 40000u + 15000u * (i % 8); };
	for (unsigned i = 0; i < 8; ++i)
		screen.frame(time_at(i), layers);
	glFinish();
	unsigned i = 0;
	double trees = 0;
	for (auto _ : state) {
		const unsigned now = time_at(i++);
		screen.frame(now, layers);
		glFinish();
		trees += double(screen.get_trees().get_order().size());
	}
	state.counters["trees_drawn"] = benchmark::Counter(trees, benchmark::Counter::kAvgIterations);
}
constexpr long long all_but(unsigned layer)
{
	return credits_screen::all_layers & ~layer;
}
BENCHMARK(BM_credits_layers)
	->ArgNames({"layers", "width"})
	->ArgsProduct({{credits_screen::all_layers, all_but(credits_screen::sky_layer),
			all_but(credits_screen::land_layer), all_but(credits_screen::trees_layer),
			all_but(credits_screen::text_layer), credits_screen::fade_layer, 0},
		       {1024, 128}})
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->MinTime(2.0);

/// The fill-rate floor: clearing the 1024 x 768 screen and covering it once with one
/// flat, opaque quad.
void BM_credits_fullscreen_quad(benchmark::State& state)
{
	class system* sys = window();
	if (!sys) {
		state.SkipWithError("no display for the window");
		return;
	}
	sys->screen_resize(1024, 768, 1.0, 30500.0);
	glDisable(GL_BLEND);
	for (auto _ : state) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		sys->prepare_2d_drawing();
		primitives::quad(vector2t<float>(0, 0), vector2t<float>(1024, 768), colorf(0.5f, 0.6f, 0.7f, 1)).render();
		sys->unprepare_2d_drawing();
		glFinish();
	}
}
BENCHMARK(BM_credits_fullscreen_quad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}
