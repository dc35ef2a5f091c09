// gen_paper_pictures: the captain's cabin and the papers kept in it: the cabin by day and in
// red light, the soldier's pay book (page, printed overlay, the yearly stamps and eleven
// drawn portrait photographs, none of a real person), the recognition manual (open book,
// the periscope pop-up's page by day and in red light, the page buttons), the open logbook
// and the clouded background of the sunk-ships page.
//
// The cabin's clickable things stand where the station looks for them: the pay book on the
// desk at the lower left (0..292, 540..705), the logbook (415..486, 495..520) lying on the
// recognition manual (405..462, 430..498) on the shelf, and the door to the torpedo stores
// (713..862, 176..575).
//
// usage: gen_paper_pictures <images folder/> <textures folder/> <serif bold font>
//        <typewriter font>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/canvas.h"
#include "common/noise.h"
#include "common/portrait.h"
#include "common/red_light.h"
#include "common/text.h"
#include "common/textures.h"
#include "common/tool_main.h"

namespace {

std::string images, textures;
const font_face* serif = nullptr;
const font_face* typewriter = nullptr;

const rgb ink = rgb::bytes(30, 30, 40);
const rgb print_black = rgb::bytes(25, 22, 20);
const rgb wood_dark = rgb::bytes(78, 48, 26);
const rgb wood_light = rgb::bytes(142, 96, 56);
const rgb page_tint = rgb::bytes(232, 224, 200);

void jpeg(const canvas& cv, const std::string& file)
{
	write_jpeg(file, cv.to_raster(3), 90);
}

// Wood grain: planks of width `plank` running down, each of its own shade, with streaks.
void wood(cairo_t* cr, double x0, double y0, double w, double h, double plank, uint32_t seed, bool vertical)
{
	const int n = int(std::ceil((vertical ? w : h) / plank));
	for (int i = 0; i < n; ++i) {
		const double shade = 0.75 + 0.25 * lattice_hash(i, 7, seed);
		const rgb c = wood_dark.mixed(wood_light, shade * 0.7).scaled(0.85 + 0.15 * shade);
		set_colour(cr, c);
		if (vertical)
			cairo_rectangle(cr, x0 + i * plank, y0, plank, h);
		else
			cairo_rectangle(cr, x0, y0 + i * plank, w, plank);
		cairo_fill(cr);
		// streaks of the grain
		for (int s = 0; s < 14; ++s) {
			const double t = lattice_hash(i, s, seed + 1);
			set_colour(cr, c.scaled(0.8 + 0.3 * lattice_hash(s, i, seed + 2)), 0.5);
			cairo_set_line_width(cr, 1.0 + 1.5 * t);
			if (vertical) {
				const double xs = x0 + i * plank + 3 + t * (plank - 6);
				cairo_move_to(cr, xs, y0);
				cairo_curve_to(cr, xs + 4 * std::sin(s), y0 + h / 3, xs - 4 * std::cos(s), y0 + 2 * h / 3, xs, y0 + h);
			} else {
				const double ys = y0 + i * plank + 3 + t * (plank - 6);
				cairo_move_to(cr, x0, ys);
				cairo_curve_to(cr, x0 + w / 3, ys + 3 * std::sin(s), x0 + 2 * w / 3, ys - 3 * std::cos(s), x0 + w, ys);
			}
			cairo_stroke(cr);
		}
		// the joint
		set_colour(cr, wood_dark.scaled(0.5));
		cairo_set_line_width(cr, 1.5);
		if (vertical) {
			cairo_move_to(cr, x0 + i * plank, y0);
			cairo_line_to(cr, x0 + i * plank, y0 + h);
		} else {
			cairo_move_to(cr, x0, y0 + i * plank);
			cairo_line_to(cr, x0 + w, y0 + i * plank);
		}
		cairo_stroke(cr);
	}
}

// The fold between two pages, a shadow band centred on x.
void fold_shadow(cairo_t* cr, double x, double top, double h)
{
	cairo_pattern_t* fold = cairo_pattern_create_linear(x - 25, 0, x + 25, 0);
	cairo_pattern_add_color_stop_rgba(fold, 0, 0, 0, 0, 0);
	cairo_pattern_add_color_stop_rgba(fold, 0.5, 0, 0, 0, 0.4);
	cairo_pattern_add_color_stop_rgba(fold, 1, 0, 0, 0, 0);
	cairo_set_source(cr, fold);
	cairo_rectangle(cr, x - 25, top, 50, h);
	cairo_fill(cr);
	cairo_pattern_destroy(fold);
}

// A book lying open on the desk: the desk's planks, the book's shadow and its cover of
// (x, y, w, h); the pages go on top.
void book_on_desk(cairo_t* cr, uint32_t seed, double plank, double x, double y, double w, double h, const rgb& cover)
{
	wood(cr, 0, 0, 1024, 768, plank, seed, false);
	set_colour(cr, rgb::bytes(0, 0, 0), 0.45);
	rounded_rect(cr, x + 10, y + 10, w, h, 8);
	cairo_fill(cr);
	set_colour(cr, cover);
	rounded_rect(cr, x, y, w, h, 8);
	cairo_fill(cr);
}

// A closed book seen from above at a slant: cover, a strip of page edges below it.
void book(cairo_t* cr, double x, double y, double w, double h, double edge, const rgb& cover, const std::string& title,
	  double title_size)
{
	set_colour(cr, rgb::bytes(0, 0, 0), 0.35);
	cairo_rectangle(cr, x + 4, y + 4, w, h + edge);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(226, 218, 196));
	cairo_rectangle(cr, x + 2, y + h - 1, w - 4, edge);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(150, 140, 120));
	cairo_set_line_width(cr, 0.6);
	for (double yy = y + h + 1; yy < y + h + edge - 1; yy += 2) {
		cairo_move_to(cr, x + 3, yy);
		cairo_line_to(cr, x + w - 3, yy);
	}
	cairo_stroke(cr);
	rounded_rect(cr, x, y, w, h, 2);
	set_colour(cr, cover);
	cairo_fill_preserve(cr);
	set_colour(cr, cover.scaled(0.6));
	cairo_set_line_width(cr, 1.5);
	cairo_stroke(cr);
	if (!title.empty()) {
		set_colour(cr, rgb::bytes(214, 190, 120));
		draw_text(cr, *serif, title_size, x + w / 2, y + h / 2 + title_size * 0.35, title, align::centre);
	}
}

