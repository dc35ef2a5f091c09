// gen_station_pictures: the pictures of the fire-control stations (the torpedo data
// computer's two screens, the torpedo settings panel) and of the torpedo management deck
// plan, in the look of wartime fire-control gear: grey-green painted panels, brass bezels,
// black dials with white figures and bakelite knobs.
//
// Every picture is drawn once by day; its red-light twin is the same pixels seen under the
// boat's red night lighting (brightness kept, colour taken away), so the two sets always
// match element for element.
//
// Rotating elements are drawn pointing straight up (angle 0) from their pivot; the pivot's
// texel is fixed by the screen's layout (left, top and centre of each element), so the
// picture sizes below follow from it.
//
// usage: gen_station_pictures <images folder/> <bold font file>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/instrument_drawing.h"
#include "common/noise.h"
#include "common/red_light.h"
#include "common/text.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

const rgb brass = rgb::bytes(181, 146, 72);
const rgb dial_black = rgb::bytes(18, 18, 17);
const rgb figure_white = rgb::bytes(236, 232, 218);
const rgb bakelite = rgb::bytes(52, 30, 20);
const rgb panel_green = rgb::bytes(74, 82, 72);

std::string out_dir;
const font_face* face = nullptr;

// Writes the day picture under the day name and its twin under the red-light name (none
// for pictures that are the same in both lights).
void write_pair(const canvas& cv, const std::string& day_name, const std::string& red_name)
{
	write_day_and_red(cv.to_raster(4), out_dir + day_name, red_name.empty() ? "" : out_dir + red_name);
}

void text_at(cairo_t* cr, double size, double x, double y, const std::string& s, const rgb& c = figure_white)
{
	centred_text(cr, *face, size, x, y, s, c);
}

// ---- panels and dials --------------------------------------------------------------------

void panel(canvas& cv, uint32_t seed, const rgb& base)
{
	painted_steel(cv, seed, base, 60, 0.35);
}

// A brass bezel ring from r to r + w, lit from the upper left.
void bezel(cairo_t* cr, double cx, double cy, double r, double w)
{
	brass_look look = plain_brass(brass, 1.35);
	look.slot0 = 0.4;
	brass_ring(cr, cx, cy, r, w, look);
}

void face_disc(cairo_t* cr, double cx, double cy, double r)
{
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
	set_colour(cr, dial_black);
	cairo_fill(cr);
}

// Tick marks of a scale: from value v0 to v1 in steps, each at angle a(v); every
// `figure_every`-th tick carries its label.
struct scale_spec
{
	double v0, v1, step;
	std::function<double(double)> a;
	int figure_every = 0;
	std::function<std::string(double)> label;
	double figure_size = 15;
	/// Figures turned with their ticks (the discs that turn under an index), else upright.
	bool radial = false;
};

void scale(cairo_t* cr, double cx, double cy, double r_out, const scale_spec& s, const rgb& c = figure_white)
{
	set_colour(cr, c);
	int n = 0;
	for (double v = s.v0; v <= s.v1 + 1e-9; v += s.step, ++n) {
		const bool big = s.figure_every > 0 && n % s.figure_every == 0;
		double x0, y0, x1, y1;
		polar(cx, cy, r_out, s.a(v), x0, y0);
		polar(cx, cy, r_out - (big ? 14 : 7), s.a(v), x1, y1);
		cairo_set_line_width(cr, big ? 2.5 : 1.2);
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		cairo_stroke(cr);
		if (big && s.label) {
			double tx, ty;
			polar(cx, cy, r_out - 14 - s.figure_size * 0.9, s.a(v), tx, ty);
			if (s.radial) {
				cairo_save(cr);
				cairo_translate(cr, tx, ty);
				cairo_rotate(cr, rad(s.a(v)));
				text_at(cr, s.figure_size, 0, 0, s.label(v), c);
				cairo_restore(cr);
			} else {
				text_at(cr, s.figure_size, tx, ty, s.label(v), c);
			}
		}
	}
}

std::string num(double v)
{
	return std::to_string(int(std::lround(v)));
}

// A dial: bezel, black face, scale; hole_r > 0 cuts a window to the dial beneath.
void dial(cairo_t* cr, double cx, double cy, double r, const std::vector<scale_spec>& scales, double hole_r = 0,
	  const std::string& caption = "")
{
	bezel(cr, cx, cy, r, 12);
	face_disc(cr, cx, cy, r);
	for (const scale_spec& s : scales)
		scale(cr, cx, cy, r - 4, s);
	if (!caption.empty())
		text_at(cr, 11, cx, cy + r * 0.42, caption, figure_white.scaled(0.8));
	if (hole_r > 0) {
		cairo_save(cr);
		cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
		cairo_arc(cr, cx, cy, hole_r, 0, 2 * M_PI);
		cairo_fill(cr);
		cairo_restore(cr);
		cairo_new_path(cr);
		cairo_arc(cr, cx, cy, hole_r + 2, 0, 2 * M_PI);
		cairo_set_line_width(cr, 4);
		set_colour(cr, brass.scaled(0.7));
		cairo_stroke(cr);
	}
}

