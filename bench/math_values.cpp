// Speed of the math value types on the simulation's and renderer's hot paths: the table
// sine and cosine against the library's, 4 x 4 products and inversions, quaternion rotation.
#include "math/angle.h"
#include "math/matrix4.h"
#include "math/quaternion.h"
#include "math/random_generator.h"
#include "math/tevMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The count of inputs per batch. sum_over_batch and bm_angle_diff both derive their item totals
// from it, so changing it changes every reported rate.
constexpr unsigned batch = 1024;

// A batch of reproducible inputs spread evenly over [lo, lo + width).
std::vector<double> uniform_batch(unsigned seed, double width, double lo)
{
	// A fixed seed gives the same batch on every run. angles_deg and unit_values pass different
	// seeds, so their inputs do not repeat each other.
	random_generator rg(seed);
	std::vector<double> v(batch);
	for (double& x : v)
		x = rg.rndf() * width + lo;
	return v;
}

// Angles of up to two turns either way, to include the table's range reduction.
std::vector<double> angles_deg()
{
	return uniform_batch(1, 1440.0, -720.0);
}

std::vector<double> unit_values()
{
	// The inputs span [-1, 1), inside the domain of asin, so neither the table nor std::asin is
	// given a value out of range.
	return uniform_batch(2, 2.0, -1.0);
}

// Each iteration sums f over the whole input batch; an item is one call of f.
template <typename F> void sum_over_batch(benchmark::State& state, const std::vector<double>& in, F f)
{
	for (auto _ : state) {
		// sum restarts each iteration, so it stays bounded. DoNotOptimize on it keeps the compiler
		// from dropping the calls of f.
		double sum = 0;
		for (double x : in)
			sum += f(x);
		benchmark::DoNotOptimize(sum);
	}
	// Each iteration makes batch calls, so the reported rate is calls of f per second, which the
	// table and library rows can be compared on.
	state.SetItemsProcessed(state.iterations() * batch);
}

template <unsigned col> void bm_table_trig(benchmark::State& state)
{
	const tevMath& tm = tevMath::instance();
	// col goes straight to the table lookup. The registrations below pair 0 with sine and 1 with
	// cosine, matching the choice in bm_std_trig.
	sum_over_batch(state, angles_deg(), [&tm](double a) { return tm.trig_func_interpolate(a, col); });
}

template <unsigned col> void bm_std_trig(benchmark::State& state)
{
	sum_over_batch(state, angles_deg(), [](double a) {
		// The batch is in degrees and is converted here for the library functions, while the table
		// version is given the degrees as they are.
		const double r = a * (std::numbers::pi / 180.0);
		// col is a template argument, so the compiler can fold this choice away and it does not
		// weigh on the timing.
		return col == 0 ? std::sin(r) : std::cos(r);
	});
}

void bm_table_asin(benchmark::State& state)
{
	const tevMath& tm = tevMath::instance();
	sum_over_batch(state, unit_values(), [&tm](double x) { return tm.arc_trig_func_interpolate(x, 0); });
}

void bm_std_asin(benchmark::State& state)
{
	sum_over_batch(state, unit_values(), [](double x) { return std::asin(x); });
}

void bm_angle_diff(benchmark::State& state)
{
	const std::vector<double> in = angles_deg();
	for (auto _ : state) {
		double sum = 0;
		// Each angle is paired with its successor, which makes batch - 1 differences per
		// iteration, the count the item total uses.
		for (unsigned i = 0; i + 1 < batch; ++i)
			sum += angle(in[i]).diff(angle(in[i + 1]));
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * (batch - 1));
}

template <class T> matrix4t<T> sample_matrix(double a)
{
	// A rotation about a unit axis combined with a translation gives a full rigid transform. It is
	// built in double and converted, so the float and double rows work on the same values up to
	// rounding.
	const matrix4 m = matrix4::translation(vector3(3, -7, 2)) *
			  quaternion::rotation(a, vector3(0.6, 0, 0.8)).rotation_matrix();
	return matrix4t<T>(m);
}

