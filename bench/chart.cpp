// One frame of the sea chart at 1024 x 768: the convoy of the chart's window tests in the Bay
// of Biscay with the U-boat at periscope depth (tests/interface/map_chart_fixture.h), drawn
// with the game's coast map: grid, coast, cities, convoy mark, contacts with trails, the
// sonar operator's lines, the 360 listening queries of the rings, the target card.
//   BM_chart_frame_widest: at the widest scale (the whole coast map on the screen).
//   BM_chart_frame_convoy: close up on the convoy (trails and symbols large, the grid on).
//   BM_chart_terrain_bay: the terrain-height picture instead of the coast, over the Bay.
// Needs an X display (bench/CMakeLists.txt runs the program on a virtual one); without one
// the benchmarks are skipped. Software GL: run it with LIBGL_ALWAYS_SOFTWARE=1 to measure the
// rasterizer the tests use.
#include "bench_window.h"

#include "interface/map_chart_fixture.h"
#include "interface/map_display.h"

#include "foundation/cfg.h"
#include "land/terrain.h"
#include "render/system.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct chart_scene
{
	chart_scene() : convoy(chart_fixture::at(-4.2, 47.3), 1.0), ui(convoy.gm), chart(ui)
	{
		auto cm = std::make_unique<coastmap>(get_data_dir() + "maps/default.xml");
		cm->finish_construction();
		ui.set_coastmap(std::move(cm));
		convoy.boat->set_target(convoy.ships[5]);
	}

	/// Draws once at the scale and centre (m), so that the coast's land polygons, built on
	/// their first draw, are ready.
	void prepare(float zoom, const vector2t<double>& centre)
	{
		chart.set_zoom(zoom);
		const vector3t<double> b = convoy.boat->get_pos();
		chart.set_offset(centre - vector2t<double>(b.x, b.y));
		for (int i = 0; i < 2; ++i) {
			chart.display(convoy.gm);
			glFinish();
		}
	}

	chart_fixture::biscay_convoy convoy;
	chart_fixture::chart_ui ui;
	map_display chart;
};

chart_scene* scene()
{
	static std::unique_ptr<chart_scene> s;
	static bool tried = false;
	if (!tried && bench_window::window()) {
		tried = true;
		chart_fixture::install_shared_resources();
		s = std::make_unique<chart_scene>();
	}
	return s.get();
}

void run_frames(benchmark::State& state, float zoom, const vector2t<double>& centre)
{
	chart_scene* s = scene();
	if (!s) {
		state.SkipWithError("no display for the window");
		return;
	}
	s->prepare(zoom, centre);
	for (auto _ : state) {
		s->chart.display(s->convoy.gm);
		glFinish();
	}
	state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_chart_frame_widest(benchmark::State& state)
{
	run_frames(state, map_display::min_zoom, chart_fixture::at(-26, 48));
}
BENCHMARK(BM_chart_frame_widest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_chart_frame_convoy(benchmark::State& state)
{
	run_frames(state, 0.15f, chart_fixture::at(-4.2, 47.29));
}
BENCHMARK(BM_chart_frame_convoy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_chart_terrain_bay(benchmark::State& state)
{
	chart_scene* s = scene();
	if (!s) {
		state.SkipWithError("no display for the window");
		return;
	}
	const std::string dir = get_data_dir() + "maps/terrain/";
	s->convoy.gm.set_terrain(std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11));
	SDL_Event m{};
	m.type = SDL_KEYDOWN;
	m.key.keysym.sym = SDLK_m;
	s->chart.process_input(s->convoy.gm, m);
	run_frames(state, 1.0f / 250, chart_fixture::at(-4.2, 47.3));
	s->chart.process_input(s->convoy.gm, m);
}
BENCHMARK(BM_chart_terrain_bay)->Unit(benchmark::kMillisecond)->UseRealTime();

}
