#include "app/credits.h"

#include "ocean/sky.h"

#include "render/font.h"
#include "render/oglext.h"
#include "render/system.h"
#include "render/texture.h"

#include "resources/global_data.h"

#include "math/color.h"
#include "math/tevMath.h"

#include <algorithm>
#include <array>
#include <cmath>

// Section titles are light green; the first line of a section is set white explicitly,
// the rest are drawn in the default white.
const char* const credits[] = {
	"$80ffc0Project idea and initial code",
	"$ffffffThe Kelvane team",
	"", "", "", "", "",
	"$80ffc0Program",
	"$ffffffSimulation and physics",
	"Ocean, sky and weather",
	"Sonar and hydrophones",
	"Fire control and torpedoes",
	"Sea chart and navigation",
	"Convoys and escorts",
	"Stations and controls",
	"Menus and screens",
	"Data tools and generators",
	"Tests and benchmarks",
	"", "", "", "",
	"$80ffc0Graphics",
	"$ffffffStation pictures",
	"Sea and sky textures",
	"Fonts and papers",
	"Landscapes and trees",
	"", "", "", "", "",
	"$80ffc0Models",
	"$ffffffMerchant ships",
	"Warships and escorts",
	"Submarines and torpedoes",
	"", "", "", "", "",
	"$80ffc0Music and sound effects",
	"$ffffffSongs of the title and the harbour",
	"Engines, sonar and explosions",
	"", "", "", "", "",
	"$80ffc0Hardcore Beta Testing",
	"$ffffffEveryone who sailed the early patrols",
	"", "", "", "", "",
	"$80ffc0Operating system adaption",
	"$ffffffThe porting crew (Unix-like systems)",
	"The build crew (other desktop systems)",
	"The driver testers (older graphics cards)",
	"", "", "", "", "",
	"$80ffc0Web site administrator",
	"$ffffffThe project pages",
	"$ffffffThe download mirrors",
	"$ffffffThe forum keepers",
	"", "", "", "", "",
	"$80ffc0Packaging",
	"$ffffffThe packagers (source archive)",
	"The packagers (binary archive)",
	"The packagers (distribution packages)",
	"The packagers (installer)",
	"", "", "", "", "",
	"$80ffc0Translation",
	"The translators (German)",
	"The translators (English)",
	"", "", "", "", "",
	"$80ffc0Bug reporting and thanks",
	"$ffffffEveryone who sent a bug report",
	"Everyone who sent a broken save game",
	"Everyone who tried it on odd hardware",
	"Everyone who tested the convoys",
	"Everyone who tested the torpedoes",
	"Everyone who checked the ship data",
	"Everyone who drew a silhouette",
	"Everyone who measured a gauge",
	"Everyone who read old manuals for us",
	"Everyone who timed a dive",
	"Everyone who corrected a chart",
	"Everyone who tuned the sonar",
	"Everyone who wrote a mission",
	"Everyone who proofread a text",
	"Everyone who found a typo",
	"Everyone who sent a screenshot",
	"Everyone who suggested a feature",
	"Everyone who asked a good question",
	"Everyone who answered one",
	"Everyone who kept the forum friendly",
	"Everyone who spread the word",
	"Everyone who made a video",
	"Everyone who wrote a guide",
	"Everyone who donated a server",
	"Everyone who lent a hand at a release",
	"Everyone who was patient with us",
	"...",
	"...and everyone else who helped along the way.",
	"Thank you for playing.",
	nullptr,
};

unsigned credits_line_count()
{
	unsigned n = 0;
	while (credits[n])
		++n;
	return n;
}

int credits_lines_per_screen(unsigned lh)
{
	return int((767 + lh) / lh);
}

unsigned credits_fadein_open(long long elapsed_ms)
{
	if (elapsed_ms <= 0)
		return 0;
	if (elapsed_ms >= credits_screen::fadein_ms)
		return 64;
	return unsigned(64 * elapsed_ms / credits_screen::fadein_ms);
}

