// The physics set every vessel type computes when it is first loaded (volume, centre of
// gravity, inertia tensor) and the per-step voxel queries, on a closed hull-like mesh of
// 20 000 triangles with a voxel grid of its inside.
#include <benchmark/benchmark.h>

#include "resources/model.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// An ellipsoid hull: 100 m long (y), 12 m wide, 16 m high, centred at (0, 0, -3).
constexpr float half_length = 50, half_beam = 6, half_height = 8, centre_z = -3;
constexpr unsigned slices = 100, rings = 100;  // 2 * slices * rings = 20 000 triangles

std::unique_ptr<model::mesh> make_hull()
{
	auto m = std::make_unique<model::mesh>("hull");
	// Pole at -y, the rings, pole at +y; ring r has slices vertices.
	auto point = [](double a, double b) {
		return vector3f(float(half_beam * std::sin(a) * std::cos(b)), float(-half_length * std::cos(a)),
				float(half_height * std::sin(a) * std::sin(b) + centre_z));
	};
	m->vertices.push_back(point(0, 0));
	for (unsigned r = 1; r <= rings; ++r)
		for (unsigned s = 0; s < slices; ++s)
			m->vertices.push_back(point(std::numbers::pi * r / (rings + 1), 2 * std::numbers::pi * s / slices));
	m->vertices.push_back(point(std::numbers::pi, 0));
	const unsigned last = unsigned(m->vertices.size() - 1);
	auto ring = [](unsigned r, unsigned s) { return 1 + (r - 1) * slices + s % slices; };
	for (unsigned s = 0; s < slices; ++s) {
		m->indices.insert(m->indices.end(), {0, ring(1, s), ring(1, s + 1)});
		for (unsigned r = 1; r < rings; ++r)
			m->indices.insert(m->indices.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s),
							     ring(r + 1, s + 1), ring(r, s + 1)});
		m->indices.insert(m->indices.end(), {ring(rings, s), last, ring(rings, s + 1)});
	}
	return m;
}

/// The hull as a model with a 10 x 40 x 12 voxel grid of the cells whose centre lies inside.
std::unique_ptr<model> make_model()
{
	auto mdl = std::make_unique<model>(model::no_render);
	mdl->meshes.push_back(make_hull());
	const vector3i res(10, 40, 12);
	mdl->voxel_resolution = res;
	mdl->voxel_size = vector3f(2 * half_beam / res.x, 2 * half_length / res.y, 2 * half_height / res.z);
	const vector3f lo(-half_beam, -half_length, centre_z - half_height);
	for (int z = 0; z < res.z; ++z)
		for (int y = 0; y < res.y; ++y)
			for (int x = 0; x < res.x; ++x) {
				const vector3f c = lo + vector3f((x + 0.5f) * mdl->voxel_size.x, (y + 0.5f) * mdl->voxel_size.y,
								 (z + 0.5f) * mdl->voxel_size.z);
				const float e = c.x * c.x / (half_beam * half_beam) + c.y * c.y / (half_length * half_length) +
						(c.z - centre_z) * (c.z - centre_z) / (half_height * half_height);
				if (e > 1)
					continue;
				model::voxel v;
				v.relative_position = vector3f(c.x / mdl->voxel_size.x, c.y / mdl->voxel_size.y,
							       c.z / mdl->voxel_size.z);
				v.part_of_volume = 1;
				mdl->voxels.push_back(v);
			}
	return mdl;
}

const model& hull_model()
{
	static const std::unique_ptr<model> m = make_model();
	return *m;
}

void BM_hull_volume(benchmark::State& state)
{
	const model::mesh& hull = hull_model().get_mesh(0);
	for (auto _ : state)
		benchmark::DoNotOptimize(hull.compute_volume());
	state.SetItemsProcessed(state.iterations() * hull.get_nr_of_triangles());
	// 4/3 pi a b c = 10 053 m^3 for the smooth ellipsoid; the facets take a little off.
	state.counters["volume_m3"] = hull.compute_volume();
	state.counters["triangles"] = hull.get_nr_of_triangles();
}
BENCHMARK(BM_hull_volume)->Unit(benchmark::kMicrosecond);

void BM_hull_center_of_gravity(benchmark::State& state)
{
	const model::mesh& hull = hull_model().get_mesh(0);
	for (auto _ : state)
		benchmark::DoNotOptimize(hull.compute_center_of_gravity());
	state.SetItemsProcessed(state.iterations() * hull.get_nr_of_triangles());
}
BENCHMARK(BM_hull_center_of_gravity)->Unit(benchmark::kMicrosecond);

void BM_hull_inertia_tensor(benchmark::State& state)
{
	const model::mesh& hull = hull_model().get_mesh(0);
	for (auto _ : state)
		benchmark::DoNotOptimize(hull.compute_inertia_tensor(matrix4t<float>()));
	state.SetItemsProcessed(state.iterations() * hull.get_nr_of_triangles());
}
BENCHMARK(BM_hull_inertia_tensor)->Unit(benchmark::kMicrosecond);

void BM_voxels_within_sphere(benchmark::State& state)
{
	const model& m = hull_model();
	float y = -45;
	std::size_t found = 0;
	for (auto _ : state) {
		found += m.get_voxels_within_sphere(vector3f(1, y, -2), 4.0).size();
		y = y > 45 ? -45 : y + 0.7f;
	}
	benchmark::DoNotOptimize(found);
	state.counters["voxels"] = double(m.voxels.size());
}
BENCHMARK(BM_voxels_within_sphere)->Unit(benchmark::kMicrosecond);

void BM_voxel_closest_to(benchmark::State& state)
{
	const model& m = hull_model();
	float y = -45;
	unsigned sum = 0;
	for (auto _ : state) {
		sum += m.get_voxel_closest_to(vector3f(5, y, 3));
		y = y > 45 ? -45 : y + 0.7f;
	}
	benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_voxel_closest_to)->Unit(benchmark::kMicrosecond);

// What loading a vessel type costs: the three mesh sums and 100 voxel queries of each kind.
void BM_load_time_set(benchmark::State& state)
{
	const model& m = hull_model();
	const model::mesh& hull = m.get_mesh(0);
	for (auto _ : state) {
		benchmark::DoNotOptimize(hull.compute_volume());
		benchmark::DoNotOptimize(hull.compute_center_of_gravity());
		benchmark::DoNotOptimize(hull.compute_inertia_tensor(matrix4t<float>()));
		std::size_t n = 0;
		for (int i = 0; i < 100; ++i) {
			const vector3f p(0, -45.0f + 0.9f * i, -3);
			n += m.get_voxels_within_sphere(p, 5.0).size() + m.get_voxel_closest_to(p);
		}
		benchmark::DoNotOptimize(n);
	}
}
BENCHMARK(BM_load_time_set)->Unit(benchmark::kMillisecond);

}
