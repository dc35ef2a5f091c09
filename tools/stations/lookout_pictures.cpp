// gen_lookout_pictures: what frames the three lookout views. The attack periscope's eyepiece
// housing (grey painted steel, a black rubber eyecup round the round field with its
// graduated cross-hair, the bearing ring's window below it and the boat's clock beside it) by
// day and in red light, with its bearing strip and the clock's two hands; the scroll picture
// of water running off the head lens; the target binoculars' double field with their
// cross-hair and the bearing window below it, with their day and red-light bearing strips;
// and the hand binoculars' double field.
//
// The periscope's window, strip window and clock sit where the periscope view draws into
// them: the view's square is x 453..877, y 193..617 of the 1024 x 768 screen, the strip
// shows through x 552..781 from y 586 on with the bearing mark at x 667, the clock turns
// about (946, 294). The target binoculars' strip window is centred on x 512 from y 705 on,
// 284 columns wide for a 1024-texel strip. Bearing strips span 360 degrees across their
// width, 0 at column 0. Hands point straight up about the picture's centre.
//
// usage: gen_lookout_pictures <images folder/> <textures folder/> <bold font file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/canvas.h"
#include "common/instrument_drawing.h"
#include "common/red_light.h"
#include "common/text.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

const rgb housing_grey = rgb::bytes(78, 84, 86);
const rgb rubber = rgb::bytes(14, 14, 15);
const rgb brass = rgb::bytes(170, 138, 70);
const rgb strip_cream = rgb::bytes(226, 218, 192);
const rgb ink = rgb::bytes(20, 18, 16);
const rgb mark_red = rgb::bytes(200, 30, 24);

// The periscope's round field and its bearing window, in screen units.
constexpr double scope_cx = 665, scope_cy = 388, scope_r = 190;
constexpr double strip_left = 552, strip_right = 782, strip_top = 586, strip_h = 32;
constexpr double clock_cx = 946, clock_cy = 294, clock_r = 64;
constexpr unsigned scope_strip_w = 2048;
// The target binoculars: two overlapping fields and the bearing window.
constexpr unsigned uzo_strip_w = 1024, uzo_window_w = 284;
constexpr double uzo_strip_top = 705;

std::string images, textures;
const font_face* face = nullptr;

// The graduated cross-hair of the optics: a vertical post and a horizontal line with ticks
// every `step` units, longer every fifth, drawn in thin black over the field.
void cross_hair(cairo_t* cr, double cx, double cy, double r, double step)
{
	set_colour(cr, ink, 0.85);
	cairo_set_line_width(cr, 1.4);
	cairo_move_to(cr, cx - r, cy);
	cairo_line_to(cr, cx + r, cy);
	cairo_move_to(cr, cx, cy - r);
	cairo_line_to(cr, cx, cy + r);
	cairo_stroke(cr);
	cairo_set_line_width(cr, 1.0);
	for (int i = 1; i * step < r; ++i) {
		const double t = (i % 5 == 0) ? 9 : 4;
		for (int s : {-1, 1}) {
			cairo_move_to(cr, cx + s * i * step, cy - t);
			cairo_line_to(cr, cx + s * i * step, cy + t);
			cairo_move_to(cr, cx - t * 0.6, cy + s * i * step);
			cairo_line_to(cr, cx + t * 0.6, cy + s * i * step);
		}
	}
	cairo_stroke(cr);
}


// Cuts a hole with straight alpha 0: the view shows through it.
void clear_path(cairo_t* cr)
{
	cairo_save(cr);
	cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
	cairo_fill(cr);
	cairo_restore(cr);
}

// A bearing strip: cream scale, a tick per degree, longer every 5, figures every 10 degrees.
raster bearing_strip(unsigned w, unsigned h)
{
	canvas cv(w, h);
	cairo_t* cr = cv.cr();
	set_colour(cr, strip_cream);
	cairo_paint(cr);
	const double px_per_deg = double(w) / 360.0;
	set_colour(cr, ink);
	for (int d = 0; d < 360; ++d) {
		const double x = d * px_per_deg + 0.5;
		const double len = d % 10 == 0 ? h * 0.45 : (d % 5 == 0 ? h * 0.3 : h * 0.18);
		cairo_set_line_width(cr, d % 10 == 0 ? 1.6 : 1.0);
		cairo_move_to(cr, x, 0);
		cairo_line_to(cr, x, len);
		cairo_stroke(cr);
		if (d % 10 == 0) {
			draw_text(cr, *face, h * 0.42, x, h - 3, std::to_string(d), align::centre);
			// The figure at the seam is drawn on both ends so it reads whole when the strip wraps.
			if (d == 0)
				draw_text(cr, *face, h * 0.42, x + w, h - 3, "0", align::centre);
		}
	}
	return cv.to_raster(4);
}

