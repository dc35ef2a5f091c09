/*
 * Keeps four name-to-value tables, one per option type, plus key bindings by action number and
 * optional numeric ranges; registration fills them before anything reads or sets them. Text from
 * the command line or the XML file goes through set_from_text, which picks the table by name and
 * parses with the read_* helpers, then through clamp_to_range; bad values are logged and counted
 * rather than thrown. load() walks the root's children and hands the "keys" element to load_keys,
 * and save() writes every table back. load_or_create() wraps load() and fills protected_files,
 * which save() checks before writing.
 */
#include "foundation/cfg.h"

#include "foundation/error.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/xml.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

const char* const root_name = "ovix-cfg";

// The level travels as an int and is cast back to log::level, so callers pass log::level_*
// constants.
void report(int level, const std::string& text)
{
	singleton<class log>::instance().append(static_cast<log::level>(level), text);
}

/// The whole text as a finite number (blanks around it allowed).
bool read_number(const std::string& s, double& out)
{
	// strtod skips leading blanks itself: " 4.5 " gives 4.5, while "4.5x" and "" fail, and "inf"
	// or "nan" parse but are refused by isfinite.
	const char* b = s.c_str();
	char* end = nullptr;
	const double v = std::strtod(b, &end);
	if (end == b)
		return false;
	// Only trailing whitespace may follow the number; any other leftover character fails the whole
	// text.
	while (std::isspace(static_cast<unsigned char>(*end)))
		++end;
	if (*end != '\0' || !std::isfinite(v))
		return false;
	out = v;
	return true;
}

std::string lower(std::string s)
{
	for (char& c : s)
		c = char(std::tolower(static_cast<unsigned char>(c)));
	return s;
}

/// "true"/"yes" and "false"/"no" in any case, or a number (true when not 0).
bool read_bool(const std::string& s, bool& out)
{
	// Only the words are compared without case; the number fallback reads s itself, so "0.0" gives
	// false, "2" gives true and "maybe" is refused.
	const std::string l = lower(s);
	if (l == "true" || l == "yes") {
		out = true;
		return true;
	}
	if (l == "false" || l == "no") {
		out = false;
		return true;
	}
	double v;
	if (!read_number(s, v))
		return false;
	out = (v != 0.0);
	return true;
}

/// A number in the int range, cut toward zero as atoi would ("12.7" is 12).
bool read_int(const std::string& s, int& out)
{
	double v;
	// The bounds lie one past the int range so that the cut toward zero still fits: "2147483647.9"
	// gives INT_MAX, "2147483648" is refused, and "-3.9" gives -3.
	if (!read_number(s, v) || v <= double(INT_MIN) - 1.0 || v >= double(INT_MAX) + 1.0)
		return false;
	out = int(v);
	return true;
}

bool read_float(const std::string& s, float& out)
{
	double v;
	// Values beyond float's largest magnitude are refused instead of becoming infinity.
	if (!read_number(s, v) || std::fabs(v) > double(FLT_MAX))
		return false;
	out = float(v);
	return true;
}

// unknown means no table has the name; refused means the name exists but the text did not parse.
enum class set_result { set, unknown, refused };

}	// namespace

// ---------------------------------------------------------------- cfg::key

bool cfg::key::equal(const SDL_keysym& ks) const
{
	// Only the three modifier flags are compared through their masks; other bits of ks.mod do not
	// change the result.
	if (ks.sym != keysym)
		return false;
	const unsigned m = ks.mod;
	return ctrl == ((m & key_mod_ctrl_mask) != 0) && alt == ((m & key_mod_alt_mask) != 0)
	       && shift == ((m & key_mod_shift_mask) != 0);
}

std::string cfg::key::get_name() const
{
	std::string s = SDL_GetKeyName(keysym);
	// The prefixes are added in reverse, so the final order is Ctrl, Alt, Shift: ctrl and shift
	// held give "Ctrl + Shift + " followed by SDL's key name.
	if (shift)
		s = "Shift + " + s;
	if (alt)
		s = "Alt + " + s;
	if (ctrl)
		s = "Ctrl + " + s;
	return s;
}

// ---------------------------------------------------------------- options

void cfg::register_option(const std::string& name, bool value) { valb[name] = value; }
void cfg::register_option(const std::string& name, int value) { vali[name] = value; }
void cfg::register_option(const std::string& name, float value) { valf[name] = value; }
void cfg::register_option(const std::string& name, const std::string& value) { vals[name] = value; }

