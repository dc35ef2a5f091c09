/*
 * Checks the key action table, the default bindings that register_default_keys stores in a cfg,
 * how a cfg::key matches an SDL key event and the modifiers held, the display names of bindings,
 * and saving and loading bindings through the config file. key_names lists each action by number
 * and ends with a null name. cfg keeps one binding per action number and throws for numbers never
 * registered. The last test checks key_pressed, which can also match a plain binding by the
 * character that a key types.
 */
#include "foundation/keys.h"

#include "foundation/cfg.h"
#include "foundation/error.h"
#include "foundation/xml.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Builds an event with only the symbol and modifiers set; every other field, unicode included, is
// zero.
SDL_keysym event(SDLKey sym, unsigned mod)
{
	SDL_keysym ks{};
	ks.sym = sym;
	ks.mod = SDLMod(mod);
	return ks;
}

TEST(keys, names_are_the_62_actions_in_number_order)
{
	std::set<std::string> seen;
	for (unsigned i = 0; i < NR_OF_KEY_COMMANDS; ++i) {
		// Each table entry's number must equal its index, and looking up its name must give that
		// index back.
		EXPECT_EQ(i, key_names[i].nr);
		ASSERT_NE(nullptr, key_names[i].name);
		seen.insert(key_names[i].name);
		EXPECT_EQ(i, key_number_of(key_names[i].name));
	}
	// 62 distinct names for 62 numbers means no name repeats.
	EXPECT_EQ(62u, seen.size());
	// The entry past the last action is the terminator with a null name.
	EXPECT_EQ(nullptr, key_names[NR_OF_KEY_COMMANDS].name);
	EXPECT_STREQ("KEY_ZOOM_MAP", key_names[0].name);
	EXPECT_STREQ("KEY_TOGGLE_POPUP", key_names[KEY_TOGGLE_POPUP].name);
	EXPECT_STREQ("KEY_TAKE_SCREENSHOT", key_names[61].name);
	// Lookup is exact: another case, a trailing space or an empty name gives 62, one past the last
	// action, meaning not found.
	EXPECT_EQ(62u, key_number_of("key_zoom_map"));
	EXPECT_EQ(62u, key_number_of("KEY_ZOOM_MAP "));
	EXPECT_EQ(62u, key_number_of(""));
}

TEST(keys, defaults_are_registered_with_their_keys)
{
	cfg c;
	register_default_keys(c);
	// Expected bindings are given as raw SDL key symbol numbers together with whether Shift is
	// required.
	struct default_case { unsigned nr; int sym; bool shift; };
	const default_case cases[] = {
		{KEY_ZOOM_MAP, 43, false}, {KEY_SHOW_GAUGES_SCREEN, 282, false},
		{KEY_RUDDER_HARD_LEFT, 276, true}, {KEY_CENTER_RUDDERS, 13, false},
		{KEY_FIRE_TUBE_6, 54, true}, {KEY_SCOPE_UP_DOWN, 48, false},
		{KEY_TURN_VIEW_RIGHT_FAST, 46, true}, {KEY_TIME_SCALE_UP, 270, false},
		{KEY_TIME_SCALE_DOWN, 269, false}, {KEY_TOGGLE_MAN_DECK_GUN, 103, true},
		{KEY_TOGGLE_POPUP, 9, false}, {KEY_TAKE_SCREENSHOT, 316, false},
	};
	for (const default_case& d : cases) {
		const cfg::key k = c.getkey(d.nr);
		EXPECT_EQ(key_names[d.nr].name, k.action);
		EXPECT_EQ(d.sym, int(k.keysym)) << k.action;
		EXPECT_EQ(d.shift, k.shift) << k.action;
		EXPECT_FALSE(k.ctrl || k.alt) << k.action;
	}
	// No two actions share a binding.
	std::set<std::pair<int, bool>> bindings;
	for (unsigned i = 0; i < NR_OF_KEY_COMMANDS; ++i)
		bindings.insert({int(c.getkey(i).keysym), c.getkey(i).shift});
	// Only the symbol and Shift form the pair, so two bindings that differ just in Ctrl or Alt
	// would count as one here.
	EXPECT_EQ(62u, bindings.size());
}

struct match_case
{
	unsigned mod;
	bool expected;
	const char* what;
};

