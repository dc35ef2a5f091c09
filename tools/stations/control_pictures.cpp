// gen_control_pictures: the control room's pictures: the gauges screen (panel, compass card
// and the sheet of needles), the damage-control screen (chart table, the boat's scheme and
// the repair symbols), the valve panel and the three picture pop-ups (control, torpedo data
// computer and recognition card). Round gauges in the wartime look: brass bezels, black
// faces, white figures.
//
// Every picture is drawn once by day; the red-light twin keeps the brightness and shows it
// in the red of the boat's night lighting.
//
// The gauges screen cuts each needle and the compass card out of a full-screen sheet at the
// instrument's square, and turns it about the square's centre. So every needle is drawn at
// its instrument's centre pointing the way the station's rotation 0 means: the depth, speed
// and rudder needles straight up, the bow planes' left, the stern planes' right and the
// telegraph's down (its stop mark lies at the bottom of the dial).
//
// usage: gen_control_pictures <images folder/> <textures folder/> <bold font file>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/instrument_drawing.h"
#include "common/red_light.h"
#include "common/text.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

const rgb brass_light = rgb::bytes(222, 188, 110);
const rgb brass_mid = rgb::bytes(176, 140, 66);
const rgb brass_dark = rgb::bytes(92, 68, 28);
const rgb face_black = rgb::bytes(16, 16, 15);
const rgb ink_white = rgb::bytes(238, 234, 220);
const rgb steel_grey = rgb::bytes(78, 84, 80);
const rgb valve_red = rgb::bytes(200, 44, 32);

std::string images, textures_dir;
const font_face* bold = nullptr;

// ---- lights and files ----------------------------------------------------------------------


void save_png_lights(const canvas& cv, const std::string& day, const std::string& red)
{
	write_day_and_red(cv.to_raster(4), images + day, red.empty() ? "" : images + red);
}

// Colour JPEG per light (base + ".jpg"; no red twin for an empty red base), and with `alpha` the transparency as a greyscale PNG
// of the same base name.
void save_jpeg_lights(const canvas& cv, const std::string& day_base, const std::string& red_base, bool alpha)
{
	write_jpeg_day_and_red(cv.to_raster(4), images + day_base, red_base.empty() ? "" : images + red_base, alpha);
}

// ---- drawing helpers ------------------------------------------------------------------------

void label(cairo_t* cr, double size, double x, double y, const std::string& s, const rgb& c = ink_white)
{
	centred_text(cr, *bold, size, x, y, s, c);
}


// A gauge's brass ring from r to r + w, bevelled: lit upper left, shaded lower right, with
// four screws.
void ring(cairo_t* cr, double cx, double cy, double r, double w)
{
	const brass_look look{.light = brass_light, .mid = brass_mid, .dark = brass_dark, .mid_stop = 0.55,
			      .outer_light = true, .lip = true, .screw = brass_mid.scaled(0.85), .screw_part = 0.2,
			      .screw_min = 2, .slot_step = 0.7};
	brass_ring(cr, cx, cy, r, w, look);
}

void black_face(cairo_t* cr, double cx, double cy, double r)
{
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
	cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
	cairo_pattern_add_color_stop_rgb(g, 0, face_black.r * 2.2, face_black.g * 2.2, face_black.b * 2.2);
	cairo_pattern_add_color_stop_rgb(g, 1, face_black.r, face_black.g, face_black.b);
	cairo_set_source(cr, g);
	cairo_fill(cr);
	cairo_pattern_destroy(g);
}

// Ticks (and every `fig_every`-th a figure) from value v0 to v1 by step; bearing(v) places
// them. Figures stand upright.
struct ticks
{
	double v0, v1, step;
	std::function<double(double)> bearing;
	int fig_every = 0;
	std::function<std::string(double)> figure = nullptr;
	double fig_size = 14;
	double long_len = 12, short_len = 6;
};

void draw_ticks(cairo_t* cr, double cx, double cy, double r, const ticks& t, const rgb& c = ink_white)
{
	set_colour(cr, c);
	int n = 0;
	for (double v = t.v0; v <= t.v1 + 1e-9; v += t.step, ++n) {
		const bool major = t.fig_every > 0 && n % t.fig_every == 0;
		const double b = t.bearing(v);
		double x0, y0, x1, y1;
		polar(cx, cy, r, b, x0, y0);
		polar(cx, cy, r - (major ? t.long_len : t.short_len), b, x1, y1);
		cairo_set_line_width(cr, major ? 2.4 : 1.1);
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		cairo_stroke(cr);
		if (major && t.figure) {
			double fx, fy;
			polar(cx, cy, r - t.long_len - t.fig_size * 0.95, b, fx, fy);
			label(cr, t.fig_size, fx, fy, t.figure(v), c);
		}
	}
}