// A transparent window in the shape of a ring sector (counter window of a dial beneath).
void sector_window(cairo_t* cr, double cx, double cy, double r0, double r1, double a0, double a1)
{
	cairo_save(cr);
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r1, rad(a0 - 90), rad(a1 - 90));
	cairo_arc_negative(cr, cx, cy, r0, rad(a1 - 90), rad(a0 - 90));
	cairo_close_path(cr);
	cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
	cairo_fill_preserve(cr);
	cairo_restore(cr);
	cairo_set_line_width(cr, 4);
	set_colour(cr, brass.scaled(0.75));
	cairo_stroke(cr);
}

void rect_window(cairo_t* cr, double x, double y, double w, double h)
{
	cairo_save(cr);
	cairo_rectangle(cr, x, y, w, h);
	cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
	cairo_fill(cr);
	cairo_restore(cr);
	cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
	cairo_set_line_width(cr, 4);
	set_colour(cr, brass.scaled(0.75));
	cairo_stroke(cr);
}

// An engraved name plate.
void plate(cairo_t* cr, double cx, double cy, const std::string& s, double size = 13)
{
	const plate_look look{.plate = dial_black.scaled(1.4), .text = figure_white.scaled(0.9), .rivet = brass};
	name_plate(cr, *face, cx, cy, s, size, look);
}

// ---- rotating pieces -------------------------------------------------------------------

// A needle in a w x h picture pointing up from the pivot (px, py), `length` long, with a
// counterweight tail and a brass hub.
void needle(const std::string& day, const std::string& red, int w, int h, double px, double py, double length,
	    const rgb& colour = figure_white, double width = 7)
{
	canvas cv(w, h);
	const double tail = std::min(double(h) - py - 2, length * 0.22);
	const needle_look look{.colour = colour, .outline = dial_black, .hub = brass, .hub_rivet = brass.scaled(0.8)};
	// the hub where the picture leaves room for it
	double hub = std::min({width * 1.3, px - 1, double(w) - px - 1});
	if (!(hub > 2 && py + hub < h && py - hub > 0))
		hub = 0;
	instrument_needle(cv.cr(), px, py, 0, length, width, tail, hub, look);
	write_pair(cv, day, red);
}

// A triangular marker, pointing towards the pivot which lies outside the picture: drawn so
// that at angle 0 it stands above the pivot; (mx, my) is its tip in the picture.
void marker(const std::string& day, const std::string& red, int w, int h, double px, double py, const rgb& colour)
{
	canvas cv(w, h);
	cairo_t* cr = cv.cr();
	// the tip points at the pivot: direction from the picture's middle to the pivot
	const double mx = w / 2.0, my = h / 2.0;
	const double dx = px - mx, dy = py - my, d = std::hypot(dx, dy);
	const double ux = dx / d, uy = dy / d;
	const double s = std::min(w, h) * 0.45;
	cairo_move_to(cr, mx + ux * s, my + uy * s);
	cairo_line_to(cr, mx - ux * s - uy * s * 0.8, my - uy * s + ux * s * 0.8);
	cairo_line_to(cr, mx - ux * s + uy * s * 0.8, my - uy * s - ux * s * 0.8);
	cairo_close_path(cr);
	set_colour(cr, colour);
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 1.2);
	set_colour(cr, dial_black);
	cairo_stroke(cr);
	write_pair(cv, day, red);
}

// A rotating dial disc of w x h with its centre at (px, py): black with white figures
// from `s`, read against a fixed index at the top of the window above it.
void disc(const std::string& day, const std::string& red, int w, int h, double px, double py, double r,
	scale_spec s)
{
	s.radial = true;
	canvas cv(w, h);
	cairo_t* cr = cv.cr();
	face_disc(cr, px, py, r);
	scale(cr, px, py, r - 3, s);
	cairo_arc(cr, px, py, r, 0, 2 * M_PI);
	cairo_set_line_width(cr, 2);
	set_colour(cr, figure_white.scaled(0.5));
	cairo_stroke(cr);
	write_pair(cv, day, red);
}

// ---- knobs, switches, lamps ------------------------------------------------------------

// A bakelite knob of radius r at (cx, cy) turned by `deg`, with fluted grip and white index.
void knob_at(cairo_t* cr, double cx, double cy, double r, double deg)
{
	cairo_save(cr);
	const int flutes = 24;
	bakelite_knob(cr, cx, cy, r, bakelite, 2.2, 2 * flutes,
		      [&](int i) { return std::pair{deg + i * 180.0 / flutes, i % 2 ? r : r * 0.93}; }, r * 0.62, 1.3);
	double x0, y0, x1, y1;
	polar(cx, cy, r * 0.2, deg, x0, y0);
	polar(cx, cy, r * 0.9, deg, x1, y1);
	cairo_move_to(cr, x0, y0);
	cairo_line_to(cr, x1, y1);
	cairo_set_line_width(cr, 5);
	set_colour(cr, figure_white);
	cairo_stroke(cr);
	cairo_restore(cr);
}

