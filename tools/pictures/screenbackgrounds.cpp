// gen_screenbackgrounds: the backgrounds of the screens around a game: the load/save
// dialogue (a depth charge bursting astern of an escort), the results (a ship going down by
// the stern at dusk), the hall of fame (a U-boat on the slip of a shipyard at night) and the
// screen of a lost boat (a U-boat sinking into the dark, trailing air), and the screens before
// a single mission: the historical missions (a four-engined flying boat on patrol over the
// sea), the convoy battle (a man at the periscope in the dim conning tower) and the choice of
// commander (a dim wardroom), and the vessel viewer's (three U-boats leaving harbour in line
// ahead at dusk). They lie under lists, texts and models, so they are kept dark and quiet in
// the middle.
// The commander's photographs (player_photo<n>, a JPEG with a PNG that cuts its corners) are
// drawn here too: officers who never lived.
//
// usage: gen_screenbackgrounds <depthcharge|sunken_destroyer|krupp_docks|killed|sunderland|
//                               scopewatcher|playerselection_background|threesubs> <output.jpg>
//        gen_screenbackgrounds player_photo <number> <output.jpg> <output.png>
#include "common/canvas.h"
#include "common/noise.h"
#include "common/portrait.h"
#include "common/seascape.h"
#include "common/tool_main.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr unsigned width = 1024, height = 768;

