// The process-wide registry of named settings: bool, int, float and text options and the
// key bindings, read from and written to one XML file (root "ovix-cfg"). Every option is
// registered with its type and default before anything reads or sets it.
#pragma once

#include "foundation/singleton.h"

#include <SDL_keyboard.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class xml_elem;

class cfg : public singleton<cfg>
{
public:
	/// One key binding: an SDL key and whether Ctrl, Alt and Shift must be held.
	struct key
	{
		std::string action;	// the action's name in key_names
		SDLKey keysym = SDLKey(0);
		bool ctrl = false;
		bool alt = false;
		bool shift = false;

		key() = default;
		key(std::string action_, SDLKey keysym_, bool ctrl_, bool alt_, bool shift_)
			: action(std::move(action_)), keysym(keysym_), ctrl(ctrl_), alt(alt_), shift(shift_) {}

		/// True when the event's key is ours and each modifier is held exactly when we
		/// need it (Num Lock, Caps Lock and Meta are ignored).
		bool equal(const SDL_keysym& ks) const;
		/// "Ctrl + ", "Alt + ", "Shift + " as needed, then SDL's name of the key.
		std::string get_name() const;
	};

	cfg() = default;
	~cfg() = default;
	cfg(const cfg&) = delete;
	cfg& operator=(const cfg&) = delete;

	/// Creates the option or overwrites the value of an existing one of that type.
	void register_option(const std::string& name, bool value);
	void register_option(const std::string& name, int value);
	void register_option(const std::string& name, float value);
	void register_option(const std::string& name, const std::string& value);
	/// Keeps string literals away from the bool overload.
	void register_option(const std::string& name, const char* value)
	{
		register_option(name, std::string(value));
	}

	/// Sets a registered option; each looks only in its own type's table and throws
	/// `error` when the name is not there.
	void set(const std::string& name, bool value);
	void set(const std::string& name, int value);
	void set(const std::string& name, float value);
	void set(const std::string& name, const std::string& value);
	void set(const std::string& name, const char* value) { set(name, std::string(value)); }

	/// Limits a registered int or float option to [min, max] for values read from text:
	/// the configuration file and set_str (the command line's "--name=value"); such values
	/// are clamped, which is logged. set() is the program's own and stays unchecked. Call it
	/// right after registering: the default must lie inside, or a first start would begin
	/// with a value the option screens cannot show. Throws `error` for a name that is no
	/// number option, an empty range, or a current value outside the range.
	void set_range(const std::string& name, double min, double max);

	/// The value of a registered option of that type; throws `error` when there is none.
	bool getb(const std::string& name) const;
	int geti(const std::string& name) const;
	float getf(const std::string& name) const;
	std::string gets(const std::string& name) const;

	/// Sets the option of that name (looked up in the bool, int, float, text tables in
	/// that order) from text. A value that does not read as the option's type (letters
	/// for a number, "maybe" for a bool) is refused: the option keeps its value and the
	/// refusal goes to the log. False when no table has the name or the value was refused.
	bool set_str(const std::string& name, const std::string& value);
	/// A command-line argument "--name=value", "--name" (true) or "--noname" (false);
	/// anything else is ignored.
	void parse_value(const std::string& arg);

	/// Reads a configuration file over the current values. Throws `xml_error` when the file
	/// is missing or not XML and `xml_elem_error` when it has no root "ovix-cfg"; then
	/// nothing has changed. Entries that cannot be read (a value of the wrong type, a
	/// binding of an unknown or unregistered action, a key number out of range) keep their
	/// current value and are listed in the log. Returns the number of such entries. Options
	/// no longer registered are logged and dropped; they do not count.
	unsigned load(const std::string& filename);
	/// Writes every option, grouped by type and sorted by name, then the key bindings.
	/// Throws `xml_error` when the file cannot be written, and `error` for a file that
	/// load_or_create found damaged and could not back up (see there).
	void save(const std::string& filename) const;

	/// The start-up's reading of the user's file; never throws for a damaged file.
	/// - missing file: the defaults are saved to it (errors doing so are logged);
	/// - file read whole: as load();
	/// - damaged file (not XML, wrong root, entries that cannot be read): the problem goes
	///   to the log, everything that could not be read keeps its default, and the damaged
	///   file is copied to filename + ".bak" (e.g. "config.bak") so that the next save
	///   cannot lose the user's text. When that copy cannot be made, save() refuses to
	///   write over the file for the rest of the run.
	/// Returns true when the file was read whole (or created).
	bool load_or_create(const std::string& filename);

	/// Registers the action `name` (one of key_names) with that binding, overwriting an
	/// earlier one; throws `error` for a name that is no action.
	void register_key(const std::string& name, SDLKey keysym, bool ctrl, bool alt, bool shift);
	/// Changes the key and modifiers of a registered binding; its action name stays.
	void set_key(unsigned nr, SDLKey keysym, bool ctrl, bool alt, bool shift);
	/// A copy of a registered binding; throws `error` when there is none.
	key getkey(unsigned nr) const;

private:
	/// Clamps the option to its range, if it has one; true when the value changed.
	bool clamp_to_range(const std::string& name);
	/// An int or float option's value as text, for the log.
	std::string value_text(const std::string& name) const;
	/// Reads the "keys" element; returns the number of entries it could not read.
	unsigned load_keys(const xml_elem& keys);

	std::map<std::string, bool> valb;
	std::map<std::string, int> vali;
	std::map<std::string, float> valf;
	std::map<std::string, std::string> vals;
	std::map<unsigned, key> valk;
	std::map<std::string, std::pair<double, double>> ranges;  // option name -> [min, max]
	/// Files found damaged that could not be backed up; save() will not overwrite them.
	std::vector<std::string> protected_files;
};
