/*
 * Builds the bridge lookout on top of the free view. The constructor moves the eye to the player
 * submarine's bridge camera. enter loads the binoculars' picture and finds its see-through box,
 * and leave frees it again. While the glasses are raised, get_projection_data narrows the 3D view
 * to that box. post_display then draws the picture and the info panel over the scene, so it needs
 * enter to have run first and throws otherwise.
 */
#include "stations/sub_bridge_display.h"

#include "stations/lookout_view.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/system.h"
#include "render/texture.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <algorithm>

sub_bridge_display::sub_bridge_display(user_interface& ui_) : freeview_display(ui_)
{
	// If the player is not a submarine, eye_offset keeps the free view's value.
	if (const submarine* sub = dynamic_cast<const submarine*>(ui_.get_game().get_player()))
		eye_offset = sub->get_bridge_camera_pos();
	aboard = true;
	draw_underwater_weapons = false;
	draw_conning_tower = true;
}

sub_bridge_display::~sub_bridge_display() = default;

void sub_bridge_display::enter(bool)
{
	glasses_tex = std::make_unique<texture>(get_data_dir() + "textures/glasses.png", texture::LINEAR, texture::CLAMP);
	glasses_open = see_through_box(*glasses_tex);
}

void sub_bridge_display::leave()
{
	glasses_tex.reset();
	freeview_display::leave();
}

void sub_bridge_display::pre_display(game&) const
{
	glClear(GL_DEPTH_BUFFER_BIT);
}

freeview_display::projection_data sub_bridge_display::get_projection_data(game& gm) const
{
	projection_data pd = freeview_display::get_projection_data(gm);
	if (with_glasses) {
		// Placed on the 2D area, where the binoculars' picture lies: on a 4:3 window this is
		// (0, 0, W, W), reaching W - H above the top edge; elsewhere the field still sits in
		// the picture's eyepieces.
		const system::area_2d a = current_area_2d();
		pd.x = a.x;
		pd.y = a.y;
		// A negative width is clamped to 0 before the cast, so it cannot wrap to a huge unsigned
		// size; the height is set to the same value, which keeps the field square.
		pd.w = pd.h = unsigned(std::max(a.w, 0));
		pd.fov_x = glasses_fov_deg;
		// The see-through box is known only after enter, so the opening is set only when the
		// picture is loaded.
		if (glasses_tex)
			set_opening(pd, *glasses_tex, glasses_open);
	}
	return pd;
}

void sub_bridge_display::post_display(game&) const
{
	if (!glasses_tex)
		throw error("sub_bridge_display::display without pictures (not entered)");
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	if (with_glasses)
		glasses_tex->draw(0, 0, overlay_w, overlay_h);
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

void sub_bridge_display::process_input(game& gm, const SDL_Event& event)
{
	switch (event.type) {
	case SDL_KEYDOWN:
		// The zoom key toggles the glasses and then still reaches the free view, because the case
		// breaks instead of returning.
		if (is_zoom_key(event))
			with_glasses = !with_glasses;
		else if (is_eye_moving_key(event))
			return;
		break;
	case SDL_MOUSEBUTTONDOWN:
		// Both wheel directions are swallowed here and never reach the free view.
		if (event.button.button == SDL_BUTTON_WHEELUP || event.button.button == SDL_BUTTON_WHEELDOWN)
			return;
		break;
	default:
		break;
	}
	freeview_display::process_input(gm, event);
}