// A strip of six 192 x 192 frames of a knob, turned 7.5 degrees further each frame.
void knob_strip(const std::string& day, const std::string& red)
{
	canvas cv(192, 192 * 6);
	for (int k = 0; k < 6; ++k)
		knob_at(cv.cr(), 96, 96 + 192 * k, 60, 7.5 * k);
	write_pair(cv, day, red);
}

// A toggle switch plate w x h with its lever thrown to (lx, ly) relative to the centre.
void toggle(const std::string& day, const std::string& red, int w, int h, double lx, double ly,
	    const std::vector<std::pair<std::string, std::pair<double, double>>>& labels)
{
	canvas cv(w, h);
	cairo_t* cr = cv.cr();
	rounded_rect(cr, 2, 2, w - 4, h - 4, 8);
	set_colour(cr, dial_black.scaled(1.6));
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 3);
	set_colour(cr, brass.scaled(0.8));
	cairo_stroke(cr);
	for (const auto& [s, at] : labels)
		text_at(cr, 12, at.first, at.second, s);
	const double cx = w / 2.0, cy = h / 2.0;
	cairo_arc(cr, cx, cy, 11, 0, 2 * M_PI);
	set_colour(cr, brass);
	cairo_fill(cr);
	cairo_move_to(cr, cx, cy);
	cairo_line_to(cr, cx + lx, cy + ly);
	cairo_set_line_width(cr, 8);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	set_colour(cr, rgb::bytes(200, 200, 196));
	cairo_stroke(cr);
	cairo_arc(cr, cx + lx, cy + ly, 8, 0, 2 * M_PI);
	set_colour(cr, bakelite);
	cairo_fill(cr);
	write_pair(cv, day, red);
}

// A lit lamp with a glow, w x h, its lens of radius r in the middle.
void lamp(const std::string& day, const std::string& red, int w, int h, double r, const rgb& light,
	  const std::string& label = "")
{
	canvas cv(w, h);
	cairo_t* cr = cv.cr();
	const double cx = w / 2.0, cy = h / 2.0;
	cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, std::min(w, h) / 2.0);
	cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, 0.8);
	cairo_pattern_add_color_stop_rgba(g, 1, light.r, light.g, light.b, 0);
	cairo_set_source(cr, g);
	cairo_paint(cr);
	cairo_pattern_destroy(g);
	cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
	cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 1, cx, cy, r);
	cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.95);
	cairo_pattern_add_color_stop_rgb(p, 1, light.r, light.g, light.b);
	cairo_set_source(cr, p);
	cairo_fill(cr);
	cairo_pattern_destroy(p);
	if (!label.empty())
		text_at(cr, r * 0.8, cx, cy, label, dial_black);
	write_pair(cv, day, red);
}

// The socket of an unlit lamp on a panel.
void lamp_socket(cairo_t* cr, double cx, double cy, double r, const std::string& label)
{
	bezel(cr, cx, cy, r, 7);
	cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
	set_colour(cr, rgb::bytes(70, 52, 30));
	cairo_fill(cr);
	text_at(cr, r * 0.8, cx, cy, label, dial_black);
}

// ---- torpedo data computer ------------------------------------------------------------

const std::string tdc1_day = "TDCScreen1_Daylight", tdc1_red = "TDCScreen1_Redlight";
const std::string tdc2_day = "TDCScreen2_Daylight", tdc2_red = "TDCScreen2_Redlight";

void tdc_needle(const std::string& suffix, int left, int top, int cx, int cy, double length, int w, int h,
		const rgb& c = figure_white)
{
	needle(tdc1_day + suffix, tdc1_red + suffix, w, h, cx - left, cy - top, length, c);
}

