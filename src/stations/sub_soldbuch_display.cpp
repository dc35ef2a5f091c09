/*
 * Builds the pay book page on enter: it loads the four pictures and turns the player record into
 * positioned handwritten entries, once. display draws the pictures, prints every entry in ink,
 * then the info panel. leave drops everything, so has_pictures turns false. Input is ignored.
 */
#include "stations/sub_soldbuch_display.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "stations/instruments.h"
#include "world/game.h"

#include <sstream>

namespace {

// The colour of the ink of the entries.
constexpr color ink(20, 20, 30, 255);

}

sub_soldbuch_display::sub_soldbuch_display(user_interface& ui) : user_display(ui) {}

sub_soldbuch_display::~sub_soldbuch_display() = default;

std::string sub_soldbuch_display::flotilla_line(const std::string& text, unsigned flotilla)
{
	return texts::fill_number_mark(text, flotilla);
}

std::string sub_soldbuch_display::a_label(unsigned n)
{
	std::ostringstream os;
	os << "A" << n;
	return os.str();
}

std::string sub_soldbuch_display::stamp_name(double game_time)
{
	// The game time is truncated to whole seconds for date; only its year picks the file.
	return "stamp" + std::to_string(date(unsigned(game_time)).get_year()) + ".png";
}

void sub_soldbuch_display::enter(bool)
{
	const game& gm = ui.get_game();
	background = load_station_image("soldbuchscreen_background.jpg");
	primary_overlay = load_station_image("soldbuch_primaryoverlay.png");
	photo_image = load_station_image("photo_stamp" + gm.get_player_info().photo + ".jpg|png");
	stamp_image = load_station_image(stamp_name(gm.get_time()));
	entries = handwriting(gm);
}

std::vector<sub_soldbuch_display::entry> sub_soldbuch_display::handwriting(const game& gm)
{
	const game::player_info& pi = gm.get_player_info();
	// The fixed first rows are the book number, the first rank (text 700) and the label A2.
	std::vector<entry> e = {{740, 215, pi.soldbuch_nr}, {630, 249, texts::get(rank_text(0))}, {830, 251, a_label(2)}};
	// A single promotion is the rank the book was issued with: only later ones get a line.
	if (pi.promotions.size() >= 2) {
		// When there are at least two promotions, every one of them, the first included, gets a
		// row. With three, the rows stand at y 310, 340 and 360, with ranks 701 to 703 and labels
		// A3 to A5.
		unsigned k = 1;
		for (const std::string& when : pi.promotions) {
			const int y = promotion_y(k);
			e.push_back({625, y, when});
			e.push_back({700, y, texts::get(rank_text(k))});
			e.push_back({870, y, a_label(k + 2)});
			++k;
		}
	}
	e.push_back({620, 440, pi.name});
	e.push_back({670, 510, pi.bloodgroup});
	e.push_back({690, 534, pi.gasmask_size});
	e.push_back({725, 559, pi.marine_roll});
	e.push_back({695, 608, flotilla_line(texts::get(164), pi.flotilla)});
	// The name and book number joined by "/", as one entry.
	e.push_back({725, 483, pi.name + "/" + pi.soldbuch_nr});
	return e;
}

void sub_soldbuch_display::leave()
{
	background.reset();
	photo_image.reset();
	stamp_image.reset();
	primary_overlay.reset();
	entries.clear();
}

void sub_soldbuch_display::display(game&) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	background->draw(0, 0);
	photo_image->draw(250, 200);
	primary_overlay->draw(600, 170);
	// The stamp is drawn after the overlay at the same corner, so it lies on top.
	stamp_image->draw(600, 170);

	for (const entry& e : entries)
		font_jphsl->print(e.x, e.y, e.text, ink);
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_soldbuch_display::process_input(game&, const SDL_Event&) {}
