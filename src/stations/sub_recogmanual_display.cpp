#include "stations/sub_recogmanual_display.h"

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "interface/user_interface.h"
#include "render/font.h"
#include "render/image.h"
#include "render/system.h"
#include "resources/global_data.h"

#include <algorithm>
#include <exception>

// ---- the content --------------------------------------------------------------------------

void recognition_entries::clear()
{
	silhouettes.clear();
	classes.clear();
	lengths.clear();
	displacements.clear();
	weapons.clear();
	countries.clear();
}

void recognition_entries::load()
{
	clear();
	const data_file_handler& files = data_file_handler::instance();
	const std::list<std::string> names = files.ships;
	for (const std::string& name : names) {
		// A ship enters the book whole or not at all; the book then just has fewer ships.
		try {
			auto silhouette = std::make_unique<image>(files.get_path(name) + name + "_silhouette.png");
			xml_doc doc(files.get_filename(name));
			doc.load();
			const xml_elem manual = doc.child("ovix-ship").child("shipmanual");
			std::string displacement = manual.attr("displacement"), length = manual.attr("length"),
				    cls = manual.attr("class"), weapon = manual.attr("weapons"),
				    country = manual.attr("countries");
			silhouettes.reserve(silhouettes.size() + 1);
			classes.reserve(classes.size() + 1);
			lengths.reserve(lengths.size() + 1);
			displacements.reserve(displacements.size() + 1);
			weapons.reserve(weapons.size() + 1);
			countries.reserve(countries.size() + 1);
			// Nothing below can fail: the lists stay in step.
			silhouettes.push_back(std::move(silhouette));
			classes.push_back(std::move(cls));
			lengths.push_back(std::move(length));
			displacements.push_back(std::move(displacement));
			weapons.push_back(std::move(weapon));
			countries.push_back(std::move(country));
		} catch (const std::exception&) {
		}
	}
}

std::vector<std::string> recognition_entries::lines(unsigned i) const
{
	return {classes.at(i), "Length: " + lengths.at(i) + "   Displacement:" + displacements.at(i),
		"Countries: " + countries.at(i), "Weapons: " + weapons.at(i)};
}

void recognition_entries::draw_ship(unsigned i, int picture_x, int text_x) const
{
	const int o = 199 * int(i % 3);
	silhouettes.at(i)->draw(picture_x, 82 + o, colorf(1, 1, 1, 0.75));
	int y = 237 + o;
	for (const std::string& line : lines(i)) {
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
	background.reset();
	background = std::make_unique<image>(get_data_dir() + "images/shiprecogmanual_background.jpg");
	entries.load();
}

void sub_recogmanual_display::leave()
{
	background.reset();
	entries.clear();
}

void sub_recogmanual_display::display(game&) const
{
	class system& sys = system::instance();
	sys.prepare_2d_drawing();
	background->draw(0, 0);
	const auto [first, end] = ships_on_spread(page, entries.size());
	for (unsigned i = first; i < end; ++i) {
		// The first three of a spread stand on the left page, the others on the right one.
		const int right = (i - first < 3) ? 0 : 450;
		entries.draw_ship(i, 82 + right, 112 + right);
	}
	btn_left.draw();
	btn_right.draw();
	ui.draw_infopanel(false);
	sys.unprepare_2d_drawing();
}

void sub_recogmanual_display::process_input(game&, const SDL_Event& event)
{
	widget_button_next::dispatch(btn_left, btn_right, event);
	page = std::clamp(page, 0, last_spread(entries.size()));
}
