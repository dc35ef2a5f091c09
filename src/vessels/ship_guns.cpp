// Manning, aiming and firing the deck guns, with the shared ballistics tables.
#include "vessels/ship_guns.h"

#include "vessels/gun_shell.h"
#include "vessels/ship.h"
#include "world/game.h"

#include <algorithm>

namespace {

// Muzzle velocity (m/s, exact) -> its table. Built on the main thread only, never cleared.
std::map<double, dist_angle_table>& dist_angle_relation()
{
	static std::map<double, dist_angle_table> tables;
	return tables;
}

constexpr double elevation_step_deg = 0.1;
constexpr unsigned downward_elevations = 199;	// 0 down to -19.8
constexpr unsigned upward_elevations = 451;	// 0 up to 45
constexpr double flight_step_s = 0.001;
constexpr double max_flight_time_s = 120.0;

// Where a shell fired at `elevation` lands, m.
double landing_distance(double initial_velocity, double elevation)
{
	const angle e(elevation);
	const double vx = initial_velocity * e.cos();
	double vz = initial_velocity * e.sin();
	double x = 0.0, z = gun_muzzle_height_m;
	for (double t = 0.0; t < max_flight_time_s; t += flight_step_s) {
		x += vx * flight_step_s;
		z += vz * flight_step_s;
		vz -= sea_object::gravity_ms2 * flight_step_s;
		if (z <= 0.0)
			break;
	}
	return x;
}

}

const dist_angle_table* find_dist_angle_table(double initial_velocity)
{
	const auto& tables = dist_angle_relation();
	const auto it = tables.find(initial_velocity);
	return it == tables.end() ? nullptr : &it->second;
}

void ship::fill_dist_angle_relation_map(double initial_velocity)
{
	auto& tables = dist_angle_relation();
	if (tables.count(initial_velocity))
		return;
	dist_angle_table table;
	// Each elevation from the one before, so the values are those of a running sum; a later
	// elevation with the same distance replaces the earlier one.
	double e = 0.0;
	for (unsigned i = 0; i < downward_elevations; ++i, e -= elevation_step_deg)
		table[landing_distance(initial_velocity, e)] = e;
	e = 0.0;
	for (unsigned i = 0; i < upward_elevations; ++i, e += elevation_step_deg)
		table[landing_distance(initial_velocity, e)] = e;
	tables.emplace(initial_velocity, std::move(table));
}

void ship::calc_max_gun_range(double initial_velocity)
{
	const dist_angle_table* table = find_dist_angle_table(initial_velocity);
	if (table && !table->empty())
		maximum_gun_range = std::max(maximum_gun_range, table->rbegin()->first);
}

bool ship::calculate_gun_angle(double range, angle& elevation, double initial_velocity)
{
	const dist_angle_table* table = find_dist_angle_table(initial_velocity);
	if (!table)
		return false;
	const auto it = table->lower_bound(range);
	if (it == table->end())
		return false;
	elevation = angle(it->second);
	return true;
}

bool ship::is_target_in_blindspot(const gun_turret* turret, angle a) const
{
	const int s = turret->exclusion_radius_start, t = turret->exclusion_radius_end;
	if (s == t)
		return false;
	const double v = a.value();
	if (s < t)
		return s <= v && v <= t;
	// The sector crosses the bow.
	return v >= s || v <= t;
}

int ship::fire_shell_at(const sea_object& target)
{
	return fire_shell_at(target.get_pos().xy());
}

int ship::fire_shell_at(const vector2t<double>& target)
{
	if (!has_guns())
		return gun_none;
	int status = gun_fired;
	for (gun_turret& turret : gun_turrets) {
		if (turret.shells_remaining == 0) {
			status = gun_no_shells;
			continue;
		}
		if (!turret.is_manned || turret.manning_timer > 0) {
			status = gun_unmanned;
			continue;
		}
		// A table missing here (a turret added after construction) is built on first use.
		fill_dist_angle_relation_map(turret.initial_velocity);
		const double table_range = find_dist_angle_table(turret.initial_velocity)->rbegin()->first;
		for (gun_barrel& barrel : turret.barrels) {
			if (barrel.load_time_remaining > 0) {
				status = gun_reloading;
				continue;
			}
			const vector2t<double> d = target - position.xy();
			const double range = d.length();
			const angle bearing(d);
			if (range > table_range) {
				status = gun_out_of_range;
				continue;
			}
			// Once anything stood in the way, no later barrel fires in this call.
			if (status != gun_fired)
				continue;
			if (is_target_in_blindspot(&turret, heading - bearing)) {
				status = gun_blind;
				continue;
			}
			angle elevation;
			if (!calculate_gun_angle(range, elevation, turret.initial_velocity) ||
			    elevation.raw() > turret.max_inclination) {
				status = gun_out_of_range;
				continue;
			}
			if (elevation.raw() < turret.max_declination) {
				status = gun_blind;
				continue;
			}
			if (turret.shells_remaining == 0)
				continue;
			gm.spawn_gun_shell(new gun_shell(gm, position + vector3t<double>(0, 0, gun_muzzle_height_m),
							 bearing, elevation, turret.initial_velocity, turret.shell_damage, this),
					   turret.calibre);
			--turret.shells_remaining;
			barrel.load_time_remaining = gun_reload_time_s;
			barrel.last_elevation = elevation;
			barrel.last_azimuth = bearing;
		}
	}
	return status;
}

// The step counts a running change down only while time is left: a crew that needs no time
// is at (or away from) the guns at once, else the change would never end.
void ship::begin_manning_change(double duration_s)
{
	gun_turret& first = gun_turrets.front();
	if (duration_s > 0) {
		first.manning_timer = duration_s;
		gun_manning_is_changing = true;
		return;
	}
	first.is_manned = !first.is_manned;
	gun_manning_changed(first.is_manned);
}

bool ship::man_guns()
{
	if (!has_guns() || is_gun_manned() || gun_manning_is_changing)
		return false;
	begin_manning_change(gun_turrets.front().time_to_man);
	return true;
}

bool ship::unman_guns()
{
	if (!has_guns() || !is_gun_manned() || gun_manning_is_changing)
		return false;
	begin_manning_change(gun_turrets.front().time_to_unman);
	return true;
}

bool ship::is_gun_manned() const
{
	// A ship without guns has no crew at them.
	return !gun_turrets.empty() && gun_turrets.front().is_manned;
}

unsigned ship::num_shells_remaining() const
{
	unsigned n = 0;
	for (const gun_turret& t : gun_turrets)
		n += t.shells_remaining;
	return n;
}
