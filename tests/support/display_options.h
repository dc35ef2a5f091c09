// The display options the window, the textures and the post-processing read, at the game's
// defaults (no post-processing, plain effects), for programs
// that open the window without the game's start-up (the window tests and the drawing
// benchmarks). The game registers them with all its other options when it starts.
#pragma once

#include "foundation/cfg.h"

inline void register_display_options()
{
	cfg& c = cfg::instance();
	for (const char* name : {"use_multisampling", "vsync", "use_compressed_textures", "use_ani_filtering"})
		c.register_option(name, false);
	for (const char* name : {"hint_multisampling", "hint_fog", "hint_mipmap", "hint_texture_compression",
				 "multisampling_level"})
		c.register_option(name, 0);
	c.register_option("anisotropic_level", 1.0f);
	c.register_option("postprocessing", 0);
	c.register_option("sfx_quality", 0);
}
