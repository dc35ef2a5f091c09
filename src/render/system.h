// The display: the SDL window with its OpenGL context, the full-screen modes, the default GL
// state, the input events, the pause-corrected clock, the frame-rate limit, the 2D drawing
// mode on the virtual screen, the log console overlay and screenshots.
//
// The C library declares a function ::system, which hides this class wherever a type is
// expected outside of a qualified name: write `class system` there (`singleton<class
// system>`, `class system& sys`). `system::instance()` needs no such help.
#pragma once

#include "render/oglext.h"

#include "foundation/singleton.h"
#include "math/vector2.h"

#include <SDL.h>

#include <list>
#include <set>
#include <string>

class font;
class texture;

class system : public singleton<class system>
{
public:
	/// Thrown by poll_event_queue when the window system asks the program to quit.
	class quit_exception
	{
	public:
		int dummy = 0;
	};

	/// The rectangle of the window onto which the virtual 2D screen is mapped: the largest
	/// 4:3 rectangle centred in the window, x and y from the lower left corner as for
	/// glViewport.
	struct area_2d
	{
		int x = 0, y = 0, w = 0, h = 0;
	};

	/// Opens the window and sets up OpenGL. Throws sdl_error when SDL cannot give the window,
	/// std::runtime_error when GLSL shaders are missing.
	system(double nearz, double farz, unsigned res_x, unsigned res_y, bool fullscreen);
	/// Always throws: the display must be built with its parameters and installed.
	system();
	~system();
	system(const system&) = delete;
	system& operator=(const system&) = delete;

	// ---- window, context and video modes

	/// Switches the window to another size and mode. A full-screen size must be one of
	/// get_available_resolutions(). The 2D area follows the new size.
	void set_video_mode(unsigned w, unsigned h, bool fullscreen);
	/// Viewport over the whole window and the default perspective projection; leaves the
	/// model-view matrix current and reset.
	void screen_resize(unsigned w, unsigned h, double nearz, double farz);
	/// Multiplies a perspective frustum onto the current matrix from a horizontal field of
	/// view in degrees and the width/height ratio.
	static void gl_perspective_fovx(double fovx, double aspect, double znear, double zfar);
	bool extension_supported(const std::string& name) const;

	unsigned get_res_x() const { return res_x; }
	unsigned get_res_y() const { return res_y; }
	bool is_fullscreen_mode() const { return fullscreen; }
	const std::list<vector2t<int>>& get_available_resolutions() const { return available_resolutions; }

	/// The 2D area for a window of w x h pixels.
	static area_2d compute_area_2d(unsigned w, unsigned h);

	// ---- events, clock, frame limit

	/// All pending events in arrival order, mouse positions converted into 2D units, focus
	/// events removed. Blocks while the window lacks the mouse focus. Throws quit_exception on
	/// a quit request, after writing the log.
	std::list<SDL_Event> poll_event_queue();
	/// Milliseconds of the clock that stands still while the window lacks the mouse focus.
	unsigned millisec() const;
	/// Console overlay if shown, buffer swap, frame-rate limit.
	void swap_buffers();
	void set_max_fps(unsigned fps) { maxfps = fps; }
	/// The frame schedule: for a swap finished at `now`, the milliseconds to sleep; advances
	/// `last_swap_time` to the next scheduled time, or restarts it at `now` after a late frame.
	static unsigned frame_delay(unsigned now, unsigned& last_swap_time, unsigned maxfps);

	// ---- 2D mode

	/// Enter and leave 2D drawing on the virtual screen (origin upper left, y down). They must
	/// alternate; 2D mode leaves the viewport on the 2D area, the depth test off and front
	/// faces culled.
	void prepare_2d_drawing();
	void unprepare_2d_drawing();
	bool is_2d_drawing() const { return draw_2d; }

	/// A window pixel position in 2D units, clamped into the 2D screen.
	int transform_2d_x(int x) const;
	int transform_2d_y(int y) const;
	/// The conversion of one mouse coordinate: the pixel position relative to the area's edge
	/// (signed), clamped into the area, scaled to the 2D size.
	static int convert_2d_pos(int pos, int area_pos, int area_size, unsigned res_2d);
	/// A relative motion in pixels in 2D units, truncated toward zero.
	static int convert_2d_rel(int rel, int area_size, unsigned res_2d);

	unsigned get_res_x_2d() const { return res_x_2d; }
	unsigned get_res_y_2d() const { return res_y_2d; }
	void set_res_2d(unsigned w, unsigned h) { res_x_2d = w; res_y_2d = h; }
	int get_res_area_2d_x() const { return res_area_2d_x; }
	int get_res_area_2d_y() const { return res_area_2d_y; }
	int get_res_area_2d_w() const { return res_area_2d_w; }
	int get_res_area_2d_h() const { return res_area_2d_h; }

	// ---- console overlay

	/// Font and background of the console; not owned, the caller keeps them alive.
	void draw_console_with(const font* f, const texture* background);
	/// Draws the log console over the upper half of the screen (nothing without a font).
	void draw_console();
	bool is_console_shown() const { return show_console; }

	// ---- screenshots

	/// Saves the back buffer as a 24-bit BMP: name + ".bmp", or with an empty name the next
	/// free "screenshot<n>.bmp" of the screenshot folder. Returns the file written; throws
	/// error when it cannot be written.
	std::string screenshot(const std::string& name);
	void set_screenshot_directory(const std::string& dir) { screenshot_dir = dir; }

private:
	void set_area_2d(const area_2d& a);
	void convert_mouse_event(SDL_Event& event) const;
	void apply_default_gl_state();

	unsigned res_x, res_y;
	double near_z, far_z;
	bool fullscreen;
	bool show_console = false;
	const font* console_font = nullptr;
	const texture* console_background = nullptr;
	std::set<std::string> supported_extensions;
	bool draw_2d = false;
	unsigned res_x_2d = 0, res_y_2d = 0;
	int res_area_2d_x = 0, res_area_2d_y = 0, res_area_2d_w = 0, res_area_2d_h = 0;
	unsigned time_passed_while_sleeping = 0;
	unsigned sleep_time = 0;
	bool is_sleeping = false;
	unsigned maxfps = 0;
	unsigned last_swap_time = 0;
	unsigned screenshot_nr = 0;
	std::string screenshot_dir;
	std::list<vector2t<int>> available_resolutions;
};
