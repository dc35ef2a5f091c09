// The diving boat: a ship with ballast and trim tanks, a bow and a stern dive plane with an
// automatic depth controller, a small dive state machine, torpedo tubes and reserve places,
// a battery for the electric motors, a periscope and a snorkel; it owns its torpedo data
// computer and its hydrophone operator. Built from its specification file (the ship part
// plus the elements below "motion/submerged", "depths", "torpedoes", "battery", "bridge" and
// "tanks").
//
// Where things live: construction, the tube filling, the step and the saved state in
// submarine.cpp; tanks, planes, depth steering, periscope and snorkel in
// submarine_diving.cpp; the torpedo places, transfers and launching in submarine_tubes.cpp;
// battery, fuel, speed limit, signatures and depth-charge damage in submarine_battery.cpp.
//
// The surprise: the water in the tanks is not a part of the boat's mass. It is added for the
// duration of the ship's step only, so gravity and the integrator see the heavier boat while
// the mass that is saved and compared against the displaced water stays the dry one.
#pragma once

#include "math/angle.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "vessels/ship.h"
#include "vessels/sonar_operator.h"
#include "vessels/tdc.h"
#include "vessels/torpedo.h"

#include <string>
#include <utility>
#include <vector>

class date;
class depth_charge;

class submarine : public ship
{
public:
	/// Dive states (saved as these numbers).
	enum dive_states : unsigned {
		surfaced = 0,
		preparing_to_dive = 1,
		submerged = 2,
		crash_diving = 3,
		preparing_to_crash_dive = 4
	};

	/// Where a torpedo place lies (0: no place).
	enum torpedo_location : unsigned {
		no_location = 0,
		bow_tube = 1,
		stern_tube = 2,
		bow_reserve = 3,
		stern_reserve = 4,
		bow_deck_reserve = 5,
		stern_deck_reserve = 6
	};

	/// One torpedo place, a tube or a reserve place.
	struct stored_torpedo
	{
		enum st_status : unsigned { st_empty = 0, st_reloading = 1, st_unloading = 2, st_loaded = 3 };

		std::string specfilename;	// torpedo specification id, empty for none
		torpedo::setup setup;
		double temperature = 15;	// degrees Celsius
		unsigned status = st_empty;
		unsigned associated = 0;	// the other place of a running transfer
		double remaining_time = 0;	// s until the transfer ends
		angle addleadangle;

		stored_torpedo() = default;
		/// A loaded place of a torpedo type (the game is not used).
		stored_torpedo(game& gm, const std::string& type);
		void save(xml_elem& parent) const;
		void load(const xml_elem& parent);
	};

	/// A ballast or trim tank; its water weighs 1000 kg per m^3.
	struct tank
	{
		enum types : unsigned { trim = 0, ballast = 1 };

		unsigned tank_type = trim;
		double volume = 0;		// m^3
		double fill_rate = 0;		// m^3/s while the flood valve is open
		vector3t<double> pos;		// m, hull frame
		double fill = 0;		// m^3 of water
		bool flood_valve = false;	// shut

		/// Floods while the valve is open, up to the volume.
		void simulate(double delta_t);
		void set_flood_valve(bool open) { flood_valve = open; }
		/// Blows out up to `amount` m^3, shuts the valve and returns what found no water.
		double push_air_inside(double amount);
		void save(xml_elem& parent) const;
		void load(const xml_elem& parent);
	};

	/// One part of the boat for the damage-control station: a box relative to the model's
	/// bounding box (0..1 per axis) and a damage level (below 0 not counted, 0 intact, 1 gone).
	struct part
	{
		std::string name;
		vector3t<double> p1, p2;
		double status = 0;
	};

	/// From the root element of its specification: the ship part, then the boat's own
	/// elements. `xml_elem_error` for a missing element, `error` naming the file for a bad tank
	/// type or a place count beyond what a boat can carry.
	submarine(game& gm, const xml_elem& spec);
	~submarine() override;

	// ---- step, forces, saved state

	void simulate(double delta_t) override;
	/// The ship's forces plus the dive planes' and the tank water's torque (world frame).
	void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const override;
	void save(xml_elem& parent) const override;
	void load(const xml_elem& parent) override;
	/// Takes a living target and feeds the torpedo data computer with it.
	void set_target(sea_object* s) override;

	// ---- what others see and hear of it

