#include "stations/sub_recogmanual_display.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"
#include "resources/global_data.h"
#include "stations/instruments.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

// ---- the content --------------------------------------------------------------------------

namespace {

// The lines of a ship's manual entry, or none when its definition can't be read. Parsed once
// per file: the book is opened again on every change of light.
const std::optional<std::vector<std::string>>& manual_lines(const std::string& filename)
{
	static std::map<std::string, std::optional<std::vector<std::string>>> parsed;
	auto it = parsed.find(filename);
	if (it != parsed.end())
		return it->second;
	std::optional<std::vector<std::string>> lines;
	try {
		xml_doc doc(filename);
		doc.load();
		const xml_elem m = doc.child("ovix-ship").child("shipmanual");
		lines = std::vector<std::string>{m.attr("class"),
						 "Length: " + m.attr("length") + "   Displacement:" + m.attr("displacement"),
						 "Countries: " + m.attr("countries"), "Weapons: " + m.attr("weapons")};
	} catch (const std::exception&) {
	}
	return parsed.emplace(filename, std::move(lines)).first->second;
}

}

void recognition_entries::clear()
{
	ships.clear();
}

void recognition_entries::load()
{
	clear();
	const data_file_handler& files = data_file_handler::instance();
	for (const std::string& name : files.ships) {
		// A ship enters the book whole or not at all; the book then just has fewer ships.
		const auto& lines = manual_lines(files.get_filename(name));
		if (!lines)
			continue;
		try {
			ships.push_back({std::make_unique<image>(files.get_path(name) + name + "_silhouette.png"), *lines});
		} catch (const std::exception&) {
		}
	}
}

std::shared_ptr<const recognition_entries> recognition_entries::shared()
{
	static std::weak_ptr<const recognition_entries> loaded;
	if (auto e = loaded.lock())
		return e;
	auto e = std::make_shared<recognition_entries>();
	e->load();
	loaded = e;
	return e;
}

void recognition_entries::draw_ship(unsigned i, int picture_x, int text_x) const
{
	const int o = 199 * int(i % 3);
	const entry& e = ships.at(i);
	e.silhouette->draw(picture_x, 82 + o, colorf(1, 1, 1, 0.75));
	int y = 237 + o;
	for (const std::string& line : e.lines) {
		font_vtremington12->print(text_x, y, line, color(0, 0, 0, 255));
		y += 15;
	}
}

// ---- the page buttons ---------------------------------------------------------------------

sub_recogmanual_display::widget_button_next::widget_button_next(int x, int y, int w, int h, int step, int& target,
								const std::string& text,
								const std::string& background_image_name,
								widget* parent, bool dim_unless_mouseover)
	: widget_button(x, y, w, h, text, parent, background_image_name), step(step), target(target),
	  dim_unless_mouseover(dim_unless_mouseover)
{
}

void sub_recogmanual_display::widget_button_next::draw() const
{
	redraw_needed = false;
	const image* pic = get_background();
	if (!pic)
		return;
	const vector2t<int> p = get_pos();
	const vector2t<int> s = get_size();
	const float alpha = (!dim_unless_mouseover || widget::mouseover == this) ? 1.0f : 0.75f;
	pic->draw(p.x + s.x / 2 - int(pic->get_width()) / 2, p.y + s.y / 2 - int(pic->get_height()) / 2,
		  colorf(1, 1, 1, alpha));
}

void sub_recogmanual_display::widget_button_next::on_release()
{
	// Only a button pressed and released on itself turns the page.
	if (!pressed)
		return;
	pressed = false;
	target += step;
}

void sub_recogmanual_display::widget_button_next::dispatch(widget_button_next& a, widget_button_next& b,
							    const SDL_Event& event)
{
	if (event.type == SDL_MOUSEBUTTONUP) {
		// The toolkit hands a left release to the focussed widget wherever the release
		// lies; a button let go of elsewhere, or by another mouse button, must not act.
		for (widget_button_next* w : {&a, &b})
			if (event.button.button != SDL_BUTTON_LEFT || !w->is_mouse_over(event.button.x, event.button.y))
				w->cancel_press();
	}
	a.check_for_mouse_event(event);
	b.check_for_mouse_event(event);
}

// ---- the book -----------------------------------------------------------------------------

sub_recogmanual_display::sub_recogmanual_display(user_interface& ui)
	: user_display(ui), btn_left(82, 681, 11, 31, -1, page, "", "BG_btn_left.png"),
	  btn_right(931, 681, 11, 31, +1, page, "", "BG_btn_right.png")
{
}

sub_recogmanual_display::~sub_recogmanual_display() = default;

std::pair<unsigned, unsigned> sub_recogmanual_display::ships_on_spread(int spread, unsigned n)
{
	const unsigned first = std::min(n, unsigned(std::max(spread, 0)) * ships_per_spread);
	return {first, std::min(n, first + ships_per_spread)};
}

void sub_recogmanual_display::enter(bool)
{
	background = load_station_image("shiprecogmanual_background.jpg");
	// Shared with the pop-up; the definition files are parsed only once, so a change of
	// light at most fetches the silhouettes again.
	if (!entries)
		entries = recognition_entries::shared();
}

void sub_recogmanual_display::leave()
{
	background.reset();
	entries.reset();
}

const recognition_entries& sub_recogmanual_display::get_entries() const
{
	static const recognition_entries none;
	return entries ? *entries : none;
}

void sub_recogmanual_display::display(game&) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	background->draw(0, 0);
	const recognition_entries& e = get_entries();
	const auto [first, end] = ships_on_spread(page, e.size());
	for (unsigned i = first; i < end; ++i) {
		// The first three of a spread stand on the left page, the others on the right one.
		const int right = (i - first < 3) ? 0 : 450;
		e.draw_ship(i, 82 + right, 112 + right);
	}
	btn_left.draw();
	btn_right.draw();
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_recogmanual_display::process_input(game&, const SDL_Event& event)
{
	widget_button_next::dispatch(btn_left, btn_right, event);
	page = std::clamp(page, 0, last_spread(get_entries().size()));
}
