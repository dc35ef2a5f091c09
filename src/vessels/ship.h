// The powered surface vessel, and the base of the submarine and the torpedo: a sea object
// with a ship class, a tonnage, an engine order (throttle), one rudder with a course
// controller, fuel, smoke sources, a fire, deck guns, water in each voxel of its hull, a
// trail of past positions and an acoustic signature. Built from the ship part of its
// specification file on top of the common part.
//
// Where things live: construction, saved state and the getters in ship.cpp; rudder, engine
// orders and the course controller in ship_steering.cpp; the forces of buoyancy, drag,
// thrust and rudder in ship_physics.cpp; the step, damage, fire, sinking and the trail in
// ship_damage.cpp.
//
// The surprise: a ship floats by its model's voxels alone. Each voxel carries its share of
// the ship's mass and buoys by how deep its centre lies, so trim, heel and sinking all come
// from the same loop; a ship without a model gets neither buoyancy nor weight from it. On
// waves the sea under each stretch of a hull is taken as the plane that fits the waves there,
// and the voxels buoy in pairs of neighbours along the hull.
#pragma once

#include "math/angle.h"
#include "math/bv_tree.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "ocean/water.h"
#include "vessels/sea_object.h"
#include "vessels/sonar.h"

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class fire_particle;

class ship : public sea_object
{
public:
	/// Ship classes ("type" of the specification's "classification").
	enum ship_class : int { warship = 0, escort = 1, merchant = 2, submarine_class = 3, torpedo_class = 4 };

	/// Engine orders below 1 (above 0 the throttle is a speed in knots).
	enum throttle_code : int {
		stop = 0, aheadflank = -1, aheadfull = -2, aheadhalf = -3, aheadslow = -4, aheadlisten = -6,
		aheadsonar = -5, reverse = -7, reversehalf = -8, reversefull = -9
	};

	/// Bits of the course controller's state (0: no course held).
	enum head_to_bits : int { turn_port = 1, turn_starboard = 2, hold_side = 4, full_rudder = 8 };

	/// A rudder or dive plane in the ship's frame. A positive angle turns a ship to starboard.
	struct generic_rudder
	{
		vector3t<double> pos;		// m, ship frame
		bool is_dive_plane = false;	// the force acts along the up axis instead of sideways
		double max_angle = 40;		// degrees
		double area = 4;		// m^2
		double max_turn_speed = 10;	// degrees/s
		double angle = 0;		// current deflection, degrees
		double to_angle = 0;		// ordered deflection, degrees