// ---- the cabin ----------------------------------------------------------------------------

void cabin()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	// panelled walls and the deckhead
	wood(cr, 0, 0, 1024, 768, 64, 3101, true);
	set_colour(cr, rgb::bytes(205, 200, 186));
	cairo_rectangle(cr, 0, 0, 1024, 70);
	cairo_fill(cr);
	for (int x = 0; x < 1024; x += 128) {	// frames of the hull
		set_colour(cr, rgb::bytes(170, 166, 152));
		cairo_rectangle(cr, x + 50, 0, 26, 70);
		cairo_fill(cr);
	}
	// pipes along the deckhead
	for (int k = 0; k < 3; ++k) {
		cairo_pattern_t* p = cairo_pattern_create_linear(0, 74 + k * 18, 0, 88 + k * 18);
		cairo_pattern_add_color_stop_rgb(p, 0, 0.75, 0.75, 0.72);
		cairo_pattern_add_color_stop_rgb(p, 0.5, 0.45, 0.45, 0.43);
		cairo_pattern_add_color_stop_rgb(p, 1, 0.25, 0.25, 0.24);
		cairo_set_source(cr, p);
		cairo_rectangle(cr, 0, 74 + k * 18, 1024, 12);
		cairo_fill(cr);
		cairo_pattern_destroy(p);
	}
	// the curtain on the right, beside the door
	for (int i = 0; i < 10; ++i) {
		const double x = 880 + i * 15;
		cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + 15, 0);
		cairo_pattern_add_color_stop_rgb(p, 0, 0.22, 0.30, 0.22);
		cairo_pattern_add_color_stop_rgb(p, 0.5, 0.36, 0.46, 0.34);
		cairo_pattern_add_color_stop_rgb(p, 1, 0.20, 0.27, 0.20);
		cairo_set_source(cr, p);
		cairo_rectangle(cr, x, 130, 15, 560);
		cairo_fill(cr);
		cairo_pattern_destroy(p);
	}
	// the bunk at the top left
	set_colour(cr, rgb::bytes(60, 58, 62));
	cairo_rectangle(cr, 20, 150, 340, 150);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(112, 110, 100));
	rounded_rect(cr, 30, 160, 320, 100, 12);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(208, 204, 190));
	rounded_rect(cr, 40, 170, 90, 50, 14);
	cairo_fill(cr);
	wood(cr, 20, 290, 340, 26, 26, 3102, false);
	// the photograph of the boat on the wall
	set_colour(cr, rgb::bytes(40, 30, 20));
	cairo_rectangle(cr, 470, 150, 160, 110);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(196, 196, 186));
	cairo_rectangle(cr, 480, 160, 140, 90);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(70, 74, 80));
	cairo_move_to(cr, 492, 218);
	cairo_line_to(cr, 608, 218);
	cairo_line_to(cr, 596, 230);
	cairo_line_to(cr, 500, 230);
	cairo_close_path(cr);
	cairo_fill(cr);
	cairo_rectangle(cr, 540, 202, 20, 16);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(150, 160, 172));
	cairo_rectangle(cr, 480, 230, 140, 20);
	cairo_fill(cr);
	// the lamp
	set_colour(cr, rgb::bytes(50, 50, 46));
	cairo_rectangle(cr, 556, 100, 8, 40);
	cairo_fill(cr);
	cairo_pattern_t* glow = cairo_pattern_create_radial(560, 330, 10, 560, 330, 260);
	cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.92, 0.7, 0.35);
	cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.92, 0.7, 0);
	cairo_set_source(cr, glow);
	cairo_paint(cr);
	cairo_pattern_destroy(glow);
	// the shelf with the manual and the logbook
	wood(cr, 360, 520, 300, 18, 18, 3103, false);
	set_colour(cr, rgb::bytes(0, 0, 0), 0.4);
	cairo_rectangle(cr, 360, 538, 300, 8);
	cairo_fill(cr);
	book(cr, 405, 430, 58, 62, 6, rgb::bytes(40, 52, 82), "", 0);
	set_colour(cr, rgb::bytes(214, 190, 120));
	cairo_set_line_width(cr, 1);
	cairo_rectangle(cr, 410, 436, 48, 50);
	cairo_stroke(cr);
	draw_text(cr, *serif, 9, 434, 456, "SCHIFFS-", align::centre);
	draw_text(cr, *serif, 9, 434, 468, "ERKENNUNG", align::centre);
	book(cr, 415, 495, 72, 19, 6, rgb::bytes(96, 34, 28), "LOGBUCH", 10);
	book(cr, 520, 470, 40, 48, 4, rgb::bytes(60, 70, 54), "", 0);
	// the door to the torpedo stores: a steel bulkhead door with its wheel
	set_colour(cr, rgb::bytes(0, 0, 0), 0.45);
	rounded_rect(cr, 707, 170, 162, 412, 60);
	cairo_fill(cr);
	cairo_pattern_t* steel = cairo_pattern_create_linear(713, 0, 862, 0);
	cairo_pattern_add_color_stop_rgb(steel, 0, 0.42, 0.45, 0.44);
	cairo_pattern_add_color_stop_rgb(steel, 0.4, 0.62, 0.65, 0.63);
	cairo_pattern_add_color_stop_rgb(steel, 1, 0.34, 0.36, 0.35);
	cairo_set_source(cr, steel);
	rounded_rect(cr, 713, 176, 150, 400, 56);
	cairo_fill(cr);
	cairo_pattern_destroy(steel);
	for (double yy : {210.0, 540.0})
		for (double xx : {735.0, 840.0})
			rivet(cr, xx, yy, 5, rgb::bytes(120, 124, 122));
	set_colour(cr, rgb::bytes(60, 40, 30));
	cairo_set_line_width(cr, 7);
	cairo_arc(cr, 788, 376, 44, 0, 2 * M_PI);
	cairo_stroke(cr);
	for (int k = 0; k < 3; ++k) {
		const double a = k * M_PI / 3;
		cairo_move_to(cr, 788 + 44 * std::cos(a), 376 + 44 * std::sin(a));
		cairo_line_to(cr, 788 - 44 * std::cos(a), 376 - 44 * std::sin(a));
	}
	cairo_stroke(cr);
	set_colour(cr, rgb::bytes(230, 226, 210));
	rounded_rect(cr, 748, 250, 80, 22, 3);
	cairo_fill(cr);
	set_colour(cr, print_black);
	draw_text(cr, *typewriter, 12, 788, 266, "TORPEDO", align::centre);
	// the desk at the lower left with the pay book on it
	wood(cr, 0, 560, 330, 208, 30, 3104, false);
	set_colour(cr, rgb::bytes(0, 0, 0), 0.4);
	cairo_rectangle(cr, 0, 550, 340, 10);
	cairo_fill(cr);
	set_colour(cr, rgb::bytes(0, 0, 0), 0.35);
	cairo_rectangle(cr, 70, 594, 160, 100);
	cairo_fill(cr);
	cairo_save(cr);
	cairo_translate(cr, 150, 640);
	cairo_rotate(cr, -0.08);
	book(cr, -80, -50, 150, 96, 5, rgb::bytes(118, 104, 72), "SOLDBUCH", 15);
	cairo_restore(cr);
	// a pencil beside it
	set_colour(cr, rgb::bytes(190, 150, 40));
	cairo_set_line_width(cr, 6);
	cairo_move_to(cr, 240, 600);
	cairo_line_to(cr, 280, 690);
	cairo_stroke(cr);
	vignette(cr, 1024, 768, 0.45);

	const raster day = cv.to_raster(3);
	write_jpeg(images + "captainscabin_main_daylight.jpg", day, 90);
	write_jpeg(images + "captainscabin_main_redlight.jpg", red_light(day), 90);
}