namespace {

template <class T>
void set_in(std::map<std::string, T>& table, const std::string& name, const T& value)
{
	// An unknown name throws instead of creating an entry, so only register_option adds names.
	auto it = table.find(name);
	if (it == table.end())
		throw error("cfg: set(), name not registered: " + name);
	it->second = value;
}

template <class T>
const T& get_in(const std::map<std::string, T>& table, const std::string& name)
{
	auto it = table.find(name);
	if (it == table.end())
		throw error("cfg: get(), name not registered: " + name);
	return it->second;
}

}	// namespace

void cfg::set(const std::string& name, bool value) { set_in(valb, name, value); }
void cfg::set(const std::string& name, int value) { set_in(vali, name, value); }
void cfg::set(const std::string& name, float value) { set_in(valf, name, value); }

void cfg::set_range(const std::string& name, double min, double max)
{
	// Only int and float options can have a range; for a name in both tables, the int value is the
	// one checked.
	if (!vali.count(name) && !valf.count(name))
		throw error("cfg: set_range(), no number option registered as " + name);
	// The negated test also refuses NaN bounds, since every comparison with NaN is false.
	if (!(min <= max))
		throw error("cfg: set_range(), empty range for " + name);
	// NaN lies outside every range.
	const double value = vali.count(name) ? double(vali.at(name)) : double(valf.at(name));
	if (!(value >= min && value <= max))
		throw error("cfg: set_range(), the value " + value_text(name) + " of " + name
		            + " lies outside its range");
	// A later call for the same name replaces the earlier range.
	ranges[name] = {min, max};
}

bool cfg::clamp_to_range(const std::string& name)
{
	const auto r = ranges.find(name);
	if (r == ranges.end())
		return false;
	const auto [lo, hi] = r->second;
	if (auto it = vali.find(name); it != vali.end()) {
		const int old = it->second;
		// Int bounds are rounded inward: a range of [0.5, 10.2] allows 1 to 10, so 12 becomes 10
		// and the call returns true.
		it->second = std::clamp(old, int(std::ceil(lo)), int(std::floor(hi)));
		return old != it->second;
	}
	if (auto it = valf.find(name); it != valf.end()) {
		// NaN compares false both ways: it becomes the lower end.
		const float old = it->second;
		it->second = old >= float(lo) ? std::min(old, float(hi)) : float(lo);
		// For a NaN that became lo, old == new is false, so this reports a change.
		return !(old == it->second);
	}
	return false;
}
void cfg::set(const std::string& name, const std::string& value) { set_in(vals, name, value); }

std::string cfg::value_text(const std::string& name) const
{
	// Bool and text options give an empty string; callers use it only for int or float options.
	if (auto it = vali.find(name); it != vali.end())
		return std::to_string(it->second);
	if (auto it = valf.find(name); it != valf.end()) {
		std::ostringstream oss;
		oss << it->second;
		return oss.str();
	}
	return std::string();
}

bool cfg::getb(const std::string& name) const { return get_in(valb, name); }
int cfg::geti(const std::string& name) const { return get_in(vali, name); }
float cfg::getf(const std::string& name) const { return get_in(valf, name); }
std::string cfg::gets(const std::string& name) const { return get_in(vals, name); }

namespace {

/// Sets the first table's option of that name from text; `problem` says why a value was refused.
set_result set_from_text(std::map<std::string, bool>& valb, std::map<std::string, int>& vali,
                         std::map<std::string, float>& valf,
                         std::map<std::string, std::string>& vals, const std::string& name,
                         const std::string& value, std::string& problem)
{
	// Tables are tried as bool, int, float, text, so a name in two tables is set in the first; the
	// read_* helpers write only on success, so a refused value leaves the option as it was.
	if (auto it = valb.find(name); it != valb.end()) {
		if (read_bool(value, it->second))
			return set_result::set;
		problem = "not a truth value (true, false, yes, no or a number)";
	} else if (auto it = vali.find(name); it != vali.end()) {
		if (read_int(value, it->second))
			return set_result::set;
		problem = "not a whole number";
	} else if (auto it = valf.find(name); it != valf.end()) {
		if (read_float(value, it->second))
			return set_result::set;
		problem = "not a number";
	} else if (auto it = vals.find(name); it != vals.end()) {
		// Text options accept any value and are never refused.
		it->second = value;
		return set_result::set;
	} else {
		return set_result::unknown;
	}
	return set_result::refused;
}

}	// namespace

bool cfg::set_str(const std::string& name, const std::string& value)
{
	std::string problem;
	switch (set_from_text(valb, vali, valf, vals, name, value, problem)) {
	case set_result::set:
		// The clamped value stays set; with a range of [1, 10], "--x=15" stores 10 and returns
		// true.
		if (clamp_to_range(name))
			report(log::level_warning, "cfg: option " + name + " = " + value + " is out of its range, "
			                               + "clamped to " + value_text(name));
		return true;
	case set_result::refused:
		report(log::level_warning, "cfg: option " + name + " keeps its value: \"" + value
		                               + "\" is " + problem);
		return false;
	// An unknown name is neither logged nor thrown; the caller only sees false.
	case set_result::unknown:
		break;
	}
	return false;
}

