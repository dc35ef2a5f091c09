// The torpedo's run: launch, the step with its depth keeping, the end of the run, homing on
// a ship's noise, the FaT and LuT pattern programmes, the hit test and the fuse draws.
#include "vessels/torpedo.h"

#include "math/quaternion.h"
#include "world/game.h"

#include <algorithm>
#include <cmath>

namespace {

// No hull is tested during the first metres, so a torpedo leaving its tube does not strike
// the boat that fired it, m.
constexpr double hit_test_start_m = 10.0;
// The dive planes are fully over this far from the run depth, m.
constexpr double full_planes_error_m = 5.0;
// Torque about the body's lateral axis that the planes' moment is replaced by, N m.
constexpr double pitch_torque_nm = 0.01;
// Leg lengths of the secondary run, m: short and long legs per device.
constexpr double fat_i_legs_m[2] = {1200, 1900};
constexpr double fat_ii_legs_m[2] = {100000, 1900};
constexpr double lut_legs_m[2] = {1350, 3840};

}

void torpedo::launch(const vector3t<double>& pos, angle hdg)
{
	position = pos;
	orientation = quaterniont<double>::rotation(-hdg.rad(), vector3t<double>(0, 0, 1));
	max_speed = get_torp_speed();
	linear_momentum = orientation.rotate(vector3t<double>(0, mass * max_speed, 0));
	angular_momentum = vector3t<double>();
	compute_helper_values();
	run_length = 0;
}

void torpedo::simulate(double delta_t)
{
	ship::simulate(delta_t);
	depth_steering_logic();
	dive_planes.simulate(delta_t);
	run_length += get_speed() * delta_t;
	if (run_length > get_range()) {
		kill();
		return;
	}

	if (run_length >= sensor_activation_distance) {
		if (const sea_object* target = acoustic_target()) {
			const vector2t<double> d = target->get_engine_noise_source() - position.xy();
			// Always the shorter way round: a noise 90 degrees to port must not send the
			// torpedo three quarters of a circle to starboard.
			head_to_course(angle(d), 0, true);
		}
	}

	if (steering_device != no_device)
		steering_device_logic();

	if (run_length > hit_test_start_m && check_hit(arming_distance > run_length))
		kill();
}

double torpedo::get_secondary_run_lenth() const
{
	const int leg = launch_setup.short_secondary_run ? 0 : 1;
	switch (steering_device) {
	case fat_i:
		return fat_i_legs_m[leg];
	case fat_ii:
		return fat_ii_legs_m[leg];
	case lut_i:
	case lut_ii:
		return lut_legs_m[leg];
	default:
		return 0;
	}
}

void torpedo::steering_device_logic()
{
	const double pr = launch_setup.primaryrange;
	const bool circling = steering_device == fat_ii && launch_setup.short_secondary_run;
	const bool lut = steering_device == lut_i || steering_device == lut_ii;
	const int initial_side = launch_setup.initialturn_left ? -1 : 1;
	const angle hdg = get_heading();

	if (steering_device_phase == 0) {
		if (run_length < pr)
			return;
		steering_device_phase = 1;
		if (lut)
			head_to_course(launch_setup.lut_angle, 0, true);
		else if (circling)
			set_rudder(initial_side);
		else
			head_to_course(hdg + angle(180), initial_side, false);
		return;
	}

	const double leg = get_secondary_run_lenth();
	if (!(leg > 0.0))
		return;
	const double legs = std::trunc((run_length - pr) / leg);
	const bool odd = std::fmod(legs, 2.0) == 1.0;
	if (steering_device_phase == 1 && odd) {
		if (circling)
			return;
		if (lut)
			head_to_course(hdg + launch_setup.turnangle, initial_side, true);
		else
			head_to_course(hdg + launch_setup.turnangle, -initial_side, false);
		steering_device_phase = 2;
	} else if (steering_device_phase == 2 && !odd) {
		if (lut)
			head_to_course(hdg + launch_setup.turnangle, -initial_side, true);
		else
			head_to_course(hdg + launch_setup.turnangle, initial_side, false);
		steering_device_phase = 1;
	}
}

void torpedo::depth_steering_logic()
{
	const double a = dive_planes.max_angle, s = dive_planes.max_turn_speed;
	const double e = (position.z + launch_setup.rundepth) + (a / s) * local_velocity.z;
	dive_planes.to_angle = a * std::clamp(e, -full_planes_error_m, full_planes_error_m) / full_planes_error_m;
}

void torpedo::compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const
{
	ship::compute_force_and_torque(force, torque);
	const double q = get_throttle_accel() * mass * rudder.deflect_factor();
	vector3t<double> fd, td;
	const double passing = dive_planes.compute_force_and_torque(fd, td, local_velocity, water_density_kg_m3, q);
	fd.y += passing - q;
	force += orientation.rotate(fd);
	torque += orientation.rotate(vector3t<double>(pitch_torque_nm, td.y, td.z));
}

bool torpedo::test_contact_fuse() const
{
	return gm.get_random_generator().rndf() > contact_fuse.failure_probability;
}

bool torpedo::test_magnetic_fuse() const
{
	return gm.get_random_generator().rndf() > magnetic_fuse.failure_probability;
}

// ---- what the torpedo asks of the game

const sea_object* torpedo::acoustic_target() const
{
	return gm.sonar_acoustical_torpedo_target(this);
}

bool torpedo::check_hit(bool not_armed)
{
	return gm.check_torpedo_hit(this, not_armed);
}