TEST(keys, equal_compares_the_modifier_masks)
{
	// The constructor flags after the symbol are ctrl, alt and shift, in that order; this binding
	// requires Shift only.
	const cfg::key hard_left("KEY_RUDDER_HARD_LEFT", SDLK_LEFT, false, false, true);
	// Either Shift or both satisfy a Shift binding, but an extra Ctrl or AltGr spoils the match;
	// lock keys and Meta are not compared.
	const match_case shift_cases[] = {
		{KMOD_LSHIFT, true, "left shift"},
		{KMOD_RSHIFT, true, "right shift"},
		{KMOD_LSHIFT | KMOD_RSHIFT, true, "both shifts"},
		{KMOD_NONE, false, "no shift"},
		{KMOD_LSHIFT | KMOD_LCTRL, false, "shift and ctrl"},
		{KMOD_LSHIFT | KMOD_MODE, false, "shift and altgr"},
		{KMOD_LSHIFT | KMOD_NUM | KMOD_CAPS, true, "locks ignored"},
		{KMOD_LSHIFT | KMOD_LMETA | KMOD_RMETA, true, "meta ignored"},
	};
	for (const match_case& m : shift_cases)
		EXPECT_EQ(m.expected, hard_left.equal(event(SDLK_LEFT, m.mod))) << m.what;
	EXPECT_FALSE(hard_left.equal(event(SDLK_RIGHT, KMOD_LSHIFT)));

	const cfg::key alt("KEY_ZOOM_MAP", SDLK_a, false, true, false);
	// AltGr counts as Alt, and an extra Shift spoils the match.
	const match_case alt_cases[] = {
		{KMOD_LALT, true, "left alt"}, {KMOD_RALT, true, "right alt"},
		{KMOD_MODE, true, "altgr"}, {KMOD_NONE, false, "none"},
		{KMOD_LALT | KMOD_RSHIFT, false, "alt and shift"},
	};
	for (const match_case& m : alt_cases)
		EXPECT_EQ(m.expected, alt.equal(event(SDLK_a, m.mod))) << m.what;

	const cfg::key ctrl("KEY_ZOOM_MAP", SDLK_a, true, false, false);
	EXPECT_TRUE(ctrl.equal(event(SDLK_a, KMOD_RCTRL)));
	EXPECT_TRUE(ctrl.equal(event(SDLK_a, KMOD_LCTRL | KMOD_CAPS)));
	EXPECT_FALSE(ctrl.equal(event(SDLK_a, KMOD_NONE)));

	// A plain binding does not fire while a modifier is held.
	const cfg::key plain("KEY_THROTTLE_LISTEN", SDLK_1, false, false, false);
	// Num Lock does not count as a held modifier, Shift does.
	EXPECT_TRUE(plain.equal(event(SDLK_1, KMOD_NUM)));
	EXPECT_FALSE(plain.equal(event(SDLK_1, KMOD_RSHIFT)));
}

TEST(keys, names_show_the_modifiers_in_fixed_order)
{
	// SDL names keys only once its keyboard is set up; the dummy driver needs no display.
	const char* before = std::getenv("SDL_VIDEODRIVER");
	const std::string saved = before ? before : "";
	// The variable is set only for SDL_Init and restored right after, so the rest of the process
	// sees its old value.
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	const int init = SDL_Init(SDL_INIT_VIDEO);
	if (before)
		setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
	else
		unsetenv("SDL_VIDEODRIVER");
	ASSERT_EQ(0, init) << SDL_GetError();
	// Expected names are built from SDL's own name for the key, which is checked here first.
	const std::string left = SDL_GetKeyName(SDLK_LEFT);
	EXPECT_EQ("left", left);
	// Modifiers appear as Ctrl, then Alt, then Shift, each followed by " + ", before the key's
	// name.
	EXPECT_EQ("Ctrl + Alt + Shift + " + left,
	          cfg::key("KEY_ZOOM_MAP", SDLK_LEFT, true, true, true).get_name());
	EXPECT_EQ("Shift + " + left, cfg::key("KEY_ZOOM_MAP", SDLK_LEFT, false, false, true).get_name());
	EXPECT_EQ("Ctrl + " + left, cfg::key("KEY_ZOOM_MAP", SDLK_LEFT, true, false, false).get_name());
	EXPECT_EQ(left, cfg::key("KEY_ZOOM_MAP", SDLK_LEFT, false, false, false).get_name());
	// SDL_Quit undoes the initialisation so later tests start without SDL video running.
	SDL_Quit();
}

