#include "stations/sub_bg_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/instruments.h"
#include "stations/hydrophone.h"

#include <string>

class sub_bg_display::scheme
{
public:
	explicit scheme(bool is_day)
	{
		const std::string p = light_prefix("BG", is_day, "_daylight", "_redlight");
		background = std::make_unique<image>(get_data_dir() + "images/" + p + "_background.jpg");
		pointer.set(p + "_pointer.png", 341, 153, 373, 346);
		std::vector<std::string> frames;
		for (unsigned n = 1; n <= 6; ++n)
			frames.push_back(p + "_knob_pos" + std::to_string(n) + ".png");
		turnknob.set(frames, 110, 641);
	}

	std::unique_ptr<image> background;
	pointer_dial pointer;
	switch_pics turnknob;	// six frames at one place
};

sub_bg_display::sub_bg_display(user_interface& ui) : user_display(ui), knob_angles(1, 0.0f)
{
}

sub_bg_display::~sub_bg_display() = default;

void sub_bg_display::enter(bool is_day)
{
	auto s = std::make_unique<scheme>(is_day);
	myscheme = std::move(s);
}

void sub_bg_display::leave()
{
	myscheme.reset();
}

void sub_bg_display::display(game& /*gm*/) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	if (!myscheme) {
		sys.unprepare_2d_drawing();
		throw error("sub_bg_display::display without scheme!");
	}
	const scheme& s = *myscheme;
	s.background->draw(0, 0);
	s.turnknob.draw(hydrophone_knob_frame(-2.0f * knob_angles[0]));
	s.pointer.draw_at(pointer_angle());
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_bg_display::process_input(game& /*gm*/, const SDL_Event& event)
{
	if (!myscheme)
		throw error("sub_bg_display::process_input without scheme!");
	const scheme& s = *myscheme;
	static const std::vector<hydrophone_knob_rule> rules = {{true, 0, 0}};
	hydrophone_knob_event(event, dragged_knob, knob_angles, rules,
			      [&s](int x, int y) { return s.turnknob.contains(x, y, turn_knob_margin) ? 0 : -1; });
}
