// The terrain's costs over the generated data, off the Breton coast by Lorient. The heights
// of one full level (CPU only); the full update of one clipmap level (heights, coarser
// heights, normals, uploads); one frame of the game's clipmap (10 levels of 128 x 128) at
// 1024 x 768 with a viewer moving at 30 m/s, alone and with the mirrored pass of the water
// reflection. The window benchmarks need an X display (bench/CMakeLists.txt runs this
// program on a virtual one); without one they are skipped.
#include "bench_window.h"

#include "land/geoclipmap.h"
#include "land/terrain.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "render/system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double metres_per_degree = 111194.9266388889;
const vector3t<double> off_lorient(-3.40 * metres_per_degree, 47.67 * metres_per_degree, 12.0);

std::string data_dir()
{
	// KELVANE_DATA_DIR may name another build's assembled data (ending in "/").
	const char* dir = std::getenv("KELVANE_DATA_DIR");
	return dir ? dir : KELVANE_TEST_DATA_DIR;
}

/// The shared benchmark window, with the terrain's texture option registered.
class system* window()
{
	cfg::instance().register_option("terrain_texture_resolution", 0.1f);
	return bench_window::window();
}

/// The game's terrain with its textures (needs the window).
terrain<short>& game_terrain()
{
	static std::unique_ptr<terrain<short>> t;
	if (!t) {
		const std::string dir = get_data_dir() + "maps/terrain/";
		t = std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11);
	}
	return *t;
}

void BM_terrain_level_heights(benchmark::State& state)
{
	const std::string dir = data_dir() + "maps/terrain/";
	terrain<short> t(dir + "terrain.xml", dir, 11, [] { return 0u; });
	const int detail = int(state.range(0));
	const double s = std::ldexp(t.get_sample_spacing(), detail);
	const vector2t<int> bl(int(off_lorient.x / s) - 64, int(off_lorient.y / s) - 64);
	std::vector<float> heights(129 * 129);
	for (auto _ : state) {
		t.compute_heights(detail, bl, {129, 129}, heights.data());
		benchmark::DoNotOptimize(heights.data());
	}
}
BENCHMARK(BM_terrain_level_heights)->Arg(-1)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_level_update(benchmark::State& state)
{
	if (!window()) {
		state.SkipWithError("no display for the window");
		return;
	}
	geoclipmap clip(10, 7, game_terrain());
	clip.set_viewerpos(off_lorient);
	glFinish();
	geoclipmap::level& l = clip.get_level(unsigned(state.range(0)));
	const geoclipmap::area inner = l.get_inner_area();
	for (auto _ : state) {
		l.clear_area();
		l.set_viewerpos(off_lorient, inner);
		glFinish();
	}
}
BENCHMARK(BM_level_update)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One frame: the viewer 1 m further east (30 m/s at 30 frames per second), looking north
/// at the coast; with `mirrored` the reflection pass first.
void terrain_frame(benchmark::State& state, bool mirrored)
{
	if (!window()) {
		state.SkipWithError("no display for the window");
		return;
	}
	geoclipmap clip(10, 7, game_terrain());
	bench_window::look_north(2);
	const GLfloat sun[] = {0.5f, -0.5f, 0.7f, 0.0f};
	glLightfv(GL_LIGHT0, GL_POSITION, sun);
	vector3t<double> viewer = off_lorient;
	auto frame = [&] {
		viewer.x += 1.0;
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		frustum f = frustum::from_opengl();
		f.translate(viewer);
		if (mirrored) {
			glPushMatrix();
			glScaled(1, 1, -1);
			clip.set_viewerpos(viewer);
			clip.display(f, -viewer, true, 1);
			glPopMatrix();
			glClear(GL_DEPTH_BUFFER_BIT);
		}
		clip.set_viewerpos(viewer);
		clip.display(f, -viewer, false, 1);
		glFinish();
	};
	// The first frames fill every level and let the driver compile the shaders.
	for (int i = 0; i < 3; ++i)
		frame();
	for (auto _ : state)
		frame();
	glsl_shader_setup::use_fixed();
}

void BM_terrain_frame(benchmark::State& state)
{
	terrain_frame(state, false);
}
BENCHMARK(BM_terrain_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_terrain_frame_with_reflection(benchmark::State& state)
{
	terrain_frame(state, true);
}
BENCHMARK(BM_terrain_frame_with_reflection)->Unit(benchmark::kMillisecond)->UseRealTime();

}
