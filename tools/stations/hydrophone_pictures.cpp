// gen_hydrophone_pictures: the three hydrophone desks (KDB, GHG, BG) by day and in red light,
// in the look of wartime listening gear: a painted steel desk, a black bearing dial with
// white figures in a brass bezel, a white needle and bakelite knobs.
//
// A knob the station draws in six frames repeats every so many degrees of its own turn; it
// is drawn with as many grips as fit that symmetry, and frame k turned by -k / 6 of the
// repeat (the station shows a higher frame as the knob's angle falls).
//
// Rotating elements point straight up from their pivot; the pivot texel is fixed by the
// screen layout of each station (left, top and centre), which fixes the picture sizes.
//
// usage: gen_hydrophone_pictures <images folder/> <bold font file>
#include <cmath>
#include <string>

#include "common/canvas.h"
#include "common/instrument_drawing.h"
#include "common/red_light.h"
#include "common/text.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

const rgb brass = rgb::bytes(186, 150, 76);
const rgb dial_black = rgb::bytes(17, 17, 16);
const rgb figure_white = rgb::bytes(238, 234, 220);
const rgb bakelite = rgb::bytes(48, 28, 18);
const rgb desk_grey = rgb::bytes(70, 76, 74);

std::string out_dir;
const font_face* face = nullptr;

// Writes images/<device>_daylight<suffix> and its red twin <device>_redlight<suffix> (PNG).
void save_both(const canvas& cv, const std::string& device, const std::string& suffix)
{
	write_day_and_red(cv.to_raster(4), out_dir + device + "_daylight" + suffix, out_dir + device + "_redlight" + suffix);
}

// The desk as <device>_<light>_background.jpg, with a greyscale alpha PNG beside it when
// the desk has windows.
void save_desk(const canvas& cv, const std::string& device, bool with_alpha)
{
	write_jpeg_day_and_red(cv.to_raster(4), out_dir + device + "_daylight_background",
			       out_dir + device + "_redlight_background", with_alpha);
}

void write(cairo_t* cr, double size, double x, double y, const std::string& s, const rgb& c = figure_white)
{
	centred_text(cr, *face, size, x, y, s, c);
}

// Painted steel filling the canvas.
void desk(canvas& cv, uint32_t seed)
{
	painted_steel(cv, seed, desk_grey, 70, 0.4);
}

// A brass ring from r to r + w lit from the upper left, with four screws.
void ring(cairo_t* cr, double cx, double cy, double r, double w)
{
	brass_look look = plain_brass(brass, 1.3);
	look.screw_min = 2;
	look.slot0 = 0.5;
	brass_ring(cr, cx, cy, r, w, look);
}

// A black dial face of radius r with ticks from a0 to a1 degrees (screen angles) every
// `tick` degrees, long ones and a figure every `every` degrees; fig(a) names the figure.
template <class Figure>
void bearing_dial(cairo_t* cr, double cx, double cy, double r, double a0, double a1, double tick, double every,
		  double fsize, Figure fig)
{
	ring(cr, cx, cy, r, 16);
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
	set_colour(cr, dial_black);
	cairo_fill(cr);
	set_colour(cr, figure_white);
	for (double a = a0; a <= a1 + 1e-9; a += tick) {
		const double k = std::fmod(std::fabs(a), every);
		const bool big = k < 1e-6 || every - k < 1e-6;
		const bool mid = !big && std::fmod(std::fabs(a), every / 2) < 1e-6;
		double x0, y0, x1, y1;
		polar(cx, cy, r - 5, a, x0, y0);
		polar(cx, cy, r - 5 - (big ? 18 : mid ? 12 : 7), a, x1, y1);
		cairo_set_line_width(cr, big ? 2.6 : 1.2);
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		cairo_stroke(cr);
		if (big) {
			double tx, ty;
			polar(cx, cy, r - 26 - fsize * 0.8, a, tx, ty);
			write(cr, fsize, tx, ty, fig(a));
		}
	}
}

