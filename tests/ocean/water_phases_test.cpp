#include "ocean/water_phases.h"

#include "support/exception_text.h"

#include "foundation/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using level = water_phases::wavetile_phase::mipmap_level;

/// The game's default sea with fewer phases.
water_settings default_settings(int phases)
{
	water_settings s;
	s.wave_phases = phases;
	return s;
}

/// A small sea: 16 samples on a 16 m tile (1 m apart), computed on two threads.
water_settings small_settings(int phases = 8)
{
	water_settings s = default_settings(phases);
	s.wavetile_length = 16.0f;
	s.wave_fft_res = 16;
	return s;
}

/// A sea of these settings with its phases computed, its random amplitudes drawn from seed.
struct built_sea
{
	water_phases sea;
	built_sea(const water_settings& s, unsigned seed) : sea(s, seed) { sea.compute_phases(); }
};

/// The same with its wave foam and phase 0 selected.
struct small_sea : built_sea
{
	explicit small_sea(const water_settings& s, unsigned seed = 5) : built_sea(s, seed)
	{
		sea.compute_amount_of_foam();
		sea.select_phase(0.0);
	}
};

}

TEST(water_settings, defaults_pass_and_round_up_to_powers_of_two)
{
	water_settings s;
	EXPECT_NO_THROW(s.check());
	EXPECT_EQ(s.resolution(), 128u);
	EXPECT_EQ(s.detail(), 128u);
	s.wave_fft_res = 100;
	s.water_detail = 100;
	EXPECT_NO_THROW(s.check());
	EXPECT_EQ(s.resolution(), 128u);
	EXPECT_EQ(s.detail(), 128u);
	s.wave_fft_res = 8;
	s.water_detail = 16;
	EXPECT_EQ(s.resolution(), 8u);
	EXPECT_EQ(s.detail(), 16u);
}

TEST(water_settings, refuses_values_the_water_cannot_be_built_from)
{
	struct bad_case
	{
		const char* option;
		void (*spoil)(water_settings&);
	};
	const bad_case cases[] = {
		{"wave_phases", [](water_settings& s) { s.wave_phases = 0; }},
		{"wave_phases", [](water_settings& s) { s.wave_phases = -256; }},
		{"wave_phases", [](water_settings& s) { s.wave_phases = 100000; }},
		{"wavetile_length", [](water_settings& s) { s.wavetile_length = 0.0f; }},
		{"wavetile_length", [](water_settings& s) { s.wavetile_length = -256.0f; }},
		{"wavetile_length", [](water_settings& s) { s.wavetile_length = std::numeric_limits<float>::infinity(); }},
		{"wavetile_length", [](water_settings& s) { s.wavetile_length = 1e-39f; }},
		{"wave_tidecycle_time", [](water_settings& s) { s.wave_tidecycle_time = 0.0f; }},
		{"wave_tidecycle_time", [](water_settings& s) { s.wave_tidecycle_time = std::numeric_limits<float>::quiet_NaN(); }},
		{"wave_fft_res", [](water_settings& s) { s.wave_fft_res = 4; }},
		{"wave_fft_res", [](water_settings& s) { s.wave_fft_res = -1; }},
		{"wave_fft_res", [](water_settings& s) { s.wave_fft_res = 4096; }},
		{"water_detail", [](water_settings& s) { s.water_detail = 8; }},
		{"water_detail", [](water_settings& s) { s.water_detail = 600; }},
		{"water_detail", [](water_settings& s) { s.water_detail = -128; }},
		{"would need", [](water_settings& s) { s.wave_phases = 4096; s.wave_fft_res = 1024; }},
	};
	for (const bad_case& c : cases) {
		water_settings s;
		c.spoil(s);
		const std::string msg = exception_text<error>([&] { s.check(); });
		EXPECT_NE(msg.find(c.option), std::string::npos) << msg;
		EXPECT_EQ(msg.rfind("Ovix error: water: option", 0), 0u) << msg;
	}
}