TEST(keys, registration_and_lookup_by_number)
{
	cfg c;
	c.register_key("KEY_ZOOM_MAP", SDLK_PLUS, false, false, false);
	// Registering the same name again replaces the earlier binding.
	c.register_key("KEY_ZOOM_MAP", SDLK_z, true, false, false);
	EXPECT_EQ(SDLK_z, c.getkey(KEY_ZOOM_MAP).keysym);
	EXPECT_TRUE(c.getkey(KEY_ZOOM_MAP).ctrl);
	try {
		// Names must match exactly, so the lower-case spelling is refused.
		c.register_key("key_zoom_map", SDLK_z, false, false, false);
		ADD_FAILURE() << "lower-case name accepted";
	} catch (const error& e) {
		EXPECT_STREQ("Ovix error: register_key with invalid name key_zoom_map", e.what());
	}
	// set_key changes an action that is already registered and keeps its action name.
	c.set_key(KEY_ZOOM_MAP, SDLK_x, false, true, true);
	const cfg::key k = c.getkey(KEY_ZOOM_MAP);
	EXPECT_EQ("KEY_ZOOM_MAP", k.action);
	EXPECT_EQ(SDLK_x, k.keysym);
	EXPECT_TRUE(k.alt && k.shift && !k.ctrl);
	try {
		// 62 is one past the last action, so no binding exists for it.
		c.getkey(62);
		ADD_FAILURE() << "getkey(62) found a binding";
	} catch (const error& e) {
		EXPECT_STREQ("Ovix error: cfg: getkey(), key number not registered: 62", e.what());
	}
	// set_key throws for an action this cfg never registered; only KEY_ZOOM_MAP was registered
	// here.
	EXPECT_THROW(c.set_key(KEY_UNZOOM_MAP, SDLK_x, false, false, false), error);
}

TEST(keys, saved_file_lists_all_bindings_in_number_order)
{
	const scratch_folder dir;
	const std::string file = dir.path("config");
	cfg c;
	register_default_keys(c);
	// Changing one binding makes the round trip check a value other than its default.
	c.set_key(KEY_FIRE_TORPEDO, SDLK_RETURN, true, false, true);
	c.save(file);

	xml_doc doc(file);
	doc.load();
	unsigned nr = 0;
	const xml_elem keys = doc.child("ovix-cfg").child("keys");
	// Key elements must appear in action number order, with the symbol as a number and each flag
	// written as 0 or 1.
	for (xml_elem::iterator it = keys.iterate("key"); !it.end(); it.next(), ++nr) {
		const xml_elem k = it.elem();
		ASSERT_LT(nr, 62u);
		EXPECT_EQ(key_names[nr].name, k.attr("action"));
		const cfg::key b = c.getkey(nr);
		EXPECT_EQ(int(b.keysym), k.attri("keysym"));
		EXPECT_EQ(b.ctrl ? "1" : "0", k.attr("ctrl"));
		EXPECT_EQ(b.alt ? "1" : "0", k.attr("alt"));
		EXPECT_EQ(b.shift ? "1" : "0", k.attr("shift"));
	}
	EXPECT_EQ(62u, nr);

	cfg back;
	register_default_keys(back);
	// load returns how many key elements it could not use; here there are none.
	EXPECT_EQ(0u, back.load(file));
	for (unsigned i = 0; i < NR_OF_KEY_COMMANDS; ++i) {
		EXPECT_EQ(c.getkey(i).keysym, back.getkey(i).keysym) << i;
		EXPECT_EQ(c.getkey(i).ctrl, back.getkey(i).ctrl) << i;
		EXPECT_EQ(c.getkey(i).shift, back.getkey(i).shift) << i;
	}
}

