#include "ocean/ocean_wave_generator.h"

#include "math/tevMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

constexpr int res = 32;
constexpr float tile = 64.0f;
constexpr float cycle = 10.24f;

ocean_wave_generator<float> make_generator(unsigned seed = 7)
{
	return ocean_wave_generator<float>(res, vector2t<float>(1, 1), 12.0f, res * 1e-8f, tile, cycle, seed);
}

struct surface
{
	std::vector<float> heights;
	std::vector<vector2t<float>> displacements;
};

surface evaluate(ocean_wave_generator<float>& g, float t)
{
	surface s;
	g.compute_htilde(t);
	g.compute_heights(s.heights);
	g.compute_displacements(-2.0f, s.displacements);
	return s;
}

float max_abs(const std::vector<float>& v)
{
	float m = 0;
	for (float x : v)
		m = std::max(m, std::abs(x));
	return m;
}

}

TEST(wave_generator, tables_and_outputs_have_their_sizes)
{
	ocean_wave_generator<float> g(128, vector2t<float>(1, 1), 12.0f, 128e-8f, 256.0f, cycle, 1);
	EXPECT_EQ(g.get_h0tilde().size(), 129u * 129u);
	EXPECT_EQ(g.get_htilde().size(), 128u * 65u);
	std::vector<float> h;
	std::vector<vector2t<float>> d;
	g.compute_htilde(1.0f);
	g.compute_heights(h);
	g.compute_displacements(-2.0f, d);
	EXPECT_EQ(h.size(), 16384u);
	EXPECT_EQ(d.size(), 16384u);
}

TEST(wave_generator, refuses_an_odd_or_tiny_resolution)
{
	for (int n : {0, 1, 7, -4})
		EXPECT_THROW(ocean_wave_generator<float>(n, vector2t<float>(1, 1), 12.0f, 1e-7f, tile, cycle, 0),
			     std::invalid_argument) << n;
}

TEST(wave_generator, spectrum_follows_the_wind)
{
	const ocean_wave_generator<float> g = make_generator();
	const vector2t<float> with(0.3f, 0.3f);
	EXPECT_GT(g.phillips(with), 0.0f);
	// against the wind a quarter of the power, across it none, at k = 0 nothing
	EXPECT_NEAR(g.phillips(-with) / g.phillips(with), 0.25f, 1e-5f);
	EXPECT_EQ(g.phillips(vector2t<float>(0.3f, -0.3f)), 0.0f);
	EXPECT_EQ(g.phillips(vector2t<float>(0, 0)), 0.0f);
	// the zero wave vector sits in the middle of the amplitude table and carries nothing
	EXPECT_EQ(g.wave_vector(res / 2, res / 2), vector2t<float>(0, 0));
	EXPECT_EQ(g.get_h0tilde()[res / 2 + res / 2 * (res + 1)], std::complex<float>(0, 0));
}

TEST(wave_generator, heights_have_zero_mean)
{
	ocean_wave_generator<float> g = make_generator();
	for (float t : {0.0f, 3.3f, 7.1f}) {
		const surface s = evaluate(g, t);
		double sum = 0, sq = 0;
		for (float h : s.heights) {
			sum += h;
			sq += double(h) * h;
		}
		const double rms = std::sqrt(sq / s.heights.size());
		ASSERT_GT(rms, 0.01) << "the sea should not be flat";
		EXPECT_LT(std::abs(sum / s.heights.size()), rms * 1e-5) << "t = " << t;
	}
}

TEST(wave_generator, sea_repeats_after_one_tide_cycle)
{
	ocean_wave_generator<float> g = make_generator();
	for (float t : {0.0f, 1.7f, 6.0f}) {
		const surface a = evaluate(g, t);
		const surface b = evaluate(g, t + cycle);
		const float tol = max_abs(a.heights) * 1e-3f;
		for (size_t k = 0; k < a.heights.size(); ++k) {
			ASSERT_NEAR(a.heights[k], b.heights[k], tol) << "t = " << t << ", sample " << k;
			ASSERT_NEAR(a.displacements[k].x, b.displacements[k].x, 4 * tol);
			ASSERT_NEAR(a.displacements[k].y, b.displacements[k].y, 4 * tol);
		}
	}
	// and it does move within the cycle
	const surface a = evaluate(g, 0.0f), b = evaluate(g, cycle / 3);
	EXPECT_GT(std::abs(a.heights[5] - b.heights[5]) + std::abs(a.heights[77] - b.heights[77]), 1e-3f);
}

