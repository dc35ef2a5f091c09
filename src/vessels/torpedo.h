// A torpedo: a small powered ship that runs at its set speed until its range is run, keeps an
// ordered depth with its dive planes, may run a pattern programme (FaT, LuT) after a straight
// primary run or home on a ship's noise, and goes off through its contact fuse when it hits.
//
// Where things live: the specification, launch settings, fuses, speeds and saved state in
// torpedo.cpp; launch, the run, the programmes, depth keeping and the fuse tests in
// torpedo_run.cpp.
//
// The surprise: the body always weighs what the water it displaces weighs (its model's
// volume), whatever the specification's weight says; a torpedo neither floats up nor sinks,
// and only its dive planes hold it at depth.
#pragma once

#include "foundation/date.h"
#include "math/angle.h"
#include "math/vector3.h"
#include "vessels/ship.h"

#include <string>

class xml_elem;

class torpedo : public ship
{
public:
	/// Detonator kinds of the fuse table.
	enum fuse_type : int { none = 0, impact = 1, influence = 2, inertial = 3 };

	/// Steering devices that run a pattern after the primary run.
	enum steering_device_type : int { no_device = 0, fat_i = 1, fat_ii = 2, lut_i = 3, lut_ii = 4 };

	/// Power plants.
	enum power_types : int { steam = 0, electric = 1, ingolin = 2 };

	/// Speed settings of the launch settings (index into the speed and range tables).
	enum torpedo_speed_setting : unsigned { speed_slow = 0, speed_medium = 1, speed_fast = 2 };

	/// One detonator: its kind and the chance that it fails when tested.
	struct fuse
	{
		int type = none;
		float failure_probability = 1.0f;	// 0..1

		fuse() = default;
		fuse(int t, float failure) : type(t), failure_probability(failure) {}
		/// From a "period" element of a specification's "fuse": looks its "type" up in the
		/// fuse table "objects/torpedoes/fuses.data" (read anew each time). `xml_error` for a
		/// name the table lacks ("unknown fuse type!") or a bad kind ("illegal fuse tyoe!").
		/// The date is not consulted.
		fuse(const xml_elem& period, date equipment_date);
	};

	/// The launch settings chosen at the tube; a plain record copied by value.
	struct setup
	{
		unsigned primaryrange = 1500;		// m of straight run before a programme starts
		bool short_secondary_run = true;	// short legs of the secondary run
		bool initialturn_left = true;		// side of the programme's first turn
		angle turnangle = angle(180);		// degrees turned at each leg end
		angle lut_angle = angle(0);		// course a LuT torpedo takes after the primary run
		unsigned torpspeed = speed_slow;	// speed setting, 0..2
		double rundepth = 3;			// ordered depth, m (positive down)
		bool preheating = false;		// the switch at the tube; the run reads the temperature

		setup() = default;
		/// The eight settings as attributes of `parent`. A torpspeed above 2, a negative or
		/// non-finite run depth and angles that are no numbers throw `xml_error` naming the
		/// file.
		void load(const xml_elem& parent);
		void save(xml_elem& parent) const;
	};

	/// Where a torpedo comes from, which decides whether the game's date may refuse it.
	enum class supply {
		// Named by a file (a saved game's running torpedo): refused before its type exists.
		from_file,
		// Out of a boat's tube, where the game put it: never refused for the date. Before
		// its type's first day (the mission editor may move the date back under a loaded
		// boat) it is the torpedo of that first day.
		aboard
	};

	/// From the first element of a specification file, with the tube's settings. `xml_error`
	/// naming the file for every specification fault; settings outside their ranges (a
	/// torpspeed above 2, a negative run depth) are refused the same way, never clamped.
	torpedo(game& gm, const xml_elem& spec, const setup& launch_settings, supply source = supply::from_file);
	/// The first equipment date on which the type of the specification exists.
	static date available_from(const xml_elem& spec);
	~torpedo() override;

	// ---- run (torpedo_run.cpp)

