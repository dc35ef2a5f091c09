// The kinds of event the world posts. Each turns itself into a message line of the "common"
// text table and/or a sound effect played where it happened; when it does both, the message
// comes first. A positioned kind keeps where it happened, taken when the event is made.
#pragma once

#include "math/vector3.h"
#include "world/event.h"

/// An event with a message line and no sound.
class message_event : public event
{
public:
	explicit message_event(int message) : message_nr(message) {}
	void evaluate(event_sink& ui) override;

	int message_nr;		// line of the "common" texts
};

/// An event with a sound effect at its position, and a message line when message_nr >= 0.
class positioned_event : public event
{
public:
	positioned_event(const vector3t<double>& p, const char* sound, int message = -1)
		: pos(p), sound_effect(sound), message_nr(message)
	{
	}
	void evaluate(event_sink& ui) override;

	vector3t<double> pos;		// m, world, taken when the event was made
	const char* sound_effect;	// name of the sound effect played at pos
	int message_nr;			// line of the "common" texts, -1 for none
};

// ---- messages

class event_ship_sunk : public message_event
{
public:
	event_ship_sunk() : message_event(83) {}
};

/// A torpedo hit a live target and its contact fuse failed.
class event_torpedo_dud : public message_event
{
public:
	event_torpedo_dud() : message_event(60) {}
};

/// A torpedo hit before it was armed.
class event_torpedo_dud_shortrange : public message_event
{
public:
	event_torpedo_dud_shortrange() : message_event(59) {}
};

/// A shell hit the player's own vessel: its explosion alone would not tell him what struck.
class event_shell_hit_own_vessel : public message_event
{
public:
	event_shell_hit_own_vessel() : message_event(1505) {}
};

class event_gun_manned : public message_event
{
public:
	event_gun_manned() : message_event(127) {}
};

class event_gun_unmanned : public message_event
{
public:
	event_gun_unmanned() : message_event(128) {}
};

class event_preparing_to_dive : public message_event
{
public:
	event_preparing_to_dive() : message_event(125) {}
};

/// The crew starts to leave the deck gun before a dive.
class event_unmanning_gun : public message_event
{
public:
	event_unmanning_gun() : message_event(126) {}
};

class event_diving : public message_event
{
public:
	event_diving() : message_event(129) {}
};

/// A torpedo finished loading into a tube; the message names the tube (from 1) at its "{}".
class event_tube_reloaded : public event
{
public:
	explicit event_tube_reloaded(unsigned tube_nr) : tube(tube_nr) {}
	void evaluate(event_sink& ui) override;

	unsigned tube;
	static constexpr int message_nr = 184;
};

/// Reserved for collisions the player should hear of; says nothing yet.
class event_ship_collision : public event
{
public:
	void evaluate(event_sink&) override {}
};

// ---- sounds

/// An escort's active sonar, at the pinging ship.
class event_ping : public positioned_event
{
public:
	explicit event_ping(const vector3t<double>& p) : positioned_event(p, "ping") {}
};

class event_torpedo_explosion : public positioned_event
{
public:
	explicit event_torpedo_explosion(const vector3t<double>& p) : positioned_event(p, "shell-explode") {}
};

class event_shell_splash : public positioned_event
{
public:
	explicit event_shell_splash(const vector3t<double>& p) : positioned_event(p, "shell-splash") {}
};

class event_shell_explosion : public positioned_event
{
public:
	explicit event_shell_explosion(const vector3t<double>& p) : positioned_event(p, "shell-explode") {}
};

/// A shot of a calibre up to 120 mm.
class event_gunfire_light : public positioned_event
{
public:
	explicit event_gunfire_light(const vector3t<double>& p) : positioned_event(p, "deck-gun-fire") {}
};

/// A shot above 120 mm up to 200 mm.
class event_gunfire_medium : public positioned_event
{
public:
	explicit event_gunfire_medium(const vector3t<double>& p) : positioned_event(p, "medium-gun-fire") {}
};

/// A shot above 200 mm.
class event_gunfire_heavy : public positioned_event
{
public:
	explicit event_gunfire_heavy(const vector3t<double>& p) : positioned_event(p, "big-gun-fire") {}
};

// ---- sounds with messages

class event_depth_charge_exploding : public positioned_event
{
public:
	explicit event_depth_charge_exploding(const vector3t<double>& p)
		: positioned_event(p, "depth-charge-explode", 204)
	{
	}
};

class event_depth_charge_in_water : public positioned_event
{
public:
	explicit event_depth_charge_in_water(const vector3t<double>& p)
		: positioned_event(p, "depth-charge-launch", 205)
	{
	}
};
