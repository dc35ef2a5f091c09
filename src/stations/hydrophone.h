// What the three hydrophone desks (KDB, GHG, BG) share: the desk's picture set for the light,
// loaded in enter() and dropped in leave(); the frame drawn around the desk; the knobs' turns
// and their press-drag-release handling; and the choice of desk by the boat's hearing device.
// Knob angles are degrees as the desk keeps them; a mouse motion turns a knob by 0.703125
// degrees a pixel, so 256 pixels are half a turn. Knob 0 is the turn knob; the pointer stands
// at half its angle.
#pragma once

#include "interface/user_display.h"
#include "stations/instruments.h"

#include <SDL.h>

#include <memory>
#include <vector>

class image;

class hydrophone_desk : public user_display
{
public:
	~hydrophone_desk() override;

	void display(game& gm) const override;
	/// A press picks the knob under it; any release drops it; a motion with the left button
	/// held turns the picked knob.
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	/// Loads the desk's pictures for the light; the set is built whole before it replaces the
	/// old one, so a picture that fails keeps the old set.
	void enter(bool is_day) override;
	void leave() override;

	/// -1 none, else the knob held.
	int get_dragged_knob() const { return dragged_knob; }
	float get_knob_angle(unsigned i = 0) const { return knobs.at(i).angle; }
	/// The pointer's angle (degrees, clockwise from the bow): half the turn knob.
	double pointer_angle() const { return knobs[0].angle / 2.0; }

protected:
	/// A desk's picture set: its background and the instruments a desk adds.
	struct pictures
	{
		virtual ~pictures();
		std::unique_ptr<image> background;
	};

	/// `name` names the desk in its errors; `knobs` are its knobs with their stops.
	hydrophone_desk(user_interface& ui, const char* name, std::vector<knob_turn> knobs);

	virtual std::unique_ptr<pictures> load(bool is_day) const = 0;
	/// Draws the desk between the frame's 2D set-up and the info panel.
	virtual void draw(const pictures& p) const = 0;
	/// The knob a press at (x, y) picks; -1 none.
	virtual int pick(const pictures& p, int x, int y) const = 0;
	/// The player has let go of knob k.
	virtual void dropped(game& /*gm*/, int /*k*/) {}

	std::vector<knob_turn> knobs;

private:
	const pictures& current(const char* what) const;

	const char* name;
	int dragged_knob = -1;
	std::unique_ptr<pictures> pics;
};

/// The hydrophone desk a boat carries: its station for the hearing device type (0 KDB, 2 BG,
/// any other GHG).
std::unique_ptr<user_display> make_hydrophone_display(user_interface& ui, unsigned hearing_device_type);
