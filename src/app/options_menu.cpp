// The video options and the resolution screen. The input, audio and network groups are menu
// screens (menus.cpp).
#include "app/menus.h"
#include "app/startup.h"

#include "foundation/cfg.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/system.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_slider.h"
#include "widgets/widget_text.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The slider's step for terrain_detail; the slider's ends come from the option's range.
constexpr int terrain_detail_step = 3;

/// The largest anisotropy the driver offers, within the option's range; 1 when the driver
/// says nothing.
float max_anisotropy()
{
	// Starts at 1, the answer returned when the driver reports nothing.
	float a = 1.0f;
	glGetFloatv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT */, &a);
	glGetError();	// a driver without the extension refuses the query
	// Capped by the option's range: a driver offering 16 against a range maximum of 8 gives 8.
	return std::min(a, float(range_of("anisotropic_level").max));
}

/// A list of one row per value of the option's range, the row of value v showing text
/// first_text + (v - min); the option's value selected (a value outside leaves row 0).
widget_list* list_of(int x, int y, int w, int h, const char* option, unsigned first_text)
{
	const option_range& r = range_of(option);
	auto* l = new widget_list(x, y, w, h);
	for (int v = r.min; v <= r.max; ++v)
		l->append_entry(texts::get(first_text + unsigned(v - r.min)));
	// Example: a range of 0..2 with first_text 710 gives rows of texts 710, 711 and 712, and a
	// stored value of 1 selects row 1. A value below min gives a negative index, which the check
	// below skips.
	const int selected = cfg::instance().geti(option) - r.min;
	if (selected >= 0)
		l->set_selected(unsigned(selected));
	return l;
}

/// Stores the list's selected row as the option's value.
void store_row(const char* option, const widget_list& list)
{
	// The inverse of list_of: row 2 of a range starting at 1 stores 3. A negative selection (no
	// row) counts as row 0 and stores min.
	cfg::instance().set(option, range_of(option).min + std::max(list.get_selected(), 0));
}

} // namespace

// Builds the off row, then levels that double from 2 until one reaches max_anisotropy. Example: a
// max of 16 gives off, 2, 4, 8, 16, and a max of 1 gives only off.
std::vector<std::string> anisotropy_rows(float max_anisotropy, const std::string& off_text)
{
	std::vector<std::string> rows{off_text};
	if (max_anisotropy == 1.0f)
		return rows;
	for (float v = 1.0f; max_anisotropy > v;) {
		v *= 2.0f;
		rows.push_back(std::to_string(int(v)));
	}
	return rows;
}

// Halves max_anisotropy once for each row below the last. Example: with 5 rows and a max of 16,
// row 2 is halved at i=2 and i=3, giving 4. The last row gives the max itself and row 0 gives 1,
// meaning off.
float anisotropy_of_row(unsigned row, unsigned rows, float max_anisotropy)
{
	if (row == 0)
		return 1.0f;
	float level = max_anisotropy;
	for (unsigned i = row; i + 1 < rows; ++i)
		level /= 2.0f;
	return level;
}

