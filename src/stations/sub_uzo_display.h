// The target-bearing binoculars on the bridge (UZO) for surface attacks: the 3D view from the
// binoculars' place on the conning tower over the whole 2D area, framed by the binoculars'
// double field with the bearing window below it. Zooms between the periscope's two fields
// of view; the line of sight tilts at most 20 degrees above or below the horizon.
#pragma once

#include "interface/freeview_display.h"
#include "stations/lookout_view.h"

#include <memory>
#include <vector>

class texture;

class sub_uzo_display : public freeview_display
{
public:
	/// Takes the binoculars' place from the player submarine's specification; loads nothing.
	explicit sub_uzo_display(user_interface& ui);
	~sub_uzo_display() override;

	/// Zoom by key and wheel; the eye stays at the binoculars.
	void process_input(game& gm, const SDL_Event& event) override;
	/// Only the recognition card.
	unsigned get_popup_allow_mask() const override { return 4; }
	/// The double field and the day or red-light bearing strip; fixes the strip's window.
	void enter(bool is_day) override;
	void leave() override;

	void pre_display(game& gm) const override;
	/// The 2D area, 50.05 or 13.31 degrees, from 1 m to the game's visual range.
	projection_data get_projection_data(game& gm) const override;
	/// The free view's rotation with the elevation held within 20 degrees of level.
	void set_modelview_matrix(game& gm, const vector3t<double>& viewpos) const override;
	/// Target marker, bearing window, the double field, message lines.
	void post_display(game& gm) const override;

	bool is_zoomed() const { return zoom.zoomed; }
	bool holds_pictures() const { return uzo_overlay != nullptr; }
	int get_compass_window_width() const { return compass_window_width; }
	int get_compass_window_left() const { return compass_window_left; }
	int get_compass_window_top() const { return compass_window_top; }
	int get_compass_window_half() const { return compass_window_half; }

	static constexpr double near_z_m = 1.0;
	/// The interface's elevation (90 level) is drawn within these.
	static constexpr double min_elevation_deg = 70.0, max_elevation_deg = 110.0;
	static constexpr int window_centre_x = 512, window_top = 705;

	/// One piece of the bearing window: texels [tex_x, tex_x + w) of the strip at screen x.
	struct strip_piece
	{
		unsigned tex_x = 0, w = 0;
		int x = 0;

		bool operator==(const strip_piece&) const = default;
	};
	/// The pieces showing `window_w` columns of a strip W wide centred on relative bearing
	/// b (any value), from screen x `left` on, the bearing's column at left + half.
	static std::vector<strip_piece> strip_pieces(double bearing_deg, unsigned strip_w, int window_w, int half,
						     int left);
	/// The x-axis turn for the interface's elevation e (degrees), held within 20 of level.
	static double tilt_deg(double elevation_deg);

private:
	std::unique_ptr<texture> uzo_overlay;
	system::area_2d overlay_open;	///< the overlay's see-through box, picture pixels
	std::unique_ptr<texture> compass;
	int compass_window_width = 0;
	int compass_window_left = 0;
	int compass_window_top = 0;
	int compass_window_half = 0;
	lookout_zoom zoom;
};
