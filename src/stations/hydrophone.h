// What the three hydrophone desks (KDB, GHG, BG) share: the frame a knob cut into six
// pictures shows, the knobs' turn rules and press-drag-release handling, and the choice of
// desk by the boat's hearing device. Knob angles are degrees as the desk keeps them; a
// mouse motion turns a knob by 0.703125 degrees a pixel, so 256 pixels are half a turn.
#pragma once

#include "interface/user_display.h"

#include <SDL.h>

#include <memory>
#include <vector>

/// The picture (0..5) of a knob drawn in six frames for v, the knob's angle scaled as the
/// station turns it (frames step every 15 units and repeat every 90; as v falls the frame
/// rises).
unsigned hydrophone_knob_frame(float v);
/// A turn knob that goes round: a reduced to [0, 720).
float wrap_hydrophone_turn(float a);
/// The knob `knob` turned by a mouse motion of xrel pixels: xrel * 0.703125 degrees added,
/// then wrapped into [0, 720) when `wraps`, else limited to [lo, hi].
float turn_hydrophone_knob(float knob, int xrel, bool wraps, float lo = 0, float hi = 0);

/// How a knob of a hydrophone desk turns: round through [0, 720) when `wraps`, else between
/// lo and hi.
struct hydrophone_knob_rule
{
	bool wraps = false;
	float lo = 0, hi = 0;
};

/// The knob handling the desks share. A press picks the knob `pick(x, y)` names (-1 none); any
/// release drops it; a motion with the left button held turns the picked knob by its rule.
/// Returns the knob a release dropped, else -1.
template <class Pick>
int hydrophone_knob_event(const SDL_Event& event, int& dragged_knob, std::vector<float>& knob_angles,
			  const std::vector<hydrophone_knob_rule>& rules, Pick pick)
{
	switch (event.type) {
	case SDL_MOUSEBUTTONDOWN:
		dragged_knob = pick(event.button.x, event.button.y);
		return -1;
	case SDL_MOUSEBUTTONUP: {
		const int dropped = dragged_knob;
		dragged_knob = -1;
		return dropped;
	}
	case SDL_MOUSEMOTION:
		if ((event.motion.state & SDL_BUTTON(1)) && dragged_knob >= 0) {
			const hydrophone_knob_rule& r = rules.at(dragged_knob);
			float& a = knob_angles.at(dragged_knob);
			a = turn_hydrophone_knob(a, event.motion.xrel, r.wraps, r.lo, r.hi);
		}
		return -1;
	default:
		return -1;
	}
}

/// The hydrophone desk a boat carries: its station for the hearing device type (0 KDB, 2 BG,
/// any other GHG).
std::unique_ptr<user_display> make_hydrophone_display(user_interface& ui, unsigned hearing_device_type);
