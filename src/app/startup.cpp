#include "app/startup.h"

#include "app/cmdline.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "foundation/xml.h"

namespace {

// Bounds of the options no screen limits itself: a window side in pixels, the strongest
// anisotropic filtering any driver offers, threads.
constexpr int max_window_side = 16384;
constexpr int max_anisotropic_level = 16;
constexpr int max_cpu_cores = 256;

}

void register_options(cfg& c)
{
	c.register_option("screen_res_x", 1024);
	c.register_option("screen_res_y", 768);
	c.register_option("fullscreen", true);
	c.register_option("debug", false);
	c.register_option("sound", true);
	c.register_option("sfx_quality", 0);
	c.register_option("postprocessing", 0);
	c.register_option("use_hqsfx", true);
	c.register_option("use_ani_filtering", false);
	c.register_option("anisotropic_level", 1.0f);
	c.register_option("use_compressed_textures", false);
	c.register_option("multisampling_level", 0);
	c.register_option("use_multisampling", false);
	c.register_option("bloom_enabled", false);
	c.register_option("hdr_enabled", false);
	c.register_option("hint_multisampling", 0);
	c.register_option("hint_fog", 0);
	c.register_option("hint_mipmap", 0);
	c.register_option("hint_texture_compression", 0);
	c.register_option("vsync", false);
	c.register_option("water_detail", 128);
	c.register_option("wave_fft_res", 128);
	c.register_option("wave_phases", 256);
	c.register_option("wavetile_length", 256.0f);
	c.register_option("wave_tidecycle_time", 10.24f);
	c.register_option("usex86sse", true);
	c.register_option("language", 0);
	c.register_option("cpucores", 1);
	c.register_option("terrain_texture_resolution", 0.1f);
	c.register_option("terrain_detail", terrain_detail_min);
	c.register_option("shader-language-version", true);

	// What the option screens can offer; a hand-edited file may hold anything.
	c.set_range("screen_res_x", min_res_x, max_window_side);
	c.set_range("screen_res_y", min_res_y, max_window_side);
	c.set_range("sfx_quality", 0, 2);
	c.set_range("postprocessing", 0, 2);
	c.set_range("anisotropic_level", 1, max_anisotropic_level);
	c.set_range("terrain_detail", terrain_detail_min, terrain_detail_max);
	c.set_range("cpucores", 1, max_cpu_cores);
}

unsigned configured_language(cfg& c)
{
	const int nr = c.geti("language");
	const unsigned available = texts::get_nr_of_available_languages();
	if (nr >= 0 && unsigned(nr) < available)
		return unsigned(nr);
	log::instance().append(log::level_warning, "configured language " + std::to_string(nr) + " is not one of the "
							   + std::to_string(available)
							   + " available languages; language 0 is used");
	c.set("language", 0);
	return 0;
}

std::string checked_mission_file(const std::string& name)
{
	const std::string path = get_data_dir() + "missions/" + name;
	xml_doc doc(path);
	doc.load();
	doc.child("ovix-mission");
	return path;
}
