// The display under a real window: default GL state, 2D drawing read back from the frame
// buffer, screenshots, video mode changes and the event queue with pushed SDL events.
#include "display_fixture.h"

#include "foundation/error.h"
#include "render/sdl_image.h"
#include "render/shader.h"
#include "render/texture.h"

#include "support/scratch_folder.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

using display_fixture::gl_test;
using display_fixture::fill_2d;
using display_fixture::read_pixel;

namespace {

/// SDL's X11 window resize keeps a few small blocks that the leak checker cannot trace back
/// through the X libraries; they are SDL's, not ours.
void set_video_mode(class system& sys, unsigned w, unsigned h)
{
#if defined(__SANITIZE_ADDRESS__)
	__lsan::ScopedDisabler not_ours;
#endif
	sys.set_video_mode(w, h, false);
}

void drain_events()
{
	SDL_Event e;
	while (SDL_PollEvent(&e)) {
	}
}

void push(SDL_Event e)
{
	ASSERT_EQ(SDL_PushEvent(&e), 0);
}

SDL_Event focus_event(bool gain, Uint8 state)
{
	SDL_Event e{};
	e.type = SDL_ACTIVEEVENT;
	e.active.gain = gain ? 1 : 0;
	e.active.state = state;
	return e;
}

SDL_Event key_event(Uint16 unicode)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.state = SDL_PRESSED;
	e.key.keysym.sym = SDLK_a;
	e.key.keysym.unicode = unicode;
	return e;
}

SDL_Event button_event(Uint8 type, Uint16 x, Uint16 y)
{
	SDL_Event e{};
	e.type = type;
	e.button.button = SDL_BUTTON_LEFT;
	e.button.x = x;
	e.button.y = y;
	return e;
}

} // namespace

// ---- start-up

TEST_F(gl_test, startup_leaves_no_gl_error_and_the_default_state)
{
	EXPECT_EQ(display_fixture::startup_gl_error(), GLenum(GL_NO_ERROR));
	class system& sys = system::instance();
	EXPECT_EQ(sys.get_res_x(), 1024u);
	EXPECT_EQ(sys.get_res_y(), 768u);
	EXPECT_FALSE(sys.is_fullscreen_mode());

	GLfloat clear[4];
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
	EXPECT_NEAR(clear[0], 32 / 255.0, 1e-3);
	EXPECT_NEAR(clear[1], 64 / 255.0, 1e-3);
	EXPECT_NEAR(clear[2], 192 / 255.0, 1e-3);
	EXPECT_NEAR(clear[3], 1.0, 1e-3);
	GLint i = 0;
	glGetIntegerv(GL_DEPTH_FUNC, &i);
	EXPECT_EQ(i, GL_LEQUAL);
	glGetIntegerv(GL_SHADE_MODEL, &i);
	EXPECT_EQ(i, GL_SMOOTH);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &i);
	EXPECT_EQ(i, 1);
	glGetIntegerv(GL_CULL_FACE_MODE, &i);
	EXPECT_EQ(i, GL_BACK);
	glGetIntegerv(GL_BLEND_SRC, &i);
	EXPECT_EQ(i, GL_SRC_ALPHA);
	glGetIntegerv(GL_BLEND_DST, &i);
	EXPECT_EQ(i, GL_ONE_MINUS_SRC_ALPHA);
	glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &i);
	EXPECT_EQ(i, GL_AMBIENT_AND_DIFFUSE);
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	EXPECT_TRUE(glIsEnabled(GL_BLEND));
	EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
	EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
	EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
	EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
	EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));

	// GL_TEXTURE_2D is on for every fixed-function unit.
	GLint units = 0, active = 0;
	glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	for (GLint u = 0; u < units; ++u) {
		glActiveTexture(GL_TEXTURE0 + u);
		EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << u;
	}
	glActiveTexture(active);

	// The 2D area of a 4:3 window is the whole window; 2D units start as pixels.
	EXPECT_EQ(sys.get_res_area_2d_x(), 0);
	EXPECT_EQ(sys.get_res_area_2d_y(), 0);
	EXPECT_EQ(sys.get_res_area_2d_w(), 1024);
	EXPECT_EQ(sys.get_res_area_2d_h(), 768);

	EXPECT_TRUE(sys.extension_supported("GL_ARB_vertex_shader"));
	EXPECT_FALSE(sys.extension_supported("GL_no_such_extension"));
}

