// Any bytes after the first as the saved state of a depth charge or a gun shell (the
// "depth_charge" and "gun_shell" elements of a saved game); bit 0 of the first byte picks the
// shell ("0" a charge, "1" a shell). A state that loads must hold values the charge and the
// shell can work with, must load again once saved, and takes a few steps.
//
// Both load their model when they are made, and the first model builds the shared model
// shaders and every model its vertex buffers, which needs a GL context: the target opens a
// small window. So that it never takes the pointer or the focus from a desktop, and runs
// where there is no display at all, it first starts itself again on a virtual X server of its
// own (the window tests' wrapper), with the same arguments.
#include "vessel_fuzz_setup.h"

#include "foundation/xml.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "support/display_options.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Set in the environment of the run on the virtual display.
const char* const own_display_marker = "KELVANE_FUZZ_OWN_DISPLAY";

[[noreturn]] void restart_on_own_display(int argc, char** argv)
{
	char self[PATH_MAX];
	const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
	if (n <= 0) {
		std::perror("weapon_state: cannot find this program");
		std::abort();
	}
	self[n] = '\0';
	std::vector<char*> args{const_cast<char*>(KELVANE_XVFB_WRAPPER), self};
	for (int i = 1; i < argc; ++i)
		args.push_back(argv[i]);
	args.push_back(nullptr);
	setenv(own_display_marker, "1", 1);
	execv(KELVANE_XVFB_WRAPPER, args.data());
	std::perror("weapon_state: cannot start the virtual display " KELVANE_XVFB_WRAPPER);
	std::abort();
}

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
	if (!std::getenv(own_display_marker))
		restart_on_own_display(*argc, *argv);
	fuzz::prepare_weapon_data(KELVANE_SHADER_DIR);
	register_display_options();
	system::create_instance(new class system(1.0, 30500.0, 640, 480, false));
	// One reference of each model for the whole run: every input finds them loaded, and no GL
	// object is made or deleted while the inputs run. (Never released: the window and its
	// context stay until the process ends.)
	objcachet<model>& models = global_data::instance().get_modelcache();
	for (const char* name : {"depth_charge.ovxml", "gun_shell.ovxml"})
		models.ref(name);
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