void tdc_screen1()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	panel(cv, 4101, panel_green);
	auto deg = [](double k) { return [k](double v) { return v * k; }; };
	// target speed (outer) over the torpedo speed disc, 6 degrees per knot, 15 at zero
	dial(cr, 512, 187, 150,
	     {{0, 55, 1, [](double v) { return 15 + 6 * v; }, 5, num, 14}}, 88, "");
	plate(cr, 512, 355, "GESCHWINDIGKEIT kn");
	// the index of the torpedo-speed disc
	cairo_move_to(cr, 512, 187 - 88 - 2);
	cairo_line_to(cr, 505, 187 - 88 - 14);
	cairo_line_to(cr, 519, 187 - 88 - 14);
	cairo_close_path(cr);
	set_colour(cr, rgb::bytes(210, 40, 30));
	cairo_fill(cr);
	// angle on the bow: -180 .. 180, inner disc one turn per 10 degrees
	dial(cr, 512, 550, 150,
	     {{-180, 180, 5, deg(1), 6, [](double v) { return num(std::fabs(v)); }, 14}}, 72);
	plate(cr, 512, 386, "LAGENWINKEL");
	text_at(cr, 12, 430, 520, "BB", figure_white.scaled(0.7));
	text_at(cr, 12, 594, 520, "STB", figure_white.scaled(0.7));
	// target position relative to the bow
	dial(cr, 183, 183, 110, {{0, 350, 10, deg(1), 3, num, 12}});
	cairo_save(cr);
	cairo_translate(cr, 183, 183);
	cairo_scale(cr, 0.35, 1);
	cairo_arc(cr, 0, 0, 40, 0, 2 * M_PI);
	cairo_restore(cr);
	set_colour(cr, figure_white.scaled(0.45));
	cairo_fill(cr);
	plate(cr, 183, 320, "ZIELPOSITION");
	// parallax angle, 6 degrees per degree, +-25
	dial(cr, 846, 201, 112, {{-25, 25, 1, [](double v) { return 6 * v; }, 5, [](double v) { return num(v); }, 13}});
	plate(cr, 846, 335, "PARALLAXE");
	// spread angle
	dial(cr, 846, 527, 100, {{-20, 20, 1, [](double v) { return 7.5 * v; }, 5, [](double v) { return num(std::fabs(v)); }, 12}});
	plate(cr, 846, 650, "FÄCHERWINKEL");
	// run time: minutes and seconds on one clock face
	dial(cr, 195, 563, 100, {{0, 59, 1, [](double v) { return 6 * v; }, 5, num, 13}});
	plate(cr, 195, 700, "LAUFZEIT");
	// the fire-solution sliding scale's track
	rounded_rect(cr, 196, 400, 140, 42, 5);
	set_colour(cr, dial_black);
	cairo_fill(cr);
	for (int i = 0; i <= 10; ++i) {
		cairo_move_to(cr, 206 + 12 * i, 440);
		cairo_line_to(cr, 206 + 12 * i, i % 5 ? 434 : 428);
	}
	cairo_set_line_width(cr, 1.5);
	set_colour(cr, figure_white);
	cairo_stroke(cr);
	write_jpeg_day_and_red(cv.to_raster(4), out_dir + tdc1_day + "_Base_image", out_dir + tdc1_red + "_Base_image", true);

	tdc_needle("_Lagenwinkel_pointer_rotating.png", 484, 426, 512, 551, 138, 56, 160);
	tdc_needle("_parallaxwinkel_pointer_rotating.png", 820, 104, 846, 201, 96, 52, 120);
	tdc_needle("_TorpedoLaufzeit_pointer_minutes_rotating.png", 175, 484, 195, 563, 62, 40, 100, rgb::bytes(214, 180, 96));
	tdc_needle("_TorpedoLaufzeit_pointer_seconds_rotating.png", 170, 465, 195, 563, 86, 50, 120);
	tdc_needle("_Zielposition_pointer_rotating.png", 158, 86, 183, 183, 96, 50, 120);
	tdc_needle("_ZielTorpGeschwindigkeit_pointer_rotating.png", 484, 62, 511, 187, 124, 54, 150);
	// the spread pointer lies along +x in its picture; drawn at -90 it stands up
	{
		canvas p(160, 50);
		cairo_t* c = p.cr();
		cairo_translate(c, 47, 25);
		cairo_rotate(c, M_PI / 2);
		cairo_move_to(c, 0, -96);
		cairo_line_to(c, 4, -20);
		cairo_line_to(c, 5, 18);
		cairo_line_to(c, -5, 18);
		cairo_line_to(c, -4, -20);
		cairo_close_path(c);
		set_colour(c, figure_white);
		cairo_fill(c);
		cairo_arc(c, 0, 0, 9, 0, 2 * M_PI);
		set_colour(c, brass);
		cairo_fill(c);
		write_pair(p, tdc1_day + "_Facherwinkel_pointer_rotating.png", tdc1_red + "_Facherwinkel_pointer_rotating.png");
	}
	marker(tdc1_day + "_Facherwinkel_usermarker_rotating.png", tdc1_red + "_Facherwinkel_usermarker_rotating.png",
	       30, 30, 846 - 950, 527 - 512, rgb::bytes(214, 60, 40));
	marker(tdc1_day + "_parallaxwinkel_usermarker_rotating.png", tdc1_red + "_parallaxwinkel_usermarker_rotating.png",
	       30, 30, 846 - 952, 201 - 186, rgb::bytes(214, 60, 40));
	// angle-on-the-bow fine disc: 0 to 9 degrees around once
	disc(tdc1_day + "_AngleOnBow_innerdial_rotating.png", tdc1_red + "_AngleOnBow_innerdial_rotating.png", 190, 190,
	     95, 94, 90, {0, 9.9, 0.5, [](double v) { return v * 36; }, 2, num, 15});
	// torpedo speed disc: the knots under the index; the disc turns 6 degrees per knot
	disc(tdc1_day + "_TorpGeschwindigkeit_innerdial_rotating.png", tdc1_red + "_TorpGeschwindigkeit_innerdial_rotating.png",
	     212, 212, 106, 104, 100, {0, 55, 1, [](double v) { return -(15 + 6 * v); }, 5, num, 13});
	// the fire-solution slider
	{
		canvas p(40, 24);
		cairo_t* c = p.cr();
		cairo_move_to(c, 20, 22);
		cairo_line_to(c, 4, 2);
		cairo_line_to(c, 36, 2);
		cairo_close_path(c);
		set_colour(c, rgb::bytes(214, 60, 40));
		cairo_fill(c);
		write_pair(p, tdc1_day + "_firesolution_slidingscale_pointer.png", tdc1_red + "_firesolution_slidingscale_pointer.png");
	}
}

