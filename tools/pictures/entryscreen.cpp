// gen_entryscreen: the loading screen, a view through the attack periscope on a convoy
// at dusk, framed by the dark steel of the tube, with the game's title. The game prints
// its progress lines in white from the top left corner, so that part stays dark.
//
// usage: gen_entryscreen <output.png> <title font file> <text font file>
#include <cmath>

#include "common/canvas.h"
#include "common/seascape.h"
#include "common/text.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

constexpr double cx = 640, cy = 360, radius = 300;	// the periscope's field of view

void reticle(cairo_t* cr)
{
	// a thin horizontal line with range marks and a short vertical post, the way a
	// period periscope graticule looks
	cairo_save(cr);
	cairo_set_source_rgba(cr, 0.02, 0.02, 0.02, 0.85);
	cairo_set_line_width(cr, 1.4);
	cairo_move_to(cr, cx - radius, cy);
	cairo_line_to(cr, cx + radius, cy);
	cairo_stroke(cr);
	cairo_set_line_width(cr, 1.2);
	for (int i = -10; i <= 10; ++i) {
		if (i == 0)
			continue;
		double x = cx + i * 24;
		double h = (i % 5 == 0) ? 12 : 6;
		cairo_move_to(cr, x, cy - h);
		cairo_line_to(cr, x, cy);
		cairo_stroke(cr);
	}
	cairo_set_line_width(cr, 2.2);
	cairo_move_to(cr, cx, cy);
	cairo_line_to(cr, cx, cy + radius);
	cairo_stroke(cr);
	cairo_move_to(cr, cx, cy - 40);
	cairo_line_to(cr, cx, cy - radius);
	cairo_set_line_width(cr, 1.2);
	cairo_stroke(cr);
	cairo_restore(cr);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_entryscreen", argc, argv, 3, "<output.png> <title font file> <text font file>",
			 [](const std::vector<std::string>& a) {
		const unsigned w = 1024, h = 768;
		font_face title(a[1]), text(a[2]);

		// the tube around the optics: nearly black, worn steel
		metal_style m;
		m.base = rgb::bytes(20, 21, 22);
		m.cloud = 0.25;
		m.scratches = 24;
		m.tileable = false;
		canvas cv(metal_texture(w, h, 5, m));
		cairo_t* cr = cv.cr();

		// the view: dusk, a convoy on the horizon
		sea_scene s;
		s.width = w;
		s.height = h;
		s.horizon = cy - 6;
		s.light_x = cx - 150;
		s.light_y = cy - 40;
		s.seed = 1940;
		s.cloud_cover = 0.5;
		s.glow = rgb::bytes(200, 132, 84);
		canvas view(paint_seascape(s));
		cairo_t* vc = view.cr();
		rgb ship = rgb::bytes(40, 38, 40);
		draw_merchant(vc, cx - 250, s.horizon + 2, 120, false, ship);
		draw_merchant(vc, cx - 60, s.horizon + 1.5, 90, false, ship.mixed(s.sky_horizon, 0.2));
		draw_merchant(vc, cx + 90, s.horizon + 2.5, 150, false, ship);
		draw_merchant(vc, cx + 270, s.horizon + 1, 60, true, ship.mixed(s.sky_horizon, 0.35));
		reticle(vc);

		cairo_save(cr);
		cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
		cairo_clip(cr);
		cairo_set_source_surface(cr, view.surface(), 0, 0);
		cairo_paint(cr);
		// the optics darken towards their edge
		cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, radius * 0.55, cx, cy, radius);
		cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
		cairo_pattern_add_color_stop_rgba(p, 0.85, 0, 0, 0, 0.45);
		cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.95);
		cairo_set_source(cr, p);
		cairo_paint(cr);
		cairo_pattern_destroy(p);
		cairo_restore(cr);

		// the eyepiece's rim
		cairo_arc(cr, cx, cy, radius + 4, 0, 2 * M_PI);
		cairo_set_line_width(cr, 8);
		cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
		cairo_stroke(cr);
		cairo_arc(cr, cx, cy, radius + 9, 0, 2 * M_PI);
		cairo_set_line_width(cr, 2);
		cairo_set_source_rgba(cr, 0.55, 0.5, 0.42, 0.35);
		cairo_stroke(cr);

		// title in worn brass at the bottom
		double ty = 718;
		cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
		draw_text(cr, title, 64, cx + 3, ty + 3, "K E L V A N E", align::centre);
		cairo_pattern_t* brass = cairo_pattern_create_linear(0, ty - 50, 0, ty);
		cairo_pattern_add_color_stop_rgb(brass, 0, 0.86, 0.74, 0.50);
		cairo_pattern_add_color_stop_rgb(brass, 1, 0.55, 0.42, 0.24);
		cairo_set_source(cr, brass);
		draw_text(cr, title, 64, cx, ty, "K E L V A N E", align::centre);
		cairo_pattern_destroy(brass);
		cairo_set_source_rgba(cr, 0.72, 0.68, 0.60, 0.85);
		draw_text(cr, text, 17, cx, ty + 30, "A U-boat patrol in the North Atlantic, 1939 - 1945", align::centre);

		raster r = cv.to_raster(3);
		add_grain(r, 3, 3.0);
		write_png(a[0], r);
	});
}
