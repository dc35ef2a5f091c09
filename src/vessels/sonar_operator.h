// The submarine's hydrophone operator: he turns the array around the boat, notices where the
// heard strength rises and falls again, searches that peak slowly and records a contact at
// it (bearing, strength and the vessel class its spectrum suggests). The contacts form a map
// from absolute bearing to contact; each sweep over a bearing erases what the last sweep
// recorded there, and no two contacts lie within 2 degrees of each other.
//
// He always listens with the player's boat, whichever submarine owns him.
#pragma once

#include "math/angle.h"

#include <map>

class game;
class xml_elem;

class sonar_operator
{
public:
	struct contact
	{
		double strength = 1e-10;	// dB as heard
		int type = -1;			// ship class guessed from the spectrum, -1 none

		contact() = default;
		contact(double s, int t) : strength(s), type(t) {}
	};

	enum states : int { start = 0, sweeping = 1, strength_rising = 2, searching_peak = 3 };

	sonar_operator() = default;
	virtual ~sonar_operator() = default;

	/// Gathers time and does one listening step per full simulation_step_s.
	void simulate(game& gm, double delta_t);
	/// Only the element: an operator starts afresh after a game is loaded.
	void save(xml_elem& parent) const;
	void load(const xml_elem& parent);

	/// Bearing (degrees in [0, 360), absolute) -> contact.
	const std::map<double, contact>& get_contacts() const { return contacts; }
	int get_state() const { return state; }
	/// Array direction relative to the bow, degrees, kept within one turn.
	angle get_current_angle() const { return current_angle; }

	static constexpr double turn_speed_fast = 6.0;	// degrees/s over ground while sweeping
	static constexpr double turn_speed_slow = 2.0;	// degrees/s while searching a peak
	static constexpr double simulation_step = 0.1;	// s

protected:
	/// One step with the heard strength (dB), its class guess, the boat's heading and its
	/// turn velocity (degrees/s).
	void step(double strength, int shipclass, angle heading, double turn_velocity);
	/// Turns the array by t degrees, erasing the contacts of the arc swept clockwise.
	void advance_angle_and_erase_old_contacts(double t, angle heading);
	void add_contact(angle bearing, const contact& c);
	/// Turns by t when the result stays within the peak search window.
	bool keeps_in_find_peak_limit(double t);
	void record(double strength, int shipclass, angle heading, double fast_turn);

	int state = start;
	angle current_angle;
	double last_strength = -1;
	std::map<double, contact> contacts;
	double simulation_time = 0;
	angle find_peak_lower_limit;
	angle find_peak_upper_limit;
	int find_peak_try = 0;
};