void tdc_screen2()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	panel(cv, 4102, panel_green);
	auto deg = [](double k) { return [k](double v) { return v * k; }; };
	const int tube_x[6] = {81, 203, 324, 446, 569, 693};
	for (int i = 0; i < 6; ++i)
		lamp_socket(cr, tube_x[i] + 45, 605 + 45, 30, std::to_string(i + 1));
	plate(cr, 437, 730, "ROHR BEREIT");
	// the fire button, unlit
	bezel(cr, 128, 152, 50, 9);
	cairo_arc(cr, 128, 152, 50, 0, 2 * M_PI);
	set_colour(cr, rgb::bytes(80, 24, 18));
	cairo_fill(cr);
	text_at(cr, 18, 128, 152, "LOS", figure_white.scaled(0.6));
	plate(cr, 128, 240, "AUSSTOSS");
	plate(cr, 950, 265, "AUTO   HAND", 11);
	// lead angle: coarse and fine
	dial(cr, 431, 455, 80, {{0, 350, 10, deg(1), 3, num, 11}});
	plate(cr, 431, 565, "VORHALT");
	dial(cr, 212, 455, 95, {{0, 9.9, 0.5, deg(36), 2, num, 14}});
	plate(cr, 212, 575, "VORHALT FEIN");
	// target course: coarse and fine
	dial(cr, 721, 453, 95, {{0, 350, 10, deg(1), 3, num, 12}});
	plate(cr, 721, 565, "GEGNERKURS");
	dial(cr, 721, 233, 95, {{0, 9.9, 0.5, deg(36), 2, num, 14}});
	plate(cr, 721, 112, "GEGNERKURS FEIN");
	// target range: the square of the angle grows with the range
	{
		scale_spec s{3, 100, 1, [](double v) { return std::sqrt(v * 100 * 12.61855670103 - 3685.567010309); }, 0, nullptr};
		dial(cr, 341, 194, 112, {s});
		for (int hm : {3, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}) {
			const double a = std::sqrt(hm * 100 * 12.61855670103 - 3685.567010309);
			double x0, y0, x1, y1;
			polar(341, 194, 104, a, x0, y0);
			polar(341, 194, 91, a, x1, y1);
			cairo_move_to(cr, x0, y0);
			cairo_line_to(cr, x1, y1);
			cairo_set_line_width(cr, 2.5);
			set_colour(cr, figure_white);
			cairo_stroke(cr);
			if (hm >= 10 || hm == 5) {
				polar(341, 194, 78, a, x0, y0);
				text_at(cr, 11, x0, y0, num(hm), figure_white);
			}
		}
		plate(cr, 341, 325, "ENTFERNUNG hm");
	}
	// brightness
	dial(cr, 911, 526, 55, {{0, 300, 30, [](double v) { return v - 150 + 45; }, 5, nullptr}});
	plate(cr, 911, 600, "HELLIGKEIT", 11);
	write_jpeg_day_and_red(cv.to_raster(4), out_dir + tdc2_day + "_base_image", out_dir + tdc2_red + "_base_image", false);

	for (int i = 1; i <= 6; ++i)
		lamp(tdc2_day + "_tube" + std::to_string(i) + "_on.png", tdc2_red + "_tube" + std::to_string(i) + "_on.png",
		     90, 90, 30, rgb::bytes(250, 196, 70), std::to_string(i));
	lamp(tdc2_day + "_FireButton_ON.png", tdc2_red + "_FireButton_ON.png", 120, 120, 50, rgb::bytes(240, 60, 40), "LOS");
	toggle(tdc2_day + "_AutoManualKnob_automode.png", tdc2_red + "_AutoManualKnob_automode.png", 100, 100, -26, -26, {});
	toggle(tdc2_day + "_AutoManualKnob_manualmode.png", tdc2_red + "_AutoManualKnob_manualmode.png", 100, 100, 26, -26, {});
	auto n2 = [](const std::string& suffix, int left, int top, int cx, int cy, double length, int w, int h) {
		needle(tdc2_day + suffix, tdc2_red + suffix, w, h, cx - left, cy - top, length);
	};
	n2("_HGyro_pointer_main_rotating.png", 383, 406, 431, 455, 46, 96, 96);
	n2("_HGyro_pointer_refinement_rotating.png", 188, 378, 212, 455, 75, 48, 100);
	n2("_Brightness_dial_pointer_rotating.png", 897, 478, 911, 526, 46, 28, 60);
	n2("_VGyro_pointer_main_rotating.png", 695, 373, 721, 453, 78, 52, 100);
	n2("_VGyro_pointer_refinement_rotating.png", 696, 152, 721, 233, 79, 50, 100);
	n2("_Zielentfernung_pointer_rotating.png", 317, 98, 341, 194, 94, 48, 120);
	marker(tdc2_day + "_Zielentfernung_user_marker_rotating.png", tdc2_red + "_Zielentfernung_user_marker_rotating.png",
	       32, 24, 341 - 325, 194 - 295, rgb::bytes(214, 60, 40));
}