// ---- the pay book -------------------------------------------------------------------------

// A printed label in the pay book's form.
void label(cairo_t* cr, double x, double y, const std::string& text, double size = 11)
{
	set_colour(cr, print_black);
	draw_text(cr, *typewriter, size, x, y, text);
}

void rule(cairo_t* cr, double x0, double y, double x1)
{
	set_colour(cr, print_black, 0.7);
	cairo_set_line_width(cr, 0.8);
	cairo_move_to(cr, x0, y);
	cairo_line_to(cr, x1, y);
	cairo_stroke(cr);
}

void paybook_background()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	// the cloth cover showing round the pages
	book_on_desk(cr, 3201, 96, 190, 140, 790, 530, rgb::bytes(110, 98, 70));
	paint_raster(cr, paper_texture(380, 500, 3202, page_tint), 205, 155);
	paint_raster(cr, paper_texture(380, 500, 3203, page_tint), 585, 155);
	// the fold
	fold_shadow(cr, 585, 155, 500);
	// the left page: the holder's photograph and his signature
	label(cr, 250, 190, "Lichtbild des Inhabers");
	set_colour(cr, print_black, 0.5);
	cairo_set_line_width(cr, 1);
	cairo_rectangle(cr, 246, 196, 158, 208);
	cairo_stroke(cr);
	label(cr, 250, 440, "Eigenhändige Unterschrift des Inhabers:");
	rule(cr, 250, 480, 540);
	label(cr, 250, 520, "Die Richtigkeit der Angaben");
	label(cr, 250, 536, "bescheinigt:");
	rule(cr, 250, 590, 540);
	jpeg(cv, images + "soldbuchscreen_background.jpg");
}

