// The BG hydrophone station of the late boats (from November 1944): the desk of the
// balcony array with its bearing pointer turned by a knob the player drags round and round.
// The desk shows the direction only; it does not listen to the sea.
#pragma once

#include "interface/user_display.h"

#include <memory>
#include <vector>

class sub_bg_display : public user_display
{
public:
	explicit sub_bg_display(user_interface& ui);
	~sub_bg_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	/// -1 none, 0 the turn knob.
	int get_dragged_knob() const { return dragged_knob; }
	float get_knob_angle() const { return knob_angles[0]; }
	/// The pointer's angle (degrees, clockwise from the bow): half the turn knob, 0..360.
	double pointer_angle() const { return knob_angles[0] / 2.0; }

	/// Margin around the turn-knob picture where a press still picks it.
	static constexpr int turn_knob_margin = 128;

private:
	class scheme;

	std::unique_ptr<scheme> myscheme;
	int dragged_knob = -1;
	std::vector<float> knob_angles;	// [0] turn 0..720
};
