/*
 * Builds and runs the vessel viewer screen: a frame with the description text, the 3D view and a
 * row of buttons, all driven by a vessel_view that tracks the current vessel and paint scheme.
 * load_model reads the specification, updates the description and collects the model's layout
 * names; show hands the model to the view and keeps a plain pointer to it for switching layouts.
 * next and previous wrap the index and reload through step_to. A reading error thrown anywhere
 * inside the viewer ends it and is reported through show_game_error.
 */
#include "app/vessel_viewer.h"
#include "app/menus.h"
#include "app/run_game.h"
#include "app/vessel_sheet.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "math/angle.h"
#include "math/vector3.h"
#include "render/font.h"
#include "resources/model.h"
#include "widgets/widget_3dview.h"
#include "widgets/widget_button.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"

#include <utility>

// Empty unless set; menu_show_vessels passes it on unchanged, so the menu's viewer gets no hook by
// default.
std::function<void(widget&)> vessel_viewer_on_open;

namespace {

constexpr int screen_w = 1024, screen_h = 768;
constexpr int info_y = 50, info_h = 32;
// The view spans the screen less a 20-unit margin on each side: 1024 - 2 * 20 = 984 wide.
constexpr int view_x = 20, view_w = screen_w - 2 * view_x, view_h = 652;
constexpr int row_y = 700, button_w = 140, button_h = 32;
constexpr color view_background(50, 50, 150, 255);
/// Sunlight from the azimuth 143 degrees, 49.5 degrees above the horizon (1.1708496 is the
/// tangent of that elevation), in a warm afternoon colour.
constexpr double light_azimuth = 143;
constexpr double light_elevation_tangent = 1.1708496;
constexpr color light_color(233, 221, 171, 255);

using viewer_button = widget_caller_button<vessel_view, void (vessel_view::*)()>;

void set_light(widget_3dview& view)
{
	const angle a(light_azimuth);
	// The horizontal part has length 1 and the vertical part the tangent, so after normalising z =
	// 1.1708 / sqrt(1 + 1.1708²) ≈ 0.76.
	const vector3 d = vector3(a.cos(), a.sin(), light_elevation_tangent).normal();
	view.light_position[0] = float(d.x);
	view.light_position[1] = float(d.y);
	view.light_position[2] = float(d.z);
	view.light_position[3] = 0;
	view.light_color = light_color;
}

void run_viewer(const std::function<void(widget&)>& on_open)
{
	const std::unique_ptr<widget> frame = std::make_unique<widget>(0, 0, screen_w, screen_h, texts::get(24),
								       nullptr, "threesubs.jpg");
	auto* info = new widget_text(0, info_y, screen_w, info_h, std::string(), nullptr, true);
	frame->add_child(info);
	auto* row = new widget_menu(view_x, row_y, button_w, button_h, std::string(), true);
	frame->add_child(row);

	// The buttons below keep the address of viewer, which lives only until run_viewer returns.
	vessel_view viewer(vessel_names(data_file_handler::instance()), info);
	// Loaded before the 3D view is built, so a vessel that cannot be read throws before the view
	// exists.
	std::unique_ptr<model> first = viewer.load_model();
	auto* view = new widget_3dview(view_x, 0, view_w, view_h, nullptr, view_background);
	set_light(*view);
	frame->add_child(view);
	viewer.show(*view, std::move(first));

	row->add_entry(texts::get(115), new viewer_button(&viewer, &vessel_view::next, 0, 0, 0, 0, std::string()));
	row->add_entry(texts::get(116), new viewer_button(&viewer, &vessel_view::previous, 0, 0, 0, 0, std::string()));
	row->add_entry(texts::get(246), new viewer_button(&viewer, &vessel_view::switchlayout, 0, 0, 0, 0, std::string()));
	row->add_entry(texts::get(117), closing_button(*frame, 0));
	row->adjust_buttons(view_w);

	// The hook sees the frame with all its children already attached.
	if (on_open)
		on_open(*frame);
	run_screen(*frame, "vessel viewer");
}

} // namespace

std::vector<std::string> vessel_names(const data_file_handler& index)
{
	std::vector<std::string> names(index.ships.begin(), index.ships.end());
	names.insert(names.end(), index.submarines.begin(), index.submarines.end());
	names.insert(names.end(), index.airplanes.begin(), index.airplanes.end());
	return names;
}

