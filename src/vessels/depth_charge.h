// A depth charge: dropped by an escort, it sinks towards a steady 4 m/s and goes off in the
// first step that ends below its set depth. The game makes the splash and the event and lets
// the submarines judge their damage; the charge then ends itself.
#pragma once

#include "vessels/sea_object.h"

class depth_charge : public sea_object
{
public:
	/// An empty charge for a saved game's loader, which calls load() next.
	explicit depth_charge(game& gm);
	/// A new charge at rest at `pos` that goes off below `explosion_depth_m` (positive down).
	depth_charge(game& gm, double explosion_depth_m, const vector3t<double>& pos);

	/// Falls freely above the surface; in the water gravity against a drag that balances it
	/// at the sinking speed.
	void compute_force_and_torque(vector3t<double>& force, vector3t<double>& torque) const override;
	void simulate(double delta_t) override;
	void save(xml_elem& parent) const override;
	void load(const xml_elem& parent) override;

	double get_explosion_depth() const { return explosion_depth; }

	/// The steady sinking speed in the water, m/s.
	static constexpr double sinking_speed_ms = 4.0;

protected:
	double explosion_depth = 0;	// m, positive downwards
};
