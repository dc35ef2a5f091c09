// The sea chart's frame and input. Layers are drawn in 2D mode in the order of display();
// every world position goes through the frame's one projection, so coast, terrain picture,
// grid and symbols agree.
#include "interface/map_display.h"

#include "interface/user_interface.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "land/coastmap.h"
#include "land/height_generator.h"
#include "land/terrain.h"
#include "math/angle.h"
#include "render/font.h"
#include "render/primitives.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "vessels/airplane.h"
#include "vessels/ship.h"
#include "vessels/sonar_operator.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "widgets/widget.h"
#include "world/game.h"
#include "world/game_editor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// At night the chart lies under the boat's red lamps like every station: what it drew keeps
// only its brightness, in the red the stations' red-light pictures are made with
// (luminance 0.30 R + 0.59 G + 0.11 B, times 0.92, 0.10, 0.07).
const char* const red_light_vertex_source = R"(
varying vec2 texcoord;
void main()
{
	texcoord = gl_MultiTexCoord0.xy;
	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";
const char* const red_light_fragment_source = R"(
uniform sampler2D tex;
varying vec2 texcoord;
void main()
{
	float l = dot(texture2D(tex, texcoord).rgb, vec3(0.30, 0.59, 0.11));
	gl_FragColor = vec4(min(vec3(1.0), l * vec3(0.92, 0.10, 0.07)), 1.0);
}
)";

}

// The frame copy and program of a chart's red light, made on its first night frame and freed
// with the chart, while the GL context still lives.
struct chart_red_light
{
	std::unique_ptr<glsl_shader_setup> shader;
	unsigned loc_tex = 0;
	std::unique_ptr<texture> frame;
};

namespace {

// Turns what is in the frame buffer into its red-light look, in 2D mode. Leaves the fixed
// pipeline's program in use and texture unit 0 bound to nothing.
void light_frame_red(chart_red_light& pass)
{
	class system& sys = system::instance();
	const unsigned w = sys.get_res_x(), h = sys.get_res_y();
	if (!pass.shader) {
		pass.shader = std::make_unique<glsl_shader_setup>(red_light_vertex_source, red_light_fragment_source,
								   std::list<std::string>{}, true);
		pass.shader->use();
		pass.loc_tex = pass.shader->get_program().get_uniform_location("tex");
	}
	if (!pass.frame || pass.frame->get_width() != w || pass.frame->get_height() != h)
		pass.frame = std::make_unique<texture>(w, h, GL_RGB, texture::LINEAR, texture::CLAMP, true);
	pass.frame->set_gl_texture();
	glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, GLsizei(w), GLsizei(h));
	// The frame's lowest row is the screen's bottom row; 2D mode counts rows from the top.
	const float u = float(w) / float(pass.frame->get_gl_width()), v = float(h) / float(pass.frame->get_gl_height());
	const float sw = float(sys.get_res_x_2d()), sh = float(sys.get_res_y_2d());
	const vector3t<float> corners[4] = {{0, 0, 0}, {sw, 0, 0}, {sw, sh, 0}, {0, sh, 0}};
	const vector2t<float> texcoords[4] = {{0, v}, {u, v}, {u, 0}, {0, 0}};
	pass.shader->use();
	pass.shader->get_program().set_gl_texture(*pass.frame, pass.loc_tex, 0);
	glVertexPointer(3, GL_FLOAT, sizeof(vector3t<float>), corners);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, sizeof(vector2t<float>), texcoords);
	glDrawArrays(GL_QUADS, 0, 4);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glBindTexture(GL_TEXTURE_2D, 0);
	glsl_shader_setup::use_fixed();
}

