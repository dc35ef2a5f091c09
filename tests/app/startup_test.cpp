/*
 * Checks how the start-up fills, saves, loads and corrects the configuration, using a cfg filled
 * by register_options and register_default_keys. It covers the saved file's exact option and key
 * lines, the int range, and clamping both when loading a file and when parsing "--name=value". It
 * also checks that first-start defaults lie inside option_ranges(), that an unknown language
 * number falls back to 0, which mission files are accepted, and the rows and levels offered for
 * anisotropic filtering. Each test builds its own cfg, and file-based tests write into a fresh
 * scratch_folder.
 */
#include "app/menus.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/keys.h"
#include "foundation/texts.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Occurrences of `what` in `s`.
size_t count(const std::string& s, const std::string& what)
{
	size_t n = 0;
	// The next search starts one past the last hit, so overlapping hits count: count("aaa", "aa")
	// is 2.
	for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
		++n;
	return n;
}

/// A registry as the start-up makes it.
void register_everything(cfg& c)
{
	// Options come first, then the default keys, matching the registry the program builds at
	// start-up.
	register_options(c);
	register_default_keys(c);
}

} // namespace

TEST(startup, the_configuration_file_holds_every_option_and_key)
{
	const scratch_folder tmp;
	cfg c;
	register_everything(c);
	c.save(tmp.path("config"));
	const std::string file = scratch_folder::read(tmp.path("config"));
	// Every option with its first-start value as saved; 31 entries.
	const char* const options[][2] = {
		{"screen_res_x", "1024"}, {"screen_res_y", "768"}, {"fullscreen", "1"}, {"debug", "0"},
		{"sound", "1"}, {"sfx_quality", "0"}, {"postprocessing", "0"}, {"use_hqsfx", "1"},
		{"use_ani_filtering", "0"}, {"anisotropic_level", "1"}, {"use_compressed_textures", "0"},
		{"multisampling_level", "0"}, {"use_multisampling", "0"}, {"bloom_enabled", "0"},
		{"hdr_enabled", "0"}, {"hint_multisampling", "0"}, {"hint_fog", "0"}, {"hint_mipmap", "0"},
		{"hint_texture_compression", "0"}, {"vsync", "0"}, {"water_detail", "128"}, {"wave_fft_res", "128"},
		{"wave_phases", "256"}, {"wavetile_length", "256"}, {"wave_tidecycle_time", "10.24"},
		{"usex86sse", "1"}, {"language", "0"}, {"cpucores", "1"}, {"terrain_texture_resolution", "0.1"},
		{"terrain_detail", "3"}, {"shader-language-version", "1"},
	};
	for (const auto& o : options)
		EXPECT_EQ(count(file, std::string("<") + o[0] + " value=\"" + o[1] + "\" />"), 1u) << o[0];
	// Key lines carry no " value=\"" text, so this total of 31 proves the file holds no option
	// beyond the table.
	EXPECT_EQ(count(file, " value=\""), std::size(options));
	for (unsigned k = 0; k < NR_OF_KEY_COMMANDS; ++k) {
		// Ctrl and alt are always expected as 0; only shift comes from the key's default.
		const std::string line = std::string("<key action=\"") + key_names[k].name + "\" keysym=\""
					 + std::to_string(int(key_defaults[k].keysym)) + "\" ctrl=\"0\" alt=\"0\" shift=\""
					 + (key_defaults[k].shift ? "1" : "0") + "\" />";
		EXPECT_EQ(count(file, line), 1u) << line;
	}
	// Ties the file to exactly 62 key lines, catching extra or duplicated key entries.
	EXPECT_EQ(count(file, "<key "), 62u);
}

TEST(startup, whole_number_options_take_the_int_range_and_refuse_beyond_it)
{
	struct row
	{
		const char* value;
		bool taken;
		int expected;
	};
	const row rows[] = {
		{"2147483647", true, 2147483647},
		{"-2147483648", true, -2147483647 - 1},
		{"2147483648", false, 77},
		{"-2147483649", false, 77},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.value);
		const scratch_folder tmp;
		cfg c;
		register_everything(c);
		c.set("water_detail", 77);
		const std::string file =
			tmp.write("config", std::string("<ovix-cfg><water_detail value=\"") + r.value + "\" /></ovix-cfg>");
		// load gives 0 when the value is taken and 1 when the one entry is refused.
		EXPECT_EQ(c.load(file), r.taken ? 0u : 1u);
		EXPECT_EQ(c.geti("water_detail"), r.expected);
	}
}

