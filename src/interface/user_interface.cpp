#include "interface/user_interface.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "interface/submarine_interface.h"
#include "interface/user_display.h"
#include "interface/user_popup.h"
#include "land/coastmap.h"
#include "land/geoclipmap.h"
#include "math/matrix4.h"
#include "math/vector4.h"
#include "ocean/caustics.h"
#include "ocean/particle.h"
#include "ocean/sky.h"
#include "ocean/water.h"
#include "render/font.h"
#include "render/primitives.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "resources/resource_utils.h"
#include "sound/music.h"
#include "vessels/sea_object.h"
#include "vessels/submarine.h"
#include "widgets/widget.h"
#include "widgets/widget_text.h"
#include "world/game.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

/// The virtual 2D screen every window and the panel are laid out on.
constexpr int screen_w = 1024, screen_h = 768;

/// Opens a frozen-time bracket for a display switch and closes it however the switch ends,
/// so that a display failing to load does not leave the game loop facing an open bracket.
class frozen_time_bracket
{
public:
	explicit frozen_time_bracket(game& gm) : gm(gm) { gm.freeze_time(); }
	~frozen_time_bracket() { gm.unfreeze_time(); }
	frozen_time_bracket(const frozen_time_bracket&) = delete;
	frozen_time_bracket& operator=(const frozen_time_bracket&) = delete;

private:
	game& gm;
};

/// An unsigned number left-aligned in a field three characters wide.
std::string panel_number(unsigned n)
{
	char buf[16];
	std::snprintf(buf, sizeof buf, "%-3u", n);
	return buf;
}

/// A direction in degrees shown as a whole number of one turn: 359.5 reads 0.
unsigned whole_degrees(double deg_in_one_turn)
{
	const double h = std::trunc(deg_in_one_turn + 0.5);
	return unsigned(h - 360.0 * std::trunc(h / 360.0));
}

/// Whether w is one of the trees rooted at the given windows.
bool belongs_to(const widget* w, std::initializer_list<const widget*> roots)
{
	for (; w; w = w->get_parent())
		if (std::find(roots.begin(), roots.end(), w) != roots.end())
			return true;
	return false;
}

}

user_interface::user_interface(game& gm, without_graphics_t)
	: mygame(&gm), last_is_day(gm.get_player() ? gm.is_day_mode() : true), with_graphics(false)
{
}

user_interface::user_interface(game& gm) : mygame(&gm), last_is_day(true), with_graphics(true)
{
	mycaustics = std::make_unique<caustics>();
	// The worker traces the coastlines while the rest is built; create() waits for it.
	mycoastmap = std::make_unique<coastmap>(get_data_dir() + "maps/" + "default.xml");
	last_is_day = living_player() ? gm.is_day_mode() : true;
	current_popup = 0;
	add_loading_screen("coast map initialized");
	mysky = std::make_unique<sky>(0.0, 64, 16);

	build_info_panel();
	build_screen_selector_frame();
	build_playlist();
	build_main_menu();

	particle::init();
	try {
		add_loading_screen("user interface initialized");
		if (gm.has_terrain()) {
			mygeoclipmap = std::make_unique<geoclipmap>(10, 7, gm.get_height_generator());
			if (const sea_object* p = living_player())
				mygeoclipmap->set_viewerpos(p->get_pos());
		}
		add_loading_screen("terrain loaded");
	} catch (...) {
		// The destructor does not run for a half-built interface.
		particle::deinit();
		throw;
	}
}

user_interface::~user_interface()
{
	if (with_graphics)
		particle::deinit();
	// The toolkit's focus and mouse-over are process-wide: leave none pointing into the
	// windows about to be deleted.
	const std::initializer_list<const widget*> ours = {panel.get(), screen_selector.get(), playlist.get(),
							    main_menu.get()};
	if (belongs_to(widget::focussed, ours))
		widget::focussed = nullptr;
	if (belongs_to(widget::mouseover, ours))
		widget::mouseover = nullptr;
}

std::unique_ptr<user_interface> user_interface::create(game& gm)
{
	if (!dynamic_cast<submarine*>(gm.get_player()))
		return nullptr;
	auto ui = std::make_unique<submarine_interface>(gm);
	ui->finish_coastmap();
	return ui;
}

