// The main menu's vessel viewer: the 3D model of every ship, submarine and airplane of the
// object index, one at a time, with its one-line description in the current language over
// it. The player steps forwards and backwards through the vessels (wrapping round at both
// ends), cycles through the paint schemes of the model shown, and turns and zooms it with
// the mouse (the 3D view does that).
//
// A vessel's specification file gives the model ("classification", "modelname", relative to
// the vessel's folder) and the descriptions ("description", one "near" per language).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class data_file_handler;
class model;
class widget;
class widget_3dview;
class widget_text;

/// The names the viewer shows, in its order: the index's ships, then its submarines, then its
/// airplanes, each kind in the index's own order. Torpedoes and props are left out.
std::vector<std::string> vessel_names(const data_file_handler& index);

/// What the viewer shows and where it is in the list. Neither widget is owned.
class vessel_view
{
public:
	/// The first name is current; nothing is loaded yet. info may be null (no description
	/// is shown then).
	vessel_view(std::vector<std::string> names, widget_text* info);

	/// The current vessel's model with its materials, in the default paint scheme, and the
	/// description line set to its text in the current language (centred on the screen and
	/// wrapped when it is wider than the screen). A vessel without a text in the language
	/// leaves the line as it was. Null when there are no vessels. Throws `error` naming the
	/// file when the specification or the model cannot be read.
	std::unique_ptr<model> load_model();
	/// Hands the model over to the view, which owns it from then on.
	void show(widget_3dview& v, std::unique_ptr<model> m);

	/// The following vessel, the first after the last; nothing without vessels or a view.
	void next();
	/// The preceding vessel, the last before the first; nothing without vessels or a view.
	void previous();
	/// The model's next paint scheme in name order, the first after the last.
	void switchlayout();

	const std::vector<std::string>& names() const { return shipnames; }
	/// The name shown; empty when there are no vessels.
	std::string current_name() const;
	const std::set<std::string>& layout_names() const { return layouts; }
	/// The paint scheme shown; empty before the first model.
	std::string current_layout_name() const;

private:
	void step_to(std::size_t index);
	void describe(const std::string& text);

	std::vector<std::string> shipnames;
	std::size_t current_vessel = 0;
	std::set<std::string> layouts;
	std::set<std::string>::const_iterator current_layout;
	widget_text* info_text;
	widget_3dview* view = nullptr;
	/// The view's model (owned by the view), which the paint schemes are switched on.
	model* shown = nullptr;
};

/// Builds the viewer over the object index and runs it until its close button; everything is
/// destroyed then. on_open gets the frame before it runs (and the error notice, see below),
/// so that a caller may add an input script. A vessel whose specification or model cannot be
/// read ends the viewer with a notice that names the file, and the caller's screen comes
/// back.
void show_vessels(const std::function<void(widget&)>& on_open = {});

/// What menu_show_vessels (the main menu's entry) hands to show_vessels; empty in the
/// program. A test sets it to drive the viewer opened from the main menu.
extern std::function<void(widget&)> vessel_viewer_on_open;