std::string whole(double v)
{
	return std::to_string(int(std::lround(v)));
}

// A round gauge on a panel: ring, face, ticks and a caption.
void gauge(cairo_t* cr, double cx, double cy, double r, const std::vector<ticks>& scales, const std::string& caption)
{
	// the gauge's shadow on the panel
	cairo_new_path(cr);
	cairo_arc(cr, cx + 5, cy + 6, r + r * 0.12 + 4, 0, 2 * M_PI);
	cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
	cairo_fill(cr);
	ring(cr, cx, cy, r, std::max(8.0, r * 0.12));
	black_face(cr, cx, cy, r);
	for (const ticks& t : scales)
		draw_ticks(cr, cx, cy, r - 4, t);
	if (!caption.empty())
		label(cr, std::max(9.0, r * 0.11), cx, cy + r * 0.5, caption, ink_white.scaled(0.75));
}

// A needle on `cr` from the pivot (px, py) towards bearing b, `len` long, with a short tail
// and a brass hub.
void needle_at(cairo_t* cr, double px, double py, double b, double len, double width, const rgb& c = ink_white)
{
	const needle_look look{.shoulder = 0.2, .foot = 0.75, .colour = c, .outline = face_black, .hub = brass_mid,
			       .hub_rivet = brass_dark.mixed(brass_mid, 0.5), .rivet_part = 0.6 / 1.3};
	instrument_needle(cr, px, py, b, len, width, len * 0.2, width * 1.3, look);
}

void plate(cairo_t* cr, double cx, double cy, const std::string& s, double size = 12)
{
	const plate_look look{.plate = face_black.scaled(1.6), .text = ink_white.scaled(0.88), .rivet = brass_mid,
			      .margin = 20, .half_height = 1, .corner = 3};
	name_plate(cr, *bold, cx, cy, s, size, look);
}

// ---- gauges screen ------------------------------------------------------------------------

// The instruments' squares on the screen (left, top, size); the needle turns about the
// centre. These are the station's numbers.
struct square
{
	double x, y, s;
	double cx() const { return x + s / 2; }
	double cy() const { return y + s / 2; }
	double r() const { return s / 2; }
};
const square compass_sq{87, 378, 338}, bow_sq{563, 550, 148}, stern_sq{795, 550, 148}, depth_sq{391, 50, 270},
	speed_sq{782, 95, 132}, rudder_sq{681, 337, 152}, telegraph_sq{88, 93, 173};

constexpr double knot = 1852.0 / 3600.0;

// The telegraph's orders: the needle's bearing on the dial for each mark.
struct telegraph_mark
{
	double bearing;
	const char* text;
};
const std::vector<telegraph_mark> telegraph_marks = {
	{306, "AK"}, {288, "GF"}, {270, "HF"}, {252, "LF"}, {234, "SCHL"},
	{180, "STOP"}, {90, "LZ"}, {72, "HZ"}, {54, "GZ"},
};

void telegraph_dial(cairo_t* cr)
{
	const double cx = telegraph_sq.cx(), cy = telegraph_sq.cy(), r = telegraph_sq.r() - 4;
	gauge(cr, cx, cy, r, {}, "");
	// ahead on the left half in white, astern on the right in red, stop at the bottom
	for (const telegraph_mark& m : telegraph_marks) {
		const bool astern = m.bearing < 180;
		const rgb c = m.bearing == 180 ? ink_white : astern ? rgb::bytes(210, 70, 60) : ink_white;
		const double half = 8;
		cairo_new_path(cr);
		cairo_arc(cr, cx, cy, r - 3, rad(m.bearing - half - 90), rad(m.bearing + half - 90));
		cairo_arc_negative(cr, cx, cy, r - 24, rad(m.bearing + half - 90), rad(m.bearing - half - 90));
		cairo_close_path(cr);
		set_colour(cr, c, 0.22);
		cairo_fill(cr);
		double x, y;
		polar(cx, cy, r - 13, m.bearing, x, y);
		label(cr, std::string(m.text).size() > 3 ? 9 : 11, x, y, m.text, c);
	}
	label(cr, 9, cx - 30, cy + 34, "VORAUS", ink_white.scaled(0.7));
	label(cr, 9, cx + 30, cy + 34, "ZURÜCK", rgb::bytes(200, 80, 70));
}

