#include "support/scene_page.h"

#include "support/world_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "land/geoclipmap.h"
#include "land/terrain.h"
#include "math/frustum.h"
#include "math/matrix4.h"
#include "ocean/caustics.h"
#include "ocean/particle.h"
#include "ocean/sky.h"
#include "ocean/water.h"
#include "render/primitives.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "vessels/submarine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <unistd.h>

namespace {

constexpr double deg2rad = std::numbers::pi / 180.0;
constexpr double metres_per_degree = 111194.9266388889;	// the game's nautical convention
constexpr double sun_distance_m = 1.496e11, moon_distance_m = 3.844e8;

// South of the island of Groix, its northern column a kilometre off the island's shore.
const vector3t<double> convoy_centre(-3.47 * metres_per_degree, 47.600 * metres_per_degree, 0.0);
constexpr double column_spacing_m = 800.0, row_spacing_m = 500.0;
constexpr unsigned columns = 8;
constexpr int convoy_speed_kn = 8;
constexpr double convoy_heading_deg = 270.0;

const char* const escort_types[] = {"destroyer_oclass",   "destroyer_javelin",  "destroyer_tribal", "destroyer_kclass",
				    "flowercorvette_hcn", "flowercorvette_hrcn", "FlowerCorvette_RN"};
const char* const merchant_types[] = {
	"merchant_large", "libertyship1942", "tanker_kennebak", "freighter_large", "merchant_medium", "fortship1941",
	"troopship_medium", "empireprotector", "libertyship1941", "tanker_small", "northsands_camship",
	"merchant_small", "fortship1943", "empirefaithcam", "libertyship1943", "fortshipciv", "empirelawrencecam",
	"empiredabchick"};

// The escorts' stations relative to the convoy's centre (x east, y north): two ahead, two
// astern, two on each flank.
const vector2t<double> escort_stations[] = {{-1700, 1200}, {-1700, -1200}, {1700, 1200},   {1700, -1200},
					    {-800, -3900}, {900, -3950},   {-800, 3900},   {900, 3950}};

// The U-boat's place beside the southernmost column.
const vector2t<double> uboat_station(150, -3350);

// What the game's views use: the near plane, the range of the mirrored objects, the fog.
constexpr double near_z_m = 0.2;
constexpr double mirrored_objects_max_dist_m = 1000.0;
constexpr float fog_density = 0.0005f;

/// A column of water thrown up by a shell falling short: it stands on the sea, rises to 12.5 m
/// within a quarter of a second and falls back over two seconds. (The game's splash objects
/// draw nothing yet; this stands in for them with the splash picture of the particles.)
class shell_splash : public particle
{
public:
	explicit shell_splash(const vector3t<double>& pos) : particle(pos) {}