// The printed form of the right page, drawn on top of the page at (600, 170).
constexpr unsigned overlay_w = 370, overlay_h = 480;

void paybook_overlay()
{
	canvas cv(overlay_w, overlay_h);
	cairo_t* cr = cv.cr();
	const double ox = -600, oy = -170;	// page positions given in screen units
	auto lbl = [&](double x, double y, const std::string& t) { label(cr, x + ox, y + oy, t, 10); };
	auto rl = [&](double x0, double y, double x1) { rule(cr, x0 + ox, y + oy, x1 + ox); };
	// Each label stands left of (or just above) where the station writes its entry; the
	// rule runs under the entry's handwriting, whose top is the station's y.
	const struct
	{
		const char* text;
		double label_x, label_y, rule_from, entry_top;
	} fields[] = {
		{"Soldbuch Nr.", 612, 230, 735, 215},
		{"Vor- und Zuname", 612, 436, 615, 440},
		{"Kennung", 612, 498, 720, 483},
		{"Blutgr.", 612, 525, 665, 510},
		{"Gasmaske", 612, 549, 685, 534},
		{"Marine-Rolle", 612, 574, 720, 559},
		{"Truppenteil", 612, 623, 690, 608},
	};
	for (const auto& f : fields) {
		lbl(f.label_x, f.label_y, f.text);
		rl(f.rule_from, f.entry_top + 22, 950);
	}
	label(cr, 612 + ox, 246 + oy, "Dienstgrad", 8);
	label(cr, 825 + ox, 246 + oy, "Seite", 8);
	rl(625, 249 + 22, 950);
	lbl(612, 300, "Beförderungen");
	for (int k = 1; k <= 6; ++k)
		rl(625, (k == 1 ? 310 : 340 + 20 * (k - 2)) + 20, 950);
	write_png(images + "soldbuch_primaryoverlay.png", cv.to_raster(4));
}