void user_interface::finish_coastmap()
{
	if (mycoastmap)
		mycoastmap->finish_construction();
}

const sea_object* user_interface::living_player() const
{
	const sea_object* p = mygame ? mygame->get_player() : nullptr;
	return (p && p->is_reference_ok()) ? p : nullptr;
}

user_display* user_interface::shown_display() const
{
	return current_display < displays.size() ? displays[current_display] : nullptr;
}

user_popup* user_interface::shown_popup() const
{
	return (current_popup > 0 && current_popup <= popups.size()) ? popups[current_popup - 1] : nullptr;
}

// ---- per frame

void user_interface::display() const
{
	const sea_object* p = living_player();
	if (p && mygame->get_water())
		mygame->get_water()->set_refraction_color(mygame->compute_light_color(p->get_pos()));

	if (user_display* d = shown_display())
		d->display(*mygame);
	if (user_popup* pp = shown_popup())
		pp->display(*mygame);

	for (auto [w, visible] : {std::pair{screen_selector.get(), screen_selector_visible},
				  std::pair{playlist.get(), playlist_visible}, std::pair{main_menu.get(), main_menu_visible}}) {
		if (!w || !visible)
			continue;
		system::instance().prepare_2d_drawing();
		w->draw();
		system::instance().unprepare_2d_drawing();
	}
}

void user_interface::set_time(double t)
{
	if (mygame && living_player()) {
		const bool d = mygame->is_day_mode();
		if (d != last_is_day) {
			if (user_display* disp = shown_display()) {
				frozen_time_bracket frozen(*mygame);
				disp->leave();
				disp->enter(d);
			}
			}
		last_is_day = d;
	}
	if (mysky)
		mysky->set_time(t);
	if (mycaustics)
		mycaustics->set_time(t);
	if (water* w = get_water())
		w->set_time(t);
}

void user_interface::process_input(std::list<SDL_Event>& events)
{
	// One event at a time through the whole routing: an event that switches the display or
	// the pop-up has the next one meet the new state, so no event of the frame is taken by
	// a pop-up or display that has already gone when it comes to its turn.
	for (auto it = events.begin(); it != events.end();) {
		if (user_popup* pp = shown_popup(); pp && pp->process_input(*mygame, *it)) {
			it = events.erase(it);
			continue;
		}
		process_input(*it);
		++it;
	}
}

void user_interface::process_input(const SDL_Event& e)
{
	// The windows float over everything, the info panel's strip included (the selector
	// reaches down to the foot of the screen): whatever is drawn on top takes the click, the
	// window drawn last first.
	if (main_menu_visible && main_menu && main_menu->check_for_mouse_event(e))
		return;
	if (playlist_visible && playlist && playlist->check_for_mouse_event(e)) {
		drag_window(*playlist, e, 39);
		return;
	}
	if (screen_selector_visible && screen_selector && screen_selector->check_for_mouse_event(e)) {
		drag_window(*screen_selector, e, 31);
		return;
	}
	if (panel_visible && panel && panel->check_for_mouse_event(e))
		return;
	if (e.type == SDL_KEYDOWN) {
		const cfg& c = cfg::instance();
		if (key_pressed(c, KEY_TOGGLE_RELATIVE_BEARING, e.key.keysym)) {
			bearing_is_relative = !bearing_is_relative;
			add_message(texts::get(bearing_is_relative ? 220 : 221));
			return;
		}
		if (key_pressed(c, KEY_TOGGLE_POPUP, e.key.keysym)) {
			toggle_popup();
			return;
		}
	}
	if (user_display* d = shown_display())
		d->process_input(*mygame, e);
}

bool user_interface::drag_window(widget& w, const SDL_Event& e, int grab_height)
{
	if (e.type != SDL_MOUSEMOTION)
		return false;
	const vector2t<int> pos = w.get_pos(), size = w.get_size();
	const int x = e.motion.x, y = e.motion.y;
	const bool in_grab_strip = pos.x <= x && x < pos.x + size.x && pos.y <= y && y <= pos.y + grab_height;
	if (!(e.motion.state & SDL_BUTTON_MMASK) && !((e.motion.state & SDL_BUTTON_LMASK) && in_grab_strip))
		return false;
	vector2t<int> p(std::max(0, pos.x + e.motion.xrel), std::max(0, pos.y + e.motion.yrel));
	p.x = std::min(p.x, screen_w - size.x);
	p.y = std::min(p.y, screen_h - size.y);
	w.set_pos(p);
	return true;
}

