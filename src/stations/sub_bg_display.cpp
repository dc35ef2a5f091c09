/*
 * Supplies the BG desk's pictures and how they are drawn and picked. load builds a scheme holding
 * the background, the pointer and six knob frames for day or red light. draw and pick cast the
 * desk's pictures back to that scheme, so they must only be given what load returned. The desk has
 * one knob, knob 0, whose angle sets both the knob frame and the pointer.
 */
#include "stations/sub_bg_display.h"

#include "render/image.h"

#include <string>

struct sub_bg_display::scheme : hydrophone_desk::pictures
{
	explicit scheme(bool is_day)
	{
		const std::string p = light_prefix("BG", is_day, "_daylight", "_redlight");
		background = load_station_image(p + "_background.jpg");
		pointer.set(p + "_pointer.png", 341, 153, 373, 346);
		std::vector<std::string> frames;
		for (unsigned n = 1; n <= 6; ++n)
			frames.push_back(p + "_knob_pos" + std::to_string(n) + ".png");
		turnknob.set(frames, 110, 641);
	}

	pointer_dial pointer;
	switch_pics turnknob;	// six frames at one place
};

// The turn knob goes round and round: [0, 720), the pointer at half of it.
sub_bg_display::sub_bg_display(user_interface& ui) : hydrophone_desk(ui, "sub_bg_display", {{0, 0, 720, true}})
{
}

sub_bg_display::~sub_bg_display() = default;

std::unique_ptr<hydrophone_desk::pictures> sub_bg_display::load(bool is_day) const
{
	return std::make_unique<scheme>(is_day);
}

void sub_bg_display::draw(const pictures& p) const
{
	const scheme& s = static_cast<const scheme&>(p);
	s.background->draw(0, 0);
	// The knob's angle is negated before its frame is chosen.
	s.turnknob.draw(knob::frame_of(-knobs[0].angle, knob::truncated));
	s.pointer.draw_at(pointer_angle());
}

int sub_bg_display::pick(const pictures& p, int x, int y) const
{
	const scheme& s = static_cast<const scheme&>(p);
	// 0 names the desk's single knob and -1 means the press missed it; the margin widens the hit
	// box by 128 pixels on each side.
	return s.turnknob.contains(x, y, turn_knob_margin) ? 0 : -1;
}
