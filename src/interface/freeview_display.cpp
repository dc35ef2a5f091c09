#include "interface/freeview_display.h"

#include "interface/user_interface.h"
#include "land/geoclipmap.h"
#include "math/angle.h"
#include "math/vector4.h"
#include "ocean/caustics.h"
#include "ocean/particle.h"
#include "ocean/sky.h"
#include "ocean/water.h"
#include "render/postprocessor.h"
#include "render/primitives.h"
#include "render/shader.h"
#include "render/system.h"
#include "render/texture.h"
#include "resources/global_data.h"
#include "resources/model.h"
#include "vessels/depth_charge.h"
#include "vessels/gun_shell.h"
#include "vessels/submarine.h"
#include "vessels/torpedo.h"
#include "vessels/water_splash.h"
#include "world/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double deg2rad = std::numbers::pi / 180.0;

// The fog of every 3D view: exponential, thickening over the last quarter of the visual range.
constexpr float fog_density = 0.0005f;
constexpr double fog_start_share = 0.75;
// What the clear leaves where nothing is drawn: the night sky behind the stars, once the
// day's sky has faded, as an eye used to the dark sees it, a dark blue grey.
constexpr float clear_color[4] = {0.045f, 0.055f, 0.1f, 0.0f};
// The far window's corners: just short of the far plane, so the background polygon lies
// behind everything else without being clipped by it.
constexpr double background_ndc_z = 0.99;
// A corner of the far window closer than this to the eye's horizontal plane counts as on it.
constexpr double horizon_tolerance = 0.001;
// The picture behind the scene under water, from the texture folder, shared through the
// texture cache.
const char* const underwater_background_file = "underwater_background.png";
constexpr double view_min_elevation_deg = 0.0, view_max_elevation_deg = 180.0;

double horizontal_distance(const vector3t<double>& a, const vector3t<double>& b)
{
	return std::hypot(a.x - b.x, a.y - b.y);
}

void translate(const vector3t<double>& d)
{
	glTranslated(d.x, d.y, d.z);
}

/// Light 0's position (directional) and colours for the light colour c from dir (see
/// sky::light_direction): ambient from a twentieth of c at night to about a third with the sun
/// overhead, but never below the night sky's share of the night light.
void set_light(const vector3t<double>& sun_dir, const vector3t<double>& dir, const colorf& c)
{
	const double a = (std::max(sun_dir.z, -0.25) + 0.25) * 0.3 / 1.25 + 0.05;
	const colorf& n = freeview_display::night_light;
	const double s = freeview_display::night_ambient_share;
	const GLfloat pos[4] = {GLfloat(dir.x), GLfloat(dir.y), GLfloat(dir.z), 0};
	const GLfloat ambient[4] = {GLfloat(std::max(a * c.r, s * n.r)), GLfloat(std::max(a * c.g, s * n.g)),
				    GLfloat(std::max(a * c.b, s * n.b)), 1};
	const GLfloat diffuse[4] = {c.r, c.g, c.b, 1};
	glLightfv(GL_LIGHT0, GL_POSITION, pos);
	glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
	glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
	glLightfv(GL_LIGHT0, GL_SPECULAR, diffuse);
}

double now_ms()
{
	using clock = std::chrono::steady_clock;
	return std::chrono::duration<double, std::milli>(clock::now().time_since_epoch()).count();
}


}

// ---- projection

freeview_display::projection_data freeview_display::projection_data::usable() const
{
	projection_data p = *this;
	p.w = std::max(p.w, 1u);
	p.h = std::max(p.h, 1u);
	if (!(p.fov_x >= 1.0))
		p.fov_x = 1.0;
	p.fov_x = std::min(p.fov_x, 179.0);
	if (!(p.near_z > 0.0))
		p.near_z = 0.2;
	if (!(p.far_z > 2.0 * p.near_z))
		p.far_z = std::max(2.0 * p.near_z, 1000.0);
	return p;
}

const char* freeview_display::pass_name(unsigned p)
{
	static const char* const names[nr_of_passes] = {"sky_colours", "reflection", "foam",	"sky",		"water",
							 "terrain",	 "objects",	"particles", "post"};
	return p < nr_of_passes ? names[p] : "?";
}