TEST(table_arena, hands_out_aligned_blocks_until_full_then_the_heap_takes_over)
{
	table_arena arena(1024);
	void* a = arena.allocate(10);
	void* b = arena.allocate(100);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
	EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 64);
	EXPECT_TRUE(arena.owns(b));
	EXPECT_EQ(arena.allocate(2000), nullptr) << "more than is left";

	table_vector<float> inside(100, 1.0f, table_allocator<float>(&arena));
	EXPECT_TRUE(arena.owns(inside.data()));
	table_vector<float> beyond(1000, 2.0f, table_allocator<float>(&arena));
	EXPECT_FALSE(arena.owns(beyond.data())) << "the heap takes what the arena can't";
	const table_vector<float> copy(inside);
	EXPECT_FALSE(arena.owns(copy.data())) << "copies may outlive the arena";
	EXPECT_EQ(copy, inside);
}

TEST(water_phases, every_phase_holds_a_level_pyramid)
{
	small_sea w(small_settings(3));
	ASSERT_EQ(w.sea.get_phases().size(), 3u);
	for (const auto& phase : w.sea.get_phases()) {
		ASSERT_EQ(phase.levels.size(), 4u);
		for (unsigned i = 0; i < 4; ++i) {
			const level& l = phase.levels[i];
			EXPECT_EQ(l.resolution, 16u >> i);
			EXPECT_EQ(l.spacing, double(1u << i));
			EXPECT_EQ(l.samples.size(), size_t(l.resolution) * l.resolution);
			EXPECT_EQ(l.normals.size(), l.samples.size());
			EXPECT_EQ(l.amount_of_foam.size(), l.samples.size());
			EXPECT_EQ(l.normal_bytes.size(), 3 * l.samples.size());
		}
		// a coarser sample is the mean of its 2 x 2 block
		const level& fine = phase.levels[0];
		const vector3t<float> mean =
			(fine.sample(4, 6) + fine.sample(5, 6) + fine.sample(4, 7) + fine.sample(5, 7)) * 0.25f;
		EXPECT_EQ(phase.levels[1].sample(2, 3), mean);
	}
	EXPECT_EQ(w.sea.table_bytes(), size_t(small_settings(3).table_bytes()));
}

TEST(water_phases, default_sea_has_seven_levels_from_two_metres)
{
	const built_sea w(default_settings(1), 1);
	const auto& levels = w.sea.get_phases()[0].levels;
	ASSERT_EQ(levels.size(), 7u);
	EXPECT_EQ(levels[0].spacing, 2.0);
	EXPECT_EQ(levels[6].resolution, 2u);
}

TEST(water_phases, phase_i_is_the_surface_at_its_time_of_the_cycle)
{
	// The worker's half (odd phases, with a copy of the generator) and the building
	// thread's half must both equal a plain evaluation at i * T / phases.
	small_sea w(small_settings(5));
	water_phases single(small_settings(5), 5);
	ocean_wave_generator<float> g(single.get_generator());
	const double cycle = single.get_tidecycle_time();
	for (unsigned i = 0; i <= 5; ++i) {
		water_phases::wavetile_phase expected;
		single.generate_wavetile(g, i * cycle / 5, expected);
		EXPECT_EQ(expected.levels[0].samples, w.sea.get_phases()[i % 5].levels[0].samples) << "phase " << i;
	}
}

TEST(water_phases, construction_threaded_fills_every_step_th_phase)
{
	std::srand(5);
	water_phases sea(small_settings(5));
	ocean_wave_generator<float> g(sea.get_generator());
	sea.construction_threaded(g, 1, 2);
	for (unsigned i = 0; i < 5; ++i)
		EXPECT_EQ(sea.get_phases()[i].levels.empty(), i % 2 == 0) << "phase " << i;
}

TEST(water_phases, flat_level_has_upright_normals)
{
	const level flat(std::vector<vector2t<float>>(64), std::vector<float>(64), 3, 2.0);
	for (size_t k = 0; k < 64; ++k) {
		ASSERT_EQ(flat.normals[k], vector3t<float>(0, 0, 1));
		ASSERT_EQ(flat.normal_bytes[3 * k], 128);
		ASSERT_EQ(flat.normal_bytes[3 * k + 1], 128);
		ASSERT_EQ(flat.normal_bytes[3 * k + 2], 255);
	}
}