// A white needle of `length` up from (px, py) with a counterweight and a brass hub.
void needle(cairo_t* cr, double px, double py, double length, double width, double tail)
{
	const needle_look look{.shoulder = 0.3, .foot = 0.8, .colour = figure_white, .outline = dial_black,
			       .hub = brass, .hub_rivet = brass.scaled(0.8)};
	instrument_needle(cr, px, py, 0, length, width, tail, width * 1.4, look);
}

void pointer_picture(const std::string& device, int w, int h, double px, double py, double length, double width)
{
	canvas cv(w, h);
	needle(cv.cr(), px, py, length, width, std::min(double(h) - py - 2, length * 0.2));
	save_both(cv, device, "_pointer.png");
}

// A bakelite knob of radius r at (cx, cy) with `grips` scallops, turned by deg; a white dot
// on every grip (so the knob looks the same a grip further on); `bar` draws a pointer bar
// across it instead of dots.
void knob(cairo_t* cr, double cx, double cy, double r, int grips, double deg, bool bar = false)
{
	cairo_save(cr);
	const int n = grips * 12;
	bakelite_knob(cr, cx, cy, r, bakelite, 2.4, n, [&](int i) {
		const double a = deg + 360.0 * i / n;
		return std::pair{a, r * (0.9 + 0.1 * std::cos(rad(a - deg) * grips))};
	}, r * 0.55, 1.4);
	set_colour(cr, figure_white);
	if (bar) {
		for (int end : {0, 180}) {
			double x0, y0, x1, y1;
			polar(cx, cy, r * 0.15, deg + end, x0, y0);
			polar(cx, cy, r * 0.85, deg + end, x1, y1);
			cairo_move_to(cr, x0, y0);
			cairo_line_to(cr, x1, y1);
		}
		cairo_set_line_width(cr, r * 0.12);
		cairo_stroke(cr);
	} else {
		for (int g = 0; g < grips; ++g) {
			double x, y;
			polar(cx, cy, r * 0.75, deg + 360.0 * g / grips, x, y);
			cairo_arc(cr, x, y, r * 0.06, 0, 2 * M_PI);
			cairo_fill(cr);
		}
	}
	rivet(cr, cx, cy, r * 0.14, brass);
	cairo_restore(cr);
}

// Six frames <device>_<light><stem>1..6.png of a knob repeating every `repeat` degrees.
void knob_frames(const std::string& device, const std::string& stem, int w, int h, double r, double repeat,
		 bool bar)
{
	const int grips = bar ? 2 : int(std::lround(360.0 / repeat));
	for (int k = 0; k < 6; ++k) {
		canvas cv(w, h);
		knob(cv.cr(), w / 2.0, h / 2.0, r, grips, -repeat * k / 6.0, bar);
		save_both(cv, device, stem + std::to_string(k + 1) + ".png");
	}
}

// An engraved black plate with white letters centred on (cx, cy).
void plate(cairo_t* cr, double cx, double cy, const std::string& s, double size = 14)
{
	const plate_look look{.plate = dial_black.scaled(1.5), .text = figure_white.scaled(0.92), .rivet = brass,
			      .margin = 22, .half_height = 0.95, .rivet_inset = 6, .rivet_r = 2.2, .rim = true,
			      .rim_colour = brass.scaled(0.8)};
	name_plate(cr, *face, cx, cy, s, size, look);
}

// A brass collar `width` wide where a knob of radius r sits, at (cx, cy), `gap` off the knob.
void knob_seat(cairo_t* cr, double cx, double cy, double r, double gap = 4, double width = 10)
{
	ring(cr, cx, cy, r + gap, width);
	cairo_arc(cr, cx, cy, r + gap, 0, 2 * M_PI);
	set_colour(cr, dial_black.scaled(1.3));
	cairo_fill(cr);
}

std::string deg_figure(double a)
{
	const int v = int(std::lround(a)) % 360;
	return std::to_string(v < 0 ? v + 360 : v);
}

// ---- the desks -----------------------------------------------------------------------------

// The KDB's knobs, radius in pixels: with their collars (2 off the knob, 6 and 8 wide) within
// the 54 and 69 rows of their frames.
constexpr double kdb_turn_knob_r = 17, kdb_volume_knob_r = 22;