	bool tex_centered() const override { return false; }
	double get_width() const override { return 9.0; }
	double get_height() const override
	{
		const double t = (1.0 - life) * get_life_time();
		constexpr double rise_s = 0.25, top_m = 12.5;
		if (t < rise_s)
			return top_m * t / rise_s;
		const double fall = t - rise_s;
		return std::max(0.5, top_m - 0.5 * ship::gravity_ms2 * fall * fall);
	}
	texture* get_tex_and_col(const game&, const colorf& light_color, colorf& col) const override
	{
		col = colorf(light_color.r, light_color.g, light_color.b, 0.9f);
		return watersplashes[0].get();
	}
	double get_life_time() const override { return 2.0; }
};

/// The light 0 values of a view for a sun direction and light colour (ambient from a twentieth
/// at night to a third with the sun overhead). Sets the position with the current model-view.
void set_light(const vector3& sun_dir, const colorf& c)
{
	const double a = (std::max(sun_dir.z, -0.25) + 0.25) * 0.3 / 1.25 + 0.05;
	const GLfloat pos[4] = {GLfloat(sun_dir.x), GLfloat(sun_dir.y), GLfloat(sun_dir.z), 0};
	const GLfloat ambient[4] = {GLfloat(a * c.r), GLfloat(a * c.g), GLfloat(a * c.b), 1};
	const GLfloat diffuse[4] = {c.r, c.g, c.b, 1};
	glLightfv(GL_LIGHT0, GL_POSITION, pos);
	glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
	glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
	glLightfv(GL_LIGHT0, GL_SPECULAR, diffuse);
}

/// The camera's rotation alone (the views draw everything relative to the eye).
void load_camera_rotation(double bearing, double elevation)
{
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glRotated(-(90.0 + elevation), 1, 0, 0);	// from looking down to the elevation
	glRotated(bearing, 0, 0, 1);
}

void set_projection(double fov_x, double far_z)
{
	const class system& sys = system::instance();
	glViewport(0, 0, GLsizei(sys.get_res_x()), GLsizei(sys.get_res_y()));
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	system::gl_perspective_fovx(fov_x, double(sys.get_res_x()) / sys.get_res_y(), near_z_m, far_z);
	glMatrixMode(GL_MODELVIEW);
}

double horizontal_distance(const vector3t<double>& a, const vector3t<double>& b)
{
	return std::hypot(a.x - b.x, a.y - b.y);
}

}

// ---- the game and its vessels

class scene_page::page_game : public test_game
{
public:
	page_game(double t, const water_settings& ws)
	{
		time = t;
		max_view_dist = 30000.0;
		mywater = std::make_unique<water>(t, ws);
	}
	~page_game() override
	{
		// The particles go before the ships whose fires they are.
		particles.clear();
	}
	/// Nothing ends the page's game: the player need not see anything.
	bool is_editor() const override { return true; }
	void set_clock(double t) { time = t; }

	/// Steps the world for `seconds`, and lays the vessels' wake trails once a second of
	/// game time as the game's own step does.
	void run(double seconds)
	{
		for (double left = seconds; left > 0; left -= trail_interval_s) {
			simulate(std::min(left, trail_interval_s));
			for (ship* s : ships)
				s->remember_position(time);
			for (submarine* s : submarines)
				s->remember_position(time);
		}
	}

	static constexpr double trail_interval_s = 1.0;
};

/// A U-boat from a specification of its own on one of the generated U-boat models, taken from
/// the model cache as the game takes a vessel's model.
class scene_page::uboat_vessel : public submarine
{
public:
	uboat_vessel(game& gm_, const xml_elem& spec, const std::string& model_file) : submarine(gm_, spec)
	{
		model_ref = std::make_unique<objcachet<model>::reference>(global_data::instance().get_modelcache(),
									  model_file);
		mymodel = model_ref->get();
		if (!mymodel->get_base_mesh().bounding_volume_tree)
			mymodel->get_base_mesh().compute_bv_tree();
		size3d = mymodel->get_max() - mymodel->get_min();
		inertia_tensor = mymodel->get_base_mesh().inertia_tensor * mass;
		inertia_tensor_inv = inertia_tensor.inverse();
		init_model_parts();
		set_skin_layout(model::default_layout);
	}
};

// ---- building

const char* scene_page::pass_name(unsigned p)
{
	static const char* const names[nr_of_passes] = {"sky_colours", "reflection", "foam",	"sky",
							 "water",	 "terrain",	"objects", "particles"};
	return p < nr_of_passes ? names[p] : "?";
}

scene_page::scene_page() : scene_page(options()) {}

