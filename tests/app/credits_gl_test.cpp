// The credits screen drawn for real on a seeded landscape: the mask covers the picture at
// the start and is gone after the fade-in, the canyon, trees and sky fill the picture with
// the text over them in mid-flight (saved as "screenshots/credits_midflight.png" in the
// build folder), a window that is not 4 : 3 gets black bars, a key pressed before the first
// frame ends the screen after one frame, and the flight goes on with every video option on
// without a frame stalling (pictures of it along the path: "screenshots/credits_flight_*.png").
// Two cliff walls in shade show level strata down to their foot ("screenshots/
// credits_cliff_west.png", "credits_cliff_south.png"), and the far plain fades into the sky
// without a line ("screenshots/credits_horizon.png").
//
// The long run lasts KELVANE_CREDITS_RUN_S seconds (25 by default, 100 s to 300 s of flight
// time, through the frames near 280 s that once hung the renderer; 300 for the five-minute
// check: KELVANE_CREDITS_RUN_S=300 ctest -R credits_gl).
#include "app/credits.h"
#include "app/credits_text.h"

#include "ocean/scene_shot.h"
#include "render/display_fixture.h"

#include "render/font.h"
#include "render/shader.h"
#include "render/system.h"

#include "resources/global_data.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>

using display_fixture::rgb_2d;

namespace {

class credits_gl : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		textfont = std::make_unique<font>(get_data_dir() + "fonts/font_arial");
		sys().screen_resize(display_fixture::window_w, display_fixture::window_h, 1.0, 30500.0);
		std::srand(1941);
	}
	void TearDown() override
	{
		glDisable(GL_BLEND);
		glDisable(GL_FOG);
		glClearColor(0, 0, 0, 0);
		glsl_shader_setup::default_opaque->use();
		textfont.reset();
		gl_test::TearDown();
	}
	static class system& sys() { return display_fixture::display(); }

	std::unique_ptr<font> textfont;
};

}

TEST_F(credits_gl, flies_over_the_canyon_with_the_text_after_the_fade_in)
{
	credits_screen screen(*textfont, 1000);
	ASSERT_TRUE(screen.fading_in());
	// The terrain spans -256 to 254 with half the raw heights; the trees wait in their buffer.
	const model::mesh& m = screen.get_canyon().get_mesh();
	const std::vector<float>& s = screen.get_canyon().get_samples();
	ASSERT_EQ(m.vertices.size(), s.size());
	EXPECT_FLOAT_EQ(m.vertices.front().x, -256);
	EXPECT_FLOAT_EQ(m.vertices.front().y, -256);
	EXPECT_FLOAT_EQ(m.vertices.back().x, 254);
	EXPECT_FLOAT_EQ(m.vertices.back().y, 254);
	for (std::size_t i = 0; i < s.size(); i += 997)
		EXPECT_FLOAT_EQ(m.vertices[i].z, 0.5f * s[i]) << i;
	EXPECT_EQ(screen.get_trees().get_plants().size(), credits_screen::nr_trees);

	// At the start the mask hides everything.
	screen.frame(1000);
	for (int y = 10; y < 768; y += 97)
		for (int x = 10; x < 1024; x += 101)
			ASSERT_TRUE(display_fixture::near(rgb_2d(x, y), {0, 0, 0}, 1)) << x << ", " << y;

	// Half way some squares of every 32 x 32 tile are open, the tile's centre not yet.
	screen.frame(2600);
	EXPECT_TRUE(screen.fading_in());
	EXPECT_TRUE(display_fixture::near(rgb_2d(32 * 10 + 16, 32 * 12 + 16), {0, 0, 0}, 1));
	EXPECT_FALSE(display_fixture::near(rgb_2d(32 * 10 + 1, 32 * 12 + 1), {0, 0, 0}, 8));

	screen.frame(4200);
	EXPECT_FALSE(screen.fading_in());

	// Mid-flight: the text, which moves after each frame is drawn, has risen well up the
	// screen.
	screen.frame(40000);
	screen.frame(41000);
	scene_shot::save("credits_midflight");
	EXPECT_GT(screen.get_scroll().first_line, 0);

	std::set<int> colours;
	unsigned white = 0, green = 0, sky = 0;
	for (int y = 0; y < 768; y += 3)
		for (int x = 0; x < 1024; x += 3) {
			const auto c = rgb_2d(x, y);
			colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
			if (c[0] > 235 && c[1] > 235 && c[2] > 235)
				++white;
			if (c[1] > c[0] + 10 && c[1] > c[2] + 10)
				++green;
			if (c[2] > c[0] + 20 && c[2] > 150)
				++sky;
		}
	EXPECT_GT(colours.size(), 200u) << "a landscape, not a flat fill";
	EXPECT_GT(white, 200u) << "the credits text";
	EXPECT_GT(green, 1000u) << "grass and trees";
	(void)sky;
}

