// The sensors a sea object carries: lookout (eyes), radar, passive sonar (hydrophones) and
// active sonar. A sensor knows its range, its bearing relative to the carrier's heading and
// the half-width of its detection cone; each kind decides with `is_detected` whether the
// observer (the carrier) detects a target. Radar and sonar compare their signal with a
// threshold drawn from rand15(), so the detections of a step depend on the order in which the
// game asks. Distances are horizontal (x and y only).
#pragma once

#include "math/angle.h"
#include "math/vector2.h"

class game;
class particle;
class sea_object;

class sensor
{
public:
	/// How auto_move_bearing turns the bearing.
	enum sensor_move_mode : unsigned {
		rotate = 0,	// keep turning in the same sense
		sweep = 1	// turn back at the edges of the forward half
	};

	sensor(double range, double detection_cone);
	virtual ~sensor() = default;
	sensor(const sensor&) = delete;
	sensor& operator=(const sensor&) = delete;

	/// (range / d)^2 within the range, 0 beyond it.
	virtual double get_distance_factor(double d) const;
	/// Whether the direction of `relpos` (target minus observer) lies within +-cone of the
	/// sensor's absolute bearing; always true for a cone of 360 or more.
	virtual bool is_within_detection_cone(const vector2t<double>& relpos, const angle& observer_heading) const;

	virtual void set_range(double r) { range = r; }
	virtual void set_bearing(const angle& b) { bearing = b; }
	virtual void set_detection_cone(double c) { detection_cone = c; }
	virtual double get_range() const { return range; }
	virtual angle get_bearing() const { return bearing; }
	virtual double get_detection_cone() const { return detection_cone; }

	/// Turns the bearing on by 1.5 cone widths (nothing for an all-round sensor).
	virtual void auto_move_bearing(sensor_move_mode mode = rotate);

	virtual bool is_detected(const game* gm, const sea_object* observer, const sea_object* target) const = 0;
	/// Whether the sensor works at all as its carrier `observer` is now; when it doesn't,
	/// is_detected is false for every target, before any threshold is drawn.
	virtual bool is_operational(const sea_object*) const { return true; }
	/// is_detected of a target (not null) for an observer whose sensor is operational: a
	/// query over a whole list asks is_operational once and this for every entry.
	virtual bool detects(const game* gm, const sea_object* observer, const sea_object* target) const
	{
		return is_detected(gm, observer, target);
	}

	/// The threshold a radar or sonar signal must exceed for the draw `r` (0..32767 as
	/// rand15() gives it): 0.1 + 0.01 k with k = trunc(r / 32767 * 10), in single precision.
	static float detection_threshold(int r);
	/// detection_threshold of a fresh draw.
	static float random_threshold();

private:
	double range;
	angle bearing;
	double detection_cone;	// half-width, degrees
	int move_direction = 1;	// +1 or -1
};

class lookout_sensor : public sensor
{
public:
	enum lookout_type : unsigned { default_lookout = 0 };

	/// Range 0 and all round whatever the type: a lookout is bounded by the game's view
	/// distance, not by a range of its own.
	explicit lookout_sensor(lookout_type type = default_lookout);

	bool is_detected(const game* gm, const sea_object* observer, const sea_object* target) const override;
	/// Smoke and other particles: seen within the view distance when their area (at least
	/// 100 m^2) over the distance reaches 0.05.
	virtual bool is_detected(const game* gm, const sea_object* observer, const particle* target) const;
};

class passive_sonar_sensor : public sensor
{
public:
	enum passive_sonar_type : unsigned {
		all_round = 0,	// 9500 m, all round
		narrow_beam = 1,	// 1000 m, cone 20
		wide_beam = 2	// 1500 m, cone 40
	};

	explicit passive_sonar_sensor(passive_sonar_type type = all_round);
	void init(passive_sonar_type type);

	bool is_detected(const game* gm, const sea_object* observer, const sea_object* target) const override;
	/// The same test that also gives the received strength (0 when it fails before the
	/// strength is known).
	virtual bool is_detected(double& strength, const game* gm, const sea_object* observer,
				 const sea_object* target) const;
	/// A surfaced boat's hydrophones hear nothing.
	bool is_operational(const sea_object* observer) const override;
	bool detects(const game* gm, const sea_object* observer, const sea_object* target) const override;

private:
	/// is_detected with the strength, for an operational sensor.
	bool hears(double& strength, const sea_object* observer, const sea_object* target) const;
};

/// A sensor that sends and receives its own signal: the echo falls with the fourth power.
class active_sensor : public sensor
{
public:
	active_sensor(double range);
	/// (range / d)^4 within the range, 0 beyond it.
	double get_distance_factor(double d) const override;
};

class radar_sensor : public active_sensor
{
public:
	enum radar_type : unsigned {
		radar_none = 0,
		radar_british_type_271 = 1,
		radar_british_type_272 = 2,
		radar_british_type_273 = 3,
		radar_british_type_277 = 4,
		radar_german_fumo_29 = 5,
		radar_german_fumo_30 = 6,
		radar_german_fumo_61 = 7,
		radar_german_fumo_64 = 8,
		radar_german_fumo_391 = 9
	};

	explicit radar_sensor(radar_type type = radar_none);
	void init(radar_type type);

	bool is_detected(const game* gm, const sea_object* observer, const sea_object* target) const override;
	/// A submerged boat's radar finds nothing.
	bool is_operational(const sea_object* observer) const override;
	bool detects(const game* gm, const sea_object* observer, const sea_object* target) const override;
};

class active_sonar_sensor : public active_sensor
{
public:
	enum active_sonar_type : unsigned { active_sonar_standard = 0 };

	explicit active_sonar_sensor(active_sonar_type type = active_sonar_standard);
	void init(active_sonar_type type);

	/// Only submerged submarines answer a ping.
	bool is_detected(const game* gm, const sea_object* observer, const sea_object* target) const override;
};