void cfg::parse_value(const std::string& arg)
{
	// At least one character must follow "--"; "--" alone and "-x" are ignored.
	if (arg.size() <= 2 || arg.compare(0, 2, "--") != 0)
		return;
	const std::string rest = arg.substr(2);
	const std::string::size_type eq = rest.find('=');
	// The split is at the first '=', so a value may itself contain '='. Without '=', a leading
	// "no" turns the rest into false: "--nosound" sets sound false, "--sound" sets it true.
	if (eq != std::string::npos)
		set_str(rest.substr(0, eq), rest.substr(eq + 1));
	else if (rest.compare(0, 2, "no") == 0)
		set_str(rest.substr(2), "false");
	else
		set_str(rest, "true");
}

// ---------------------------------------------------------------- key bindings

void cfg::register_key(const std::string& name, SDLKey keysym, bool ctrl, bool alt, bool shift)
{
	// Results of key_number_of at or above NR_OF_KEY_COMMANDS mean the name is no action.
	const unsigned nr = key_number_of(name);
	if (nr >= NR_OF_KEY_COMMANDS)
		throw error("register_key with invalid name " + name);
	valk[nr] = key(name, keysym, ctrl, alt, shift);
}

void cfg::set_key(unsigned nr, SDLKey keysym, bool ctrl, bool alt, bool shift)
{
	auto it = valk.find(nr);
	if (it == valk.end())
		throw error("cfg: set_key(), key number not registered: " + std::to_string(nr));
	// The action name set at registration stays as it is.
	it->second.keysym = keysym;
	it->second.ctrl = ctrl;
	it->second.alt = alt;
	it->second.shift = shift;
}

cfg::key cfg::getkey(unsigned nr) const
{
	auto it = valk.find(nr);
	if (it == valk.end())
		throw error("cfg: getkey(), key number not registered: " + std::to_string(nr));
	// Returned by value, so later set_key calls do not change the caller's copy.
	return it->second;
}

unsigned cfg::load_keys(const xml_elem& keys)
{
	unsigned problems = 0;
	// Logs with the document name and counts; each entry counts at most once, because every
	// refusal is followed by continue or break.
	auto refuse = [&](const std::string& action, const std::string& why) {
		report(log::level_warning, "cfg: key binding " + action + " keeps its value: " + why
		                               + ", file: " + keys.doc_name());
		++problems;
	};
	for (xml_elem::iterator it = keys.iterate("key"); !it.end(); it.next()) {
		const xml_elem k = it.elem();
		const std::string action = k.attr("action");
		const unsigned nr = key_number_of(action);
		if (nr >= NR_OF_KEY_COMMANDS) {
			refuse("\"" + action + "\"", "no such action");
			continue;
		}
		// A real action that was never registered would make set_key throw, so it is refused here.
		if (valk.find(nr) == valk.end()) {
			refuse(action, "action not registered");
			continue;
		}
		double sym = 0;
		// The keysym must be a whole number in [0, SDLK_LAST): "65" passes, while "65.5", "-1" or
		// a missing attribute are refused.
		if (!k.has_attr("keysym") || !read_number(k.attr("keysym"), sym) || sym < 0
		    || sym >= double(SDLK_LAST) || sym != std::floor(sym)) {
			refuse(action, "keysym \"" + k.attr("keysym") + "\" is no SDL key number");
			continue;
		}
		// A missing modifier attribute means false, not the binding's current flag.
		bool mods[3] = {false, false, false};
		const char* const mod_names[3] = {"ctrl", "alt", "shift"};
		bool mods_ok = true;
		for (unsigned i = 0; i < 3; ++i)
			if (k.has_attr(mod_names[i]) && !read_bool(k.attr(mod_names[i]), mods[i])) {
				refuse(action, std::string(mod_names[i]) + " \"" + k.attr(mod_names[i])
				                   + "\" is not a truth value");
				mods_ok = false;
				break;
			}
		if (!mods_ok)
			continue;
		// Reached only after every check, so set_key finds the binding.
		set_key(nr, SDLKey(int(sym)), mods[0], mods[1], mods[2]);
	}
	return problems;
}

// ---------------------------------------------------------------- the file

