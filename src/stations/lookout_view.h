// What the three lookout views (periscope, target binoculars, bridge) share over the free
// view: their fixed layout is given on the 1024 x 768 virtual screen, which the window shows
// in its 2D area (the largest centred 4:3 rectangle), so a view's viewport and its target
// marker are placed through that area and land where the overlay picture expects them at
// any window size and aspect; and the keys every lookout view reads alike.
#pragma once

#include "interface/freeview_display.h"
#include "render/system.h"
#include "render/texture.h"

#include <SDL.h>

/// A rectangle of the virtual screen with y counted up from its bottom edge, as
/// user_interface::show_target takes the viewport.
struct virtual_rect
{
	double x = 0, y = 0, w = 0, h = 0;
};

/// The window pixels (origin bottom left, as glViewport) covered by the virtual-screen
/// rectangle left, top, w, h (origin top left, y down) when the virtual screen of
/// res_x x res_y units is shown on the 2D area a. Truncates toward zero.
system::area_2d window_rect_of_virtual(const system::area_2d& a, unsigned res_x, unsigned res_y, int left, int top,
				       int w, int h);
/// The other way: a viewport in window pixels as a rectangle of the virtual screen.
virtual_rect virtual_rect_of_window(const system::area_2d& a, unsigned res_x, unsigned res_y,
				    const freeview_display::projection_data& pd);
/// The display's 2D area and virtual screen size.
system::area_2d current_area_2d();

/// The box of an overlay picture's texels that are not wholly opaque, in the picture's pixels
/// from its top left (x, y, w, h); zero size when it is opaque throughout.
system::area_2d see_through_box(const texture& picture);
/// The window pixels (origin bottom left) that may show through an overlay picture of
/// picture_w x picture_h pixels, whose see-through box is `box`, drawn over drawn_w x drawn_h
/// units from the top left of the virtual screen of res_x x res_y shown on the 2D area a; a
/// pixel wider on each side for the picture's filtering.
system::area_2d overlay_opening(const system::area_2d& a, unsigned res_x, unsigned res_y, int drawn_w, int drawn_h,
				unsigned picture_w, unsigned picture_h, const system::area_2d& box);
/// The virtual-screen size the lookout views draw their overlay pictures at.
constexpr int overlay_w = 1024, overlay_h = 768;
/// The projection's opening set to where `picture` (see-through box `box`), drawn over
/// overlay_w x overlay_h, lets the view show.
void set_opening(freeview_display::projection_data& pd, const texture& picture, const system::area_2d& box);

/// The player's target marker over a view just drawn with pd's viewport from eye: the
/// interface's marker, given the viewport in virtual units so that it sits on the target
/// whatever the window's size. Nothing without a target.
void show_target_marker(user_interface& ui, const freeview_display::projection_data& pd, const vector3t<double>& eye);

/// A key press of the zoom binding (KEY_TOGGLE_ZOOM_OF_VIEW).
bool is_zoom_key(const SDL_Event& event);

/// The two magnifications the periscope and the binoculars share: the zoom key switches
/// between them, the wheel turned up zooms in and turned down zooms out.
struct lookout_zoom
{
	static constexpr double fov_wide_deg = 50.05, fov_zoomed_deg = 13.31;

	bool zoomed = false;

	double fov_deg() const { return zoomed ? fov_zoomed_deg : fov_wide_deg; }
	/// Follows a zoom key or a wheel turn. True for a wheel turn, which the view consumes
	/// (the free view's wheel would move the eye); the key also goes on to the free view.
	bool handle(const SDL_Event& event);
};
/// A key press of the free view's eye-moving keypad keys (1, 2, 3, 4, 6, 8), which a view
/// fixed to its instrument swallows.
bool is_eye_moving_key(const SDL_Event& event);
/// v reduced by whole turns toward zero, its sign kept (-370 gives -10).
double whole_turns_off_deg(double v);
