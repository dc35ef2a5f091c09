// The powered surface vessel, and the base of the submarine and the torpedo: a sea object
// with a ship class, an engine order (throttle) and an acoustic signature. Built from the
// ship part of its specification file on top of the common part.
#pragma once

#include "vessels/sea_object.h"
#include "vessels/sonar.h"

class fire_particle;

class ship : public sea_object
{
public:
	/// Ship classes ("type" of the specification's "classification").
	enum ship_class : int { warship = 0, escort = 1, merchant = 2, submarine_class = 3, torpedo_class = 4 };

	/// From the root element of a specification: the common part, the classification, the
	/// "motion" limits and the typical noise signature of the class.
	ship(game& gm, const xml_elem& spec);

	/// Ships keep their lists of what they see, pick up on radar and hear.
	bool detect_other_sea_objects() const override { return true; }
	/// The own engine noise that weakens the ship's sonars: throttle speed over maximum
	/// speed (1 at flank, negative astern).
	double get_noise_factor() const override;

	virtual int get_class() const { return shipclass; }
	virtual const noise_signature& get_noise_signature() const { return noise_sig; }
	virtual void set_throttle(int thr) { throttle = thr; }
	virtual int get_throttle() const { return throttle; }
	/// m/s; a submerged submarine answers with its own limit.
	virtual double get_max_speed() const { return max_speed; }
	virtual double get_turn_rate() const { return turn_rate; }
	/// The speed the throttle orders, m/s: knots up to the maximum speed for codes above 0,
	/// fractions of the maximum speed for the named steps (-1 flank .. -9 reverse full).
	virtual double get_throttle_speed() const;
	/// The screws cavitate from 0.75 of the maximum speed on.
	virtual bool screw_cavitation() const;
	/// Sets the ship on fire: a new fire (owned by the game) replaces the one it had.
	virtual void ignite();
	/// The fire goes out with the ship, so that no fire burns on where it went down.
	void kill() override;
	const fire_particle* get_fire() const { return myfire; }

	static constexpr double knots_to_ms = 1852.0 / 3600.0;

protected:
	int throttle = 0;		// engine order, see get_throttle_speed
	double turn_rate = 0;		// from the specification, read by the AI
	double max_accel = 1.0;		// m/s^2 at full order
	double max_speed = 10.0;	// m/s
	double max_rev_speed = 0;	// m/s; stored only
	noise_signature noise_sig;
	int shipclass = warship;
	fire_particle* myfire = nullptr;	// owned by the game's particle list
};
