// gen_screenbackgrounds: the backgrounds of the screens around a game: the load/save
// dialogue (a depth charge bursting astern of an escort), the results (a ship going down by
// the stern at dusk), the hall of fame (a U-boat on the slip of a shipyard at night) and the
// screen of a lost boat (a U-boat sinking into the dark, trailing air).
// They lie under lists and texts, so they are kept dark and quiet in the middle.
//
// usage: gen_screenbackgrounds <depthcharge|sunken_destroyer|krupp_docks|killed> <output.jpg>
#include "common/canvas.h"
#include "common/seascape.h"
#include "common/tool_main.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr unsigned width = 1024, height = 768;

/// A flat patch of foam on the sea at (x, y), r wide, seen from low (squashed by squash):
/// alpha at its middle, fading out to its rim.
void draw_foam(cairo_t* cr, double x, double y, double r, double squash, double alpha)
{
	cairo_save(cr);
	cairo_translate(cr, x, y);
	cairo_scale(cr, 1.0, squash);
	cairo_pattern_t* foam = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
	cairo_pattern_add_color_stop_rgba(foam, 0, 0.82, 0.83, 0.82, alpha);
	cairo_pattern_add_color_stop_rgba(foam, 1, 0.55, 0.58, 0.58, 0);
	cairo_set_source(cr, foam);
	cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
	cairo_fill(cr);
	cairo_pattern_destroy(foam);
	cairo_restore(cr);
}

/// A column of spray: overlapping soft discs, wider and thinner towards the top.
void draw_plume(cairo_t* cr, double x, double base, double h, double w, uint32_t seed)
{
	std::mt19937 rng(seed);
	std::uniform_real_distribution<double> u(-1.0, 1.0);
	for (int i = 0; i < 260; ++i) {
		const double t = std::pow((i % 130) / 130.0, 0.8);	// 0 at the sea, 1 at the top
		const double cx = x + u(rng) * w * (0.25 + 0.6 * t);
		const double cy = base - t * h + u(rng) * 12.0;
		const double r = w * (0.12 + 0.2 * (1.0 - t)) * (0.7 + 0.3 * u(rng));
		cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
		const double a = 0.4 * (1.0 - 0.7 * t);
		cairo_pattern_add_color_stop_rgba(p, 0, 0.86, 0.88, 0.88, a);
		cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.74, 0.76, 0);
		cairo_set_source(cr, p);
		cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
		cairo_fill(cr);
		cairo_pattern_destroy(p);
	}
	// The boiling sea at its foot.
	draw_foam(cr, x, base, w, 0.15, 0.8);
}

void depthcharge(const std::string& out)
{
	sea_scene s;
	s.horizon = 380;
	s.light_x = 300;
	s.light_y = 330;
	s.seed = 1943;
	s.cloud_cover = 0.85;
	s.glow = rgb::bytes(150, 150, 140);
	canvas cv(paint_seascape(s));
	cairo_t* cr = cv.cr();
	draw_merchant(cr, 640, s.horizon + 2, 150, false, rgb::bytes(40, 42, 46));
	draw_plume(cr, 540, s.horizon + 90, 330, 170, 7);
	draw_plume(cr, 330, s.horizon + 40, 160, 80, 11);
	vignette(cr, width, height, 0.6);
	write_jpeg(out, cv.to_raster(3), 90);
}

void sunken_destroyer(const std::string& out)
{
	sea_scene s;
	s.horizon = 450;
	s.light_x = 820;
	s.light_y = 430;
	s.seed = 1940;
	s.cloud_cover = 0.5;
	s.glow = rgb::bytes(220, 120, 70);
	canvas cv(paint_seascape(s));
	cairo_t* cr = cv.cr();
	// Down by the stern: the hull turned bow up, everything below the sea cut away.
	const double waterline = s.horizon + 70;
	cairo_save(cr);
	cairo_rectangle(cr, 0, 0, width, waterline);
	cairo_clip(cr);
	cairo_translate(cr, 330, waterline);
	cairo_rotate(cr, -0.45);
	draw_merchant(cr, -80, 0, 420, true, rgb::bytes(20, 20, 24));
	cairo_restore(cr);
	// Foam where she goes under.
	draw_foam(cr, 300, waterline + 4, 190, 0.12, 0.45);
	vignette(cr, width, height, 0.55);
	write_jpeg(out, cv.to_raster(3), 90);
}

