// Pop-up 2: the recognition card (silhouettes of the ship types and the angle on the bow).
#pragma once

#include "stations/sub_picture_popup.h"

class sub_ecard_popup : public sub_picture_popup
{
public:
	static constexpr int pos_x = 4, pos_y = 79;
	explicit sub_ecard_popup(user_interface& ui)
		: sub_picture_popup(ui, pos_x, pos_y, "recognition_card_popup_daylight.jpg|png",
				    "recognition_card_popup_redlight.jpg|png")
	{
	}
};
