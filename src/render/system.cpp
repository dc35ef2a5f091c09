#include "render/system.h"

#include "foundation/cfg.h"
#include "foundation/error.h"
#include "foundation/filehelper.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "render/primitives.h"
#include "render/shader.h"
#include "render/texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

/// Hint option values: 1 nicest, 2 fastest, anything else no preference.
GLenum hint_mode(int option)
{
	switch (option) {
	case 1:
		return GL_NICEST;
	case 2:
		return GL_FASTEST;
	default:
		return GL_DONT_CARE;
	}
}

} // namespace

system::system(double nearz, double farz, unsigned res_x_, unsigned res_y_, bool fullscreen_)
	: res_x(res_x_), res_y(res_y_), near_z(nearz), far_z(farz), fullscreen(fullscreen_)
{
	if (SDL_Init(SDL_INIT_VIDEO) < 0)
		throw sdl_error("video init failed");

	// Everything from here on shuts SDL down again when it fails, so that a later attempt
	// starts from scratch.
	try {
		const std::string caption = texts::get(7, texts::common);
		SDL_WM_SetCaption(caption.c_str(), nullptr);

		// SDL answers null for "no modes" and all bits set for "any size": both leave the
		// list empty, so every full-screen request is refused.
		SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
		if (modes && modes != reinterpret_cast<SDL_Rect**>(-1)) {
			for (unsigned i = 0; modes[i]; ++i)
				available_resolutions.emplace_back(modes[i]->w, modes[i]->h);
		}

		const area_2d a = compute_area_2d(res_x, res_y);
		set_area_2d(a);
		res_x_2d = unsigned(a.w);
		res_y_2d = unsigned(a.h);

		set_video_mode(res_x, res_y, fullscreen);

		SDL_EventState(SDL_VIDEORESIZE, SDL_IGNORE);
		SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
		SDL_JoystickEventState(SDL_IGNORE);
		SDL_EnableKeyRepeat(500, 30);
		SDL_ShowCursor(SDL_ENABLE);
		SDL_EnableUNICODE(1);

		apply_default_gl_state();
		screen_resize(res_x, res_y, near_z, far_z);

		const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
		const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
		const std::string vendor_name = vendor ? vendor : "???";
		supported_extensions = oglext_split_extensions(extensions);

		GLint image_units = 0, fixed_units = 0;
		glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &image_units);
		glGetIntegerv(GL_MAX_TEXTURE_UNITS, &fixed_units);

		for (const char* ext : {"GL_ARB_fragment_shader", "GL_ARB_shader_objects", "GL_ARB_vertex_shader"})
			if (!extension_supported(ext))
				throw std::runtime_error("GLSL shaders are not supported!");

		if (vendor_name.find("NVIDIA") != std::string::npos)
			glsl_shader::is_nvidia_card = true;

		// GL_TEXTURE_2D is fixed-function state: it exists only on the fixed-function units,
		// which may be fewer than the shader image units (enabling it beyond them is an
		// invalid operation). The last enabled unit stays the active one.
		const GLint enable_units = std::min(image_units, fixed_units);
		for (GLint u = 0; u < enable_units; ++u) {
			glActiveTexture(GL_TEXTURE0 + u);
			glEnable(GL_TEXTURE_2D);
		}

		cfg& config = cfg::instance();
		if (config.getb("use_multisampling")) {
			glEnable(GL_MULTISAMPLE);
			// The filter hint is an NVIDIA enumerant; elsewhere it is an invalid enum.
			if (extension_supported("GL_NV_multisample_filter_hint"))
				glHint(GL_MULTISAMPLE_FILTER_HINT_NV, hint_mode(config.geti("hint_multisampling")));
		}
		glHint(GL_FOG_HINT, hint_mode(config.geti("hint_fog")));
		glHint(GL_GENERATE_MIPMAP_HINT, hint_mode(config.geti("hint_mipmap")));
		glHint(GL_TEXTURE_COMPRESSION_HINT, hint_mode(config.geti("hint_texture_compression")));

		// Every vertex batch of the program relies on this for the whole run.
		glEnableClientState(GL_VERTEX_ARRAY);

		glsl_shader_setup::default_init();
	} catch (...) {
		glsl_shader_setup::default_deinit();
		SDL_Quit();
		throw;
	}
}

