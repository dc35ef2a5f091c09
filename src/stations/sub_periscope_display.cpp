/*
 * Draws the attack periscope. The 3D view comes from the free-view base: the eye sits at the
 * player's position, raised by the eye offset and the scope's lift, and is turned by the relative
 * bearing and the boat's orientation. After the 3D pass, post_display optionally runs the lens
 * pass over the viewport, draws the target marker, then in 2D the bearing strip, housing, clock
 * hands and message lines. enter must run before any frame, because post_display throws without
 * the housing; leave drops those pictures again. Vertical left drags raise or lower the scope,
 * while the horizontal part still turns the free view.
 */
#include "stations/sub_periscope_display.h"

#include "stations/instruments.h"
#include "stations/lookout_view.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "interface/user_interface.h"
#include "render/image.h"
#include "render/postprocessor.h"
#include "render/shader.h"
#include "render/texture.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <cmath>

namespace {

// The lens pass copies the view into a texture of at most this size before storage follows
// the viewport's own size.
constexpr unsigned view_texture_size = 512;
// The lens picture slides once across the view in this much game time, s.
constexpr double lens_scroll_period_s = 10.0;
// Full turns of the clock hands: the hours hand goes round once in 12 hours, the minutes hand once
// an hour.
constexpr double seconds_per_12_hours = 43200.0, seconds_per_hour = 3600.0;

}

sub_periscope_display::sub_periscope_display(user_interface& ui_) : freeview_display(ui_)
{
	// get_viewpos adds the scope's lift on top of this fixed offset, so the eye stands between 8 m
	// and 14 m above the reference point.
	eye_offset = vector3t<double>(0, 0, eye_height_m);
	aboard = true;
	draw_underwater_weapons = false;
	draw_conning_tower = false;
	use_hqsfx = cfg::instance().getb("use_hqsfx");
	view_texture = std::make_unique<texture>(view_texture_size, view_texture_size, GL_RGB, texture::LINEAR,
						 texture::CLAMP, true);
	const std::string shaders = get_data_dir() + "shaders/";
	blur_shader = std::make_unique<glsl_shader_setup>(shaders + "blurview.vshader", shaders + "blurview.fshader");
	// The uniform lookups need the program in use.
	blur_shader->use();
	const glsl_program& prog = blur_shader->get_program();
	loc_blur_texc_offset = prog.get_uniform_location("blur_texc_offset");
	loc_tex_view = prog.get_uniform_location("tex_view");
	loc_tex_blur = prog.get_uniform_location("tex_blur");
	// Back to the fixed pipeline, so the constructor leaves no shader program bound.
	glsl_shader_setup::use_fixed();
	blur_texture = std::make_unique<texture>(get_data_dir() + "textures/blurtest.png", texture::LINEAR,
						 texture::REPEAT);
}

sub_periscope_display::~sub_periscope_display() = default;

void sub_periscope_display::enter(bool is_day)
{
	// All four or none: a picture that fails leaves the display without any, so it never
	// draws half a housing.
	leave();
	const std::string images = get_data_dir() + "images/";
	auto bg = load_station_image(light_prefix("periscope", is_day, "_daylight", "_redlight") + ".jpg|png");
	auto minutes = std::make_unique<texture>(images + "clock_minutes_pointer.png");
	auto hours = std::make_unique<texture>(images + "clock_hours_pointer.png");
	auto strip = std::make_unique<texture>(images + "periscope_compassbar.png", texture::NEAREST, texture::CLAMP);
	// Members are only replaced once all four loads above have returned.
	background = std::move(bg);
	clock_minutes_pointer = std::move(minutes);
	clock_hours_pointer = std::move(hours);
	compassbar = std::move(strip);
}

void sub_periscope_display::leave()
{
	background.reset();
	clock_minutes_pointer.reset();
	clock_hours_pointer.reset();
	compassbar.reset();
	// The base class's own leave runs after the housing pictures are dropped.
	freeview_display::leave();
}

// ---- the layout

