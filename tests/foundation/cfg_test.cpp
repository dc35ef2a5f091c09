/*
 * Checks the configuration registry cfg: options registered by type, key bindings, values read
 * from text, files and command-line arguments, ranges that clamp read values, and the XML file
 * that save writes. Each test builds a fresh registry through register_all, so its registrations
 * alone decide the defaults; files go to a scratch folder, and saved defaults are compared with a
 * golden file kept in the source tree. Refused or clamped values are logged, and the tests read
 * the log's last line to see it. load_or_create copies a damaged file to ".bak" before a save may
 * overwrite it.
 */
#include "foundation/cfg.h"

#include "foundation/error.h"
#include "foundation/keys.h"
#include "foundation/log.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string last_log_line()
{
	// Tests compare this line before and after a call to tell whether the call logged anything.
	return singleton<class log>::instance().get_last_n_lines(1);
}

/// A start-up like registration: options of every type, then all key bindings.
void register_all(cfg& c)
{
	// Options of the bool, int, float and string tables are all registered, so a save writes every
	// kind of value.
	c.register_option("fullscreen", true);
	c.register_option("shader-language-version", true);
	c.register_option("use_hqsfx", true);
	c.register_option("vsync", false);
	c.register_option("hint_fog", 0);
	c.register_option("screen_res_x", 1024);
	c.register_option("screen_res_y", 768);
	c.register_option("water_detail", 128);
	c.register_option("anisotropic_level", 1.0f);
	c.register_option("terrain_texture_resolution", 0.1f);
	c.register_option("wave_tidecycle_time", 10.24f);
	c.register_option("wavetile_length", 256.0f);
	// The name holds quotes, '<', '>' and '&', so saving must escape them for the file to read
	// back and match the golden text.
	c.register_option("player_name", "Kaleun <\"&\">");
	// Registered after the options; the tests below rely on its defaults, such as SDLK_PLUS for
	// KEY_ZOOM_MAP and SDLK_v for KEY_SET_VIEW_TO_HEADING.
	register_default_keys(c);
}

// Any change to the registrations or to the written format shows as a mismatch with this file here
// and in the missing-file test.
const std::string golden = KELVANE_SOURCE_DIR "/tests/foundation/data/cfg_golden.xml";

TEST(cfg, saved_defaults_match_the_golden_file_and_reload_unchanged)
{
	scratch_folder tmp;
	cfg a;
	register_all(a);
	a.save(tmp.path("config"));
	EXPECT_EQ(scratch_folder::read(golden), scratch_folder::read(tmp.path("config")));

	// A registry holding other values takes every value back from the file.
	cfg b;
	register_all(b);
	// Each value set here differs from its default, so each check after the load proves the file
	// was applied.
	b.set("vsync", true);
	b.set("screen_res_x", 640);
	b.set("wave_tidecycle_time", 1.5f);
	b.set("player_name", "x");
	// KEY_ZOOM_MAP is moved off its default with all three modifier flags on; the load must
	// restore SDLK_PLUS.
	b.set_key(KEY_ZOOM_MAP, SDLK_z, true, true, true);
	EXPECT_EQ(0u, b.load(tmp.path("config")));
	EXPECT_FALSE(b.getb("vsync"));
	EXPECT_EQ(1024, b.geti("screen_res_x"));
	EXPECT_EQ(10.24f, b.getf("wave_tidecycle_time"));
	EXPECT_EQ(0.1f, b.getf("terrain_texture_resolution"));
	EXPECT_EQ("Kaleun <\"&\">", b.gets("player_name"));
	EXPECT_EQ(SDLK_PLUS, b.getkey(KEY_ZOOM_MAP).keysym);
	// Saving after the load must give the golden text again, so load and save lose nothing between
	// them.
	b.save(tmp.path("again"));
	EXPECT_EQ(scratch_folder::read(golden), scratch_folder::read(tmp.path("again")));
}

struct text_case
{
	const char* name;
	const char* text;
	bool taken;
};

