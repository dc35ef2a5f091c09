// gen_titlebackgr: the background of the main menu and its screens: a U-boat running
// on the surface through a dark sea, a low sun breaking through storm clouds behind it.
//
// usage: gen_titlebackgr <output.jpg>
#include "common/canvas.h"
#include "common/seascape.h"
#include "common/textures.h"
#include "common/tool_main.h"

int main(int argc, char** argv)
{
	return tool_main("gen_titlebackgr", argc, argv, 1, "<output.jpg>",
			 [](const std::vector<std::string>& a) {
		sea_scene s;
		s.width = 1024;
		s.height = 768;
		s.horizon = 430;
		s.light_x = 760;
		s.light_y = 372;
		s.seed = 1942;
		s.cloud_cover = 0.62;
		canvas cv(paint_seascape(s));
		cairo_t* cr = cv.cr();
		// far off, a lone escort on the horizon
		draw_merchant(cr, 880, s.horizon + 1.5, 48, false, rgb::bytes(52, 52, 54));
		draw_uboat(cr, 110, 600, 640, rgb::bytes(17, 19, 21), rgb::bytes(226, 180, 120), true);
		vignette(cr, s.width, s.height, 0.55);
		raster r = cv.to_raster(3);
		add_grain(r, 7, 4.0);
		write_jpeg(a[0], r, 90);
	});
}
