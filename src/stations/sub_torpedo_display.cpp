/*
 * Runs the torpedo management screen. It draws every stored-torpedo place of the player's boat
 * (bow and stern tubes, reserves and deck reserves) at positions from get_tubecoords. The user can
 * drag a loaded torpedo onto an empty place, which calls transfer_torpedo. Hovering a loaded
 * torpedo shows its description, scrolled with the wheel; hovering a transfer sets the clock to
 * its remaining time. process_input records the mouse position and buttons, and display reads
 * them. Pictures exist only between enter and leave, and display throws without them. Descriptions
 * are cached per type until leave.
 */
#include "stations/sub_torpedo_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "resources/resource_utils.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/primitives.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "stations/tube_orders.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// Torpedo types and their pictures, in the order of the station's picture table.
struct torpedo_picture
{
	const char* type;
	const char* file;
};
// picture_index returns a place in this table, and torptex uses the same index into torpedo_pics,
// which enter fills in this order.
constexpr std::array<torpedo_picture, 15> torpedo_pictures = {{
	{"TI", "torpmanage_torp1.png"},
	{"TI_FaTI", "torpmanage_torp1fat1.png"},
	{"TI_LuTI", "torpmanage_torp1lut1.png"},
	{"TI_LuTII", "torpmanage_torp1lut2.png"},
	{"TII", "torpmanage_torp2.png"},
	{"TIII", "torpmanage_torp3.png"},
	{"TIII_FaTII", "torpmanage_torp3fat2.png"},
	{"TIIIa_FaTII", "torpmanage_torp3afat2.png"},
	{"TIIIa_LuTI", "torpmanage_torp3alut1.png"},
	{"TIIIa_LuTII", "torpmanage_torp3alut2.png"},
	{"TIV", "torpmanage_torp4.png"},
	{"TV", "torpmanage_torp5.png"},
	{"TVb", "torpmanage_torp5b.png"},
	{"TVI_LuTI", "torpmanage_torp6lut1.png"},
	{"TXI", "torpmanage_torp1practice.png"},
}};

// The transfer clock's centre and the dragged torpedo's grip (from its corner).
constexpr int clock_cx = 868, clock_cy = 621;
// The dragged picture is drawn so that the mouse holds it at this point, and the drag line starts
// from the same point of the source place.
constexpr int grip_x = 62, grip_y = 6;
// Rows of places are this far apart; columns of reserve places this far.
constexpr int row_step = 13, column_step = 138;
// The description sheet.
constexpr int desc_x = 100, desc_y = 550, desc_width = 570;
constexpr unsigned desc_lines_shown = 10;


}

// ---- descriptions

sub_torpedo_display::desc_text::desc_text(const std::string& filename)
{
	// A file that can't be opened throws error; read_description catches it.
	std::ifstream in(filename);
	if (!in)
		throw error("couldn't open " + filename);
	// Every line counts, the empty one after a final line end too.
	std::string line;
	while (true) {
		// "a\nb\n" gives a, b and then "" once the third read fails. "a\nb" gives a and b, since b
		// ends at end of file. An empty file gives a single empty line.
		const bool got = bool(std::getline(in, line));
		if (!got) {
			lines.push_back(std::string());
			break;
		}
		if (in.eof()) {
			lines.push_back(line);
			break;
		}
		lines.push_back(line);
	}
}

std::string sub_torpedo_display::desc_text::str(unsigned first_line, unsigned count) const
{
	const std::size_t n = lines.size();
	const std::size_t a = std::min<std::size_t>(first_line, n);
	const std::size_t b = std::min<std::size_t>(a + count, n);
	std::string result;
	for (std::size_t i = a; i < b; ++i)
		result += lines[i] + "\n";
	return result;
}

// ---- the station

sub_torpedo_display::sub_torpedo_display(user_interface& ui)
	: user_display(ui), notepadsheet(global_data::instance().get_texturecache(), "notepadsheet.png")
{
}

sub_torpedo_display::~sub_torpedo_display() = default;