TEST(cfg, values_from_text_are_read_or_refused)
{
	cfg c;
	register_all(c);
	// Bools take yes/no, true/false in any case and numbers, nonzero meaning true; ints take text
	// with a fraction or surrounding spaces but refuse trailing letters and values beyond int;
	// floats refuse overflow and nan; strings take anything, even empty text.
	const text_case cases[] = {
		{"vsync", "yes", true}, {"vsync", "no", true}, {"vsync", "5", true},
		{"vsync", "True", true}, {"vsync", "FALSE", true}, {"vsync", "0", true},
		{"vsync", "maybe", false}, {"vsync", "", false},
		{"water_detail", "12.7", true}, {"water_detail", "-3", true}, {"water_detail", " 64 ", true},
		{"water_detail", "abc", false}, {"water_detail", "12abc", false},
		{"water_detail", "99999999999", false}, {"water_detail", "", false},
		{"wavetile_length", "1e3", true}, {"wavetile_length", "letters", false},
		{"wavetile_length", "1e300", false}, {"wavetile_length", "nan", false},
		{"player_name", "", true}, {"player_name", "anything at all", true},
	};
	// A fresh registry per case, so no earlier case changes the outcome of a later one.
	for (const text_case& t : cases) {
		cfg fresh;
		register_all(fresh);
		EXPECT_EQ(t.taken, fresh.set_str(t.name, t.text)) << t.name << "=\"" << t.text << '"';
		// A refused text must leave a log line naming the option.
		if (!t.taken) {
			EXPECT_NE(std::string::npos, last_log_line().find(t.name)) << last_log_line();
		}
	}
	// The values taken.
	struct bool_value { const char* text; bool value; };
	for (const bool_value& b : {bool_value{"yes", true}, {"no", false}, {"5", true},
	                            {"True", true}, {"FALSE", false}, {"-1", true}}) {
		c.set("vsync", !b.value);
		c.set_str("vsync", b.text);
		EXPECT_EQ(b.value, c.getb("vsync")) << b.text;
	}
	c.set_str("water_detail", "12.7");
	// 12.7 is cut to 12, not rounded.
	EXPECT_EQ(12, c.geti("water_detail"));
	c.set_str("water_detail", "abc");
	EXPECT_EQ(12, c.geti("water_detail"));	// refused: the old value stays
	c.set_str("wavetile_length", "letters");
	EXPECT_EQ(256.0f, c.getf("wavetile_length"));
	// An unregistered name is refused by returning false, without an exception.
	EXPECT_FALSE(c.set_str("no_such_option", "1"));
}

TEST(cfg, typed_access_looks_only_in_its_own_table)
{
	cfg c;
	register_all(c);
	try {
		// vsync exists only in the bool table, so an int set reports it as not registered.
		c.set("vsync", 1);
		ADD_FAILURE() << "int set of a bool option";
	} catch (const error& e) {
		EXPECT_STREQ("Ovix error: cfg: set(), name not registered: vsync", e.what());
	}
	c.set("vsync", true);
	EXPECT_TRUE(c.getb("vsync"));
	try {
		c.getb("screen_res_x");
		ADD_FAILURE() << "bool get of an int option";
	} catch (const error& e) {
		EXPECT_STREQ("Ovix error: cfg: get(), name not registered: screen_res_x", e.what());
	}
	EXPECT_THROW(c.getf("nothing"), error);
	EXPECT_THROW(c.gets("vsync"), error);
	// The second registration replaces the value in place: 128 becomes 64.
	c.register_option("water_detail", 64);	// registering again overwrites
	EXPECT_EQ(64, c.geti("water_detail"));
}

TEST(cfg, command_line_arguments_set_options)
{
	cfg c;
	register_all(c);
	// "--name" sets a bool true and "--noname" sets it false; "--name=value" reads the value as
	// set_str does.
	c.parse_value("--vsync");
	EXPECT_TRUE(c.getb("vsync"));
	c.parse_value("--novsync");
	EXPECT_FALSE(c.getb("vsync"));
	c.parse_value("--water_detail=64");
	EXPECT_EQ(64, c.geti("water_detail"));
	// The argument is split at its first '=' only, so the value keeps the later ones.
	c.parse_value("--player_name=a=b");
	EXPECT_EQ("a=b", c.gets("player_name"));
	// A lone "--", a bare name and a single dash set nothing: vsync is still false after them.
	c.parse_value("--");
	c.parse_value("vsync");
	c.parse_value("-vsync");
	EXPECT_FALSE(c.getb("vsync"));
	// An unreadable value leaves the old 64.
	c.parse_value("--water_detail=lots");
	EXPECT_EQ(64, c.geti("water_detail"));
}