// ---- the periscope

void periscope()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	painted_steel(cv, 1941, housing_grey, metal_style().scratches, 0.45);	// the housing

	// The eyecup: a thick rubber ring round the field, a thin brass bezel inside it.
	set_colour(cr, rubber);
	cairo_arc(cr, scope_cx, scope_cy, scope_r + 34, 0, 2 * M_PI);
	cairo_fill(cr);
	set_colour(cr, brass.scaled(0.7));
	cairo_set_line_width(cr, 3);
	cairo_arc(cr, scope_cx, scope_cy, scope_r + 2, 0, 2 * M_PI);
	cairo_stroke(cr);
	cairo_arc(cr, scope_cx, scope_cy, scope_r, 0, 2 * M_PI);
	clear_path(cr);
	cross_hair(cr, scope_cx, scope_cy, scope_r, 9.5);

	// The bearing ring's window under the field, its frame, and the red lubber mark at 667.
	set_colour(cr, brass.scaled(0.8));
	rounded_rect(cr, strip_left - 8, strip_top - 6, strip_right - strip_left + 16, strip_h + 12, 5);
	cairo_fill(cr);
	cairo_rectangle(cr, strip_left, strip_top, strip_right - strip_left, strip_h);
	clear_path(cr);
	set_colour(cr, mark_red);
	cairo_move_to(cr, 667.5 - 7, strip_top - 8);
	cairo_line_to(cr, 667.5 + 7, strip_top - 8);
	cairo_line_to(cr, 667.5, strip_top + 3);
	cairo_close_path(cr);
	cairo_fill(cr);
	cairo_set_line_width(cr, 1.2);
	cairo_move_to(cr, 667.5, strip_top);
	cairo_line_to(cr, 667.5, strip_top + strip_h);
	cairo_stroke(cr);

	// The boat's clock: a white dial with twelve figures in a brass case.
	set_colour(cr, brass);
	cairo_arc(cr, clock_cx, clock_cy, clock_r + 8, 0, 2 * M_PI);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(236, 232, 218));
	cairo_arc(cr, clock_cx, clock_cy, clock_r, 0, 2 * M_PI);
	cairo_fill(cr);
	set_colour(cr, ink);
	for (int m = 0; m < 60; ++m) {
		const double a = rad(m * 6.0);
		const double r0 = m % 5 == 0 ? clock_r - 9 : clock_r - 4;
		cairo_set_line_width(cr, m % 5 == 0 ? 2.0 : 1.0);
		cairo_move_to(cr, clock_cx + r0 * std::sin(a), clock_cy - r0 * std::cos(a));
		cairo_line_to(cr, clock_cx + (clock_r - 1) * std::sin(a), clock_cy - (clock_r - 1) * std::cos(a));
		cairo_stroke(cr);
	}
	for (int h = 1; h <= 12; ++h) {
		const double a = rad(h * 30.0);
		draw_text(cr, *face, 13, clock_cx + (clock_r - 19) * std::sin(a), clock_cy - (clock_r - 19) * std::cos(a) + 5,
			  std::to_string(h), align::centre);
	}
	// Screws at the housing's corners.
	for (double x : {30.0, 994.0})
		for (double y : {30.0, 738.0})
			screw(cr, x, y, 9, x * 0.01 + y * 0.02, housing_grey.scaled(1.1));

	write_jpeg_day_and_red(cv.to_raster(4), images + "periscope_daylight", images + "periscope_redlight", true);
	write_png(images + "periscope_compassbar.png", bearing_strip(scope_strip_w, unsigned(strip_h)));

	// The hands, pointing up about the picture's centre, each with a short tail.
	const struct
	{
		const char* name;
		unsigned w, h;
		double width;
	} hands[] = {{"clock_hours_pointer.png", 16, 84, 5.0}, {"clock_minutes_pointer.png", 12, 120, 3.2}};
	for (const auto& hd : hands) {
		canvas hc(hd.w, hd.h);
		cairo_t* c = hc.cr();
		const double cx = hd.w / 2.0, cy = hd.h / 2.0;
		set_colour(c, ink);
		cairo_move_to(c, cx, 2);
		cairo_line_to(c, cx + hd.width / 2, cy - 6);
		cairo_line_to(c, cx + hd.width / 3, cy + 10);
		cairo_line_to(c, cx - hd.width / 3, cy + 10);
		cairo_line_to(c, cx - hd.width / 2, cy - 6);
		cairo_close_path(c);
		cairo_fill(c);
		cairo_arc(c, cx, cy, hd.width * 0.7, 0, 2 * M_PI);
		cairo_fill(c);
		write_png(images + hd.name, hc.to_raster(4));
	}
}

