#include "app/startup.h"

#include "app/cmdline.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "world/game.h"

namespace {

const option_range ranges[] = {
	// the window in pixels: the same limits as the command line's "--res"
	{"screen_res_x", int(min_res_x), int(max_res_side)},
	{"screen_res_y", int(min_res_y), int(max_res_side)},
	// the video options' lists: effects quality texts 710 to 712, post-processing
	// (none, bloom, HDR) texts 715 to 717
	{"sfx_quality", 0, 2},
	{"postprocessing", 0, 2},
	// the strongest anisotropic filtering any driver offers
	{"anisotropic_level", 1, 16},
	// the video options' slider, coarse to fine
	{"terrain_detail", 3, 9},
	// threads; read by nothing yet
	{"cpucores", 1, 256},
};

}

std::span<const option_range> option_ranges()
{
	return ranges;
}

const option_range& range_of(const std::string& name)
{
	for (const option_range& r : ranges)
		if (name == r.name)
			return r;
	throw error("no range for the option " + name);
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
	// The coarsest the slider offers, the cheapest to draw.
	c.register_option("terrain_detail", range_of("terrain_detail").min);
	c.register_option("shader-language-version", true);

	// What the option screens can offer; a hand-edited file may hold anything.
	for (const option_range& r : ranges)
		c.set_range(r.name, r.min, r.max);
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
	if (doc.first_child().get_name() != "ovix-savegame") {
		doc.child("ovix-mission");
		return path;
	}
	// A mission built in the mission editor is saved as a game, which loads the same way;
	// a file of that kind without the version and description of a saved game is none.
	const std::string description = game::read_description_of_savegame(path);
	if (description.rfind("<ERROR>", 0) == 0)
		throw error(path + ": no mission and no saved game (" + description.substr(8) + ")");
	return path;
}
