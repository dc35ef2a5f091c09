#include "support/scene_page.h"

#include "support/world_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "land/geoclipmap.h"
#include "land/terrain.h"
#include "ocean/caustics.h"
#include "ocean/particle.h"
#include "ocean/sky.h"
#include "ocean/water.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "vessels/submarine.h"
#include "world/ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
/// The sea of the page. The checks of its pictures (the burning ship's hull between the
/// crests from the low camera beside it, the periscope's mark under its target) hold on this
/// one; on some other seas a crest or the ship's motion moves them out of their bounds.
constexpr unsigned page_sea_seed = 4;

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

// What the game's views use: the near plane.
constexpr double near_z_m = 0.2;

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

// The day of every picture: midsummer 1941.
double page_day_start()
{
	return date(1941, 6, 21, 0, 0, 0).get_linear_time();
}

// The page's game clock reads as local solar time at the convoy, whose longitude puts it a
// quarter of an hour behind the prime meridian.
double convoy_longitude_hours()
{
	return convoy_centre.x / metres_per_degree / 15.0;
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
		mywater = std::make_unique<water>(t, ws, page_sea_seed);
	}
	~page_game() override
	{
		// The particles go before the ships whose fires they are.
		particles.clear();
	}
	/// Nothing ends the page's game: the player need not see anything.
	bool is_editor() const override { return true; }
	/// The page shows every particle; the view leaves out what lies outside the picture.
	std::vector<particle*> visible_particles(const sea_object*) const override
	{
		const ptrvector<particle>& all = get_particles();
		return std::vector<particle*>(all.begin(), all.end());
	}
	void set_clock(double t) { time = t; }

	/// Steps the world for `seconds`; the game's step lays the vessels' wake trails.
	void run(double seconds) { simulate(seconds); }
};

/// A convoy ship held in formation: no AI steers it (the escorts' would hunt the U-boat and
/// the merchants' would zig-zag out of the pictures).
class page_ship : public ship
{
public:
	page_ship(game& gm_, const xml_elem& spec) : ship(gm_, spec) { myai.reset(); }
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

	/// The page's U-boat sees every other vessel and every running torpedo, whatever the
	/// light: the pictures show the whole convoy.
	const std::vector<sea_object*>& get_visible_objects() const override
	{
		seen.clear();
		for (ship* s : gm.get_ships())
			seen.push_back(s);
		for (submarine* s : gm.get_submarines())
			if (s != this)
				seen.push_back(s);
		for (torpedo* t : gm.get_torpedoes())
			if (t && t->is_reference_ok())
				seen.push_back(t);
		return seen;
	}

private:
	mutable std::vector<sea_object*> seen;
};

/// The interface of the page's views: the shared scene parts (sky, caustics, particle
/// textures, terrain renderer) without the windows, the panel and the coast map.
class scene_page::page_interface : public user_interface
{
public:
	page_interface(game& gm_, terrain<short>& ground, const vector3t<double>& viewer)
		: user_interface(gm_, without_graphics)
	{
		mycaustics = std::make_unique<caustics>();
		mysky = std::make_unique<class sky>(gm_.get_time());
		particle::init();
		mygeoclipmap = std::make_unique<geoclipmap>(10, 7, ground);
		mygeoclipmap->set_viewerpos(viewer);
	}
	~page_interface() override { particle::deinit(); }

	void look(double bearing_deg, double elevation_deg)
	{
		bearing_is_relative = false;
		bearing = angle(bearing_deg);
		// The interface's elevation is 90 looking level.
		elevation = angle(90.0 + elevation_deg);
	}
};

/// The game's free view from the page's camera at the page's hour: the eye, field of view and
/// light are the page's, the rest is the game's.
class scene_page::page_view : public freeview_display
{
public:
	explicit page_view(user_interface& ui_) : freeview_display(ui_) {}

	void show(const camera& c, double h)
	{
		cam = c;
		hour = h;
	}
	vector3t<double> get_viewpos(game&) const override { return cam.eye; }
	projection_data get_projection_data(game& gm_) const override
	{
		projection_data pd = freeview_display::get_projection_data(gm_);
		pd.fov_x = cam.fov_x;
		pd.near_z = near_z_m;
		return pd;
	}
	/// No messages over the page.
	void post_display(game&) const override {}

protected:
	scene_light compute_light(game&, const vector3t<double>&) const override
	{
		return {sun_direction(hour) * sun_distance_m, moon_direction(hour) * moon_distance_m,
			light_color(sun_direction(hour))};
	}

private:
	camera cam;
	double hour = 12.0;
};

// ---- building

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
	const double start = page_day_start() + 12.0 * 3600.0;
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

	const std::string dir = get_data_dir() + "maps/terrain/";
	myterrain = std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11);
	ui = std::make_unique<page_interface>(*gm, *myterrain, uboat().get_pos());
	view = std::make_unique<page_view>(*ui);
}

scene_page::~scene_page()
{
	view.reset();
	ui.reset();
	myterrain.reset();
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
		auto s = std::make_unique<page_ship>(*gm, spec.first_child());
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
				    "<sensors><sensor type=\"lookout\"/></sensors>\n"
				    "<tonnage value=\"769\"/>\n"
				    "<motion maxspeed=\"17\" maxrevspeed=\"7\" acceleration=\"0.1\" turnrate=\"1\">"
				    "<submerged maxspeed=\"7.6\" safedepth=\"200\" maxdepth=\"250\"/></motion>\n"
				 // The outside view's place: behind and above the boat.
				 << submarine_spec_parts("<bridge><camera/><uzo/><freeview x=\"0\" y=\"-40.26\" z=\"9.36\"/></bridge>\n")
				 << "</ovix-ship>\n";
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

void scene_page::draw(const camera& cam, double hour, pass_times* times)
{
	water& w = *gm->get_water();
	const vector3 sun_dir = sun_direction(hour);
	const colorf light = light_color(sun_dir);
	// The visual range follows the daylight: 10 km at night, 30 km by day.
	const double h = 2.0 * sun_dir.z;
	const double brightness = h > 1.0 ? 1.0 : (h >= 0.0 ? 0.2 + 0.8 * h : 0.2);
	gm->set_max_view_distance(5000.0 + 25000.0 * brightness);

	// What the interface does every frame before the view draws, and the page's own light
	// under the water.
	ui->set_time(gm->get_time());
	w.set_refraction_color(light);

	view->show(cam, hour);
	ui->look(cam.bearing, cam.elevation);
	view->measure_passes(times);
	view->display(*gm);
	view->measure_passes(nullptr);
}

// ---- the game and the interface

test_game& scene_page::get_game()
{
	return *gm;
}

user_interface& scene_page::get_interface()
{
	return *ui;
}

void scene_page::look(double bearing, double elevation)
{
	ui->look(bearing, elevation);
}

void scene_page::set_game_hour(double hour)
{
	gm->set_clock(page_day_start() + (hour - convoy_longitude_hours()) * 3600.0);
	gm->compute_max_view_dist();
}

void scene_page::run(double seconds)
{
	gm->run(seconds);
}

std::vector<ship*> scene_page::ships() const
{
	return std::vector<ship*>(gm->get_ships().begin(), gm->get_ships().end());
}
