// The kinds of event that shots, shells, splashes, depth charges and sinkings post. A
// positioned kind carries where it happened and the sound effect played there; a kind with
// a message carries the number of its line in the "common" text table. The interface turns
// them into sound and messages; until it reads them, evaluating one does nothing more.
#pragma once

#include "math/vector3.h"
#include "world/event.h"


class positioned_event : public event
{
public:
	positioned_event(const vector3t<double>& p, const char* sound, int message = -1)
		: pos(p), sound_effect(sound), message_nr(message)
	{
	}
	void evaluate(user_interface&) override {}

	vector3t<double> pos;		// m, world, taken when the event was made
	const char* sound_effect;	// name of the sound effect played at pos
	int message_nr;			// line of the "common" texts, -1 for none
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

class event_ship_sunk : public event
{
public:
	void evaluate(user_interface&) override {}
	static constexpr int message_nr = 83;
};
