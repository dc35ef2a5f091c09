/*
 * Runs the captain's cabin. One background picture carries four clickable areas, and they are
 * always tested in the order they were added. display draws the picture, then the caption of the
 * area under the stored mouse position, then the info panel. process_input only records the mouse
 * position; a left button release over an area calls that area's action, which switches the
 * interface to another display. display draws the background without checking it, so enter must
 * have run before it.
 */
#include "stations/sub_captainscabin_display.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "interface/submarine_interface.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "stations/instruments.h"

sub_captainscabin_display::sub_captainscabin_display(user_interface& ui) : user_display(ui)
{
	// Tested in this order: the logbook lies over the corner of the manual, and wins there.
	clickable_areas.emplace_back(vector2t<int>(0, 540), vector2t<int>(292, 705), 272,
				     &sub_captainscabin_display::goto_successes, color(255, 224, 224, 255));
	clickable_areas.emplace_back(vector2t<int>(415, 495), vector2t<int>(486, 520), 255,
				     &sub_captainscabin_display::goto_logbook, color(224, 224, 255, 255));
	clickable_areas.emplace_back(vector2t<int>(713, 176), vector2t<int>(862, 575), 253,
				     &sub_captainscabin_display::goto_torpedoes, color(224, 255, 224, 255));
	// This area (405..462, 430..498) overlaps the logbook (415..486, 495..520) in the strip x
	// 415..462, y 495..498; a point there, such as (420, 496), goes to the logbook because the
	// logbook is tested first.
	clickable_areas.emplace_back(vector2t<int>(405, 430), vector2t<int>(462, 498), 273,
				     &sub_captainscabin_display::goto_recogmanual, color(255, 224, 224, 255));
}

sub_captainscabin_display::~sub_captainscabin_display() = default;

const sub_captainscabin_display::clickable_area* sub_captainscabin_display::area_at(int x, int y) const
{
	for (const clickable_area& a : clickable_areas)
		if (a.is_mouse_over(x, y))
			return &a;
	return nullptr;
}

void sub_captainscabin_display::goto_successes()
{
	ui.set_current_display(submarine_interface::display_successes);
}

void sub_captainscabin_display::goto_logbook()
{
	ui.set_current_display(submarine_interface::display_logbook);
}

void sub_captainscabin_display::goto_torpedoes()
{
	ui.set_current_display(submarine_interface::display_torpedomanagement);
}

void sub_captainscabin_display::goto_recogmanual()
{
	ui.set_current_display(submarine_interface::display_recogmanual);
}

void sub_captainscabin_display::enter(bool is_day)
{
	// The old picture is freed before the new one loads, so two backgrounds are never held at the
	// same time.
	background.reset();
	background = load_station_image(light_prefix("captainscabin_main", is_day, "_daylight", "_redlight") + ".jpg");
}

void sub_captainscabin_display::leave()
{
	background.reset();
}

void sub_captainscabin_display::display(game&) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	background->draw(0, 0);
	if (const clickable_area* a = area_at(mouse_x, mouse_y))
		// The caption stands one line of the menu font above the pointer, clear of its tip.
		font_vtremington12->print_hc(mouse_x, mouse_y - int(font_arial->get_height()),
					     texts::get(a->description), a->hovercolor, true);
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_captainscabin_display::process_input(game&, const SDL_Event& event)
{
	switch (event.type) {
	case SDL_MOUSEMOTION:
		mouse_x = event.motion.x;
		mouse_y = event.motion.y;
		break;
	case SDL_MOUSEBUTTONDOWN:
		// Presses also update the position, so the caption follows the pointer even without motion
		// events.
		mouse_x = event.button.x;
		mouse_y = event.button.y;
		break;
	case SDL_MOUSEBUTTONUP:
		mouse_x = event.button.x;
		mouse_y = event.button.y;
		// Only the release of the left button acts, and it uses the position at release. A press
		// on one area followed by a release on another runs the second area's action.
		if (event.button.button == SDL_BUTTON_LEFT)
			if (const clickable_area* a = area_at(mouse_x, mouse_y))
				// The action switches displays and so leaves this one: nothing after it.
				a->do_action(*this);
		break;
	default:
		break;
	}
}