// ---- building

freeview_display::freeview_display(user_interface& ui_) : user_display(ui_)
{
	game& gm = ui.get_game();
	if (const submarine* sub = dynamic_cast<const submarine*>(gm.get_player())) {
		eye_offset = sub->get_bridge_freeview_pos();
		const std::string& tower = sub->get_bridge_model_name();
		if (!tower.empty()) {
			conning_tower = std::make_unique<objcachet<model>::reference>(
				global_data::instance().get_modelcache(), tower);
			(*conning_tower)->register_layout(model::default_layout);
			(*conning_tower)->set_layout(model::default_layout);
		}
	}
	splashring = std::make_unique<objcachet<texture>::reference>(global_data::instance().get_texturecache(),
								       "splashring.png");
	add_loading_screen("conning tower model loaded");
}

freeview_display::~freeview_display()
{
	release_underwater_background();
	if (conning_tower)
		(*conning_tower)->unregister_layout(model::default_layout);
}

void freeview_display::leave()
{
	release_underwater_background();
}

const texture& freeview_display::hold_underwater_background() const
{
	if (!underwater_background) {
		objcachet<texture>& cache = global_data::instance().get_texturecache();
		underwater_background = cache.adopt(
			underwater_background_file,
			std::make_unique<texture>(cache.get_basedir() + underwater_background_file, texture::LINEAR, texture::CLAMP));
	}
	return *underwater_background;
}

void freeview_display::release_underwater_background() const
{
	if (underwater_background)
		global_data::instance().get_texturecache().unref(underwater_background);
	underwater_background = nullptr;
}

// ---- the frame

void freeview_display::display(game& gm) const
{
	pre_display(gm);
	draw_view(gm, get_viewpos(gm));
	post_display(gm);
}

void freeview_display::pre_display(game&) const {}

void freeview_display::post_display(game&) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

vector3t<double> freeview_display::get_viewpos(game& gm) const
{
	const sea_object* p = gm.get_player();
	if (!p)
		return eye_offset;
	// Aboard, the eye's place is one on the vessel (the bridge, the target sight): it turns
	// and rolls with her, so that it stays where it is on her whatever her heading.
	if (aboard && p == get_carrier(gm))
		return p->get_pos() + p->get_orientation().rotate(eye_offset);
	return p->get_pos() + eye_offset;
}

freeview_display::projection_data freeview_display::get_projection_data(game& gm) const
{
	const class system& sys = system::instance();
	projection_data pd;
	pd.w = sys.get_res_x();
	pd.h = sys.get_res_y();
	pd.fov_x = 70.0;
	pd.near_z = 0.2;
	pd.far_z = gm.get_max_view_distance();
	pd.fullscreen = true;
	return pd;
}

const sea_object* freeview_display::get_carrier(game& gm) const
{
	return gm.get_player();
}

void freeview_display::draw_terrain(const vector3t<double>& viewpos, bool mirrored, int side,
				    double hidden_below) const
{
	ui.draw_terrain(viewpos, mirrored, side, hidden_below);
}

void freeview_display::load_view_rotation(double tilt_deg, double bearing_deg, const sea_object* carrier)
{
	glLoadIdentity();
	glRotated(tilt_deg, 1, 0, 0);
	glRotated(bearing_deg, 0, 0, 1);
	if (carrier)
		carrier->get_orientation().rotation_matrix().transpose().multiply_gl();
}

void freeview_display::set_modelview_matrix(game& gm, const vector3t<double>& /*viewpos*/) const
{
	// Aboard, the bearing is relative to the carrier, which turns the view with it.
	const sea_object* carrier = aboard ? get_carrier(gm) : nullptr;
	load_view_rotation(-ui.get_elevation().whole_turns_off(),
			   (carrier ? ui.get_relative_bearing() : ui.get_absolute_bearing()).whole_turns_off(), carrier);
}