	/// Places the torpedo at `pos` heading `hdg` at its running speed, run length 0.
	virtual void launch(const vector3t<double>& pos, angle hdg);
	void simulate(double delta_t) override;
	void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const override;
	/// Orders the dive planes toward the run depth.
	void depth_steering_logic();
	/// Leg length of the secondary run for the steering device and leg setting, m.
	double get_secondary_run_lenth() const;
	/// One draw of the game's generator against the contact fuse: true when it works.
	bool test_contact_fuse() const;
	/// The same against the influence fuse.
	bool test_magnetic_fuse() const;

	// ---- what it is

	/// The damage strength a hit passes to the target.
	virtual unsigned get_hit_points() const { return 100; }
	/// Run range for the type, speed setting and temperature, m.
	virtual double get_range() const;
	/// Running speed for the type, speed setting and temperature, m/s.
	double get_torp_speed() const;
	/// The maximum speed while the range lasts, then 0.
	double get_throttle_speed() const override;
	bool detect_other_sea_objects() const override { return false; }
	double get_turn_accel_factor() const override { return 50.0; }
	double get_turn_drag_coeff() const override { return 10.0; }
	double get_turn_drag_area() const override;
	bool causes_spray() const override { return false; }
	/// 0: a homing torpedo's own run must not drown what its passive sonar hears (a running
	/// ship's factor, its throttle share, would deafen it at full speed for good).
	double get_noise_factor() const override { return 0.0; }

	const setup& get_setup() const { return launch_setup; }
	const fuse& get_contact_fuse() const { return contact_fuse; }
	const fuse& get_magnetic_fuse() const { return magnetic_fuse; }
	double get_arming_distance() const { return arming_distance; }
	double get_run_length() const { return run_length; }
	int get_steering_device() const { return steering_device; }
	unsigned get_steering_device_phase() const { return steering_device_phase; }
	int get_power_type() const { return power_type; }
	double get_warhead_weight() const { return warhead_weight; }
	int get_warhead_charge() const { return warhead_charge; }
	double get_untertrieb() const { return untertrieb; }
	double get_temperature() const { return temperature; }
	/// The temperatures a saved torpedo may have, degrees Celsius.
	static constexpr double coldest_c = -60.0, hottest_c = 100.0;
	void set_temperature(double t) { temperature = t; }
	double get_sensor_activation_distance() const { return sensor_activation_distance; }
	const generic_rudder& get_dive_planes() const { return dive_planes; }
	/// Speed (m/s) and range (m) table entry at index 0..2; `error` beyond.
	double get_table_speed(unsigned index) const;
	double get_table_range(unsigned index) const;

	// ---- saved state

	void save(xml_elem& parent) const override;
	void load(const xml_elem& parent) override;

	/// Name of the fuse table, relative to the data directory.
	static const std::string fuse_table_file;

protected:
	double untertrieb = 0;
	double warhead_weight = 0;		// kg
	int warhead_charge = 0;			// "Ka" 0 .. "Kf" 5
	double arming_distance = -1;		// m of run before a hit detonates
	fuse contact_fuse;
	fuse magnetic_fuse;
	double ranges[3] = {0, 0, 0};		// m
	double speeds[3] = {0, 0, 0};		// m/s
	int steering_device = no_device;
	int power_type = steam;
	double sensor_activation_distance = 0;	// m of run from which homing is tried
	setup launch_setup;
	double temperature = 15;		// degrees Celsius
	double probability_of_rundepth_failure = 0.2;
	double run_length = 0;			// m since launch
	unsigned steering_device_phase = 0;	// 0 primary run, 1 and 2 the alternating legs
	generic_rudder dive_planes;

	/// The G7 body's size, the steering rudder and turn rate, and the body's mass and inertia:
	/// those of the water its model displaces (without a model, of a solid cylinder of the
	/// body's size). `xml_error` naming the specification for a model without volume.
	void set_up_body();

	// What the run asks of the game, each behind one call so that the run can be tested on
	// its own.
	/// The loudest vessel the torpedo's passive sonar hears, null for none.
	virtual const sea_object* acoustic_target() const;
	/// Whether the torpedo struck a hull this step (and must end); `not_armed` while the run
	/// is shorter than the arming distance.
	virtual bool check_hit(bool not_armed);

private:
	/// The speed or range table entry for the speed setting and temperature.
	double interpolate_table(const double (&table)[3]) const;
	/// The pattern programme's orders for this step.
	void steering_device_logic();
};
