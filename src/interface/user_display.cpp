/*
 * Loads and draws dial pictures rotated about a fixed screen point, and feeds a list of events one
 * by one to a display's single-event handler.
 */
#include "interface/user_display.h"

#include "foundation/datadirs.h"

std::unique_ptr<texture> user_display::rotat_tex::load(const std::string& name)
{
	return std::make_unique<texture>(get_data_dir() + "images/" + name, texture::NEAREST, texture::REPEAT);
}

void user_display::rotat_tex::set(const std::string& name, int left_, int top_, int centerx_, int centery_)
{
	tex = load(name);
	left = left_;
	top = top_;
	centerx = centerx_;
	centery = centery_;
}

void user_display::rotat_tex::draw(double a) const
{
	// An element never set, or reset, draws nothing.
	if (tex)
		tex->draw_rot(centerx, centery, a, centerx - left, centery - top);
}

void user_display::process_input(game& gm, const std::list<SDL_Event>& events)
{
	for (const SDL_Event& e : events)
		process_input(gm, e);
}