void gauges_background()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	painted_steel(cv, 4101, steel_grey, 80, 0.4);
	// frames and pipes behind the instruments
	for (double y : {40.0, 520.0}) {
		cairo_rectangle(cr, 0, y, 1024, 10);
		set_colour(cr, steel_grey.scaled(0.6));
		cairo_fill(cr);
	}
	for (int i = 0; i < 24; ++i) {
		rivet(cr, 20 + i * 43, 45, 3, steel_grey.scaled(1.2));
		rivet(cr, 20 + i * 43, 525, 3, steel_grey.scaled(1.2));
	}
	// compass: only the ring and the lubber's mark; the card turns inside it
	{
		const double cx = compass_sq.cx(), cy = compass_sq.cy(), r = compass_sq.r() - 4;
		cairo_new_path(cr);
		cairo_arc(cr, cx + 6, cy + 7, r + 22, 0, 2 * M_PI);
		cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
		cairo_fill(cr);
		ring(cr, cx, cy, r, 20);
		black_face(cr, cx, cy, r);
		cairo_move_to(cr, cx, cy - r + 14);
		cairo_line_to(cr, cx - 9, cy - r - 6);
		cairo_line_to(cr, cx + 9, cy - r - 6);
		cairo_close_path(cr);
		set_colour(cr, rgb::bytes(220, 60, 40));
		cairo_fill(cr);
		// beside the lubber's mark, which must stay in sight
		plate(cr, cx + 95, compass_sq.y - 22, "KURS");
	}
	// depth: 1.36 degrees per metre from 0 m at 224 degrees, to 260 m (its figure would
	// stand on the 0)
	gauge(cr, depth_sq.cx(), depth_sq.cy(), depth_sq.r() - 4,
	      {{0, 260, 5, [](double v) { return 224 + 1.36 * v; }, 4,
		[](double v) { return v < 250 ? whole(v) : std::string(); }, 16}},
	      "m");
	{
		// the stop pin between the scale's end and its start
		double px, py;
		polar(depth_sq.cx(), depth_sq.cy(), depth_sq.r() - 24, 221, px, py);
		rivet(cr, px, py, 4, brass_mid);
	}
	plate(cr, depth_sq.cx(), depth_sq.y + depth_sq.s + 8, "TIEFE");
	// speed in knots: 22.33512 degrees per m/s from 0 at 229 degrees, to 24 kn
	gauge(cr, speed_sq.cx(), speed_sq.cy(), speed_sq.r() - 2,
	      {{0, 24, 1, [](double kn) { return 229 + 22.33512 * kn * knot; }, 4, whole, 11, 9, 4}}, "kn");
	plate(cr, speed_sq.cx(), speed_sq.y + speed_sq.s + 10, "FAHRT");
	// rudder: 2.25 degrees per degree, 40 to either side
	gauge(cr, rudder_sq.cx(), rudder_sq.cy(), rudder_sq.r() - 2,
	      {{-40, 40, 5, [](double a) { return 2.25 * a; }, 2,
		[](double a) { return whole(std::fabs(a)); }, 11, 10, 5}},
	      "");
	label(cr, 10, rudder_sq.cx() - 30, rudder_sq.cy() + 30, "BB", rgb::bytes(220, 70, 60));
	label(cr, 10, rudder_sq.cx() + 30, rudder_sq.cy() + 30, "STB", rgb::bytes(90, 200, 100));
	plate(cr, rudder_sq.cx(), rudder_sq.y + rudder_sq.s + 8, "RUDER");
	// planes: 2 degrees per degree of plane from their rest mark, 30 up and down
	const auto plane = [&](const square& sq, double rest, double sign, const char* name) {
		gauge(cr, sq.cx(), sq.cy(), sq.r() - 2,
		      {{-30, 30, 5, [=](double a) { return rest + sign * 2 * a; }, 2,
			[](double a) { return whole(std::fabs(a)); }, 10, 9, 4}},
		      "");
		label(cr, 9, sq.cx() - sign * 6, sq.cy() - 34, "OBEN", ink_white.scaled(0.7));
		label(cr, 9, sq.cx() - sign * 6, sq.cy() + 34, "UNTEN", ink_white.scaled(0.7));
		plate(cr, sq.cx(), sq.y - 10, name);
	};
	plane(bow_sq, 270, -1, "VORNE");
	plane(stern_sq, 90, 1, "HINTEN");
	telegraph_dial(cr);
	plate(cr, telegraph_sq.cx(), telegraph_sq.y + telegraph_sq.s + 12, "MASCHINE");
	save_jpeg_lights(cv, "daylight_typevii_controlscreen_background", "redlight_typevii_controlscreen_background",
			 false);
}