// ---- torpedo settings ------------------------------------------------------------------

const std::string ts_day = "torpsetup_daylight", ts_red = "torpsetup_redlight";

void torpsetup()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	panel(cv, 4103, rgb::bytes(70, 74, 78));
	// primary and secondary range pointers sweep 20 to 340 degrees
	dial(cr, 258, 262, 180,
	     {{0, 16000, 500, [](double v) { return 20 + 320 * v / 16000; }, 4, [](double v) { return num(v / 100); }, 14},
	      {0, 1600, 50, [](double v) { return 20 + 320 * v / 1600; }, 8, nullptr}});
	plate(cr, 258, 470, "LAUFSTRECKE hm");
	// run depth outside, the torpedo speed disc through the inner window
	dial(cr, 638, 169, 130, {{0, 25, 1, [](double v) { return 30 + 12 * v; }, 5, num, 14}}, 82);
	plate(cr, 638, 320, "TIEFE m");
	// the two counter windows over the run-length and turn-angle discs
	sector_window(cr, 381, 658, 102, 146, -42, 42);
	sector_window(cr, 619, 658, 102, 146, -42, 42);
	for (double cx : {381.0, 619.0}) {
		cairo_move_to(cr, cx, 658 - 148);
		cairo_line_to(cr, cx - 7, 658 - 160);
		cairo_line_to(cr, cx + 7, 658 - 160);
		cairo_close_path(cr);
		set_colour(cr, rgb::bytes(210, 40, 30));
		cairo_fill(cr);
	}
	plate(cr, 285, 505, "VORLAUF");
	plate(cr, 619, 485, "WINKEL");
	// the temperature slot
	rect_window(cr, 364, 420, 40, 70);
	plate(cr, 384, 405, "TEMP", 10);
	plate(cr, 150, 560, "ERSTE WENDE", 11);
	plate(cr, 863, 540, "KURZ   LANG", 11);
	plate(cr, 770, 365, "VORWÄRMUNG", 11);
	plate(cr, 874, 240, "FAHRT", 11);
	write_jpeg_day_and_red(cv.to_raster(4), out_dir + ts_day + "_background", out_dir + ts_red + "_background", true);

	needle(ts_day + "_rundepthptr.png", ts_red + "_rundepthptr.png", 58, 130, 29, 103, 122);
	needle(ts_day + "_secondaryrangeptr.png", ts_red + "_secondaryrangeptr.png", 58, 130, 29, 105, 100,
	       rgb::bytes(214, 180, 96));
	needle(ts_day + "_primaryrangeptr.png", ts_red + "_primaryrangeptr.png", 38, 200, 19, 173, 166);
	disc(ts_day + "_torpspeed.png", ts_red + "_torpspeed.png", 190, 190, 95, 95, 92,
	     {0, 55, 1, [](double v) { return -v * 6; }, 5, num, 13});
	// run length: the disc turns -1 degree per 5 m above 1600 m; figures in hm
	disc(ts_day + "_primaryrunlength.png", ts_red + "_primaryrunlength.png", 300, 300, 150, 150, 146,
	     {1500, 3200, 50, [](double v) { return (v - 1600) / 5; }, 2, [](double v) { return num(v / 100); }, 15});
	disc(ts_day + "_turnangle.png", ts_red + "_turnangle.png", 300, 300, 150, 150, 146,
	     {0, 180, 10, [](double v) { return v * 1.8; }, 3, num, 15});
	// the speed switch: fast at the top
	const std::vector<std::pair<std::string, std::pair<double, double>>> speeds = {
		{"44", {22, 25}}, {"40", {22, 75}}, {"30", {22, 125}}};
	toggle(ts_day + "_speedslow.png", ts_red + "_speedslow.png", 80, 150, 18, 45, speeds);
	toggle(ts_day + "_speedmedium.png", ts_red + "_speedmedium.png", 80, 150, 30, 0, speeds);
	toggle(ts_day + "_speedhigh.png", ts_red + "_speedhigh.png", 80, 150, 18, -45, speeds);
	const std::vector<std::pair<std::string, std::pair<double, double>>> sides = {{"L", {16, 16}}, {"R", {104, 16}}};
	toggle(ts_day + "_turnleft.png", ts_red + "_turnleft.png", 120, 80, -34, -20, sides);
	toggle(ts_day + "_turnright.png", ts_red + "_turnright.png", 120, 80, 34, -20, sides);
	toggle(ts_day + "_secondaryrange_short.png", ts_red + "_secondaryrange_short.png", 120, 80, -34, -20, sides);
	toggle(ts_day + "_secondaryrange_long.png", ts_red + "_secondaryrange_long.png", 120, 80, 34, -20, sides);
	const std::vector<std::pair<std::string, std::pair<double, double>>> onoff = {{"EIN", {40, 14}}, {"AUS", {40, 106}}};
	toggle(ts_day + "_preheatoff.png", ts_red + "_preheatoff.png", 80, 120, 0, 34, onoff);
	toggle(ts_day + "_preheaton.png", ts_red + "_preheaton.png", 80, 120, 0, -34, onoff);
	// the thermometer scale: figures every 5 degrees, coldest at the top
	{
		canvas p(40, 480);
		cairo_t* c = p.cr();
		set_colour(c, rgb::bytes(230, 226, 210));
		cairo_paint(c);
		for (int i = 0; i <= 60; ++i) {
			const double y = 6 + i * 7.6;
			cairo_move_to(c, 0, y);
			cairo_line_to(c, i % 5 ? 8 : 14, y);
		}
		cairo_set_line_width(c, 1.2);
		set_colour(c, dial_black);
		cairo_stroke(c);
		for (int i = 0; i <= 60; i += 5)
			text_at(c, 10, 27, 6 + i * 7.6, num(i), dial_black);
		write_pair(p, ts_day + "_tempscale.png", ts_red + "_tempscale.png");
	}
	knob_strip(ts_day + "_primaryrangeknobs.png", ts_red + "_primaryrangeknobs.png");
	knob_strip(ts_day + "_turnangleknobs.png", ts_red + "_turnangleknobs.png");
	knob_strip(ts_day + "_rundepthknobs.png", ts_red + "_rundepthknobs.png");
}

