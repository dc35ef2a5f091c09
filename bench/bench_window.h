// The window that the drawing benchmarks share: opened on first use at 1024 x 768 over the
// assembled data directory (KELVANE_DATA_DIR, or the build's own), with the display and
// texture options registered at their defaults. Without an X display it is null and the
// benchmark skips itself.
#pragma once

#include "render/system.h"

#include "support/display_options.h"

#include "foundation/datadirs.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace bench_window {

/// The window, opened on first use; null without a display. Extra options a benchmark needs
/// are registered before the first call.
inline class system* window()
{
	static bool tried = false;
	if (!tried) {
		tried = true;
		// KELVANE_DATA_DIR may name another build's assembled data (ending in "/").
		const char* dir = std::getenv("KELVANE_DATA_DIR");
		set_data_dir(dir ? dir : KELVANE_TEST_DATA_DIR);
		register_display_options();
		try {
			system::create_instance(new class system(1.0, 30500.0, 1024, 768, false));
		} catch (const std::exception& e) {
			std::fprintf(stderr, "no window: %s\n", e.what());
			return nullptr;
		}
	}
	return system::instance_ptr();
}

/// The whole window as the view: a 70-degree perspective out to 30.5 km, and a model-view
/// looking north, `down_deg` degrees below the horizon.
inline void look_north(float down_deg)
{
	glViewport(0, 0, 1024, 768);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	system::gl_perspective_fovx(70, 1024.0 / 768, 1.0, 30500.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glRotatef(down_deg - 90, 1, 0, 0);
}

}