void sub_torpedo_display::enter(bool is_day)
{
	tube_empty = load_station_texture("torpmanage_emptytube.png");
	tube_load = load_station_texture("torpmanage_tubeload.png");
	tube_unload = load_station_texture("torpmanage_tubeunload.png");
	for (std::size_t i = 0; i < torpedo_pictures.size(); ++i)
		torpedo_pics[i] = load_station_texture(torpedo_pictures[i].file);
	background = load_station_image(light_prefix("tmanage_cleanbase", is_day, "_daylight", "_redlight") + ".jpg");
	// The boat's own picture is a decoration: without it the screen works all the same.
	sub_picture.reset();
	try {
		const submarine& sub = player_submarine(ui.get_game(), "sub_torpedo_display");
		if (!sub.get_torpedomanage_image().empty())
			sub_picture = std::make_unique<image>(
				get_data_dir() + data_file_handler::instance().get_rel_path(sub.get_specfilename()) +
				sub.get_torpedomanage_image());
	} catch (const std::exception& e) {
		// The error is only logged; the screen then works without the boat's picture.
		std::cout << "ERROR: " << e.what() << "\n";
	} catch (...) {
	}
	// The three hands turn about the same clock centre.
	seconds_pointer.set("tmanage_seconds_pointer.png", 863, 524, clock_cx, clock_cy);
	minutes_pointer.set("tmanage_minutes_pointer.png", 864, 528, clock_cx, clock_cy);
	hours_pointer.set("tmanage_hours_pointer.png", 863, 548, clock_cx, clock_cy);
}

void sub_torpedo_display::leave()
{
	tube_empty.reset();
	tube_load.reset();
	tube_unload.reset();
	for (auto& t : torpedo_pics)
		t.reset();
	background.reset();
	sub_picture.reset();
	descriptions.clear();
}

std::vector<vector2t<int>> sub_torpedo_display::get_tubecoords(const submarine& sub)
{
	// A place that lies in none of the six ranges stays at (0, 0).
	std::vector<vector2t<int>> coords(sub.get_torpedoes().size(), vector2t<int>(0, 0));
	const auto bow = sub.get_bow_tube_indices();
	// A boat without bow tubes lays its bow reserve out in columns of one row.
	const int B = int(bow.second - bow.first);
	const int column = std::max(B, 1);
	auto each = [&](std::pair<unsigned, unsigned> range, auto place) {
		// Indices beyond the torpedo list are skipped, so a range reaching past it can't write out
		// of bounds.
		for (unsigned i = range.first; i < range.second && i < coords.size(); ++i)
			coords[i] = place(int(i - range.first));
	};
	each(bow, [&](int k) { return vector2t<int>(23, 188 + row_step * (k - B / 2)); });
	each(sub.get_bow_reserve_indices(), [&](int k) {
		return vector2t<int>(161 + column_step * (k / column), 188 + row_step * ((k % column) - B / 2));
	});
	each(sub.get_bow_deckreserve_indices(),
	     [&](int k) { return vector2t<int>(161 + column_step * (k / 2), 145 + row_step * (k % 2)); });
	each(sub.get_stern_tube_indices(), [&](int k) { return vector2t<int>(823, 188 + row_step * k); });
	each(sub.get_stern_reserve_indices(), [&](int k) { return vector2t<int>(684, 188 + row_step * k); });
	each(sub.get_stern_deckreserve_indices(),
	     [&](int k) { return vector2t<int>(684 - column_step * (k / 2), 145 + row_step * (k % 2)); });
	return coords;
}

int sub_torpedo_display::get_tube_below(const std::vector<vector2t<int>>& coords, int x, int y)
{
	for (std::size_t i = 0; i < coords.size(); ++i)
		if (coords[i].x <= x && x <= coords[i].x + place_w - 1 && coords[i].y <= y && y <= coords[i].y + place_h - 1)
			return int(i);
	return -1;
}

sub_torpedo_display::clock_angles sub_torpedo_display::clock_of(double t)
{
	// The negated test also sends NaN, zero and negative times to a clock at rest.
	if (!(t > 0))
		return {0, 0, 0};
	const double h = t / 3600;
	const double r = t - 3600 * std::trunc(h);
	const double m = r / 60;
	const double s = r - 60 * std::trunc(m);
	// For t = 3725 s: hours 1.035 × 30 ≈ 31.0°; the remaining 125 s give minutes 2.083 × 6 =
	// 12.5°; seconds 5 × 6 = 30°. Only the seconds hand jumps in whole steps.
	return {std::trunc(s) * 6, m * 6, h * 30};
}