constexpr color submarine_colour(255, 255, 128, 255);
constexpr color torpedo_colour(255, 0, 0, 255);
constexpr color ship_colour(192, 255, 192, 255);
constexpr color airplane_colour(0, 0, 64, 255);
constexpr color unknown_colour(0, 0, 0, 255);
constexpr color target_colour(255, 0, 0, 255);
constexpr color city_colour(255, 0, 0, 255);
constexpr color convoy_colour(0, 0, 0, 255);
constexpr color card_text_colour(0, 0, 0, 255);

/// How far a sonar operator's contact line reaches: this plus 10 m per dB of strength.
constexpr double sound_contact_base_m = 2000.0;
constexpr double sound_contact_m_per_db = 10.0;
/// Metres of listening ring radius per dB heard.
constexpr double ring_m_per_db = 15.0;
constexpr double metres_per_second_to_knots = 3600.0 / 1852.0;

// The target card and its lines.
constexpr int card_x = 768, card_y = 512, card_text_x = 784;
constexpr int card_line_y[3] = {552, 572, 592};

vector2t<float> f2(const vector2t<double>& v)
{
	return {float(v.x), float(v.y)};
}

}

map_display::map_display(user_interface& ui_) : user_display(ui_)
{
	// Without the global data (tools, the tests' worlds without a window) the card has no
	// picture; the chart itself needs none.
	if (global_data::instance_ptr())
		notepadsheet = std::make_unique<objcachet<texture>::reference>(global_data::instance().get_texturecache(),
									     "notepadsheet.png");
	if (dynamic_cast<game_editor*>(&ui.get_game())) {
		build_editor();
		check_edit_sel();
	}
}

map_display::~map_display() = default;

// ---- projection, grid and the terrain's samples

map_display::projection map_display::get_projection(const game& gm) const
{
	projection p;
	p.zoom = mapzoom;
	p.centre = mapoffset;
	if (const sea_object* player = gm.get_player()) {
		const vector3t<double> pos = player->get_pos();
		p.centre = p.centre + vector2t<double>(pos.x, pos.y);
	}
	return p;
}

std::vector<float> map_display::grid_lines(const projection& p, bool vertical)
{
	std::vector<float> lines;
	if (p.zoom < grid_min_zoom)
		return lines;
	const double k = p.zoom * grid_spacing_m;	// pixels per kilometre
	// floor, not trunc: west of the meridian (and south of the equator) a remainder toward
	// zero would start the lines up to a kilometre inside the screen and leave the first
	// one out.
	if (vertical) {
		const double rest = p.centre.x - grid_spacing_m * std::floor(p.centre.x / grid_spacing_m);
		const double x0 = 512.0 - k * std::floor(512.0 / k) - rest * p.zoom;
		const int n = int(std::trunc(1024.0 / k)) + 1;
		for (int i = 0; i <= n; ++i)
			lines.push_back(float(x0 + i * k));
	} else {
		const double rest = p.centre.y - grid_spacing_m * std::floor(p.centre.y / grid_spacing_m);
		const double y0 = 384.0 + k * std::floor(384.0 / k) + rest * p.zoom;
		const int n = int(std::trunc(768.0 / k)) + 1;
		for (int i = 0; i <= n; ++i)
			lines.push_back(float(y0 - i * k));
	}
	return lines;
}

map_display::terrain_window map_display::compute_terrain_window(const projection& p, double sample_spacing,
								  int max_detail)
{
	// The picture always covers the whole chart with whole samples; it grows coarser
	// (detail by detail, then by skipping samples of the coarsest detail) until it has at
	// most max_picture_w x max_picture_h samples, so its size is bounded at any zoom.
	const double half_w = 512.0 / p.zoom, half_h = 384.0 / p.zoom;
	terrain_window t;
	for (;;) {
		t.spacing = std::ldexp(sample_spacing, t.detail);
		const double e = t.spacing * t.step;	// metres between the picture's samples
		const double ox = std::floor((p.centre.x - half_w) / e), oy = std::floor((p.centre.y - half_h) / e);
		const double w = std::ceil((p.centre.x + half_w) / e) - ox + 1.0;
		const double h = std::ceil((p.centre.y + half_h) / e) - oy + 1.0;
		if (w <= max_picture_w && h <= max_picture_h) {
			t.origin = {int(ox) * t.step, int(oy) * t.step};
			t.size = {int(w), int(h)};
			return t;
		}
		if (t.detail < max_detail)
			++t.detail;
		else
			t.step *= 2;
	}
}

