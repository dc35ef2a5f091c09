#include "stations/lookout_view.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"
#include "interface/user_interface.h"

#include <cmath>

system::area_2d window_rect_of_virtual(const system::area_2d& a, unsigned res_x, unsigned res_y, int left, int top,
				       int w, int h)
{
	const auto scale = [](long v, int size, unsigned res) { return int(v * size / long(res)); };
	system::area_2d r;
	r.x = a.x + scale(left, a.w, res_x);
	r.y = a.y + scale(long(res_y) - top - h, a.h, res_y);
	r.w = scale(w, a.w, res_x);
	r.h = scale(h, a.h, res_y);
	return r;
}

virtual_rect virtual_rect_of_window(const system::area_2d& a, unsigned res_x, unsigned res_y,
				    const freeview_display::projection_data& pd)
{
	const double sx = a.w > 0 ? double(res_x) / a.w : 1.0, sy = a.h > 0 ? double(res_y) / a.h : 1.0;
	return {(pd.x - a.x) * sx, (pd.y - a.y) * sy, pd.w * sx, pd.h * sy};
}

system::area_2d current_area_2d()
{
	const class system& sys = system::instance();
	system::area_2d a;
	a.x = sys.get_res_area_2d_x();
	a.y = sys.get_res_area_2d_y();
	a.w = sys.get_res_area_2d_w();
	a.h = sys.get_res_area_2d_h();
	return a;
}

void show_target_marker(user_interface& ui, const freeview_display::projection_data& pd, const vector3t<double>& eye)
{
	const class system& sys = system::instance();
	const virtual_rect r = virtual_rect_of_window(current_area_2d(), sys.get_res_x_2d(), sys.get_res_y_2d(), pd);
	ui.show_target(r.x, r.y, r.w, r.h, eye);
}

bool is_zoom_key(const SDL_Event& event)
{
	return event.type == SDL_KEYDOWN && cfg::instance().getkey(KEY_TOGGLE_ZOOM_OF_VIEW).equal(event.key.keysym);
}

bool lookout_zoom::handle(const SDL_Event& event)
{
	if (is_zoom_key(event)) {
		zoomed = !zoomed;
		return false;
	}
	if (event.type != SDL_MOUSEBUTTONDOWN)
		return false;
	if (event.button.button == SDL_BUTTON_WHEELUP)
		zoomed = true;
	else if (event.button.button == SDL_BUTTON_WHEELDOWN)
		zoomed = false;
	else
		return false;
	return true;
}

bool is_eye_moving_key(const SDL_Event& event)
{
	if (event.type != SDL_KEYDOWN)
		return false;
	switch (event.key.keysym.sym) {
	case SDLK_KP1:
	case SDLK_KP2:
	case SDLK_KP3:
	case SDLK_KP4:
	case SDLK_KP6:
	case SDLK_KP8:
		return true;
	default:
		return false;
	}
}

double whole_turns_off_deg(double v)
{
	return v - 360.0 * std::trunc(v / 360.0);
}