TEST(wave_generator, waves_slower_than_the_cycle_stand_still)
{
	// With a cycle of 1 s (base frequency 2 pi) on a 16 m tile the longer waves turn
	// slower than once per cycle and must keep their amplitudes at every time.
	ocean_wave_generator<float> g(res, vector2t<float>(1, 1), 12.0f, res * 1e-8f, 16.0f, 1.0f, 3);
	g.compute_htilde(0.0f);
	const std::vector<std::complex<float>> at0 = g.get_htilde();
	g.compute_htilde(0.37f);
	const std::vector<std::complex<float>>& later = g.get_htilde();
	unsigned still = 0, moving = 0;
	for (int i = 0; i <= res / 2; ++i)
		for (int j = 0; j < res; ++j) {
			const size_t k = j + i * res;
			if (g.quantised_omega(g.wave_vector(j, i)) == 0.0f) {
				++still;
				EXPECT_EQ(at0[k], later[k]) << j << ", " << i;
			} else if (std::abs(at0[k]) > 1e-9f && std::abs(at0[k] - later[k]) > 1e-9f) {
				++moving;
			}
		}
	EXPECT_GT(still, 1u);
	EXPECT_GT(moving, 100u);
}

TEST(wave_generator, copy_makes_the_same_sea_bit_for_bit)
{
	ocean_wave_generator<float> g = make_generator();
	ocean_wave_generator<float> copy(g);
	const surface a = evaluate(g, 2.5f);
	const surface b = evaluate(copy, 2.5f);
	EXPECT_EQ(a.heights, b.heights);
	for (size_t k = 0; k < a.displacements.size(); ++k)
		ASSERT_EQ(a.displacements[k], b.displacements[k]) << k;
}

TEST(wave_generator, one_seed_makes_one_sea_whatever_the_process_drew_before)
{
	// A saved game rebuilds its sea from the seed alone: the process's own draws, which
	// differ from run to run, must play no part, and building must not use them up.
	std::srand(1);
	std::rand();
	const ocean_wave_generator<float> g = make_generator(7);
	std::srand(2);
	const int next = std::rand();
	std::srand(2);
	const ocean_wave_generator<float> same = make_generator(7);
	EXPECT_EQ(std::rand(), next) << "building drew from the process's generator";
	EXPECT_EQ(g.get_h0tilde(), same.get_h0tilde());
	EXPECT_NE(g.get_h0tilde(), make_generator(8).get_h0tilde());
}

TEST(wave_generator, heights_are_the_inverse_transform_of_the_spectrum)
{
	// A direct sum over the full spectrum (the stored half completed by h(-k) =
	// conj(h(k))) with the wave numbers shifted by N/2: sample (r, c) gets the column
	// wave number along r and the row wave number along c.
	constexpr int n = 8;
	ocean_wave_generator<float> g(n, vector2t<float>(1, 1), 12.0f, 1e-6f, 16.0f, cycle, 11);
	g.compute_htilde(1.3f);
	std::vector<float> h;
	g.compute_heights(h);
	const std::vector<std::complex<float>>& ht = g.get_htilde();
	const auto coeff = [&](int j, int i) -> std::complex<double> {
		if (i <= n / 2)
			return std::complex<double>(ht[j + i * n]);
		return std::conj(std::complex<double>(ht[(n - j) % n + (n - i) * n]));
	};
	for (int r = 0; r < n; ++r)
		for (int c = 0; c < n; ++c) {
			std::complex<double> sum;
			for (int j = 0; j < n; ++j)
				for (int i = 0; i < n; ++i)
					sum += coeff(j, i) * std::polar(1.0, 2 * std::numbers::pi * ((j - n / 2) * r + (i - n / 2) * c) / n);
			EXPECT_NEAR(h[r * n + c], sum.real(), 1e-4 * max_abs(h) + 1e-9) << r << ", " << c;
		}
}

TEST(wave_generator, spectrum_turns_each_wave_by_the_tables_sine_and_cosine)
{
	// Every entry is h0(k) e^{i w t} + conj(h0(-k)) e^{-i w t} with the sine and cosine of
	// the process-wide table, bit for bit, also for times many turns away from 0 and before it.
	ocean_wave_generator<float> g = make_generator();
	const tevMath& tm = tevMath::instance();
	const std::vector<std::complex<float>>& h0 = g.get_h0tilde();
	for (float t : {0.0f, 0.37f, 9.99f, -2.5f, 1234.567f, 3e9f}) {
		g.compute_htilde(t);
		for (int i = 0; i <= res / 2; ++i)
			for (int j = 0; j < res; ++j) {
				const double a = double(g.quantised_omega(g.wave_vector(j, i))) * double(t) * 180.0 / 3.141592653589793;
				const float c = float(tm.trig_func_interpolate(a, 1)), s = float(tm.trig_func_interpolate(a, 0));
				const std::complex<float> p = h0[j + i * (res + 1)], m = h0[(res - j) + (res - i) * (res + 1)];
				const std::complex<float> expected(p.real() * c - p.imag() * s + m.real() * c - m.imag() * s,
								   p.real() * s + p.imag() * c - m.real() * s - m.imag() * c);
				ASSERT_EQ(g.get_htilde()[j + i * res], expected) << "t = " << t << ", entry " << j << ", " << i;
			}
	}
	EXPECT_THROW(g.compute_htilde(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
	EXPECT_THROW(g.compute_htilde(std::numeric_limits<float>::infinity()), std::invalid_argument);
}