TEST_F(gl_test, screen_resize_sets_the_90_degree_projection)
{
	system::instance().screen_resize(1024, 768, 1.0, 100.0);
	GLdouble p[16];
	glGetDoublev(GL_PROJECTION_MATRIX, p);
	// glFrustum(-1, 1, -0.75, 0.75, 1, 100): 2n/(r-l) = 1, 2n/(t-b) = 4/3.
	EXPECT_NEAR(p[0], 1.0, 1e-6);
	EXPECT_NEAR(p[5], 4.0 / 3.0, 1e-6);
	EXPECT_NEAR(p[10], -101.0 / 99.0, 1e-6);
	EXPECT_NEAR(p[14], -200.0 / 99.0, 1e-6);
	GLint mode = 0;
	glGetIntegerv(GL_MATRIX_MODE, &mode);
	EXPECT_EQ(mode, GL_MODELVIEW);
	system::instance().screen_resize(1024, 768, 1.0, 30500.0);
}

// ---- 2D mode

TEST_F(gl_test, quad_in_2d_mode_lands_on_its_pixels_with_y_down)
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	fill_2d(100, 50, 100, 100, colorf(1, 0, 0, 1));
	sys.unprepare_2d_drawing();

	// 2D (x, y) is window pixel (x, 767 - y) from the lower left.
	auto inside = read_pixel(150, 767 - 100);
	EXPECT_EQ(inside[0], 255);
	EXPECT_EQ(inside[1], 0);
	EXPECT_EQ(inside[2], 0);
	auto corner = read_pixel(100, 767 - 50);     // top-left texel of the quad
	EXPECT_EQ(corner[0], 255);
	auto above = read_pixel(150, 767 - 49);      // one row above it: clear colour
	EXPECT_EQ(above[0], 32);
	EXPECT_EQ(above[2], 192);
	auto right = read_pixel(200, 767 - 100);     // first column past it
	EXPECT_EQ(right[0], 32);
}

TEST_F(gl_test, the_2d_bracket_must_alternate_and_leaves_the_area_viewport)
{
	class system& sys = system::instance();
	EXPECT_THROW(
		{
			try {
				sys.unprepare_2d_drawing();
			} catch (const std::runtime_error& e) {
				EXPECT_STREQ(e.what(), "2d drawing already turned off");
				throw;
			}
		},
		std::runtime_error);
	sys.prepare_2d_drawing();
	EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
	GLint cull = 0;
	glGetIntegerv(GL_CULL_FACE_MODE, &cull);
	EXPECT_EQ(cull, GL_FRONT);
	try {
		sys.prepare_2d_drawing();
		ADD_FAILURE() << "a second prepare must throw";
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "2d drawing already turned on");
	}
	sys.unprepare_2d_drawing();
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	glGetIntegerv(GL_CULL_FACE_MODE, &cull);
	EXPECT_EQ(cull, GL_BACK);
	GLint vp[4];
	glGetIntegerv(GL_VIEWPORT, vp);
	EXPECT_EQ(vp[2], sys.get_res_area_2d_w());
	EXPECT_EQ(vp[3], sys.get_res_area_2d_h());
}

// ---- screenshots

TEST_F(gl_test, screenshot_is_the_drawn_picture_top_down)
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	fill_2d(0, 0, 512, 384, colorf(1, 0, 0, 1));       // red top-left quarter
	fill_2d(512, 384, 512, 384, colorf(0, 1, 0, 1));   // green bottom-right quarter
	fill_2d(10, 700, 3, 5, colorf(1, 1, 0, 1));        // a small yellow mark low on the left
	sys.unprepare_2d_drawing();

	scratch_folder tmp;
	const std::string file = sys.screenshot(tmp.dir() + "shot");
	EXPECT_EQ(file, tmp.dir() + "shot.bmp");
	const surface_ptr loaded(SDL_LoadBMP(file.c_str()));
	ASSERT_NE(loaded, nullptr) << SDL_GetError();
	SDL_Surface* bmp = loaded.get();
	ASSERT_EQ(bmp->w, 1024);
	ASSERT_EQ(bmp->h, 768);
	ASSERT_EQ(bmp->format->BytesPerPixel, 3);
	// Every pixel of the file equals the back buffer at the mirrored row.
	std::vector<uint8_t> frame(1024 * 768 * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	const surface_lock lock(bmp);
	unsigned mismatches = 0;
	for (int y = 0; y < 768; ++y) {
		const uint8_t* row = static_cast<const uint8_t*>(bmp->pixels) + y * bmp->pitch;
		for (int x = 0; x < 1024; ++x) {
			Uint8 r, g, b;
			Uint32 px = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
			SDL_GetRGB(px, bmp->format, &r, &g, &b);
			const uint8_t* f = &frame[((767 - y) * 1024 + x) * 3];
			if (r != f[0] || g != f[1] || b != f[2])
				++mismatches;
		}
	}
	EXPECT_EQ(mismatches, 0u);
	// Spot checks in picture coordinates (y down).
	auto rgb_at = [&](int x, int y) {
		const uint8_t* row = static_cast<const uint8_t*>(bmp->pixels) + y * bmp->pitch;
		Uint8 r, g, b;
		SDL_GetRGB(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16), bmp->format, &r, &g, &b);
		return std::array<int, 3>{r, g, b};
	};
	EXPECT_EQ(rgb_at(10, 10), (std::array<int, 3>{255, 0, 0}));
	EXPECT_EQ(rgb_at(1000, 700), (std::array<int, 3>{0, 255, 0}));
	EXPECT_EQ(rgb_at(11, 702), (std::array<int, 3>{255, 255, 0}));
}