freeview_display::scene_light freeview_display::compute_light(game& gm, const vector3t<double>& viewpos) const
{
	// The sun's light fades to nothing after dusk; the moon and the stars still light the
	// scene, dark and blue, so that ships, sea and coast stay readable.
	const colorf sun = gm.compute_light_color(viewpos);
	const colorf c(std::max(sun.r, night_light.r), std::max(sun.g, night_light.g), std::max(sun.b, night_light.b),
		       sun.a);
	return {gm.compute_sun_pos(viewpos), gm.compute_moon_pos(viewpos), c};
}

void freeview_display::pass_done(pass p) const
{
	if (!pass_timer)
		return;
	glFinish();
	const double t = now_ms();
	(*pass_timer)[p] += t - pass_mark_ms;
	pass_mark_ms = t;
}

void freeview_display::draw_view(game& gm, const vector3t<double>& viewpos) const
{
	if (pass_timer)
		pass_mark_ms = now_ms();
	water* w = ui.get_water();
	sky* mysky = ui.get_sky();
	const projection_data pd = get_projection_data(gm).usable();
	const double dist = pd.far_z;
	// An eye exactly at the surface counts as above it.
	const double surface = w ? w->get_height(viewpos.xy()) : 0.0;
	const int side = surface > viewpos.z ? -1 : 1;

	// The view's projection first: the reflection and the foam are drawn with it too.
	glViewport(pd.x, pd.y, GLsizei(pd.w), GLsizei(pd.h));
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	system::gl_perspective_fovx(pd.fov_x, double(pd.w) / pd.h, pd.near_z, pd.far_z);
	glMatrixMode(GL_MODELVIEW);
	set_modelview_matrix(gm, viewpos);
	tan_half_fov_x = std::tan(0.5 * pd.fov_x * deg2rad);
	tan_half_fov_y = tan_half_fov_x * pd.h / pd.w;

	glEnable(GL_DEPTH_TEST);
	glEnable(GL_CULL_FACE);
	glCullFace(GL_BACK);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

	// Sky colours and light, pointed as the sky points it in its own passes.
	const scene_light light = compute_light(gm, viewpos);
	const vector3t<double> sun_dir = light.sun.normal();
	const vector3t<double> light_dir = sky::light_direction(sun_dir, light.moon.normal());
	color horizon(0, 0, 0, 0);
	if (mysky) {
		mysky->rebuild_colors(light.sun, light.moon, viewpos);
		horizon = mysky->get_horizon_color(gm, viewpos);
	}
	set_light(sun_dir, light_dir, light.color);
	// The sea's own colour in the same light as the rest of the scene.
	if (w)
		w->set_refraction_color(light.color);

	std::vector<sea_object*> objs = gm.get_player() ? gm.get_player()->get_visible_objects()
							 : std::vector<sea_object*>();
	// The player is never among what it sees; unless the eye rides on it, it is in the picture.
	const sea_object* carrier = aboard ? get_carrier(gm) : nullptr;
	if (sea_object* p = gm.get_player();
	    p && p != carrier && std::find(objs.begin(), objs.end(), p) == objs.end())
		objs.insert(objs.begin(), p);
	const scene_extras extras = gather_extras(gm, viewpos);
	pass_done(sky_colours);

	if (w)
		draw_reflection(gm, viewpos, objs, extras, light, dist, side, pd.w, pd.h);
	pass_done(reflection);

	glFogi(GL_FOG_MODE, GL_EXP);
	const GLfloat fog_color[4] = {horizon.r / 255.0f, horizon.g / 255.0f, horizon.b / 255.0f, horizon.a / 255.0f};
	glFogfv(GL_FOG_COLOR, fog_color);
	glFogf(GL_FOG_DENSITY, fog_density);
	glHint(GL_FOG_HINT, GL_NICEST);
	glFogf(GL_FOG_START, float(fog_start_share * dist));
	glFogf(GL_FOG_END, float(dist));
	glEnable(GL_FOG);

	if (w) {
		// The foam of the ships in sight, the player's own wake included. The vessel the eye
		// rides on is not drawn, so its hull foam would lie bare under the eye: only its wake.
		std::vector<water::ship_foam> foam_ships;
		auto add_foam = [&](const sea_object* o, bool hull) {
			const ship* s = dynamic_cast<const ship*>(o);
			if (s && !dynamic_cast<const torpedo*>(o) && horizontal_distance(s->get_pos(), viewpos) < dist) {
				foam_ships.push_back(s->get_foam());
				foam_ships.back().hull = hull;
			}
		};
		for (const sea_object* o : objs)
			add_foam(o, true);
		if (carrier && carrier == gm.get_player())
			add_foam(carrier, false);
		w->compute_amount_of_foam_texture(gm.get_time(), viewpos, foam_ships);
	}
	pass_done(foam);

	postprocessor::instance().render2texture();

	// The main pass. The post-processor may have moved the viewport to its own target.
	glViewport(pd.x, pd.y, GLsizei(pd.w), GLsizei(pd.h));
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	system::gl_perspective_fovx(pd.fov_x, double(pd.w) / pd.h, pd.near_z, pd.far_z);
	glMatrixMode(GL_MODELVIEW);

	glClearColor(clear_color[0], clear_color[1], clear_color[2], clear_color[3]);
	// Behind an overlay only its opening is drawn: the rest of the view, most of it water,
	// would be shaded only to be covered. The post-processor's own target takes the whole view.
	const bool opening = pd.open_w > 0 && pd.open_h > 0 && !postprocessor::bloom_enabled &&
			     !postprocessor::hdr_enabled;
	if (opening) {
		const int x0 = std::max(pd.x, pd.open_x), y0 = std::max(pd.y, pd.open_y);
		const int x1 = std::min(pd.x + int(pd.w), pd.open_x + int(pd.open_w));
		const int y1 = std::min(pd.y + int(pd.h), pd.open_y + int(pd.open_h));
		glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
		glEnable(GL_SCISSOR_TEST);
	} else if (!pd.fullscreen) {
		// An inset keeps the rest of the window as drawn before.
		glScissor(pd.x, pd.y, GLsizei(pd.w), GLsizei(pd.h));
		glEnable(GL_SCISSOR_TEST);
	}
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	if (!opening)
		glDisable(GL_SCISSOR_TEST);
	set_light(sun_dir, light_dir, light.color);

	if (side > 0) {
		if (mysky)
			mysky->display(light.color, viewpos, dist, false);
	} else {
		draw_underwater_background(light.color);
		if (w) {
			glCullFace(GL_FRONT);
			w->display(viewpos, dist, true);
			glCullFace(GL_BACK);
		}
	}
	pass_done(sky_dome);
	if (w)
		w->display(viewpos, dist, false);
	// Under the software rasterizer nothing is shaded before a flush: sky and sea, most of
	// the picture's pixels, are shaded by its threads while this one goes on with the
	// terrain, vessels and particles.
	glFlush();
	pass_done(water_surface);
	// Seen from above, the water is drawn first and opaque: no ground below its lowest trough
	// can show through it.
	const double hidden_below = side > 0 && w ? double(w->get_wave_extent().low)
						  : -std::numeric_limits<double>::infinity();
	draw_terrain(viewpos, false, side, hidden_below);
	pass_done(land);
	draw_objects(gm, viewpos, objs, extras, light.color, side < 0, false);

	if (aboard && draw_conning_tower && conning_tower) {
		if (carrier) {
			// Placed at the vessel's position, then turned with it: the model is in the
			// vessel's own frame.
			glPushMatrix();
			translate(carrier->get_pos() - viewpos);
			carrier->get_orientation().rotation_matrix().multiply_gl();
			(*conning_tower)->display(nullptr);
			glPopMatrix();
		}
	}

	glDisable(GL_FOG);
	glDisable(GL_SCISSOR_TEST);
	glsl_shader_setup::use_fixed();
	glActiveTexture(GL_TEXTURE0);
	pass_done(particles);
	postprocessor::instance().process();
	glsl_shader_setup::use_fixed();
	glActiveTexture(GL_TEXTURE0);
	glMatrixMode(GL_MODELVIEW);
	pass_done(post_processing);
}

