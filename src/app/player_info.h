// The player's record before a convoy battle: the commander's name, photograph, flotilla and
// boat. The flotillas and boats offered depend on the boat type and the day of the battle
// (flotilla_list.h). The screen brings its two picture widgets: a picture out of a list,
// stepped through, and the arrow button that steps it.
#pragma once

#include "app/flotilla_list.h"

#include "widgets/widget.h"
#include "widgets/widget_button.h"
#include "world/game.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class widget_edit;
class widget_list;
class widget_text;

/// One picture out of a list of names, drawn centred. A picture that cannot be read is
/// logged and leaves the widget empty, so that the screen still works.
class widget_image_select : public widget
{
public:
	/// Throws `error` for an empty list.
	widget_image_select(int x, int y, int w, int h, const std::vector<std::string>& images,
			    const std::string& extension, widget* parent = nullptr);
	~widget_image_select() override;

	/// Only the picture: no frame, no title, no children.
	void draw() const override;
	std::string get_current_imagename() const { return images[current]; }
	/// Shows name n (modulo the number of names).
	void select_by_nr(unsigned n);
	unsigned get_selected() const { return current; }
	/// One name on, -1 or +1, wrapping around at both ends.
	void step(int direction);

private:
	void take_picture();
	void release_picture();

	std::vector<std::string> images;
	std::string extension;
	unsigned current = 0;
	image* picture = nullptr;	// one reference in the widget image cache
};

/// A picture button that steps an image selector by its direction when released.
class widget_button_next : public widget_button
{
public:
	widget_button_next(int x, int y, int w, int h, int direction, widget_image_select& target,
			   const std::string& picture_name, widget* parent = nullptr);
	~widget_button_next() override;
	/// The picture centred, fully opaque under the mouse and a quarter see-through otherwise.
	void draw() const override;
	void on_release() override;

private:
	int direction;
	widget_image_select& target;
	std::string picture_name;
	image* picture = nullptr;	// one reference in the widget image cache; null if unreadable
};

/// The screen of the offered flotillas (at least one), the name field holding `name`.
class player_info_screen
{
public:
	player_info_screen(std::vector<flotilla> offered, const std::string& name);
	~player_info_screen();

	/// 2 for accept, 1 for back.
	int run();
	/// Writes name, flotilla, boat and photograph of the screen into the record.
	void fill(game::player_info& info) const;

	widget& get_frame() const { return *frame; }
	widget_edit& get_name_field() const { return *name_field; }
	widget_list& get_flotilla_list() const;
	widget_list& get_boat_list() const { return *boats; }
	widget_text& get_base_text() const { return *base_text; }
	widget_image_select& get_photos() const { return *photos; }
	widget_image_select& get_emblems() const;
	const std::vector<flotilla>& get_flotillas() const { return flotillas; }
	const std::string& get_current_description() const { return current_description; }

private:
	class flotlist;
	class emblemselect;

	std::vector<flotilla> flotillas;
	std::string current_description;
	std::unique_ptr<widget> frame;
	widget_edit* name_field = nullptr;
	flotlist* flotilla_list = nullptr;
	widget_list* boats = nullptr;
	widget_text* base_text = nullptr;
	widget_button* desc_button = nullptr;
	widget_image_select* photos = nullptr;
	emblemselect* emblems = nullptr;
};

/// The description of a flotilla in a dialogue with an Ok button, over the screen.
void show_flotilla_description(const std::string* text);

/// Asks for the player's record for a battle of the boat type on the day; on_open gets the
/// screen's frame before it runs. True when the player accepted (the record is filled);
/// false when the player went back, or at once when no flotilla is offered (also when the
/// flotilla list cannot be read, which is logged).
bool choose_player_info(game::player_info& info, const std::string& subtype, const date& when,
			const std::function<void(widget&)>& on_open = {});