freeview_display::projection_data sub_periscope_display::viewport_on(const system::area_2d& a)
{
	// Maps the view's square on the 1024 x 768 virtual screen through the window's 2D area into
	// window pixels.
	const system::area_2d r = window_rect_of_virtual(a, 1024, 768, view_left, view_top, view_size, view_size);
	projection_data pd;
	pd.x = r.x;
	pd.y = r.y;
	// A negative size is clamped to 0 so it cannot wrap round when cast to unsigned.
	pd.w = unsigned(std::max(r.w, 0));
	pd.h = unsigned(std::max(r.h, 0));
	return pd;
}

unsigned sub_periscope_display::strip_column(double bearing_deg, unsigned strip_w)
{
	// Reduces any bearing into [0, 360): -10 becomes 350, 370 becomes 10.
	const double b = bearing_deg - 360.0 * std::floor(bearing_deg / 360.0);
	// Scales the bearing to a column; bearing 90 on a 720-wide strip gives (64800 + 0.5) / 360 =
	// 180.001, truncated to 180.
	return unsigned(std::trunc((b * strip_w + 0.5) / 360.0));
}

std::vector<int> sub_periscope_display::strip_positions(double bearing_deg, unsigned strip_w)
{
	const int s = int(strip_w);
	const int d = int(strip_column(bearing_deg, strip_w));
	// This copy puts column d right under the mark.
	std::vector<int> xs{strip_mark_x - d};
	// Near the strip's left end, the seen window reaches past column 0. A copy one width further
	// left fills that gap: width 720 and d = 50 give -103, so columns up to 719 end where the
	// first copy starts.
	if (d <= int(strip_seen_left))
		xs.push_back(strip_mark_x - s - d);
	// The same at the right end: with width 720, any d of 606 or more adds a copy starting one
	// width to the right.
	if (d >= s - int(strip_seen_right))
		xs.push_back(strip_mark_x + s - d);
	return xs;
}

double sub_periscope_display::hours_hand_deg(double t)
{
	// The fraction of the 12-hour turn, in degrees: t = 9000 s gives 0.208 of a turn, 75 degrees;
	// the minutes hand gives 2.5 turns, 180 degrees.
	const double h = t / seconds_per_12_hours;
	return (h - std::trunc(h)) * 360.0;
}

double sub_periscope_display::minutes_hand_deg(double t)
{
	const double m = t / seconds_per_hour;
	return (m - std::trunc(m)) * 360.0;
}

// ---- the frame

vector3t<double> sub_periscope_display::get_viewpos(game& gm) const
{
	const sea_object* p = gm.get_player();
	const submarine* sub = dynamic_cast<const submarine*>(p);
	// Without a player the eye is at the origin plus the offset; a player that is not a submarine
	// gets no lift.
	const double lift = sub ? scope_lift_m * sub->get_scope_raise_level() : 0.0;
	return (p ? p->get_pos() : vector3t<double>()) + eye_offset + vector3t<double>(0, 0, lift);
}

freeview_display::projection_data sub_periscope_display::get_projection_data(game& gm) const
{
	// fullscreen stays false, so the 3D view is kept inside the housing's square.
	projection_data pd = viewport_on(current_area_2d());
	pd.fov_x = zoom.fov_deg();
	pd.near_z = near_z_m;
	pd.far_z = gm.get_max_view_distance();
	pd.fullscreen = false;
	return pd;
}

void sub_periscope_display::pre_display(game&) const
{
	// The housing covers the 2D area; beside it, on a wider or taller window, nothing else
	// would clear what an earlier frame left.
	glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
}

void sub_periscope_display::set_modelview_matrix(game& gm, const vector3t<double>&) const
{
	glLoadIdentity();
	glRotated(-90.0, 1, 0, 0);
	// The transposed rotation matrix is the inverse of the carrier's orientation, so the view
	// pitches and rolls with the boat.
	glRotated(whole_turns_off_deg(ui.get_relative_bearing().raw()), 0, 0, 1);
	if (const sea_object* carrier = get_carrier(gm))
		carrier->get_orientation().rotation_matrix().transpose().multiply_gl();
}

