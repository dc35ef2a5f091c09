// The attack periscope: the 3D view drawn into the round field of the eyepiece housing, with
// the bearing strip under the field, the boat's clock beside it and the target marker over
// the view. The wheel or the zoom key switches between the two magnifications; dragging the
// mouse up raises the scope (the eye goes up with it), sideways turns it. With the option
// "use_hqsfx" a lens pass lays water running off the head lens over the view every frame.
//
// The view's square, the strip window and the clock are fixed on the 1024 x 768 virtual
// screen where the housing picture has them; the viewport is placed through the window's 2D
// area, so the view fills the picture's field at any window size and aspect.
#pragma once

#include "interface/freeview_display.h"
#include "render/system.h"
#include "stations/lookout_view.h"

#include <memory>
#include <vector>

class glsl_shader_setup;
class image;
class texture;

class sub_periscope_display : public freeview_display
{
public:
	/// Builds the lens pass (its shaders and the lens picture); the housing pictures wait
	/// for enter. Load and compile failures pass on, naming the file.
	explicit sub_periscope_display(user_interface& ui);
	~sub_periscope_display() override;

	/// Zoom (key and wheel), raising and lowering by vertical drags, the free view's keys.
	void process_input(game& gm, const SDL_Event& event) override;
	/// Every pop-up may open over the periscope.
	unsigned get_popup_allow_mask() const override { return 15; }
	/// The housing by day or in red light, the clock's hands and the bearing strip.
	void enter(bool is_day) override;
	void leave() override;

	/// Clears the depth buffer, and the colour where the housing does not reach (the
	/// window's sides outside the 2D area).
	void pre_display(game& gm) const override;
	/// The picture's field, 50.05 or 13.31 degrees, from 1 m to the game's visual range.
	projection_data get_projection_data(game& gm) const override;
	/// Level line of sight, the relative bearing, turned and rolled with the boat.
	void set_modelview_matrix(game& gm, const vector3t<double>& viewpos) const override;
	/// Lens pass, target marker, bearing strip, housing, clock, message lines.
	void post_display(game& gm) const override;
	/// The boat's position, the eye offset and the scope's lift.
	vector3t<double> get_viewpos(game& gm) const override;

	bool is_zoomed() const { return zoom.zoomed; }
	bool uses_hqsfx() const { return use_hqsfx; }
	bool holds_pictures() const { return background != nullptr; }
	/// Frames the lens pass has drawn with its program bound (it runs only with "use_hqsfx").
	unsigned get_lens_passes() const { return lens_passes; }
	/// Switches the lens pass on or off (normally read once from the configuration).
	void set_hqsfx(bool on) { use_hqsfx = on; }

	// ---- the layout and its arithmetic

	static constexpr double near_z_m = 1.0;
	static constexpr double eye_height_m = 8.0;	///< above the boat's reference point, scope down
	static constexpr double scope_lift_m = 6.0;	///< the eye's rise from scope down to fully up
	/// Scope level change per unit of vertical mouse motion.
	static constexpr double scope_level_per_unit = 0.01;
	/// The view's square on the virtual screen.
	static constexpr int view_left = 453, view_top = 193, view_size = 424;
	/// The strip's top and the x where the bearing under the mark lies.
	static constexpr int strip_top = 586, strip_mark_x = 667;
	/// Columns of the strip seen left and right of the mark.
	static constexpr unsigned strip_seen_left = 115, strip_seen_right = 114;
	static constexpr int clock_x = 946, clock_y = 294;

	/// The viewport on a window whose 2D area is a (virtual screen 1024 x 768).
	static projection_data viewport_on(const system::area_2d& a);
	/// The strip's column under the mark at relative bearing b (any value), strip S wide.
	static unsigned strip_column(double bearing_deg, unsigned strip_w);
	/// The left edges where the strip is drawn (one, or two with a copy that continues it).
	static std::vector<int> strip_positions(double bearing_deg, unsigned strip_w);
	/// Hand angles (degrees, 0 up) at game time t (s).
	static double hours_hand_deg(double t);
	static double minutes_hand_deg(double t);

private:
	void lens_pass(game& gm, const projection_data& pd) const;

	std::unique_ptr<image> background;
	std::unique_ptr<texture> compassbar;
	std::unique_ptr<texture> clock_hours_pointer;
	std::unique_ptr<texture> clock_minutes_pointer;
	lookout_zoom zoom;
	bool use_hqsfx = false;
	std::unique_ptr<texture> view_texture;
	std::unique_ptr<texture> blur_texture;
	std::unique_ptr<glsl_shader_setup> blur_shader;
	unsigned loc_blur_texc_offset = 0, loc_tex_view = 0, loc_tex_blur = 0;
	mutable unsigned lens_passes = 0;
};
