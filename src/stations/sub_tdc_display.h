// The torpedo data computer's station: two full screens of dials showing the computer's
// state. Screen 1 carries the angle on the bow, torpedo and target speed, run time, the
// target's position off the bow and the parallax with the user's correction (dragged on
// its dial); screen 2 the six tube lamps, the fire button, the auto/manual switch, the lead
// angle, the target course and range. The interface's pop-up key flips between the screens
// (next_sub_screen). Only the shown screen's pictures are held, by day or in red light.
#pragma once

#include "interface/user_display.h"
#include "stations/instruments.h"

#include <memory>

class image;
class tdc;

class sub_tdc_display : public user_display
{
public:
	explicit sub_tdc_display(user_interface& ui);
	~sub_tdc_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;
	/// Shows the other screen (leave, then enter with the light given).
	void next_sub_screen(bool is_day);
	bool is_screen1_active() const { return screen1_active; }

	/// The angles (degrees, screen) the pointers of both screens stand at for a computer
	/// state and the boat's heading; every value clamped to its dial's scale.
	struct pointer_angles
	{
		// screen 1
		double torpspeed_inner, aob_inner, aob, parallax, parallax_marker, runtime_sec, runtime_min,
			targetpos, targetspeed;
		// screen 2
		double hgyro, hgyro_fine, vgyro, vgyro_fine, targetrange;
	};
	static pointer_angles angles_of(const tdc& t, double heading_deg);
	/// The additional parallax (degrees) a press at (x, y) on screen 1 orders, or none when
	/// the press is outside the parallax dial's square.
	static bool parallax_from_mouse(int x, int y, double& additional_deg);

	// Fixed angles of pointers that show no value.
	static constexpr double spread_pointer_deg = -90, spread_marker_deg = 45, brightness_deg = 45;
	/// Seconds a freshly selected tube's lamp blinks.
	static constexpr double tube_blink_s = 3.0;

private:
	class scheme_screen1;
	class scheme_screen2;

	void display_screen1(game& gm) const;
	void display_screen2(game& gm) const;
	void input_screen1(game& gm, const SDL_Event& event);
	void input_screen2(game& gm, const SDL_Event& event);

	bool screen1_active = true;
	std::unique_ptr<scheme_screen1> scheme1;
	std::unique_ptr<scheme_screen2> scheme2;
	double tube_select_time = 0;	// game time, s
};