system::system()
{
	throw std::runtime_error("default constructor of system class forbidden!");
}

system::~system()
{
	glsl_shader_setup::default_deinit();
	SDL_Quit();
}

void system::apply_default_gl_state()
{
	glClearColor(32 / 255.0f, 64 / 255.0f, 192 / 255.0f, 1.0f);
	glClearDepth(1.0);
	glDepthFunc(GL_LEQUAL);
	glShadeModel(GL_SMOOTH);
	glDisable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glDisable(GL_NORMALIZE);
	glEnable(GL_TEXTURE_2D);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_BLEND);
	glCullFace(GL_BACK);
	glEnable(GL_CULL_FACE);
	glEnable(GL_COLOR_MATERIAL);
	glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
	// Textures, batches and fonts hand over tightly packed rows.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glReadBuffer(GL_BACK);
	glDrawBuffer(GL_BACK);
}

// ---- window, context and video modes

system::area_2d system::compute_area_2d(unsigned w, unsigned h)
{
	area_2d a;
	if (3 * w < 4 * h) {
		// Taller than 4:3: full width, centred vertically.
		a.w = int(w);
		a.h = int((3 * w) / 4);
		a.x = 0;
		a.y = int((h - unsigned(a.h)) / 2);
	} else {
		a.w = int((4 * h) / 3);
		a.h = int(h);
		a.x = int((w - unsigned(a.w)) / 2);
		a.y = 0;
	}
	return a;
}

void system::set_area_2d(const area_2d& a)
{
	res_area_2d_x = a.x;
	res_area_2d_y = a.y;
	res_area_2d_w = a.w;
	res_area_2d_h = a.h;
}

void system::set_video_mode(unsigned w, unsigned h, bool fullscreen_)
{
	if (fullscreen_) {
		const vector2t<int> wanted{int(w), int(h)};
		if (std::find(available_resolutions.begin(), available_resolutions.end(), wanted)
		    == available_resolutions.end())
			throw std::invalid_argument("invalid resolution requested!");
	}
	const SDL_VideoInfo* info = SDL_GetVideoInfo();
	if (!info)
		throw sdl_error("Video info query failed");
	Uint32 flags = SDL_OPENGL;
	if (fullscreen_)
		flags |= SDL_FULLSCREEN;

	cfg& config = cfg::instance();
	if (SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) < 0)
		throw sdl_error("setting double buffer mode failed");
	if (SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, config.getb("use_multisampling") ? 1 : 0) < 0)
		throw sdl_error("setting multisampling failed");
	if (SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.geti("multisampling_level")) < 0)
		throw sdl_error("setting multisamplelevel failed");
	if (SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, config.getb("vsync") ? 1 : 0) < 0)
		throw sdl_error("setting VSync failed");

	const bool had_window = SDL_GetVideoSurface() != nullptr;
	if (!SDL_SetVideoMode(int(w), int(h), info->vfmt->BitsPerPixel, flags))
		throw sdl_error("Video mode set failed");
	// On X11 SDL resizes the window and keeps the GL context (textures and programs stay),
	// but where it makes a new one the entry points must be resolved again.
	oglext_init();
	if (had_window) {
		// Some drivers size their buffers to the window only at the next swap: swap one
		// cleared frame so that the first real frame is drawn at the new size.
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		SDL_GL_SwapBuffers();
	}

	res_x = w;
	res_y = h;
	fullscreen = fullscreen_;
	screen_resize(w, h, near_z, far_z);
	// 2D drawing and mouse conversion follow the new window; the virtual size stays.
	set_area_2d(compute_area_2d(w, h));
}