TEST(cfg, values_read_beyond_a_range_are_clamped_and_logged)
{
	struct range_case
	{
		const char* name;
		const char* text;
		double expected;
		bool clamped;
	};
	// water_detail limited to [3, 9], wavetile_length to [1, 16].
	const range_case cases[] = {
		{"water_detail", "-3", 3, true},  {"water_detail", "12", 9, true},
		{"water_detail", "3", 3, false},  {"water_detail", "9", 9, false},
		{"water_detail", "6.9", 6, false},
		{"wavetile_length", "1000", 16, true}, {"wavetile_length", "0.5", 1, true},
		{"wavetile_length", "-50", 1, true},   {"wavetile_length", "16", 16, false},
		{"wavetile_length", "2.5", 2.5, false},
	};
	for (const range_case& t : cases) {
		SCOPED_TRACE(std::string(t.name) + "=" + t.text);
		const scratch_folder tmp;
		const std::string file = tmp.write("config", std::string("<ovix-cfg><") + t.name + " value=\""
		                                                  + t.text + "\" /></ovix-cfg>");
		// the same value from the configuration file and from the command line
		for (const bool from_file : {true, false}) {
			cfg c;
			register_all(c);
			// Defaults are first moved inside the ranges, since set_range refuses a range that
			// excludes the default, as 128 lies above [3, 9].
			c.register_option("water_detail", 5);
			c.register_option("wavetile_length", 4.0f);
			c.set_range("water_detail", 3, 9);
			c.set_range("wavetile_length", 1, 16);
			// Taken before the read, so a clamp shows as a new line that mentions the range.
			const std::string before = last_log_line();
			if (from_file)
				EXPECT_EQ(0u, c.load(file));
			else
				EXPECT_TRUE(c.set_str(t.name, t.text));
			// Example: "6.9" becomes 6 by truncation, inside [3, 9], so nothing is logged; "12"
			// becomes 9 with a log line.
			const double got = t.name == std::string("water_detail") ? c.geti(t.name) : c.getf(t.name);
			EXPECT_EQ(t.expected, got);
			const std::string line = last_log_line();
			EXPECT_EQ(t.clamped, line != before && line.find("out of its range") != std::string::npos) << line;
		}
	}
	// The program's own set() is not checked.
	cfg c;
	register_all(c);
	c.set_range("water_detail", 64, 256);
	// 2 lies below [64, 256] and is stored as given.
	c.set("water_detail", 2);
	EXPECT_EQ(2, c.geti("water_detail"));
}

TEST(cfg, a_range_must_hold_the_default_and_belong_to_a_number_option)
{
	struct refusal
	{
		const char* name;
		double min, max;
	};
	const refusal cases[] = {
		// defaults: water_detail 128, anisotropic_level 1.0
		{"water_detail", 3, 9},            // the default lies above: a first start could not show it
		{"water_detail", 200, 300},        // below
		{"anisotropic_level", 2, 16},
		{"water_detail", 9, 3},            // empty
		{"vsync", 0, 1},                   // not a number option
		{"no_such_option", 0, 1},
	};
	// Each refusal must throw error and leave the option unlimited, so the text 1000, outside
	// every refused range, is stored whole.
	for (const refusal& r : cases) {
		cfg c;
		register_all(c);
		EXPECT_THROW(c.set_range(r.name, r.min, r.max), error) << r.name << " [" << r.min << ", " << r.max << "]";
		if (r.name != std::string("vsync") && r.name != std::string("no_such_option")) {
			// A refused range limits nothing.
			EXPECT_TRUE(c.set_str(r.name, "1000"));
			EXPECT_EQ(1000.0, r.name == std::string("water_detail") ? c.geti(r.name) : c.getf(r.name));
		}
	}
	cfg c;
	register_all(c);
	// A range of one value equal to the default is accepted: both bounds are inclusive.
	EXPECT_NO_THROW(c.set_range("water_detail", 128, 128));
	EXPECT_NO_THROW(c.set_range("anisotropic_level", 1, 16));
}