/// Darkens the picture round (x, y): by `alpha` within `inner` pixels, fading to nothing at
/// 560, so that lists and texts laid over the middle stay readable.
void darken_round(cairo_t* cr, double x, double y, double inner, double alpha)
{
	cairo_pattern_t* veil = cairo_pattern_create_radial(x, y, inner, x, y, 560);
	cairo_pattern_add_color_stop_rgba(veil, 0, 0, 0, 0, alpha);
	cairo_pattern_add_color_stop_rgba(veil, 1, 0, 0, 0, 0.0);
	cairo_set_source(cr, veil);
	cairo_paint(cr);
	cairo_pattern_destroy(veil);
}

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
	rng draws(seed);
	auto u = [&draws] { return draws.range(-1.0, 1.0); };
	for (int i = 0; i < 260; ++i) {
		const double t = std::pow((i % 130) / 130.0, 0.8);	// 0 at the sea, 1 at the top
		const double cx = x + u() * w * (0.25 + 0.6 * t);
		const double cy = base - t * h + u() * 12.0;
		const double r = w * (0.12 + 0.2 * (1.0 - t)) * (0.7 + 0.3 * u());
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
	rng draws(1941);
	auto u = [&draws] { return draws.range(0.0, 1.0); };
	for (int i = 0; i < 90; ++i) {
		set_colour(cr, rgb::bytes(200, 150, 90), 0.08 + 0.12 * u());
		const double y = quay + 20 + u() * (height - quay - 30);
		const double x = u() * width;
		cairo_rectangle(cr, x, y, 20 + 60 * u(), 2);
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
	rng draws(1945);
	auto u = [&draws] { return draws.range(0.0, 1.0); };
	for (int i = 0; i < 7; ++i) {
		const double x = 80 + 900 * u(), w = 20 + 50 * u();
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
		const double t = u();
		const double x = 330 + 120 * u() + 60 * std::sin(t * 6.0) - 40 * t;
		const double y = 420 - t * 420 + 20 * u();
		const double r = 1.5 + 5.0 * u() * (0.4 + t);
		set_colour(cr, rgb::bytes(150, 190, 180), 0.15 + 0.3 * u());
		cairo_set_line_width(cr, 1.2);
		cairo_arc(cr, x, y, r, 0, 2 * M_PI);
		cairo_stroke(cr);
	}
	vignette(cr, width, height, 0.65);
	write_jpeg(out, cv.to_raster(3), 90);
}


/// A four-engined flying boat seen from the side and a little below, nose to the left, length
/// pixels from nose to tail at (x, y) (y the hull's keel under the wing): dark against the sky,
/// rim lit from above.
void draw_flying_boat(cairo_t* cr, double x, double y, double length, const rgb& body, const rgb& rim)
{
	const double l = length;
	cairo_save(cr);
	cairo_translate(cr, x, y);
	// The deep hull: a blunt bow, the keel's step under the wing, the tail sweeping up.
	cairo_move_to(cr, 0, -0.07 * l);
	cairo_curve_to(cr, 0.0, -0.13 * l, 0.05 * l, -0.17 * l, 0.12 * l, -0.175 * l);
	cairo_line_to(cr, 0.62 * l, -0.165 * l);
	cairo_curve_to(cr, 0.8 * l, -0.15 * l, 0.93 * l, -0.13 * l, 1.0 * l, -0.12 * l);
	cairo_line_to(cr, 1.0 * l, -0.095 * l);
	cairo_curve_to(cr, 0.85 * l, -0.085 * l, 0.7 * l, -0.06 * l, 0.5 * l, -0.015 * l);
	cairo_line_to(cr, 0.48 * l, 0.0);
	cairo_line_to(cr, 0.1 * l, 0.0);
	cairo_curve_to(cr, 0.04 * l, 0.0, 0.0, -0.03 * l, 0, -0.07 * l);
	cairo_close_path(cr);
	set_colour(cr, body);
	cairo_fill_preserve(cr);
	set_colour(cr, rim, 0.5);
	cairo_set_line_width(cr, 1.5);
	cairo_stroke(cr);
	// The cockpit's windows and the row of portholes along the hull.
	set_colour(cr, rim, 0.6);
	cairo_move_to(cr, 0.1 * l, -0.165 * l);
	cairo_line_to(cr, 0.17 * l, -0.185 * l);
	cairo_line_to(cr, 0.2 * l, -0.17 * l);
	cairo_close_path(cr);
	cairo_fill(cr);
	for (int i = 0; i < 6; ++i) {
		cairo_arc(cr, (0.28 + 0.05 * i) * l, -0.11 * l, 0.006 * l, 0, 2 * M_PI);
		cairo_fill(cr);
	}
	// The tall fin and the tailplane.
	set_colour(cr, body);
	cairo_move_to(cr, 0.8 * l, -0.15 * l);
	cairo_line_to(cr, 0.88 * l, -0.33 * l);
	cairo_line_to(cr, 0.96 * l, -0.34 * l);
	cairo_line_to(cr, 1.0 * l, -0.12 * l);
	cairo_close_path(cr);
	cairo_fill(cr);
	cairo_move_to(cr, 0.84 * l, -0.2 * l);
	cairo_line_to(cr, 1.02 * l, -0.215 * l);
	cairo_line_to(cr, 1.02 * l, -0.195 * l);
	cairo_line_to(cr, 0.86 * l, -0.18 * l);
	cairo_close_path(cr);
	cairo_fill(cr);
	// The high wing on the hull's back, seen a little from below so its underside shows, with
	// the struts of the floats under its tips.
	set_colour(cr, body);
	cairo_move_to(cr, -0.3 * l, -0.2 * l);
	cairo_line_to(cr, 0.95 * l, -0.195 * l);
	cairo_line_to(cr, 0.94 * l, -0.168 * l);
	cairo_line_to(cr, -0.29 * l, -0.172 * l);
	cairo_close_path(cr);
	cairo_fill(cr);
	cairo_set_line_width(cr, std::max(1.0, 0.006 * l));
	for (double fx : {-0.2, 0.9}) {
		cairo_move_to(cr, fx * l, -0.17 * l);
		cairo_line_to(cr, fx * l, -0.11 * l);
		cairo_stroke(cr);
		cairo_save(cr);
		cairo_translate(cr, fx * l, -0.1 * l);
		cairo_scale(cr, 0.05 * l, 0.014 * l);
		cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
		cairo_restore(cr);
		cairo_fill(cr);
	}
	// Four engines hung forward of the wing, their propellers a faint blur.
	for (double ex : {-0.1, 0.1, 0.56, 0.76}) {
		set_colour(cr, body);
		rounded_rect(cr, ex * l, -0.207 * l, 0.13 * l, 0.04 * l, 0.018 * l);
		cairo_fill_preserve(cr);
		set_colour(cr, rim, 0.45);
		cairo_set_line_width(cr, 1.2);
		cairo_stroke(cr);
		set_colour(cr, rim, 0.25);
		cairo_save(cr);
		cairo_translate(cr, ex * l - 0.006 * l, -0.187 * l);
		cairo_scale(cr, 0.01 * l, 0.075 * l);
		cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
		cairo_restore(cr);
		cairo_fill(cr);
	}
	// The light on the upper edges of the wing and the fin.
	set_colour(cr, rim, 0.55);
	cairo_set_line_width(cr, 1.2);
	cairo_move_to(cr, -0.3 * l, -0.2 * l);
	cairo_line_to(cr, 0.95 * l, -0.195 * l);
	cairo_move_to(cr, 0.8 * l, -0.15 * l);
	cairo_line_to(cr, 0.88 * l, -0.33 * l);
	cairo_line_to(cr, 0.96 * l, -0.34 * l);
	cairo_stroke(cr);
	cairo_restore(cr);
}

void sunderland(const std::string& out)
{
	sea_scene s;
	s.horizon = 560;
	s.light_x = 250;
	s.light_y = 520;
	s.seed = 1942;
	s.cloud_cover = 0.75;
	s.glow = rgb::bytes(170, 150, 120);
	canvas cv(paint_seascape(s));
	cairo_t* cr = cv.cr();
	// The patrol aircraft high on the right, heading out over the sea; a convoy's smudge far off.
	draw_flying_boat(cr, 600, 380, 340, rgb::bytes(26, 28, 32), rgb::bytes(190, 180, 160));
	draw_merchant(cr, 150, s.horizon + 1, 60, true, rgb::bytes(40, 42, 46));
	draw_merchant(cr, 240, s.horizon + 1, 45, true, rgb::bytes(44, 46, 50));
	vignette(cr, width, height, 0.6);
	// Keep the middle, where the lists lie, subdued.
	darken_round(cr, 512, 400, 100, 0.35);
	write_jpeg(out, cv.to_raster(3), 90);
}

void scopewatcher(const std::string& out)
{
	canvas cv(width, height);
	cairo_t* cr = cv.cr();
	// The conning tower in the dim red of the night lighting.
	cairo_pattern_t* room = cairo_pattern_create_radial(760, 300, 40, 700, 380, 760);
	cairo_pattern_add_color_stop_rgb(room, 0, 0.30, 0.10, 0.07);
	cairo_pattern_add_color_stop_rgb(room, 0.5, 0.11, 0.04, 0.03);
	cairo_pattern_add_color_stop_rgb(room, 1, 0.02, 0.01, 0.01);
	cairo_set_source(cr, room);
	cairo_paint(cr);
	cairo_pattern_destroy(room);
	// Curved hull frames and pipes behind.
	const rgb steel = rgb::bytes(30, 14, 12);
	set_colour(cr, steel);
	cairo_set_line_width(cr, 14);
	for (int i = 0; i < 4; ++i) {
		const double x = 80 + 260 * i;
		cairo_move_to(cr, x - 60, 0);
		cairo_curve_to(cr, x, 250, x, 500, x - 60, height);
		cairo_stroke(cr);
	}
	cairo_set_line_width(cr, 6);
	for (int i = 0; i < 3; ++i) {
		cairo_move_to(cr, 0, 60 + 22 * i);
		cairo_line_to(cr, width, 70 + 22 * i);
		cairo_stroke(cr);
	}
	// The periscope's tube coming down from the deckhead, its eyepiece box with the handles.
	const double px = 760;
	cairo_pattern_t* tube = cairo_pattern_create_linear(px - 30, 0, px + 30, 0);
	cairo_pattern_add_color_stop_rgb(tube, 0, 0.05, 0.02, 0.02);
	cairo_pattern_add_color_stop_rgb(tube, 0.35, 0.42, 0.18, 0.13);
	cairo_pattern_add_color_stop_rgb(tube, 1, 0.04, 0.02, 0.02);
	cairo_set_source(cr, tube);
	cairo_rectangle(cr, px - 30, 0, 60, 300);
	cairo_fill(cr);
	cairo_rectangle(cr, px - 55, 300, 110, 130);
	cairo_fill(cr);
	cairo_pattern_destroy(tube);
	set_colour(cr, rgb::bytes(14, 6, 5));
	cairo_set_line_width(cr, 16);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	cairo_move_to(cr, px - 55, 380);
	cairo_line_to(cr, px - 120, 380);
	cairo_move_to(cr, px + 55, 380);
	cairo_line_to(cr, px + 120, 380);
	cairo_stroke(cr);
	// The eyepiece's hood towards the watcher on the left.
	set_colour(cr, rgb::bytes(10, 4, 4));
	rounded_rect(cr, px - 95, 320, 45, 50, 8);
	cairo_fill(cr);
	// The watcher, seen from the side: face pressed to the eyepiece, cap pushed back, one arm
	// raised to the handle. Dark against the lit tube, rim lit by the red lamp.
	const rgb figure = rgb::bytes(8, 3, 3);
	const rgb lit = rgb::bytes(170, 60, 40);
	auto shape = [&](auto path) {
		path();
		set_colour(cr, figure);
		cairo_fill_preserve(cr);
		set_colour(cr, lit, 0.4);
		cairo_set_line_width(cr, 2.5);
		cairo_stroke(cr);
	};
	shape([&] {	// shoulders and back
		cairo_move_to(cr, 430, height);
		cairo_curve_to(cr, 440, 560, 480, 450, 560, 425);
		cairo_line_to(cr, 650, 420);
		cairo_curve_to(cr, 700, 440, 720, 520, 715, height);
		cairo_close_path(cr);
	});
	shape([&] {	// neck
		cairo_rectangle(cr, 600, 370, 40, 60);
	});
	shape([&] {	// head, the face to the right at the hood
		cairo_save(cr);
		cairo_translate(cr, 628, 345);
		cairo_scale(cr, 38, 46);
		cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
		cairo_restore(cr);
	});
	shape([&] {	// nose and chin against the eyepiece
		cairo_move_to(cr, 660, 340);
		cairo_line_to(cr, 676, 362);
		cairo_line_to(cr, 662, 366);
		cairo_line_to(cr, 662, 384);
		cairo_line_to(cr, 650, 388);
		cairo_close_path(cr);
	});
	shape([&] {	// the cap, pushed back, its peak up
		cairo_move_to(cr, 586, 326);
		cairo_curve_to(cr, 590, 282, 660, 276, 668, 312);
		cairo_line_to(cr, 676, 300);
		cairo_line_to(cr, 684, 304);
		cairo_line_to(cr, 668, 322);
		cairo_close_path(cr);
	});
	// the raised arm: upper arm down to the elbow, forearm up to the handle
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
	for (int pass = 0; pass < 2; ++pass) {
		cairo_move_to(cr, 660, 450);
		cairo_line_to(cr, 700, 520);
		cairo_line_to(cr, px - 106, 384);
		if (pass == 0) {
			set_colour(cr, lit, 0.4);
			cairo_set_line_width(cr, 38);
		} else {
			set_colour(cr, figure);
			cairo_set_line_width(cr, 33);
		}
		cairo_stroke(cr);
	}
	// the hand round the near handle
	set_colour(cr, rgb::bytes(60, 22, 16));
	cairo_arc(cr, px - 106, 382, 13, 0, 2 * M_PI);
	cairo_fill(cr);
	// The red lamp above, and a faint glow on the tube.
	cairo_pattern_t* lamp = cairo_pattern_create_radial(900, 120, 2, 900, 120, 90);
	cairo_pattern_add_color_stop_rgba(lamp, 0, 1.0, 0.4, 0.3, 0.9);
	cairo_pattern_add_color_stop_rgba(lamp, 0.1, 0.8, 0.15, 0.1, 0.5);
	cairo_pattern_add_color_stop_rgba(lamp, 1, 0.5, 0.05, 0.03, 0.0);
	cairo_set_source(cr, lamp);
	cairo_paint(cr);
	cairo_pattern_destroy(lamp);
	vignette(cr, width, height, 0.6);
	write_jpeg(out, cv.to_raster(3), 90);
}

void playerselection_background(const std::string& out)
{
	canvas cv(width, height);
	cairo_t* cr = cv.cr();
	// Wood panelling of the wardroom, dark and lit from a lamp on the right.
	const rgb wood = rgb::bytes(46, 30, 20);
	set_colour(cr, wood);
	cairo_paint(cr);
	rng draws(1939);
	auto u = [&draws] { return draws.range(0.0, 1.0); };
	for (int i = 0; i < 16; ++i) {
		const double x = i * 68.0;
		set_colour(cr, wood.scaled(0.75 + 0.35 * u()));
		cairo_rectangle(cr, x, 0, 66, 560);
		cairo_fill(cr);
		for (int g = 0; g < 10; ++g) {	// grain lines
			set_colour(cr, wood.scaled(0.6), 0.25);
			cairo_set_line_width(cr, 1);
			const double gx = x + 4 + 58 * u();
			cairo_move_to(cr, gx, 0);
			const double bend1 = 6 * (u() - 0.5);
			cairo_curve_to(cr, gx + bend1, 180, gx + 8 * (u() - 0.5), 380, gx, 560);
			cairo_stroke(cr);
		}
		set_colour(cr, rgb::bytes(16, 10, 6));
		cairo_rectangle(cr, x + 66, 0, 2, 560);
		cairo_fill(cr);
	}
	// The table with its dark cloth in front.
	set_colour(cr, rgb::bytes(24, 26, 22));
	cairo_rectangle(cr, 0, 560, width, height - 560);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(70, 48, 30));
	cairo_rectangle(cr, 0, 556, width, 8);
	cairo_fill(cr);
	// A framed picture of the boat on the wall behind, on the right.
	set_colour(cr, rgb::bytes(90, 66, 34));
	cairo_rectangle(cr, 912, 296, 100, 72);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(120, 116, 100));
	cairo_rectangle(cr, 918, 302, 88, 60);
	cairo_fill(cr);
	draw_uboat(cr, 924, 342, 76, rgb::bytes(40, 40, 44), rgb::bytes(160, 150, 130), false);
	// The lamp's warm glow from the upper right.
	cairo_pattern_t* glow = cairo_pattern_create_radial(820, 40, 10, 820, 40, 700);
	cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.8, 0.5, 0.35);
	cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.8, 0.5, 0.0);
	cairo_set_source(cr, glow);
	cairo_paint(cr);
	cairo_pattern_destroy(glow);
	// Darker and quieter where the lists and the photographs lie.
	cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 620, 0);
	cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.45);
	cairo_pattern_add_color_stop_rgba(shade, 0.75, 0, 0, 0, 0.3);
	cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.0);
	cairo_set_source(cr, shade);
	cairo_paint(cr);
	cairo_pattern_destroy(shade);
	vignette(cr, width, height, 0.65);
	write_jpeg(out, cv.to_raster(3), 90);
}

