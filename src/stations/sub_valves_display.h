// The valve panel of the control room: one full-screen picture, by day or in red light,
// under the info panel. It takes no orders.
#pragma once

#include "interface/user_display.h"

#include <memory>
#include <string>

class image;

class sub_valves_display : public user_display
{
public:
	explicit sub_valves_display(user_interface& ui);
	~sub_valves_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;
	using user_display::process_input;
	void enter(bool is_day) override;
	void leave() override;

	/// The panel's picture for the light.
	static std::string picture_name(bool is_day);
	bool has_picture() const { return background != nullptr; }

private:
	std::unique_ptr<image> background;
};
