// The 3D scene around the player: sky, sun and moon, the sea with its reflection, the terrain,
// every vessel the player sees, depth charges, gun shells, particles and water splashes, with
// fog and the optional bloom/HDR post-processing. On its own it is the outside camera that the
// user flies around the submarine; it is also the base of every other 3D view (the torpedo
// camera inset, the bridge, the UZO and the periscope), which change its flags, its eye, its
// projection and its 2D overlays through the virtual operations below. draw_view and
// draw_objects are the one place that draws the scene.
//
// Everything is drawn relative to the eye: the model-view matrix holds the camera's rotation
// only, and each object is placed at its position minus the eye's, so that single-precision
// GL keeps centimetres hundreds of kilometres from the map's origin.
//
// The surprise: the player never appears in its own list of visible objects, so the outside
// camera adds it (a view aboard leaves it out, as the eye sits inside it).
#pragma once

#include "interface/user_display.h"

#include "foundation/objcache.h"
#include "math/color.h"
#include "math/matrix4.h"
#include "math/vector3.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

class depth_charge;
class gun_shell;
class model;
class particle;
class sea_object;
class texture;
class water_splash;

class freeview_display : public user_display
{
public:
	/// A view's viewport (window pixels, origin bottom left), field of view and planes.
	struct projection_data
	{
		int x = 0, y = 0;
		unsigned w = 0, h = 0;
		double fov_x = 70.0;	///< horizontal, degrees
		double near_z = 0.2, far_z = 30000.0;	///< m
		bool fullscreen = true;	///< the viewport is the whole window
		/// Where the view shows through the opaque overlay drawn over it afterwards (window
		/// pixels, origin bottom left): nothing else of the viewport is drawn. Zero size
		/// (the default): all of it.
		int open_x = 0, open_y = 0;
		unsigned open_w = 0, open_h = 0;

		/// The same with every value a perspective can be built from: at least one pixel
		/// each way, a field of view between 1 and 179 degrees, a positive near plane and a
		/// far plane beyond it.
		projection_data usable() const;
	};

	/// The passes of one frame, in their order, for measuring the frame.
	enum pass : unsigned { sky_colours, reflection, foam, sky_dome, water_surface, land, objects, particles,
			       post_processing, nr_of_passes };
	static const char* pass_name(unsigned p);
	using pass_times = std::array<double, nr_of_passes>;	///< milliseconds per pass

	/// The player must be a submarine for the eye's offset and the conning tower (another
	/// player gets neither). Takes the conning-tower model and the splash ring texture from
	/// the caches; their load failures pass on.
	explicit freeview_display(user_interface& ui);
	~freeview_display() override;

	/// pre_display, draw_view at get_viewpos, post_display.
	void display(game& gm) const override;
	/// Mouse and keypad: turns the shared view direction and moves the eye; consumes nothing.
	void process_input(game& gm, const SDL_Event& event) override;
	/// Drops the under-water background (loaded again when the eye next goes under water).
	void leave() override;

	/// Before the scene; nothing here.
	virtual void pre_display(game& gm) const;
	/// The whole window, 70 degrees, from 0.2 m to the game's visual range.
	virtual projection_data get_projection_data(game& gm) const;
	/// Loads the camera's rotation alone (never a translation): the interface's elevation and
	/// bearing, aboard also the inverse of the carrier's orientation.
	virtual void set_modelview_matrix(game& gm, const vector3t<double>& viewpos) const;
	/// After the scene: the interface's message lines.
	virtual void post_display(game& gm) const;
	/// What the player sees besides the vessels, gathered once a frame for both the
	/// reflection and the main pass. The splashes are ordered farthest from the player first
	/// (they are blended).
	struct scene_extras
	{
		std::vector<depth_charge*> depth_charges;
		std::vector<gun_shell*> gun_shells;
		std::vector<particle*> particles;
		std::vector<water_splash*> splashes;
	};
	/// The extras gm shows its player now; without a player the splashes are ordered from
	/// viewpos.
	static scene_extras gather_extras(game& gm, const vector3t<double>& viewpos);
	/// The vessels of `objects`, then the extras' depth charges, gun shells, particles and
	/// splashes, all relative to `viewpos`. under_water: with the caustic light; mirrored: the
	/// reflection pass (the current model-view mirrors z; only what is above the water shows).
	void draw_objects(game& gm, const vector3t<double>& viewpos, const std::vector<sea_object*>& objects,
			  const scene_extras& extras, const colorf& light_color, bool under_water, bool mirrored) const;
	/// The whole scene seen from viewpos: reflection, sky or under-water background, water,
	/// terrain, objects, conning tower, post-processing.
	void draw_view(game& gm, const vector3t<double>& viewpos) const;
	/// The player's position plus the eye's offset; aboard the offset is in the player's own
	/// frame (turned with her), else in world axes.
	virtual vector3t<double> get_viewpos(game& gm) const;

