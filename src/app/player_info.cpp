/*
 * Builds and runs the screen on which the player picks a name, a photograph, a flotilla and one of
 * its boats, then copies the choice into a game::player_info. The flotilla list drives the rest of
 * the screen. Each selection change moves the emblem selector to the same index, refills the boat
 * list and sets the base text. It also copies the flotilla's description into current_description,
 * which the description button reads through a pointer. A click on the emblem selects the list row
 * of the same index. choose_player_info reads the offered flotillas, runs the screen, and fills
 * the record only when the player starts.
 */
#include "app/player_info.h"
#include "app/menus.h"
#include "app/mission_screens.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "render/image.h"
#include "render/texture.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_text.h"

#include <string>

namespace {

using description_button = widget_func_arg_button<void (*)(const std::string*), const std::string*>;

// The photo names run from player_photo1 to player_photo11.
constexpr unsigned nr_of_photos = 11;

/// A picture of the widget image cache, or null (logged) when it cannot be read.
image* try_ref(const std::string& name)
{
	try {
		// Only `error` is caught; the null result makes the picture widgets draw nothing.
		return widget::imagecache().ref(name);
	} catch (const error& e) {
		log::instance().append(log::level_warning, "picture " + name + " not shown: " + e.what());
		return nullptr;
	}
}

/// Draws the picture centred in the rectangle.
void draw_centred(const image* picture, vector2t<int> pos, vector2t<int> size, const colorf& col)
{
	if (!picture)
		return;
	// Example: a 205-wide rectangle at x 661 and a 200-wide picture give 661 + 102 - 100 = 663.
	picture->draw(pos.x + size.x / 2 - int(picture->get_width()) / 2,
		      pos.y + size.y / 2 - int(picture->get_height()) / 2, col);
}

} // namespace

// ---------------------------------------------------------------- picture widgets

widget_image_select::widget_image_select(int x, int y, int w, int h, const std::vector<std::string>& images_,
					 const std::string& extension_, widget* parent_)
	: widget(x, y, w, h, std::string(), parent_), images(images_), extension(extension_)
{
	// Checked before take_picture, which indexes images[current] with current still 0.
	if (images.empty())
		throw error("can't use widget_image_select with empty list");
	take_picture();
}

widget_image_select::~widget_image_select()
{
	release_picture();
}

void widget_image_select::take_picture()
{
	picture = try_ref(images[current] + extension);
}

void widget_image_select::release_picture()
{
	// Only a reference that try_ref actually took is given back to the cache.
	if (picture)
		widget::imagecache().unref(images[current] + extension);
	picture = nullptr;
}

void widget_image_select::draw() const
{
	redraw_needed = false;
	draw_centred(picture, pos, size, colorf(1, 1, 1, 1));
}

void widget_image_select::select_by_nr(unsigned n)
{
	// Example: with 11 names, n 11 selects name 0. Choosing the name already shown returns without
	// touching the cache.
	const unsigned next = n % unsigned(images.size());
	if (next == current)
		return;
	// Released before current changes, because the cache name is built from current.
	release_picture();
	current = next;
	take_picture();
	redraw();
}

void widget_image_select::step(int direction)
{
	const unsigned n = unsigned(images.size());
	// Adding n - 1 steps back without going below zero: current 0 of 11 gives 10. Any direction
	// that is not negative, 0 included, steps forward.
	select_by_nr(direction < 0 ? current + n - 1 : current + 1);
}

widget_button_next::widget_button_next(int x, int y, int w, int h, int direction_, widget_image_select& target_,
				       const std::string& picture_name_, widget* parent_)
	: widget_button(x, y, w, h, std::string(), parent_), direction(direction_), target(target_),
	  picture_name(picture_name_)
{
	picture = try_ref(picture_name);
}

widget_button_next::~widget_button_next()
{
	if (picture)
		widget::imagecache().unref(picture_name);
}

void widget_button_next::draw() const
{
	redraw_needed = false;
	draw_centred(picture, pos, size, colorf(1, 1, 1, widget::mouseover == this ? 1.0f : 0.75f));
}

void widget_button_next::on_release()
{
	// The base button handling runs first, then the target moves one name.
	widget_button::on_release();
	target.step(direction);
}

// ---------------------------------------------------------------- the flotilla list and emblem

class player_info_screen::emblemselect : public widget_image_select
{
public:
	using widget_image_select::widget_image_select;

	/// A click on the emblem selects its flotilla again, which also picks its first boat.
	void on_release() override
	{
		widget_image_select::on_release();
		// Null until the screen's constructor links it. The emblems are built in flotilla order,
		// so the index names the same flotilla.
		if (flotilla_list)
			flotilla_list->set_selected(get_selected());
	}

	widget_list* flotilla_list = nullptr;
};

class player_info_screen::flotlist : public widget_list
{
public:
	flotlist(int x, int y, int w, int h, player_info_screen& s) : widget_list(x, y, w, h), screen(s) {}

	void on_sel_change() override
	{
		const int sel = get_selected();
		// A negative selection still moves the emblem to 0, then clears the boats and disables the
		// description button.
		const unsigned i = sel < 0 ? 0u : unsigned(sel);
		if (screen.emblems)
			screen.emblems->select_by_nr(i);
		screen.boats->clear();
		if (sel < 0 || i >= screen.flotillas.size()) {
			screen.desc_button->disable();
			return;
		}
		const flotilla& f = screen.flotillas[i];
		for (std::uint32_t nr : f.subnrs)
			screen.boats->append_entry("U " + std::to_string(nr));
		screen.base_text->set_text(f.base);
		screen.desc_button->enable();
		// Copied into the screen's member, whose address the description button holds, so the
		// button shows the last selected flotilla's text.
		screen.current_description = f.description;
	}

private:
	player_info_screen& screen;
};