TEST_F(gl_test, automatic_screenshot_names_skip_existing_files)
{
	class system& sys = system::instance();
	scratch_folder tmp;
	sys.set_screenshot_directory(tmp.dir());
	// A picture of an earlier run must survive.
	{
		std::ofstream earlier(tmp.dir() + "screenshot0.bmp");
		earlier << "earlier run";
	}
	EXPECT_EQ(sys.screenshot(""), tmp.dir() + "screenshot1.bmp");
	EXPECT_EQ(sys.screenshot(""), tmp.dir() + "screenshot2.bmp");
	// A named one leaves the counter alone.
	EXPECT_EQ(sys.screenshot(tmp.dir() + "named"), tmp.dir() + "named.bmp");
	EXPECT_EQ(sys.screenshot(""), tmp.dir() + "screenshot3.bmp");
	std::ifstream earlier(tmp.dir() + "screenshot0.bmp");
	std::string content;
	std::getline(earlier, content);
	EXPECT_EQ(content, "earlier run");
	sys.set_screenshot_directory("");
}

TEST_F(gl_test, a_screenshot_that_cannot_be_written_is_reported)
{
	try {
		system::instance().screenshot("/nonexistent-folder/shot");
		ADD_FAILURE() << "expected an error";
	} catch (const error& e) {
		EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/shot.bmp"), std::string::npos) << e.what();
	}
}

// ---- video modes

TEST_F(gl_test, full_screen_needs_a_listed_mode)
{
	class system& sys = system::instance();
	try {
		sys.set_video_mode(1001, 701, true);
		ADD_FAILURE() << "expected invalid_argument";
	} catch (const std::invalid_argument& e) {
		EXPECT_STREQ(e.what(), "invalid resolution requested!");
	}
	EXPECT_EQ(sys.get_res_x(), 1024u);
	EXPECT_FALSE(sys.is_fullscreen_mode());
}

// A resolution change keeps the GL context on X11 (SDL resizes the window): textures and
// shaders made before stay valid, and the 2D area follows the new window.
TEST_F(gl_test, resolution_change_moves_the_2d_area_and_keeps_the_context)
{
	class system& sys = system::instance();
	const std::vector<uint8_t> texel = {10, 20, 30, 255};
	texture tex(texel, 1, 1, GL_RGBA, texture::NEAREST, texture::REPEAT);

	set_video_mode(sys, 1280, 1024);
	EXPECT_EQ(sys.get_res_x(), 1280u);
	EXPECT_EQ(sys.get_res_y(), 1024u);
	EXPECT_EQ(sys.get_res_area_2d_x(), 0);
	EXPECT_EQ(sys.get_res_area_2d_y(), 32);
	EXPECT_EQ(sys.get_res_area_2d_w(), 1280);
	EXPECT_EQ(sys.get_res_area_2d_h(), 960);
	EXPECT_EQ(sys.get_res_x_2d(), 1024u);
	EXPECT_EQ(sys.get_res_y_2d(), 768u);

	EXPECT_TRUE(glIsTexture(tex.get_opengl_name()));
	EXPECT_TRUE(glIsProgram(glsl_shader_setup::default_opaque->get_program().get_id()));
	EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the default state went with the old context";

	// 2D drawing goes to the new area. (Pixels are not read back here: the software
	// rasterizer's threads keep blocks after a first draw at a new size that the leak
	// checker reports and cannot trace to the driver.)
	sys.prepare_2d_drawing();
	GLint vp[4];
	glGetIntegerv(GL_VIEWPORT, vp);
	sys.unprepare_2d_drawing();
	EXPECT_EQ(vp[0], 0);
	EXPECT_EQ(vp[1], 32);
	EXPECT_EQ(vp[2], 1280);
	EXPECT_EQ(vp[3], 960);

	// Mouse positions go through the new area too.
	drain_events();
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	motion.motion.x = 640;
	motion.motion.y = 512;
	motion.motion.xrel = -3;
	motion.motion.yrel = 5;
	push(motion);
	push(button_event(SDL_MOUSEBUTTONDOWN, 0, 0));
	push(button_event(SDL_MOUSEBUTTONUP, 1279, 1023));
	auto events = sys.poll_event_queue();
	ASSERT_EQ(events.size(), 3u);
	auto it = events.begin();
	EXPECT_EQ(it->motion.x, 512);
	EXPECT_EQ(it->motion.y, 384);
	EXPECT_EQ(it->motion.xrel, -2);
	EXPECT_EQ(it->motion.yrel, 4);
	++it;
	EXPECT_EQ(it->button.x, 0);
	EXPECT_EQ(it->button.y, 0) << "y = -32 in the area clamps to 0";
	++it;
	EXPECT_EQ(it->button.x, 1023);
	EXPECT_EQ(it->button.y, 767);

	set_video_mode(sys, 1024, 768);
	EXPECT_EQ(sys.get_res_area_2d_y(), 0);
	EXPECT_EQ(sys.get_res_area_2d_h(), 768);
}