scene_page::scene_page(const options& opt)
	: centre(convoy_centre)
{
	std::srand(1941);
	cfg::instance().register_option("terrain_texture_resolution", 0.1f);
	if (!global_data::instance_ptr()) {
		global_data::create_instance(new global_data());
		own_global_data = true;
	}
	// Midsummer 1941; the hour of each picture is draw()'s own.
	const double start = date(1941, 6, 21, 12, 0, 0).get_linear_time();
	gm = std::make_unique<page_game>(start, opt.water);
	build_convoy(opt.convoy_size);
	// At speed from the start, so that a minute under way leaves its wake and smoke.
	const double speed = convoy_speed_kn * ship::knots_to_ms;
	for (ship* s : gm->ship_list())
		s->manipulate_speed(speed);
	for (submarine* s : gm->submarine_list())
		s->manipulate_speed(speed);
	const double splash_lead_s = 0.6;	// the splash is shown high, before it falls back
	gm->run(std::max(0.0, opt.settle_s - splash_lead_s));
	gm->spawn_particle(new shell_splash(burning->get_pos() + vector3t<double>(60, -160, 0)));
	gm->run(std::min(opt.settle_s, splash_lead_s));

	mysky = std::make_unique<class sky>(gm->get_time());
	mycaustics = std::make_unique<caustics>();
	particle::init();
	const std::string dir = get_data_dir() + "maps/terrain/";
	myterrain = std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11);
	clipmap = std::make_unique<geoclipmap>(10, 7, *myterrain);
	clipmap->set_viewerpos(uboat().get_pos());
}

scene_page::~scene_page()
{
	clipmap.reset();
	myterrain.reset();
	particle::deinit();
	mycaustics.reset();
	mysky.reset();
	gm.reset();
	if (own_global_data)
		global_data::destroy_instance();
	if (!scratch_dir.empty()) {
		std::error_code ignored;
		std::filesystem::remove_all(scratch_dir, ignored);
	}
}

void scene_page::build_convoy(unsigned n)
{
	auto spawn = [&](const std::string& type, const vector2t<double>& offset) {
		xml_doc spec(get_data_dir() + "objects/ships/" + type + ".data");
		spec.load();
		auto s = std::make_unique<ship>(*gm, spec.first_child());
		s->set_skin_layout(model::default_layout);
		s->manipulate_position(centre + vector3t<double>(offset.x, offset.y, 0));
		s->manipulate_heading(angle(convoy_heading_deg));
		s->set_throttle(convoy_speed_kn);
		gm->spawn_ship(s.get());
		return s.release();
	};
	const unsigned nr_escorts = std::min<unsigned>(n / 5, std::size(escort_stations));
	for (unsigned i = 0; i < nr_escorts; ++i)
		spawn(escort_types[i % std::size(escort_types)], escort_stations[i]);
	// The merchants in columns 800 m apart (southernmost first), 500 m between the rows,
	// the leading row farthest west.
	const unsigned nr_merchants = n - nr_escorts;
	const unsigned rows = (nr_merchants + columns - 1) / columns;
	for (unsigned i = 0; i < nr_merchants; ++i) {
		const unsigned col = i % columns, row = i / columns;
		const vector2t<double> offset(-(0.5 * (rows - 1) - row) * row_spacing_m,
					      (col - 0.5 * (columns - 1)) * column_spacing_m);
		ship* s = spawn(merchant_types[i % std::size(merchant_types)], offset);
		// The third ship of the nearest column was hit: it burns.
		if (col == 0 && row == std::min(2u, rows - 1))
			burning = s;
	}
	if (!burning)
		throw error("scene page: a convoy needs at least one merchant");
	burning->ignite();

	// The U-boat runs with the convoy on its southern flank, surfaced.
	scratch_dir = (std::filesystem::temp_directory_path() /
		       ("kelvane_scene_page_" + std::to_string(::getpid()))).string();
	std::filesystem::create_directories(scratch_dir);
	const std::string spec_file = scratch_dir + "/uboat.data";
	std::ofstream(spec_file) << "<ovix-ship>\n"
				    "<classification identifier=\"scene_uboat\" type=\"submarine\" country=\"DE\"/>\n"
				    "<mass value=\"769000\"/>\n"	// surfaced displacement, kg
				    "<description><far lang=\"en\">U-boat</far></description>\n"
				    "<sensors/>\n"
				    "<tonnage value=\"769\"/>\n"
				    "<motion maxspeed=\"17\" maxrevspeed=\"7\" acceleration=\"0.1\" turnrate=\"1\">"
				    "<submerged maxspeed=\"7.6\" safedepth=\"200\" maxdepth=\"250\"/></motion>\n"
				 << submarine_spec_parts << "</ovix-ship>\n";
	xml_doc spec(spec_file);
	spec.load();
	auto sub = std::make_unique<uboat_vessel>(*gm, spec.first_child(), "submarine_VIIc.ovxml");
	sub->manipulate_position(centre + vector3t<double>(uboat_station.x, uboat_station.y, 0));
	sub->manipulate_heading(angle(convoy_heading_deg));
	sub->set_throttle(convoy_speed_kn);
	gm->spawn_submarine(sub.get());
	gm->set_player(sub.release());
}

