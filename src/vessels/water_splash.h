// A column of water thrown up by an explosion or an impact: it stands where it was made,
// rises to its height within its rise time, falls back freely and removes itself half a
// second after it has fallen. The game owns the splashes and steps them with the vessels.
#pragma once

#include "vessels/sea_object.h"

class water_splash : public sea_object
{
public:
	/// At `pos`, reaching `riseheight_m` after `risetime_s`.
	water_splash(game& gm, const vector3t<double>& pos, double risetime_s, double riseheight_m);

	/// No gravity: the splash does not move.
	void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const override;
	void simulate(double delta_t) override;
	/// Height of the column t seconds after the start, m.
	double compute_height(double t) const;

	double get_lifetime() const { return lifetime; }
	double get_resttime() const { return resttime; }

protected:
	double resttime;	// s left of the lifetime; below 0 only while the delayed column falls
	double lifetime;	// rise time + free-fall time, s
	double risetime;	// s
	double riseheight;	// m
};

/// A shell falling into the water.
class gun_shell_water_splash : public water_splash
{
public:
	gun_shell_water_splash(game& gm, const vector3t<double>& pos) : water_splash(gm, pos, 0.25, 12.5) {}
};

/// A depth charge going off below.
class depth_charge_water_splash : public water_splash
{
public:
	depth_charge_water_splash(game& gm, const vector3t<double>& pos) : water_splash(gm, pos, 0.6, 30.0) {}
};

/// A torpedo going off against a hull.
class torpedo_water_splash : public water_splash
{
public:
	torpedo_water_splash(game& gm, const vector3t<double>& pos) : water_splash(gm, pos, 0.4, 20.0) {}
};
