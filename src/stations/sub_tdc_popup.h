// Pop-up 1: the torpedo data computer's data card.
#pragma once

#include "stations/sub_picture_popup.h"

class sub_tdc_popup : public sub_picture_popup
{
public:
	static constexpr int pos_x = 9, pos_y = 151;
	explicit sub_tdc_popup(user_interface& ui)
		: sub_picture_popup(ui, pos_x, pos_y, "popup_TDC_daylight.jpg|png", "popup_TDC_redlight.jpg|png")
	{
	}
};
