// Pop-up 0: the control room's orders (depth and course repeaters, the telegraph's stages).
#pragma once

#include "stations/sub_picture_popup.h"

class sub_control_popup : public sub_picture_popup
{
public:
	static constexpr int pos_x = 8, pos_y = 134;
	explicit sub_control_popup(user_interface& ui)
		: sub_picture_popup(ui, pos_x, pos_y, "popup_control_daylight.jpg|png", "popup_control_redlight.jpg|png")
	{
	}
};