// ---- what the pictures show

const sea_object& scene_page::uboat() const
{
	return *gm->get_player();
}

unsigned scene_page::nr_of_ships() const
{
	return unsigned(gm->get_ships().size() + gm->get_submarines().size());
}

unsigned scene_page::nr_of_particles() const
{
	return unsigned(gm->get_particles().size());
}

vector3 scene_page::sun_direction(double hour)
{
	const double azimuth = (180.0 + 15.0 * (hour - 12.0)) * deg2rad;
	const double elevation = 60.0 * std::sin((hour - 6.0) / 12.0 * std::numbers::pi) * deg2rad;
	return vector3(std::sin(azimuth) * std::cos(elevation), std::cos(azimuth) * std::cos(elevation),
		       std::sin(elevation));
}

vector3 scene_page::moon_direction(double hour)
{
	const vector3 sun = sun_direction(hour);
	const double azimuth = std::atan2(sun.x, sun.y) + 150.0 * deg2rad;
	const double elevation = -0.5 * std::asin(sun.z);
	return vector3(std::sin(azimuth) * std::cos(elevation), std::cos(azimuth) * std::cos(elevation),
		       std::sin(elevation));
}

colorf scene_page::light_color(const vector3& sun_dir)
{
	const double h = 2.0 * sun_dir.z;
	const double b = h > 1.0 ? 1.0 : (h >= 0.0 ? 0.2 + 0.8 * h : 0.2);
	const double z = sun_dir.z;
	const colorf sun(float((1.0 - std::pow(std::cos(z + 0.47), 25)) * b),
			 float((1.0 - std::pow(std::cos(z + 0.39), 20)) * b),
			 float((1.0 - std::pow(std::cos(z + 0.22), 15)) * b), 1.0f);
	// Once the sun's light has gone, the moon and the stars still light the scene: dark and
	// blue, but ships and coast stay readable.
	return colorf(std::max(sun.r, night_light.r), std::max(sun.g, night_light.g), std::max(sun.b, night_light.b), 1.0f);
}

vector3 scene_page::light_direction(double hour)
{
	// The sun while it is up; after that the moon, whose light the night's is.
	const vector3 sun = sun_direction(hour);
	return sun.z > 0 ? sun : moon_direction(hour);
}

scene_page::camera scene_page::flank_view() const
{
	const vector3t<double> sub = uboat().get_pos();
	return {vector3t<double>(sub.x + 90.0, sub.y - 140.0, 30.0), 345.0, -3.0};
}

scene_page::camera scene_page::shore_view() const
{
	// Off the island's southern cliffs, north of the convoy's northern column.
	return {vector3t<double>(-3.47 * metres_per_degree, 47.629 * metres_per_degree, 5.0), 0.0, 0.0};
}

scene_page::camera scene_page::dusk_view() const
{
	const vector3t<double> sub = uboat().get_pos();
	return {vector3t<double>(sub.x + 60.0, sub.y - 40.0, 7.0), 300.0, 1.0};
}