void sub_periscope_display::lens_pass(game& gm, const projection_data& pd) const
{
	// Leaves the fixed pipeline in use, unit 0 active, depth test on, the model-view current.
	view_texture->set_gl_texture();
	// Grabs what the 3D pass drew in the viewport, for the lens shader to sample.
	glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, pd.x, pd.y, GLsizei(pd.w), GLsizei(pd.h), 0);
	glViewport(pd.x, pd.y, GLsizei(pd.w), GLsizei(pd.h));
	postprocessor::do_2d();
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glDisable(GL_BLEND);

	blur_shader->use();
	const glsl_program& prog = blur_shader->get_program();
	prog.set_gl_texture(*view_texture, loc_tex_view, 0);
	prog.set_gl_texture(*blur_texture, loc_tex_blur, 1);
	// Fractional part of time / 10 s: at t = 23 s the offset is 0.3, so the lens picture wraps
	// once every 10 s.
	const double f = gm.get_time() / lens_scroll_period_s - std::trunc(gm.get_time() / lens_scroll_period_s);
	prog.set_uniform(loc_blur_texc_offset, vector3t<float>(float(f), 0.0f, 0.0f));
	// Counted only when the GL really draws with the lens program.
	GLint bound = 0;
	// Asks the GL which program is current after use(), to compare it with the lens program.
	glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
	const bool lens_bound = GLuint(bound) == prog.get_id();
	glColor4f(1, 1, 1, 1);
	postprocessor::render_quad();
	glsl_shader_setup::use_fixed();
	glActiveTexture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_2D, 0);
	glActiveTexture(GL_TEXTURE0);

	glEnable(GL_BLEND);
	glEnable(GL_CULL_FACE);
	glEnable(GL_DEPTH_TEST);
	postprocessor::undo_2d();
	glMatrixMode(GL_MODELVIEW);
	if (lens_bound)
		++lens_passes;
}

void sub_periscope_display::post_display(game& gm) const
{
	// Every picture is loaded or none is, so a missing background means enter has not run.
	if (!background)
		throw error("sub_periscope_display::display without pictures (not entered)");
	if (use_hqsfx)
		lens_pass(gm, get_projection_data(gm));
	if (gm.get_player() && gm.get_player()->get_target())
		show_target_marker(ui, get_projection_data(gm), get_viewpos(gm));

	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	// The strip goes down before the housing, which covers all of it except the strip's window.
	const unsigned s = compassbar->get_width(), h = compassbar->get_height();
	for (int x : strip_positions(ui.get_relative_bearing().raw(), s))
		compassbar->draw_subimage(x, strip_top, int(s), int(h), 0, 0, s, h);
	background->draw(0, 0);
	const double t = gm.get_time();
	clock_hours_pointer->draw_rot(clock_x, clock_y, hours_hand_deg(t));
	clock_minutes_pointer->draw_rot(clock_x, clock_y, minutes_hand_deg(t));
	ui.draw_infopanel(true);
	sys.unprepare_2d_drawing();
}

// ---- input

void sub_periscope_display::process_input(game& gm, const SDL_Event& event)
{
	// The zoom sees every event first, including presses that go no further.
	zoom.handle(event);
	switch (event.type) {
	case SDL_MOUSEBUTTONDOWN:
		// No press reaches the free view: its wheel would move the eye.
		return;
	case SDL_MOUSEMOTION:
		if ((event.motion.state & SDL_BUTTON_LMASK) && event.motion.yrel != 0) {
			// Ordered from where the scope is now, so orders do not pile up while it moves.
			if (submarine* sub = dynamic_cast<submarine*>(gm.get_player()))
				sub->scope_to_level(float(sub->get_scope_raise_level() - event.motion.yrel * scope_level_per_unit));
			// With its vertical motion removed, the drag still turns the free view but does not
			// tilt it.
			SDL_Event turn = event;
			turn.motion.yrel = 0;
			freeview_display::process_input(gm, turn);
			return;
		}
		break;
	default:
		break;
	}
	freeview_display::process_input(gm, event);
}
