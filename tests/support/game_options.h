// The options a whole game reads while it is built and drawn (its sea, terrain and views),
// with a small sea so that a test builds games quickly, for programs that make games without
// the game's start-up.
#pragma once

#include "foundation/cfg.h"
#include "ocean/water_phases.h"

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

/// The sea the played game builds: the water's options at the program's defaults, over
/// whatever was registered before.
inline void use_the_games_own_sea()
{
	const water_settings sea;
	cfg& c = cfg::instance();
	c.register_option("wave_phases", sea.wave_phases);
	c.register_option("wavetile_length", sea.wavetile_length);
	c.register_option("wave_tidecycle_time", sea.wave_tidecycle_time);
	c.register_option("wave_fft_res", sea.wave_fft_res);
	c.register_option("water_detail", sea.water_detail);
}
