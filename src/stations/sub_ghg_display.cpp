#include "stations/sub_ghg_display.h"

#include "render/image.h"

#include <string>

struct sub_ghg_display::scheme : hydrophone_desk::pictures
{
	explicit scheme(bool is_day)
	{
		const std::string p = light_prefix("GHG", is_day, "_daylight", "_redlight");
		// The panel is open where the volume dial beneath shows through.
		background = load_station_image(p + "_background.jpg|png");
		pointer.set(p + "_pointer.png", 242, 89, 376, 372);
		turnknob.set(p + "_knob.png", 306, 516, 373, 583);
		volume_dial.set(p + "_volume_dial.png", 711, 470, 849, 605);
		volumeknob.set(p + "_volumeknob.png", 783, 550);
	}

	pointer_dial pointer, turnknob, volume_dial;
	fixed_tex volumeknob;
};

// Knob 0 turns between its stops, -320..320; knob 1 is the volume, 0..252.
sub_ghg_display::sub_ghg_display(user_interface& ui)
	: hydrophone_desk(ui, "sub_ghg_display", {{0, -turn_stop, turn_stop}, {0, 0, volume_stop}})
{
}

sub_ghg_display::~sub_ghg_display() = default;

std::unique_ptr<hydrophone_desk::pictures> sub_ghg_display::load(bool is_day) const
{
	return std::make_unique<scheme>(is_day);
}

void sub_ghg_display::draw(const pictures& p) const
{
	const scheme& s = static_cast<const scheme&>(p);
	// The dial lies under the panel and shows through its window.
	s.volume_dial.draw_at(volume_dial_angle());
	s.background->draw(0, 0);
	s.volumeknob.draw();
	s.pointer.draw_at(pointer_angle());
	s.turnknob.draw_at(knobs[0].angle);
}

int sub_ghg_display::pick(const pictures& p, int x, int y) const
{
	const scheme& s = static_cast<const scheme&>(p);
	if (s.turnknob.contains(x, y, turn_knob_margin))
		return 0;
	return s.volumeknob.contains(x, y) ? 1 : -1;
}