		/// Swings toward to_angle by at most max_turn_speed dt.
		void simulate(double delta_t);
		/// -sin(angle): the side force per unit of flow.
		double deflect_factor() const;
		/// cos(angle): the share of the screw's thrust that passes the rudder.
		double bypass_factor() const;
		/// Adds the rudder's force and torque (ship frame) for the local velocity, the water
		/// density and the screw thrust; returns the thrust that passes it.
		double compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque,
						const vector3t<double>& local_velocity, double density,
						double thrust) const;
	};

	struct gun_barrel
	{
		double load_time_remaining = 0;	// s
		angle last_elevation;
		angle last_azimuth;
	};

	struct gun_turret
	{
		unsigned shells_remaining = 0;
		unsigned shell_capacity = 0;
		double initial_velocity = 0;	// m/s
		int max_declination = 0;	// degrees, lowest elevation
		int max_inclination = 0;	// degrees, highest elevation
		double time_to_man = 0;		// s
		double time_to_unman = 0;	// s
		bool is_manned = false;
		double manning_timer = 0;	// s left of a manning change, 0 when none
		double shell_damage = 0;
		int exclusion_radius_start = 0;	// degrees from the bow counted towards port
		int exclusion_radius_end = 0;
		double calibre = 0;		// mm
		std::vector<gun_barrel> barrels;
	};

	/// One record of the position trail: where the ship was, its heading as the unit vector
	/// (sin h, cos h), the game time then and its forward speed.
	struct prev_pos
	{
		vector2t<double> pos;	// m
		vector2t<double> dir;
		double time = 0;	// s
		double speed = 0;	// m/s
	};

	struct smoke_source
	{
		unsigned type = 0;		// 1 funnel smoke, 2 escort smoke
		vector3t<double> pos;		// m, ship frame
	};

	/// From the root element of a specification: the common part, then classification,
	/// tonnage, motion, smoke, AI, fuel and turrets. `error` naming the file for an unknown
	/// ship or AI type or a missing element.
	ship(game& gm, const xml_elem& spec);
	~ship() override;

	// ---- step and forces

	void simulate(double delta_t) override;
	/// Draw the model with this ship's propellers and rudders: ships of one type share one
	/// model, so each sets its own pose before it is drawn.
	void display(const texture* caustic_map = nullptr) const override;
	void display_mirror_clip() const override;
	/// Buoyancy and weight per voxel, drag, thrust, rudder and turning drag (world frame).
	void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const override;
	/// Ships keep their lists of what they see, pick up on radar and hear.
	bool detect_other_sea_objects() const override { return true; }
	/// The hull's bounding-volume tree, vertices and orientation (no translation) for the
	/// collision test.
	bv_tree::param compute_bv_tree_params() const;

	// ---- steering and propulsion

	virtual void steering_logic();
	/// Unused by the ship's own motion; kept for the vessels derived from it.
	virtual double get_turn_accel_factor() const { return 20000.0; }
	virtual double get_turn_drag_coeff() const { return 1.0; }
	/// Half the cross-section seen from abeam, m^2.
	virtual double get_turn_drag_area() const;
	/// consumption_a (exp(throttle speed / consumption_t) - 1).
	virtual double get_fuel_consumption_rate() const;
	virtual void calculate_fuel_factor(double delta_t);
	virtual bool causes_spray() const { return true; }
	/// Turns to a course: direction < 0 to port, > 0 to starboard, 0 the shorter way; hard
	/// is full rudder.
	virtual void head_to_course(const angle& course, int direction = 0, bool hard = false);
	/// When no course is held, takes up the last ordered course (after placing, the heading
	/// the ship was placed on) the shorter way with half rudder; a held course stays as it is.
	void hold_course();
	/// Manual rudder: +-1 half, +-2 full, 0 amidships; ends any held course.
	virtual void set_rudder(double order);
	virtual void set_throttle(int thr) { throttle = thr; }
	virtual int get_throttle() const { return throttle; }
	/// The speed the throttle orders, m/s.
	virtual double get_throttle_speed() const;
	/// The acceleration the throttle orders, m/s^2: (speed / max_speed)^2 max_accel, signed.
	virtual double get_throttle_accel() const;
	/// The screws cavitate from 0.75 of the maximum speed on.
	virtual bool screw_cavitation() const;
	virtual double get_rudder_pos() const { return rudder.angle; }
	/// Also holds the new heading as the ordered course, with the controller idle.
	void manipulate_heading(angle hdg) override;
	/// Bearing (degrees, 0 north) and range (m) to another object.
	std::pair<angle, double> bearing_and_range_to(const sea_object& other) const;
	/// The target's angle on the bow in (-180, 180] from its bearing and heading.
	static angle estimate_angle_on_the_bow(const angle& target_bearing, const angle& target_heading);

	// ---- damage, fire and sinking

	/// Damage states of the bow, midship and stern sections after a hit.
	static constexpr unsigned damaged_state = 2, wrecked_state = 4;
	/// A hit at a world position: floods the voxels within strength / 10 m and either sinks
	/// the ship (true) or leaves it damaged. A sinking or dead ship takes no more hits (false).
	bool damage(const vector3t<double>& fromwhere, unsigned strength) override;
	/// Percent: 100 when a section is wrecked, else 15 per damage step, at most 100.
	unsigned calc_damage() const override;
	virtual void sink();
	/// Sets a living ship on fire: a new fire (owned by the game) replaces the one it had.
	virtual void ignite();
	/// The fire goes out with the ship, so that no fire burns on where it went down.
	void kill() override;
	const fire_particle* get_fire() const { return myfire; }
	/// Writes what ended the ship into the log, once: a later call for the same end adds
	/// nothing. The game tells an end that nothing told with a line of its own.
	void log_loss(const std::string& line);
	bool loss_logged() const { return loss_told; }

	// ---- trail and noise

	/// Adds a trail record once the ship has moved 5 m from the newest one.
	virtual void remember_position(double time);
	virtual const std::list<prev_pos>& get_previous_positions() const { return previous_positions; }
	/// What the water's hull and wake foam needs of this ship.
	water::ship_foam get_foam() const;
	/// Throttle speed over maximum speed: 1 at flank, negative astern.
	double get_noise_factor() const override;
	virtual const noise_signature& get_noise_signature() const { return noise_sig; }

	// ---- guns (what the ship's data gives; firing belongs to the guns)

	virtual bool has_guns() const { return !gun_turrets.empty(); }
	virtual double max_gun_range() const { return maximum_gun_range; }
	virtual void gun_manning_changed(bool) {}
	const std::list<gun_turret>& get_gun_turrets() const { return gun_turrets; }
	// Manning, aiming and firing: ship_guns.cpp.
	/// Orders the crew to the guns: false when there are none, they are manned or a change runs.
	virtual bool man_guns();
	/// Orders the crew away: false when there are no guns, they are unmanned or a change runs.
	virtual bool unman_guns();
	/// Whether the first turret is manned (asked of ships with guns).
	virtual bool is_gun_manned() const;
	virtual unsigned num_shells_remaining() const;
	/// Fires every ready barrel at a position; the status code of ship_guns.h.
	virtual int fire_shell_at(const vector2t<double>& target);
	virtual int fire_shell_at(const sea_object& target);
	/// Builds the shared ballistics table of a muzzle velocity (m/s) unless it exists.
	static void fill_dist_angle_relation_map(double initial_velocity);
	/// Raises maximum_gun_range to the range of a velocity's table.
	void calc_max_gun_range(double initial_velocity);
	/// The elevation of the table entry with the smallest distance not below `range`; false
	/// beyond the table.
	static bool calculate_gun_angle(double range, angle& elevation, double initial_velocity);
	/// Whether a direction seen from the bow, counted towards port, lies in the turret's blind
	/// sector.
	bool is_target_in_blindspot(const gun_turret* turret, angle a) const;
