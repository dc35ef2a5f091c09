// The base of everything the game simulates on, above or under the sea: ships, submarines,
// torpedoes, airplanes, depth charges, gun shells and water splashes. It is a rigid body
// (position, orientation, linear and angular momentum, mass, inertia tensor) stepped by an
// explicit integrator from the force and torque its subclass supplies, with the values
// derived from that state (velocities, heading, turn rates); it carries the object's alive
// stage, its four sensors, its AI, its target and what its sensors detected, and its link to
// a shared model with the skin layout to draw it in.
//
// Frames: world x east, y north, z up (sea surface z = 0); body x starboard, y forward, z up.
// The orientation turns body into world coordinates. Angles in degrees, heading 0 north and
// clockwise.
//
// The surprise: the rotation step turns by the full angle |w| dt in the quaternion's scalar
// and vector parts, not by half of it, so an object turns twice as fast as its angular
// velocity says. The ships' steering and turning constants were tuned against exactly this.
#pragma once

#include "foundation/countrycodes.h"
#include "foundation/date.h"
#include "foundation/objcache.h"
#include "math/angle.h"
#include "math/matrix3.h"
#include "math/polygon.h"
#include "math/quaternion.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "vessels/sonar.h"

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class ai;
class game;
class model;
class sensor;
class texture;
class xml_elem;

class sea_object
{
public:
	/// The sensor slots.
	enum sensor_system : unsigned {
		lookout_system = 0,
		radar_system = 1,
		passive_sonar_system = 2,
		active_sonar_system = 3,
		last_sensor_system = 4
	};

	/// The life cycle: alive -> (inactive ->) dead -> dead for one more step -> defunct,
	/// after which the game deletes the object.
	enum alive_stage : unsigned {
		defunct = 0,
		dead_second_step = 1,
		dead = 2,
		inactive = 3,	// e.g. sinking: still simulated and still a valid reference
		alive = 4
	};

	/// Thrown by simulate() of an object that is no longer alive or inactive.
	class is_dead_exception : public std::runtime_error
	{
	public:
		is_dead_exception() : std::runtime_error("dead!") {}
	};

	/// One skin a specification offers, valid for some regions, countries and days.
	struct skin_variant
	{
		std::string name;			// layout name at the model
		std::list<std::string> regions;		// empty: any region
		std::list<std::string> countries;	// country code names; empty: any country
		date from, until;			// days, both included
	};

	/// From the root element of a specification file ("classification", "mass",
	/// "description", "sensors"); the model comes from the model cache.
	sea_object(game& gm, const xml_elem& spec);
	/// From a model file name alone (shells, depth charges, splashes): no sensors, no
	/// country, the model's default skin, mass = volume x 1100.
	sea_object(game& gm, const std::string& modelname);
	virtual ~sea_object();
	sea_object(const sea_object&) = delete;
	sea_object& operator=(const sea_object&) = delete;

	// ---- physics

	/// Gravity alone: F.z = -9.806 x mass; subclasses add buoyancy, thrust and drag.
	virtual void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const;
	/// One step: death stages, target and detection lists, then the integrator.
	virtual void simulate(double delta_t);
	/// Recomputes velocities, heading and turn rates from the state.
	void compute_helper_values();

	// ---- sensors and what they found

	/// Takes ownership of `s` for a slot (deleting the old one); an index above 3 is ignored
	/// and `s` is not taken.
	virtual void set_sensor(sensor_system ss, sensor* s);
	virtual sensor* get_sensor(sensor_system ss);
	virtual const sensor* get_sensor(sensor_system ss) const;
	/// Model cross-section area (m^2) seen from a viewer position; 0 without a model.
	virtual double get_cross_section(const vector2t<double>& viewer) const;
	/// How visible the object is to lookouts and radar: the cross section (single precision).
	virtual double surface_visibility(const vector2t<double>& viewer) const;
	/// The least and the greatest surface_visibility from any viewer as the object is now.
	struct visibility_bounds
	{
		double least = 0.0, greatest = 0.0;
		bool known = false;	// when false, only surface_visibility itself tells
	};
	/// Lets a sensor decide a target far beyond or well within its reach without the bearing
	/// and the table; from the model's table here. Whoever overrides surface_visibility
	/// overrides this too, if only to report the bounds unknown.
	virtual visibility_bounds surface_visibility_bounds() const;
	/// Whether simulate() refreshes the detection lists (once a second).
	virtual bool detect_other_sea_objects() const { return false; }
	virtual const std::vector<sea_object*>& get_visible_objects() const { return visible_objects; }
	virtual const std::vector<sea_object*>& get_radar_objects() const { return radar_objects; }
	virtual const std::vector<sonar_contact>& get_sonar_objects() const { return sonar_objects; }
	/// Own noise that deafens the object's sonars: 0 here.
	virtual double get_noise_factor() const { return 0.0; }
	/// Where its engines are heard: 0.3 of the length behind the position along the heading.
	virtual vector2t<double> get_engine_noise_source() const;