void system::screen_resize(unsigned w, unsigned h, double nearz, double farz)
{
	glViewport(0, 0, GLsizei(w), GLsizei(h));
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gl_perspective_fovx(90.0, double(w) / double(h), nearz, farz);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

void system::gl_perspective_fovx(double fovx, double aspect, double znear, double zfar)
{
	const double half_width = znear * std::tan(fovx * M_PI / 360.0);
	const double half_height = half_width / aspect;
	glFrustum(-half_width, half_width, -half_height, half_height, znear, zfar);
}

bool system::extension_supported(const std::string& name) const
{
	return supported_extensions.count(name) > 0;
}

// ---- events, clock, frame limit

int system::convert_2d_pos(int pos, int area_pos, int area_size, unsigned res_2d)
{
	// Signed, so that a position left of or above the area clamps to its edge.
	const long long rel = std::clamp<long long>((long long)pos - area_pos, 0, (long long)area_size - 1);
	return int(rel * res_2d / area_size);
}

int system::convert_2d_rel(int rel, int area_size, unsigned res_2d)
{
	return int((long long)rel * (long long)res_2d / area_size);
}

int system::transform_2d_x(int x) const
{
	return convert_2d_pos(x, res_area_2d_x, res_area_2d_w, res_x_2d);
}

int system::transform_2d_y(int y) const
{
	return convert_2d_pos(y, res_area_2d_y, res_area_2d_h, res_y_2d);
}

void system::convert_mouse_event(SDL_Event& event) const
{
	if (event.type == SDL_MOUSEMOTION) {
		event.motion.x = Uint16(transform_2d_x(event.motion.x));
		event.motion.y = Uint16(transform_2d_y(event.motion.y));
		event.motion.xrel = Sint16(convert_2d_rel(event.motion.xrel, res_area_2d_w, res_x_2d));
		event.motion.yrel = Sint16(convert_2d_rel(event.motion.yrel, res_area_2d_h, res_y_2d));
	} else {
		event.button.x = Uint16(transform_2d_x(event.button.x));
		event.button.y = Uint16(transform_2d_y(event.button.y));
	}
}

std::list<SDL_Event> system::poll_event_queue()
{
	std::list<SDL_Event> events;
	unsigned n = 0;
	while (true) {
		SDL_Event event;
		while (SDL_PollEvent(&event)) {
			++n;
			switch (event.type) {
			case SDL_ACTIVEEVENT:
				// Only the mouse focus pauses the clock; no focus event reaches the caller.
				if (event.active.state & SDL_APPMOUSEFOCUS) {
					if (event.active.gain) {
						if (is_sleeping) {
							is_sleeping = false;
							time_passed_while_sleeping += SDL_GetTicks() - sleep_time;
						}
					} else if (!is_sleeping) {
						is_sleeping = true;
						sleep_time = SDL_GetTicks();
					}
				}
				break;
			case SDL_KEYDOWN:
				if (event.key.keysym.unicode == '^')
					show_console = !show_console;
				events.push_back(event);
				break;
			case SDL_MOUSEMOTION:
			case SDL_MOUSEBUTTONDOWN:
			case SDL_MOUSEBUTTONUP:
				convert_mouse_event(event);
				events.push_back(event);
				break;
			case SDL_QUIT:
				log::instance().write_at_exit();
				throw quit_exception();
			default:
				events.push_back(event);
				break;
			}
		}
		if (n == 0 && is_sleeping)
			SDL_Delay(25);
		if (!is_sleeping)
			return events;
		n = 0;
	}
}

unsigned system::millisec() const
{
	return SDL_GetTicks() - time_passed_while_sleeping;
}

unsigned system::frame_delay(unsigned now, unsigned& last_swap_time, unsigned maxfps)
{
	if (maxfps == 0)
		return 0;
	const unsigned elapsed = now - last_swap_time;
	const unsigned frame = 1000 / maxfps;
	if (elapsed < frame) {
		// The next frame is scheduled from this one's scheduled time, not from the wake-up.
		last_swap_time += frame;
		return frame - elapsed;
	}
	last_swap_time = now;
	return 0;
}

void system::swap_buffers()
{
	if (show_console)
		draw_console();
	SDL_GL_SwapBuffers();
	if (maxfps > 0) {
		const unsigned delay = frame_delay(millisec(), last_swap_time, maxfps);
		if (delay > 0)
			SDL_Delay(delay);
	}
}

// ---- 2D mode

void system::prepare_2d_drawing()
{
	if (draw_2d)
		throw std::runtime_error("2d drawing already turned on");
	glFlush();
	glViewport(res_area_2d_x, res_area_2d_y, res_area_2d_w, res_area_2d_h);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	gluOrtho2D(0, res_x_2d, 0, res_y_2d);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	// y down from the top edge.
	glTranslated(0, res_y_2d, 0);
	glScaled(1, -1, 1);
	glDisable(GL_DEPTH_TEST);
	// The mirrored y turns front faces around; culling itself stays on.
	glCullFace(GL_FRONT);
	draw_2d = true;
}

void system::unprepare_2d_drawing()
{
	if (!draw_2d)
		throw std::runtime_error("2d drawing already turned off");
	glFlush();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glEnable(GL_DEPTH_TEST);
	glCullFace(GL_BACK);
	// The viewport stays the 2D area until a 3D view sets its own.
	draw_2d = false;
}

// ---- console overlay

void system::draw_console_with(const font* f, const texture* background)
{
	console_font = f;
	console_background = background;
}

void system::draw_console()
{
	// Without a font there is nothing to show; the application sets one at start-up.
	if (!console_font)
		return;
	prepare_2d_drawing();
	if (console_background) {
		// The background repeats four times across and twice down the upper half.
		const float w = float(res_x_2d), h = float(res_y_2d / 2);
		primitives::textured_quad(vector2t<float>(0, 0), vector2t<float>(w, h), *console_background,
					  vector2t<float>(0, 0), vector2t<float>(4, 2), colorf(1, 1, 1, 0.75f))
			.render();
	}
	// As many of the last log lines as fit into the upper half, less two lines of margin.
	// Counted from the 2D height, which the background covers, and in signed arithmetic so
	// that a small screen or a tall font gives no lines instead of wrapping round.
	const unsigned h = console_font->get_height();
	const int lines = h > 0 ? std::max(int(res_y_2d) / int(2 * h) - 2, 0) : 0;
	console_font->print(int(h), int(h), log::instance().get_last_n_lines(unsigned(lines)),
			    color(255, 255, 255, 255), false);
	unprepare_2d_drawing();
}

// ---- screenshots

std::string system::screenshot(const std::string& name)
{
	const unsigned row = res_x * 3;
	std::vector<uint8_t> pixels(std::size_t(row) * res_y);
	// Rows without padding; the pack alignment is put back afterwards.
	GLint pack_alignment = 4;
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, GLsizei(res_x), GLsizei(res_y), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
	glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);

	// OpenGL reads bottom-up; the picture is top-down.
	for (unsigned i = 0; i < res_y / 2; ++i)
		std::swap_ranges(pixels.begin() + std::ptrdiff_t(i) * row, pixels.begin() + std::ptrdiff_t(i + 1) * row,
				 pixels.begin() + std::ptrdiff_t(res_y - 1 - i) * row);

	std::string filename;
	if (!name.empty()) {
		filename = name + ".bmp";
	} else {
		// Numbers of an earlier run's pictures are skipped, never overwritten.
		do {
			filename = screenshot_dir + "screenshot" + std::to_string(screenshot_nr) + ".bmp";
			++screenshot_nr;
		} while (is_file(filename));
	}

	SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels.data(), int(res_x), int(res_y), 24, int(row),
							0x0000FF, 0x00FF00, 0xFF0000, 0);
	if (!surface)
		throw sdl_error("screenshot surface creation failed for " + filename);
	SDL_RWops* file = SDL_RWFromFile(filename.c_str(), "wb");
	const int result = file ? SDL_SaveBMP_RW(surface, file, 1) : -1;
	SDL_FreeSurface(surface);
	if (result < 0)
		throw error("screenshot could not be written: " + filename);
	return filename;
}