protected:
	/// Starts a manning change of the first turret that takes `duration_s`.
	void begin_manning_change(double duration_s);
public:

	// ---- what it is

	virtual int get_class() const { return shipclass; }
	virtual bool has_smoke() const { return !smoke_sources.empty(); }
	virtual unsigned get_tonnage() const { return tonnage; }
	virtual double get_fuel_level() const { return fuel_level; }
	virtual double get_turn_rate() const { return turn_rate; }
	/// m/s; a submerged submarine answers with its own limit.
	virtual double get_max_speed() const { return max_speed; }
	double get_max_accel() const { return max_accel; }
	/// The AI the specification asks for: -1 none, else an ai::types value.
	int get_spec_ai_type() const { return spec_ai_type; }
	const std::vector<float>& get_voxel_flooding() const { return voxel_flooding; }
	const std::list<smoke_source>& get_smoke_sources() const { return smoke_sources; }
	unsigned get_bow_damage() const { return bow_damage; }
	unsigned get_midship_damage() const { return midship_damage; }
	unsigned get_stern_damage() const { return stern_damage; }

	// ---- saved state

	void save(xml_elem& parent) const override;
	void load(const xml_elem& parent) override;

	static constexpr double knots_to_ms = 1852.0 / 3600.0;
	static constexpr double water_density_kg_m3 = 1000.0;
	/// Water that floods in per second once a ship sinks, kg/s.
	static constexpr double sinking_flooding_kg_s = 40000.0;
	/// A sinking ship is gone for good at this depth, m (z).
	static constexpr double sunk_depth_m = -200.0;
	/// One trail record per this distance run, m; at most this many records.
	static constexpr double trail_step_m = 5.0;
	static constexpr std::size_t max_trail_records = 60;

