// The keyboard commands a player may reassign. Code names an action by its number, the
// configuration file by its name, so both columns of `key_names` are fixed for good.
#pragma once

#include <SDL_keyboard.h>
#include <SDL_keysym.h>

#include <string>

class cfg;

enum key_command : unsigned {
	KEY_ZOOM_MAP,
	KEY_UNZOOM_MAP,
	KEY_SHOW_GAUGES_SCREEN,
	KEY_SHOW_PERISCOPE_SCREEN,
	KEY_SHOW_UZO_SCREEN,
	KEY_SHOW_BRIDGE_SCREEN,
	KEY_SHOW_MAP_SCREEN,
	KEY_SHOW_TORPEDO_SCREEN,
	KEY_SHOW_DAMAGE_CONTROL_SCREEN,
	KEY_SHOW_LOGBOOK_SCREEN,
	KEY_SHOW_SUCCESS_RECORDS_SCREEN,
	KEY_SHOW_FREEVIEW_SCREEN,
	KEY_RUDDER_LEFT,
	KEY_RUDDER_HARD_LEFT,
	KEY_RUDDER_RIGHT,
	KEY_RUDDER_HARD_RIGHT,
	KEY_RUDDER_UP,
	KEY_RUDDER_HARD_UP,
	KEY_RUDDER_DOWN,
	KEY_RUDDER_HARD_DOWN,
	KEY_CENTER_RUDDERS,
	KEY_THROTTLE_LISTEN,
	KEY_THROTTLE_SLOW,
	KEY_THROTTLE_HALF,
	KEY_THROTTLE_FULL,
	KEY_THROTTLE_FLANK,
	KEY_THROTTLE_STOP,
	KEY_THROTTLE_REVERSE,
	KEY_THROTTLE_REVERSEHALF,
	KEY_THROTTLE_REVERSEFULL,
	KEY_FIRE_TUBE_1,
	KEY_FIRE_TUBE_2,
	KEY_FIRE_TUBE_3,
	KEY_FIRE_TUBE_4,
	KEY_FIRE_TUBE_5,
	KEY_FIRE_TUBE_6,
	KEY_SELECT_TARGET,
	KEY_SCOPE_UP_DOWN,
	KEY_CRASH_DIVE,
	KEY_GO_TO_SNORKEL_DEPTH,
	KEY_TOGGLE_SNORKEL,
	KEY_SET_HEADING_TO_VIEW,
	KEY_IDENTIFY_TARGET,
	KEY_GO_TO_PERISCOPE_DEPTH,
	KEY_GO_TO_SURFACE,
	KEY_FIRE_TORPEDO,
	KEY_SET_VIEW_TO_HEADING,
	KEY_TOGGLE_ZOOM_OF_VIEW,
	KEY_TURN_VIEW_LEFT,
	KEY_TURN_VIEW_LEFT_FAST,
	KEY_TURN_VIEW_RIGHT,
	KEY_TURN_VIEW_RIGHT_FAST,
	KEY_TIME_SCALE_UP,
	KEY_TIME_SCALE_DOWN,
	KEY_FIRE_DECK_GUN,
	KEY_TOGGLE_RELATIVE_BEARING,
	KEY_TOGGLE_MAN_DECK_GUN,
	KEY_SHOW_TDC_SCREEN,
	KEY_TOGGLE_POPUP,
	KEY_SHOW_TORPSETUP_SCREEN,
	KEY_SHOW_TORPEDO_CAMERA,
	KEY_TAKE_SCREENSHOT,
	NR_OF_KEY_COMMANDS	// the number of actions, 62
};

/// One row of `key_names`.
struct key_name
{
	unsigned nr;
	const char* name;
};

/// The 62 actions in number order (each row's number equals its position), then {0, nullptr}.
extern const key_name key_names[NR_OF_KEY_COMMANDS + 1];

/// The number of the action with exactly this name (case-sensitive); NR_OF_KEY_COMMANDS
/// when no action has it.
unsigned key_number_of(const std::string& name);

/// The SDL 1.2 modifier bits that count as each modifier of a binding. Alt includes the
/// Mode key (AltGr); Num Lock, Caps Lock and the Meta keys never take part.
constexpr unsigned key_mod_ctrl_mask = KMOD_LCTRL | KMOD_RCTRL;
constexpr unsigned key_mod_alt_mask = KMOD_LALT | KMOD_RALT | KMOD_MODE;
constexpr unsigned key_mod_shift_mask = KMOD_LSHIFT | KMOD_RSHIFT;

/// A default binding as the start-up registers it. No default needs Ctrl or Alt.
struct key_default
{
	SDLKey keysym;
	bool shift;
};

/// The default key of every action, indexed by action number.
extern const key_default key_defaults[NR_OF_KEY_COMMANDS];

/// Registers all 62 actions with their default keys, in number order.
void register_default_keys(cfg& c);

/// Whether a key-down event gives the binding of `action` in `c`: its key with exactly its
/// modifiers (cfg::key::equal), or, for a binding of a printable character without modifiers,
/// that character as the keyboard typed it (the event's unicode, which SDL fills in with
/// unicode translation on). So "+" works where the keyboard types it with Shift on "=", and
/// "1" where it needs Shift, while Ctrl or Alt still keep a plain binding from firing. Keypad
/// keys are left to their own bindings (the keypad plus scales time).
bool key_pressed(const cfg& c, unsigned action, const SDL_keysym& ks);