// The compass card on a transparent sheet: the figures turn with it. Under the night's red
// lamps it is as red as every other dial.
void compass_card()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	const double cx = compass_sq.cx(), cy = compass_sq.cy(), r = compass_sq.r() - 6;
	black_face(cr, cx, cy, r);
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
	cairo_set_line_width(cr, 2);
	set_colour(cr, ink_white.scaled(0.6));
	cairo_stroke(cr);
	// the figures are turned with the card, read along the rim
	set_colour(cr, ink_white);
	for (int v = 0; v < 360; ++v) {
		const bool major = v % 10 == 0, mid = v % 5 == 0;
		double x0, y0, x1, y1;
		polar(cx, cy, r - 3, v, x0, y0);
		polar(cx, cy, r - 3 - (major ? 16 : mid ? 10 : 5), v, x1, y1);
		cairo_set_line_width(cr, major ? 2.2 : 1);
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		cairo_stroke(cr);
		if (v % 30 == 0) {
			cairo_save(cr);
			double fx, fy;
			polar(cx, cy, r - 34, v, fx, fy);
			cairo_translate(cr, fx, fy);
			cairo_rotate(cr, rad(v));
			label(cr, 17, 0, 0, whole(v));
			cairo_restore(cr);
		}
	}
	// the rose: the cardinal points
	const char* cardinal[] = {"N", "O", "S", "W"};
	for (int k = 0; k < 4; ++k) {
		cairo_save(cr);
		cairo_translate(cr, cx, cy);
		cairo_rotate(cr, rad(90 * k));
		cairo_move_to(cr, 0, -r + 62);
		cairo_line_to(cr, 14, -20);
		cairo_line_to(cr, 0, 0);
		cairo_line_to(cr, -14, -20);
		cairo_close_path(cr);
		set_colour(cr, k == 0 ? rgb::bytes(220, 60, 40) : ink_white.scaled(0.85));
		cairo_fill(cr);
		label(cr, 22, 0, -r + 80 - 30, cardinal[k], k == 0 ? rgb::bytes(230, 80, 60) : ink_white);
		cairo_restore(cr);
	}
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, 10, 0, 2 * M_PI);
	set_colour(cr, brass_mid);
	cairo_fill(cr);
	save_png_lights(cv, "compass_outer_masked.png", "compass_outer_masked_redlight.png");
}

void pointer_sheet()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	needle_at(cr, depth_sq.cx(), depth_sq.cy(), 0, depth_sq.r() - 22, 10);
	needle_at(cr, speed_sq.cx(), speed_sq.cy(), 0, speed_sq.r() - 12, 6);
	needle_at(cr, rudder_sq.cx(), rudder_sq.cy(), 0, rudder_sq.r() - 14, 7);
	needle_at(cr, bow_sq.cx(), bow_sq.cy(), 270, bow_sq.r() - 14, 7);
	needle_at(cr, stern_sq.cx(), stern_sq.cy(), 90, stern_sq.r() - 14, 7);
	needle_at(cr, telegraph_sq.cx(), telegraph_sq.cy(), 180, telegraph_sq.r() - 22, 9, brass_light);
	save_png_lights(cv, "daylight_controlscreen_pointers.png", "redlight_controlscreen_pointers.png");
}

// ---- damage control ---------------------------------------------------------------------

// The rectangles of the boat's parts on the scheme (left, top, width, height), as the
// damage-control screen marks them; the scheme's compartments are drawn on them.
struct part_box
{
	double x, y, w, h;
};
const std::vector<part_box> part_boxes = {
	{108, 115, 20, 28}, {150, 121, 14, 25}, {165, 130, 139, 10}, {123, 268, 23, 68}, {147, 277, 127, 54},
	{275, 290, 25, 22}, {314, 122, 41, 23}, {301, 277, 165, 54}, {557, 123, 71, 22}, {376, 120, 88, 25},
	{645, 123, 76, 22}, {535, 28, 10, 76}, {467, 277, 108, 54}, {517, 50, 15, 12}, {808, 103, 17, 29},
	{905, 103, 39, 29}, {732, 293, 24, 21}, {576, 277, 155, 54}, {877, 270, 29, 71}, {464, 32, 29, 25},
	{458, 66, 37, 14}, {323, 261, 350, 16}, {323, 330, 350, 17}, {84, 107, 22, 8}, {177, 107, 24, 8},
	{587, 58, 69, 22},
};
constexpr double scheme_h = 380;

