// The ocean's costs. Construction: building the wave phases at the default options (256
// phases, FFT 128, on two threads) beside the raw FFTW time of the same 768 transforms on
// one thread, and the parts the construction is made of (spectrum evaluation, transforms,
// level pyramids with normals, wave foam), with the memory the tables hold. Drawing: one
// water frame at 1024 x 768 with the reflection pass and a ship's foam, which needs a
// window (run it on an X display, e.g. tests/run-with-xvfb; without one it is skipped) and
// the shaders and pictures of an assembled data directory.
#include "ocean/water.h"
#include "ocean/water_clipmap.h"
#include "ocean/water_phases.h"

#include "bench_window.h"

#include "render/system.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned default_phases = 256;
constexpr int default_res = 128;

water_phases make_phases()
{
	std::srand(1939);
	return water_phases(water_settings());
}

// ---- construction

void BM_water_construction(benchmark::State& state)
{
	size_t bytes = 0;
	for (auto _ : state) {
		std::srand(1939);
		water_phases w{water_settings()};
		w.compute_phases();
		w.compute_amount_of_foam();
		bytes = w.table_bytes();
		benchmark::DoNotOptimize(bytes);
	}
	state.counters["table_MB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(BM_water_construction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_water_construction_one_thread(benchmark::State& state)
{
	for (auto _ : state) {
		water_phases w = make_phases();
		ocean_wave_generator<float> g(w.get_generator());
		w.construction_threaded(g, 0, 1);
		w.compute_amount_of_foam();
	}
}
BENCHMARK(BM_water_construction_one_thread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// The 3 x 256 complex-to-real 128 x 128 transforms of the construction, planned like the
/// generator's and executed on one thread.
void BM_raw_fftw_768(benchmark::State& state)
{
	const int n = default_res;
	fftwf_complex* in = fftwf_alloc_complex(size_t(n) * (n / 2 + 1));
	float* out = fftwf_alloc_real(size_t(n) * n);
	fftwf_plan plan = fftwf_plan_dft_c2r_2d(n, n, in, out, FFTW_MEASURE);
	for (auto _ : state) {
		for (unsigned k = 0; k < 3 * default_phases; ++k) {
			// c2r destroys its input: refill it like the generator does
			for (int i = 0; i < n * (n / 2 + 1); ++i) {
				in[i][0] = float(i % 7);
				in[i][1] = float(i % 5);
			}
			fftwf_execute(plan);
		}
		benchmark::DoNotOptimize(out[0]);
	}
	fftwf_destroy_plan(plan);
	fftwf_free(in);
	fftwf_free(out);
}
BENCHMARK(BM_raw_fftw_768)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the parts of one construction (all 256 phases, one thread)

/// The generator with its random amplitudes and FFT plans, and the worker's copy.
void BM_part_generator(benchmark::State& state)
{
	for (auto _ : state) {
		water_phases w = make_phases();
		ocean_wave_generator<float> copy(w.get_generator());
		benchmark::DoNotOptimize(&copy);
	}
}
BENCHMARK(BM_part_generator)->Unit(benchmark::kMillisecond);

void BM_part_spectrum(benchmark::State& state)
{
	water_phases w = make_phases();
	ocean_wave_generator<float> g(w.get_generator());
	for (auto _ : state)
		for (unsigned i = 0; i < default_phases; ++i)
			g.compute_htilde(float(i * w.get_tidecycle_time() / default_phases));
}
BENCHMARK(BM_part_spectrum)->Unit(benchmark::kMillisecond);

void BM_part_transforms(benchmark::State& state)
{
	water_phases w = make_phases();
	ocean_wave_generator<float> g(w.get_generator());
	g.compute_htilde(1.0f);
	std::vector<float> h;
	std::vector<vector2t<float>> d;
	for (auto _ : state)
		for (unsigned i = 0; i < default_phases; ++i) {
			g.compute_heights(h);
			g.compute_displacements(-2.0f, d);
		}
}
BENCHMARK(BM_part_transforms)->Unit(benchmark::kMillisecond);

/// The normals of every level of 256 phases (the averaging into coarser levels is small
/// beside them).
void BM_part_normals(benchmark::State& state)
{
	water_settings s;
	s.wave_phases = 1;
	std::srand(1);
	water_phases w(s);
	w.compute_phases();
	water_phases::wavetile_phase phase = w.get_phases()[0];
	for (auto _ : state)
		for (unsigned i = 0; i < default_phases; ++i)
			for (auto& level : phase.levels)
				level.compute_normals();
}
BENCHMARK(BM_part_normals)->Unit(benchmark::kMillisecond);

/// Fresh memory for the tables of the default options, written once: what the system
/// charges for handing out (and zeroing) that much memory.
void BM_part_table_memory(benchmark::State& state)
{
	const size_t bytes = size_t(water_settings().table_bytes());
	for (auto _ : state) {
		table_arena arena(bytes + 4096);
		void* p = arena.allocate(bytes);
		std::memset(p, 1, bytes);
		benchmark::DoNotOptimize(p);
	}
}
BENCHMARK(BM_part_table_memory)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The wave foam after the phases are built: the folds are found while building, so this
/// is the part the building thread does alone at the end.
void BM_part_wave_foam(benchmark::State& state)
{
	water_phases w = make_phases();
	w.compute_phases();
	for (auto _ : state)
		w.compute_amount_of_foam();
}
BENCHMARK(BM_part_wave_foam)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The vertex data of one frame (default detail 128, five levels) for a moving viewer.
void BM_clipmap_vertices(benchmark::State& state)
{
	water_settings s;
	s.wave_phases = 1;
	std::srand(1);
	water_phases w(s);
	w.compute_phases();
	w.select_phase(0.0);
	std::vector<float> out;
	double x = 0;
	for (auto _ : state) {
		clipmap_vertices(*w.get_current_phase(), s.wavetile_length, s.detail(), w.get_resolution_shift() - 2,
				 vector3t<double>(x, 0.5 * x, 6.0), 30000.0, out);
		x += 0.3;
		benchmark::DoNotOptimize(out.data());
	}
}
BENCHMARK(BM_clipmap_vertices)->Unit(benchmark::kMicrosecond);

// ---- one frame

using bench_window::window;

void BM_water_frame(benchmark::State& state)
{
	if (!window()) {
		state.SkipWithError("no display for the window");
		return;
	}
	std::srand(1939);
	water w(0.0, water_settings());
	water::ship_foam ship;
	ship.length = 80;
	ship.width = 10;
	ship.pos = vector2t<double>(0, 100);
	for (int i = 1; i <= 60; ++i)
		ship.trail.push_back({vector2t<double>(0, 100 - 5.0 * i), vector2t<double>(0, 1), -0.6 * i, 8.0});
	bench_window::look_north(10);
	double t = 0;
	const vector3t<double> viewer(3, 7, 8);
	for (auto _ : state) {
		t += 1.0 / 30;
		w.set_time(t);
		w.set_refraction_color(colorf(1, 1, 1));
		w.refltex_render_bind();
		w.refltex_render_unbind();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		w.compute_amount_of_foam_texture(t, viewer, {ship});
		w.display(viewer, 30000.0, false);
		glFinish();
	}
}
BENCHMARK(BM_water_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

}