	// ---- saved state

	virtual void save(xml_elem& parent) const;
	virtual void load(const xml_elem& parent);
	/// What makes the physical state unusable, or "" when it is sound: a value that is not
	/// finite or out of the ranges below, an orientation that is no rotation. Saving refuses
	/// what loading refuses with this one test, so no save is written that cannot be loaded.
	std::string state_fault() const;

	/// Bounds of a sound state: far beyond any map, m; faster than any shell flies, m/s; and
	/// a turn about any axis, degrees/s.
	static constexpr double largest_coordinate_m = 1e8;
	static constexpr double largest_speed_ms = 2000.0;
	static constexpr double largest_turn_rate_degs = 3600.0;

	// ---- life cycle

	/// Description of a detail level: 0 far, 1 medium, anything else near.
	virtual std::string get_description(unsigned detail) const;
	/// Kills the object (true); ships weigh the hit instead.
	virtual bool damage(const vector3t<double>& fromwhere, unsigned strength);
	/// Takes `s` as target only when it is non-null and alive.
	virtual void set_target(sea_object* s);
	/// Percent: 100 when dead, else 0.
	virtual unsigned calc_damage() const;
	/// Alive or dead (second step) -> inactive; `error` from dead or defunct.
	virtual void set_inactive();
	/// Any stage but defunct -> dead; `error` from defunct.
	virtual void kill();
	virtual bool is_defunct() const { return alive_stat == defunct; }
	virtual bool is_dead() const { return alive_stat == dead || alive_stat == dead_second_step; }
	virtual bool is_inactive() const { return alive_stat == inactive; }
	virtual bool is_alive() const { return alive_stat == alive; }
	/// Other objects may still point at it: alive or inactive.
	virtual bool is_reference_ok() const { return alive_stat == alive || alive_stat == inactive; }

	// ---- state

	virtual vector3t<double> get_pos() const { return position; }
	virtual vector3t<double> get_velocity() const { return velocity; }
	virtual vector3t<double> get_local_velocity() const { return local_velocity; }
	virtual quaterniont<double> get_orientation() const { return orientation; }
	/// Forward speed (body y), m/s.
	virtual double get_speed() const { return local_velocity.y; }
	/// Degrees per second about body z, x and y.
	virtual double get_turn_velocity() const { return turn_velocity; }
	virtual double get_pitch_velocity() const { return pitch_velocity; }
	virtual double get_roll_velocity() const { return roll_velocity; }
	virtual double get_depth() const { return -position.z; }
	virtual float get_width() const { return size3d.x; }
	virtual float get_length() const { return size3d.y; }
	virtual float get_height() const { return size3d.z; }
	/// As computed, in [-90, 270) degrees; read it through angle::value() for one turn.
	virtual angle get_heading() const { return heading; }
	virtual ai* get_ai() { return myai.get(); }
	virtual sea_object* get_target() { return target; }
	virtual const sea_object* get_target() const { return target; }
	double get_mass() const { return mass; }
	alive_stage get_alive_stage() const { return alive_stat; }
	countrycode get_country() const { return country; }
	party get_party() const { return myparty; }
	bool is_invulnerable() const { return invulnerable; }

	// ---- set-up of new games and the mission editor (the simulation never calls these)

	virtual void manipulate_position(const vector3t<double>& newpos) { position = newpos; }
	/// Forward speed in m/s; the other body velocity components are kept.
	virtual void manipulate_speed(double localforwardspeed);
	/// Turns the object to a heading about z, keeping its body-frame velocity.
	virtual void manipulate_heading(angle hdg);
	virtual void manipulate_invulnerability(bool v) { invulnerable = v; }

	// ---- model and skin

	/// Whether the object has a model (and so a hull to touch and voxels to flood).
	bool has_model() const { return mymodel != nullptr; }
	/// `error` without a model.
	model& get_model();
	const model& get_model() const;
	const std::string& get_specfilename() const { return specfilename; }
	const std::string& get_modelname() const { return modelname; }
	const std::string& get_skin_layout() const { return skin_name; }
	const std::list<skin_variant>& get_skin_variants() const { return skin_variants; }
	const std::string& get_skin_regioncode() const { return skin_regioncode; }
	countrycode get_skin_country() const { return skin_country; }
	const date& get_skin_date() const { return skin_date; }
	/// Draws the model in the object's skin (nothing without a model).
	virtual void display(const texture* caustic_map = nullptr) const;
	virtual void display_mirror_clip() const;
	/// Switches to another layout: unregisters the old one at the model, registers the new.
	virtual void set_skin_layout(const std::string& layout);
	/// The first variant valid for the stored region, country and date; else the default.
	std::string compute_skin_name() const;
	/// Picks one of the variants valid on `d` at random (rand15) and stores the day with
	/// region "NN" and no country; without a valid variant the default layout.
	void set_random_skin_name(const date& d);