protected:
	/// What the ship takes from its model: the flooding per voxel, the hull's water capacity,
	/// the screw and rudder objects and the rudder's place at the stern.
	void init_model_parts();
	/// The flooding step of a sinking ship: water spreads into the voxels and fills them.
	void simulate_flooding(double delta_t);
	/// Bow spray and funnel smoke for this step.
	void emit_particles(double delta_t);
	/// The element "steering": the engine order, the rudder and the course controller, all
	/// that decides where the ship steers next.
	void save_steering(xml_elem& parent) const;
	void load_steering(const xml_elem& steering);

	unsigned tonnage = 0;		// gross register tons
	int throttle = 0;		// engine order, see get_throttle_speed
	generic_rudder rudder;
	int head_to_fixed = 0;		// course controller bits, 0 = no course held
	angle head_to;			// ordered course
	double turn_rate = 0;		// from the specification, read by the AI
	double max_accel = 1.0;		// m/s^2 at full order
	double max_speed = 10.0;	// m/s
	double max_rev_speed = 0;	// m/s; stored only
	unsigned stern_damage = 0, midship_damage = 0, bow_damage = 0;	// 0 none .. 4 wrecked
	double fuel_level = 0;
	double consumption_a = 0, consumption_t = 1;	// no consumption without a "fuel" element
	unsigned fuel_capacity = 0;	// stored only
	noise_signature noise_sig;
	std::list<prev_pos> previous_positions;	// newest first
	int shipclass = warship;
	/// The water in each voxel of the hull (kg per model voxel), to change it: marks the hull
	/// as one that may hold water.
	std::vector<float>& flooding()
	{
		holds_water_mark = true;
		return voxel_flooding;
	}
	/// Whether some voxel was ever given water.
	bool may_hold_water() const { return holds_water_mark; }
	double flooding_speed = 0;	// kg/s
	double max_water_mass = 0;	// kg of water that fills the whole hull
	std::list<smoke_source> smoke_sources;
	fire_particle* myfire = nullptr;	// owned by the game's particle list
	bool gun_manning_is_changing = false;
	std::list<gun_turret> gun_turrets;
	double maximum_gun_range = 0;	// m
	int spec_ai_type = -1;
	unsigned propeller_1_id, propeller_2_id, rudder_1_id, rudder_2_id;	// model objects or no_object
	double propeller_angle = 0;	// degrees; turns only while the engine runs
	/// Sets the moving parts of the shared model to this ship's pose.
	virtual void pose_model() const;

	/// The voxels' part of the forces, world frame relative to the ship's position: the
	/// vertical force (N) of buoyancy, weight and flooding, and its torque (N m, z = 0). On a
	/// sea with waves the water under each stretch of the hull is the plane that fits the
	/// wave heights at a coarse grid of points over it best, and the voxels buoy in pairs of
	/// neighbours along the hull (ship_physics.cpp).
	void compute_voxel_force_and_torque(double& force_z, vector3t<double>& torque) const;

private:
	/// The model's voxels as the buoyancy loop wants them (ship_physics.cpp): in structure of
	/// arrays, with per block the box of the centres and the sums that give the forces of a
	/// block wholly under or above water at once.
	struct buoyancy_blocks;
	/// The blocks of the current model's voxels, made on first use and again when the model
	/// changes.
	const buoyancy_blocks& get_buoyancy_blocks() const;
	mutable std::shared_ptr<const buoyancy_blocks> buoyancy;
	std::vector<float> voxel_flooding;	// kg of water per model voxel; changed through flooding()
	/// False while no voxel was ever given water: the buoyancy then need not read them all
	/// every step, which for a convoy is a large part of what the step reads.
	bool holds_water_mark = false;
	bool loss_told = false;	// not saved: a loaded game's log starts anew
};

/// What a vessel is called in messages, the logbook and the sink records: the first sentence
/// of its near description (its name or class, "Type VIIC"), without the long text that
/// follows; the medium description when the near one has no short first sentence.
std::string vessel_name(const sea_object& o);
