/*
 * Draws the damage-control screen. Two tables, rect_data and repair_scheme, are indexed by part
 * number in the same order as the submarine's damage status list. enter loads the background, the
 * scheme and the five repair symbols. display first marks every damaged part that has a place with
 * a symbol. It then pins a note to each part under the mouse, built by note_text from the part's
 * damage and repair data. Only mouse motion is taken as input, and parts beyond nr_parts are
 * ignored.
 */
#include "stations/sub_damage_display.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/primitives.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "stations/instruments.h"
#include "stations/tube_orders.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <cmath>

// Each entry is x, y, w, h in scheme pixels, with y counted from the scheme's top. An all-zero
// entry has no place, so its part gets neither a symbol nor a note.
const std::array<sub_damage_display::rect, sub_damage_display::nr_parts> sub_damage_display::rect_data = {{
	{108, 115, 20, 28}, {150, 121, 14, 25}, {165, 130, 139, 10}, {123, 268, 23, 68}, {0, 0, 0, 0},
	{147, 277, 127, 54}, {275, 290, 25, 22}, {314, 122, 41, 23}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{301, 277, 165, 54}, {557, 123, 71, 22}, {376, 120, 88, 25}, {0, 0, 0, 0}, {0, 0, 0, 0},
	{645, 123, 76, 22}, {535, 28, 10, 76}, {467, 277, 108, 54}, {0, 0, 0, 0}, {517, 50, 15, 12},
	{0, 0, 0, 0}, {0, 0, 0, 0}, {808, 103, 17, 29}, {905, 103, 39, 29}, {0, 0, 0, 0},
	{732, 293, 24, 21}, {576, 277, 155, 54}, {877, 270, 29, 71}, {464, 32, 29, 25}, {458, 66, 37, 14},
	{323, 261, 350, 16}, {323, 330, 350, 17}, {84, 107, 22, 8}, {177, 107, 24, 8}, {0, 0, 0, 0},
	{587, 58, 69, 22}, {0, 0, 0, 0}, {0, 0, 0, 0},
}};

// The boat's damage scheme: gear outside the pressure hull is mended only surfaced; the
// hull, shafts and screws need a yard.
const std::array<sub_damage_display::repair_data, sub_damage_display::nr_parts> sub_damage_display::repair_scheme = {{
	{true, true, 3600},	// rudder
	{false, false, 0},	// screws
	{false, false, 0},	// screw shafts
	{true, true, 3600},	// stern dive planes
	{true, false, 1800},	// stern trim tank
	{true, false, 5400},	// electric engines
	{true, false, 1200},	// air compressor
	{true, false, 1800},	// aft fuel bunker
	{true, false, 900},	// exhaust valves
	{true, true, 1800},	// snorkel
	{true, false, 7200},	// diesel engines
	{true, false, 3600},	// forward battery
	{true, false, 3600},	// aft battery
	{true, false, 600},	// ventilation
	{true, false, 600},	// fresh water
	{true, false, 1800},	// forward trim tank
	{true, true, 2400},	// periscope
	{true, false, 2400},	// control room
	{true, false, 1200},	// radio room
	{true, true, 1200},	// aiming binocular
	{true, false, 1800},	// hydrophones
	{true, true, 1800},	// radar
	{true, false, 2400},	// bow torpedo tubes
	{true, true, 3600},	// bow ballast tank
	{true, false, 1200},	// gyro compass
	{true, false, 900},	// forward hatch
	{true, false, 1800},	// forward quarters
	{true, true, 3600},	// bow dive planes
	{true, true, 1800},	// anti-aircraft gun
	{true, true, 1200},	// bridge
	{true, true, 3600},	// port saddle tank
	{true, true, 3600},	// starboard saddle tank
	{true, false, 2400},	// stern torpedo tube
	{true, false, 900},	// aft hatch
	{true, false, 1200},	// compressed air bottles
	{true, true, 2400},	// deck gun
	{true, false, 1800},	// torpedo stores
	{false, false, 0},	// pressure hull
}};

namespace {

// These are text numbers. A state's name is text_state + 0..5, and a part's name is text_part plus
// its index.
constexpr unsigned text_state = 130, text_damage = 165, text_percent = 166, text_at_sea = 167,
		   text_surfaced = 168, text_not_repairable = 169, text_repair_time = 170, text_minute = 171,
		   text_minutes = 172, text_part = 400;

}

unsigned sub_damage_display::repair_time(unsigned part, double v)
{
	// Zero, negative and NaN damage give 0 seconds, and damage above 1 counts as 1. For example,
	// the rudder (3600 s) at v = 0.3 takes 3600 * 0.3 + 0.5, which is 1080 seconds.
	if (part >= nr_parts || !(v > 0))
		return 0;
	return unsigned(repair_scheme[part].full_repair_s * std::min(v, 1.0) + 0.5);
}

sub_damage_display::sub_damage_display(user_interface& ui)
	: user_display(ui), notepadsheet(global_data::instance().get_texturecache(), "notepadsheet.png")
{
}

sub_damage_display::~sub_damage_display() = default;

// Each bound belongs to the lower state: 0.25 gives 1, 0.26 gives 2, 0.99 gives 4, and only 1 or
// more gives 5.
unsigned sub_damage_display::damage_state(double v)
{
	if (v <= 0)
		return 0;
	if (v <= 0.25)
		return 1;
	if (v <= 0.5)
		return 2;
	if (v <= 0.75)
		return 3;
	if (v < 1)
		return 4;
	return 5;
}