namespace {

// The place of a torpedo type in the picture table; `error` for a type without a picture.
std::size_t picture_index(const std::string& type)
{
	for (std::size_t i = 0; i < torpedo_pictures.size(); ++i)
		if (type == torpedo_pictures[i].type)
			return i;
	// An unknown type throws, which ends the drawing of the frame.
	throw error("illegal torpedo type " + type);
}

}

const char* sub_torpedo_display::torpedo_picture_name(const std::string& type)
{
	return torpedo_pictures[picture_index(type)].file;
}

const texture& sub_torpedo_display::torptex(const std::string& type) const
{
	return *torpedo_pics[picture_index(type)];
}

void sub_torpedo_display::draw_torpedo(bool usebow, const vector2t<int>& pos, const submarine::stored_torpedo& st) const
{
	// Bow places use draw, stern places draw_hm.
	auto draw = [&](const texture& t) {
		if (usebow)
			t.draw(pos.x, pos.y);
		else
			t.draw_hm(pos.x, pos.y);
	};
	switch (st.status) {
	case submarine::stored_torpedo::st_empty:
		draw(*tube_empty);
		break;
	case submarine::stored_torpedo::st_reloading:
		// A reloading place shows the torpedo under the load picture; an unloading place shows an
		// empty tube under the unload picture.
		draw(torptex(st.specfilename));
		draw(*tube_load);
		break;
	case submarine::stored_torpedo::st_unloading:
		draw(*tube_empty);
		draw(*tube_unload);
		break;
	// Loaded torpedoes, and any other status, show the bare torpedo picture.
	default:
		draw(torptex(st.specfilename));
		break;
	}
}

const sub_torpedo_display::desc_text* sub_torpedo_display::description(const std::string& type) const
{
	// Read once per type, a type without a description too, so hovering over a torpedo
	// doesn't open files every frame.
	auto it = descriptions.find(type);
	if (it == descriptions.end())
		it = descriptions.emplace(type, read_description(type)).first;
	return it->second.get();
}

std::unique_ptr<sub_torpedo_display::desc_text> sub_torpedo_display::read_description(const std::string& type)
{
	std::string folder;
	try {
		// A type whose folder can't be found has no description.
		folder = data_file_handler::instance().get_path(type);
	} catch (const error&) {
		return nullptr;
	}
	try {
		// The text in the game's language is tried first, then the English one.
		return std::make_unique<desc_text>(folder + type + "_" + texts::get_language_code() + ".txt");
	} catch (const error&) {
	}
	// A torpedo without any description shows an empty sheet rather than ending the game.
	try {
		return std::make_unique<desc_text>(folder + type + "_en.txt");
	} catch (const error&) {
		return nullptr;
	}
}

