// Any bytes after the first as the saved state of a depth charge or a gun shell (the
// "depth_charge" and "gun_shell" elements of a saved game); bit 0 of the first byte picks the
// shell ("0" a charge, "1" a shell). A state that loads must hold values the charge and the
// shell can work with, must load again once saved, and takes a few steps.
//
// Both load their model when they are made: the target runs in a window on a virtual display
// of its own (own_display.h).
#include "own_display.h"

#include "foundation/xml.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

std::unique_ptr<sea_object> make_weapon(game& gm, bool shell)
{
	if (shell)
		return std::make_unique<gun_shell>(gm);
	return std::make_unique<depth_charge>(gm);
}

/// What a charge or a shell reads of its own must be a number it can work with: the charge's
/// depth decides when it goes off, the shell hands its damage to a hull as whole points and
/// tests the path from its last position.
bool usable(const sea_object& o)
{
	if (const auto* dc = dynamic_cast<const depth_charge*>(&o))
		return std::isfinite(dc->get_explosion_depth());
	const auto& s = dynamic_cast<const gun_shell&>(o);
	return s.damage() >= 0.0 && s.damage() <= double(std::numeric_limits<unsigned>::max());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	fuzz::run_on_own_display(*argc, *argv);
	fuzz::open_window_with_weapon_models();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const bool shell = data[0] & 1;
	const char* const kind = shell ? "gun_shell" : "depth_charge";
	const std::string fn = fuzz::write_file("state.xml", data + 1, size - 1);
	fuzz::empty_game gm;
	const std::unique_ptr<sea_object> o = make_weapon(gm, shell);
	try {
		xml_doc state(fn);
		state.load();
		o->load(state.first_child());
	} catch (const error& e) {
		fuzz::require_named(e, fn);
		fuzz::drop_log();
		return 0;
	}
	if (!usable(*o)) {
		std::fprintf(stderr, "a %s state with values that are no usable numbers was accepted\n", kind);
		std::abort();
	}

	const std::string saved = fuzz::scratch_dir() + "saved.xml";
	try {
		{
			xml_doc out(saved);
			xml_elem root = out.add_child(kind);
			o->save(root);
			out.save();
		}
		xml_doc in(saved);
		in.load();
		make_weapon(gm, shell)->load(in.first_child());
	} catch (const error& e) {
		std::fprintf(stderr, "a saved %s does not load again: %s\n", kind, e.what());
		std::abort();
	}

	try {
		for (int step = 0; step < 3; ++step)
			o->simulate(0.1);
	} catch (const error&) {
		// a state that steps into a refusal
	} catch (const sea_object::is_dead_exception&) {
		// a charge that went off, a shell that fell into the sea, or one that was gone
	}
	fuzz::drop_log();
	return 0;
}