// Water running off the head lens: drops and streaks on a clear ground. Red and green hold
// the drop's slope (0.5 flat), alpha its strength. Tiles seamlessly; fixed seed.
void blur_picture()
{
	const unsigned n = 256;
	raster r(n, n, 4, 0);
	for (unsigned y = 0; y < n; ++y)
		for (unsigned x = 0; x < n; ++x) {
			uint8_t* p = r.at(x, y);
			p[0] = p[1] = 128;
			p[2] = 128;
			p[3] = 24;	// a faint haze everywhere
		}
	uint32_t s = 19410915;
	auto next = [&s]() {
		s = s * 1103515245u + 12345u;
		return double((s >> 8) & 0xffff) / 65535.0;
	};
	for (int d = 0; d < 40; ++d) {
		const double cx = next() * n, cy = next() * n, rad_x = 4 + next() * 10, rad_y = rad_x * (1.0 + next() * 2.0);
		for (int dy = -int(rad_y) - 1; dy <= int(rad_y) + 1; ++dy)
			for (int dx = -int(rad_x) - 1; dx <= int(rad_x) + 1; ++dx) {
				const double u = dx / rad_x, v = dy / rad_y;
				const double q = u * u + v * v;
				if (q >= 1.0)
					continue;
				uint8_t* p = r.at(unsigned(int(cx) + dx + int(n)) % n, unsigned(int(cy) + dy + int(n)) % n);
				p[0] = uint8_t(std::lround(128 + 110 * u));
				p[1] = uint8_t(std::lround(128 + 110 * v));
				p[3] = uint8_t(std::lround(255 * (1.0 - q * q)));
			}
	}
	write_png(textures + "blurtest.png", r);
}

// ---- the binoculars

// A double field of view, clear inside two overlapping circles, black outside, darkening
// toward the rim of the joined field (not where one eyepiece overlaps the other).
raster double_field(double cy, double r, double half_gap)
{
	raster f(1024, 768, 4, 0);
	const double rim = 0.2 * r;
	for (unsigned y = 0; y < f.height; ++y)
		for (unsigned x = 0; x < f.width; ++x) {
			// How far inside the joined field the pixel lies.
			double inside = -1e9;
			for (double cx : {512.0 - half_gap, 512.0 + half_gap})
				inside = std::max(inside, r - std::hypot(x + 0.5 - cx, y + 0.5 - cy));
			const double t = std::clamp(inside / rim, 0.0, 1.0);
			const double edge = std::clamp(inside + 0.5, 0.0, 1.0);	// antialiased border
			const double dark = (1.0 - edge) + edge * 0.85 * (1.0 - t) * (1.0 - t);
			uint8_t* p = f.at(x, y);
			p[0] = p[1] = p[2] = 4;
			p[3] = uint8_t(std::lround(255.0 * std::clamp(dark, 0.0, 1.0)));
		}
	return f;
}

void uzo()
{
	canvas cv(double_field(352, 300, 150));
	cairo_t* cr = cv.cr();
	cross_hair(cr, 512, 352, 300, 12);
	// The bearing window below the field, a thin frame and the lubber mark at x 512.
	const double left = 512 - uzo_window_w / 2.0;
	set_colour(cr, brass.scaled(0.6));
	rounded_rect(cr, left - 6, uzo_strip_top - 6, uzo_window_w + 12, 32 + 12, 4);
	cairo_fill(cr);
	cairo_rectangle(cr, left, uzo_strip_top, uzo_window_w, 32);
	clear_path(cr);
	set_colour(cr, mark_red);
	cairo_move_to(cr, 512.5 - 6, uzo_strip_top - 7);
	cairo_line_to(cr, 512.5 + 6, uzo_strip_top - 7);
	cairo_line_to(cr, 512.5, uzo_strip_top + 2);
	cairo_close_path(cr);
	cairo_fill(cr);
	write_png(textures + "uzo.png", cv.to_raster(4));

	const raster strip = bearing_strip(uzo_strip_w, 32);
	write_png(textures + "uzo_compass_daylight.png", strip);
	write_png(textures + "uzo_compass_redlight.png", red_light(strip));
}

void glasses()
{
	// The line of sight of the raised binoculars lies 256 units below the top edge.
	const raster cv = double_field(290, 280, 160);
	write_png(textures + "glasses.png", cv);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_lookout_pictures", argc, argv, 3, "<images folder/> <textures folder/> <bold font file>",
			 [](const std::vector<std::string>& a) {
		images = a[0];
		textures = a[1];
		make_parent_dirs(images + "x");
		make_parent_dirs(textures + "x");
		font_face f(a[2]);
		face = &f;
		periscope();
		blur_picture();
		uzo();
		glasses();
	});
}
