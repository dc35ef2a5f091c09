// The GHG hydrophone station of the boats from June 1941 to October 1944: the desk of the
// group listening apparatus, its bearing pointer turned by a large hand knob between two stops
// (160 degrees to either side of the bow) and a volume knob with its dial. The desk shows the
// direction and the volume only; it does not listen to the sea.
#pragma once

#include "interface/user_display.h"

#include <memory>
#include <vector>

class sub_ghg_display : public user_display
{
public:
	explicit sub_ghg_display(user_interface& ui);
	~sub_ghg_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	/// -1 none, 0 the turn knob, 1 the volume knob.
	int get_dragged_knob() const { return dragged_knob; }
	float get_knob_angle(unsigned i) const { return knob_angles.at(i); }
	/// The pointer's angle (degrees, clockwise from the bow): half the turn knob, -160..160.
	double pointer_angle() const { return knob_angles[0] / 2.0; }
	/// The volume dial's angle: -18 at volume 0 to -270 at 252.
	double volume_dial_angle() const { return -knob_angles[1] - 18.0; }

	static constexpr float turn_stop = 320, volume_stop = 252;
	/// Margin around the turn-knob picture where a press still picks it.
	static constexpr int turn_knob_margin = 64;

private:
	class scheme;

	std::unique_ptr<scheme> myscheme;
	int dragged_knob = -1;
	std::vector<float> knob_angles;	// [0] turn -320..320, [1] volume 0..252
};