scene_page::camera scene_page::under_water_view() const
{
	// Off the bow of the leading merchant of the southernmost column, below its waterline.
	const double column_y = centre.y - 0.5 * (columns - 1) * column_spacing_m;
	const ship* lead = nullptr;
	for (const ship* s : gm->get_ships())
		if (std::abs(s->get_pos().y - column_y) < 0.25 * column_spacing_m &&
		    (!lead || s->get_pos().x < lead->get_pos().x))
			lead = s;
	const vector3t<double> p = lead ? lead->get_pos() : burning->get_pos();
	return {vector3t<double>(p.x - 30.0, p.y - 60.0, -7.0), 340.0, 10.0};
}

// ---- one frame

void scene_page::advance(double dt)
{
	gm->set_clock(gm->get_time() + dt);
}

void scene_page::draw_objects(const vector3t<double>& eye, bool under_water, bool mirrored, double max_dist) const
{
	const texture* caustic_map = under_water ? mycaustics->get_map() : nullptr;
	auto draw_vessel = [&](const ship& s) {
		if (horizontal_distance(s.get_pos(), eye) >= max_dist)
			return;
		glPushMatrix();
		const vector3t<double> d = s.get_pos() - eye;
		glTranslated(d.x, d.y, d.z);
		s.get_orientation().rotation_matrix().multiply_gl();
		if (mirrored)
			s.display_mirror_clip();
		else
			s.display(caustic_map);
		glPopMatrix();
	};
	for (const ship* s : gm->get_ships())
		draw_vessel(*s);
	for (const submarine* s : gm->get_submarines())
		draw_vessel(*s);
}

std::vector<particle*> scene_page::particles_in_view(const vector3t<double>& viewpos, double max_dist) const
{
	// Every particle is a draw of its own, so those outside the view are left out here: a
	// sphere around each (its size as radius) against the side planes of the view, in eye
	// space under the current model-view (mirrored or not).
	const matrix4t<double> mv = matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX);
	const double nx = 1.0 / std::sqrt(1.0 + tan_half_fov.x * tan_half_fov.x);
	const double ny = 1.0 / std::sqrt(1.0 + tan_half_fov.y * tan_half_fov.y);
	std::vector<particle*> pts;
	for (particle* p : gm->get_particles()) {
		if (!p || horizontal_distance(p->get_pos(), viewpos) >= max_dist)
			continue;
		const vector3t<double> e = mv * (p->get_pos() - viewpos);
		const double r = std::max(p->get_width(), p->get_height());
		const double ahead = -e.z;
		if (ahead < -r || (ahead * tan_half_fov.x - std::abs(e.x)) * nx < -r ||
		    (ahead * tan_half_fov.y - std::abs(e.y)) * ny < -r)
			continue;
		pts.push_back(p);
	}
	return pts;
}

void scene_page::draw_terrain(const vector3t<double>& eye, bool mirrored, int side) const
{
	frustum f = frustum::from_opengl();
	glPushMatrix();
	if (mirrored) {
		glScalef(1, 1, -1);
		// Only the land above the sea is mirrored; the sea floor around the eye would fill
		// most of the picture, shaded only to be thrown away, so the terrain is cut at the
		// sea surface (world z = 0, relative to the mirrored eye) before it is rasterized.
		const GLdouble sea_surface[4] = {0, 0, 1, eye.z};
		glClipPlane(GL_CLIP_PLANE0, sea_surface);
		glEnable(GL_CLIP_PLANE0);
	}
	f.translate(eye);
	clipmap->set_viewerpos(eye);
	// Seen from above, the water is drawn first and opaque: no ground below its lowest
	// trough can show through it.
	const double hidden_below =
		side > 0 ? double(gm->get_water()->get_wave_extent().low) : -std::numeric_limits<double>::infinity();
	clipmap->display(f, -eye, mirrored, side, hidden_below);
	glDisable(GL_CLIP_PLANE0);
	glPopMatrix();
}