void damage_scheme()
{
	canvas cv(1024, unsigned(scheme_h));
	cairo_t* cr = cv.cr();
	const rgb line = rgb::bytes(30, 40, 70);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
	// side view: hull from the stern (left) to the bow, waterline at y 100
	cairo_move_to(cr, 100, 112);
	cairo_curve_to(cr, 200, 96, 300, 92, 460, 88);
	cairo_line_to(cr, 700, 88);
	cairo_curve_to(cr, 820, 90, 900, 94, 960, 100);
	cairo_curve_to(cr, 955, 120, 940, 136, 900, 142);
	cairo_curve_to(cr, 700, 150, 400, 152, 250, 148);
	cairo_curve_to(cr, 170, 146, 120, 136, 100, 112);
	cairo_close_path(cr);
	set_colour(cr, rgb::bytes(170, 180, 190), 0.55);
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 2.5);
	set_colour(cr, line);
	cairo_stroke(cr);
	// the conning tower with the periscope standard
	cairo_move_to(cr, 450, 88);
	cairo_line_to(cr, 458, 30);
	cairo_line_to(cr, 530, 26);
	cairo_line_to(cr, 560, 60);
	cairo_line_to(cr, 570, 88);
	cairo_close_path(cr);
	set_colour(cr, rgb::bytes(150, 160, 172), 0.6);
	cairo_fill_preserve(cr);
	set_colour(cr, line);
	cairo_stroke(cr);
	// deck line
	cairo_move_to(cr, 130, 100);
	cairo_line_to(cr, 940, 100);
	cairo_set_line_width(cr, 1);
	cairo_stroke(cr);
	// top view: the pressure hull between its saddle tanks
	cairo_move_to(cr, 110, 304);
	cairo_curve_to(cr, 200, 266, 320, 258, 480, 256);
	cairo_curve_to(cr, 700, 256, 860, 266, 950, 304);
	cairo_curve_to(cr, 860, 342, 700, 352, 480, 352);
	cairo_curve_to(cr, 320, 350, 200, 342, 110, 304);
	cairo_close_path(cr);
	set_colour(cr, rgb::bytes(170, 180, 190), 0.5);
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 2.5);
	set_colour(cr, line);
	cairo_stroke(cr);
	// every part's place, outlined: compartments, tanks, planes, gear
	for (const part_box& b : part_boxes) {
		cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
		set_colour(cr, rgb::bytes(120, 140, 170), 0.35);
		cairo_fill_preserve(cr);
		cairo_set_line_width(cr, 1.3);
		set_colour(cr, line);
		cairo_stroke(cr);
	}
	label(cr, 13, 512, 180, "SEITENANSICHT", line);
	label(cr, 13, 512, 368, "DRAUFSICHT", line);
	save_png_lights(cv, "sub_damage_scheme_all.png", "sub_damage_scheme_all_redlight.png");
}

void damage_background()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	// a chart table with a sheet of drawing paper over it
	painted_steel(cv, 4202, rgb::bytes(64, 58, 50), 80, 0.4);
	paint_raster(cr, paper_texture(984, 560, 4203, rgb::bytes(226, 222, 204)), 20, 104);
	cairo_rectangle(cr, 20, 104, 984, 560);
	cairo_set_line_width(cr, 3);
	set_colour(cr, rgb::bytes(40, 36, 30));
	cairo_stroke(cr);
	for (double x = 40; x < 1000; x += 40)
		for (double y = 124; y < 660; y += 40) {
			cairo_rectangle(cr, x, y, 40, 40);
			set_colour(cr, rgb::bytes(120, 150, 170), 0.25);
			cairo_set_line_width(cr, 0.6);
			cairo_stroke(cr);
		}
	plate(cr, 512, 60, "LECKSICHERUNG", 18);
	save_jpeg_lights(cv, "damage_screen_backg", "damage_screen_backg_redlight", false);
}