void krupp_docks(const std::string& out)
{
	canvas cv(width, height);
	cairo_t* cr = cv.cr();
	cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
	cairo_pattern_add_color_stop_rgb(sky, 0, 0.04, 0.05, 0.08);
	cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.2, 0.17, 0.15);
	cairo_pattern_add_color_stop_rgb(sky, 1, 0.05, 0.05, 0.06);
	cairo_set_source(cr, sky);
	cairo_paint(cr);
	cairo_pattern_destroy(sky);
	const rgb iron = rgb::bytes(14, 14, 16);
	const double quay = 560;
	// Building halls along the yard.
	set_colour(cr, iron);
	for (int i = 0; i < 5; ++i) {
		const double x = i * 230 - 40, w = 200, h = 150 + 40 * (i % 2);
		cairo_move_to(cr, x, quay);
		cairo_line_to(cr, x, quay - h);
		cairo_line_to(cr, x + w / 2, quay - h - 50);
		cairo_line_to(cr, x + w, quay - h);
		cairo_line_to(cr, x + w, quay);
		cairo_close_path(cr);
		cairo_fill(cr);
	}
	// Cranes: a lattice tower and a jib each.
	cairo_set_line_width(cr, 4);
	for (const double x : {180.0, 520.0, 860.0}) {
		cairo_move_to(cr, x, quay);
		cairo_line_to(cr, x, quay - 330);
		cairo_line_to(cr, x - 160, quay - 300);
		cairo_move_to(cr, x, quay - 330);
		cairo_line_to(cr, x + 60, quay - 320);
		cairo_move_to(cr, x - 150, quay - 300);
		cairo_line_to(cr, x - 150, quay - 200);
		cairo_stroke(cr);
	}
	// The boat on the slip, lit from the yard's lamps behind.
	draw_uboat(cr, 230, quay + 10, 560, rgb::bytes(20, 21, 24), rgb::bytes(200, 150, 90), false);
	// Harbour water with the lamps' reflections.
	set_colour(cr, rgb::bytes(8, 10, 12));
	cairo_rectangle(cr, 0, quay + 10, width, height - quay - 10);
	cairo_fill(cr);
	std::mt19937 rng(1941);
	std::uniform_real_distribution<double> u(0.0, 1.0);
	for (int i = 0; i < 90; ++i) {
		set_colour(cr, rgb::bytes(200, 150, 90), 0.08 + 0.12 * u(rng));
		const double y = quay + 20 + u(rng) * (height - quay - 30);
		cairo_rectangle(cr, u(rng) * width, y, 20 + 60 * u(rng), 2);
		cairo_fill(cr);
	}
	vignette(cr, width, height, 0.5);
	write_jpeg(out, cv.to_raster(3), 90);
}

void killed(const std::string& out)
{
	canvas cv(width, height);
	cairo_t* cr = cv.cr();
	// Deep water: a faint green glow from the surface above, black below.
	cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, height);
	cairo_pattern_add_color_stop_rgb(sea, 0, 0.10, 0.20, 0.19);
	cairo_pattern_add_color_stop_rgb(sea, 0.45, 0.03, 0.07, 0.08);
	cairo_pattern_add_color_stop_rgb(sea, 1, 0.0, 0.01, 0.02);
	cairo_set_source(cr, sea);
	cairo_paint(cr);
	cairo_pattern_destroy(sea);
	// Shafts of light from the surface.
	std::mt19937 rng(1945);
	std::uniform_real_distribution<double> u(0.0, 1.0);
	for (int i = 0; i < 7; ++i) {
		const double x = 80 + 900 * u(rng), w = 20 + 50 * u(rng);
		cairo_pattern_t* shaft = cairo_pattern_create_linear(0, 0, 0, 500);
		cairo_pattern_add_color_stop_rgba(shaft, 0, 0.45, 0.6, 0.55, 0.10);
		cairo_pattern_add_color_stop_rgba(shaft, 1, 0.45, 0.6, 0.55, 0.0);
		cairo_set_source(cr, shaft);
		cairo_move_to(cr, x, 0);
		cairo_line_to(cr, x + w, 0);
		cairo_line_to(cr, x + w + 140, 500);
		cairo_line_to(cr, x + 100, 500);
		cairo_close_path(cr);
		cairo_fill(cr);
		cairo_pattern_destroy(shaft);
	}
	// The boat going down by the bow, its hull barely lit from above.
	cairo_save(cr);
	cairo_translate(cr, 520, 470);
	cairo_rotate(cr, 0.32);
	draw_uboat(cr, -330, 0, 620, rgb::bytes(6, 9, 10), rgb::bytes(40, 70, 66), false);
	cairo_restore(cr);
	// Air escaping from the hull, rising in a loose column towards the light.
	for (int i = 0; i < 220; ++i) {
		const double t = u(rng);
		const double x = 330 + 120 * u(rng) + 60 * std::sin(t * 6.0) - 40 * t;
		const double y = 420 - t * 420 + 20 * u(rng);
		const double r = 1.5 + 5.0 * u(rng) * (0.4 + t);
		set_colour(cr, rgb::bytes(150, 190, 180), 0.15 + 0.3 * u(rng));
		cairo_set_line_width(cr, 1.2);
		cairo_arc(cr, x, y, r, 0, 2 * M_PI);
		cairo_stroke(cr);
	}
	vignette(cr, width, height, 0.65);
	write_jpeg(out, cv.to_raster(3), 90);
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("gen_screenbackgrounds", argc, argv, 2, "<depthcharge|sunken_destroyer|krupp_docks|killed> <output.jpg>",
			 [](const std::vector<std::string>& a) {
		if (a[0] == "depthcharge")
			depthcharge(a[1]);
		else if (a[0] == "sunken_destroyer")
			sunken_destroyer(a[1]);
		else if (a[0] == "krupp_docks")
			krupp_docks(a[1]);
		else if (a[0] == "killed")
			killed(a[1]);
		else
			throw tool_error("unknown picture " + a[0]);
	});
}
