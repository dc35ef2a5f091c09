/*
 * Draws the shared instrument parts with Cairo: angles on a dial, painted steel, brass rings,
 * bakelite knobs, name plates and needles. Colours and proportions arrive in the look structs.
 * Angles on a dial go through polar, with 0 at the top and growing clockwise. Each gradient
 * pattern is destroyed once it has been used to fill.
 */
#include "common/instrument_drawing.h"

#include <algorithm>
#include <cmath>

#include "common/textures.h"

double rad(double deg)
{
	return deg * M_PI / 180.0;
}

// Uses sine for x and minus cosine for y, since screen y grows downwards: 90 degrees gives (cx +
// r, cy) and 180 gives (cx, cy + r).
void polar(double cx, double cy, double r, double deg, double& x, double& y)
{
	x = cx + r * std::sin(rad(deg));
	y = cy - r * std::cos(rad(deg));
}

void centred_text(cairo_t* cr, const font_face& face, double size, double x, double y, const std::string& s,
		  const rgb& c)
{
	set_colour(cr, c);
	draw_text(cr, face, size, x, y + size * 0.35, s, align::centre);
}

void painted_steel(canvas& cv, uint32_t seed, const rgb& base, int scratches, double vignetting)
{
	metal_style st;
	st.base = base;
	st.scratches = scratches;
	st.tileable = false;
	// The texture fills one picture, so it need not tile. vignette comes after it so that the
	// darkening lands on the painted steel.
	paint_raster(cv.cr(), metal_texture(cv.width(), cv.height(), seed, st), 0, 0);
	vignette(cv.cr(), cv.width(), cv.height(), vignetting);
}

brass_look plain_brass(const rgb& brass, double sheen)
{
	brass_look look;
	// Blue in the light tint is scaled by sheen - 0.05, so a sheen of 1.3 lifts red and green by
	// 1.3 times and blue by 1.25 times.
	look.light = {brass.r * sheen, brass.g * sheen, brass.b * (sheen - 0.05)};
	look.mid = brass;
	look.dark = {brass.r * 0.45, brass.g * 0.45, brass.b * 0.4};
	look.screw = brass.scaled(0.8);
	return look;
}

void brass_ring(cairo_t* cr, double cx, double cy, double r, double w, const brass_look& look)
{
	// With outer_light the gradient spans the square round the ring's outer edge, otherwise its
	// inner one, so the lit and shaded ends fall on that edge.
	const double e = look.outer_light ? r + w : r;
	cairo_pattern_t* p = cairo_pattern_create_linear(cx - e, cy - e, cx + e, cy + e);
	cairo_pattern_add_color_stop_rgb(p, 0, look.light.r, look.light.g, look.light.b);
	cairo_pattern_add_color_stop_rgb(p, look.mid_stop, look.mid.r, look.mid.g, look.mid.b);
	cairo_pattern_add_color_stop_rgb(p, 1, look.dark.r, look.dark.g, look.dark.b);
	cairo_new_path(cr);
	// The outer circle plus an inner one drawn the other way make a ring with a hole under Cairo's
	// default nonzero fill rule.
	cairo_arc(cr, cx, cy, r + w, 0, 2 * M_PI);
	cairo_arc_negative(cr, cx, cy, r, 2 * M_PI, 0);
	cairo_set_source(cr, p);
	cairo_fill(cr);
	cairo_pattern_destroy(p);
	if (look.lip) {
		// the inner lip, shaded the other way
		cairo_new_path(cr);
		// A stroke 3 wide at r + 1.5 covers the band from r to r + 3.
		cairo_arc(cr, cx, cy, r + 1.5, 0, 2 * M_PI);
		cairo_set_line_width(cr, 3);
		set_colour(cr, look.dark);
		cairo_stroke(cr);
	}
	for (int i = 0; i < 4; ++i) {
		double x, y;
		polar(cx, cy, r + w / 2, 45 + 90 * i, x, y);
		// The screws sit mid-ring at 45, 135, 225 and 315 degrees. A ring 20 wide with the default
		// screw_part gets screws of radius 4.4, unless screw_min is larger.
		screw(cr, x, y, std::max(look.screw_min, w * look.screw_part), look.slot0 + look.slot_step * i, look.screw);
	}
}