void sub_torpedo_display::display(game& gm) const
{
	// background exists only after enter.
	if (!background)
		throw error("sub_torpedo_display::display without pictures!");
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	const submarine& sub = player_submarine(gm, "sub_torpedo_display");
	const auto& places = sub.get_torpedoes();
	background->draw(0, 0);
	if (sub_picture)
		sub_picture->draw(0, 0);

	// Positions are recomputed every frame from the boat's current ranges.
	const std::vector<vector2t<int>> coords = get_tubecoords(sub);
	auto draw_range = [&](std::pair<unsigned, unsigned> range, bool usebow) {
		for (unsigned i = range.first; i < range.second && i < places.size(); ++i)
			draw_torpedo(usebow, coords[i], places[i]);
	};
	draw_range(sub.get_bow_tube_indices(), true);
	draw_range(sub.get_bow_reserve_indices(), true);
	draw_range(sub.get_bow_deckreserve_indices(), true);
	draw_range(sub.get_stern_tube_indices(), false);
	draw_range(sub.get_stern_reserve_indices(), false);
	draw_range(sub.get_stern_deckreserve_indices(), false);

	// The drag is drawn only while its source still holds a loaded torpedo: a half-transparent
	// copy at the mouse and a line back to the source.
	if (drag_source >= 0 && unsigned(drag_source) < places.size() &&
	    places[drag_source].status == submarine::stored_torpedo::st_loaded) {
		torptex(places[drag_source].specfilename).draw(mouse_x - grip_x, mouse_y - grip_y, colorf(1, 1, 1, 0.5f));
		const vector2t<int>& from = coords[drag_source];
		primitives::line(vector2t<float>(float(from.x + grip_x), float(from.y + grip_y)),
				 vector2t<float>(float(mouse_x), float(mouse_y)), colorf(1, 1, 1, 1))
			.render();
	}

	const int below = get_tube_below(coords, mouse_x, mouse_y);
	// coords has one entry per stored place, so an index from get_tube_below is valid in places.
	const submarine::stored_torpedo* hovered = below >= 0 ? &places[below] : nullptr;
	if (hovered && hovered->status == submarine::stored_torpedo::st_loaded && font_vtremington12) {
		if (const desc_text* d = description(hovered->specfilename)) {
			// Lowered for good, so that scrolling back from past the end starts at the last line.
			desc_first_line = std::min(desc_first_line, d->nr_of_lines());
			font_vtremington12->print_wrapped(desc_x, desc_y, desc_width, 0, d->str(desc_first_line, desc_lines_shown),
							  color(0, 0, 0, 255), false, 0);
		}
	}
	const bool in_transfer = hovered && (hovered->status == submarine::stored_torpedo::st_reloading ||
					     hovered->status == submarine::stored_torpedo::st_unloading);
	// Outside a transfer the clock shows zero.
	const double t = in_transfer ? hovered->remaining_time : 0.0;
	// The note with the remaining time shows only while the left button is held over a place in
	// transfer.
	if ((mouse_buttons & 1) && in_transfer) {
		notepadsheet->draw(mouse_x, mouse_y);
		if (font_vtremington12)
			font_vtremington12->print(mouse_x + 32, mouse_y + 50, texts::get(211) + get_time_string(t),
						  color(32, 0, 0, 255));
	}
	const clock_angles c = clock_of(t);
	seconds_pointer.draw(c.seconds);
	minutes_pointer.draw(c.minutes);
	hours_pointer.draw(c.hours);

	// has_deck_gun is not const in the vessel's interface, though it changes nothing.
	if (const_cast<submarine&>(sub).has_deck_gun() && font_vtremington12) {
		char buf[32];
		std::snprintf(buf, sizeof buf, "%ld", long(sub.num_shells_remaining()));
		font_vtremington12->print(400, 85, buf, color(0, 0, 0, 255));
	}
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_torpedo_display::process_input(game& gm, const SDL_Event& event)
{
	submarine& sub = player_submarine(gm, "sub_torpedo_display");
	switch (event.type) {
	case SDL_MOUSEMOTION:
		mouse_x = event.motion.x;
		mouse_y = event.motion.y;
		// Bit 1 of the motion state is the left button, which display tests for the note sheet.
		mouse_buttons = event.motion.state;
		break;
	case SDL_MOUSEBUTTONDOWN:
		if (event.button.button == SDL_BUTTON_LEFT) {
			// The press uses the position of the last motion event, not the button event's own
			// position.
			const int below = get_tube_below(get_tubecoords(sub), mouse_x, mouse_y);
			// A drag starts only on a loaded torpedo; any other press clears the source.
			drag_source = (below >= 0 && sub.get_torpedoes()[below].status == submarine::stored_torpedo::st_loaded)
					      ? below
					      : -1;
			mouse_buttons |= 1;
		} else if (event.button.button == SDL_BUTTON_WHEELUP) {
			if (desc_first_line > 0)
				--desc_first_line;
		} else if (event.button.button == SDL_BUTTON_WHEELDOWN) {
			// No upper bound here; display lowers the value to the description's line count.
			++desc_first_line;
		}
		break;
	case SDL_MOUSEBUTTONUP:
		if (event.button.button == SDL_BUTTON_LEFT) {
			// A drag that ends outside any place, or over a place that isn't empty,
			// moves nothing.
			const int below = get_tube_below(get_tubecoords(sub), mouse_x, mouse_y);
			if (drag_source >= 0 && below >= 0 && below != drag_source &&
			    sub.get_torpedoes()[below].status == submarine::stored_torpedo::st_empty)
				sub.transfer_torpedo(unsigned(drag_source), unsigned(below));
			// The drag ends on every left release, whether or not anything moved.
			drag_source = -1;
			mouse_buttons &= ~1;
		}
		break;
	default:
		break;
	}
}
