// Simplex noise throughput and the bounding-sphere tree's collision query against a
// brute-force all-pairs triangle test, on two meshes of 10 000 triangles each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include "math/bv_tree.h"
#include "math/simplex_noise.h"

namespace {

// Samples noise(x) along a diagonal line that crosses many cells, negative ones included;
// each call counts as `items` items.
template <typename F> void sample_along_diagonal(benchmark::State& state, F noise, int64_t items = 1)
{
	double x = -50.0, sum = 0.0;
	for (auto _ : state) {
		sum += noise(x);
		x += 0.0137;
	}
	benchmark::DoNotOptimize(sum);
	state.SetItemsProcessed(state.iterations() * items);
}

void BM_simplex_noise_2D(benchmark::State& state)
{
	sample_along_diagonal(state, [](double x) {
		return simplex_noise::interpolate2D(vector2t<double>(x, 0.37 * x + 1.1));
	});
}
BENCHMARK(BM_simplex_noise_2D);

void BM_simplex_noise_3D(benchmark::State& state)
{
	sample_along_diagonal(state, [](double x) {
		return simplex_noise::interpolate3D(vector3t<double>(x, 0.37 * x + 1.1, 2.3 - 0.71 * x));
	});
}
BENCHMARK(BM_simplex_noise_3D);

void BM_simplex_noise_4D(benchmark::State& state)
{
	sample_along_diagonal(state, [](double x) {
		return simplex_noise::interpolate4D(vector4t<double>(x, 0.37 * x + 1.1, 2.3 - 0.71 * x, 0.5 * x));
	});
}
BENCHMARK(BM_simplex_noise_4D);

// The terrain's use: the 3D octave sum, six octaves. Items are octave samples.
void BM_simplex_noise_3D_octaves(benchmark::State& state)
{
	sample_along_diagonal(
		state,
		[](double x) { return simplex_noise::noise(vector3t<double>(x, 0.37 * x + 1.1, 2.3 - 0.71 * x), 6, 0.5f); },
		6);
}
BENCHMARK(BM_simplex_noise_3D_octaves);

using v3 = vector3t<float>;

// A wavy 100 x 50 patch of unit side: 10 000 triangles.
struct mesh
{
	std::vector<v3> vertices;
	std::list<bv_tree::leaf_data> triangles;
	std::unique_ptr<bv_tree> tree;
};

mesh make_mesh(float amplitude, float phase)
{
	constexpr unsigned nx = 100, ny = 50;
	mesh m;
	for (unsigned y = 0; y <= ny; ++y)
		for (unsigned x = 0; x <= nx; ++x) {
			const float fx = float(x) / nx, fy = float(y) / ny;
			m.vertices.push_back(v3(fx, fy, amplitude * std::sin(9.0f * fx + phase) * std::cos(6.0f * fy)));
		}
	for (unsigned y = 0; y < ny; ++y)
		for (unsigned x = 0; x < nx; ++x) {
			const uint32_t i = y * (nx + 1) + x;
			m.triangles.push_back({{i, i + 1, i + nx + 2}});
			m.triangles.push_back({{i, i + nx + 2, i + nx + 1}});
		}
	std::list<bv_tree::leaf_data> copy = m.triangles;
	m.tree = bv_tree::create(m.vertices, copy);
	return m;
}

struct scene
{
	mesh a = make_mesh(0.05f, 0.0f);
	mesh b = make_mesh(0.05f, 1.3f);
	// b stands upright (rotated 90 degrees about +x) and cuts through a's middle.
	matrix4t<float> ma = matrix4t<float>();
	matrix4t<float> mb = matrix4t<float>(1, 0, 0, 0.1f, 0, 0, -1, 0.5f, 0, 1, 0, -0.3f, 0, 0, 0, 1);
	// b lifted just clear of a: no contact, but the meshes are close.
	matrix4t<float> mb_clear = matrix4t<float>(1, 0, 0, 0.1f, 0, 0, -1, 0.5f, 0, 1, 0, 0.08f, 0, 0, 0, 1);

	/// b's placement for a benchmark argument: 0 cutting through a, 1 just clear of it.
	const matrix4t<float>& placement_of_b(const benchmark::State& state) const
	{
		return state.range(0) != 0 ? mb_clear : mb;
	}
};

const scene& the_scene()
{
	static const scene s;
	return s;
}

std::vector<v3> mapped(const mesh& m, const matrix4t<float>& t)
{
	std::vector<v3> r;
	r.reserve(m.vertices.size());
	for (const v3& p : m.vertices)
		r.push_back(t * p);
	return r;
}

// Every triangle of a against every triangle of b; counts the intersecting pairs.
size_t brute_force(const mesh& a, const std::vector<v3>& va, const mesh& b, const std::vector<v3>& vb)
{
	size_t hits = 0;
	for (const auto& ta : a.triangles)
		for (const auto& tb : b.triangles)
			hits += triangle_intersection_t<float>::compute(
				va[ta.tri_idx[0]], va[ta.tri_idx[1]], va[ta.tri_idx[2]],
				vb[tb.tri_idx[0]], vb[tb.tri_idx[1]], vb[tb.tri_idx[2]], 0.00001f);
	return hits;
}

void BM_bv_tree_build_10k(benchmark::State& state)
{
	const scene& s = the_scene();
	for (auto _ : state) {
		std::list<bv_tree::leaf_data> tris = s.a.triangles;
		benchmark::DoNotOptimize(bv_tree::create(s.a.vertices, tris));
	}
}
BENCHMARK(BM_bv_tree_build_10k)->Unit(benchmark::kMillisecond);

void BM_bv_tree_closest_collision_10k(benchmark::State& state)
{
	const scene& s = the_scene();
	const bv_tree::param pa(*s.a.tree, s.a.vertices, s.ma);
	const bv_tree::param pb(*s.b.tree, s.b.vertices, s.placement_of_b(state));
	bool hit = false;
	for (auto _ : state) {
		v3 contact;
		hit = bv_tree::closest_collision(pa, pb, contact);
		benchmark::DoNotOptimize(contact);
	}
	state.counters["hit"] = hit;
}
BENCHMARK(BM_bv_tree_closest_collision_10k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_bv_tree_all_contacts_10k(benchmark::State& state)
{
	const scene& s = the_scene();
	const bv_tree::param pa(*s.a.tree, s.a.vertices, s.ma);
	const bv_tree::param pb(*s.b.tree, s.b.vertices, s.placement_of_b(state));
	size_t n = 0;
	for (auto _ : state) {
		std::list<v3> contacts;
		bv_tree::collides(pa, pb, contacts);
		n = contacts.size();
	}
	state.counters["pairs"] = double(n);
}
BENCHMARK(BM_bv_tree_all_contacts_10k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_brute_force_all_pairs_10k(benchmark::State& state)
{
	const scene& s = the_scene();
	const std::vector<v3> va = mapped(s.a, s.ma);
	const std::vector<v3> vb = mapped(s.b, s.placement_of_b(state));
	size_t n = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(n = brute_force(s.a, va, s.b, vb));
	state.counters["pairs"] = double(n);
}
BENCHMARK(BM_brute_force_all_pairs_10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
