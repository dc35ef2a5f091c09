// The BG hydrophone station of the late boats (from November 1944): the desk of the
// balcony array with its bearing pointer turned by a knob the player drags round and round.
// The desk shows the direction only; it does not listen to the sea.
#pragma once

#include "stations/hydrophone.h"

class sub_bg_display : public hydrophone_desk
{
public:
	explicit sub_bg_display(user_interface& ui);
	~sub_bg_display() override;

	/// Margin around the turn-knob picture where a press still picks it.
	static constexpr int turn_knob_margin = 128;

private:
	struct scheme;

	std::unique_ptr<pictures> load(bool is_day) const override;
	void draw(const pictures& p) const override;
	int pick(const pictures& p, int x, int y) const override;
};