unsigned cfg::load(const std::string& filename)
{
	// load() or child() throw for an unreadable file or wrong root before any option is touched.
	xml_doc doc(filename);
	doc.load();
	const xml_elem root = doc.child(root_name);
	unsigned problems = 0;
	for (xml_elem::iterator it = root.iterate(); !it.end(); it.next()) {
		const xml_elem e = it.elem();
		const std::string name = e.get_name();
		if (name == "keys") {
			problems += load_keys(e);
			continue;
		}
		std::string problem;
		set_result r = set_result::unknown;
		// An element without a value attribute is refused as "missing" only when its name is
		// registered; otherwise it is unknown.
		if (e.has_attr("value")) {
			r = set_from_text(valb, vali, valf, vals, name, e.attr("value"), problem);
		} else if (valb.count(name) || vali.count(name) || valf.count(name) || vals.count(name)) {
			r = set_result::refused;
			problem = "missing";
		}
		// Unclamped values are not logged; clamped ones are logged but not counted as problems.
		if (r == set_result::set && clamp_to_range(name)) {
			report(log::level_warning, "cfg: option " + name + " = " + e.attr("value")
			                               + " is out of its range, clamped to " + value_text(name)
			                               + ", file: " + filename);
		} else if (r == set_result::refused) {
			report(log::level_warning, "cfg: option " + name + " keeps its value: \""
			                               + e.attr("value") + "\" is " + problem
			                               + ", file: " + filename);
			++problems;
		} else if (r == set_result::unknown) {
			// Options of older versions end up here; the next save drops them. Nothing
			// of the user's is lost, so the file counts as read whole.
			report(log::level_info, "cfg: unknown option " + name + " ignored, file: " + filename);
		}
	}
	return problems;
}

void cfg::save(const std::string& filename) const
{
	// Checked before the document is built, so nothing is written for a protected file.
	for (const std::string& p : protected_files)
		if (p == filename)
			throw error("cfg: not saving over the damaged configuration file " + filename
			            + ", no backup of it could be made");
	xml_doc doc(filename);
	xml_elem root = doc.add_child(root_name);
	// std::map iterates in name order, so each type's options come out sorted.
	for (const auto& [name, v] : valb)
		root.add_child(name).set_attr(v, "value");
	for (const auto& [name, v] : vali)
		root.add_child(name).set_attr(v, "value");
	for (const auto& [name, v] : valf)
		root.add_child(name).set_attr(double(v), "value");
	for (const auto& [name, v] : vals)
		root.add_child(name).set_attr(v, "value");
	xml_elem keys = root.add_child("keys");
	// Bindings come out in action-number order with every modifier written, so load_keys reads
	// them back without falling back to false.
	for (const auto& [nr, k] : valk) {
		xml_elem e = keys.add_child("key");
		e.set_attr(k.action, "action");
		e.set_attr(int(k.keysym), "keysym");
		e.set_attr(k.ctrl, "ctrl");
		e.set_attr(k.alt, "alt");
		e.set_attr(k.shift, "shift");
	}
	doc.save();
}

bool cfg::load_or_create(const std::string& filename)
{
	namespace fs = std::filesystem;
	std::error_code ec;
	// When exists() itself fails, ec is set and this branch is skipped; load() then fails and the
	// file is treated as damaged.
	if (!fs::exists(filename, ec) && !ec) {
		try {
			const fs::path dir = fs::path(filename).parent_path();
			// A bare file name has an empty parent and needs no folder; if the folders cannot be
			// made, save() fails below and that is logged.
			if (!dir.empty())
				fs::create_directories(dir, ec);
			save(filename);
		} catch (const std::exception& e) {
			report(log::level_error, std::string("cfg: could not create the configuration file: ")
			                             + e.what());
		}
		// True even when the defaults could not be saved.
		return true;
	}

	unsigned problems = 0;
	std::string failure;
	try {
		// Exceptions become failure text, so a damaged file never escapes this function.
		problems = load(filename);
	} catch (const std::exception& e) {
		failure = e.what();
	}
	if (failure.empty() && problems == 0)
		return true;

	if (!failure.empty())
		report(log::level_error, "cfg: configuration file " + filename
		                             + " could not be read, all settings keep their defaults: "
		                             + failure);
	else
		report(log::level_error, "cfg: configuration file " + filename + " has "
		                             + std::to_string(problems)
		                             + " entries that could not be read; they keep their defaults");

	// Keep the user's text: the next save writes the registry over the file.
	const std::string backup = filename + ".bak";
	// overwrite_existing replaces an older backup; "config" is copied to "config.bak".
	fs::copy_file(filename, backup, fs::copy_options::overwrite_existing, ec);
	if (!ec) {
		report(log::level_warning, "cfg: the damaged configuration file was copied to " + backup);
	} else {
		// Only when the copy fails; from then on save() throws for this name.
		protected_files.push_back(filename);
		report(log::level_error, "cfg: could not copy the damaged configuration file to " + backup
		                             + " (" + ec.message() + "); it will not be overwritten");
	}
	// False both when reading failed and when entries were refused.
	return false;
}