// A repair symbol: a wrench over a disc of the state's colour; the wrecked part a cross.
void repair_symbol(const std::string& name, const rgb& colour, bool wrecked)
{
	canvas cv(64, 64);
	cairo_t* cr = cv.cr();
	cairo_arc(cr, 32, 32, 29, 0, 2 * M_PI);
	set_colour(cr, colour);
	cairo_fill_preserve(cr);
	cairo_set_line_width(cr, 4);
	set_colour(cr, rgb::bytes(20, 20, 20));
	cairo_stroke(cr);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
	if (wrecked) {
		cairo_set_line_width(cr, 9);
		set_colour(cr, rgb::bytes(240, 240, 240));
		cairo_move_to(cr, 18, 18);
		cairo_line_to(cr, 46, 46);
		cairo_move_to(cr, 46, 18);
		cairo_line_to(cr, 18, 46);
		cairo_stroke(cr);
	} else {
		cairo_save(cr);
		cairo_translate(cr, 32, 32);
		cairo_rotate(cr, rad(45));
		set_colour(cr, rgb::bytes(30, 30, 30));
		cairo_rectangle(cr, -4, -14, 8, 30);
		cairo_fill(cr);
		cairo_arc(cr, 0, -16, 9, 0, 2 * M_PI);
		cairo_fill(cr);
		cairo_rectangle(cr, -3.5, -28, 7, 12);
		set_colour(cr, colour);
		cairo_fill(cr);
		cairo_restore(cr);
	}
	write_png(textures_dir + name, cv.to_raster(4));
}

// ---- valves -------------------------------------------------------------------------------

void hand_wheel(cairo_t* cr, double cx, double cy, double r, const rgb& c)
{
	cairo_new_path(cr);
	cairo_arc(cr, cx + 3, cy + 4, r + 2, 0, 2 * M_PI);
	cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
	cairo_fill(cr);
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
	cairo_set_line_width(cr, r * 0.22);
	set_colour(cr, c);
	cairo_stroke(cr);
	cairo_set_line_width(cr, r * 0.14);
	for (int k = 0; k < 5; ++k) {
		double x, y;
		polar(cx, cy, r, 72 * k + 10, x, y);
		cairo_move_to(cr, cx, cy);
		cairo_line_to(cr, x, y);
	}
	cairo_stroke(cr);
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * M_PI);
	set_colour(cr, brass_mid);
	cairo_fill(cr);
}

void valves_panel()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	painted_steel(cv, 4301, rgb::bytes(96, 104, 94), 80, 0.4);
	// the manifold pipes
	const rgb pipe = rgb::bytes(150, 150, 140);
	for (double y : {150.0, 390.0, 630.0}) {
		cairo_rectangle(cr, 40, y - 12, 944, 24);
		cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 12, 0, y + 12);
		cairo_pattern_add_color_stop_rgb(g, 0, pipe.r * 1.2, pipe.g * 1.2, pipe.b * 1.2);
		cairo_pattern_add_color_stop_rgb(g, 1, pipe.r * 0.5, pipe.g * 0.5, pipe.b * 0.5);
		cairo_set_source(cr, g);
		cairo_fill(cr);
		cairo_pattern_destroy(g);
		for (double x = 80; x < 984; x += 120) {
			cairo_rectangle(cr, x - 5, y - 16, 10, 32);
			set_colour(cr, pipe.scaled(0.7));
			cairo_fill(cr);
		}
	}
	const char* names[3][6] = {
		{"FLUT 1", "FLUT 2", "FLUT 3", "FLUT 4", "FLUT 5", "ENTL."},
		{"BLASEN 1", "BLASEN 3", "BLASEN 5", "TRIMM V", "TRIMM H", "REGLER"},
		{"DRUCKL.", "ABGAS", "ZULUFT", "LENZEN", "SCHNORCH.", "SEEVENT."},
	};
	for (int row = 0; row < 3; ++row)
		for (int k = 0; k < 6; ++k) {
			const double cx = 100 + k * 140, cy = 150 + row * 240;
			// bright enough to stay readable in the red night lighting
			const rgb c = row == 1 ? rgb::bytes(70, 120, 200) : row == 0 ? valve_red : rgb::bytes(96, 96, 92);
			hand_wheel(cr, cx, cy, 54, c);
			plate(cr, cx, cy + 80, names[row][k], 11);
		}
	// two air pressure gauges
	gauge(cr, 940, 270, 46, {{0, 250, 10, [](double v) { return 225 + 1.08 * v; }, 5, whole, 9, 8, 4}}, "atü");
	gauge(cr, 940, 510, 46, {{0, 250, 10, [](double v) { return 225 + 1.08 * v; }, 5, whole, 9, 8, 4}}, "atü");
	save_jpeg_lights(cv, "valves_screen_daylight_t7cv1", "valves_screen_redlight_t7cv1", false);
}

