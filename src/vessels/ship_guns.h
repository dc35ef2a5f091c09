// The deck guns of ships and submarines: the ballistics tables that turn a range into a gun
// elevation, shared by every ship for the whole run, and the status codes of firing. The
// manning, aiming and firing operations are members of `ship` (declared in ship.h, built in
// ship_guns.cpp).
//
// A table belongs to one muzzle velocity and maps landing distance (m) to elevation
// (degrees). It is flown out once, in 1 ms steps from a muzzle 4 m above the sea, for every
// tenth of a degree from -19.8 to 45: so ranges beyond the 45-degree shot are out of range.
#pragma once

#include <map>

/// What ship::fire_shell_at reports: the last condition met.
enum gun_fire_status : int {
	gun_out_of_range = -1,	// too far, or above the highest elevation
	gun_no_shells = 0,
	gun_fired = 1,		// fired, or nothing stood in the way
	gun_reloading = 2,
	gun_unmanned = 3,	// not manned, or the manning is still changing
	gun_blind = 4,		// in the blind sector, or below the lowest elevation
	gun_none = 5		// the ship has no guns
};

/// Landing distance (m) -> elevation (degrees), of one muzzle velocity.
using dist_angle_table = std::map<double, double>;

/// The table of a muzzle velocity (m/s), null when it was not built yet.
const dist_angle_table* find_dist_angle_table(double initial_velocity);

/// Every reload takes this long, whatever a ship's data says, s.
constexpr double gun_reload_time_s = 5.0;
/// Shells leave the muzzle this high above the ship's position, m.
constexpr double gun_muzzle_height_m = 4.0;
/// The most barrels a specification may give one turret (four stood in the largest
/// turrets afloat); a count beyond it is a damaged file, not a ship.
constexpr int max_barrels_per_turret = 8;