	/// Lookouts and radar: the cross section near the surface, the periscope and snorkel
	/// between 10 m and periscope depth, nothing deeper.
	double surface_visibility(const vector2t<double>& viewer) const override;
	visibility_bounds surface_visibility_bounds() const override;
	/// Echo strength an active sonar at `viewer` receives: the cross section / 700, nothing
	/// down to 2 m depth, growing to full strength at 10 m.
	virtual float sonar_visibility(const vector2t<double>& viewer) const;
	/// A submarine's sonars are never deafened by its own noise, and passive sonars that
	/// weigh the target's noise hear nothing of it.
	double get_noise_factor() const override { return 0.0; }

	// ---- drive, battery and fuel

	/// Diesel: fuel, and the battery recharges; electric: the battery drains.
	void calculate_fuel_factor(double delta_t) override;
	/// Electric drive: the submerged top speed; diesel: the surface one (half on snorkel).
	double get_max_speed() const override;
	/// Charge fraction per second at the ordered speed.
	virtual double get_battery_consumption_rate() const;
	virtual double get_battery_recharge_rate() const;
	virtual bool is_electric_engine() const { return electric_engine; }
	/// 0..1.
	virtual double get_battery_level() const { return battery_level; }
	void gun_manning_changed(bool is_manned) override;
	virtual bool has_deck_gun() { return has_guns(); }

	// ---- damage

	/// Killed inside the lethal radius; parts within the damage radius are hurt.
	virtual void depth_charge_explosion(const depth_charge& dc);
	/// The same for a charge going off at a world position.
	void explosion_at(const vector3t<double>& where);
	virtual const std::vector<part>& get_damage_status() const { return damage_status; }
	/// Lethal and damage radius of a charge for a boat at z (m, negative below the surface).
	static double lethal_radius(double z) { return 120.0 + 0.4 * z; }
	static double damage_radius(double z) { return 480.0 + 1.6 * z; }

	// ---- depth

	virtual bool is_submerged() const { return dive_state == submerged; }
	unsigned get_dive_state() const { return dive_state; }
	/// Ordered depth, m below the surface.
	double get_dive_to_depth() const { return -dive_to; }
	bool is_permanent_dive() const { return permanent_dive; }
	virtual double get_max_depth() const { return max_depth; }
	virtual double get_periscope_depth() const { return periscope_depth; }
	virtual double get_snorkel_depth() const { return snorkel_depth; }
	virtual double get_alarm_depth() const { return alarm_depth; }
	/// Automatic diving to d metres; 0 surfaces.
	virtual void dive_to_depth(unsigned d);
	/// For a boat put under water when a game is built: it starts as one that dived there,
	/// submerged on its motors, its ballast flooded to what the hull displaces, holding the
	/// present depth with level planes. On the surface nothing changes.
	void start_submerged();
	/// Floods every ballast tank down to 80 % of the alarm depth (from the surface).
	virtual void crash_dive();
	/// Both planes at x of their maximum angle (-1 hard up .. 1 hard down); below 0.001 and
	/// not negative: hold the present depth automatically.
	virtual void set_planes_to(double x);
	virtual void set_bow_depth_rudder(double x);
	virtual void set_stern_depth_rudder(double x);
	/// Degrees.
	virtual double get_bow_rudder() const { return bow_depth_rudder.angle; }
	virtual double get_stern_rudder() const { return stern_depth_rudder.angle; }
	virtual void depth_steering_logic();
	virtual void ballast_tank_control_logic(double delta_t);
	/// Blows up to `amount` m^3 out of the ballast tanks, first tanks first; returns the part
	/// that found no water.
	double push_air_to_ballast_tanks(double amount);
	const std::vector<tank>& get_tanks() const { return tanks; }
	/// kg of water in all tanks after the last step.
	double get_mass_flooded_tanks() const { return mass_flooded_tanks; }

	// ---- periscope and snorkel

	virtual void scope_up() { scope_to_level(1.0f); }
	virtual void scope_down() { scope_to_level(0.0f); }
	/// 0 down .. 1 up.
	virtual void scope_to_level(float level);
	virtual float get_scope_raise_level() const { return scope_raise_level; }
	virtual bool is_scope_up() const { return scope_raise_level >= 0.8f; }
	/// False and nothing done without a snorkel or below snorkel depth.
	virtual bool set_snorkel_up(bool up);
	virtual bool snorkel_up() { return set_snorkel_up(true); }
	virtual bool snorkel_down() { return set_snorkel_up(false); }
	virtual bool is_snorkel_up() const { return snorkelup; }
	virtual bool has_snorkel() const { return snorkel_fitted; }

	// ---- torpedoes