// ---- events

TEST_F(gl_test, caret_toggles_the_console_and_focus_events_are_removed)
{
	class system& sys = system::instance();
	drain_events();
	const bool shown = sys.is_console_shown();
	push(focus_event(true, SDL_APPINPUTFOCUS));
	push(key_event('^'));
	push(focus_event(true, SDL_APPACTIVE));
	push(key_event(0));
	auto events = sys.poll_event_queue();
	ASSERT_EQ(events.size(), 2u);
	EXPECT_EQ(events.front().type, SDL_KEYDOWN);
	EXPECT_EQ(events.front().key.keysym.unicode, '^');
	EXPECT_EQ(events.back().key.keysym.unicode, 0);
	EXPECT_NE(sys.is_console_shown(), shown);
	push(key_event('^'));
	sys.poll_event_queue();
	EXPECT_EQ(sys.is_console_shown(), shown);
}

TEST_F(gl_test, lost_mouse_focus_blocks_polling_and_stops_the_clock)
{
	class system& sys = system::instance();
	drain_events();
	push(focus_event(false, SDL_APPMOUSEFOCUS));
	push(key_event('a'));
	const unsigned clock_before = sys.millisec();
	const Uint32 ticks_before = SDL_GetTicks();
	// While the focus is away, events keep arriving; they come back with the focus.
	std::thread other([] {
		std::this_thread::sleep_for(std::chrono::milliseconds(150));
		SDL_Event b = button_event(SDL_MOUSEBUTTONDOWN, 512, 384);
		SDL_PushEvent(&b);
		std::this_thread::sleep_for(std::chrono::milliseconds(150));
		SDL_Event gain = focus_event(true, SDL_APPMOUSEFOCUS);
		SDL_PushEvent(&gain);
	});
	auto events = sys.poll_event_queue();
	other.join();
	const Uint32 ticks_passed = SDL_GetTicks() - ticks_before;
	const unsigned clock_passed = sys.millisec() - clock_before;

	ASSERT_EQ(events.size(), 2u);
	EXPECT_EQ(events.front().type, SDL_KEYDOWN);
	EXPECT_EQ(events.back().type, SDL_MOUSEBUTTONDOWN);
	EXPECT_GE(ticks_passed, 290u) << "the call returned before the focus came back";
	// The paused time is taken off the clock; what remains is the bit before the loss and
	// after the gain was taken.
	EXPECT_LT(clock_passed, ticks_passed - 250);
}

TEST_F(gl_test, quit_request_writes_the_log_and_throws)
{
	class system& sys = system::instance();
	drain_events();
	scratch_folder tmp;
	const auto cwd = std::filesystem::current_path();
	std::filesystem::current_path(tmp.dir());
	SDL_Event quit{};
	quit.type = SDL_QUIT;
	push(key_event('a'));
	push(quit);
	EXPECT_THROW(sys.poll_event_queue(), system::quit_exception);
	EXPECT_TRUE(std::filesystem::exists(tmp.path("log.txt")));
	std::filesystem::current_path(cwd);
}
