/*
 * Loads the panel picture for the current light when the display is entered and frees it on
 * leaving; in between it draws the picture from the top-left corner with the info panel over it,
 * in one 2D pass, and ignores all input.
 */
#include "stations/sub_valves_display.h"

#include "foundation/datadirs.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/instruments.h"

sub_valves_display::sub_valves_display(user_interface& ui) : user_display(ui)
{
}

sub_valves_display::~sub_valves_display() = default;

std::string sub_valves_display::picture_name(bool is_day)
{
	return light_prefix("valves_screen", is_day, "_daylight", "_redlight") + "_t7cv1.jpg";
}

void sub_valves_display::enter(bool is_day)
{
	background = load_station_image(picture_name(is_day));
}

void sub_valves_display::leave()
{
	background.reset();
}

void sub_valves_display::display(game&) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	// The picture is null before enter() and after leave(), and then only the info panel is drawn.
	if (background)
		background->draw(0, 0);
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_valves_display::process_input(game&, const SDL_Event&)
{
}