TEST(startup, number_options_beyond_what_the_screens_offer_are_clamped_when_read)
{
	struct row
	{
		const char* option;
		const char* value;
		double expected;
	};
	const row rows[] = {
		{"terrain_detail", "-3", 3},
		{"terrain_detail", "12", 9},
		{"terrain_detail", "6", 6},
		{"anisotropic_level", "1000", 16},
		{"anisotropic_level", "0", 1},
		{"anisotropic_level", "-inf", 1},
		{"anisotropic_level", "nan", 1},
		{"anisotropic_level", "4", 4},
		{"sfx_quality", "7", 2},
		{"postprocessing", "-1", 0},
		{"screen_res_x", "100", 640},
		{"screen_res_y", "100", 480},
		{"screen_res_x", "1280", 1280},
		{"cpucores", "0", 1},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(std::string(r.option) + "=" + r.value);
		const scratch_folder tmp;
		cfg c;
		register_everything(c);
		const std::string file = tmp.write("config", std::string("<ovix-cfg><") + r.option + " value=\"" + r.value
								      + "\" /></ovix-cfg>");
		c.load(file);
		// anisotropic_level is a float option and is read with getf; the others are whole numbers.
		const double got = r.option == std::string("anisotropic_level") ? c.getf(r.option) : c.geti(r.option);
		EXPECT_EQ(got, r.expected);
		// the same from the command line's "--name=value"
		cfg d;
		register_everything(d);
		// The same clamps apply to the command line: terrain_detail=12 gives 9 and
		// anisotropic_level=nan gives 1.
		d.parse_value(std::string("--") + r.option + "=" + r.value);
		EXPECT_EQ(r.option == std::string("anisotropic_level") ? d.getf(r.option) : d.geti(r.option), r.expected);
	}
}

TEST(startup, first_start_defaults_lie_inside_the_ranges_the_option_screens_offer)
{
	cfg c;
	// A default outside its range is refused here.
	ASSERT_NO_THROW(register_options(c));
	ASSERT_FALSE(option_ranges().empty());
	for (const option_range& r : option_ranges()) {
		SCOPED_TRACE(r.name);
		double value = 0;
		try {
			// geti throws error for an option that holds no int, and getf is then used instead.
			value = c.geti(r.name);
		} catch (const error&) {
			value = c.getf(r.name);	// no int: it must be a float option
		}
		EXPECT_LE(r.min, r.max);
		EXPECT_GE(value, r.min);
		EXPECT_LE(value, r.max);
		// range_of must return the very table entry, not a copy with equal fields.
		EXPECT_EQ(&range_of(r.name), &r);
	}
	// The slider runs from 3 to 9; a first start shows its coarsest step.
	EXPECT_EQ(range_of("terrain_detail").min, 3);
	EXPECT_EQ(range_of("terrain_detail").max, 9);
	EXPECT_EQ(c.geti("terrain_detail"), 3);
	// vsync has no entry in option_ranges, so asking for its range throws.
	EXPECT_THROW(range_of("vsync"), error);
}

TEST(startup, a_stale_language_number_falls_back_to_language_0)
{
	// The test data folder provides exactly two languages, numbered 0 and 1.
	set_data_dir(KELVANE_TEST_DATA_DIR);
	cfg c;
	register_options(c);
	ASSERT_EQ(texts::get_nr_of_available_languages(), 2u);
	for (int nr : {0, 1}) {
		c.set("language", nr);
		EXPECT_EQ(configured_language(c), unsigned(nr));
	}
	for (int stale : {2, 17, -1}) {
		c.set("language", stale);
		EXPECT_EQ(configured_language(c), 0u) << stale;
		// configured_language also stores 0 back into the cfg, so the bad number is not kept.
		EXPECT_EQ(c.geti("language"), 0) << "written back";
	}
}

TEST(startup, a_mission_file_that_cannot_be_used_is_an_error_naming_it)
{
	// The data folder is changed for this test and put back at the end.
	const std::string saved = get_data_dir();
	const scratch_folder data;
	set_data_dir(data.dir());
	data.write("missions/good.xml", "<ovix-mission><description /></ovix-mission>");
	// A savegame without version and description is refused, unlike the editor's file below.
	data.write("missions/save.xml", "<ovix-savegame />");
	data.write("missions/cut.xml", "<ovix-mission><descr");
	EXPECT_EQ(checked_mission_file("good.xml"), data.dir() + "missions/good.xml");
	// What the mission editor saves: a saved game with its version and description.
	data.write("missions/edited.xml", "<ovix-savegame version=\"1\" description=\"Edited\" />");
	EXPECT_EQ(checked_mission_file("edited.xml"), data.dir() + "missions/edited.xml");
	for (const char* bad : {"save.xml", "cut.xml", "missing.xml"}) {
		try {
			checked_mission_file(bad);
			ADD_FAILURE() << bad << " was taken";
		} catch (const error& e) {
			// Every refusal, whether the file is of the wrong kind, cut short or missing, must
			// name the file.
			EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
		}
	}
	set_data_dir(saved);
}

TEST(startup, anisotropic_filtering_offers_powers_of_two_up_to_the_driver_maximum)
{
	struct row
	{
		float max;
		std::vector<std::string> rows;
	};
	const row rows[] = {
		{1.0f, {"off"}},
		{16.0f, {"off", "2", "4", "8", "16"}},
		{6.0f, {"off", "2", "4", "8"}},	// up to the first power not below the maximum
		{2.0f, {"off", "2"}},
	};
	for (const row& r : rows)
		EXPECT_EQ(anisotropy_rows(r.max, "off"), r.rows) << r.max;
	// The stored level of a row: the maximum halved once per row below the last.
	EXPECT_EQ(anisotropy_of_row(0, 5, 16.0f), 1.0f);
	EXPECT_EQ(anisotropy_of_row(2, 5, 16.0f), 4.0f);
	EXPECT_EQ(anisotropy_of_row(4, 5, 16.0f), 16.0f);
	// Row 3 is the last of 4 rows, so it stores the maximum 6 itself, not a power of two.
	EXPECT_EQ(anisotropy_of_row(3, 4, 6.0f), 6.0f);
}
