// A window for the fuzz targets whose objects load models (depth charges, gun shells, the
// splashes of shells): the first model builds the shared model shaders and every model its
// vertex buffers, which needs a GL context. So that such a target never takes the pointer or
// the focus from a desktop, and runs where there is no display at all, it first starts itself
// again on a virtual X server of its own (the window tests' wrapper), with the same arguments.
// The target is compiled with KELVANE_SHADER_DIR and KELVANE_XVFB_WRAPPER (fuzz/CMakeLists.txt).
#pragma once

#include "vessel_fuzz_setup.h"

#include "render/system.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "support/display_options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace fuzz {

/// Set in the environment of the run on the virtual display.
inline const char* const own_display_marker = "KELVANE_FUZZ_OWN_DISPLAY";

/// Starts this program again on a virtual display of its own, unless it runs there already.
inline void run_on_own_display(int argc, char** argv)
{
	if (std::getenv(own_display_marker))
		return;
	char self[PATH_MAX];
	const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
	if (n <= 0) {
		std::perror("fuzz target: cannot find this program");
		std::abort();
	}
	self[n] = '\0';
	std::vector<char*> args{const_cast<char*>(KELVANE_XVFB_WRAPPER), self};
	for (int i = 1; i < argc; ++i)
		args.push_back(argv[i]);
	args.push_back(nullptr);
	setenv(own_display_marker, "1", 1);
	execv(KELVANE_XVFB_WRAPPER, args.data());
	std::perror("fuzz target: cannot start the virtual display " KELVANE_XVFB_WRAPPER);
	std::abort();
}

/// The weapons' data and a small window with the program's shaders and the window tests'
/// display options. One reference of each weapon model is held for the whole run: every
/// input finds them loaded, and no GL object is made or deleted while the inputs run. (Never
/// released: the window and its context stay until the process ends.)
inline void open_window_with_weapon_models()
{
	prepare_weapon_data(KELVANE_SHADER_DIR);
	register_display_options();
	system::create_instance(new class system(1.0, 30500.0, 640, 480, false));
	objcachet<model>& models = global_data::instance().get_modelcache();
	for (const char* name : {"depth_charge.ovxml", "gun_shell.ovxml"})
		models.ref(name);
}

} // namespace fuzz
