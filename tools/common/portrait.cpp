/*
 * Draws a made-up officer's photograph from his number, along with a rounded-corner mask. Every
 * varying feature (position, face size, skin, hair tint, brows, mouth) comes from lattice_hash of
 * the number, so one number always gives one face. The figure is drawn in a fixed frame scaled to
 * the picture; the canvas is then read back as RGB, tinted and grained. write_portrait writes the
 * photo and the mask to separate files.
 */
#include "common/portrait.h"

#include <algorithm>
#include <cmath>

#include "common/canvas.h"
#include "common/noise.h"
#include "common/textures.h"

raster portrait_photo(unsigned nr, unsigned out_w, unsigned out_h)
{
	canvas cv(out_w, out_h);
	cairo_t* cr = cv.cr();
	auto hsh = [&](int k) { return lattice_hash(int(nr), k, 3400); };
	set_colour(cr, rgb::bytes(236, 230, 214));
	cairo_paint(cr);
	cairo_pattern_t* bg = cairo_pattern_create_linear(0, 8, 0, out_h - 8.0);
	cairo_pattern_add_color_stop_rgb(bg, 0, 0.55 + 0.1 * hsh(1), 0.52, 0.46);
	cairo_pattern_add_color_stop_rgb(bg, 1, 0.32, 0.29, 0.25);
	cairo_set_source(cr, bg);
	cairo_rectangle(cr, 8, 8, out_w - 16.0, out_h - 16.0);
	cairo_fill(cr);
	cairo_pattern_destroy(bg);
	// The clip keeps the figure inside the 8-pixel paper border. The restore at the end lifts the
	// clip and the frame transform together.
	cairo_save(cr);
	cairo_rectangle(cr, 8, 8, out_w - 16.0, out_h - 16.0);
	cairo_clip(cr);
	// The figure is drawn on a 150 by 200 frame, scaled to the picture's width and set on
	// its lower edge.
	constexpr double w = 150, h = 200;
	const double s = out_w / w;
	// Scaling by width alone sets the frame's bottom on the picture's bottom. With out_w 300 and
	// out_h 360, s is 2, so the 400-high frame starts at y = -40 with its top clipped.
	cairo_translate(cr, 0, out_h - h * s);
	cairo_scale(cr, s, s);
	const double cx = w / 2.0 + 6 * (hsh(2) - 0.5);
	const double face_w = 30 + 8 * hsh(3), face_h = 40 + 6 * hsh(4);
	const rgb skin = rgb::bytes(198, 170, 140).scaled(0.85 + 0.15 * hsh(5));
	const rgb uniform = rgb::bytes(34, 34, 44);
	// shoulders in the dark uniform with a white collar
	set_colour(cr, uniform);
	cairo_move_to(cr, 8, h);
	cairo_curve_to(cr, 12, 150, 40, 140, cx, 138);
	cairo_curve_to(cr, w - 40, 140, w - 12, 150, w - 8, h);
	cairo_close_path(cr);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(230, 226, 214));
	cairo_move_to(cr, cx - 18, 136);
	cairo_line_to(cr, cx, 160);
	cairo_line_to(cr, cx + 18, 136);
	cairo_close_path(cr);
	cairo_fill(cr);
	// neck and face
	set_colour(cr, skin.scaled(0.85));
	cairo_rectangle(cr, cx - 12, 110, 24, 30);
	cairo_fill(cr);
	// The face path is built as a unit circle under a scale. Restoring before the fill keeps the
	// ellipse, while the gradient uses unscaled coordinates.
	cairo_save(cr);
	cairo_translate(cr, cx, 92);
	cairo_scale(cr, face_w, face_h);
	cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
	cairo_restore(cr);
	cairo_pattern_t* shade = cairo_pattern_create_radial(cx - 8, 84, 4, cx, 92, face_w + 8);
	cairo_pattern_add_color_stop_rgb(shade, 0, skin.r * 1.1, skin.g * 1.1, skin.b * 1.1);
	cairo_pattern_add_color_stop_rgb(shade, 1, skin.r * 0.7, skin.g * 0.7, skin.b * 0.7);
	cairo_set_source(cr, shade);
	cairo_fill(cr);
	cairo_pattern_destroy(shade);
	// the cap (every other officer wears one) or the hair
	const bool cap = (nr % 2) == 1;
	if (cap) {
		set_colour(cr, rgb::bytes(238, 236, 228));
		cairo_save(cr);
		cairo_translate(cr, cx, 58);
		cairo_scale(cr, face_w + 14, 16);
		cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
		cairo_restore(cr);
		cairo_fill(cr);
		set_colour(cr, uniform);
		cairo_rectangle(cr, cx - face_w - 2, 56, 2 * face_w + 4, 10);
		cairo_fill(cr);
		cairo_move_to(cr, cx - face_w, 66);
		cairo_curve_to(cr, cx - 10, 76, cx + 10, 76, cx + face_w, 66);
		cairo_line_to(cr, cx + face_w, 64);
		cairo_close_path(cr);
		cairo_fill(cr);
		set_colour(cr, rgb::bytes(200, 170, 90));
		cairo_arc(cr, cx, 52, 4, 0, 2 * M_PI);
		cairo_fill(cr);
	} else {
		set_colour(cr, rgb::bytes(60, 44, 30).mixed(rgb::bytes(150, 120, 70), hsh(6)));
		cairo_save(cr);
		cairo_translate(cr, cx, 70);
		cairo_scale(cr, face_w + 2, 24);
		cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
		cairo_restore(cr);
		cairo_fill(cr);
	}
	// eyes, brows, nose and mouth
	set_colour(cr, rgb::bytes(40, 30, 26));
	for (double s : {-1.0, 1.0}) {
		cairo_arc(cr, cx + s * 12, 88, 2.4, 0, 2 * M_PI);
		cairo_fill(cr);
		cairo_set_line_width(cr, 2);
		cairo_move_to(cr, cx + s * 6, 81 - 2 * hsh(7));
		cairo_line_to(cr, cx + s * 19, 80);
		cairo_stroke(cr);
	}
	set_colour(cr, skin.scaled(0.6));
	cairo_set_line_width(cr, 1.5);
	cairo_move_to(cr, cx, 90);
	cairo_line_to(cr, cx - 3, 104);
	cairo_line_to(cr, cx + 2, 106);
	cairo_stroke(cr);
	set_colour(cr, rgb::bytes(120, 70, 60));
	cairo_move_to(cr, cx - 9, 116);
	// Both control points share hsh(8), so the mouth's curve stays symmetric.
	cairo_curve_to(cr, cx - 3, 118 + 3 * hsh(8), cx + 3, 118 + 3 * hsh(8), cx + 9, 116);
	cairo_stroke(cr);
	if (nr % 3 == 0) {	// a beard grown on patrol
		set_colour(cr, rgb::bytes(70, 50, 36), 0.8);
		cairo_move_to(cr, cx - face_w + 4, 98);
		cairo_curve_to(cr, cx - face_w + 6, 140, cx + face_w - 6, 140, cx + face_w - 4, 98);
		cairo_curve_to(cr, cx + 10, 124, cx - 10, 124, cx - face_w + 4, 98);
		cairo_fill(cr);
	}
	cairo_restore(cr);

	// an old print: sepia, grain, faded
	raster pic = cv.to_raster(3);
	tint_by_luminance(pic, {1.06, 0.96, 0.80}, {10, 6, 0});
	add_grain(pic, 3500 + nr, 10);
	return pic;
}

raster portrait_mask(unsigned w, unsigned h)
{
	canvas mask(w, h);
	set_colour(mask.cr(), rgb::bytes(255, 255, 255));
	// Fills the picture with a white rectangle with corners of radius 6, then reads back one
	// channel.
	rounded_rect(mask.cr(), 0, 0, w, h, 6);
	cairo_fill(mask.cr());
	return mask.to_raster(1);
}

void write_portrait(unsigned nr, unsigned w, unsigned h, const std::string& jpg, const std::string& png)
{
	write_jpeg(jpg, portrait_photo(nr, w, h), 90);
	write_png(png, portrait_mask(w, h));
}
