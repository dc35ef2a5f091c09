#include "stations/sub_ghg_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/system.h"
#include "stations/instruments.h"
#include "stations/hydrophone.h"

#include <string>

class sub_ghg_display::scheme
{
public:
	explicit scheme(bool is_day)
	{
		const std::string p = light_prefix("GHG", is_day, "_daylight", "_redlight");
		// The panel is open where the volume dial beneath shows through.
		background = std::make_unique<image>(get_data_dir() + "images/" + p + "_background.jpg|png");
		pointer.set(p + "_pointer.png", 242, 89, 376, 372);
		turnknob.set(p + "_knob.png", 306, 516, 373, 583);
		volume_dial.set(p + "_volume_dial.png", 711, 470, 849, 605);
		volumeknob.set(p + "_volumeknob.png", 783, 550);
	}

	/// The turn knob's picture rectangle (unrotated) widened by a margin.
	bool on_turnknob(int x, int y, int margin) const
	{
		const user_display::rotat_tex& t = turnknob.pic;
		if (!t.tex)
			return false;
		const int w = int(t.tex->get_width()), h = int(t.tex->get_height());
		return x >= t.left - margin && x < t.left + w + margin && y >= t.top - margin && y < t.top + h + margin;
	}

	std::unique_ptr<image> background;
	pointer_dial pointer, turnknob, volume_dial;
	fixed_tex volumeknob;
};

sub_ghg_display::sub_ghg_display(user_interface& ui) : user_display(ui), knob_angles(2, 0.0f)
{
}

sub_ghg_display::~sub_ghg_display() = default;

void sub_ghg_display::enter(bool is_day)
{
	auto s = std::make_unique<scheme>(is_day);
	myscheme = std::move(s);
}

void sub_ghg_display::leave()
{
	myscheme.reset();
}

void sub_ghg_display::display(game& /*gm*/) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	if (!myscheme) {
		sys.unprepare_2d_drawing();
		throw error("sub_ghg_display::display without scheme!");
	}
	const scheme& s = *myscheme;
	// The dial lies under the panel and shows through its window.
	s.volume_dial.draw_at(volume_dial_angle());
	s.background->draw(0, 0);
	s.volumeknob.draw();
	s.pointer.draw_at(pointer_angle());
	s.turnknob.draw_at(knob_angles[0]);
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_ghg_display::process_input(game& /*gm*/, const SDL_Event& event)
{
	if (!myscheme)
		throw error("sub_ghg_display::process_input without scheme!");
	const scheme& s = *myscheme;
	static const std::vector<hydrophone_knob_rule> rules = {{false, -turn_stop, turn_stop}, {false, 0, volume_stop}};
	hydrophone_knob_event(event, dragged_knob, knob_angles, rules, [&s](int x, int y) {
		if (s.on_turnknob(x, y, turn_knob_margin))
			return 0;
		return s.volumeknob.contains(x, y) ? 1 : -1;
	});
}