template <class T> void bm_matrix4_multiply(benchmark::State& state)
{
	matrix4t<T> a = sample_matrix<T>(0.3);
	const matrix4t<T> b = sample_matrix<T>(1.1);
	for (auto _ : state) {
		// Passing the input through DoNotOptimize each iteration keeps the compiler from hoisting
		// the constant product out of the loop.
		benchmark::DoNotOptimize(a);
		matrix4t<T> c = a * b;
		benchmark::DoNotOptimize(c);
	}
	state.SetItemsProcessed(state.iterations());
}

template <class T> void bm_matrix4_inverse(benchmark::State& state)
{
	matrix4t<T> a = sample_matrix<T>(0.7);
	for (auto _ : state) {
		benchmark::DoNotOptimize(a);
		matrix4t<T> inv = a.inverse();
		benchmark::DoNotOptimize(inv);
	}
	state.SetItemsProcessed(state.iterations());
}

void bm_matrix4_point(benchmark::State& state)
{
	const matrix4 m = sample_matrix<double>(0.4);
	vector3 p(1, 2, 3);
	for (auto _ : state) {
		// Feeding the result back makes each iteration depend on the previous one, so the products
		// cannot be overlapped or hoisted.
		p = m * p;
		benchmark::DoNotOptimize(p);
	}
	state.SetItemsProcessed(state.iterations());
}

void bm_quaternion_rotate(benchmark::State& state)
{
	const quaternion q = quaternion::rotation(0.9, vector3(0, 0.6, 0.8));
	vector3 v(1, 2, 3);
	for (auto _ : state) {
		v = q.rotate(v);
		benchmark::DoNotOptimize(v);
	}
	state.SetItemsProcessed(state.iterations());
}

void bm_quaternion_step(benchmark::State& state)
{
	// The rigid-body orientation update: step rotation on the left, then renormalise.
	quaternion orientation;
	const vector3 axis = vector3(0.1, 0.2, 0.9).normal();
	for (auto _ : state) {
		orientation = quaternion::rotation(0.001, axis) * orientation;
		// Without renormalising, rounding in the repeated products would let the length drift from
		// one over many steps.
		orientation.normalize();
		benchmark::DoNotOptimize(orientation);
	}
	state.SetItemsProcessed(state.iterations());
}

void bm_quaternion_rotation_matrix(benchmark::State& state)
{
	quaternion q = quaternion::rotation(0.9, vector3(0, 0.6, 0.8));
	for (auto _ : state) {
		benchmark::DoNotOptimize(q);
		matrix4 m = q.rotation_matrix();
		benchmark::DoNotOptimize(m);
	}
	state.SetItemsProcessed(state.iterations());
}

}

// Name replaces the template-instantiation name in the report, so the table and library rows read
// as labelled pairs.
BENCHMARK(bm_table_trig<0>)->Name("tevMath_sin");
BENCHMARK(bm_std_trig<0>)->Name("std_sin");
BENCHMARK(bm_table_trig<1>)->Name("tevMath_cos");
BENCHMARK(bm_std_trig<1>)->Name("std_cos");
BENCHMARK(bm_table_asin)->Name("tevMath_asin");
BENCHMARK(bm_std_asin)->Name("std_asin");
BENCHMARK(bm_angle_diff)->Name("angle_diff");
BENCHMARK(bm_matrix4_multiply<double>)->Name("matrix4_multiply_double");
BENCHMARK(bm_matrix4_multiply<float>)->Name("matrix4_multiply_float");
BENCHMARK(bm_matrix4_inverse<double>)->Name("matrix4_inverse_double");
BENCHMARK(bm_matrix4_inverse<float>)->Name("matrix4_inverse_float");
BENCHMARK(bm_matrix4_point)->Name("matrix4_apply_point");
BENCHMARK(bm_quaternion_rotate)->Name("quaternion_rotate");
BENCHMARK(bm_quaternion_step)->Name("quaternion_orientation_step");
BENCHMARK(bm_quaternion_rotation_matrix)->Name("quaternion_rotation_matrix");