void freeview_display::draw_reflection(game& gm, const vector3t<double>& viewpos,
				       const std::vector<sea_object*>& objects, const scene_extras& extras,
				       const scene_light& light, double max_view_dist, int side, unsigned view_w,
				       unsigned view_h) const
{
	water& w = *ui.get_water();
	w.refltex_render_bind(view_w, view_h);
	const vector3t<double> mirrored_eye(viewpos.x, viewpos.y, -viewpos.z);
	const vector3t<double> sun_dir = light.sun.normal();
	const vector3t<double> light_dir = sky::light_direction(sun_dir, light.moon.normal());

	glPushMatrix();
	glScalef(1, 1, -1);
	glCullFace(GL_FRONT);
	// Set under the mirror, so the mirrored faces are lit from the mirrored sun.
	set_light(sun_dir, light_dir, light.color);
	if (sky* s = ui.get_sky())
		s->display(light.color, mirrored_eye, max_view_dist, true);
	glPopMatrix();
	// The mirrored sky is shaded while the terrain, vessels and particles are set up (see the
	// main pass).
	glFlush();

	// Only the land above the sea is mirrored; the sea floor around the eye would fill most of
	// the picture, shaded only to be thrown away, so it is cut at the sea surface (world z 0)
	// before it is rasterized. The plane is given under the unmirrored rotation, where the
	// mirrored terrain's world height z lies at -(z + eye z).
	const GLdouble sea_surface[4] = {0, 0, -1, -viewpos.z};
	glClipPlane(GL_CLIP_PLANE0, sea_surface);
	glEnable(GL_CLIP_PLANE0);
	draw_terrain(mirrored_eye, true, side);
	glDisable(GL_CLIP_PLANE0);

	std::vector<sea_object*> near;
	for (sea_object* o : objects)
		if (o && horizontal_distance(o->get_pos(), viewpos) < mirrored_objects_max_dist_m)
			near.push_back(o);
	glPushMatrix();
	glScalef(1, 1, -1);
	draw_objects(gm, mirrored_eye, near, extras, light.color, false, true);
	glCullFace(GL_BACK);
	glPopMatrix();
	w.refltex_render_unbind();
	// The water reads the reflection: wait here until it is drawn. Under the software
	// rasterizer, letting the reflection run on into the main pass makes the calling thread
	// do several times the work.
	glFinish();
}