void menu_opt_video()
{
	cfg& c = cfg::instance();
	// The widgets below are read again after run_screen through their raw pointers, while frame
	// still exists up to the end of this function.
	const std::unique_ptr<widget> frame = make_menu_frame();
	frame->add_child(new widget_menu(56, 150, 400, 40, texts::get(707), false));
	frame->add_child(new widget_func_button<menu_action>(menu_resolution, 56, 210, 400, 40, texts::get(106)));
	auto* vsync = new widget_checkbox(568, 210, 400, 40, texts::get(720), nullptr, c.getb("vsync"));
	frame->add_child(vsync);
	const option_range& detail_range = range_of("terrain_detail");
	auto* detail = new widget_slider(56, 270, 400, 80, texts::get(112), detail_range.min, detail_range.max,
					 c.geti("terrain_detail"), terrain_detail_step);
	frame->add_child(detail);
	auto* compressed = new widget_checkbox(568, 270, 400, 40, texts::get(721), nullptr,
					       c.getb("use_compressed_textures"));
	frame->add_child(compressed);
	frame->add_child(new widget_text(56, 370, 200, 20, texts::get(713)));
	auto* effects = list_of(256, 370, 200, 80, "sfx_quality", 710);
	frame->add_child(effects);
	frame->add_child(new widget_text(568, 370, 200, 20, texts::get(714)));
	auto* post = list_of(768, 370, 200, 80, "postprocessing", 715);
	frame->add_child(post);
	frame->add_child(new widget_text(56, 470, 200, 20, texts::get(722)));
	auto* aniso = new widget_list(256, 470, 200, 80);
	const std::vector<std::string> aniso_rows = anisotropy_rows(max_anisotropy(), texts::get(724));
	for (unsigned i = 0; i < aniso_rows.size(); ++i) {
		aniso->append_entry(aniso_rows[i]);
		// Selects the row whose number equals the stored level. i > 0 keeps the off row out of the
		// comparison, and a level that matches no row leaves the list's default selection.
		if (i > 0 && c.getf("anisotropic_level") == float(std::atoi(aniso_rows[i].c_str())))
			aniso->set_selected(i);
	}
	frame->add_child(aniso);
	frame->add_child(new widget_text(568, 470, 200, 20, texts::get(723)));
	auto* multisampling = new widget_list(768, 470, 200, 80);
	multisampling->append_entry(texts::get(724));
	frame->add_child(multisampling);
	frame->add_child(new close_button(frame.get(), &widget::close, 0, 56, 570, 400, 40, texts::get(20)));

	// Blocks until the frame closes. The result is ignored, so the values below are stored however
	// the screen was left.
	run_screen(*frame, "video options");

	// Every value goes back, the slider's clamped one even when it was not touched.
	c.set("vsync", vsync->is_checked());
	c.set("terrain_detail", detail->get_curr_value());
	c.set("use_compressed_textures", compressed->is_checked());
	store_row("sfx_quality", *effects);
	store_row("postprocessing", *post);
	// A negative row (nothing selected) and row 0 both mean off, stored as level 1.
	const int row = aniso->get_selected();
	if (row <= 0) {
		c.set("use_ani_filtering", false);
		c.set("anisotropic_level", 1.0f);
	} else {
		c.set("use_ani_filtering", true);
		// Queries the driver again to rebuild the scale the rows came from: row 3 of off, 2, 4, 8,
		// 16 stores 8.
		c.set("anisotropic_level", anisotropy_of_row(unsigned(row), aniso->get_listsize(), max_anisotropy()));
	}
	c.set("use_multisampling", multisampling->get_selected() > 0);
}

void menu_resolution()
{
	class system& sys = system::instance();
	const std::unique_ptr<widget> frame = make_menu_frame();
	auto* title = new widget_menu(0, 0, 400, 40, texts::get(106), false);
	auto* list = new widget_list(0, 0, 400, 400);
	unsigned row = 0;
	// One row per mode, written as width x height. The row equal to the current size is selected;
	// with no match the list keeps its default.
	for (const vector2t<int>& mode : sys.get_available_resolutions()) {
		list->append_entry(std::to_string(mode.x) + "x" + std::to_string(mode.y));
		if (unsigned(mode.x) == sys.get_res_x() && unsigned(mode.y) == sys.get_res_y())
			list->set_selected(row);
		++row;
	}
	auto* close = new close_button(frame.get(), &widget::close, 0, 0, 0, 400, 40, texts::get(20));
	frame->add_child(new widget_func_arg_button<void (*)(widget_list*), widget_list*>(
		apply_mode, list, 516, 604, 452, 40, texts::get(106)));
	add_list_screen(*frame, list, title, close, -260);
	run_screen(*frame, "resolution");
}

void apply_mode(widget_list* list)
{
	const std::string row = list->get_selected_entry();
	// Example: "1024x768" has its x at 4, giving w 1024 and h 768. A row without an x gives w from
	// the whole text and h 0.
	const auto x = row.rfind('x');
	const int w = std::atoi(row.substr(0, x == std::string::npos ? row.size() : x).c_str());
	const int h = x == std::string::npos ? 0 : std::atoi(row.substr(x + 1).c_str());
	// cfg is written only after set_video_mode returns, and the switch keeps the current
	// fullscreen state.
	try {
		class system& sys = system::instance();
		sys.set_video_mode(unsigned(w), unsigned(h), sys.is_fullscreen_mode());
		cfg::instance().set("screen_res_y", h);
		cfg::instance().set("screen_res_x", w);
		log::instance().append(log::level_info, "video mode changed to " + row);
	} catch (const std::exception& e) {
		// The window stays as the failed switch left it; the stored size is unchanged.
		log::instance().append(log::level_error, "video mode " + row + " could not be set: " + e.what());
	}
}