// ---- view direction

angle user_interface::get_relative_bearing() const
{
	if (bearing_is_relative)
		return bearing;
	const sea_object* p = living_player();
	return p ? angle(bearing.raw() - p->get_heading().raw()) : bearing;
}

angle user_interface::get_absolute_bearing() const
{
	if (!bearing_is_relative)
		return bearing;
	const sea_object* p = living_player();
	return p ? angle(p->get_heading().raw() + bearing.raw()) : bearing;
}

angle user_interface::get_elevation() const
{
	return elevation;
}

void user_interface::add_bearing(angle a)
{
	bearing = angle(bearing.raw() + a.raw());
}

void user_interface::add_elevation(angle a)
{
	elevation = angle(elevation.raw() + a.raw());
}

// ---- drawing helpers

void user_interface::show_target(double x, double y, double w, double h, const vector3t<double>& viewpos)
{
	// The target is read only while the player lives: a living object drops a target that
	// stopped living in its own step, well before the game deletes that object.
	const sea_object* p = living_player();
	if (!p)
		return;
	const sea_object* target = p->get_target();
	if (!target || !target->is_reference_ok())
		return;
	const vector3t<double> d = target->get_pos() - viewpos;
	const matrix4t<double> m =
		matrix4t<double>::get_glf(GL_PROJECTION_MATRIX) * matrix4t<double>::get_glf(GL_MODELVIEW_MATRIX);
	const vector4t<double> c = m * vector4t<double>(d.x, d.y, d.z, 0.0);
	if (c.z <= 0.0)
		return;	// behind the eye
	const double sx = (c.x * 0.5 / c.w + 0.5) * w + x;
	const double sy = screen_h - ((c.y * 0.5 / c.w + 0.5) * h + y);
	system::instance().prepare_2d_drawing();
	// 2D mode culls front faces, and these corners wind as one: draw both sides.
	glDisable(GL_CULL_FACE);
	primitives::triangle(vector2t<float>(float(sx + 10), float(sy + 20)), vector2t<float>(float(sx), float(sy + 10)),
			     vector2t<float>(float(sx - 10), float(sy + 20)), colorf(1, 0, 0, 0.5f))
		.render();
	glEnable(GL_CULL_FACE);
	system::instance().unprepare_2d_drawing();
}

void user_interface::draw_terrain(const vector3t<double>& viewpos, bool mirrored, int side, double hidden_below) const
{
	if (mygeoclipmap)
		mygeoclipmap->draw_from(viewpos, mirrored, side, hidden_below);
}

// ---- time, pause, messages, sound

void user_interface::toggle_pause()
{
	pause = !pause;
	if (pause) {
		add_message(texts::get(52));
		pause_all_sound();
	} else {
		add_message(texts::get(53));
		resume_all_sound();
	}
}

bool user_interface::paused() const
{
	return pause;
}

unsigned user_interface::time_scaling() const
{
	return time_scale;
}

void user_interface::add_message(const std::string& s)
{
	const double now = mygame->get_time();
	messages.emplace_back(now, s);
	while (messages.size() > max_messages)
		messages.pop_front();
	messages.remove_if([now](const auto& m) { return m.first < now - message_lifetime_s; });
}

bool user_interface::time_scale_up()
{
	if (time_scale >= max_time_scale)
		return false;
	time_scale *= 2;
	return true;
}

bool user_interface::time_scale_down()
{
	if (time_scale < 2)
		return false;
	time_scale /= 2;
	return true;
}

void user_interface::play_sound_effect(const std::string& name, const vector3t<double>& pos) const
{
	const sea_object* p = living_player();
	if (!p || !music::instance_ptr())
		return;
	music::instance().play_sfx(name, p->get_pos(), p->get_heading(), pos);
}