void freeview_display::draw_underwater_background(const colorf& light_color) const
{
	const texture& background = hold_underwater_background();
	// The far window's corners relative to the eye (the model-view holds no translation):
	// the inverse of projection x model-view on points just short of the far plane, taken
	// without the division, which gives directions of about unit length.
	const matrix4t<double> inv =
		(matrix4t<double>::get_gl(GL_PROJECTION_MATRIX) * matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX)).inverse();
	const vector4t<double> ndc[4] = {{-1, -1, background_ndc_z, 1},
					 {1, -1, background_ndc_z, 1},
					 {1, 1, background_ndc_z, 1},
					 {-1, 1, background_ndc_z, 1}};
	vector3t<double> corners[4];
	for (unsigned i = 0; i < 4; ++i) {
		const vector4t<double> c = inv * ndc[i];
		corners[i] = vector3t<double>(c.x, c.y, c.z);
	}
	// The part at or below the eye's horizontal plane, with the crossing points of the edges.
	std::vector<vector3t<double>> kept;
	for (unsigned i = 0; i < 4; ++i) {
		const vector3t<double>& a = corners[i];
		const vector3t<double>& b = corners[(i + 1) % 4];
		if (a.z <= horizon_tolerance)
			kept.push_back(a);
		if ((a.z < -horizon_tolerance && b.z > horizon_tolerance) ||
		    (a.z > horizon_tolerance && b.z < -horizon_tolerance))
			kept.push_back(a + (b - a) * (a.z / (a.z - b.z)));
	}
	if (kept.size() < 3)
		return;
	primitives fan(GL_TRIANGLE_FAN, unsigned(kept.size()), background);
	// The light colour tints the picture: the deep is dark at night as the rest.
	const color tint(colorf(light_color.r, light_color.g, light_color.b, 1.0f));
	for (unsigned i = 0; i < kept.size(); ++i) {
		const double len = kept[i].length();
		fan.vertices[i] = vector3t<float>(kept[i]);
		fan.colors[i] = tint;
		// Across the picture, the sine of the angle below the horizon: 0 at the horizon, 1
		// straight down.
		fan.texcoords[i] = vector2t<float>(len > 0 ? float(std::max(0.0, -kept[i].z / len)) : 0.0f, 0.5f);
	}
	glDisable(GL_DEPTH_TEST);
	fan.render();
	glEnable(GL_DEPTH_TEST);
}

