// The torpedo settings station: the launch settings kept with the selected tube's torpedo
// place (primary range, turn angle, run depth by three knobs; the first turn's side, short or
// long secondary legs, preheating and speed by four switches), shown on dials. The settings
// are written into the place whether a torpedo lies in it or not; the torpedo launched from
// it later runs with them. A thermometer, a speed disc and the two range pointers are driven
// by the game time alone.
#pragma once

#include "interface/user_display.h"
#include "stations/instruments.h"
#include "vessels/torpedo.h"

#include <array>
#include <memory>

class sub_torpsetup_display : public user_display
{
public:
	explicit sub_torpsetup_display(user_interface& ui);
	~sub_torpsetup_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	enum knob_nr : int { no_knob = -1, primary_range = 0, turn_angle = 1, run_depth = 2 };
	int get_dragged_knob() const { return dragged_knob; }
	float get_knob_angle(unsigned k) const { return knobs.at(k).angle; }

	/// The angles (degrees, screen) of the setting dials for a setup at game time t.
	struct pointer_angles
	{
		double tempscale_y, torpspeed, primrunlen, turnangle, rundepth, secrange, primrange;
	};
	static pointer_angles angles_of(const torpedo::setup& s, double t);
	/// What a knob's angle orders: writes the setting into s.
	static void apply_knob(unsigned k, float angle_deg, torpedo::setup& s);

	/// Margin around the switches' pictures where a press still throws them.
	static constexpr int switch_margin = 32;

private:
	class scheme;

	std::unique_ptr<scheme> myscheme;
	int dragged_knob = no_knob;
	// primary range (0 .. 359), turn angle (0 .. 179), run depth (0 .. 360)
	std::array<knob_turn, 3> knobs{{{0, 0, 359}, {0, 0, 179}, {0, 0, 360}}};
};
