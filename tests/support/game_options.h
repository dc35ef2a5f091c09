// The options a whole game reads while it is built and drawn (its sea, terrain and views),
// with a small sea so that a test builds games quickly, for programs that make games without
// the game's start-up.
#pragma once

#include "foundation/cfg.h"

inline void register_small_game_options()
{
	cfg& c = cfg::instance();
	c.register_option("wave_phases", 4);
	c.register_option("wavetile_length", 64.0f);
	c.register_option("wave_tidecycle_time", 10.24f);
	c.register_option("wave_fft_res", 32);
	c.register_option("water_detail", 32);
	c.register_option("use_hqsfx", true);
	c.register_option("terrain_texture_resolution", 0.1f);
	c.register_option("terrain_detail", 3);
}