TEST(keys, unreadable_bindings_in_a_file_keep_their_values)
{
	const scratch_folder dir;
	const std::string file = dir.path("config");
	std::ofstream(file) << "<ovix-cfg><keys>"
	                       "<key action=\"KEY_NO_SUCH_THING\" keysym=\"13\" />"
	                       "<key keysym=\"13\" />"
	                       "<key action=\"KEY_CRASH_DIVE\" keysym=\"x\" />"
	                       "<key action=\"KEY_CRASH_DIVE\" keysym=\"4000\" />"
	                       "<key action=\"KEY_CRASH_DIVE\" />"
	                       "<key action=\"KEY_GO_TO_SURFACE\" keysym=\"97\" shift=\"often\" />"
	                       "<note action=\"KEY_GO_TO_SURFACE\" keysym=\"98\" />"
	                       "<key action=\"KEY_ZOOM_MAP\" keysym=\"1\" />"
	                       "<key action=\"KEY_ZOOM_MAP\" keysym=\"2\" ctrl=\"yes\" />"
	                       "</keys></ovix-cfg>";
	cfg c;
	register_default_keys(c);
	// Six key elements are rejected: an unknown action, a missing action, the keysyms x and 4000,
	// a missing keysym, and shift given as often. The note element is not a key and is not
	// counted, while ctrl="yes" is read as true.
	EXPECT_EQ(6u, c.load(file));
	// The crash-dive and surface bindings keep the values they had before loading.
	EXPECT_EQ(SDLK_c, c.getkey(KEY_CRASH_DIVE).keysym);
	EXPECT_EQ(SDLK_s, c.getkey(KEY_GO_TO_SURFACE).keysym);
	EXPECT_FALSE(c.getkey(KEY_GO_TO_SURFACE).shift);
	// The later element for an action wins.
	EXPECT_EQ(2, int(c.getkey(KEY_ZOOM_MAP).keysym));
	EXPECT_TRUE(c.getkey(KEY_ZOOM_MAP).ctrl);
	// An action that the file never mentions keeps its default.
	EXPECT_EQ(SDLK_RETURN, c.getkey(KEY_CENTER_RUDDERS).keysym);

	// A binding of an action the registry never registered is skipped, not fatal.
	cfg partial;
	partial.register_key("KEY_ZOOM_MAP", SDLK_PLUS, false, false, false);
	std::ofstream(file) << "<ovix-cfg><keys><key action=\"KEY_CRASH_DIVE\" keysym=\"1\" />"
	                       "<key action=\"KEY_ZOOM_MAP\" keysym=\"2\" /></keys></ovix-cfg>";
	// The crash-dive element is counted as rejected because partial never registered that action,
	// and the action stays unregistered.
	EXPECT_EQ(1u, partial.load(file));
	EXPECT_EQ(2, int(partial.getkey(KEY_ZOOM_MAP).keysym));
	EXPECT_THROW(partial.getkey(KEY_CRASH_DIVE), error);
}

}	// namespace

TEST(keys, a_plain_character_binding_fires_however_the_keyboard_types_the_character)
{
	cfg c;
	register_default_keys(c);
	// Adds the character the key typed, which event leaves at zero.
	auto typed = [](SDLKey sym, unsigned mod, Uint16 unicode) {
		SDL_keysym ks = event(sym, mod);
		ks.unicode = unicode;
		return ks;
	};
	struct typed_case
	{
		unsigned action;
		SDL_keysym ks;
		bool expected;
		const char* what;
	};
	// Zoom fires for + whether it comes from a key of its own or from Shift and =, but not for =
	// alone, with Ctrl added, or from the keypad plus, which belongs to time scaling. Shift and 1
	// typing another character does not fire the 1 binding.
	const typed_case cases[] = {
		{KEY_ZOOM_MAP, typed(SDLK_PLUS, KMOD_NONE, '+'), true, "a key of its own (German layout)"},
		{KEY_ZOOM_MAP, typed(SDLK_EQUALS, KMOD_LSHIFT, '+'), true, "Shift and = (US layout)"},
		{KEY_ZOOM_MAP, typed(SDLK_EQUALS, KMOD_NONE, '='), false, "= alone"},
		{KEY_ZOOM_MAP, typed(SDLK_EQUALS, KMOD_LSHIFT | KMOD_LCTRL, '+'), false, "with Ctrl"},
		{KEY_ZOOM_MAP, typed(SDLK_KP_PLUS, KMOD_NONE, '+'), false, "the keypad's plus scales time"},
		{KEY_TIME_SCALE_UP, typed(SDLK_KP_PLUS, KMOD_NONE, '+'), true, "keypad plus"},
		{KEY_UNZOOM_MAP, typed(SDLK_MINUS, KMOD_NONE, '-'), true, "minus"},
		{KEY_THROTTLE_LISTEN, typed(SDLK_1, KMOD_RSHIFT, '!'), false, "Shift and 1 types another character"},
		{KEY_THROTTLE_LISTEN, typed(SDLK_AMPERSAND, KMOD_LSHIFT, '1'), true, "1 typed with Shift (French layout)"},
		{KEY_RUDDER_HARD_LEFT, typed(SDLK_LEFT, KMOD_LSHIFT, 0), true, "a binding with Shift as before"},
	};
	// The last case types no character and still matches by symbol and modifiers as a Shift
	// binding.
	for (const typed_case& t : cases)
		EXPECT_EQ(key_pressed(c, t.action, t.ks), t.expected) << t.what;
}