int credits_text_x(int y)
{
	return 512 + int(std::trunc(64 * tevMath::instance().trig_func_interpolate(0.5625 * y, 0)));
}

bool credits_end_requested(const std::list<SDL_Event>& events)
{
	for (const SDL_Event& e : events)
		if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONUP)
			return true;
	return false;
}

void credits_scroll::step(long long now_ms, int nr_lines, int lines_per_screen)
{
	// Signed, and never negative: a clock stepping back must not turn into a jump ahead.
	const long long dt = now_ms > last_ms ? now_ms - last_ms : 0;
	const double s = dt * 2 / 1000.0 + fraction;
	const double whole = std::trunc(s);
	// A long pause (a whole cycle or more) only needs its remainder.
	const long long cycle = nr_lines + lines_per_screen;
	const long long ahead = (long long)(whole) % cycle;
	long long line = first_line + ahead;
	if (line >= nr_lines)
		line = line - nr_lines - lines_per_screen;
	first_line = int(line);
	fraction = float(s - whole);
	last_ms = now_ms;
}

// ---- the screen

namespace {

constexpr unsigned mask_size = 8;
const vector3 sky_centre(0, 0, 64);
constexpr double path_radius = 192.0;
constexpr double sky_degrees_per_s = -1.8;
constexpr double max_view_dist = 29696.0;
constexpr double fog_density = 0.0008;
// Sectors of the sky dome round the horizon.
constexpr unsigned sky_sectors_h = 64;
// Colours of the horizon taken round the circle for the terrain's haze.
constexpr unsigned horizon_colours = 256;
const GLfloat clear_colour[4] = {0.175f, 0.25f, 0.125f, 0.0f};
// The view: 90 degrees across, depth range in units.
constexpr double fov_x_deg = 90.0;
constexpr double near_plane = 1.0;
constexpr double far_plane = 30500.0;
// Over the highest terrace and its trees, should the path give no usable start.
constexpr double fallback_eye_height = 160.0;

/// The scene's perspective for an area of aw x ah pixels and an identity view, both pushed.
void push_scene_matrices(int aw, int ah)
{
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	::system::gl_perspective_fovx(fov_x_deg, double(aw) / ah, near_plane, far_plane);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
}

/// Restores what push_scene_matrices found, leaving the model-view matrix current.
void pop_scene_matrices()
{
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
}

std::unique_ptr<texture> make_mask_texture(const std::vector<unsigned char>& mask)
{
	return std::make_unique<texture>(mask, mask_size, mask_size, GL_LUMINANCE_ALPHA, texture::NEAREST,
					 texture::REPEAT, false, 1.0f, GL_TEXTURE_2D);
}

}

credits_screen::credits_screen(const font& f, unsigned now_ms, unsigned nr)
	: lh(f.get_height() ? f.get_height() : 1),
	  lines_per_screen(credits_lines_per_screen(lh)),
	  nr_lines(credits_line_count()),
	  land(canyon::credits_size, canyon::credits_size),
	  hm(land.get_samples(), canyon::credits_size, canyon::credits_size,
	     vector2f(heightmap::credits_min, heightmap::credits_min),
	     vector2f(heightmap::credits_max, heightmap::credits_max),
	     vector2f(heightmap::credits_extent, heightmap::credits_extent)),
	  trees(land.get_samples(), nr, canyon::credits_size, canyon::credits_size, vector2f(2, 2)),
	  thesky(std::make_unique<sky>(28800.0, sky_sectors_h, 16)),
	  path(make_credits_path(hm)),
	  mask(2 * mask_size * mask_size, 0),
	  start_ms(now_ms),
	  scroll(lines_per_screen, now_ms),
	  text(f, credits, nr_lines)
{
	glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
	last_camera = camera_at(0);
	if (!last_camera.usable())
		last_camera = camera(vector3t<double>(0, 0, fallback_eye_height), vector3t<double>(0, 1, fallback_eye_height));
	thesky->rebuild_colors(vector3(0, 3000, 4000), vector3(-500, -3000, 1000), sky_centre);
	// The sky keeps its time, so its horizon is taken once for the terrain's haze.
	horizon = look_round_the_horizon();
	land.set_horizon(horizon);
	generate_fadein_pixels(mask, 0, mask_size);
	fade_tex = make_mask_texture(mask);
}