void scene_page::draw_under_water_background(const colorf& light) const
{
	// The part of the far plane below the eye's horizon, in a deep sea green that darkens
	// downward: what the sea shows behind everything else under water.
	const matrix4t<double> inv =
		(matrix4t<double>::get_gl(GL_PROJECTION_MATRIX) * matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX)).inverse();
	const vector3t<double> ndc[4] = {{-1, -1, 0.99}, {1, -1, 0.99}, {1, 1, 0.99}, {-1, 1, 0.99}};
	std::vector<vector3t<double>> corners, kept;
	for (const auto& c : ndc)
		corners.push_back(inv * c);	// x, y, z of the homogeneous result, relative to the eye
	for (unsigned i = 0; i < 4; ++i) {
		const vector3t<double>& a = corners[i];
		const vector3t<double>& b = corners[(i + 1) % 4];
		if (a.z <= 0.001)
			kept.push_back(a);
		if ((a.z < -0.001 && b.z > 0.001) || (a.z > 0.001 && b.z < -0.001))
			kept.push_back(a + (b - a) * (a.z / (a.z - b.z)));
	}
	if (kept.size() < 3)
		return;
	primitives fan(GL_TRIANGLE_FAN, unsigned(kept.size()));
	double lowest = 0;
	for (const auto& p : kept)
		lowest = std::min(lowest, p.z);
	for (unsigned i = 0; i < kept.size(); ++i) {
		fan.vertices[i] = vector3t<float>(kept[i]);
		const float depth = lowest < 0 ? float(kept[i].z / lowest) : 0.0f;	// 0 at the horizon, 1 deepest
		const float f = 1.0f - 0.7f * depth;
		fan.colors[i] = color(colorf(0.06f * light.r * f, 0.32f * light.g * f, 0.36f * light.b * f, 1.0f));
	}
	glDisable(GL_DEPTH_TEST);
	fan.render();
	glEnable(GL_DEPTH_TEST);
}