TEST(water_phases, normals_lean_away_from_a_rising_slope)
{
	// heights rising along x (columns) by 1 m per 2 m sample: normal (-1, 0, 2) / sqrt 5
	std::vector<float> heights(64);
	for (unsigned j = 0; j < 8; ++j)
		for (unsigned c = 1; c < 7; ++c)
			heights[j * 8 + c] = float(c);
	const level slope(std::vector<vector2t<float>>(64), heights, 3, 2.0);
	const vector3t<float> n = slope.normals[3 * 8 + 3];
	EXPECT_NEAR(n.x, -1 / std::sqrt(5.0f), 1e-6f);
	EXPECT_NEAR(n.y, 0.0f, 1e-6f);
	EXPECT_NEAR(n.z, 2 / std::sqrt(5.0f), 1e-6f);
}

TEST(water_phases, normals_sum_the_six_triangles_around_each_sample)
{
	// Rough random surfaces of every level size (down to 2 x 2, where the tile wraps onto
	// itself): each normal must be the normalised sum of the six face normals around its
	// sample, worked out one sample at a time, bit for bit; and its bytes must follow it.
	std::srand(17);
	for (unsigned shift = 1; shift <= 5; ++shift) {
		const int n = 1 << shift;
		std::vector<vector2t<float>> d(size_t(n) * n);
		std::vector<float> h(d.size());
		for (size_t k = 0; k < d.size(); ++k) {
			d[k] = vector2t<float>(float(std::rand() % 200 - 100) / 97, float(std::rand() % 200 - 100) / 89);
			h[k] = float(std::rand() % 200 - 100) / 13;
		}
		const float s = 1.5f;
		const level l(d, h, shift, s);
		// the two triangles of cell (c, j), relative to its corner sample
		const auto face_a = [&](int c, int j) {
			const vector3t<float> o = l.sample(c, j);
			return (l.sample(c + 1, j + 1) - o + vector3t<float>(s, s, 0)).cross(l.sample(c, j + 1) - o + vector3t<float>(0, s, 0)).normal();
		};
		const auto face_b = [&](int c, int j) {
			const vector3t<float> o = l.sample(c, j);
			return (l.sample(c + 1, j) - o + vector3t<float>(s, 0, 0)).cross(l.sample(c + 1, j + 1) - o + vector3t<float>(s, s, 0)).normal();
		};
		for (int j = 0; j < n; ++j)
			for (int c = 0; c < n; ++c) {
				const vector3t<float> expected = (face_a(c, j) + face_b(c, j) + face_b(c - 1, j) + face_a(c - 1, j - 1) +
								  face_b(c - 1, j - 1) + face_a(c, j - 1)).normal();
				const size_t k = l.index(c, j);
				ASSERT_EQ(l.normals[k], expected) << "size " << n << ", sample " << c << ", " << j;
				ASSERT_EQ(l.normal_bytes[3 * k], uint8_t(expected.x * 127 + 128));
				ASSERT_EQ(l.normal_bytes[3 * k + 1], uint8_t(expected.y * 127 + 128));
				ASSERT_EQ(l.normal_bytes[3 * k + 2], uint8_t(expected.z * 127 + 128));
			}
	}
}

TEST(water_phases, phase_selection_follows_the_tide_cycle)
{
	std::srand(1);
	water_phases sea(small_settings(8));
	const double T = sea.get_tidecycle_time();
	EXPECT_EQ(sea.phase_index(0.0), 0u);
	for (unsigned k = 0; k < 8; ++k)
		EXPECT_EQ(sea.phase_index(T * (k + 0.5) / 8), k);
	EXPECT_EQ(sea.phase_index(T), 0u);
	EXPECT_EQ(sea.phase_index(1e9 * T + T * 3.5 / 8), 3u);
	EXPECT_EQ(sea.get_current_phase(), nullptr);
	EXPECT_TRUE(sea.select_phase(T * 0.5 / 8));
	EXPECT_FALSE(sea.select_phase(T * 0.9 / 8)) << "same phase";
	EXPECT_TRUE(sea.select_phase(T * 1.1 / 8));
	EXPECT_EQ(sea.get_current_phase(), &sea.get_phases()[1]);
}

TEST(water_phases, height_needs_a_selected_phase)
{
	std::srand(1);
	water_phases sea(small_settings(2));
	EXPECT_THROW(sea.get_height(vector2t<double>(0, 0)), std::logic_error);
}