std::string sub_damage_display::note_text(unsigned part, double v, const repair_data& repair, unsigned repairtime_s)
{
	const unsigned state = damage_state(v);
	std::string t = texts::get(text_part + part) + "\n" + texts::get(text_damage) + texts::get(text_state + state) +
			" (" + std::to_string(unsigned(v * 100 + 0.5)) + " " + texts::get(text_percent) + ")\n";
	if (state == 0)
		return t;
	// The checks run in this order: not repairable, then surfaced only. Only a part that can be
	// mended at sea gets a repair time.
	if (!repair.repairable)
		return t + texts::get(text_not_repairable);
	if (repair.surfaced)
		return t + texts::get(text_surfaced);
	// Seconds are rounded to minutes: 1080 s gives 18, 30 s gives 1 with the singular word, and 20
	// s gives 0 with the plural.
	const unsigned m = unsigned(repairtime_s / 60.0 + 0.5);
	return t + texts::get(text_at_sea) + "\n" + texts::get(text_repair_time) + std::to_string(m) +
	       texts::get(m == 1 ? text_minute : text_minutes);
}

void sub_damage_display::note_corner(bool atleft, bool atbottom, int& x0, int& y0)
{
	// A note goes into one of four fixed screen corners, chosen by which half of the screen the
	// part lies in.
	x0 = atleft ? 100 : 604;
	y0 = atbottom ? 480 : 30;
}

void sub_damage_display::enter(bool is_day)
{
	const std::string dir = get_data_dir();
	background = load_station_image(light_prefix("damage_screen_backg", is_day, "", "_redlight") + ".jpg");
	scheme = load_station_image(light_prefix("sub_damage_scheme_all", is_day, "", "_redlight") + ".png");
	const char* names[] = {"repairlight.png", "repairmedium.png", "repairheavy.png", "repaircritical.png",
			       "repairwrecked.png"};
	for (unsigned i = 0; i < repair_symbols.size(); ++i)
		repair_symbols[i] =
			std::make_unique<texture>(dir + "textures/" + names[i], texture::NEAREST, texture::REPEAT);
}

void sub_damage_display::leave()
{
	background.reset();
	scheme.reset();
	for (auto& t : repair_symbols)
		t.reset();
}

void sub_damage_display::display_popup(int x, int y, const std::string& text, bool atleft, bool atbottom) const
{
	int x0 = 0, y0 = 0;
	note_corner(atleft, atbottom, x0, y0);
	// A red line joins the part's centre to a point on the note sheet, 160 pixels right of and 70
	// pixels below the note's corner.
	primitives::line(vector2t<float>(float(x), float(y)), vector2t<float>(float(x0 + 160), float(y0 + 70)),
			 colorf(1, 0, 0, 1))
		.render();
	notepadsheet->draw(x0, y0);
	if (font_vtremington12)
		font_vtremington12->print_wrapped(x0 + 8, y0 + 45, 240, 20, text, color(0, 0, 128, 255), false, 0);
}

void sub_damage_display::display(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	const submarine& sub = player_submarine(gm, "sub_damage_display");
	int yoff = 0;
	if (background && scheme) {
		background->draw(0, 0);
		// The scheme is centred vertically; for example, a 768-pixel background with a 500-pixel
		// scheme puts its top at 134. If either picture is missing, yoff stays 0.
		yoff = scheme_top(int(background->get_height()), int(scheme->get_height()));
		scheme->draw(0, yoff);
	}
	const std::vector<submarine::part>& parts = sub.get_damage_status();
	// Taking the smaller count keeps the loops inside both the tables and the submarine's list.
	const unsigned n = std::min<unsigned>(unsigned(parts.size()), nr_parts);
	for (unsigned i = 0; i < n; ++i) {
		const rect& r = rect_data[i];
		const double v = parts[i].status;
		// A part is skipped when it has no x or its damage is not above 0, so damage_state is 1..5
		// here and the symbol index stays within 0..4.
		if (r.x == 0 || !(v > 0))
			continue;
		const texture* sym = repair_symbols[damage_state(v) - 1].get();
		if (sym)
			sym->draw(r.x + r.w / 2 - 16, r.y + yoff + r.h / 2 - 16, 32, 32);
	}
	for (unsigned i = 0; i < n; ++i) {
		const rect& r = rect_data[i];
		const double v = parts[i].status;
		// Unlike the symbol loop, this one also accepts v = 0, so an intact part under the mouse
		// still gets a note; NaN and negative values are skipped.
		if (!(v >= 0) || r.is_empty())
			continue;
		// The hover test includes the right and lower edges. If the mouse lies in several
		// overlapping rectangles, each of them draws a note.
		if (mouse_x < r.x || mouse_x > r.x + r.w || mouse_y < r.y + yoff || mouse_y > r.y + yoff + r.h)
			continue;
		const int cx = r.x + r.w / 2, cy = r.y + yoff + r.h / 2;
		// The corner follows the part's centre. For example, a centre at (600, 400) gives atleft
		// false and atbottom true, so the note goes to (604, 480).
		display_popup(cx, cy, note_text(i, v, repair_scheme[i], repair_time(i, v)), cx < 512, cy >= 384);
	}
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_damage_display::process_input(game&, const SDL_Event& event)
{
	// Clicks are ignored; only the stored position changes, and the next display uses it.
	if (event.type == SDL_MOUSEMOTION) {
		mouse_x = event.motion.x;
		mouse_y = event.motion.y;
	}
}
