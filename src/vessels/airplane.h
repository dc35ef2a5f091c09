// A patrol aircraft: built from a vessel specification, it flies by a simple force model of
// thrust, lift, gravity and quadratic drag with two controls, roll and pitch, each full left,
// none or full right. The flight step replaces the rigid-body step of the sea object: it
// moves position, velocity and orientation directly and keeps the momentum in step, so a
// saved game brings the velocity back.
#pragma once

#include "vessels/sea_object.h"

class airplane : public sea_object
{
public:
	airplane(game& gm, const xml_elem& spec);

	bool detect_other_sea_objects() const override { return true; }
	void simulate(double delta_t) override;
	void save(xml_elem& parent) const override;
	void load(const xml_elem& parent) override;

	// ---- the flight model's constants
	virtual double get_mass() const { return 4000.0; }		// kg
	virtual double get_engine_thrust() const { return 20000.0; }	// N along the forward axis
	virtual double get_drag_factor() const { return 0.00005184; }	// forward, per (m/s)^2
	virtual double get_antislide_factor() const { return 0.0025; }	// sideways, per (m/s)^2
	virtual double get_antilift_factor() const { return 0.04; }	// up and down, per (m/s)^2
	virtual double get_lift_factor() const { return 0.75; }	// N per (forward m/s)^2
	virtual double get_roll_deg_per_sec() const { return 90.0; }
	virtual double get_pitch_deg_per_sec() const { return 45.0; }

	// ---- controls
	virtual void roll_left() { rollfactor = -1; }
	virtual void roll_right() { rollfactor = 1; }
	virtual void roll_zero() { rollfactor = 0; }
	virtual void pitch_down() { pitchfactor = -1; }
	virtual void pitch_up() { pitchfactor = 1; }
	virtual void pitch_zero() { pitchfactor = 0; }

	double get_roll_factor() const { return rollfactor; }
	double get_pitch_factor() const { return pitchfactor; }

protected:
	double rollfactor = 0;	// -1, 0 or 1
	double pitchfactor = 0;	// -1, 0 or 1
};
