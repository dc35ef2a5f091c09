// The key configuration and the language choice: the two screens that change what the
// player's configuration keeps besides the options.
#include "app/menus.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"
#include "foundation/log.h"
#include "foundation/texts.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_text.h"

namespace {

constexpr int key_list_column_width = 700;

/// The capture dialogue: every key pressed while it runs becomes the binding of command k
/// at once; Escape leaves, so Escape itself cannot be bound here.
class confkey_widget : public widget
{
public:
	confkey_widget(int x, int y, int w, int h, const std::string& title, unsigned k)
		: widget(x, y, w, h, title), keynr(k)
	{
	}

	void on_char(const SDL_keysym& key) override
	{
		if (key.sym == SDLK_ESCAPE) {
			close(0);
			return;
		}
		const unsigned mod = key.mod;
		cfg::instance().set_key(keynr, key.sym, (mod & key_mod_ctrl_mask) != 0, (mod & key_mod_alt_mask) != 0,
					(mod & key_mod_shift_mask) != 0);
		keyname->set_text(cfg::instance().getkey(keynr).get_name());
		redraw();
	}

	widget_text* keyname = nullptr;	// a child

private:
	unsigned keynr;
};

/// The language list: a selection the player makes switches the texts and is kept in the
/// configuration. Rows added while the screen is built must not switch anything.
class lgclist : public widget_list
{
public:
	lgclist(int x, int y, int w, int h) : widget_list(x, y, w, h) {}

	void on_sel_change() override
	{
		if (ready && get_selected() >= 0)
			choose_language(unsigned(get_selected()));
	}

	bool ready = false;
};

/// Hands the wheel turns that reach the screen to its list: the screen has the focus until
/// the player clicks into the list, and a list is scrolled with the wheel without that.
class wheel_to_list : public widget::action_listener
{
public:
	explicit wheel_to_list(widget_list& l) : list(l) {}
	void key_pressed(widget&, const SDL_keysym&) const override {}
	void mouse_clicked(widget&, int, int, int) const override {}
	void mouse_released(widget&) const override {}
	void mouse_dragged(widget&, int, int, int, int, int) const override {}
	void mouse_wheel(widget&, int code) const override { list.on_wheel(code); }

private:
	widget_list& list;
};

} // namespace

std::string key_row(unsigned k)
{
	return texts::get(600 + k) + "\t" + cfg::instance().getkey(k).get_name();
}

void menu_configure_keys()
{
	const std::unique_ptr<widget> frame = make_menu_frame(texts::get(214));
	auto* list = new widget_list(40, 50, 944, 640);
	list->set_column_width(key_list_column_width);
	frame->add_child(list);
	for (unsigned k = 0; k < NR_OF_KEY_COMMANDS; ++k)
		list->append_entry(key_row(k));
	frame->add_child(new close_button(frame.get(), &widget::close, 0, 40, 708, 452, 40, texts::get(20)));
	frame->add_child(new widget_func_arg_button<void (*)(widget_list*), widget_list*>(
		configure_key, list, 532, 708, 452, 40, texts::get(215)));
	const wheel_to_list wheel(*list);
	frame->add_action_listener(&wheel);
	run_screen(*frame, "key configuration");
}

void configure_key(widget_list* list)
{
	if (list->get_selected() < 0)
		return;
	const unsigned k = unsigned(list->get_selected());
	confkey_widget dialogue(256, 256, 512, 256, texts::get(216), k);
	dialogue.keyname = new widget_text(40, 80, 432, 40, cfg::instance().getkey(k).get_name());
	dialogue.add_child(dialogue.keyname);
	dialogue.add_child(new widget_text(40, 120, 432, 40, texts::get(217)));
	const std::string row = list->get_selected_entry();
	dialogue.add_child(new widget_text(40, 40, 432, 32, row.substr(0, row.find('\t'))));
	run_screen(dialogue, "key capture", true);
	list->set_entry(k, key_row(k));
}

void choose_language(unsigned nr)
{
	texts::set_language(nr);
	cfg::instance().set("language", int(nr));
	log::instance().append(log::level_info, "text language: " + texts::get_language_code());
}

void menu_select_language()
{
	// Taken before the list is filled: a list selects its first row as it is filled.
	const unsigned current = texts::get_current_language_nr();
	const std::unique_ptr<widget> frame = make_menu_frame();
	auto* title = new widget_menu(0, 0, 400, 40, texts::get(26), false);
	auto* list = new lgclist(0, 0, 400, 400);
	for (unsigned i = 0; i < texts::get_nr_of_available_languages(); ++i)
		list->append_entry(texts::get(i, texts::languages));
	list->set_selected(current);
	list->ready = true;
	auto* button = new close_button(frame.get(), &widget::close, 0, 0, 0, 400, 40, texts::get(11));
	add_list_screen(*frame, list, title, button, 0);
	run_screen(*frame, "language");
}
