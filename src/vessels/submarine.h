// A ship that can dive. What other vessels' sensors need of it: whether it is submerged, its
// echo to active sonar and its silence to passive sonar.
#pragma once

#include "vessels/ship.h"

class submarine : public ship
{
public:
	/// Dive states.
	enum dive_states : unsigned {
		surfaced = 0,
		preparing_to_dive = 1,
		submerged = 2,
		crash_diving = 3,
		preparing_to_crash_dive = 4
	};

	submarine(game& gm, const xml_elem& spec);

	/// Only in the submerged state (not while diving or on the surface).
	virtual bool is_submerged() const { return dive_state == submerged; }
	/// Echo strength an active sonar at `viewer` receives: the cross section / 700, nothing
	/// down to 2 m depth, growing to full strength at 10 m.
	virtual float sonar_visibility(const vector2t<double>& viewer) const;
	/// A submarine's sonars are never deafened by its own noise, and passive sonars that
	/// weigh the target's noise hear nothing of it.
	double get_noise_factor() const override { return 0.0; }

protected:
	unsigned dive_state = surfaced;
};