void scene_page::draw(const camera& cam, double hour, pass_times* times)
{
	using clock = std::chrono::steady_clock;
	clock::time_point mark = clock::now();
	auto done = [&](pass p) {
		if (!times)
			return;
		glFinish();
		const clock::time_point now = clock::now();
		(*times)[p] += std::chrono::duration<double, std::milli>(now - mark).count();
		mark = now;
	};

	const vector3t<double> eye = cam.eye;
	water& w = *gm->get_water();
	const vector3 sun_dir = sun_direction(hour), moon_dir = moon_direction(hour);
	const colorf light = light_color(sun_dir);
	const vector3 light_dir = light_direction(hour);
	// The visual range follows the daylight: 10 km at night, 30 km by day.
	const double h = 2.0 * sun_dir.z;
	const double brightness = h > 1.0 ? 1.0 : (h >= 0.0 ? 0.2 + 0.8 * h : 0.2);
	const double dist = 5000.0 + 25000.0 * brightness;
	gm->set_max_view_distance(dist);
	const int side = w.get_height(vector2t<double>(eye.x, eye.y)) > eye.z ? -1 : 1;

	// What the interface does every frame before the view draws.
	const double t = gm->get_time();
	w.set_time(t);
	mycaustics->set_time(t);
	mysky->set_time(t);
	w.set_refraction_color(light);

	glEnable(GL_DEPTH_TEST);
	glEnable(GL_CULL_FACE);
	glCullFace(GL_BACK);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	set_projection(cam.fov_x, dist);
	load_camera_rotation(cam.bearing, cam.elevation);
	const class system& sys = system::instance();
	tan_half_fov.x = std::tan(0.5 * cam.fov_x * deg2rad);
	tan_half_fov.y = tan_half_fov.x * sys.get_res_y() / sys.get_res_x();

	// Sky colours and light.
	mysky->rebuild_colors(sun_dir * sun_distance_m, moon_dir * moon_distance_m, eye);
	const color horizon = mysky->get_horizon_color(*gm, eye);
	set_light(light_dir, light);
	done(sky_colours);

	// The mirrored scene into the reflection target.
	w.refltex_render_bind();
	const vector3t<double> mirrored_eye(eye.x, eye.y, -eye.z);
	glPushMatrix();
	glScalef(1, 1, -1);
	glCullFace(GL_FRONT);
	set_light(light_dir, light);
	mysky->display(light, mirrored_eye, dist, true);
	glPopMatrix();
	draw_terrain(mirrored_eye, true, side);
	glPushMatrix();
	glScalef(1, 1, -1);
	// Only what stands above the water may be mirrored: cut the hulls at the waterline, which
	// lies eye.z above the mirrored eye.
	const GLdouble waterline[4] = {0, 0, 1, -eye.z};
	glClipPlane(GL_CLIP_PLANE0, waterline);
	glEnable(GL_CLIP_PLANE0);
	draw_objects(mirrored_eye, false, true, mirrored_objects_max_dist_m);
	glDisable(GL_CLIP_PLANE0);
	glsl_shader_setup::use_fixed();
	// The particles' mirror images end where the ships' do: every particle is a draw of
	// its own, and the smoke of the whole convoy would cost as much again as in the main pass.
	particle::display_all(particles_in_view(mirrored_eye, mirrored_objects_max_dist_m), mirrored_eye, *gm, light);
	glCullFace(GL_BACK);
	glPopMatrix();
	w.refltex_render_unbind();
	// The water reads the reflection: wait here until it is drawn. Under the software
	// rasterizer, letting the reflection run on into the main pass makes the calling thread
	// do several times the work (the frame in bench/scene.cpp: about 80 ms this way, 150 to
	// 280 ms without; finishing between the other passes gains nothing more).
	glFinish();
	done(reflection);

	// Fog, and the foam of every ship in view.
	glFogi(GL_FOG_MODE, GL_EXP);
	const GLfloat fog_color[4] = {horizon.r / 255.0f, horizon.g / 255.0f, horizon.b / 255.0f, horizon.a / 255.0f};
	glFogfv(GL_FOG_COLOR, fog_color);
	glFogf(GL_FOG_DENSITY, fog_density);
	glHint(GL_FOG_HINT, GL_NICEST);
	glFogf(GL_FOG_START, float(0.75 * dist));
	glFogf(GL_FOG_END, float(dist));
	glEnable(GL_FOG);
	std::vector<water::ship_foam> foam_ships;
	auto add_foam = [&](const ship& s) {
		if (horizontal_distance(s.get_pos(), eye) < dist)
			foam_ships.push_back(s.get_foam());
	};
	for (const ship* s : gm->get_ships())
		add_foam(*s);
	for (const submarine* s : gm->get_submarines())
		add_foam(*s);
	set_projection(cam.fov_x, dist);
	w.compute_amount_of_foam_texture(t, eye, foam_ships);
	done(foam);

	// The main pass.
	set_projection(cam.fov_x, dist);
	glClearColor(0.015f, 0.01f, 0.055f, 0.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	set_light(light_dir, light);
	if (side > 0) {
		mysky->display(light, eye, dist, false);
	} else {
		glsl_shader_setup::default_col->use();
		draw_under_water_background(light);
		glCullFace(GL_FRONT);
		w.display(eye, dist, true);
		glCullFace(GL_BACK);
	}
	done(sky_dome);
	w.display(eye, dist, false);
	done(water_surface);
	draw_terrain(eye, false, side);
	done(land);
	draw_objects(eye, side < 0, false, dist);
	done(objects);
	glsl_shader_setup::use_fixed();
	particle::display_all(particles_in_view(eye, dist), eye, *gm, light);
	glDisable(GL_FOG);
	glsl_shader_setup::use_fixed();
	glActiveTexture(GL_TEXTURE0);
	done(particles);
}
