// The submarine's torpedo data computer: from the target's speed, distance, course and
// bearing and the boat's own heading it computes the firing bearing (the bearing plus the
// deflection), the torpedo's run time, the parallax between periscope and tube, and whether
// a torpedo of the set speed and range can reach the point of impact.
//
// The bearing dial follows the ordered bearing at a limited rate, as the mechanical dial
// does; every result is computed from the dial, not from the ordered bearing.
//
// The surprise: no state ever turns into NaN. Before any target data is set (all zeros, a
// torpedo speed of 0), and whenever the triangle of boat, target and impact point has no
// forward solution, the computer reports no solution and keeps its previous results.
#pragma once

#include "math/angle.h"

class xml_elem;

class tdc
{
public:
	tdc() = default;

	/// Torpedo speed (m/s) and run length (m).
	void set_torpedo_data(double speed_ms, double runlength_m);
	void set_target_speed(double ms) { target_speed = ms; }
	void set_target_distance(double m) { target_distance = m; }
	/// The ordered bearing; the dial follows in simulate().
	void set_bearing(angle b) { bearing = b; }
	/// The own heading, without moving the bearing.
	void set_heading(angle h) { heading = h; }
	/// A new own heading; while bearing_tracking the bearing turns with the boat.
	void update_heading(angle h);
	/// The target's course, then the angle on the bow from the dial bearing.
	void set_target_course(angle c);
	/// The angle on the bow and the bow's side from a bearing and the target course.
	void compute_aob(angle b);
	void set_additional_parallaxangle(angle a) { additional_parallaxangle = a; }
	void enable_bearing_tracker(bool on) { bearing_tracking = on; }
	void enable_angleonthebow_tracker(bool on) { angleonthebow_tracking = on; }
	/// The target's course as the angle on the bow and the dial give it back (not reduced).
	angle get_target_course() const;
	/// One step of dt seconds: the dial, the angle on the bow, the solution.
	void simulate(double delta_t);

	/// Writes the child element "TDC" of `parent`.
	void save(xml_elem& parent) const;
	/// Reads the child "TDC" of `parent` (`xml_elem_error` when it is missing); a value that
	/// is not finite reads as 0, so a damaged file cannot poison the computer.
	void load(const xml_elem& parent);

	/// The dial turns this fast towards the ordered bearing, degrees/s.
	static constexpr double dial_rate_deg_s = 2.5;
	/// Distance between the periscope and the tubes' turning point, m.
	static constexpr double parallax_base_m = 141.5;

	// The fire-control station reads these directly for its dials.
	bool bearing_tracking = true;
	bool angleonthebow_tracking = true;
	bool auto_mode = true;		// the owner feeds true target data
	double target_speed = 0;	// m/s
	double target_distance = 0;	// m
	angle target_course;		// compass degrees
	bool target_bow_is_left = true;	// side of the target's bow seen from the boat
	angle angleonthebow;		// 0..180 degrees
	double torpedo_speed = 0;	// m/s
	double torpedo_runlength = 0;	// m
	angle bearing;			// ordered compass bearing of the target
	angle bearing_dial;		// the bearing as the dial shows it
	angle heading;			// own heading
	angle parallaxangle;
	angle additional_parallaxangle;	// manual correction set at the station
	angle lead_angle;		// the firing bearing
	double torpedo_runtime = 0;	// s from firing to impact
	bool compute_stern_tube = false;
	bool valid_solution = false;
};