void kdb()
{
	const double cx = 377, cy = 373;	// the pointer's pivot
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	desk(cv, 4101);
	bearing_dial(cr, cx, cy, 228, 0, 358, 2, 30, 20, deg_figure);
	write(cr, 13, cx, cy + 80, "PEILUNG", figure_white.scaled(0.8));
	plate(cr, 830, 70, "KDB  HORCHANLAGE", 18);
	// The right side: the receiver's name plate, the phones' jacks and the volume scale.
	plate(cr, 830, 200, "KOPFHÖRER", 13);
	for (int i = 0; i < 3; ++i) {
		cairo_arc(cr, 770 + 60 * i, 250, 12, 0, 2 * M_PI);
		set_colour(cr, dial_black);
		cairo_fill(cr);
		ring(cr, 770 + 60 * i, 250, 12, 5);
	}
	// The knob frames sit at (166, 682) and (683, 667), 96 x 54 and 128 x 69: they end where
	// the info panel's strip (the lowest 32 rows) begins. Each knob's brass collar, drawn
	// here on the desk, stays within its frame's height too, so that nothing of a knob hides
	// under the panel.
	const double tkx = 166 + 48, tky = 682 + 27, vkx = 683 + 64, vky = 667 + 34.5;
	knob_seat(cr, tkx, tky, kdb_turn_knob_r, 2, 6);
	plate(cr, tkx, tky - 45, "DREHUNG", 12);
	knob_seat(cr, vkx, vky, kdb_volume_knob_r, 2, 8);
	set_colour(cr, figure_white);
	for (int i = 0; i <= 10; ++i) {
		double x0, y0, x1, y1;
		polar(vkx, vky, 35, -120 + 24 * i, x0, y0);
		polar(vkx, vky, 42, -120 + 24 * i, x1, y1);
		cairo_set_line_width(cr, i % 5 ? 1.5 : 3);
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		cairo_stroke(cr);
	}
	plate(cr, vkx, vky - 60, "LAUTSTÄRKE", 12);
	save_desk(cv, "KDB", false);
	// left 323, top 122, pivot (377, 373): texel (54, 251)
	pointer_picture("KDB", 108, 300, 54, 251, 210, 9);
	// turn knob: 7.5 degrees a frame, repeating every 45; volume: 30 a frame, every 180
	knob_frames("KDB", "_gauge", 96, 54, kdb_turn_knob_r, 45, false);
	knob_frames("KDB", "_knob", 128, 69, kdb_volume_knob_r, 180, true);
}

void bg()
{
	const double cx = 373, cy = 346;
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	desk(cv, 4102);
	bearing_dial(cr, cx, cy, 200, 0, 359, 1, 30, 18, deg_figure);
	write(cr, 13, cx, cy + 70, "PEILUNG", figure_white.scaled(0.8));
	plate(cr, 790, 80, "BALKON-GERÄT", 18);
	// A bearing repeater plate and the telephone to the control room on the right.
	plate(cr, 790, 300, "ZENTRALE", 13);
	rounded_rect(cr, 720, 330, 140, 90, 10);
	set_colour(cr, dial_black.scaled(1.6));
	cairo_fill(cr);
	// the knob frames at (110, 641), 110 x 110
	const double kx = 110 + 55, ky = 641 + 55;
	knob_seat(cr, kx, ky, 46);
	plate(cr, kx + 150, ky, "DREHUNG", 12);
	save_desk(cv, "BG", false);
	// left 341, top 153, pivot (373, 346): texel (32, 193)
	pointer_picture("BG", 64, 240, 32, 193, 185, 8);
	knob_frames("BG", "_knob_pos", 110, 110, 46, 45, false);
}

