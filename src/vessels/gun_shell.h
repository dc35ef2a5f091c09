// A fired shell: it flies under gravity alone and, once per step, tests the path it flew in
// the step before against every vessel's hull and against the sea. A hull is hit where the
// path meets one of its voxels (the ship floods, burns or sinks, and the shell explodes);
// the sea ends the shell with a splash.
#pragma once

#include "math/angle.h"
#include "vessels/sea_object.h"

#include <string>

class ship;

class gun_shell : public sea_object
{
public:
	/// An empty shell for a saved game's loader, which calls load() next.
	explicit gun_shell(game& gm);
	/// A shell fired from `pos` towards compass `direction` at `elevation` with the muzzle
	/// velocity (m/s); it starts 0.1 s of flight ahead of the muzzle. The vessel that fired
	/// it, if given, is named in the log when the shell ends a boat.
	gun_shell(game& gm, const vector3t<double>& pos, angle direction, angle elevation,
		  double initial_velocity, double damage, const sea_object* fired_by = nullptr);

	void simulate(double delta_t) override;
	/// Lookouts see a shell within 2 km.
	double surface_visibility(const vector2t<double>& viewer) const override;
	visibility_bounds surface_visibility_bounds() const override;
	void save(xml_elem& parent) const override;
	void load(const xml_elem& parent) override;

	/// Draws the shell turned into its flight direction; the caller has moved to its position.
	/// One override, not a second overload: `display()` on a shell must name one function.
	void display(const texture* caustic_map = nullptr) const override;
	using sea_object::damage;
	/// How hard it hits.
	virtual double damage() const { return damage_amount; }
	/// The name of the vessel that fired it; empty when the game does not know it.
	const std::string& get_fired_by() const { return fired_by_name; }

	/// The hit tests of the path from the last step's start to now. The precise and the voxel
	/// test take points relative to the vessel's position and in the vessel's frame.
	void check_collision();
	void check_collision_precise(ship& s, const vector3t<double>& p0, const vector3t<double>& p1);
	void check_collision_voxel(ship& s, const vector3t<float>& a, const vector3t<float>& b);

	static constexpr double shell_mass_kg = 20.0;
	/// Below this height the shell looks for the sea surface, m.
	static constexpr double water_test_height_m = 10.0;

protected:
	vector3t<double> oldpos;	// world position at the start of the last step
	double damage_amount = 0;
	// A name, not the vessel: the shell outlives a firer that sinks while it flies.
	std::string fired_by_name;
};
