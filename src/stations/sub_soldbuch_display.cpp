#include "stations/sub_soldbuch_display.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "world/game.h"

#include <sstream>

namespace {

// The colour of the ink of the entries.
constexpr color ink(20, 20, 30, 255);

std::unique_ptr<image> load_picture(const std::string& name)
{
	return std::make_unique<image>(get_data_dir() + "images/" + name);
}

}

sub_soldbuch_display::sub_soldbuch_display(user_interface& ui) : user_display(ui) {}

sub_soldbuch_display::~sub_soldbuch_display() = default;

std::string sub_soldbuch_display::flotilla_line(const std::string& text, unsigned flotilla)
{
	std::string s = text;
	const auto p = s.find('#');
	if (p != std::string::npos)
		s.replace(p, 1, std::to_string(flotilla));
	return s;
}

std::string sub_soldbuch_display::a_label(unsigned n)
{
	std::ostringstream os;
	os << "A" << n;
	return os.str();
}

std::string sub_soldbuch_display::stamp_name(double game_time)
{
	return "stamp" + std::to_string(date(unsigned(game_time)).get_year()) + ".png";
}

void sub_soldbuch_display::enter(bool)
{
	const game& gm = ui.get_game();
	background = load_picture("soldbuchscreen_background.jpg");
	primary_overlay = load_picture("soldbuch_primaryoverlay.png");
	photo_image = load_picture("photo_stamp" + gm.get_player_info().photo + ".jpg|png");
	stamp_image = load_picture(stamp_name(gm.get_time()));
}

void sub_soldbuch_display::leave()
{
	background.reset();
	photo_image.reset();
	stamp_image.reset();
	primary_overlay.reset();
}

void sub_soldbuch_display::display(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	background->draw(0, 0);
	photo_image->draw(250, 200);
	primary_overlay->draw(600, 170);
	stamp_image->draw(600, 170);

	const game::player_info& pi = gm.get_player_info();
	const font& f = *font_jphsl;
	f.print(740, 215, pi.soldbuch_nr, ink);
	f.print(630, 249, texts::get(rank_text(0)), ink);
	f.print(830, 251, a_label(2), ink);
	// A single promotion is the rank the book was issued with: only later ones get a line.
	if (pi.promotions.size() >= 2) {
		unsigned k = 1;
		for (const std::string& when : pi.promotions) {
			const int y = promotion_y(k);
			f.print(625, y, when, ink);
			f.print(700, y, texts::get(rank_text(k)), ink);
			f.print(870, y, a_label(k + 2), ink);
			++k;
		}
	}
	f.print(620, 440, pi.name, ink);
	f.print(670, 510, pi.bloodgroup, ink);
	f.print(690, 534, pi.gasmask_size, ink);
	f.print(725, 559, pi.marine_roll, ink);
	f.print(695, 608, flotilla_line(texts::get(164), pi.flotilla), ink);
	f.print(725, 483, pi.name + "/" + pi.soldbuch_nr, ink);
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_soldbuch_display::process_input(game&, const SDL_Event&) {}
