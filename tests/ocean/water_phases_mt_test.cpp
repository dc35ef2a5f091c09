#include "ocean/water_phases.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(water_phases_threads, worker_and_builder_compute_disjoint_halves)
{
	// Seven phases: the building thread computes 0, 2, 4, 6 and "waterwrk" 1, 3, 5 with its
	// own copy of the generator; both halves must equal a plain evaluation on one thread.
	water_settings s;
	s.wave_phases = 7;
	s.wave_fft_res = 16;
	s.wavetile_length = 32.0f;
	water_phases sea(s, 21);
	sea.compute_phases();
	water_phases single(s, 21);
	ocean_wave_generator<float> g(single.get_generator());
	single.construction_threaded(g, 0, 1);
	for (unsigned i = 0; i < 7; ++i) {
		const auto& a = sea.get_phases()[i].levels;
		const auto& b = single.get_phases()[i].levels;
		ASSERT_EQ(a.size(), b.size()) << "phase " << i;
		for (size_t k = 0; k < a.size(); ++k) {
			EXPECT_EQ(a[k].samples, b[k].samples) << "phase " << i << " level " << k;
			EXPECT_EQ(a[k].normal_bytes, b[k].normal_bytes) << "phase " << i << " level " << k;
		}
	}
}

TEST(water_phases_threads, worker_always_computes_its_phases)
{
	// The building thread's half is tiny here, so it is done long before the worker gets
	// going: the worker must still compute its phase before it is ended.
	water_settings s;
	s.wave_phases = 2;
	s.wave_fft_res = 8;
	s.wavetile_length = 16.0f;
	for (int round = 0; round < 50; ++round) {
		water_phases sea(s, unsigned(round));
		sea.compute_phases();
		ASSERT_EQ(sea.get_phases()[1].levels.size(), 3u) << "round " << round;
	}
}
