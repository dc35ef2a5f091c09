/*
 * Converts rectangles between the 1024 x 768 virtual screen and window pixels, and finds where an
 * overlay picture is see-through to set the projection's opening from it. It also reads the zoom
 * and eye-moving keys. The virtual screen counts from its top left downward, while window pixels
 * count from the bottom left upward. The 2D area and the virtual resolution are read from the
 * render system on each call.
 */
#include "stations/lookout_view.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"
#include "interface/user_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

system::area_2d window_rect_of_virtual(const system::area_2d& a, unsigned res_x, unsigned res_y, int left, int top,
				       int w, int h)
{
	const auto scale = [](long v, int size, unsigned res) { return int(v * size / long(res)); };
	system::area_2d r;
	r.x = a.x + scale(left, a.w, res_x);
	// The rectangle's top edge is flipped into a bottom edge before scaling. With res_y 768, top
	// 100 and h 200, the bottom sits 468 units up; on a 2D area 1536 pixels high, that is 936
	// pixels above a.y.
	r.y = a.y + scale(long(res_y) - top - h, a.h, res_y);
	r.w = scale(w, a.w, res_x);
	r.h = scale(h, a.h, res_y);
	return r;
}

virtual_rect virtual_rect_of_window(const system::area_2d& a, unsigned res_x, unsigned res_y,
				    const freeview_display::projection_data& pd)
{
	// An empty area scales by 1 instead of dividing by zero. No flip is needed, because pd is
	// already counted from the bottom, as show_target takes it.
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

system::area_2d see_through_box(const texture& picture)
{
	const unsigned gw = picture.get_gl_width(), gh = picture.get_gl_height();
	const unsigned w = std::min(picture.get_width(), gw), h = std::min(picture.get_height(), gh);
	std::vector<std::uint8_t> rgba(size_t(gw) * gh * 4);
	// A pack alignment of 1 reads rows without padding, so texel (x, y) lies at (y * gw + x) * 4.
	// The previous alignment is restored after the read.
	GLint pack = 4;
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	picture.set_gl_texture();
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack);
	int x0 = int(w), y0 = int(h), x1 = -1, y1 = -1;
	// Only the picture's own size is scanned, not the texture's padding up to its GL size; any
	// alpha below 255 counts as see-through.
	for (unsigned y = 0; y < h; ++y)
		for (unsigned x = 0; x < w; ++x)
			if (rgba[(size_t(y) * gw + x) * 4 + 3] != 255) {
				x0 = std::min(x0, int(x));
				x1 = std::max(x1, int(x));
				y0 = std::min(y0, int(y));
				y1 = std::max(y1, int(y));
			}
	system::area_2d box;
	// x1 stays -1 when every texel is opaque, and the box is then returned as default-constructed.
	if (x1 >= 0) {
		box.x = x0;
		box.y = y0;
		box.w = x1 - x0 + 1;
		box.h = y1 - y0 + 1;
	}
	return box;
}

system::area_2d overlay_opening(const system::area_2d& a, unsigned res_x, unsigned res_y, int drawn_w, int drawn_h,
				unsigned picture_w, unsigned picture_h, const system::area_2d& box)
{
	// Picture pixels to window pixels: the picture spans drawn_w x drawn_h units of the
	// virtual screen, which spans the 2D area. Rounded outward, with a pixel more for the
	// filtering.
	const double sx = double(drawn_w) / std::max(picture_w, 1u) * a.w / std::max(res_x, 1u);
	const double sy = double(drawn_h) / std::max(picture_h, 1u) * a.h / std::max(res_y, 1u);
	// Example: a 1024-pixel-wide picture drawn over 1024 units, on a 2D area 2048 pixels wide,
	// gives sx = 2. A box at x 100 with w 50 then spans window columns 200..300, widened to
	// 199..301.
	const int left = int(std::floor(box.x * sx)) - 1, right = int(std::ceil((box.x + box.w) * sx)) + 1;
	const int top = int(std::floor(box.y * sy)) - 1, bottom = int(std::ceil((box.y + box.h) * sy)) + 1;
	system::area_2d r;
	r.x = a.x + left;
	// bottom counts down from the area's top, so the opening's lowest window row is a.h - bottom
	// above a.y.
	r.y = a.y + a.h - bottom;
	r.w = right - left;
	r.h = bottom - top;
	return r;
}

void set_opening(freeview_display::projection_data& pd, const texture& picture, const system::area_2d& box)
{
	// A wholly opaque picture leaves the projection's opening unchanged.
	if (box.w <= 0 || box.h <= 0)
		return;
	const class system& sys = system::instance();
	const system::area_2d o = overlay_opening(current_area_2d(), sys.get_res_x_2d(), sys.get_res_y_2d(),
						  overlay_w, overlay_h, picture.get_width(), picture.get_height(), box);
	pd.open_x = o.x;
	pd.open_y = o.y;
	pd.open_w = unsigned(std::max(o.w, 0));
	pd.open_h = unsigned(std::max(o.h, 0));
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
	// Truncation rounds toward zero, so 725 gives 5 and -725 gives -5, not 355.
	return v - 360.0 * std::trunc(v / 360.0);
}
