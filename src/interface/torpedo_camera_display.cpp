#include "interface/torpedo_camera_display.h"

#include "interface/user_interface.h"
#include "land/geoclipmap.h"
#include "render/system.h"
#include "vessels/sea_object.h"
#include "world/game.h"

#include <algorithm>
#include <bit>

namespace {

// Half a metre above the torpedo's centre: just clear of its own hull.
constexpr double eye_height_m = 0.5;
constexpr double inset_fov_deg = 70.0;
constexpr double inset_near_m = 1.0;
// A clipmap's triangles on the screen are as large as the view's pixels per radian over its
// vertices per side. The inset is a quarter of the window wide, and so gets a quarter of the
// shared clipmap's vertices per side: its triangles look as fine as the window's view's, for
// a sixteenth of the memory and of the work of filling it and, under water, where the whole
// sea floor in front of the eye is drawn, for a fraction of the drawing. With as many
// levels its rings reach a quarter as far (some 8 km in the game), the sea-level ring on to
// the horizon: under water, where the torpedo runs, the ground beyond 60 m shows as the
// water's colour alone.
constexpr unsigned inset_log2_n_less = 2;
constexpr unsigned least_log2_n = 2;

}

torpedo_camera_display::torpedo_camera_display(user_interface& ui_) : freeview_display(ui_)
{
	eye_offset = vector3t<double>(0, 0, eye_height_m);
	aboard = true;
	draw_underwater_weapons = true;
	draw_conning_tower = false;
}

torpedo_camera_display::~torpedo_camera_display() = default;

void torpedo_camera_display::display(game& gm) const
{
	pre_display(gm);
	// A torpedo that has died since the interface looked it up would be drawn from the map's
	// origin: no inset at all this frame.
	if (!tracked_object)
		return;
	draw_view(gm, get_viewpos(gm));
	post_display(gm);
}

void torpedo_camera_display::pre_display(game&) const
{
	// The inset's depth is cleared by draw_view within its own scissor.
	if (tracked_object && tracked_object->is_reference_ok())
		return;
	tracked_object = nullptr;
	release_underwater_background();
}

freeview_display::projection_data torpedo_camera_display::get_projection_data(game& gm) const
{
	const class system& sys = system::instance();
	const unsigned w = sys.get_res_x(), h = sys.get_res_y();
	projection_data pd;
	pd.x = int(w * 3 / 4);
	pd.y = 0;
	pd.w = w / 4;
	pd.h = h / 4;
	pd.fov_x = inset_fov_deg;
	pd.near_z = inset_near_m;
	pd.far_z = gm.get_max_view_distance();
	pd.fullscreen = false;
	return pd;
}

void torpedo_camera_display::set_modelview_matrix(game& gm, const vector3t<double>&) const
{
	// From looking down the z axis to looking level along the y axis, the vessels' bow.
	load_view_rotation(-90.0, 0.0, get_carrier(gm));
}

vector3t<double> torpedo_camera_display::get_viewpos(game&) const
{
	return tracked_object ? tracked_object->get_pos() + eye_offset : vector3t<double>();
}

const sea_object* torpedo_camera_display::get_carrier(game&) const
{
	return tracked_object;
}

void torpedo_camera_display::draw_terrain(const vector3t<double>& viewpos, bool mirrored, int side,
					  double hidden_below) const
{
	const geoclipmap* shared = ui.get_geoclipmap();
	if (!shared)
		return;
	if (!terrain) {
		const unsigned shared_log2_n = unsigned(std::countr_zero(shared->get_buffer_side()));
		const unsigned log2_n = std::max(shared_log2_n, least_log2_n + inset_log2_n_less) - inset_log2_n_less;
		terrain = std::make_unique<geoclipmap>(shared->get_nr_of_levels(), log2_n, shared->get_height_generator());
	}
	terrain->wireframe = shared->wireframe;
	terrain->draw_from(viewpos, mirrored, side, hidden_below);
}
