// The recognition manual as a panel over the periscope view: the same ships as the manual's
// display, one page of three at a time, loaded when the pop-up is first used and kept. It has a
// day and a red-light picture and consumes no event, so clicks also reach the view beneath.
#pragma once

#include "interface/user_popup.h"
#include "stations/sub_recogmanual_display.h"

#include <memory>

class image;

class sub_recogmanual_popup : public user_popup
{
public:
	using widget_button_next = sub_recogmanual_display::widget_button_next;

	static constexpr unsigned ships_per_page = 3;

	explicit sub_recogmanual_popup(user_interface& ui);
	~sub_recogmanual_popup() override;

	void display(game& gm) const override;
	bool process_input(game& gm, const SDL_Event& event) override;
	using user_popup::process_input;

	/// The last page of n ships (0 for none); a last page may hold one or two ships.
	static int last_page(unsigned n) { return n == 0 ? 0 : int((n - 1) / ships_per_page); }

	int get_page() const { return page; }
	/// The ships, loaded on the first call.
	const recognition_entries& get_entries() const;

private:
	int page = 0;
	std::unique_ptr<image> background_daylight, background_redlight;
	mutable std::shared_ptr<const recognition_entries> entries;
	widget_button_next btn_left, btn_right;
};