	/// With `times` set, each pass of draw_view waits for the GL and adds its milliseconds.
	void measure_passes(pass_times* times) { pass_timer = times; }

	const vector3t<double>& get_eye_offset() const { return eye_offset; }
	/// The under-water background picture while it is held, else null.
	const texture* get_underwater_background() const { return underwater_background; }
	bool holds_underwater_background() const { return underwater_background != nullptr; }

	/// Farthest the user can fly the eye from the player, m: beyond it the boat is lost in
	/// the fog, and far beyond, single precision loses the scene.
	static constexpr double max_eye_offset_m = 3000.0;
	/// How far one wheel notch or keypad press moves the eye, m.
	static constexpr double eye_step_m = 15.0;
	/// Degrees of view turn per unit of mouse motion.
	static constexpr double mouse_turn_deg = 0.5;
	/// Vessels farther than this from the eye are left out of the reflection, m.
	static constexpr double mirrored_objects_max_dist_m = 1000.0;
	/// The least light of the scene: moon and starlight once the sun's has gone, as an eye
	/// used to the dark sees them, in the blue of night vision.
	static constexpr colorf night_light{0.30f, 0.35f, 0.48f, 1.0f};
	/// At night the light comes from the whole sky, not from the moon alone: at least this
	/// share of the night light falls on every surface, turned toward the moon or not.
	static constexpr double night_ambient_share = 0.5;

protected:
	/// Where the scene's light comes from, relative to the eye.
	struct scene_light
	{
		vector3t<double> sun, moon;	///< positions relative to the viewer, m
		colorf color;			///< the light's colour
	};
	/// The game's sun, moon and light colour at viewpos. A view that shows a fixed hour
	/// places them itself.
	virtual scene_light compute_light(game& gm, const vector3t<double>& viewpos) const;
	/// The vessel the view rides on when `aboard` (its orientation turns the view and it is
	/// not drawn): the player here.
	virtual const sea_object* get_carrier(game& gm) const;
	/// The terrain seen from viewpos under the current matrices (see
	/// user_interface::draw_terrain): the interface's, which the views share.
	virtual void draw_terrain(const vector3t<double>& viewpos, bool mirrored, int side,
				  double hidden_below = -std::numeric_limits<double>::infinity()) const;

	/// Loads the view's rotation alone: tilt_deg about the x axis, then bearing_deg about the
	/// z axis, then, with a carrier, the inverse of its orientation (the view turns with it).
	/// The degrees are given as GL takes them (whole turns already off, see
	/// angle::whole_turns_off).
	static void load_view_rotation(double tilt_deg, double bearing_deg, const sea_object* carrier);

	/// The under-water background picture, "underwater_background.png" of the texture
	/// folder, taken through the texture cache when first needed; its load failure passes on.
	const texture& hold_underwater_background() const;
	/// Drops the under-water background picture (loaded again when next needed).
	void release_underwater_background() const;

	vector3t<double> eye_offset;	///< added to the player's position, world axes, m
	bool aboard = false;
	bool draw_underwater_weapons = true;	///< torpedoes and depth charges are drawn
	bool draw_conning_tower = false;	///< only together with aboard

private:
	/// The mirrored scene into the water's reflection texture, at the view's size of
	/// view_w x view_h pixels.
	void draw_reflection(game& gm, const vector3t<double>& viewpos, const std::vector<sea_object*>& objects,
			     const scene_extras& extras, const scene_light& light, double max_view_dist, int side,
			     unsigned view_w, unsigned view_h) const;
	/// The part of the far plane below the eye's horizon, in the deep sea's colours.
	void draw_underwater_background(const colorf& light_color) const;
	/// Those of `all` that may show in the view of the current model-view, nearer than
	/// max_dist (horizontally).
	std::vector<particle*> particles_in_view(const std::vector<particle*>& all, const vector3t<double>& viewpos,
						 double max_dist) const;
	/// Adds the time since the last mark to `p` when measuring.
	void pass_done(pass p) const;

	std::unique_ptr<objcachet<model>::reference> conning_tower;	// null without a model
	std::unique_ptr<objcachet<texture>::reference> splashring;	// water splashes draw with it
	mutable texture* underwater_background = nullptr;	// a texture cache entry, while the eye was under water
	mutable double tan_half_fov_x = 0.7, tan_half_fov_y = 0.5;	// of the frame being drawn
	pass_times* pass_timer = nullptr;
	mutable double pass_mark_ms = 0;
};
