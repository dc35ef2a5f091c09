// The captain's cabin: one picture of the cabin in which four things can be clicked (the
// pay book, the logbook, the torpedo stores' door and the recognition manual). While the
// mouse rests on one of them its name follows the pointer; a left click opens its display.
// The cabin is the only way into the recognition manual.
#pragma once

#include "interface/user_display.h"
#include "math/vector2.h"
#include "math/color.h"

#include <memory>
#include <vector>

class image;

class sub_captainscabin_display : public user_display
{
public:
	/// A rectangle of the picture (both corners inclusive) with its caption and its action.
	class clickable_area
	{
	public:
		using action_t = void (sub_captainscabin_display::*)();

		clickable_area(const vector2t<int>& topleft, const vector2t<int>& bottomright, unsigned description,
			       action_t action, color hovercolor)
			: topleft(topleft), bottomright(bottomright), description(description), action(action),
			  hovercolor(hovercolor)
		{
		}
		bool is_mouse_over(int x, int y) const
		{
			return x >= topleft.x && x <= bottomright.x && y >= topleft.y && y <= bottomright.y;
		}
		void do_action(sub_captainscabin_display& cabin) const { (cabin.*action)(); }

		vector2t<int> topleft, bottomright;
		unsigned description;	// text number, category common
		action_t action;
		color hovercolor;
	};

	explicit sub_captainscabin_display(user_interface& ui);
	~sub_captainscabin_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	// Each opens its display of the submarine interface's table.
	void goto_successes();
	void goto_logbook();
	void goto_torpedoes();
	void goto_recogmanual();

	const std::vector<clickable_area>& get_areas() const { return clickable_areas; }
	/// The first area (in test order) that holds the point, or null.
	const clickable_area* area_at(int x, int y) const;
	int get_mouse_x() const { return mouse_x; }
	int get_mouse_y() const { return mouse_y; }
	bool has_picture() const { return background != nullptr; }

private:
	std::unique_ptr<image> background;
	std::vector<clickable_area> clickable_areas;
	int mouse_x = 0, mouse_y = 0;
};