// The round office stamp with the year, over the form's lower right corner.
void paybook_stamp(unsigned year)
{
	canvas cv(overlay_w, overlay_h);
	cairo_t* cr = cv.cr();
	const double cx = 305, cy = 425, r = 44;	// over the lower right of the form
	const rgb stamp_ink = rgb::bytes(70, 60, 150);
	cairo_save(cr);
	cairo_translate(cr, cx, cy);
	cairo_rotate(cr, -0.2 + 0.05 * (year - 1939));
	set_colour(cr, stamp_ink, 0.75);
	cairo_set_line_width(cr, 3);
	cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
	cairo_stroke(cr);
	cairo_set_line_width(cr, 1.2);
	cairo_arc(cr, 0, 0, r - 8, 0, 2 * M_PI);
	cairo_stroke(cr);
	draw_text(cr, *serif, 20, 0, 8, std::to_string(year), align::centre);
	draw_text(cr, *typewriter, 8, 0, -20, "KRIEGSMARINE", align::centre);
	draw_text(cr, *typewriter, 8, 0, 28, "U-BOOTWAFFE", align::centre);
	cairo_restore(cr);
	// the stamp's ink lies unevenly
	raster pic = cv.to_raster(4);
	for (unsigned y = 0; y < pic.height; ++y)
		for (unsigned x = 0; x < pic.width; ++x) {
			uint8_t* p = pic.at(x, y);
			p[3] = uint8_t(p[3] * (0.55 + 0.45 * value_noise(x / 6.0, y / 6.0, 3300 + year)));
		}
	write_png(images + "stamp" + std::to_string(year) + ".png", pic);
}


// ---- the recognition manual ---------------------------------------------------------------

// The top of a silhouette picture that the previous ship's lines may cover (the
// silhouettes leave it empty).
constexpr double top_clear = 24;

// Page of the manual: three frames for the silhouettes; the four lines of data are typed
// beneath each frame by the station.
void manual_page(cairo_t* cr, double page_x, double page_y, double w, double h, uint32_t seed, double picture_x)
{
	paint_raster(cr, paper_texture(unsigned(w), unsigned(h), seed, rgb::bytes(226, 222, 206)), page_x, page_y);
	for (int row = 0; row < 3; ++row) {
		const double o = 199 * row;
		set_colour(cr, print_black, 0.5);
		cairo_set_line_width(cr, 1);
		cairo_rectangle(cr, picture_x - 6, 82 + top_clear - 4 + o, 352, 150 - top_clear + 8);
		cairo_stroke(cr);
	}
}

// The open manual: the typed lines run up to some 420 units right of their start (112 and
// 562), so the pages reach from 44 to 530 and from 530 to 996.
void manual_book()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	book_on_desk(cr, 3601, 128, 28, 30, 980, 700, rgb::bytes(40, 52, 82));
	manual_page(cr, 44, 44, 486, 672, 3602, 82);
	manual_page(cr, 530, 44, 466, 672, 3603, 532);
	fold_shadow(cr, 530, 44, 672);
	set_colour(cr, print_black);
	draw_text(cr, *serif, 14, 258, 66, "Schiffserkennung", align::centre);
	draw_text(cr, *serif, 14, 708, 66, "Schiffserkennung", align::centre);
	jpeg(cv, images + "shiprecogmanual_background.jpg");

	// the pop-up's single page, placed at (0, 49) on the screen
	canvas pop(480, 690);
	cairo_t* pc = pop.cr();
	set_colour(pc, rgb::bytes(40, 52, 82));
	rounded_rect(pc, 0, 0, 480, 690, 8);
	cairo_fill(pc);
	cairo_save(pc);
	cairo_translate(pc, 0, -49);
	manual_page(pc, 6, 55, 468, 678, 3604, 15);
	set_colour(pc, print_black);
	draw_text(pc, *serif, 14, 190, 74, "Schiffserkennung", align::centre);
	cairo_restore(pc);
	const raster day = pop.to_raster(4);
	write_png(images + "shiprecog_popup_daylight.png", day);
	write_png(images + "shiprecog_popup_redlight.png", red_light(day));

	// the page buttons: a brass tab with an arrow, 11 x 31
	for (int dir : {-1, 1}) {
		canvas b(11, 31);
		cairo_t* bc = b.cr();
		set_colour(bc, rgb::bytes(186, 150, 76));
		rounded_rect(bc, 0.5, 0.5, 10, 30, 3);
		cairo_fill(bc);
		set_colour(bc, rgb::bytes(40, 30, 20));
		cairo_move_to(bc, dir < 0 ? 2.5 : 8.5, 15.5);
		cairo_line_to(bc, dir < 0 ? 8.5 : 2.5, 8);
		cairo_line_to(bc, dir < 0 ? 8.5 : 2.5, 23);
		cairo_close_path(bc);
		cairo_fill(bc);
		write_png(images + (dir < 0 ? "BG_btn_left.png" : "BG_btn_right.png"), b.to_raster(4));
	}
}

