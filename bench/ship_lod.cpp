// Drawing a convoy: 40 ships (the convoy's ship types in turn) spread 0.3 to 4 km ahead of a
// viewer 10 m above the sea at 1024 x 768 with the game's 70 degree view, once as the view
// and once more through the mirror of the water's reflection pass, each frame finished on
// the GL. Drawn three ways: every model in full ("full"), models out of sight skipped
// ("culled"), and far ones from their coarse versions as well ("coarse"). The counters give
// the triangles sent to the GL per frame and the machine's load average while it ran.
// Building the coarse versions of all ship types and the view test of one model (CPU only) are
// measured on their own.
// The window benchmarks need an X display (bench/CMakeLists.txt runs this program on a
// virtual one); without one they are skipped.
#include "bench_window.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "render/oglext.h"
#include "render/shader.h"
#include "render/system.h"
#include "resources/model.h"
#include "resources/model_lod.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned convoy_size = 40;

std::string data_dir()
{
	const char* dir = std::getenv("KELVANE_DATA_DIR");
	return dir ? dir : KELVANE_TEST_DATA_DIR;
}

/// The model files of the ship types, in the order of their specification files' names.
std::vector<std::string> ship_models()
{
	std::vector<std::string> specs;
	for (const auto& e : std::filesystem::directory_iterator(data_dir() + "objects/ships/"))
		if (e.path().extension() == ".data")
			specs.push_back(e.path().string());
	std::sort(specs.begin(), specs.end());
	std::vector<std::string> models;
	for (const std::string& spec : specs) {
		xml_doc doc(spec);
		doc.load();
		models.push_back(doc.first_child().child("classification").attr("modelname"));
	}
	return models;
}

/// The one-minute load average of the machine.
double load_average()
{
	double l = 0;
	std::ifstream("/proc/loadavg") >> l;
	return l;
}

void BM_build_coarse_versions(benchmark::State& state)
{
	std::vector<std::unique_ptr<model>> models;
	for (const std::string& name : ship_models()) {
		const std::string path = data_dir() + "models/" + name;
		models.push_back(std::make_unique<model>(model::no_render));
		models.back()->read_ovix_model_file(path);
		models.back()->compute_bounds();
	}
	double full = 0;
	std::vector<double> levels;
	for (auto _ : state) {
		full = 0;
		levels.clear();
		for (const auto& m : models) {
			const model_lod lod(*m);
			full += lod.get_full_triangles();
			levels.resize(lod.get_levels().size());
			for (std::size_t i = 0; i < levels.size(); ++i)
				levels[i] += lod.get_levels()[i].triangles;
		}
	}
	const double n = double(models.size());
	state.counters["full_tris_per_ship"] = full / n;
	for (std::size_t i = 0; i < levels.size(); ++i)
		state.counters["level" + std::to_string(i) + "_tris_per_ship"] = levels[i] / n;
}
BENCHMARK(BM_build_coarse_versions)->Unit(benchmark::kMillisecond);

/// What deciding costs per drawn model: the view test of its bounding sphere on given
/// matrices (the drawing reads them from the GL as well).
void BM_sphere_in_view(benchmark::State& state)
{
	const double f = 1.3;
	const matrix4t<double> prj(f / 1.33, 0, 0, 0, 0, f, 0, 0, 0, 0, -1.0001, -2.0001, 0, 0, -1, 0);
	matrix4t<double> mv = matrix4t<double>::translation(vector3t<double>(0, 0, -1000));
	unsigned outside = 0;
	for (auto _ : state) {
		mv[3] += 0.5;	// sweeps across the view and out of it
		if (mv[3] > 2000)
			mv[3] = -2000;
		const view_extent v = sphere_in_view(mv, prj, 768, 75);
		outside += v.outside;
		benchmark::DoNotOptimize(v.pixels);
	}
	benchmark::DoNotOptimize(outside);
}
BENCHMARK(BM_sphere_in_view);

/// The ship types loaded for drawing, each with its default skin registered.
std::vector<std::unique_ptr<model>>& drawn_models()
{
	static std::vector<std::unique_ptr<model>> models;
	if (models.empty())
		for (const std::string& name : ship_models()) {
			models.push_back(std::make_unique<model>(get_data_dir() + "models/" + name));
			models.back()->register_layout(model::default_layout);
		}
	return models;
}

struct placed_ship
{
	model* mdl;
	double x, y, heading;
};

/// 40 ships in 8 columns 400 m apart and 5 rows 900 m apart from 300 m to 3.9 km ahead,
/// each column shifted a little so the rows are not straight, the convoy heading east.
std::vector<placed_ship> convoy()
{
	auto& models = drawn_models();
	std::vector<placed_ship> ships;
	for (unsigned i = 0; i < convoy_size; ++i) {
		const unsigned col = i % 8, row = i / 8;
		ships.push_back({models.at(i % models.size()).get(),
				 -1400.0 + 400.0 * col, 300.0 + 900.0 * row + 70.0 * col, 80.0 + 5.0 * row});
	}
	return ships;
}

/// The view and the mirrored pass of the whole convoy; the model-view is left as the view.
void draw_convoy(const std::vector<placed_ship>& ships)
{
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	for (bool mirrored : {true, false}) {
		for (const placed_ship& s : ships) {
			glPushMatrix();
			if (mirrored)
				glScaled(1, 1, -1);
			glTranslated(s.x, s.y, 0);
			glRotated(-s.heading, 0, 0, 1);
			s.mdl->set_layout(model::default_layout);
			if (mirrored)
				s.mdl->display_mirror_clip();
			else
				s.mdl->display();
			glPopMatrix();
		}
		if (mirrored)
			glClear(GL_DEPTH_BUFFER_BIT);
	}
	glFinish();
}

/// Argument: 0 full, 1 culled, 2 culled and coarse.
void BM_convoy_frame(benchmark::State& state)
{
	if (!bench_window::window()) {
		state.SkipWithError("no display for the window");
		return;
	}
	const bool culling = model_lod::culling, coarse = model_lod::coarse_levels;
	model_lod::culling = state.range(0) >= 1;
	model_lod::coarse_levels = state.range(0) >= 2;
	const std::vector<placed_ship> ships = convoy();
	bench_window::look_north(0);
	glTranslatef(0, 0, -10);	// from 10 m above the sea
	const GLfloat sun[] = {0.5f, -0.5f, 0.7f, 0.0f};
	glLightfv(GL_LIGHT0, GL_POSITION, sun);
	// The first frame builds the coarse versions and lets the driver compile the shaders.
	draw_convoy(ships);
	GLuint q = 0;
	glGenQueries(1, &q);
	glBeginQuery(GL_PRIMITIVES_GENERATED, q);
	draw_convoy(ships);
	glEndQuery(GL_PRIMITIVES_GENERATED);
	GLuint triangles = 0;
	glGetQueryObjectuiv(q, GL_QUERY_RESULT, &triangles);
	glDeleteQueries(1, &q);
	const double load_before = load_average();
	for (auto _ : state)
		draw_convoy(ships);
	state.counters["triangles"] = triangles;
	state.counters["load"] = (load_before + load_average()) / 2;
	glsl_program::use_fixed();
	model_lod::culling = culling;
	model_lod::coarse_levels = coarse;
}
BENCHMARK(BM_convoy_frame)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}
