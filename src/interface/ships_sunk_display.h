// The page of the ships the player has sunk: twelve at a time, each a white card with the
// ship's description, its tonnage and its model seen from the side, over a tiled background.
// "<" turns back, Shift + "<" forward; a click left of the middle turns back, else forward.
// No display table lists it yet; it works like the other displays once one does.
#pragma once

#include "interface/user_display.h"

#include <memory>

class texture;

class ships_sunk_display : public user_display
{
public:
	explicit ships_sunk_display(user_interface& ui);
	~ships_sunk_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	/// Loads the background (the same by day and by night).
	void enter(bool is_day) override;
	void leave() override;
	/// Twelve records on, when there are records beyond this page.
	virtual void next_page(unsigned nr_of_records);
	/// Twelve records back, not before the first.
	virtual void previous_page(unsigned nr_of_records);

	unsigned get_first_displayed_object() const { return first_displayed_object; }

	static constexpr unsigned records_per_page = 12;
	static constexpr unsigned rows = 3;
	/// A click at this x or right of it turns forward.
	static constexpr int turn_forward_from_x = 530;

	/// The top left corner of the card of record i (0 .. 11) of a page: three to a column,
	/// columns from left to right.
	static int card_x(unsigned i) { return 35 + 250 * int(i / rows); }
	static int card_y(unsigned i) { return 40 + 200 * int(i % rows); }

private:
	unsigned first_displayed_object = 0;	///< a multiple of records_per_page
	std::unique_ptr<texture> background_texture;
};
