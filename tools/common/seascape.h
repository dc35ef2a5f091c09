// Open sea under a clouded sky, and the side view of a U-boat: the scenery that the
// title, the loading screen and later pictures share.
#pragma once

#include <cstdint>

#include "common/canvas.h"
#include "common/raster.h"

struct sea_scene
{
	unsigned width = 1024, height = 768;
	double horizon = 460;		///< y of the horizon in pixels
	double light_x = 700, light_y = 400;	///< where the low sun breaks through
	uint32_t seed = 1;
	double cloud_cover = 0.55;	///< 0 clear, 1 overcast
	rgb sky_top = rgb::bytes(16, 20, 28);
	rgb sky_horizon = rgb::bytes(112, 110, 104);
	rgb glow = rgb::bytes(214, 160, 96);
	rgb cloud_dark = rgb::bytes(24, 26, 32);
	rgb sea_far = rgb::bytes(64, 70, 70);
	rgb sea_near = rgb::bytes(12, 18, 21);
};

// The sky and sea of the scene as an RGB picture.
raster paint_seascape(const sea_scene& s);

// A U-boat seen from the side, bow to the right, from its stern at stern_x to its bow
// stem, length pixels long, floating with its waterline at y. `rim` lights the upper
// edges (a light source behind it); foam draws the bow wave and wake.
void draw_uboat(cairo_t* cr, double stern_x, double waterline, double length,
		const rgb& body, const rgb& rim, bool foam);

// A tramp steamer seen from the side, bow to the left or right, in silhouette: for
// ships on the horizon.
void draw_merchant(cairo_t* cr, double stern_x, double waterline, double length,
		   bool bow_right, const rgb& body);
