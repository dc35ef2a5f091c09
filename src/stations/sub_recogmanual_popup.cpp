/*
 * Shows the recognition manual as a pop-up, three ships per page. The constructor loads both light
 * pictures, but the ships are fetched only on the first get_entries call and then held. display
 * draws the page's ships and the two buttons. process_input lets the buttons move the page, then
 * clamps it; it returns false, so every event also reaches the view beneath.
 */
#include "stations/sub_recogmanual_popup.h"

#include "render/image.h"
#include "render/system.h"
#include "stations/instruments.h"
#include "world/game.h"

#include <algorithm>

sub_recogmanual_popup::sub_recogmanual_popup(user_interface& ui)
	: user_popup(ui, 0, 49),
	  background_daylight(load_station_image("shiprecog_popup_daylight.png")),
	  background_redlight(load_station_image("shiprecog_popup_redlight.png")),
	  btn_left(15, 690, 11, 31, -1, page, "", "BG_btn_left.png", nullptr, false),
	  btn_right(414, 690, 11, 31, +1, page, "", "BG_btn_right.png", nullptr, false)
{
}

sub_recogmanual_popup::~sub_recogmanual_popup() = default;

const recognition_entries& sub_recogmanual_popup::get_entries() const
{
	// entries is mutable so the const display can fetch the shared manual on first use; holding
	// the pointer keeps the manual loaded while the pop-up lives.
	if (!entries)
		entries = recognition_entries::shared();
	return *entries;
}

void sub_recogmanual_popup::display(game& gm) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	(gm.is_day_mode() ? background_daylight : background_redlight)->draw(x, y);
	const recognition_entries& e = get_entries();
	const unsigned n = e.size();
	// Page 1 of 4 ships runs i from 3 to min(4, 6), so it shows ship 3 alone.
	for (unsigned i = unsigned(page) * ships_per_page; i < std::min(n, unsigned(page + 1) * ships_per_page); ++i)
		e.draw_ship(i, 15, 40);
	btn_left.draw();
	btn_right.draw();
	sys.unprepare_2d_drawing();
}

bool sub_recogmanual_popup::process_input(game&, const SDL_Event& event)
{
	widget_button_next::dispatch(btn_left, btn_right, event);
	// The buttons move the page without bounds. With 7 ships the last page is 2, so a right press
	// on page 2 gives 3, which is clamped back to 2.
	page = std::clamp(page, 0, last_page(get_entries().size()));
	return false;
}