// ---------------------------------------------------------------- the screen

player_info_screen::player_info_screen(std::vector<flotilla> offered, const std::string& name)
	: flotillas(std::move(offered))
{
	// Both fill's fallback to flotillas[0] and the emblem selector, which throws on an empty list,
	// need at least one flotilla.
	if (flotillas.empty())
		throw error("player information screen without a flotilla");
	frame = std::make_unique<widget>(0, 0, 1024, 768, std::string(), nullptr,
					 "playerselection_background.jpg");
	auto* panel = new widget(40, 40, 500, 640, std::string());
	frame->add_child(panel);
	panel->add_child(new widget_text(20, 20, 0, 0, texts::get(200)));
	name_field = new widget_edit(20, 50, 460, 30, name);
	panel->add_child(name_field);

	std::vector<std::string> signs;
	for (const flotilla& f : flotillas)
		signs.push_back(f.sign);
	// emblems, boats, base_text and desc_button are made before flotilla_list, because its
	// on_sel_change reaches all of them.
	emblems = new emblemselect(654, 390, 220, 300, signs, ".png");
	boats = new widget_list(20, 420, 460, 200);
	base_text = new widget_text(20, 350, 0, 0, std::string());
	panel->add_child(base_text);
	desc_button = new description_button(show_flotilla_description, &current_description, 300, 320, 180, 40,
					     texts::get(161));
	panel->add_child(desc_button);
	panel->add_child(new widget_text(20, 80, 0, 0, texts::get(175)));
	flotilla_list = new flotlist(20, 110, 460, 200, *this);
	const std::string line = texts::get(164);
	for (const flotilla& f : flotillas)
		flotilla_list->append_entry(texts::fill_number_mark(line, f.nr));
	panel->add_child(flotilla_list);
	// Linked only now, since the list did not exist when the emblems were made.
	emblems->flotilla_list = flotilla_list;
	panel->add_child(new widget_text(20, 320, 0, 0, texts::get(163)));
	panel->add_child(new widget_text(20, 380, 0, 0, texts::get(176)));
	panel->add_child(boats);

	frame->add_child(new widget_text(681, 70, 0, 0, texts::get(162)));
	std::vector<std::string> photo_names;
	for (unsigned i = 1; i <= nr_of_photos; ++i)
		photo_names.push_back("player_photo" + std::to_string(i));
	photos = new widget_image_select(661, 85, 205, 300, photo_names, ".jpg|png");
	frame->add_child(photos);
	frame->add_child(new widget_button_next(626, 190, 25, 80, -1, *photos, "BG_btn_left.png"));
	frame->add_child(new widget_button_next(876, 190, 25, 80, 1, *photos, "BG_btn_right.png"));
	frame->add_child(emblems);
	add_back_and_start(*frame);
}

player_info_screen::~player_info_screen() = default;

widget_list& player_info_screen::get_flotilla_list() const
{
	return *flotilla_list;
}

widget_image_select& player_info_screen::get_emblems() const
{
	return *emblems;
}

int player_info_screen::run()
{
	return run_screen(*frame, "player information");
}

void player_info_screen::fill(game::player_info& info) const
{
	info.name = name_field->get_text();
	const int sel = flotilla_list->get_selected();
	// With no row selected the first flotilla is used; the constructor guarantees that one exists.
	info.flotilla = flotillas[sel < 0 ? 0u : unsigned(sel)].nr;
	// The boat row's text itself, such as "U 47" for boat number 47.
	info.submarineid = boats->get_selected_entry();
	// "player_photo" + number: the record keeps the number.
	info.photo = photos->get_current_imagename().substr(12);
}

void show_flotilla_description(const std::string* text)
{
	const std::unique_ptr<widget> dialogue = widget::create_dialogue_ok(nullptr, std::string(), *text, 768, 576);
	// A 1x1 RGB texture with repeat wrapping fills the dialogue's background with one colour.
	const std::vector<std::uint8_t> brown = {16, 8, 0};
	const texture background(brown, 1, 1, GL_RGB, texture::NEAREST, texture::REPEAT);
	dialogue->set_background(&background);
	run_screen(*dialogue, "flotilla description", true);
	// Cleared before returning, because background is declared after dialogue and is destroyed
	// first, while the dialogue still holds its address.
	dialogue->set_background(nullptr);
}

bool choose_player_info(game::player_info& info, const std::string& subtype, const date& when,
			const std::function<void(widget&)>& on_open)
{
	std::vector<flotilla> offered;
	const std::string file = get_data_dir() + "flotillas/available.xml";
	try {
		// Only `error` is caught. The read is given the boat type, the day and the text language.
		offered = read_flotillas(file, subtype, when, texts::get_language_code());
	} catch (const error& e) {
		log::instance().append(log::level_error, std::string("no flotillas offered: ") + e.what());
		return false;
	}
	// Returning here keeps the screen's constructor from throwing for an empty list.
	if (offered.empty()) {
		log::instance().append(log::level_info, "no flotilla has boats of " + subtype + " on " + when.to_str());
		return false;
	}
	player_info_screen screen(std::move(offered), info.name);
	if (on_open)
		on_open(screen.get_frame());
	// Any result other than screen_start, going back included, leaves info untouched.
	if (screen.run() != screen_start)
		return false;
	screen.fill(info);
	return true;
}