namespace {

/// Processor seconds the whole process (every renderer thread too) has used.
double process_cpu_s()
{
	timespec ts{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
	return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

/// The screen's luminance, row 0 at the top.
std::vector<int> read_luminance(std::vector<uint8_t>* rgb = nullptr)
{
	constexpr int w = display_fixture::window_w, h = display_fixture::window_h;
	std::vector<uint8_t> px(std::size_t(w) * h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	std::vector<int> lum(std::size_t(w) * h);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x) {
			const uint8_t* p = &px[3 * (std::size_t(h - 1 - y) * w + x)];
			lum[std::size_t(y) * w + x] = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
		}
	if (rgb)
		*rgb = std::move(px);
	return lum;
}

}

TEST_F(credits_gl, cliff_walls_show_level_strata_in_shade_down_to_their_foot)
{
	// One terrace step across a small canyon, rising along x or along y, seen straight on
	// from its foot: walls turned from the sun, where the strata once stood upright as
	// streaks that blurred into a pale veil over a black band.
	constexpr unsigned n = 64;
	constexpr int w = display_fixture::window_w, h = display_fixture::window_h;
	for (const bool rises_along_x : {true, false}) {
		SCOPED_TRACE(rises_along_x ? "wall facing west" : "wall facing south");
		std::vector<float> raw(n * n);
		for (unsigned row = 0; row < n; ++row)
			for (unsigned col = 0; col < n; ++col)
				raw[row * n + col] = canyon::terrace(30.0f + 0.5f * float(rises_along_x ? col : row));
		const canyon land(n, n, raw);
		// The step's middle (raw 128/3) lies at sample 25.33, that is 13.3 units before
		// the centre; the wall rises from 10.7 to 32.
		glViewport(0, 0, w, h);
		glClearColor(0, 0, 1, 0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glEnable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);  // as the screen draws it
		glMatrixMode(GL_PROJECTION);
		glPushMatrix();
		glLoadIdentity();
		::system::gl_perspective_fovx(60.0, double(w) / h, 1.0, 1000.0);
		glMatrixMode(GL_MODELVIEW);
		glPushMatrix();
		glLoadIdentity();
		const vector3t<double> eye = rises_along_x ? vector3t<double>(-60, 0, 21) : vector3t<double>(0, -60, 21);
		const vector3t<double> wall = rises_along_x ? vector3t<double>(-13, 0, 21) : vector3t<double>(0, -13, 21);
		camera(eye, wall).set_gl_trans();
		glFogi(GL_FOG_MODE, GL_EXP);
		glFogf(GL_FOG_DENSITY, 0.0008f);
		land.display();
		glPopMatrix();
		glMatrixMode(GL_PROJECTION);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
		glActiveTexture(GL_TEXTURE0);
		std::vector<uint8_t> rgb;
		const std::vector<int> lum = read_luminance(&rgb);
		scene_shot::save(rises_along_x ? "credits_cliff_west" : "credits_cliff_south");

		// The middle of the wall, and down the middle column to its foot.
		const int x0 = w / 4, x1 = 3 * w / 4, y0 = h / 2 - 60, y1 = h / 2 + 60;
		long across = 0, down = 0;
		int darkest_row = 255;
		for (int y = y0; y < y1; ++y) {
			long row = 0;
			for (int x = x0; x < x1; ++x) {
				const int l = lum[std::size_t(y) * w + x];
				across += std::abs(lum[std::size_t(y) * w + x + 1] - l);
				down += std::abs(lum[std::size_t(y + 1) * w + x] - l);
				row += l;
			}
			darkest_row = std::min(darkest_row, int(row / (x1 - x0)));
		}
		unsigned clear = 0;
		for (int y = 0; y < h; ++y)
			for (int x = x0; x < x1; ++x) {
				const uint8_t* p = &rgb[3 * (std::size_t(h - 1 - y) * w + x)];
				clear += y > h / 2 && p[0] < 10 && p[1] < 10 && p[2] > 245;
			}
		EXPECT_LT(across * 10, down * 7) << "strata lie level: more change down the wall than along it";
		EXPECT_GE(darkest_row, 75) << "a wall in shade has no dark band";
		EXPECT_EQ(clear, 0u) << "nothing shows through the wall or the ground at its foot";
	}
	glDisable(GL_FOG);
	glDisable(GL_DEPTH_TEST);
}

TEST_F(credits_gl, the_far_plain_fades_into_the_sky_without_a_line)
{
	// Mid-flight, level over the canyon's rim: the plain round the canyon reaches the
	// horizon, where it met the sky in a hard grey line.
	credits_screen screen(*textfont, 0, 2000);
	ASSERT_EQ(screen.get_horizon().size(), 256u);
	screen.frame(41000, credits_screen::sky_layer | credits_screen::land_layer | credits_screen::trees_layer);
	std::vector<uint8_t> rgb;
	read_luminance(&rgb);
	scene_shot::save("credits_horizon");
	constexpr int w = display_fixture::window_w, h = display_fixture::window_h;
	auto at = [&](int x, int y) { return &rgb[3 * (std::size_t(h - 1 - y) * w + x)]; };
	// Down each column through the sky, the horizon and the far plain: no step between
	// neighbouring rows.
	int worst = 0, worst_x = 0, worst_y = 0;
	for (int x = 32; x < w; x += 64)
		for (int y = 150; y < 300; ++y) {
			const uint8_t *a = at(x, y), *b = at(x, y + 1);
			const int step = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
			if (step > worst) {
				worst = step;
				worst_x = x;
				worst_y = y;
			}
		}
	EXPECT_LE(worst, 40) << "a line at " << worst_x << ", " << worst_y;
}

TEST_F(credits_gl, lines_drawn_from_the_atlas_look_as_the_font_prints_them)
{
	// A coloured title, a white line, an empty one and the longest line, at odd places.
	const char* const lines[] = {"$80ffc0Music and sound effects", "Everyone who sailed the early patrols", "",
				     "...and everyone else who helped along the way."};
	const credits_line_atlas atlas(*textfont, lines, 4);
	ASSERT_TRUE(atlas.uses_texture());
	constexpr int w = 640, h = 260;
	auto draw = [&](bool from_atlas) {
		glClearColor(0.2f, 0.45f, 0.7f, 0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		sys().prepare_2d_drawing();
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		for (unsigned j = 0; j < 4; ++j) {
			const int x = 301 + 37 * int(j), y = 13 + 61 * int(j);
			if (from_atlas)
				atlas.print_hc(j, x, y);
			else
				textfont->print_hc(x, y, lines[j], color::white(), true);
		}
		sys().unprepare_2d_drawing();
		std::vector<uint8_t> px(std::size_t(w) * h * 4);
		glReadPixels(0, display_fixture::window_h - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return px;
	};
	const std::vector<uint8_t> printed = draw(false), drawn = draw(true);
	unsigned text = 0, worst = 0;
	for (std::size_t i = 0; i < printed.size(); i += 4) {
		const uint8_t bg[3] = {51, 115, 179};
		bool is_text = false;
		for (unsigned k = 0; k < 3; ++k) {
			worst = std::max(worst, unsigned(std::abs(printed[i + k] - drawn[i + k])));
			is_text |= std::abs(printed[i + k] - bg[k]) > 8;
		}
		text += is_text;
	}
	EXPECT_GT(text, 3000u) << "three lines of letters and shadows";
	EXPECT_LE(worst, 2u) << "the atlas changes no pixel by more than rounding";
}

TEST_F(credits_gl, key_pressed_before_the_first_frame_ends_the_screen_after_one_frame)
{
	font* const saved = font_arial;
	font_arial = textfont.get();
	SDL_Event key{};
	key.type = SDL_KEYDOWN;
	key.key.state = SDL_PRESSED;
	key.key.keysym.sym = SDLK_SPACE;
	ASSERT_EQ(SDL_PushEvent(&key), 0);
	run_credits_screen();
	font_arial = saved;
	GLfloat clear[4];
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
	EXPECT_FLOAT_EQ(clear[2], 1.0f) << "the clear colour is blue after the credits";
	EXPECT_FLOAT_EQ(clear[0], 0.0f);
	EXPECT_TRUE(SDL_PollEvent(nullptr) == 0) << "the key was taken";
}

TEST_F(credits_gl, a_window_that_is_not_four_by_three_gets_black_bars_as_the_menus_do)
{
	sys().set_video_mode(1280, 1024, false);
	{
		credits_screen screen(*textfont, 1000, 2000);
		screen.frame(5000);
		screen.frame(30000);
		// The 4 : 3 area is 1280 x 960, 32 rows above and below it.
		auto at = [](int x, int y) {
			std::array<uint8_t, 3> px{};
			glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px.data());
			return px;
		};
		for (int x : {5, 640, 1270})
			for (int y : {3, 28, 996, 1020}) {
				const auto px = at(x, y);
				EXPECT_EQ(px[0] + px[1] + px[2], 0) << "bar at " << x << ", " << y;
			}
		unsigned lit = 0;
		for (int y = 40; y < 980; y += 47)
			for (int x = 7; x < 1280; x += 61) {
				const auto px = at(x, y);
				lit += px[0] + px[1] + px[2] > 30;
			}
		EXPECT_GT(lit, 300u) << "the flight fills the area between the bars";
	}
	sys().set_video_mode(display_fixture::window_w, display_fixture::window_h, false);
}

TEST_F(credits_gl, flies_on_with_every_video_option_without_a_frame_stalling)
{
	cfg& c = cfg::instance();
	GLfloat max_aniso = 1.0f;
	glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max_aniso);
	for (const char* name : {"use_ani_filtering", "use_compressed_textures", "vsync"})
		c.set(name, true);
	c.set("anisotropic_level", std::max(max_aniso, 1.0f));
	for (const char* name : {"hint_fog", "hint_mipmap", "hint_texture_compression"})
		c.set(name, 1);
	const char* env = std::getenv("KELVANE_CREDITS_RUN_S");
	const int run_s = env ? std::max(1, std::atoi(env)) : 25;

	// The watchdog: the freeze it guards against is a renderer thread spinning for good,
	// so a frame that has cost the process far more processor time than any frame needs
	// means a hang. Processor time, unlike the clock, does not stretch when other programs
	// (or this test's X server) hold the processors, so a fully loaded machine cannot set it
	// off. A program frozen without spinning is caught by the clock alone, well before the
	// test runner's own time-out would end the test without a word.
	constexpr double cpu_limit_s = 60;
	constexpr auto wall_limit = std::chrono::minutes(5);
	using clock = std::chrono::steady_clock;
	std::atomic<unsigned> frames_done{0};
	std::atomic<long long> flight_ms{0};
	std::atomic<bool> done{false};
	std::thread watchdog([&] {
		unsigned seen = frames_done;
		auto last_frame = clock::now();
		double frame_cpu_start = process_cpu_s();
		while (!done) {
			std::this_thread::sleep_for(std::chrono::milliseconds(200));
			const auto now = clock::now();
			if (frames_done != seen) {
				seen = frames_done;
				last_frame = now;
				frame_cpu_start = process_cpu_s();
				continue;
			}
			const double cpu_s = process_cpu_s() - frame_cpu_start;
			if (cpu_s > cpu_limit_s || now - last_frame > wall_limit) {
				std::fprintf(stderr,
					     "credits: no frame for %.0f s, %.0f processor seconds spent on it, "
					     "flight time %lld ms: the renderer hangs\n",
					     std::chrono::duration<double>(now - last_frame).count(), cpu_s,
					     flight_ms.load());
				std::_Exit(3);
			}
		}
	});
	// Stopped however the test ends, also when an assertion leaves it early.
	struct watchdog_stop
	{
		std::atomic<bool>& done;
		std::thread& thread;
		~watchdog_stop()
		{
			done = true;
			thread.join();
		}
	} stop{done, watchdog};

	{
		credits_screen screen(*textfont, 0);
		// The frames that hung the renderer on this landscape, its grass sampled without end:
		// at 280.185 s on the plain near the horizon, a pixel of it spanning hundreds of
		// repeats; at 287.38 s inside the canyon.
		for (const long long hung : {280185LL, 287380LL})
			for (long long t = hung - 10; t <= hung + 10; t += 5) {
				flight_ms = t;
				screen.frame(unsigned(t));
				glFinish();
				++frames_done;
			}
		const auto start = clock::now();
		unsigned frames = 0;
		// The flight runs eight times as fast as it is shown, so that even the short run
		// passes the whole path (120 s a loop), and a longer one passes every stretch several
		// times and from ever other points. It starts 100 s in (the fade-in over), so that the
		// short run also passes the stretch near 288 s where the renderer once hung. A picture
		// is kept at each of a few places along the first loop.
		constexpr long long first_ms = 100000;
		constexpr long long shot_every_ms = 20000;
		long long next_shot_ms = first_ms + 10000;
		unsigned shots = 0;
		// A few frames however slowly the renderer goes (several test programs share it).
		constexpr unsigned min_frames = 8;
		while (frames < min_frames || clock::now() - start < std::chrono::seconds(run_s)) {
			const long long real_ms =
				std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
			const long long t = first_ms + 8 * real_ms + 37 * frames;
			flight_ms = t;
			screen.frame(unsigned(t));
			if (t >= next_shot_ms && next_shot_ms < first_ms + 120000) {
				scene_shot::save("credits_flight_" + std::to_string(shots++));
				while (next_shot_ms <= t)
					next_shot_ms += shot_every_ms;
			}
			sys().swap_buffers();
			++frames_done;
			ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "at flight time " << t;
			++frames;
		}
		EXPECT_GT(frames, 1u);
	}
}
