// The lookout on the surfaced boat's bridge: the 3D view from the bridge over the whole
// window with the conning tower around the viewer, and hand binoculars the zoom key raises:
// a narrow 20-degree view framed by their double field.
#pragma once

#include "interface/freeview_display.h"
#include "render/system.h"

#include <memory>

class texture;

class sub_bridge_display : public freeview_display
{
public:
	/// Takes the bridge camera's place from the player submarine; loads nothing.
	explicit sub_bridge_display(user_interface& ui);
	~sub_bridge_display() override;

	/// The zoom key raises or lowers the binoculars; the wheel and the eye-moving keys do
	/// nothing here.
	void process_input(game& gm, const SDL_Event& event) override;
	/// The binoculars' picture, the same by day and by night.
	void enter(bool is_day) override;
	void leave() override;

	void pre_display(game& gm) const override;
	/// The free view's; with the binoculars a square as wide as the 2D area, standing on
	/// its bottom edge, at 20 degrees.
	projection_data get_projection_data(game& gm) const override;
	/// The binoculars' field when raised, then the message lines.
	void post_display(game& gm) const override;

	bool has_glasses_raised() const { return with_glasses; }
	bool holds_pictures() const { return glasses_tex != nullptr; }

	static constexpr double glasses_fov_deg = 20.0;

private:
	std::unique_ptr<texture> glasses_tex;
	system::area_2d glasses_open;	///< the binoculars' see-through box, picture pixels
	bool with_glasses = false;
};
