// Building the sea chart's coast map from the game's map (maps/default.xml and its picture):
// reading the picture, tracing and smoothing every coastline, cutting them into segments;
// building another map of the same file, which shares that tracing; and triangulating the
// land polygons of every mixed segment, as the first draw of the whole chart does.
#include <benchmark/benchmark.h>

#include "foundation/datadirs.h"
#include "land/coastmap.h"

#include <cstdlib>
#include <memory>

namespace {

void use_game_data()
{
	// KELVANE_DATA_DIR may name another build's assembled data (ending in "/").
	const char* dir = std::getenv("KELVANE_DATA_DIR");
	set_data_dir(dir ? dir : KELVANE_TEST_DATA_DIR);
}

std::unique_ptr<coastmap> build()
{
	auto cm = std::make_unique<coastmap>(get_data_dir() + "maps/default.xml", coastmap::without_graphics);
	cm->finish_construction();
	return cm;
}

void BM_coastmap_construction(benchmark::State& state)
{
	use_game_data();
	int coastlines = 0;
	for (auto _ : state) {
		state.PauseTiming();
		coastmap::forget_shared_tracings();	// time the tracing, not the sharing
		state.ResumeTiming();
		auto cm = build();
		coastlines = cm->get_nr_of_coastlines();
		benchmark::DoNotOptimize(cm);
	}
	state.counters["coastlines"] = coastlines;
}
BENCHMARK(BM_coastmap_construction)->Unit(benchmark::kMillisecond);

void BM_coastmap_shared_construction(benchmark::State& state)
{
	use_game_data();
	const auto traced = build();
	for (auto _ : state) {
		auto cm = build();
		benchmark::DoNotOptimize(cm);
	}
}
BENCHMARK(BM_coastmap_shared_construction)->Unit(benchmark::kMillisecond);

void BM_coastmap_triangulate_all(benchmark::State& state)
{
	use_game_data();
	const auto cm = build();
	int mixed = 0;
	for (auto _ : state) {
		mixed = 0;
		for (unsigned y = 0; y < cm->get_segsy(); ++y)
			for (unsigned x = 0; x < cm->get_segsx(); ++x) {
				const coastsegment& s = cm->segment(x, y);
				if (s.type != coastsegment::mixed)
					continue;
				s.pointcache.clear();
				s.generate_point_cache(*cm, int(x), int(y), 0);
				++mixed;
			}
	}
	state.counters["mixed_segments"] = mixed;
}
BENCHMARK(BM_coastmap_triangulate_all)->Unit(benchmark::kMillisecond);

}