void user_interface::pause_all_sound() const
{
	if (music::instance_ptr())
		music::instance().pause_sfx(true);
}

void user_interface::resume_all_sound() const
{
	if (music::instance_ptr())
		music::instance().pause_sfx(false);
}

game& user_interface::get_game()
{
	return *mygame;
}

const game& user_interface::get_game() const
{
	return *mygame;
}

water* user_interface::get_water() const
{
	return mygame ? mygame->get_water() : nullptr;
}

// ---- display and pop-up switching

void user_interface::set_current_display(unsigned n)
{
	if (n >= displays.size())
		throw error("user_interface: there is no display " + std::to_string(n) + " (the interface has " +
			    std::to_string(displays.size()) + ")");
	if (n == current_display) {
		toggle_popup();
		return;
	}
	{
		frozen_time_bracket frozen(*mygame);
		displays[current_display]->leave();
		current_display = n;
		if (with_graphics) {
			// Both buffers black while the new display loads its pictures.
			glClearColor(0, 0, 0, 0);
			glClear(GL_COLOR_BUFFER_BIT);
			system::instance().swap_buffers();
			glClear(GL_COLOR_BUFFER_BIT);
			system::instance().swap_buffers();
		}
		displays[current_display]->enter(last_is_day);
	}
	log::instance().append(log::level_debug, "display shown: " + std::to_string(n));
	if (current_popup > 0 && current_popup <= 32 &&
	    !((displays[current_display]->get_popup_allow_mask() >> (current_popup - 1)) & 1u))
		current_popup = 0;
}

void user_interface::toggle_popup()
{
	++current_popup;
	set_allowed_popup();
}

void user_interface::set_allowed_popup()
{
	if (current_popup == 0)
		return;
	const user_display* d = shown_display();
	const unsigned mask = d ? d->get_popup_allow_mask() : 0;
	// A mask bit beyond the table, or beyond the mask's width, names no pop-up.
	unsigned m = current_popup <= 32 ? mask >> (current_popup - 1) : 0;
	if (m == 0) {
		current_popup = 0;
	} else {
		while (!(m & 1u)) {
			m >>= 1;
			++current_popup;
		}
		if (current_popup > popups.size())
			current_popup = 0;
	}
}

// ---- info panel and messages

std::array<std::string, 6> user_interface::panel_values() const
{
	std::array<std::string, 6> values;
	if (const sea_object* p = living_player()) {
		values[0] = panel_number(whole_degrees(p->get_heading().value()));
		// Rounded by size, so that going astern reads the same as ahead.
		values[1] = panel_number(unsigned(std::trunc(std::fabs(p->get_speed()) * 3600.0 / 1852.0 + 0.5)));
		const double depth = -p->get_pos().z;
		values[2] = panel_number(depth <= 0 ? 0u : unsigned(std::trunc(depth + 0.5)));
		values[3] = panel_number(whole_degrees(get_absolute_bearing().value()));
	}
	values[4] = panel_number(time_scale);
	values[5] = get_time_string(mygame->get_time());
	return values;
}

std::string user_interface::panel_status() const
{
	const std::array<std::string, 6> values = panel_values();
	std::string course = values[0];
	course.erase(course.find_last_not_of(' ') + 1);
	return "panel: course " + course + ", time " + values[5];
}

void user_interface::draw_infopanel(bool messages_only) const
{
	int y0 = screen_h;
	if (!messages_only) {
		if (panel_visible && panel) {
			const std::array<std::string, 6> values = panel_values();
			for (unsigned i = 0; i < values.size(); ++i)
				if (!values[i].empty())
					panel_valuetexts[i]->set_text(values[i]);
			panel->draw();
		}
		y0 = panel ? panel->get_pos().y : screen_h - panel_height;
	}

	const font* f = font_vtremington12;
	if (!f)
		return;
	const int line_height = int(f->get_height());
	const double t0 = mygame->get_time() - message_lifetime_s;
	for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
		if (it->first < t0)
			break;
		y0 -= line_height;
		const double a = std::min(1.0, (it->first - t0) * 0.5);
		f->print(0, y0, it->second, color(255, 255, 255, uint8_t(a * 255)), true);
	}
}