// ---- the logbook and the sunk-ships page --------------------------------------------------

// The open logbook: two ruled pages whose text areas start at (76, 118) and (554, 118),
// 400 x 500 each; the page numbers and arrows go below them at y 635.
void logbook()
{
	canvas cv(1024, 768);
	cairo_t* cr = cv.cr();
	book_on_desk(cr, 3701, 96, 36, 60, 952, 640, rgb::bytes(96, 34, 28));
	for (int p = 0; p < 2; ++p) {
		const double x = p == 0 ? 50 : 516;
		paint_raster(cr, paper_texture(458, 612, 3702 + p, rgb::bytes(234, 228, 206)), x, 74);
		const double tx = p == 0 ? 76 : 554;
		set_colour(cr, rgb::bytes(90, 110, 150), 0.45);
		cairo_set_line_width(cr, 0.8);
		// under the baselines of the handwriting, whose lines are 28 units apart
		for (double y = 118 + 21; y <= 618; y += 28) {
			cairo_move_to(cr, tx, y);
			cairo_line_to(cr, tx + 400, y);
		}
		cairo_stroke(cr);
		set_colour(cr, rgb::bytes(170, 60, 50), 0.6);
		cairo_move_to(cr, tx - 8, 84);
		cairo_line_to(cr, tx - 8, 676);
		cairo_stroke(cr);
		set_colour(cr, print_black, 0.8);
		draw_text(cr, *serif, 13, tx + 200, 104, "Kriegstagebuch", align::centre);
	}
	fold_shadow(cr, 511, 74, 612);
	jpeg(cv, images + "shipslog_main_daylight.jpg");
}

// A sky of soft clouds that tiles seamlessly (the page repeats it over the screen).
void clouds()
{
	constexpr unsigned size = 512;
	raster r(size, size, 3);
	for (unsigned y = 0; y < size; ++y)
		for (unsigned x = 0; x < size; ++x) {
			const double n = fbm(x / 64.0, y / 64.0, 3801, 6, 0.5, 8, 8);
			const double c = std::clamp((n - 0.35) * 2.2, 0.0, 1.0);
			uint8_t* p = r.at(x, y);
			p[0] = uint8_t(70 + 150 * c);
			p[1] = uint8_t(96 + 134 * c);
			p[2] = uint8_t(140 + 105 * c);
		}
	write_jpeg(textures + "cloudsbackgr.jpg", r, 90);
}

}

int main(int argc, char** argv)
{
	return tool_main("gen_paper_pictures", argc, argv, 4,
			 "<images folder/> <textures folder/> <serif bold font> <typewriter font>",
			 [](const std::vector<std::string>& args) {
				 images = args[0];
				 textures = args[1];
				 const font_face s(args[2]), t(args[3]);
				 serif = &s;
				 typewriter = &t;
				 cabin();
				 paybook_background();
				 paybook_overlay();
				 for (unsigned year = 1939; year <= 1945; ++year)
					 paybook_stamp(year);
				 for (unsigned nr = 1; nr <= 11; ++nr)
					 write_portrait(nr, 150, 200, images + "photo_stamp" + std::to_string(nr) + ".jpg",
							images + "photo_stamp" + std::to_string(nr) + ".png");
				 manual_book();
				 logbook();
				 clouds();
			 });
}
