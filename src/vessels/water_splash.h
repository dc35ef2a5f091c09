// A column of water thrown up by an explosion or an impact: it stands where it was made,
// rises to its height within its rise time, falls back freely and removes itself half a
// second after it has fallen. The game owns the splashes and steps them with the vessels.
//
// It is drawn as two open, textured cylinders that widen and fade as it rises and falls: the
// main column, and a narrower, higher one half a second behind it. Their radii and opacity
// follow curves over the splash's normalised lifetime, scaled by its height.
//
// The surprise: the opacity curve grows with the height and starts above 1 for splashes
// higher than 25 m; it is clamped to 1 when drawn.
#pragma once

#include "math/bspline.h"
#include "vessels/sea_object.h"

#include <memory>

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
	/// Draws both columns; the caller has moved the origin to the splash's position. Leaves
	/// the built-in coloured-texture shader in use.
	void display() const;
	/// The same drawing, for the water's reflection.
	void display_mirror_clip() const override;
	/// One open cylinder about z from 1.5 m below the surface up to `height_m`, textured
	/// `repeat` times around, in `segments` segments; the opacity is clamped to 0..1.
	static void render_cylinder(double radius_bottom_m, double radius_top_m, double height_m, double alpha,
				    const texture& tex, double repeat, unsigned segments);

	// The curves over the normalised time 0..1, for the view and the tests.
	double get_radius_top(double u) const { return radius_top->value(u); }
	double get_radius_bottom(double u) const { return radius_bottom->value(u); }
	/// Opacity clamped to 0..1.
	double get_alpha(double u) const;

	/// What display() draws at `elapsed_s` after the start: each column present with its
	/// radii, height and opacity.
	struct column
	{
		bool drawn = false;
		double radius_bottom = 0, radius_top = 0, height = 0, alpha = 0;
	};
	struct columns
	{
		column delayed, main;
	};
	columns compute_columns(double elapsed_s) const;

	double get_lifetime() const { return lifetime; }
	double get_resttime() const { return resttime; }

protected:
	double resttime;	// s left of the lifetime; below 0 only while the delayed column falls
	double lifetime;	// rise time + free-fall time, s
	double risetime;	// s
	double riseheight;	// m
	std::unique_ptr<bsplinet<double>> radius_top;		// m over the normalised lifetime
	std::unique_ptr<bsplinet<double>> radius_bottom;	// m
	std::unique_ptr<bsplinet<double>> alpha;		// may exceed 1 for high splashes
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