TEST(water_phases, height_hits_the_samples_and_repeats_over_the_tile)
{
	small_sea w(small_settings(2));
	const level& l0 = w.sea.get_current_phase()->levels[0];
	for (int j = 0; j < 16; j += 3)
		for (int c = 0; c < 16; c += 5)
			ASSERT_EQ(w.sea.get_height(vector2t<double>(c, j)), double(l0.sample(c, j).z)) << c << ", " << j;
	// between the samples of column 15 and column 0, across the tile's edge
	EXPECT_NEAR(w.sea.get_height(vector2t<double>(-0.5, 0)), 0.5 * l0.sample(15, 0).z + 0.5 * l0.sample(0, 0).z,
		    1e-6);
	for (const vector2t<double> p : {vector2t<double>(3.3, 7.9), vector2t<double>(0.01, 15.99), vector2t<double>(-4.7, -0.2)})
		for (int k = -3; k <= 3; ++k)
			for (int m = -3; m <= 3; ++m)
				ASSERT_NEAR(w.sea.get_height(p + vector2t<double>(16.0 * k, 16.0 * m)), w.sea.get_height(p), 1e-5)
					<< p << " shifted by " << k << ", " << m << " tiles";
	// a far position still lands inside its tile
	EXPECT_NEAR(w.sea.get_height(vector2t<double>(-160000.5, 320000.0)), w.sea.get_height(vector2t<double>(-0.5, 0)),
		    1e-4);
}

TEST(water_phases, heights_in_a_batch_are_the_single_heights_and_lie_within_the_phase_bounds)
{
	// A power-of-two tile (the float path) and one that is not (through double).
	for (const float tile : {16.0f, 12.0f}) {
		water_settings s = small_settings(2);
		s.wavetile_length = tile;
		small_sea w(s);
		const water_phases::wavetile_phase& phase = *w.sea.get_current_phase();
		EXPECT_LE(phase.min_height, phase.max_height);
		for (const vector3t<float>& v : phase.levels[0].samples) {
			ASSERT_LE(phase.min_height, v.z);
			ASSERT_GE(phase.max_height, v.z);
		}
		// Samples, edges of the tile from either side, tiny negatives whose tile quotient
		// underflows, far positions, and beyond the float path's reach. More than one
		// chunk of the batch.
		std::vector<float> x, y;
		const float edge = std::nextafter(tile, 0.0f);
		const float special[] = {0.0f, -0.0f, 1.0f, tile, -tile, edge, -edge, 1e-30f, -1e-30f, -1e-45f, 3.3f, -4.7f,
					 15.99f, -160000.5f, 320000.0f, 4.1e6f, -7.3e6f, 1e12f, -3e13f};
		for (const float a : special)
			for (const float b : {0.0f, -0.2f, 7.9f, -1e-45f}) {
				x.push_back(a);
				y.push_back(b);
				x.push_back(b);
				y.push_back(a);
			}
		for (int k = 0; k < 150; ++k) {
			x.push_back(float(std::rand() % 200001 - 100000) * 0.37f);
			y.push_back(float(std::rand() % 200001 - 100000) * 0.011f);
		}
		std::vector<float> h(x.size());
		w.sea.get_heights(x.data(), y.data(), h.data(), x.size());
		for (std::size_t i = 0; i < x.size(); ++i) {
			const double single = w.sea.get_height(vector2t<double>(x[i], y[i]));
			ASSERT_EQ(float(single), h[i]) << "tile " << tile << " at " << x[i] << ", " << y[i];
			ASSERT_LE(phase.min_height - 1e-5f, h[i]);
			ASSERT_GE(phase.max_height + 1e-5f, h[i]);
		}
	}
}

TEST(water_phases, wave_normal_of_a_sample_comes_from_its_neighbours)
{
	small_sea w(small_settings(2));
	const level& l0 = w.sea.get_current_phase()->levels[0];
	const float dx = l0.sample(0, 5).z - l0.sample(14, 5).z, dy = l0.sample(15, 6).z - l0.sample(15, 4).z;
	const vector3t<float> n = w.sea.get_wave_normal_at(15, 5);
	EXPECT_NEAR(n.x, -dx / std::sqrt(dx * dx + dy * dy + 1), 1e-6f);
	EXPECT_NEAR(n.y, -dy / std::sqrt(dx * dx + dy * dy + 1), 1e-6f);
	// at a sample, get_normal with factor 1 is that sample's normal
	const vector3t<float> g = w.sea.get_normal(vector2t<double>(15, 5), 1.0);
	EXPECT_NEAR(g.x, n.x, 1e-6f);
	EXPECT_NEAR(g.z, n.z, 1e-6f);
}