credits_screen::~credits_screen() = default;

long long credits_screen::elapsed(unsigned now_ms) const
{
	const long long e = (long long)(now_ms) - start_ms;
	return e > 0 ? e : 0;
}

vector3 credits_screen::sky_point(long long elapsed_ms) const
{
	double a = sky_degrees_per_s * elapsed_ms / 1000.0;
	a -= 360.0 * std::trunc(a / 360.0);
	const tevMath& tm = tevMath::instance();
	const double x = sky_centre.x + path_radius * tm.trig_func_interpolate(a, 0);
	const double y = sky_centre.y + path_radius * tm.trig_func_interpolate(a, 1);
	return vector3(x, y, 0.5 * hm.compute_height(vector2f(float(x), float(y))) + 20.0);
}

std::vector<color> credits_screen::look_round_the_horizon() const
{
	// The sky's colour just over the horizon as drawn, clouds and all (its dome's own
	// colours at the horizon lie below the clouds that veil them): four level views round
	// the circle, one row each, read back once.
	class system& sys = ::system::instance();
	const int aw = std::max(1, sys.get_res_area_2d_w()), ah = std::max(1, sys.get_res_area_2d_h());
	const int ax = sys.get_res_area_2d_x(), ay = sys.get_res_area_2d_y();
	const double half = aw / 2.0;
	std::array<std::vector<uint8_t>, 4> rows;
	glViewport(ax, ay, aw, ah);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	for (unsigned k = 0; k < rows.size(); ++k) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		push_scene_matrices(aw, ah);
		const double a = k * M_PI / 2;
		const vector3t<double> eye(sky_centre.x, sky_centre.y, sky_centre.z);
		camera(eye, eye + vector3t<double>(std::cos(a), std::sin(a), 0)).set_gl_trans();
		thesky->display(colorf(1, 1, 1, 1), sky_centre, max_view_dist, false);
		pop_scene_matrices();
		rows[k].resize(3 * std::size_t(aw));
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		// the row just over the middle, the horizon of a level view
		glReadPixels(ax, ay + ah / 2, aw, 1, GL_RGB, GL_UNSIGNED_BYTE, rows[k].data());
	}
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	// Seen level along azimuth a, the screen's right runs clockwise: the column at x shows
	// azimuth a - atan((x + 0.5 - w / 2) / (w / 2)) with 90 degrees across.
	std::vector<std::array<int, 3>> seen(horizon_colours);
	for (unsigned i = 0; i < horizon_colours; ++i) {
		const double b = 2 * M_PI * i / horizon_colours;
		const unsigned k = unsigned(std::lround(b / (M_PI / 2))) % 4;
		double off = k * M_PI / 2 - b;
		off -= 2 * M_PI * std::round(off / (2 * M_PI));
		const int x = std::clamp(int(std::lround(half + std::tan(off) * half - 0.5)), 0, aw - 1);
		const uint8_t* p = &rows[k][3 * std::size_t(x)];
		seen[i] = {p[0], p[1], p[2]};
	}
	// A single cloud over the horizon would stand in the haze as a dark column down to the
	// ground: the colours are smoothed over some degrees either side.
	constexpr int spread = int(horizon_colours / 48);
	std::vector<color> ring(horizon_colours);
	for (int i = 0; i < int(horizon_colours); ++i) {
		std::array<int, 3> sum{};
		for (int j = i - spread; j <= i + spread; ++j)
			for (unsigned c = 0; c < 3; ++c)
				sum[c] += seen[std::size_t((j + int(horizon_colours)) % int(horizon_colours))][c];
		const int n = 2 * spread + 1;
		ring[std::size_t(i)] = color(uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n));
	}
	return ring;
}