TEST(cfg, tiny_floats_are_written_as_zero)
{
	scratch_folder tmp;
	cfg c;
	register_all(c);
	// 1e-7 is written as "0" and so reads back as exactly 0.
	c.set("terrain_texture_resolution", 1e-7f);
	c.save(tmp.path("config"));
	EXPECT_NE(std::string::npos,
	          scratch_folder::read(tmp.path("config")).find("<terrain_texture_resolution value=\"0\" />"));
	c.load(tmp.path("config"));
	EXPECT_EQ(0.0f, c.getf("terrain_texture_resolution"));
}

TEST(cfg, any_order_is_read_and_unknown_options_are_dropped)
{
	scratch_folder tmp;
	scratch_folder::store(tmp.path("config"),
	           "<ovix-cfg>\n"
	           "  <keys><key action=\"KEY_FIRE_TORPEDO\" keysym=\"13\" shift=\"1\" /></keys>\n"
	           "  <wavetile_length value=\"128\" />\n"
	           "  <retired_option value=\"1\" />\n"
	           "  <vsync value=\"1\" />\n"
	           "  <screen_res_x value=\"800\" />\n"
	           "</ovix-cfg>\n");
	cfg c;
	register_all(c);
	EXPECT_EQ(0u, c.load(tmp.path("config")));	// a retired option is no damage
	EXPECT_TRUE(c.getb("vsync"));
	EXPECT_EQ(800, c.geti("screen_res_x"));
	EXPECT_EQ(768, c.geti("screen_res_y"));
	EXPECT_EQ(128.0f, c.getf("wavetile_length"));
	// keysym 13 and shift="1" are taken; ctrl, absent from the key element, stays off.
	const cfg::key k = c.getkey(KEY_FIRE_TORPEDO);
	EXPECT_EQ(SDLK_RETURN, k.keysym);
	EXPECT_TRUE(k.shift);
	EXPECT_FALSE(k.ctrl);
	EXPECT_EQ(SDLK_v, c.getkey(KEY_SET_VIEW_TO_HEADING).keysym);	// the others keep theirs
	c.save(tmp.path("config"));
	// Only registered options are written, so the unknown one is gone after saving.
	EXPECT_EQ(std::string::npos, scratch_folder::read(tmp.path("config")).find("retired_option"));
	// Read at start-up, such a file is whole: no backup copy.
	scratch_folder::store(tmp.path("old"), "<ovix-cfg><retired_option value=\"1\" /><vsync value=\"1\" /></ovix-cfg>");
	cfg d;
	register_all(d);
	// The unknown option does not count as damage: the load succeeds and makes no ".bak" copy.
	EXPECT_TRUE(d.load_or_create(tmp.path("old")));
	EXPECT_TRUE(d.getb("vsync"));
	EXPECT_FALSE(fs::exists(tmp.path("old.bak")));
}

TEST(cfg, unreadable_files_throw_and_change_nothing)
{
	scratch_folder tmp;
	cfg c;
	register_all(c);
	// A missing file throws from load, unlike load_or_create, which creates it.
	EXPECT_THROW(c.load(tmp.path("missing")), xml_error);
	scratch_folder::store(tmp.path("broken"), "<ovix-cfg><vsync value=\"1\" /><ovix");
	EXPECT_THROW(c.load(tmp.path("broken")), xml_error);
	scratch_folder::store(tmp.path("other"), "<settings><vsync value=\"1\" /></settings>");
	// A well-formed file with another root element gives the element error, not the parse error.
	EXPECT_THROW(c.load(tmp.path("other")), xml_elem_error);
	// None of the three failed loads applied vsync, though two of the files hold vsync="1".
	EXPECT_FALSE(c.getb("vsync"));
}

struct damage_case
{
	const char* what;
	const char* text;
};

