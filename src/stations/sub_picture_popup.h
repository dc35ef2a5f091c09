// The pop-ups that show nothing but a picture over the current display: the control room's
// orders (pop-up 0), the torpedo data computer's data card (pop-up 1) and the recognition
// card (pop-up 2). Both lights' pictures are loaded at once and the game's light is looked
// at every frame, so the picture turns red the moment night falls. They consume no event:
// clicks reach the display beneath.
#pragma once

#include "interface/user_popup.h"

#include <memory>
#include <string>

class image;

class sub_picture_popup : public user_popup
{
public:
	/// Loads images/<base>_daylight.jpg|png, then the "_redlight" one.
	sub_picture_popup(user_interface& ui, int x, int y, const std::string& day_name, const std::string& night_name);
	~sub_picture_popup() override;

	void display(game& gm) const override;
	bool process_input(game& gm, const SDL_Event& event) override;
	using user_popup::process_input;

	/// The picture drawn in the light, and where its top-left corner stands.
	const image& picture(bool is_day) const { return is_day ? *picture_day : *picture_night; }
	int get_x() const { return x; }
	int get_y() const { return y; }

private:
	std::unique_ptr<image> picture_day, picture_night;
};
