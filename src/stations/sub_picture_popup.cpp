/*
 * Draws a single full picture at the pop-up's corner, either the day or the night version.
 */
#include "stations/sub_picture_popup.h"

#include "foundation/datadirs.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/instruments.h"
#include "world/game.h"

sub_picture_popup::sub_picture_popup(user_interface& ui, int x, int y, const std::string& day_name,
				     const std::string& night_name)
	: user_popup(ui, x, y), picture_day(load_station_image(day_name)), picture_night(load_station_image(night_name))
{
}

sub_picture_popup::~sub_picture_popup() = default;

void sub_picture_popup::display(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	// The game's light is read on every frame, not when the pop-up opens.
	picture(gm.is_day_mode()).draw(x, y);
	sys.unprepare_2d_drawing();
}

bool sub_picture_popup::process_input(game&, const SDL_Event&)
{
	// Every event is left for the display beneath.
	return false;
}
