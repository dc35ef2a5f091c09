/*
 * Shows the 3D view from the bridge binoculars. The constructor puts the eye at the submarine's
 * UZO place and leaves out underwater weapons and the conning tower. enter() loads the overlay and
 * the compass strip and fixes the compass window, and leave() frees both. For each frame,
 * pre_display clears depth, the projection uses the 2D area and the zoom's field of view, and the
 * modelview tilts, turns by bearing and undoes the carrier's orientation. post_display then adds
 * the target marker, the compass window pieces, the overlay and the info panel.
 */
#include "stations/sub_uzo_display.h"

#include "stations/instruments.h"
#include "stations/lookout_view.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/system.h"
#include "render/texture.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

sub_uzo_display::sub_uzo_display(user_interface& ui_) : freeview_display(ui_)
{
	// When the player isn't a submarine, eye_offset keeps its default.
	if (const submarine* sub = dynamic_cast<const submarine*>(ui_.get_game().get_player()))
		eye_offset = sub->get_bridge_uzo_pos();
	aboard = true;
	draw_underwater_weapons = false;
	draw_conning_tower = false;
}

sub_uzo_display::~sub_uzo_display() = default;

void sub_uzo_display::enter(bool is_day)
{
	// Both or neither: a strip that fails leaves no overlay behind to draw without it.
	leave();
	const std::string textures = get_data_dir() + "textures/";
	auto overlay = std::make_unique<texture>(textures + "uzo.png", texture::NEAREST, texture::REPEAT);
	compass = std::make_unique<texture>(textures + light_prefix("uzo_compass", is_day, "_daylight", "_redlight") + ".png",
					    texture::NEAREST, texture::REPEAT);
	overlay_open = see_through_box(*overlay);
	uzo_overlay = std::move(overlay);
	// The strip spans 360 degrees, so width / 3.6 shows 100 degrees of bearing. For example, a
	// 2048-wide strip gives 568 columns, half 284, left 512 - 284 = 228.
	compass_window_width = int(std::trunc(compass->get_width() / 3.6));
	compass_window_half = int(std::trunc(compass_window_width * 0.5));
	compass_window_left = window_centre_x - compass_window_half;
	compass_window_top = window_top;
}

void sub_uzo_display::leave()
{
	uzo_overlay.reset();
	compass.reset();
	freeview_display::leave();
}

// ---- the arithmetic

std::vector<sub_uzo_display::strip_piece> sub_uzo_display::strip_pieces(double bearing_deg, unsigned strip_w,
									 int window_w, int half, int left)
{
	// Example: W = 1000, window 200, half 100, bearing 5 gives p = 13 and first = -87. The window
	// wraps: start 913, w1 = 87, then w2 = 113 columns from texel 0, drawn at left + 87.
	const int W = int(strip_w);
	if (W <= 0 || window_w <= 0)
		return {};
	// Reduced into one whole turn from 0 (not toward zero), so that -10 and 350 show the
	// same columns: truncating a negative bearing's column would move it one texel.
	const double b = bearing_deg - 360.0 * std::floor(bearing_deg / 360.0);
	// The min keeps p at most W - 1 should b * W / 360 round up to W.
	const int p = std::min(int(std::trunc(b * W / 360.0)), W - 1);
	const int first = p - half;
	if (first >= 0 && first + window_w <= W)
		return {{unsigned(first), unsigned(window_w), left}};
	// Wrapped: from the first column (modulo the strip) to the strip's end, then on from
	// texel 0. A window wider than the strip is cut to one turn.
	const int start = ((first % W) + W) % W;
	const int w1 = std::min(W - start, window_w);
	std::vector<strip_piece> pieces{{unsigned(start), unsigned(w1), left}};
	const int w2 = std::min(window_w - w1, W);
	if (w2 > 0)
		pieces.push_back({0u, unsigned(w2), left + w1});
	return pieces;
}

double sub_uzo_display::tilt_deg(double elevation_deg)
{
	// The result always lies between -110 and -70 degrees.
	return std::clamp(-whole_turns_off_deg(elevation_deg), -max_elevation_deg, -min_elevation_deg);
}

// ---- the frame

void sub_uzo_display::pre_display(game&) const
{
	glClear(GL_DEPTH_BUFFER_BIT);
}

freeview_display::projection_data sub_uzo_display::get_projection_data(game& gm) const
{
	const system::area_2d a = current_area_2d();
	projection_data pd;
	pd.x = a.x;
	pd.y = a.y;
	// A negative area size becomes 0 rather than wrapping when converted to unsigned.
	pd.w = unsigned(std::max(a.w, 0));
	pd.h = unsigned(std::max(a.h, 0));
	pd.fov_x = zoom.fov_deg();
	pd.near_z = near_z_m;
	pd.far_z = gm.get_max_view_distance();
	pd.fullscreen = true;
	// Before enter() there is no overlay, so no opening is set.
	if (uzo_overlay)
		set_opening(pd, *uzo_overlay, overlay_open);
	return pd;
}

void sub_uzo_display::set_modelview_matrix(game& gm, const vector3t<double>&) const
{
	glLoadIdentity();
	glRotated(tilt_deg(ui.get_elevation().raw()), 1, 0, 0);
	glRotated(whole_turns_off_deg(ui.get_relative_bearing().raw()), 0, 0, 1);
	// The transpose of a rotation matrix is its inverse. Applying it after the bearing turn makes
	// the view follow the boat's own orientation.
	if (const sea_object* carrier = get_carrier(gm))
		carrier->get_orientation().rotation_matrix().transpose().multiply_gl();
}

void sub_uzo_display::post_display(game& gm) const
{
	// Both pictures exist only between enter() and leave().
	if (!uzo_overlay)
		throw error("sub_uzo_display::display without pictures (not entered)");
	if (gm.get_player() && gm.get_player()->get_target())
		show_target_marker(ui, get_projection_data(gm), get_viewpos(gm));

	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	const unsigned h = compass->get_height();
	for (const strip_piece& p : strip_pieces(ui.get_relative_bearing().raw(), compass->get_width(),
						 compass_window_width, compass_window_half, compass_window_left))
		compass->draw_subimage(p.x, compass_window_top, int(p.w), int(h), p.tex_x, 0, p.w, h);
	// The overlay is drawn after the compass pieces, so its frame covers them.
	uzo_overlay->draw(0, 0, overlay_w, overlay_h);
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

// ---- input

void sub_uzo_display::process_input(game& gm, const SDL_Event& event)
{
	// Zoom events are consumed here and never reach the free view.
	if (zoom.handle(event))
		return;
	// The eye stays at the binoculars.
	if (is_eye_moving_key(event) && !is_zoom_key(event))
		return;
	freeview_display::process_input(gm, event);
}