// ---- torpedo management --------------------------------------------------------------------

// A torpedo seen from the side, 128 x 16, nose to the left (the bow side), body colour and
// warhead band after its type.
void torpedo_picture(const std::string& name, const rgb& body, const rgb& head, bool pattern_mark)
{
	canvas cv(128, 16);
	cairo_t* cr = cv.cr();
	cairo_move_to(cr, 3, 8);
	cairo_curve_to(cr, 3, 3, 8, 3, 14, 3);
	cairo_line_to(cr, 112, 3);
	cairo_line_to(cr, 118, 5);
	cairo_line_to(cr, 118, 11);
	cairo_line_to(cr, 112, 13);
	cairo_line_to(cr, 14, 13);
	cairo_curve_to(cr, 8, 13, 3, 13, 3, 8);
	cairo_close_path(cr);
	cairo_pattern_t* p = cairo_pattern_create_linear(0, 3, 0, 13);
	cairo_pattern_add_color_stop_rgb(p, 0, body.r * 1.4, body.g * 1.4, body.b * 1.4);
	cairo_pattern_add_color_stop_rgb(p, 1, body.r * 0.6, body.g * 0.6, body.b * 0.6);
	cairo_set_source(cr, p);
	cairo_fill(cr);
	cairo_pattern_destroy(p);
	cairo_rectangle(cr, 5, 3, 26, 10);
	set_colour(cr, head);
	cairo_fill(cr);
	if (pattern_mark) {
		cairo_rectangle(cr, 60, 3, 6, 10);
		set_colour(cr, figure_white);
		cairo_fill(cr);
	}
	// screws and rudders
	cairo_rectangle(cr, 118, 1, 3, 14);
	cairo_rectangle(cr, 122, 4, 4, 8);
	set_colour(cr, brass.scaled(0.8));
	cairo_fill(cr);
	write_png(out_dir + name, cv.to_raster(4));
}