namespace {

/// n phases of an 8 x 8 tile, 1 m apart: phase 0 folds over at sample (3, 3), where the
/// columns' displacement jumps back by 2 m (Jacobian -1); every other phase is flat.
std::vector<water_phases::wavetile_phase> folding_phases(unsigned n, bool fold)
{
	std::vector<water_phases::wavetile_phase> phases(n);
	for (unsigned p = 0; p < n; ++p) {
		std::vector<vector2t<float>> d(64);
		if (p == 0 && fold)
			d[3 * 8 + 4].x = -2.0f;
		phases[p].levels.emplace_back(d, std::vector<float>(64), 3, 1.0);
		for (unsigned i = 1; i < 3; ++i)
			phases[p].levels.emplace_back(phases[p].levels[i - 1].samples, 3 - i, double(1u << i));
	}
	return phases;
}

}

TEST(water_foam, no_fold_no_foam)
{
	auto phases = folding_phases(16, false);
	water_phases::compute_amount_of_foam(phases, 8.0f);
	for (const auto& p : phases)
		for (const auto& l : p.levels)
			for (float f : l.amount_of_foam)
				ASSERT_EQ(f, 0.0f);
}

TEST(water_foam, a_fold_foams_its_sample_and_neighbours_then_decays)
{
	std::srand(9);
	auto phases = folding_phases(256, true);
	water_phases::compute_amount_of_foam(phases, 8.0f);
	const auto& f0 = phases[0].levels[0].amount_of_foam;
	const auto& f1 = phases[1].levels[0].amount_of_foam;
	// phase 0 adds 0.25 at the fold and 0.125 at its four neighbours, each already less one
	// decay step of 4/256 to 4.25/256
	const float lo = 4.0f / 256, hi = 4.25f / 256;
	EXPECT_GE(f0[3 * 8 + 3], 0.25f - hi);
	EXPECT_LE(f0[3 * 8 + 3], 0.25f - lo);
	for (size_t k : {2 * 8 + 3, 4 * 8 + 3, 3 * 8 + 2, 3 * 8 + 4}) {
		EXPECT_GE(f0[k], 0.125f - hi) << k;
		EXPECT_LE(f0[k], 0.125f - lo) << k;
	}
	EXPECT_EQ(f0[0], 0.0f);
	// the next phase takes away one more step
	const float step = f0[3 * 8 + 3] - f1[3 * 8 + 3];
	EXPECT_GE(step, lo * 0.9999f);
	EXPECT_LE(step, hi * 1.0001f);
	// the foam of the cycle's end is gone before phase 0 comes round again
	for (float f : phases[255].levels[0].amount_of_foam)
		ASSERT_EQ(f, 0.0f);
	// coarser levels average 2 x 2 blocks
	const float block = (f0[2 * 8 + 2] + f0[2 * 8 + 3] + f0[3 * 8 + 2] + f0[3 * 8 + 3]) * 0.25f;
	EXPECT_FLOAT_EQ(phases[0].levels[1].amount_of_foam[1 * 4 + 1], block);
}

TEST(water_foam, folds_found_while_building_give_the_foam_of_a_fresh_search)
{
	// The building threads note where each phase folds; the wave foam must come out the
	// same, bit for bit, as when it looks for the folds itself.
	built_sea w(default_settings(6), 3);
	water_phases& sea = w.sea;
	std::vector<water_phases::wavetile_phase> fresh = sea.get_phases();
	size_t folds = 0;
	for (auto& p : fresh) {
		folds += p.folds.size();
		p.folds.assign(3, {0, 0, 1.0f});  // a stale list the scale below must make it drop
		p.folds_scale = 0;
	}
	ASSERT_GT(folds, 0u) << "the default sea should fold somewhere";
	sea.compute_amount_of_foam();
	water_phases::compute_amount_of_foam(fresh, sea.get_tile_length(), 3);
	for (size_t p = 0; p < fresh.size(); ++p)
		for (size_t k = 0; k < fresh[p].levels.size(); ++k)
			ASSERT_EQ(fresh[p].levels[k].amount_of_foam, sea.get_phases()[p].levels[k].amount_of_foam)
				<< "phase " << p << " level " << k;
}