// ---- pop-ups ------------------------------------------------------------------------------

// A pop-up's frame: a painted plate with a brass rim, rounded, transparent outside.
void popup_plate(canvas& cv, uint32_t seed, const rgb& base, const std::string& title)
{
	cairo_t* cr = cv.cr();
	const double w = cv.width(), h = cv.height();
	rounded_rect(cr, 4, 4, w - 8, h - 8, 18);
	cairo_save(cr);
	cairo_clip_preserve(cr);
	metal_style st;
	st.base = base;
	st.tileable = false;
	paint_raster(cr, metal_texture(cv.width(), cv.height(), seed, st), 0, 0);
	cairo_restore(cr);
	cairo_set_line_width(cr, 7);
	set_colour(cr, brass_mid);
	cairo_stroke(cr);
	for (double x : {20.0, w - 20})
		for (double y : {20.0, h - 20})
			screw(cr, x, y, 5, x + y, brass_mid);
	plate(cr, w / 2, 30, title, 14);
}

void popup_control()
{
	canvas cv(440, 500);
	cairo_t* cr = cv.cr();
	popup_plate(cv, 4401, steel_grey, "ZENTRALE");
	// small repeaters of depth and course and a table of the telegraph's orders
	gauge(cr, 115, 150, 70, {{0, 240, 10, [](double v) { return 224 + 1.36 * v; }, 4, whole, 10, 9, 4}}, "m");
	gauge(cr, 320, 150, 70, {{0, 350, 10, [](double v) { return v; }, 3, whole, 10, 9, 4}}, "KURS");
	rounded_rect(cr, 40, 260, 360, 210, 6);
	set_colour(cr, face_black.scaled(1.5));
	cairo_fill(cr);
	const char* rows[] = {"AK  äußerste Kraft", "GF  große Fahrt", "HF  halbe Fahrt", "LF  langsame Fahrt",
			      "SCHL  Schleichfahrt", "LZ HZ GZ  zurück"};
	for (int i = 0; i < 6; ++i) {
		set_colour(cr, ink_white.scaled(0.9));
		draw_text(cr, *bold, 15, 60, 295 + i * 31, rows[i]);
	}
	save_jpeg_lights(cv, "popup_control_daylight", "popup_control_redlight", true);
}

void popup_tdc()
{
	canvas cv(440, 460);
	cairo_t* cr = cv.cr();
	popup_plate(cv, 4402, rgb::bytes(74, 82, 72), "VORHALTRECHNER");
	// the computer's data fields, each a window with its figure wheel
	const char* fields[] = {"LAGE", "ENTFERNUNG", "GEGNERFAHRT", "TORPEDOFAHRT", "VORHALT", "LAUFZEIT"};
	for (int i = 0; i < 6; ++i) {
		const double y = 80 + i * 60;
		set_colour(cr, ink_white.scaled(0.85));
		draw_text(cr, *bold, 15, 40, y + 28, fields[i]);
		cairo_rectangle(cr, 250, y + 8, 150, 30);
		set_colour(cr, face_black);
		cairo_fill_preserve(cr);
		cairo_set_line_width(cr, 3);
		set_colour(cr, brass_mid);
		cairo_stroke(cr);
		for (int d = 0; d < 4; ++d) {
			cairo_rectangle(cr, 258 + d * 35, y + 12, 28, 22);
			set_colour(cr, ink_white.scaled(0.15));
			cairo_fill(cr);
		}
	}
	save_jpeg_lights(cv, "popup_TDC_daylight", "popup_TDC_redlight", true);
}

