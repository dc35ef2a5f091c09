#include "vessels/sonar_operator.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "vessels/sonar.h"
#include "vessels/submarine.h"
#include "world/game.h"

namespace {

// The search window behind the passed peak, degrees.
constexpr double search_window_deg = 6.0;
// No two contacts lie closer than this, degrees.
constexpr double contact_window_deg = 2.0;

// Reduced into one turn, as a plain number.
double one_turn(double deg)
{
	return angle(deg).value();
}

}

void sonar_operator::simulate(game& gm, double delta_t)
{
	simulation_time += delta_t;
	if (simulation_time < simulation_step)
		return;
	// One step per call, however long the call: the rest waits for the next calls.
	simulation_time -= simulation_step;

	const submarine* player = dynamic_cast<const submarine*>(gm.get_player());
	if (!player)
		throw error("sonar_operator: the player's object is not a submarine");
	const std::pair<double, noise> heard = gm.sonar_listen_ships(player, current_angle);
	step(heard.first, heard.second.determine_shipclass(), player->get_heading(), player->get_turn_velocity());
}

void sonar_operator::step(double s, int shipclass, angle h, double v)
{
	// So that the array turns at the sweep speed over ground, whatever the boat's own turning.
	const double fast_turn = (turn_speed_fast + v) * simulation_step;
	switch (state) {
	case start:
		state = sweeping;
		break;
	case sweeping:
		if (s > last_strength)
			state = strength_rising;	// the array stays for this step
		else
			advance_angle_and_erase_old_contacts(fast_turn, h);
		break;
	case strength_rising:
		if (s < last_strength) {
			// The peak lies just behind: search the window back from here slowly.
			find_peak_upper_limit = current_angle;
			find_peak_lower_limit = current_angle - angle(search_window_deg);
			find_peak_try = 0;
			state = searching_peak;
			current_angle = angle(one_turn(current_angle.raw() - 2.0 * simulation_step));
		} else {
			advance_angle_and_erase_old_contacts(fast_turn, h);
		}
		break;
	case searching_peak:
		if (s > last_strength) {
			record(s, shipclass, h, fast_turn);
		} else {
			// First backwards, then forwards.
			const double t = (find_peak_try % 2 == 1 ? turn_speed_slow + v : -turn_speed_slow + v) * simulation_step;
			if (keeps_in_find_peak_limit(t)) {
				current_angle = angle(one_turn(current_angle.raw() + t));
			} else {
				++find_peak_try;
				if (find_peak_try >= 2)
					record(s, shipclass, h, fast_turn);
			}
		}
		break;
	default:
		break;
	}
	last_strength = s;
}

void sonar_operator::record(double s, int shipclass, angle h, double fast_turn)
{
	add_contact(h + current_angle, contact(s, shipclass));
	state = sweeping;
	current_angle = angle(one_turn(current_angle.raw() + fast_turn));
}

void sonar_operator::advance_angle_and_erase_old_contacts(double t, angle h)
{
	const double a = (h + current_angle).value();
	const double e = a + t;
	if (t > 0.0) {
		auto erase = [this](double lo, double hi) {
			contacts.erase(contacts.lower_bound(lo), contacts.upper_bound(hi));
		};
		erase(a, e);
		// The part of the arc past north.
		if (e >= 360.0)
			erase(a - 360.0, e - 360.0);
	}
	current_angle = angle(one_turn(current_angle.raw() + t));
}

void sonar_operator::add_contact(angle bearing, const contact& c)
{
	const double lo = one_turn(bearing.raw() - contact_window_deg);
	const double hi = one_turn(bearing.raw() + contact_window_deg);
	if (hi > lo) {
		contacts.erase(contacts.lower_bound(lo), contacts.upper_bound(hi));
	} else {
		// The window crosses north.
		contacts.erase(contacts.lower_bound(lo), contacts.end());
		contacts.erase(contacts.begin(), contacts.upper_bound(hi));
	}
	contacts[bearing.value()] = c;
}

bool sonar_operator::keeps_in_find_peak_limit(double t)
{
	const angle a = current_angle + angle(t);
	if ((a - find_peak_lower_limit).value() <= 180.0 && (find_peak_upper_limit - a).value() <= 180.0) {
		current_angle = angle(a.value());
		return true;
	}
	return false;
}

void sonar_operator::save(xml_elem& parent) const
{
	parent.add_child("sonar_operator");
}

void sonar_operator::load(const xml_elem&)
{
}