void ghg()
{
	const double cx = 376, cy = 372;
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	desk(cv, 4103);
	// The compensator's scale: 160 degrees to either side of the bow, the stern sector free
	// for the hand wheel.
	bearing_dial(cr, cx, cy, 262, -160, 160, 2, 20, 18, [](double a) {
		return std::to_string(int(std::lround(std::fabs(a))));
	});
	write(cr, 14, cx - 70, cy + 40, "BB", figure_white.scaled(0.85));
	write(cr, 14, cx + 70, cy + 40, "STB", figure_white.scaled(0.85));
	plate(cr, 820, 70, "GRUPPENHORCHGERÄT", 16);
	// The volume dial turns beneath a window above its centre (849, 605); an index at the
	// window's top.
	const double vx = 849, vy = 605;
	ring(cr, vx, vy, 132, 12);
	cairo_arc(cr, vx, vy, 132, 0, 2 * M_PI);
	set_colour(cr, desk_grey.scaled(0.8));
	cairo_fill(cr);
	cairo_save(cr);
	cairo_new_path(cr);
	cairo_arc(cr, vx, vy, 126, rad(-40 - 90), rad(40 - 90));
	cairo_arc_negative(cr, vx, vy, 70, rad(40 - 90), rad(-40 - 90));
	cairo_close_path(cr);
	cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
	cairo_fill_preserve(cr);
	cairo_restore(cr);
	cairo_set_line_width(cr, 4);
	set_colour(cr, brass.scaled(0.75));
	cairo_stroke(cr);
	cairo_move_to(cr, vx, vy - 130);
	cairo_line_to(cr, vx - 7, vy - 142);
	cairo_line_to(cr, vx + 7, vy - 142);
	cairo_close_path(cr);
	set_colour(cr, figure_white);
	cairo_fill(cr);
	plate(cr, vx, vy - 170, "LAUTSTÄRKE", 12);
	save_desk(cv, "GHG", true);

	// left 242, top 89, pivot (376, 372): texel (134, 283)
	pointer_picture("GHG", 268, 340, 134, 283, 236, 10);
	// The hand wheel: left 306, top 516, pivot (373, 583): texel (67, 67); a crank handle on
	// its rim shows its turn.
	{
		canvas cv(134, 134);
		cairo_t* k = cv.cr();
		knob(k, 67, 67, 60, 12, 0);
		double hx, hy;
		polar(67, 67, 44, 0, hx, hy);
		cairo_arc(k, hx, hy, 10, 0, 2 * M_PI);
		set_colour(k, bakelite.scaled(2.2));
		cairo_fill(k);
		rivet(k, hx, hy, 4, brass);
		save_both(cv, "GHG", "_knob.png");
	}
	// The volume dial: left 711, top 470, pivot (849, 605): texel (138, 135). Volume u is
	// read at the index when the disc stands at -u - 18, so its figure sits at 18 + u.
	{
		canvas cv(276, 270);
		cairo_t* d = cv.cr();
		const double px = 138, py = 135;
		cairo_arc(d, px, py, 128, 0, 2 * M_PI);
		set_colour(d, dial_black);
		cairo_fill(d);
		set_colour(d, figure_white);
		for (int u = 0; u <= 252; u += 6) {
			const bool big = u % 42 == 0;
			double x0, y0, x1, y1;
			polar(px, py, 124, 18 + u, x0, y0);
			polar(px, py, big ? 106 : 114, 18 + u, x1, y1);
			cairo_set_line_width(d, big ? 2.5 : 1.2);
			cairo_move_to(d, x0, y0);
			cairo_line_to(d, x1, y1);
			cairo_stroke(d);
			if (big) {
				double tx, ty;
				polar(px, py, 90, 18 + u, tx, ty);
				cairo_save(d);
				cairo_translate(d, tx, ty);
				cairo_rotate(d, rad(18 + u));
				write(d, 15, 0, 0, std::to_string(u / 42));
				cairo_restore(d);
			}
		}
		save_both(cv, "GHG", "_volume_dial.png");
	}
	// The volume knob over the dial's centre: (783, 550), 132 x 110.
	{
		canvas cv(132, 110);
		knob(cv.cr(), 66, 55, 50, 16, 0);
		save_both(cv, "GHG", "_volumeknob.png");
	}
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_hydrophone_pictures", argc, argv, 2, "<images folder/> <bold font file>",
			 [](const std::vector<std::string>& a) {
		out_dir = a[0];
		make_parent_dirs(out_dir + "x");
		font_face f(a[1]);
		face = &f;
		kdb();
		bg();
		ghg();
	});
}