TEST(cfg, a_damaged_file_keeps_defaults_and_is_backed_up_before_saving)
{
	// From no XML at all to a file with the right root whose entries are partly unreadable: text
	// for an int, an element without value, a key named by text and an unknown action.
	const damage_case cases[] = {
		{"not xml", "this is no configuration"},
		{"empty", ""},
		{"wrong root", "<settings><vsync value=\"1\" /></settings>"},
		{"truncated", "<ovix-cfg>\n  <vsync value=\"1\" />\n  <screen_res_x val"},
		{"wrong types", "<ovix-cfg><vsync value=\"1\" /><screen_res_x value=\"wide\" />"
		                "<wavetile_length /><keys><key action=\"KEY_ZOOM_MAP\" keysym=\"plus\" />"
		                "<key action=\"KEY_NOPE\" keysym=\"1\" /></keys></ovix-cfg>"},
	};
	for (const damage_case& d : cases) {
		scratch_folder tmp;
		const std::string file = tmp.path("config");
		scratch_folder::store(file, d.text);
		cfg c;
		register_all(c);
		// false marks damage; every unreadable entry keeps its default and the file's exact text
		// is copied to ".bak".
		EXPECT_FALSE(c.load_or_create(file)) << d.what;
		EXPECT_EQ(1024, c.geti("screen_res_x")) << d.what;
		EXPECT_EQ(256.0f, c.getf("wavetile_length")) << d.what;
		EXPECT_EQ(SDLK_PLUS, c.getkey(KEY_ZOOM_MAP).keysym) << d.what;
		EXPECT_EQ(d.text, scratch_folder::read(file + ".bak")) << d.what;
		EXPECT_NE(std::string::npos, last_log_line().find(file + ".bak")) << last_log_line();
		// The registry may now be saved: the user's text is in the copy.
		c.save(file);
		cfg again;
		register_all(again);
		EXPECT_TRUE(again.load_or_create(file)) << d.what;
	}
	// What could be read was taken.
	scratch_folder tmp;
	// cases[4] is the "wrong types" text; its readable vsync entry is applied beside the bad ones.
	scratch_folder::store(tmp.path("config"), cases[4].text);
	cfg c;
	register_all(c);
	c.load_or_create(tmp.path("config"));
	EXPECT_TRUE(c.getb("vsync"));
}

// A player's name typed in an 8-bit editor: read into UTF-8, so that the configuration
// written at the end reads again at the next start with the same name.
TEST(cfg, a_file_in_a_declared_single_byte_encoding_is_kept_through_saving)
{
	scratch_folder tmp;
	const std::string file = tmp.path("config");
	scratch_folder::store(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
				    "<ovix-cfg><player_name value=\"J\xfcrgen M\xfcller\" /><vsync value=\"1\" /></ovix-cfg>");
	cfg c;
	register_all(c);
	EXPECT_TRUE(c.load_or_create(file));
	// Each Latin-1 byte 0xFC is read as the two-byte UTF-8 form of the same letter.
	EXPECT_EQ("J\u00fcrgen M\u00fcller", c.gets("player_name"));
	c.save(file);
	cfg again;
	register_all(again);
	EXPECT_TRUE(again.load_or_create(file)) << last_log_line();
	EXPECT_EQ("J\u00fcrgen M\u00fcller", again.gets("player_name"));
	EXPECT_TRUE(again.getb("vsync"));
}

TEST(cfg, a_damaged_file_that_cannot_be_backed_up_is_not_overwritten)
{
	scratch_folder tmp;
	const std::string file = tmp.path("config");
	scratch_folder::store(file, "<ovix-cfg><vsync value=\"perhaps\" /></ovix-cfg>");
	fs::create_directory(file + ".bak");	// a folder in the way of the copy
	// Giving the folder an entry makes it non-empty, so it cannot be removed to make room for the
	// copy.
	fs::create_directory(file + ".bak/x");
	cfg c;
	register_all(c);
	// Damage with no backup: save to this path must then throw an error naming the file and leave
	// its text untouched.
	EXPECT_FALSE(c.load_or_create(file));
	try {
		c.save(file);
		ADD_FAILURE() << "saved over the damaged file";
	} catch (const error& e) {
		EXPECT_NE(std::string::npos, std::string(e.what()).find(file)) << e.what();
	}
	EXPECT_EQ("<ovix-cfg><vsync value=\"perhaps\" /></ovix-cfg>", scratch_folder::read(file));
	c.save(tmp.path("elsewhere"));	// other files are fine
}

TEST(cfg, a_missing_file_is_created_with_the_defaults)
{
	scratch_folder tmp;
	// The folder "config" does not exist yet, so creating the file must also create that folder.
	const std::string file = tmp.path("config/config");
	cfg c;
	register_all(c);
	// A missing file is no damage: true is returned and nothing is backed up.
	EXPECT_TRUE(c.load_or_create(file));
	EXPECT_EQ(scratch_folder::read(golden), scratch_folder::read(file));
	EXPECT_FALSE(fs::exists(file + ".bak"));
}

}	// namespace