void torpedo_management()
{
	for (int light = 0; light < 2; ++light) {
		canvas cv(1024, 768);
		cairo_t* cr = cv.cr();
		panel(cv, 4110, rgb::bytes(86, 88, 84));
		// the boat's outline from bow (left) to stern
		cairo_move_to(cr, 8, 190);
		cairo_curve_to(cr, 60, 110, 200, 118, 500, 118);
		cairo_curve_to(cr, 800, 118, 950, 120, 1010, 190);
		cairo_curve_to(cr, 950, 260, 800, 262, 500, 262);
		cairo_curve_to(cr, 200, 262, 60, 270, 8, 190);
		cairo_set_line_width(cr, 4);
		set_colour(cr, figure_white.scaled(0.75));
		cairo_stroke(cr);
		plate(cr, 90, 105, "BUGRAUM", 11);
		plate(cr, 880, 105, "HECKRAUM", 11);
		plate(cr, 420, 60, "GRANATEN", 11);
		// the description sheet
		cairo_save(cr);
		rounded_rect(cr, 86, 532, 600, 200, 4);
		cairo_clip(cr);
		paint_raster(cr, paper_texture(600, 200, 4111, rgb::bytes(222, 214, 188)), 86, 532);
		cairo_restore(cr);
		// the transfer clock
		dial(cr, 868, 621, 110, {{0, 59, 1, [](double v) { return 6 * v; }, 5, num, 13}});
		for (int h = 1; h <= 12; ++h) {
			double x, y;
			polar(868, 621, 62, h * 30, x, y);
			text_at(cr, 12, x, y, num(h), brass.scaled(1.3));
		}
		plate(cr, 868, 748, "UMLADEZEIT", 11);
		const raster day = cv.to_raster(4);
		write_jpeg(out_dir + (light ? "tmanage_cleanbase_redlight.jpg" : "tmanage_cleanbase_daylight.jpg"),
			   convert_channels(light ? red_light(day) : day, 3), 92);
	}
	struct type { const char* file; rgb body, head; bool practice_mark; };
	const rgb steel = rgb::bytes(120, 124, 126), dark = rgb::bytes(70, 76, 84);
	const rgb red = rgb::bytes(170, 40, 30), green = rgb::bytes(60, 130, 60), yellow = rgb::bytes(200, 170, 50);
	const type types[] = {
		{"torpmanage_torp1.png", steel, red, false},	{"torpmanage_torp1fat1.png", steel, green, false},
		{"torpmanage_torp1lut1.png", steel, yellow, false}, {"torpmanage_torp1lut2.png", steel, yellow, true},
		{"torpmanage_torp2.png", dark, red, false},	{"torpmanage_torp3.png", dark, red, true},
		{"torpmanage_torp3fat2.png", dark, green, true}, {"torpmanage_torp3afat2.png", dark, green, false},
		{"torpmanage_torp3alut1.png", dark, yellow, false}, {"torpmanage_torp3alut2.png", dark, yellow, true},
		{"torpmanage_torp4.png", steel, rgb::bytes(40, 60, 150), false},
		{"torpmanage_torp5.png", dark, rgb::bytes(40, 60, 150), false},
		{"torpmanage_torp5b.png", dark, rgb::bytes(40, 60, 150), true},
		{"torpmanage_torp6lut1.png", dark, rgb::bytes(140, 60, 150), false},
		{"torpmanage_torp1practice.png", rgb::bytes(200, 190, 60), figure_white, true},
	};
	for (const type& t : types)
		torpedo_picture(t.file, t.body, t.head, t.practice_mark);
	// the place pictures: an empty tube's outline, the loading and unloading overlays
	auto place = [](const std::string& name, const rgb& c, int arrow) {
		canvas cv(128, 16);
		cairo_t* cr = cv.cr();
		rounded_rect(cr, 1.5, 1.5, 125, 13, 6);
		cairo_set_line_width(cr, 1.5);
		set_colour(cr, c);
		cairo_stroke(cr);
		for (int i = 0; i < 3 && arrow; ++i) {
			const double x = 50 + i * 12;
			cairo_move_to(cr, x - 4 * arrow, 3);
			cairo_line_to(cr, x + 4 * arrow, 8);
			cairo_line_to(cr, x - 4 * arrow, 13);
			cairo_set_line_width(cr, 2.5);
			cairo_stroke(cr);
		}
		write_png(out_dir + name, cv.to_raster(4));
	};
	place("torpmanage_emptytube.png", figure_white.scaled(0.8), 0);
	place("torpmanage_tubeload.png", rgb::bytes(250, 200, 60), -1);
	place("torpmanage_tubeunload.png", rgb::bytes(240, 90, 60), 1);
	// clock hands pointing up from their pivot
	auto hand = [](const std::string& name, int w, int h, double px, double py, double len, const rgb& c) {
		needle(name, "", w, h, px, py, len, c, 5);
	};
	hand("tmanage_seconds_pointer.png", 10, 110, 5, 97, 95, rgb::bytes(214, 60, 40));
	hand("tmanage_minutes_pointer.png", 10, 105, 4, 93, 90, figure_white);
	hand("tmanage_hours_pointer.png", 10, 85, 5, 73, 70, figure_white);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_station_pictures", argc, argv, 2, "<images folder/> <bold font file>",
			 [](const std::vector<std::string>& a) {
		out_dir = a[0];
		make_parent_dirs(out_dir + "x");
		font_face f(a[1]);
		face = &f;
		tdc_screen1();
		tdc_screen2();
		torpsetup();
		torpedo_management();
	});
}
