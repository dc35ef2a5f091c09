// The GHG hydrophone station of the boats from June 1941 to October 1944: the desk of the
// group listening apparatus, its bearing pointer turned by a large hand knob between two stops
// (160 degrees to either side of the bow) and a volume knob with its dial. The desk shows the
// direction and the volume only; it does not listen to the sea.
#pragma once

#include "stations/hydrophone.h"

class sub_ghg_display : public hydrophone_desk
{
public:
	explicit sub_ghg_display(user_interface& ui);
	~sub_ghg_display() override;

	/// The volume dial's angle: -18 at volume 0 to -270 at 252.
	double volume_dial_angle() const { return -knobs[1].angle - 18.0; }

	static constexpr float turn_stop = 320, volume_stop = 252;
	/// Margin around the turn-knob picture where a press still picks it.
	static constexpr int turn_knob_margin = 64;

private:
	struct scheme;

	std::unique_ptr<pictures> load(bool is_day) const override;
	void draw(const pictures& p) const override;
	int pick(const pictures& p, int x, int y) const override;
};
