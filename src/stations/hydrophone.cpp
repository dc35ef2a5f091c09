#include "stations/hydrophone.h"

#include "stations/instruments.h"
#include "stations/sub_bg_display.h"
#include "stations/sub_ghg_display.h"
#include "stations/sub_kdb_display.h"
#include "vessels/submarine.h"

#include <cmath>

unsigned hydrophone_knob_frame(float v)
{
	const float m = v - std::floor(v / 90.0f) * 90.0f;
	// A tiny negative v rounds m up to 90: that is frame 0 of the next period.
	const unsigned i = unsigned(std::trunc(m)) / 15;
	return i > 5 ? 0 : i;
}

float wrap_hydrophone_turn(float a)
{
	a -= std::floor(a / 720.0f) * 720.0f;
	// A tiny negative a rounds up to a full 720.
	return a >= 720.0f ? 0.0f : a;
}

float turn_hydrophone_knob(float knob, int xrel, bool wraps, float lo, float hi)
{
	knob += float(xrel) * knob_turn::deg_per_unit;
	if (wraps)
		return wrap_hydrophone_turn(knob);
	if (knob <= lo)
		return lo;
	if (knob >= hi)
		return hi;
	return knob;
}

std::unique_ptr<user_display> make_hydrophone_display(user_interface& ui, unsigned hearing_device_type)
{
	if (hearing_device_type == submarine::hearing_kdb)
		return std::make_unique<sub_kdb_display>(ui);
	if (hearing_device_type == submarine::hearing_bg)
		return std::make_unique<sub_bg_display>(ui);
	return std::make_unique<sub_ghg_display>(ui);
}