	/// Loads every place with the torpedoes in use at a date.
	virtual void init_fill_torpedo_tubes(const date& d);
	/// The six types in use at a date: bow tube, bow tube alternatives, stern, deck.
	static std::vector<std::string> torpedo_types_at(const date& d);
	virtual unsigned get_nr_of_bow_tubes() const { return number_of_places[0]; }
	virtual unsigned get_nr_of_stern_tubes() const { return number_of_places[1]; }
	virtual unsigned get_nr_of_bow_reserve() const { return number_of_places[2]; }
	virtual unsigned get_nr_of_stern_reserve() const { return number_of_places[3]; }
	virtual unsigned get_nr_of_bow_deckreserve() const { return number_of_places[4]; }
	virtual unsigned get_nr_of_stern_deckreserve() const { return number_of_places[5]; }
	/// Half-open index ranges of the place groups.
	std::pair<unsigned, unsigned> get_bow_tube_indices() const { return group_range(0); }
	std::pair<unsigned, unsigned> get_stern_tube_indices() const { return group_range(1); }
	std::pair<unsigned, unsigned> get_bow_reserve_indices() const { return group_range(2); }
	std::pair<unsigned, unsigned> get_stern_reserve_indices() const { return group_range(3); }
	std::pair<unsigned, unsigned> get_bow_deckreserve_indices() const { return group_range(4); }
	std::pair<unsigned, unsigned> get_stern_deckreserve_indices() const { return group_range(5); }
	/// The torpedo_location of place n.
	unsigned get_location_by_tubenr(unsigned n) const;
	/// A tube (n below the number of tubes); `error` otherwise.
	virtual stored_torpedo& get_torp_in_tube(unsigned n);
	virtual const stored_torpedo& get_torp_in_tube(unsigned n) const;
	const std::vector<stored_torpedo>& get_torpedoes() const { return stored_torpedoes; }
	/// Whether tube n (0..5) holds a loaded torpedo.
	bool is_tube_ready(unsigned n) const;
	/// Seconds to move a torpedo between two places.
	virtual double get_torp_transfer_time(unsigned from, unsigned to) const;
	virtual double get_bow_reload_time() const { return transfer_times[0]; }
	virtual double get_stern_reload_time() const { return transfer_times[1]; }
	virtual double get_bow_deck_reload_time() const { return transfer_times[2]; }
	virtual double get_stern_deck_reload_time() const { return transfer_times[3]; }
	virtual double get_bow_stern_deck_transfer_time() const { return transfer_times[4]; }
	/// Starts moving a loaded torpedo to an empty place.
	virtual void transfer_torpedo(unsigned from, unsigned to);
	/// Fires tube `tube` (below 0: the first loaded tube facing the target) on a valid
	/// solution of the data computer; whether a torpedo left the boat.
	/// Gives the computer the running speed and range of the torpedo loaded in place `nr`,
	/// as it would run with its settings (the tube chosen for the next shot); an empty place
	/// changes nothing.
	void aim_tdc_with_tube(unsigned nr);
	virtual bool launch_torpedo(int tube, sea_object* target);

	// ---- crew and equipment

	virtual tdc& get_tdc() { return TDC; }
	virtual const tdc& get_tdc() const { return TDC; }
	virtual const sonar_operator& get_sonarman() const { return sonarman; }
	/// 0 KDB, 1 GHG, 2 BG.
	virtual unsigned get_hearing_device_type() const { return hearing_device_type; }
	/// The hydrophone in service at a date.
	static unsigned hearing_device_at(const date& d);
	const std::string& get_torpedomanage_image() const { return torpedomanage_image; }
	const std::string& get_bridge_model_name() const { return bridge_model_name; }
	const vector3t<double>& get_bridge_camera_pos() const { return bridge_camera_pos; }
	const vector3t<double>& get_bridge_uzo_pos() const { return bridge_uzo_pos; }
	const vector3t<double>& get_bridge_freeview_pos() const { return bridge_freeview_pos; }
	unsigned get_battery_capacity() const { return battery_capacity; }
	double get_max_submerged_speed() const { return max_submerged_speed; }

