// The free view's projection guard: whatever a view or the game hands it (an empty window, a
// visual range not yet computed, a field of view from a zoom gone too far), the frame is built
// from a perspective that exists.
#include "interface/freeview_display.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using pd = freeview_display::projection_data;

pd make(unsigned w, unsigned h, double fov, double near_z, double far_z)
{
	pd p;
	p.x = 768;
	p.y = 0;
	p.w = w;
	p.h = h;
	p.fov_x = fov;
	p.near_z = near_z;
	p.far_z = far_z;
	p.fullscreen = false;
	return p;
}

TEST(freeview_projection, usable_keeps_a_sound_projection_and_mends_every_degenerate_value)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	struct row
	{
		const char* what;
		pd in;
		unsigned w, h;
		double fov, near_z, far_z;
	};
	const row rows[] = {
		{"sound values stay", make(256, 192, 70, 1, 30000), 256, 192, 70, 1, 30000},
		{"an inset of a window narrower than 4 pixels", make(0, 0, 70, 1, 30000), 1, 1, 70, 1, 30000},
		{"no field of view", make(256, 192, 0, 1, 30000), 256, 192, 1, 1, 30000},
		{"a field of view of a half turn", make(256, 192, 180, 1, 30000), 256, 192, 179, 1, 30000},
		{"a field of view that is no number", make(256, 192, nan, 1, 30000), 256, 192, 1, 1, 30000},
		{"a near plane at the eye", make(256, 192, 70, 0, 30000), 256, 192, 70, 0.2, 30000},
		{"a visual range not yet computed", make(256, 192, 70, 1, 0), 256, 192, 70, 1, 1000},
		{"a far plane before the near one", make(256, 192, 70, 5, 2), 256, 192, 70, 5, 1000},
		{"a far plane that is no number", make(256, 192, 70, 0.2, nan), 256, 192, 70, 0.2, 1000},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		const pd u = r.in.usable();
		EXPECT_EQ(u.x, 768);
		EXPECT_EQ(u.y, 0);
		EXPECT_EQ(u.w, r.w);
		EXPECT_EQ(u.h, r.h);
		EXPECT_DOUBLE_EQ(u.fov_x, r.fov);
		EXPECT_DOUBLE_EQ(u.near_z, r.near_z);
		EXPECT_DOUBLE_EQ(u.far_z, r.far_z);
		EXPECT_FALSE(u.fullscreen);
	}
}

}