color credits_screen::horizon_ahead(const camera& cam) const
{
	if (horizon.empty())
		return color(153, 153, 153);
	const vector3t<double> d = cam.view_direction();
	double turn = std::atan2(d.y, d.x) / (2 * M_PI);
	turn -= std::floor(turn);
	return horizon[std::min(horizon.size() - 1, std::size_t(turn * horizon.size() + 0.5) % horizon.size())];
}

void credits_screen::frame(unsigned now_ms, unsigned layers)
{
	class system& sys = ::system::instance();
	const long long T = elapsed(now_ms);

	// The picture fills the area the menus use; the bars beside it (a window that is not
	// 4 : 3) stay black as in the menus.
	const int ax = sys.get_res_area_2d_x(), ay = sys.get_res_area_2d_y();
	const int aw = std::max(1, sys.get_res_area_2d_w()), ah = std::max(1, sys.get_res_area_2d_h());
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glEnable(GL_SCISSOR_TEST);
	glScissor(ax, ay, aw, ah);
	glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
	glClear(GL_COLOR_BUFFER_BIT);
	glDisable(GL_SCISSOR_TEST);
	glViewport(ax, ay, aw, ah);
	push_scene_matrices(aw, ah);
	// A camera that is not finite would send NaNs to every vertex, and one without a heading
	// has no up side: the last usable one stays.
	camera cam = camera_at(T);
	if (cam.usable())
		last_camera = cam;
	else
		cam = last_camera;
	cam.set_gl_trans();
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	if (layers & sky_layer)
		thesky->display(colorf(1, 1, 1, 1), sky_point(T), max_view_dist, false);
	glFogi(GL_FOG_MODE, GL_EXP);
	// The terrain fades into the sky's colour at the horizon behind each point; the trees,
	// all near, into the one straight ahead.
	const color ahead = horizon_ahead(cam);
	const GLfloat fog_colour[4] = {ahead.r / 255.0f, ahead.g / 255.0f, ahead.b / 255.0f, 1.0f};
	glFogfv(GL_FOG_COLOR, fog_colour);
	glFogf(GL_FOG_DENSITY, GLfloat(fog_density));
	// The terrain is seen from both sides where the path dips into the canyon's steps.
	const bool culling = glIsEnabled(GL_CULL_FACE);
	glDisable(GL_CULL_FACE);
	if (layers & land_layer)
		land.display();
	if (layers & trees_layer)
		trees.display(cam.pos);
	if (culling)
		glEnable(GL_CULL_FACE);
	glDisable(GL_FOG);
	glActiveTexture(GL_TEXTURE0);
	pop_scene_matrices();

	sys.prepare_2d_drawing();
	if (fade_tex) {
		const unsigned k = credits_fadein_open(T);
		if (k >= mask_size * mask_size) {
			fade_tex.reset();
		} else if (layers & fade_layer) {
			generate_fadein_pixels(mask, k, mask_size);
			fade_tex = make_mask_texture(mask);
			glPushMatrix();
			glScalef(4, 4, 1);
			fade_tex->draw_tiles(0, 0, int(sys.get_res_x_2d() / 4), int(sys.get_res_y_2d() / 4),
					     colorf(1, 1, 1, 1));
			glPopMatrix();
		}
	}
	if (layers & text_layer) {
		const int offset = int(std::trunc(scroll.fraction * lh));
		for (int j = scroll.first_line; j <= scroll.first_line + lines_per_screen; ++j) {
			if (j < 0 || j >= int(nr_lines))
				continue;
			const int y = (j - scroll.first_line) * int(lh) - offset;
			text.print_hc(unsigned(j), credits_text_x(y), y);
		}
	}
	sys.unprepare_2d_drawing();
	scroll.step(now_ms, int(nr_lines), lines_per_screen);
}

void run_credits_screen()
{
	class system& sys = ::system::instance();
	{
		credits_screen screen(*font_arial, sys.millisec());
		for (;;) {
			const bool leave = credits_end_requested(sys.poll_event_queue());
			screen.frame(sys.millisec());
			sys.swap_buffers();
			if (leave)
				break;
		}
	}
	glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
}