vessel_view::vessel_view(std::vector<std::string> names, widget_text* info)
	: shipnames(std::move(names)), current_layout(layouts.end()), info_text(info)
{
}

std::string vessel_view::current_name() const
{
	// current_vessel is kept within shipnames whenever the list is not empty.
	return shipnames.empty() ? std::string() : shipnames[current_vessel];
}

std::string vessel_view::current_layout_name() const
{
	return current_layout == layouts.end() ? std::string() : *current_layout;
}

void vessel_view::describe(const std::string& text)
{
	if (!info_text)
		return;
	// The row's y is read before the new text resizes the widget and handed to move_pos after
	// aligning.
	const int y = info_text->get_pos().y;
	info_text->set_text_and_resize(text);
	// A line wider than the view is wrapped to the view's width instead of running off
	// the screen.
	if (info_text->get_size().x > view_w) {
		const font& f = *widget::globaltheme->myfont;
		// Example: with a frame size of 2 the margin is 8, text wraps at 984 - 8 = 976, and 3
		// lines of a 20-unit font give a height of 68.
		const int margin = 4 * widget::globaltheme->frame_size();
		const unsigned lines = f.get_nr_of_lines_wrapped(unsigned(view_w - margin), text).first;
		info_text->set_size(vector2t<int>(view_w, int(lines * f.get_height()) + margin));
	}
	info_text->align(0, -1);
	info_text->move_pos(vector2t<int>(0, y));
}

std::unique_ptr<model> vessel_view::load_model()
{
	if (shipnames.empty())
		return nullptr;
	const std::string& name = shipnames[current_vessel];
	const data_file_handler& index = data_file_handler::instance();
	// The language code chooses the "near" element; a missing text leaves the previous description
	// on screen.
	const vessel_sheet sheet = read_vessel_sheet(index.get_filename(name), texts::get_language_code());
	if (sheet.description)
		describe(*sheet.description);

	// The model file name is relative to the vessel's folder.
	auto m = std::make_unique<model>(index.get_path(name) + sheet.modelname, true);
	// The default scheme is registered before it is set, and the names are collected afterwards,
	// so it is among them.
	m->register_layout(model::default_layout);
	m->set_layout(model::default_layout);
	layouts.clear();
	m->get_all_layout_names(layouts);
	// The set is sorted, so the cycle starts at the first name in that order.
	current_layout = layouts.begin();
	return m;
}

void vessel_view::show(widget_3dview& v, std::unique_ptr<model> m)
{
	view = &v;
	// The raw pointer is taken before ownership moves into the view.
	shown = m.get();
	v.set_model(std::move(m));
	v.redraw();
}

void vessel_view::step_to(std::size_t index)
{
	current_vessel = index;
	show(*view, load_model());
}

void vessel_view::next()
{
	if (shipnames.empty() || !view)
		return;
	// Example: with 3 vessels, index 2 steps to 0.
	step_to(current_vessel + 1 < shipnames.size() ? current_vessel + 1 : 0);
}

void vessel_view::previous()
{
	if (shipnames.empty() || !view)
		return;
	// Example: with 3 vessels, index 0 steps to 2.
	step_to(current_vessel > 0 ? current_vessel - 1 : shipnames.size() - 1);
}

void vessel_view::switchlayout()
{
	if (!shown || layouts.empty())
		return;
	// Example: for {a, b}, standing on b steps past the end and wraps to a; end before any model
	// also starts at a.
	if (current_layout == layouts.end() || ++current_layout == layouts.end())
		current_layout = layouts.begin();
	// Registered before use, as load_model does for the default.
	shown->register_layout(*current_layout);
	shown->set_layout(*current_layout);
	view->redraw();
}

void show_vessels(const std::function<void(widget&)>& on_open)
{
	try {
		run_viewer(on_open);
	} catch (const error& e) {
		// The error text names the file; on_open also gets the notice.
		show_game_error("the vessel viewer cannot show a vessel", e, on_open);
	}
}

void menu_show_vessels()
{
	show_vessels(vessel_viewer_on_open);
}