// ---- objects

freeview_display::scene_extras freeview_display::gather_extras(game& gm, const vector3t<double>& viewpos)
{
	const sea_object* player = gm.get_player();
	scene_extras e;
	e.depth_charges = gm.visible_depth_charges(player);
	e.gun_shells = gm.visible_gun_shells(player);
	e.particles = gm.visible_particles(player);
	e.splashes = gm.visible_water_splashes(player);
	const vector3t<double> from = player ? player->get_pos() : viewpos;
	std::stable_sort(e.splashes.begin(), e.splashes.end(), [&](const water_splash* a, const water_splash* b) {
		return horizontal_distance(a->get_pos(), from) > horizontal_distance(b->get_pos(), from);
	});
	return e;
}

std::vector<particle*> freeview_display::particles_in_view(const std::vector<particle*>& all,
							   const vector3t<double>& viewpos, double max_dist) const
{
	// Every particle is a draw of its own, so those outside the view are left out here: a
	// sphere around each (its size as radius) against the side planes of the view, in eye
	// space under the current model-view (mirrored or not).
	const matrix4t<double> mv = matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX);
	const double nx = 1.0 / std::sqrt(1.0 + tan_half_fov_x * tan_half_fov_x);
	const double ny = 1.0 / std::sqrt(1.0 + tan_half_fov_y * tan_half_fov_y);
	std::vector<particle*> pts;
	for (particle* p : all) {
		if (!p || horizontal_distance(p->get_pos(), viewpos) >= max_dist)
			continue;
		const vector3t<double> e = mv * (p->get_pos() - viewpos);
		const double r = std::max(p->get_width(), p->get_height());
		const double ahead = -e.z;
		if (ahead < -r || (ahead * tan_half_fov_x - std::abs(e.x)) * nx < -r ||
		    (ahead * tan_half_fov_y - std::abs(e.y)) * ny < -r)
			continue;
		pts.push_back(p);
	}
	return pts;
}

void freeview_display::draw_objects(game& gm, const vector3t<double>& viewpos,
				    const std::vector<sea_object*>& objects, const scene_extras& extras,
				    const colorf& light_color, bool under_water, bool mirrored) const
{
	const caustics* cst = ui.get_caustics();
	const texture* caustic_map = under_water && cst ? cst->get_map() : nullptr;
	const sea_object* carrier = aboard ? get_carrier(gm) : nullptr;

	// Vessels. In the reflection only what stands above the water may show: the hulls are cut
	// at the waterline, which lies -viewpos.z (the real eye's height) above the mirrored eye.
	if (mirrored) {
		const GLdouble waterline[4] = {0, 0, 1, viewpos.z};
		glClipPlane(GL_CLIP_PLANE0, waterline);
		glEnable(GL_CLIP_PLANE0);
	}
	for (const sea_object* o : objects) {
		if (!o || o == carrier)
			continue;
		const bool is_torpedo = dynamic_cast<const torpedo*>(o) != nullptr;
		if (is_torpedo && (!draw_underwater_weapons || mirrored))
			continue;
		glPushMatrix();
		translate(o->get_pos() - viewpos);
		if (dynamic_cast<const ship*>(o))
			o->get_orientation().rotation_matrix().multiply_gl();
		if (mirrored)
			o->display_mirror_clip();
		else
			o->display(caustic_map);
		glPopMatrix();
	}
	if (mirrored)
		glDisable(GL_CLIP_PLANE0);

	// Depth charges; in the reflection only while still in the air.
	if (draw_underwater_weapons) {
		for (const depth_charge* dc : extras.depth_charges) {
			if (mirrored && dc->get_pos().z < 0)
				continue;
			glPushMatrix();
			translate(dc->get_pos() - viewpos);
			glRotated(-dc->get_heading().whole_turns_off(), 0, 0, 1);
			dc->display(caustic_map);
			glPopMatrix();
		}
	}
	// Gun shells turn themselves into their flight direction.
	for (const gun_shell* gs : extras.gun_shells) {
		if (mirrored && gs->get_pos().z < 0)
			continue;
		glPushMatrix();
		translate(gs->get_pos() - viewpos);
		gs->display();
		glPopMatrix();
	}
	if (!mirrored)
		pass_done(pass::objects);

	glsl_shader_setup::use_fixed();
	// The particles' mirror images end where the vessels' do: the smoke of a whole convoy
	// would cost as much again as in the main pass.
	particle::display_all(particles_in_view(extras.particles, viewpos,
						mirrored ? mirrored_objects_max_dist_m : gm.get_max_view_distance()),
			      viewpos, gm, light_color);

	// Water splashes, farthest from the player first (they are blended).
	if (!extras.splashes.empty()) {
		glDepthMask(GL_FALSE);
		for (const water_splash* s : extras.splashes) {
			glPushMatrix();
			translate(s->get_pos() - viewpos);
			if (mirrored)
				s->display_mirror_clip();
			else
				s->display();
			glPopMatrix();
		}
		glDepthMask(GL_TRUE);
	}
}