	// ---- collision response (world frame)

	/// Velocity of the body point p: v + w x (p - position).
	vector3t<double> compute_linear_velocity(const vector3t<double>& p) const;
	/// 1/m + n.((Iw^-1 (r x n)) x r), r = p - position: this body's share of the impulse
	/// denominator for a contact at p with unit normal n.
	double compute_collision_response_value(const vector3t<double>& p, const vector3t<double>& n) const;
	/// Linear momentum += J, angular momentum += (p - position) x J.
	void apply_collision_impulse(const vector3t<double>& p, const vector3t<double>& impulse);
	/// Voxel indices of the box around polygons (world coordinates) in the model's voxel grid;
	/// returns the number of voxels in the box, 0 when it is empty.
	unsigned get_min_max_voxel_index_for_polyset(const std::vector<polygon_t<double>>& polys,
						      vector3i& voxmin, vector3i& voxmax) const;

	// ---- helpers

	/// Removes, in place and keeping the order, every entry that is not a valid reference.
	static void compress(std::vector<sea_object*>& vec);
	static void compress(std::list<sea_object*>& lst);
	/// Map coordinates of a position: whole degrees and rounded minutes of |x| and |y| with
	/// 40030173.59 m to the full circle, minutes 0 to 59 (a rounded 60 carries into the
	/// degree); the flags tell negative x (west) and y (south).
	static void meters2degrees(double x, double y, bool& west, unsigned& degx, unsigned& minx,
				   bool& south, unsigned& degy, unsigned& miny);
	static void degrees2meters(bool west, unsigned degx, unsigned minx, bool south, unsigned degy,
				   unsigned miny, double& x, double& y);

	static constexpr double earth_perimeter_m = 40030173.59;
	static constexpr double gravity_ms2 = 9.806;

protected:
	/// Moves a dead object one stage on (dead, dead second step, defunct) and throws
	/// `is_dead_exception` for every stage but alive or inactive: a step of a dead object
	/// does nothing else.
	void pass_dead_stages();

	/// Takes the model `cachename` from the model cache and derives size, mass (from the
	/// specification's "mass" when given, else volume x density) and inertia. Without a
	/// model only the mass is set. `error` naming `where` when the mass is not positive.
	void take_model(const std::string& cachename, double density_kg_m3, const xml_elem* spec,
			const std::string& where);

	game& gm;
	// One reference of the model cache; a member, so that a construction that fails half-way
	// still gives it back.
	std::unique_ptr<objcachet<model>::reference> model_ref;
	std::string specfilename;	// "identifier" of the specification; empty for model-name objects
	std::string modelname;
	model* mymodel = nullptr;	// model_ref's model, null without a model
	std::list<skin_variant> skin_variants;
	std::string skin_regioncode;
	countrycode skin_country = UNKNOWNCOUNTRY;
	date skin_date;
	std::string skin_name;	// registered at the model while not empty

	vector3t<double> position;		// m, world
	vector3t<double> linear_momentum;	// kg m/s, world
	quaterniont<double> orientation;	// body -> world
	vector3t<double> angular_momentum;	// world
	double mass = 1.0;			// kg
	double mass_inv = 1.0;
	matrix3 inertia_tensor = matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0);	// body frame
	matrix3 inertia_tensor_inv = matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0);

	// Derived by compute_helper_values.
	vector3t<double> velocity;		// m/s, world
	double turn_velocity = 0;		// degrees/s about body z
	double pitch_velocity = 0;		// about body x
	double roll_velocity = 0;		// about body y
	angle heading;
	vector3t<double> local_velocity;	// body frame; y is the forward speed

	vector3t<float> size3d;	// width (x), length (y), height (z), m
	alive_stage alive_stat = alive;
	std::array<std::unique_ptr<sensor>, last_sensor_system> sensors;
	std::string descr_near, descr_medium, descr_far;
	std::unique_ptr<ai> myai;
	sea_object* target = nullptr;	// not owned
	bool invulnerable = false;
	countrycode country = UNKNOWNCOUNTRY;
	party myparty = UNKNOWNPARTY;
	double detection_timer = 0;	// s until the detection lists are refreshed
	std::vector<sea_object*> visible_objects;
	std::vector<sea_object*> radar_objects;
	std::vector<sonar_contact> sonar_objects;
	/// The count of objects gone invalid when the two lists above were last cleared of them;
	/// no_count when they may hold such objects whatever the count says.
	static constexpr unsigned long no_count = ~0ul;
	unsigned long lists_cleared_at = no_count;

private:
	/// How many objects have stopped being valid references: a step clears its detection
	/// lists of such objects only when this moved, since walking them asks every listed
	/// object its state (a convoy's escorts each list most of the convoy).
	static inline std::atomic<unsigned long> references_dropped{0};
	/// World angular velocity (rad/s) from the angular momentum.
	vector3t<double> world_angular_velocity() const;
};