void bakelite_knob(cairo_t* cr, double cx, double cy, double r, const rgb& bakelite, double highlight, int n,
		   const std::function<std::pair<double, double>(int)>& outline, double cap_r, double cap_tint)
{
	cairo_arc(cr, cx + 3, cy + 4, r, 0, 2 * M_PI);
	cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
	cairo_fill(cr);
	cairo_new_path(cr);
	// i runs to n inclusive, so the outline has n + 1 points.
	for (int i = 0; i <= n; ++i) {
		const auto [deg, radius] = outline(i);
		double x, y;
		polar(cx, cy, radius, deg, x, y);
		if (i == 0)
			cairo_move_to(cr, x, y);
		else
			cairo_line_to(cr, x, y);
	}
	cairo_close_path(cr);
	// The sheen's bright centre sits 0.4 r up and left, opposite the shadow cast down and right.
	cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
	cairo_pattern_add_color_stop_rgb(p, 0, bakelite.r * highlight, bakelite.g * highlight, bakelite.b * highlight);
	cairo_pattern_add_color_stop_rgb(p, 1, bakelite.r * 0.6, bakelite.g * 0.6, bakelite.b * 0.6);
	cairo_set_source(cr, p);
	cairo_fill(cr);
	cairo_pattern_destroy(p);
	cairo_arc(cr, cx, cy, cap_r, 0, 2 * M_PI);
	set_colour(cr, bakelite.scaled(cap_tint));
	cairo_fill(cr);
}

void name_plate(cairo_t* cr, const font_face& face, double cx, double cy, const std::string& s, double size,
		const plate_look& look)
{
	const double w = text_width(cr, face, size, s) + look.margin;
	rounded_rect(cr, cx - w / 2, cy - size * look.half_height, w, size * 2 * look.half_height, look.corner);
	set_colour(cr, look.plate);
	if (look.rim) {
		// fill_preserve keeps the path so that the rim strokes the same outline.
		cairo_fill_preserve(cr);
		cairo_set_line_width(cr, 2);
		set_colour(cr, look.rim_colour);
		cairo_stroke(cr);
	} else {
		cairo_fill(cr);
	}
	centred_text(cr, face, size, cx, cy, s, look.text);
	rivet(cr, cx - w / 2 + look.rivet_inset, cy, look.rivet_r, look.rivet);
	rivet(cr, cx + w / 2 - look.rivet_inset, cy, look.rivet_r, look.rivet);
}

void instrument_needle(cairo_t* cr, double px, double py, double deg, double length, double width, double tail,
		       double hub_r, const needle_look& look)
{
	// Upright needles are drawn in place, turned ones about their pivot.
	double x = px, y = py;
	// Rotating about the pivot moves the origin there, so the outline below uses (0, 0) in place
	// of (px, py).
	if (deg != 0) {
		cairo_save(cr);
		cairo_translate(cr, px, py);
		cairo_rotate(cr, rad(deg));
		x = y = 0;
	}
	cairo_move_to(cr, x, y - length);
	cairo_line_to(cr, x + width / 2, y - length * look.shoulder);
	cairo_line_to(cr, x + width * look.foot, y + tail);
	cairo_line_to(cr, x - width * look.foot, y + tail);
	cairo_line_to(cr, x - width / 2, y - length * look.shoulder);
	cairo_close_path(cr);
	set_colour(cr, look.colour);
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 1);
	set_colour(cr, look.outline);
	cairo_stroke(cr);
	if (deg != 0)
		cairo_restore(cr);
	// The hub is drawn after restore, in unrotated coordinates, and after the blade, so it covers
	// the blade's base.
	if (hub_r > 0) {
		cairo_new_path(cr);
		cairo_arc(cr, px, py, hub_r, 0, 2 * M_PI);
		set_colour(cr, look.hub);
		cairo_fill(cr);
		rivet(cr, px, py, hub_r * look.rivet_part, look.hub_rivet);
	}
}
