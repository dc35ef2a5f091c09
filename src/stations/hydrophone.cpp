/*
 * Implements the desk behaviour the three hydrophone stations share. enter() loads a picture set
 * and leave() drops it; display() and process_input() throw an error naming the desk and the call
 * when no set is loaded. Input follows a single dragged knob from press to release and hands the
 * release to the desk's dropped() hook. The factory picks the desk class from the boat's hearing
 * device type.
 */
#include "stations/hydrophone.h"

#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/sub_bg_display.h"
#include "stations/sub_ghg_display.h"
#include "stations/sub_kdb_display.h"
#include "vessels/submarine.h"

#include <string>

hydrophone_desk::pictures::~pictures() = default;

hydrophone_desk::hydrophone_desk(user_interface& ui, const char* name, std::vector<knob_turn> knobs)
	: user_display(ui), knobs(std::move(knobs)), name(name)
{
}

hydrophone_desk::~hydrophone_desk() = default;

void hydrophone_desk::enter(bool is_day)
{
	auto p = load(is_day);
	pics = std::move(p);
}

void hydrophone_desk::leave()
{
	pics.reset();
}

const hydrophone_desk::pictures& hydrophone_desk::current(const char* what) const
{
	if (!pics)
		throw error(std::string(name) + "::" + what + " without scheme!");
	return *pics;
}

void hydrophone_desk::display(game& /*gm*/) const
{
	const pictures& p = current("display");
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	draw(p);
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void hydrophone_desk::process_input(game& gm, const SDL_Event& event)
{
	const pictures& p = current("process_input");
	switch (event.type) {
	case SDL_MOUSEBUTTONDOWN:
		dragged_knob = pick(p, event.button.x, event.button.y);
		break;
	case SDL_MOUSEBUTTONUP: {
		// The held knob is cleared before dropped() runs, so the hook sees no knob held. A release
		// with no knob picked does nothing.
		const int k = dragged_knob;
		dragged_knob = -1;
		if (k >= 0)
			dropped(gm, k);
		break;
	}
	case SDL_MOUSEMOTION:
		// A knob turns only while the left button is held and one is picked; at() throws
		// std::out_of_range if pick() returned an index beyond the knob list.
		if ((event.motion.state & SDL_BUTTON(1)) && dragged_knob >= 0)
			knobs.at(dragged_knob).turn(event.motion.xrel);
		break;
	default:
		break;
	}
}

std::unique_ptr<user_display> make_hydrophone_display(user_interface& ui, unsigned hearing_device_type)
{
	if (hearing_device_type == submarine::hearing_kdb)
		return std::make_unique<sub_kdb_display>(ui);
	if (hearing_device_type == submarine::hearing_bg)
		return std::make_unique<sub_bg_display>(ui);
	return std::make_unique<sub_ghg_display>(ui);
}
