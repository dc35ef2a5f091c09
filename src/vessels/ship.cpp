#include "vessels/ship.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "ocean/particle.h"
#include "world/game.h"

#include <algorithm>

ship::ship(game& gm_, const xml_elem& spec)
	: sea_object(gm_, spec)
{
	const std::string file = spec.doc_name();
	const std::string type = spec.child("classification").attr("type");
	static const char* const classnames[] = {"warship", "escort", "merchant", "submarine", "torpedo"};
	const auto it = std::find(std::begin(classnames), std::end(classnames), type);
	if (it == std::end(classnames))
		throw error("illegal ship type in " + file);
	shipclass = int(it - std::begin(classnames));

	const xml_elem motion = spec.child("motion");
	if (shipclass == torpedo_class) {
		// A torpedo gets its speed when it is launched.
		max_speed = 0;
		max_rev_speed = 0;
	} else {
		max_speed = motion.attrf("maxspeed") * knots_to_ms;
		max_rev_speed = motion.attrf("maxrevspeed") * knots_to_ms;
	}
	max_accel = motion.attrf("acceleration");
	turn_rate = motion.attrf("turnrate");

	noise_sig = noise_signature(unsigned(shipclass));
}

double ship::get_noise_factor() const
{
	return get_throttle_speed() / max_speed;
}

double ship::get_throttle_speed() const
{
	const double ms = get_max_speed();
	if (throttle > 0)
		return std::min(throttle * knots_to_ms, ms);
	// The 0.33333 steps are the single-precision constant, not a third.
	switch (throttle) {
	case 0:
		return 0.0;
	case -1:
		return ms;
	case -2:
		return 0.75 * ms;
	case -3:
		return 0.5 * ms;
	case -4:
		return double(0.33333f) * ms;
	case -5:
	case -6:
		return 0.25 * ms;
	case -7:
		return -0.25 * ms;
	case -8:
		return -double(0.33333f) * ms;
	case -9:
		return -0.5 * ms;
	default:
		return 0.0;
	}
}

bool ship::screw_cavitation() const
{
	return get_throttle_speed() >= 0.75 * get_max_speed();
}

void ship::ignite()
{
	if (myfire)
		myfire->kill();
	myfire = nullptr;
	fire_particle* fire = new fire_particle(position);
	gm.spawn_particle(fire);	// deletes it when the list cannot take it
	myfire = fire;
}

void ship::kill()
{
	sea_object::kill();
	// A fire never ends by itself; the game deletes it at its next step.
	if (myfire)
		myfire->kill();
	myfire = nullptr;
}