	static constexpr unsigned hearing_kdb = 0, hearing_ghg = 1, hearing_bg = 2;
	/// More places than any boat carries: a count beyond this in a file is refused.
	static constexpr unsigned max_places_per_group = 64;
	/// Dive planes: position ahead of / behind the centre (m), maximum angle (degrees), area
	/// (m^2) and turn speed (degrees/s).
	static constexpr double plane_offset_m = 30, plane_max_angle = 30, plane_area_m2 = 4, plane_turn_speed = 10;
	/// Past this share of the crush depth the crew is warned, once until the boat has come
	/// up by this much more of it; the warning's line of the common texts.
	static constexpr double crush_warning_share = 0.85, crush_warning_rearm_share = 0.05;
	static constexpr int crush_depth_text = 1497;
	/// A full periscope raise takes this long, s.
	static constexpr double scope_raise_time_s = 3;
	/// Torpedo data the computer assumes for a new target: 30 knots, 7500 m.
	static constexpr double tdc_torpedo_speed_kn = 30, tdc_torpedo_range_m = 7500;
	/// A torpedo leaves the tube this far beyond the boat's half length, m.
	static constexpr double launch_clearance_m = 5;

protected:
	std::pair<unsigned, unsigned> group_range(unsigned group) const;
	/// The automatic computer's true data of the target: speed, range, bearing and course.
	void feed_tdc_target();
	/// A torpedo of the place's type and settings, not yet launched; whatever the boat holds
	/// leaves its tube, whatever the game's date (files are checked when loaded).
	std::unique_ptr<torpedo> make_torpedo(const stored_torpedo& st);
	/// The computer's torpedo data from `t`; whether they changed.
	bool aim_tdc_with(const torpedo& t);
	/// Hands a settled boat back to the automatic steering once it has drifted off its depth.
	void hold_depth();
	/// The dive state machine, after the kill test of the step.
	void dive_state_transitions();
	/// The transfer timers of the torpedo places.
	void simulate_transfers(double delta_t);
	/// Turns the plane objects of the model with the planes.
	void turn_plane_objects();
	/// Posts the "preparing to dive" and, with the deck gun manned, the "unmanning gun" events
	/// and sends the crew below.
	void prepare_dive_events();
	/// Whether the deck gun keeps the boat from going down.
	bool deck_gun_manned();
	/// The hull's displacement when fully submerged, kg.
	double submerged_displacement_kg() const;
	/// The z the automatic steering and the tanks aim at (m): the ordered one, a little
	/// above it for an order to periscope depth (further up while the boat is below the
	/// periscope's reach), the surface before the boat is under.
	double steering_target_z() const;
	/// How much heavier than the water it displaces the tanks make the boat (kg, negative
	/// lighter) so that it keeps its ordered depth without speed.
	double trim_target_kg() const;
	/// Warns the crew once as the boat goes past the depth at which the hull may fail soon.
	void warn_near_crush_depth();
	/// Runs `f` with the boat's mass and top speed as its motion has them: the hull with the
	/// water in its tanks, and the top speed of the drive in use.
	template <class F>
	void as_it_moves(F f);

	double max_depth = 0;		// m; the hull fails below it
	double dive_to = 0;		// ordered depth as a z value
	bool permanent_dive = false;	// planes held, automatic steering off
	bool depth_held = false;	// held by the automatic steering at its depth, not by an order
	bool crush_warned = false;	// the crew was told that the hull is near its limit
	unsigned dive_state = surfaced;
	generic_rudder bow_depth_rudder;
	generic_rudder stern_depth_rudder;
	double mass_flooded_tanks = 0;	// kg
	double max_submerged_speed = 0;	// m/s
	double surface_max_speed = 0;	// m/s, the ship's max_speed as the specification gives it
	std::vector<stored_torpedo> stored_torpedoes;
	unsigned number_of_places[6] = {0, 0, 0, 0, 0, 0};
	unsigned transfer_times[5] = {0, 0, 0, 0, 0};	// s
	float scope_raise_level = 0;
	float scope_raise_to_level = 0;
	double periscope_depth = 0;	// m
	bool electric_engine = false;
	bool snorkel_fitted = false;	// no specification sets it
	double snorkel_depth = 8;	// m
	double alarm_depth = 150;	// m
	bool snorkelup = false;
	double battery_level = 0;	// 0..1
	double battery_value_a = 0, battery_value_t = 1;
	double battery_recharge_value_a = 0, battery_recharge_value_t = 1;
	unsigned battery_capacity = 0;	// stored only
	std::string torpedomanage_image;
	unsigned hearing_device_type = hearing_kdb;
	std::vector<part> damage_status;
	tdc TDC;
	sonar_operator sonarman;
	std::string bridge_model_name;
	vector3t<double> bridge_camera_pos, bridge_uzo_pos, bridge_freeview_pos;
	std::vector<tank> tanks;
	unsigned bow_plane_object, stern_plane_object;	// model objects or model::no_object
};
