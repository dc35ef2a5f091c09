// Any bytes as the configuration file, options and key bindings: read over registered
// options and the default keys; whatever was read is saved and must read back whole.
#include "fuzz_support.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"

namespace {

void register_all(cfg& c)
{
	c.register_option("fullscreen", true);
	c.register_option("screen_res_x", 1024);
	c.register_option("anisotropic_level", 1.0f);
	c.register_option("wave_tidecycle_time", 10.24f);
	c.register_option("player_name", "Heinz");
	register_default_keys(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string fn = fuzz::write_file("config", data, size);
	cfg c;
	register_all(c);
	try {
		c.load(fn);
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		fuzz::drop_log();
		return 0;
	}
	const std::string saved = fuzz::scratch_dir() + "config.saved";
	c.save(saved);
	cfg again;
	register_all(again);
	if (again.load(saved) != 0) {
		std::fprintf(stderr, "a saved configuration does not read back whole\n");
		std::abort();
	}
	for (unsigned nr = 0; nr < NR_OF_KEY_COMMANDS; ++nr) {
		const cfg::key a = c.getkey(nr), b = again.getkey(nr);
		if (a.keysym != b.keysym || a.ctrl != b.ctrl || a.alt != b.alt || a.shift != b.shift) {
			std::fprintf(stderr, "key binding %u changed on saving\n", nr);
			std::abort();
		}
	}
	if (c.getb("fullscreen") != again.getb("fullscreen") || c.geti("screen_res_x") != again.geti("screen_res_x")) {
		std::fprintf(stderr, "an option changed on saving\n");
		std::abort();
	}
	fuzz::drop_log();
	return 0;
}