// ---- input

void freeview_display::process_input(game& gm, const SDL_Event& event)
{
	// The camera's axes in world coordinates: the rows of its rotation.
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	set_modelview_matrix(gm, vector3t<double>());
	const matrix4t<double> m = matrix4t<double>::get_gl(GL_MODELVIEW_MATRIX);
	glPopMatrix();
	const vector4t<double> r0 = m * vector4t<double>(1, 0, 0, 0), r1 = m * vector4t<double>(0, 1, 0, 0),
			       r2 = m * vector4t<double>(0, 0, 1, 0);
	// Columns of m read as vectors give its rows' entries: row i = (r0[i], r1[i], r2[i]).
	const vector3t<double> right(r0.x, r1.x, r2.x), up(r0.y, r1.y, r2.y), forward(-r0.z, -r1.z, -r2.z);

	auto move_eye = [&](const vector3t<double>& d) {
		eye_offset += d;
		const double len = eye_offset.length();
		if (len > max_eye_offset_m)
			eye_offset = eye_offset * (max_eye_offset_m / len);
	};

	switch (event.type) {
	case SDL_MOUSEMOTION:
		if (event.motion.state & SDL_BUTTON_LMASK) {
			ui.add_bearing(mouse_turn_deg * event.motion.xrel);
			// Never over the zenith or under the nadir, where the view would turn upside down.
			const double e = ui.get_elevation().raw();
			const double to = std::clamp(e - mouse_turn_deg * event.motion.yrel, view_min_elevation_deg,
						     view_max_elevation_deg);
			if (e >= view_min_elevation_deg && e <= view_max_elevation_deg)
				ui.add_elevation(to - e);
			else
				ui.add_elevation(-mouse_turn_deg * event.motion.yrel);
		}
		break;
	case SDL_MOUSEBUTTONDOWN:
		if (event.button.button == SDL_BUTTON_WHEELUP)
			move_eye(forward * eye_step_m);
		else if (event.button.button == SDL_BUTTON_WHEELDOWN)
			move_eye(forward * -eye_step_m);
		break;
	case SDL_KEYDOWN:
		switch (event.key.keysym.sym) {
		case SDLK_KP2:
			move_eye(forward * eye_step_m);
			break;
		case SDLK_KP8:
			move_eye(forward * -eye_step_m);
			break;
		case SDLK_KP4:
			move_eye(right * -eye_step_m);
			break;
		case SDLK_KP6:
			move_eye(right * eye_step_m);
			break;
		case SDLK_KP1:
			move_eye(up * -eye_step_m);
			break;
		case SDLK_KP3:
			move_eye(up * eye_step_m);
			break;
		case SDLK_KP5:
			if (const sea_object* p = gm.get_player()) {
				const vector3t<double> pos = p->get_pos();
				std::printf("%f %f %f\n", pos.x, pos.y, pos.z);
			}
			break;
		case SDLK_w:
			if (geoclipmap* g = ui.get_geoclipmap())
				g->wireframe = !g->wireframe;
			break;
		default:
			break;
		}
		break;
	default:
		break;
	}
}