void map_display::height_colour(float height_m, uint8_t rgb[3])
{
	const double v = std::trunc(double(height_m));
	auto ramp = [](double peak_m, double width_m, double v_m) {
		const double f = (width_m - std::fabs(std::trunc(v_m - peak_m))) / width_m;
		return f > 0.0 ? uint8_t(std::trunc(255.0 * f)) : uint8_t(0);
	};
	rgb[0] = ramp(9000.0, 6000.0, v);
	rgb[1] = ramp(3000.0, 3000.0, v);
	// The sea alone is blue, brightest at the shore, so that the coastline stands out as
	// the edge between blue and dark land.
	rgb[2] = v <= 0.0 ? ramp(0.0, 11000.0, v) : uint8_t(0);
}

int map_display::coarsest_detail(const height_generator& hg)
{
	if (const auto* t = dynamic_cast<const terrain<short>*>(&hg))
		return int(t->get_num_levels()) - 1;
	return generic_coarsest_detail;
}

// ---- one frame

void map_display::display(game& gm) const
{
	if (gm.is_day_mode())
		glClearColor(0, 0, 1, 1);
	else
		glClearColor(0, 0, 0.75f, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

	const projection p = get_projection(gm);
	system::instance().prepare_2d_drawing();
	// Symbols, pings and land are drawn in whatever winding their corners give.
	const bool culling = glIsEnabled(GL_CULL_FACE);
	glDisable(GL_CULL_FACE);

	draw_grid(p);
	if (show_terrain)
		draw_terrain(gm, p);
	else
		draw_coast(p);
	draw_cities(p);
	for (const vector2t<double>& c : gm.convoy_positions())
		draw_square_mark_special(p, c, convoy_colour);

	const sea_object* player = gm.get_player();
	if (player) {
		const vector3t<double> pos = player->get_pos();
		const vector2t<double> s = p.to_screen({pos.x, pos.y});
		primitives::circle(f2(s), float(p.zoom * gm.get_max_view_distance()), colorf(1, 0, 0, 1)).render();
		draw_contacts(gm, p);
		draw_listening_rings(gm, p);
		if (const sea_object* target = player->get_target())
			draw_target_card(gm, *target);
	}
	draw_cursor_position(p);
	if (!gm.is_day_mode()) {
		if (!red_light)
			red_light = std::make_unique<chart_red_light>();
		light_frame_red(*red_light);
	}
	if (gm.is_editor() && edit_panel)
		draw_editor(gm, p);

	if (culling)
		glEnable(GL_CULL_FACE);
	ui.draw_infopanel(false);
	system::instance().unprepare_2d_drawing();
}

void map_display::draw_grid(const projection& p) const
{
	const std::vector<float> xs = grid_lines(p, true), ys = grid_lines(p, false);
	if (xs.empty() && ys.empty())
		return;
	primitives lines(GL_LINES, unsigned(2 * (xs.size() + ys.size())), colorf(0.5f, 0.5f, 1, 1));
	unsigned v = 0;
	for (float x : xs) {
		lines.vertices[v++] = vector3t<float>(x, 0, 0);
		lines.vertices[v++] = vector3t<float>(x, 768, 0);
	}
	for (float y : ys) {
		lines.vertices[v++] = vector3t<float>(0, y, 0);
		lines.vertices[v++] = vector3t<float>(1024, y, 0);
	}
	lines.render();
}

void map_display::draw_terrain(game& gm, const projection& p) const
{
	height_generator& hg = gm.get_height_generator();
	const terrain_window t = compute_terrain_window(p, hg.get_sample_spacing(), coarsest_detail(hg));
	const unsigned w = unsigned(t.size.x), h = unsigned(t.size.y);
	// The picture changes only with its window: panning within a sample or redrawing the same
	// chart reuses the one built before.
	if (!terrain_picture || terrain_picture_source != &hg || !(terrain_picture_window == t)) {
		std::vector<float> heights(size_t(w) * h);
		if (t.step == 1) {
			hg.compute_heights(t.detail, t.origin, t.size, heights.data(), 0, 0, true);
		} else {
			// Beyond the coarsest detail: one sample at a time, so that both the memory and
			// the samples computed stay those of the bounded picture whatever the zoom.
			for (unsigned j = 0; j < h; ++j)
				for (unsigned i = 0; i < w; ++i)
					hg.compute_heights(t.detail,
							   {t.origin.x + int(i) * t.step, t.origin.y + int(j) * t.step},
							   {1, 1}, &heights[size_t(j) * w + i], 0, 0, true);
		}
		std::vector<uint8_t> rgb(size_t(w) * h * 3);
		for (size_t i = 0; i < heights.size(); ++i)
			height_colour(heights[i], &rgb[i * 3]);
		terrain_picture = std::make_unique<texture>(rgb, w, h, GL_RGB, texture::LINEAR, texture::CLAMP);
		terrain_picture_window = t;
		terrain_picture_source = &hg;
	}
	const texture& pic = *terrain_picture;

	// Sample (i, j) lies at world (origin + (i, j) step) x spacing; the texel centres must
	// land there, so the picture reaches half a sample beyond the outer samples.
	const double e = t.spacing * t.step;
	const vector2t<double> sw((t.origin.x - 0.5 * t.step) * t.spacing, (t.origin.y - 0.5 * t.step) * t.spacing);
	const vector2t<double> ne(sw.x + w * e, sw.y + h * e);
	primitives::textured_quad(f2(p.to_screen(sw)), f2(p.to_screen(ne)), pic, vector2t<float>(0, 0),
				  vector2t<float>(1, 1), colorf(1, 1, 1, 1))
		.render();
}

void map_display::draw_coast(const projection& p) const
{
	const coastmap* cm = ui.get_coastmap();
	if (!cm)
		return;
	if (draw_land_picture(p, *cm))
		return;
	glPushMatrix();
	glTranslated(512, 384, 0);
	glScaled(p.zoom, -p.zoom, 1);
	glTranslated(-p.centre.x, -p.centre.y, 0);
	cm->draw_as_map(p.centre, p.zoom, 0);
	glPopMatrix();
}

bool map_display::draw_land_picture(const projection& p, const coastmap& cm) const
{
	const texture* chart_tex = cm.get_texture();
	if (!chart_tex || cm.get_mapw() <= 0 || cm.get_maph() <= 0)
		return false;
	const double pixel_m = cm.get_realwidth() / cm.get_mapw();
	// Finer than a screen pixel the picture shows the same land as the segments' polygons
	// (they lie within a map pixel of it); coarser, the segments are drawn.
	if (pixel_m * land_picture_factor * p.zoom > 1.0)
		return false;
	if (land_picture_map != &cm) {
		// The chart texture's texels, read back once; texture row 0 is the map's north edge.
		const unsigned tw = chart_tex->get_width(), th = chart_tex->get_height();
		std::vector<uint8_t> chart(size_t(tw) * th * 3);
		chart_tex->set_gl_texture();
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, chart.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		const int f = land_picture_factor;
		const unsigned w = unsigned(cm.get_mapw() / f), h = unsigned(cm.get_maph() / f);
		std::vector<uint8_t> rgba(size_t(w) * h * 4);
		for (unsigned j = 0; j < h; ++j)
			for (unsigned i = 0; i < w; ++i) {
				unsigned land = 0;
				for (int dy = 0; dy < f; ++dy)
					for (int dx = 0; dx < f; ++dx)
						land += (cm.pixel(int(i) * f + dx, int(j) * f + dy) & 0x7f) != 0;
				uint8_t* t = &rgba[(size_t(j) * w + i) * 4];
				const unsigned tx = std::min(tw - 1, unsigned((i + 0.5) / w * tw));
				const unsigned ty = std::min(th - 1, unsigned((1.0 - (j + 0.5) / h) * th));
				std::copy_n(&chart[(size_t(ty) * tw + tx) * 3], 3, t);
				t[3] = uint8_t(255 * land / unsigned(f * f));
			}
		land_picture = std::make_unique<texture>(rgba, w, h, GL_RGBA, texture::LINEAR_MIPMAP_LINEAR, texture::CLAMP);
		land_picture_map = &cm;
	}
	const vector2t<double> sw = cm.get_realoffset();
	const vector2t<double> ne = sw + vector2t<double>(cm.get_realwidth(), cm.get_realwidth() * cm.get_maph() / cm.get_mapw());
	const bool blending = glIsEnabled(GL_BLEND);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	primitives::textured_quad(f2(p.to_screen(sw)), f2(p.to_screen(ne)), *land_picture, vector2t<float>(0, 0),
				  vector2t<float>(1, 1), colorf(1, 1, 1, 1))
		.render();
	if (!blending)
		glDisable(GL_BLEND);
	return true;
}

void map_display::draw_cities(const projection& p) const
{
	const coastmap* cm = ui.get_coastmap();
	if (!cm)
		return;
	for (const auto& [pos, name] : cm->cities) {
		draw_square_mark(p, pos, city_colour);
		if (font_vtremington12) {
			const vector2t<double> s = p.to_screen(pos);
			font_vtremington12->print(int(std::trunc(s.x)), int(std::trunc(s.y)), name, color(255, 255, 255, 255),
						  false);
		}
	}
}

void map_display::draw_contacts(game& gm, const projection& p) const
{
	const sea_object& player = *gm.get_player();
	const auto* sub = dynamic_cast<const submarine*>(&player);
	const sea_object* target = player.get_target();
	if (!sub || !sub->is_submerged()) {
		draw_contact_list(p, player.get_visible_objects(), false);
		draw_contact_list(p, player.get_radar_objects(), true);
	} else {
		draw_pings(gm, p);
		draw_sound_contact(p, *sub);
		draw_trail(p, *sub);
		draw_vessel_symbol(p, *sub, submarine_colour);
		if (sub->get_depth() <= sub->get_periscope_depth() && sub->is_scope_up())
			draw_contact_list(p, player.get_visible_objects(), false);
		else
			return;
	}
	if (target) {
		const vector3t<double> t = target->get_pos();
		draw_square_mark(p, {t.x, t.y}, target_colour);
	}
}

void map_display::draw_listening_rings(game& gm, const projection& p) const
{
	const auto* s = dynamic_cast<const submarine*>(gm.get_player());
	if (!s)
		return;
	constexpr unsigned n = listening_directions;
	// What the boat hears changes only as the game runs: the 360 directions are listened to
	// once per game time, not once per frame.
	listening_cache& heard = listened;
	if (heard.gm != &gm || heard.listener != s || heard.time != gm.get_time()) {
		for (unsigned u = 0; u < n; ++u) {
			const std::pair<double, noise> h = gm.sonar_listen_ships(s, angle(double(u)));
			heard.total[u] = h.first;
			for (unsigned k = 0; k < noise::nr_of_bands; ++k)
				heard.bands[k][u] = h.second[k];
		}
		heard.gm = &gm;
		heard.listener = s;
		heard.time = gm.get_time();
	}
	const auto& total = heard.total;
	const auto& bands = heard.bands;
	const vector3t<double> pos = s->get_pos();
	const double heading = s->get_heading().value();
	// A ring shows what stands out of its quietest direction. The sea's and the boat's own
	// noise reach every direction alike: drawn as they are, they made circles hundreds of
	// metres wide round a boat alone at sea, which filled the chart when zoomed in.
	auto ring = [&](const std::array<double, n>& strength, const colorf& c) {
		const auto [quietest, loudest] = std::minmax_element(strength.begin(), strength.end());
		if (*loudest <= *quietest)
			return;
		const double floor_db = *quietest;
		primitives loop(GL_LINE_LOOP, n, c);
		for (unsigned u = 0; u < n; ++u) {
			const angle a(double(u) + heading);
			const double r = ring_m_per_db * (strength[u] - floor_db);
			const vector2t<double> s2 = p.to_screen({pos.x + r * a.sin(), pos.y + r * a.cos()});
			loop.vertices[u] = vector3t<float>(float(s2.x), float(s2.y), 0);
		}
		loop.render();
	};
	for (unsigned k = 0; k < noise::nr_of_bands; ++k)
		ring(bands[k], colorf(1, 1, 0.5f, 1.0f - 0.25f * float(k)));
	ring(total, colorf(1, 0.5f, 0.5f, 1));
}

void map_display::draw_target_card(game& gm, const sea_object& target) const
{
	if (notepadsheet && notepadsheet->get())
		notepadsheet->get()->draw(card_x, card_y, colorf(1, 1, 1, 1));
	if (!font_vtremington12)
		return;
	const vector3t<double> pp = gm.get_player()->get_pos(), tp = target.get_pos();
	const double dist = std::hypot(tp.x - pp.x, tp.y - pp.y);
	const unsigned speed_kn = unsigned(std::fabs(target.get_speed() * metres_per_second_to_knots));
	const std::string lines[3] = {
		texts::get(3) + ": " + std::to_string(unsigned(dist)) + texts::get(206),
		texts::get(4) + ": " + std::to_string(speed_kn) + texts::get(208),
		texts::get(1) + ": " + std::to_string(unsigned(target.get_heading().value())) + texts::get(207)};
	for (unsigned i = 0; i < 3; ++i)
		font_vtremington12->print(card_text_x, card_line_y[i], lines[i], card_text_colour, false);
}

void map_display::draw_cursor_position(const projection& p) const
{
	if (!font_vtremington12)
		return;
	const std::string text = position_text(p.to_world({double(mx), double(my)}));
	font_vtremington12->print(0, 0, text, color(255, 255, 255, 255), true);
}

std::string map_display::position_text(const vector2t<double>& world)
{
	bool west = false, south = false;
	unsigned lon_deg = 0, lon_min = 0, lat_deg = 0, lat_min = 0;
	sea_object::meters2degrees(world.x, world.y, west, lon_deg, lon_min, south, lat_deg, lat_min);
	return std::to_string(lat_deg) + "/" + std::to_string(lat_min) + (south ? "S" : "N") + ", " +
	       std::to_string(lon_deg) + "/" + std::to_string(lon_min) + (west ? "W" : "E");
}

// ---- the helpers of the things drawn

void map_display::draw_vessel_symbol(const projection& p, const sea_object& o, const color& c) const
{
	const double h = o.get_heading().value();
	const tevMath& tm = tevMath::instance();
	const double sn = tm.trig_func_interpolate(h, 0), cs = tm.trig_func_interpolate(h, 1);
	const vector3t<double> pos = o.get_pos();
	const vector2t<double> s = p.to_screen({pos.x, pos.y});
	const double l2 = o.get_length() * p.zoom / 2, w2 = o.get_width() * p.zoom / 2;
	const vector2t<float> bow = f2({s.x + l2 * sn, s.y - l2 * cs}), starboard = f2({s.x + w2 * cs, s.y + w2 * sn}),
			      stern = f2({s.x - l2 * sn, s.y + l2 * cs}), port = f2({s.x - w2 * cs, s.y - w2 * sn});
	primitives hull(GL_TRIANGLE_FAN, 4, colorf(c));
	hull.vertices[0] = vector3t<float>(bow.x, bow.y, 0);
	hull.vertices[1] = vector3t<float>(starboard.x, starboard.y, 0);
	hull.vertices[2] = vector3t<float>(stern.x, stern.y, 0);
	hull.vertices[3] = vector3t<float>(port.x, port.y, 0);
	hull.render();
	// A symbol smaller than a pixel still shows as this line.
	primitives::line(stern, bow, colorf(c)).render();
}

void map_display::draw_trail(const projection& p, const sea_object& o) const
{
	const auto* s = dynamic_cast<const ship*>(&o);
	if (!s)
		return;
	const std::list<ship::prev_pos>& records = s->get_previous_positions();
	const unsigned n = unsigned(records.size());
	if (n == 0)
		return;
	primitives strip(GL_LINE_STRIP, n + 1);
	const vector3t<double> pos = s->get_pos();
	const vector2t<double> s0 = p.to_screen({pos.x, pos.y});
	strip.vertices[0] = vector3t<float>(float(s0.x), float(s0.y), 0);
	strip.colors[0] = color(255, 255, 255, 255);
	unsigned i = 1;
	for (const ship::prev_pos& r : records) {
		const vector2t<double> si = p.to_screen(r.pos);
		strip.vertices[i] = vector3t<float>(float(si.x), float(si.y), 0);
		strip.colors[i] = color(255, 255, 255, uint8_t(std::trunc(255.0 * (1.0 - double(i - 1) / n))));
		++i;
	}
	strip.render();
}

void map_display::draw_pings(game& gm, const projection& p) const
{
	for (const game::ping& pg : gm.get_pings()) {
		const angle a1(angle(pg.dir + pg.ping_angle).value()), a2(angle(pg.dir - pg.ping_angle).value());
		primitives cone(GL_TRIANGLES, 3);
		const vector2t<double> apex = p.to_screen(pg.pos);
		const vector2t<double> c1 = p.to_screen(pg.pos + vector2t<double>(a1.sin(), a1.cos()) * pg.range);
		const vector2t<double> c2 = p.to_screen(pg.pos + vector2t<double>(a2.sin(), a2.cos()) * pg.range);
		cone.vertices[0] = vector3t<float>(float(apex.x), float(apex.y), 0);
		cone.vertices[1] = vector3t<float>(float(c1.x), float(c1.y), 0);
		cone.vertices[2] = vector3t<float>(float(c2.x), float(c2.y), 0);
		cone.colors[0] = color(127, 127, 127, 255);
		cone.colors[1] = color(127, 127, 127, 0);
		cone.colors[2] = color(127, 127, 127, 0);
		cone.render();
	}
}

void map_display::draw_sound_contact(const projection& p, const submarine& s) const
{
	const vector3t<double> pos = s.get_pos();
	const vector2t<double> from = p.to_screen({pos.x, pos.y});
	for (const auto& [bearing, c] : s.get_sonarman().get_contacts()) {
		colorf col(0, 0.5f, 0.5f, 1);
		switch (c.type) {
		case ship::warship: col = colorf(0, 0.5f, 0, 1); break;
		case ship::escort: col = colorf(1, 0, 0, 1); break;
		case ship::merchant: col = colorf(0, 0, 0, 1); break;
		case ship::submarine_class: col = colorf(1, 0, 0.5f, 1); break;
		default: break;
		}
		const angle b(bearing);
		const double r = sound_contact_base_m + sound_contact_m_per_db * c.strength;
		const vector2t<double> to = p.to_screen({pos.x + r * b.sin(), pos.y + r * b.cos()});
		primitives::line(f2(from), f2(to), col).render();
	}
}

void map_display::draw_contact_list(const projection& p, const std::vector<sea_object*>& contacts, bool radar) const
{
	for (const sea_object* o : contacts)
		draw_trail(p, *o);
	for (const sea_object* o : contacts) {
		// Radar tells ships and surfaced boats only; the eye also tells torpedoes and aircraft.
		color c = unknown_colour;
		if (dynamic_cast<const submarine*>(o))
			c = submarine_colour;
		else if (!radar && dynamic_cast<const torpedo*>(o))
			c = torpedo_colour;
		else if (dynamic_cast<const ship*>(o))
			c = ship_colour;
		else if (!radar && dynamic_cast<const airplane*>(o))
			c = airplane_colour;
		draw_vessel_symbol(p, *o, c);
	}
}

void map_display::draw_square_mark(const projection& p, const vector2t<double>& pos, const color& c) const
{
	// On whole pixels, so that the mark's edges stay sharp.
	const vector2t<double> s = p.to_screen(pos);
	const float x = float(std::round(s.x)), y = float(std::round(s.y));
	primitives::rectangle(vector2t<float>(x - 4, y - 4), vector2t<float>(x + 4, y + 4), colorf(c)).render();
}

void map_display::draw_square_mark_special(const projection& p, const vector2t<double>& pos, const color& c) const
{
	const vector2t<double> s = p.to_screen(pos);
	const float x = float(std::round(s.x)), y = float(std::round(s.y));
	primitives::rectangle(vector2t<float>(x - 8, y - 8), vector2t<float>(x + 8, y + 8), colorf(c)).render();
	primitives::diamond(vector2t<float>(x, y), 8.0f, colorf(c)).render();
}

// ---- input

void map_display::process_input(game& gm, const SDL_Event& event)
{
	if (gm.is_editor() && edit_panel)
		process_editor_input(gm, event);
	else
		process_chart_input(gm, event);
}

void map_display::process_chart_input(game& gm, const SDL_Event& event)
{
	switch (event.type) {
	case SDL_MOUSEMOTION:
		mx = event.motion.x;
		my = event.motion.y;
		if (event.motion.state & SDL_BUTTON_MMASK) {
			mapoffset.x += event.motion.xrel / mapzoom;
			mapoffset.y += -event.motion.yrel / mapzoom;
		}
		break;
	case SDL_MOUSEBUTTONDOWN:
		if (event.button.button == SDL_BUTTON_LEFT) {
			sea_object* player = gm.get_player();
			if (!player)
				break;
			const projection p = get_projection(gm);
			const vector2t<double> click(event.button.x, event.button.y);
			sea_object* nearest = nullptr;
			double best = 1e30;
			for (sea_object* o : gm.visible_surface_objects(player)) {
				if (!o->is_alive())
					continue;
				const vector3t<double> op = o->get_pos();
				const double d = p.to_screen({op.x, op.y}).square_distance(click);
				if (d < best) {
					best = d;
					nearest = o;
				}
			}
			player->set_target(nearest);
		} else if (event.button.button == SDL_BUTTON_WHEELUP) {
			if (mapzoom < max_key_zoom)
				mapzoom *= wheel_factor;
		} else if (event.button.button == SDL_BUTTON_WHEELDOWN) {
			if (mapzoom > min_zoom)
				mapzoom /= wheel_factor;
		}
		break;
	case SDL_KEYDOWN:
		if (key_pressed(cfg::instance(), KEY_ZOOM_MAP, event.key.keysym)) {
			if (mapzoom < max_key_zoom)
				mapzoom *= 2;
		} else if (key_pressed(cfg::instance(), KEY_UNZOOM_MAP, event.key.keysym)) {
			if (mapzoom > min_zoom)
				mapzoom /= 2;
		}
		if (event.key.keysym.sym == SDLK_m)
			show_terrain = 1 - show_terrain;
		break;
	default:
		break;
	}
}