void threesubs(const std::string& out)
{
	sea_scene s;
	s.horizon = 600;
	s.light_x = 820;
	s.light_y = 585;
	s.seed = 1941;
	s.cloud_cover = 0.6;
	s.glow = rgb::bytes(200, 140, 90);
	canvas cv(paint_seascape(s));
	cairo_t* cr = cv.cr();
	// Three boats in line ahead under the low sun, the nearest lowest and largest; the viewer's
	// model stands over the middle of the picture, so they keep to its lower part.
	const rgb body = rgb::bytes(14, 16, 19);
	const rgb rim = rgb::bytes(210, 160, 110);
	draw_uboat(cr, 620, s.horizon + 6, 150, body, rim, true);
	draw_uboat(cr, 340, s.horizon + 22, 240, body, rim, true);
	draw_uboat(cr, 20, s.horizon + 58, 380, body, rim, true);
	vignette(cr, width, height, 0.6);
	darken_round(cr, 512, 330, 80, 0.4);
	write_jpeg(out, cv.to_raster(3), 90);
}

} // namespace

int main(int argc, char** argv)
{
	return tool_main("gen_screenbackgrounds", argc, argv, 2,
			 "<depthcharge|sunken_destroyer|krupp_docks|killed|sunderland|scopewatcher|"
			 "playerselection_background|threesubs> <output.jpg> | player_photo <number> <output.jpg> <output.png>",
			 [](const std::vector<std::string>& a) {
		if (a[0] == "player_photo") {
			if (a.size() < 4)
				throw tool_error("player_photo needs <number> <output.jpg> <output.png>");
			// the size of the screen's picture frame
			write_portrait(unsigned(std::stoul(a[1])), 190, 260, a[2], a[3]);
		} else if (a[0] == "depthcharge")
			depthcharge(a[1]);
		else if (a[0] == "sunken_destroyer")
			sunken_destroyer(a[1]);
		else if (a[0] == "krupp_docks")
			krupp_docks(a[1]);
		else if (a[0] == "killed")
			killed(a[1]);
		else if (a[0] == "sunderland")
			sunderland(a[1]);
		else if (a[0] == "scopewatcher")
			scopewatcher(a[1]);
		else if (a[0] == "playerselection_background")
			playerselection_background(a[1]);
		else if (a[0] == "threesubs")
			threesubs(a[1]);
		else
			throw tool_error("unknown picture " + a[0]);
	});
}