// A ship's silhouette on the card: hull, superstructure and funnel / guns by type.
void silhouette(cairo_t* cr, double x, double y, double len, int kind)
{
	const rgb ink = rgb::bytes(30, 30, 34);
	set_colour(cr, ink);
	cairo_move_to(cr, x, y);
	cairo_line_to(cr, x + len, y);
	cairo_line_to(cr, x + len * 0.96, y + 12);
	cairo_line_to(cr, x + len * 0.04, y + 12);
	cairo_close_path(cr);
	cairo_fill(cr);
	switch (kind) {
	case 0:	// freighter: bridge amidships, masts fore and aft
		cairo_rectangle(cr, x + len * 0.42, y - 16, len * 0.16, 16);
		cairo_rectangle(cr, x + len * 0.48, y - 28, len * 0.05, 12);
		cairo_rectangle(cr, x + len * 0.2, y - 34, 2, 34);
		cairo_rectangle(cr, x + len * 0.78, y - 34, 2, 34);
		break;
	case 1:	// tanker: bridge forward, engines aft
		cairo_rectangle(cr, x + len * 0.3, y - 14, len * 0.1, 14);
		cairo_rectangle(cr, x + len * 0.8, y - 14, len * 0.15, 14);
		cairo_rectangle(cr, x + len * 0.86, y - 26, len * 0.05, 12);
		break;
	case 2:	// destroyer: low, raked, two funnels and guns
		cairo_rectangle(cr, x + len * 0.22, y - 16, len * 0.1, 16);
		cairo_rectangle(cr, x + len * 0.4, y - 20, len * 0.05, 20);
		cairo_rectangle(cr, x + len * 0.52, y - 20, len * 0.05, 20);
		cairo_rectangle(cr, x + len * 0.1, y - 6, len * 0.06, 6);
		cairo_rectangle(cr, x + len * 0.8, y - 6, len * 0.06, 6);
		break;
	default:	// corvette: short, one funnel, high bow
		cairo_rectangle(cr, x + len * 0.3, y - 18, len * 0.16, 18);
		cairo_rectangle(cr, x + len * 0.5, y - 24, len * 0.07, 24);
		cairo_rectangle(cr, x + len * 0.34, y - 40, 2, 22);
		break;
	}
	cairo_fill(cr);
}

void popup_recognition_card()
{
	canvas cv(420, 620);
	cairo_t* cr = cv.cr();
	rounded_rect(cr, 6, 6, 408, 608, 10);
	cairo_save(cr);
	cairo_clip_preserve(cr);
	paint_raster(cr, paper_texture(420, 620, 4501, rgb::bytes(232, 226, 204)), 0, 0);
	cairo_restore(cr);
	cairo_set_line_width(cr, 3);
	set_colour(cr, rgb::bytes(60, 50, 40));
	cairo_stroke(cr);
	const rgb ink = rgb::bytes(30, 30, 34);
	label(cr, 18, 210, 34, "ERKENNUNGSKARTE", ink);
	const char* names[] = {"FRACHTER", "TANKER", "ZERSTÖRER", "KORVETTE"};
	for (int k = 0; k < 4; ++k) {
		silhouette(cr, 60, 110 + k * 80, 300, k);
		label(cr, 12, 210, 136 + k * 80, names[k], ink);
	}
	// the angle on the bow: a ship seen from ahead, abeam and astern
	const double cx = 210, cy = 510;
	cairo_new_path(cr);
	cairo_arc(cr, cx, cy, 70, 0, 2 * M_PI);
	set_colour(cr, ink);
	cairo_set_line_width(cr, 1.5);
	cairo_stroke(cr);
	for (int b = 0; b < 360; b += 30) {
		double x0, y0, x1, y1;
		polar(cx, cy, 70, b, x0, y0);
		polar(cx, cy, 62, b, x1, y1);
		cairo_move_to(cr, x0, y0);
		cairo_line_to(cr, x1, y1);
		cairo_stroke(cr);
		double fx, fy;
		polar(cx, cy, 84, b, fx, fy);
		label(cr, 10, fx, fy, whole(b <= 180 ? b : 360 - b), ink);
	}
	cairo_move_to(cr, cx, cy - 40);
	cairo_line_to(cr, cx + 10, cy + 30);
	cairo_line_to(cr, cx - 10, cy + 30);
	cairo_close_path(cr);
	cairo_fill(cr);
	save_jpeg_lights(cv, "recognition_card_popup_daylight", "recognition_card_popup_redlight", true);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_control_pictures", argc, argv, 3, "<images folder/> <textures folder/> <bold font file>",
			 [](const std::vector<std::string>& a) {
		images = a[0];
		textures_dir = a[1];
		make_parent_dirs(images + "x");
		make_parent_dirs(textures_dir + "x");
		font_face f(a[2]);
		bold = &f;
		gauges_background();
		compass_card();
		pointer_sheet();
		damage_background();
		damage_scheme();
		repair_symbol("repairlight.png", rgb::bytes(110, 190, 90), false);
		repair_symbol("repairmedium.png", rgb::bytes(230, 200, 60), false);
		repair_symbol("repairheavy.png", rgb::bytes(235, 130, 40), false);
		repair_symbol("repaircritical.png", rgb::bytes(215, 40, 30), false);
		repair_symbol("repairwrecked.png", rgb::bytes(30, 30, 30), true);
		valves_panel();
		popup_control();
		popup_tdc();
		popup_recognition_card();
	});
}
