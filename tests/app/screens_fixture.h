// What the window tests of the screens around a game share: the menu look over the real
// pictures, clicks and typing as SDL events, and a script that feeds a modal screen and the
// notices it opens over itself, one step at a time.
//
// A modal run takes every queued event at once, so events pushed before a screen opens a
// notice would all go to the screen. The script therefore rides along as an invisible child
// of the screen: it is drawn every frame (also beneath a stacked notice) and pushes a step's
// events only when the stack of running widgets is as deep as the step expects and the
// previous step's events have been handled.
#pragma once

#include "app/cmdline.h"
#include "app/menus.h"

#include "render/display_fixture.h"
#include "widgets/widget_fixture.h"

#include "foundation/datadirs.h"
#include "foundation/texts.h"
#include "render/font.h"
#include "render/image.h"
#include "widgets/widget.h"
#include "widgets/widget_button.h"
#include "widgets/widget_list.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace screens_fixture {

/// The shared display with the program's image cache and the menu theme, in English.
class screen_test : public display_fixture::gl_test
{
protected:
	void SetUp() override
	{
		gl_test::SetUp();
		try {
			widget::imagecache();
		} catch (const std::exception&) {
			static objcachet<image> cache(get_data_dir() + "images/");
			widget::set_image_cache(&cache);
		}
		menu_font = std::make_unique<font>(get_data_dir() + "fonts/font_typenr16");
		install_menu_theme(*menu_font);
		texts::set_language(0u);
	}
	void TearDown() override
	{
		widget::replace_theme(nullptr);
		widget::focussed = widget::mouseover = nullptr;
		gl_test::TearDown();
	}

	std::unique_ptr<font> menu_font;
};

/// A game of a mission file without the sea and the terrain, which neither a save game nor
/// the screens need.
class mission_game : public game
{
public:
	explicit mission_game(const std::string& file) : game(file, surroundings::none) {}
};

/// Points `savegamedirectory` at another folder while it lives; the old one comes back
/// however the scope is left.
class savegame_folder_override
{
public:
	explicit savegame_folder_override(const std::string& dir) : saved(savegamedirectory) { savegamedirectory = dir; }
	~savegame_folder_override() { savegamedirectory = saved; }
	savegame_folder_override(const savegame_folder_override&) = delete;
	savegame_folder_override& operator=(const savegame_folder_override&) = delete;

private:
	std::string saved;
};

inline vector2t<int> centre_of(const widget& w)
{
	return vector2t<int>(w.get_pos().x + w.get_size().x / 2, w.get_pos().y + w.get_size().y / 2);
}

/// A left click at a point.
inline std::list<SDL_Event> click_at(vector2t<int> p)
{
	return {widget_fixture::press(p.x, p.y), widget_fixture::release(p.x, p.y)};
}

inline std::list<SDL_Event> click(const widget& w)
{
	return click_at(centre_of(w));
}

/// The first button below w (depth first) with the text; null when there is none.
inline const widget* find_button(const widget& w, const std::string& text)
{
	for (const widget* c : w.get_children()) {
		if (dynamic_cast<const widget_button*>(c) && c->get_text() == text)
			return c;
		if (const widget* b = find_button(*c, text))
			return b;
	}
	return nullptr;
}

/// The lists of a screen (and of its panels), in the order they were added.
inline std::vector<widget_list*> lists_of(const widget& w)
{
	std::vector<widget_list*> r;
	for (widget* c : w.get_children()) {
		if (auto* l = dynamic_cast<widget_list*>(c))
			r.push_back(l);
		else
			for (widget_list* inner : lists_of(*c))
				r.push_back(inner);
	}
	return r;
}

/// Key presses that type plain ASCII text.
inline std::list<SDL_Event> typing(const std::string& text)
{
	std::list<SDL_Event> events;
	for (char c : text) {
		const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
		events.push_back(widget_fixture::key(SDLKey(lower), Uint16(c)));
	}
	return events;
}

inline std::list<SDL_Event> backspaces(unsigned n)
{
	return std::list<SDL_Event>(n, widget_fixture::key(SDLK_BACKSPACE));
}

/// One step of a script: when `depth` widgets run, the events `make` gives (it may also
/// look at the screens or take a picture; the top running widget is handed in).
struct step
{
	std::size_t depth;
	std::function<std::list<SDL_Event>(widget& top)> make;
};

/// Clicks the button with the text on the top running widget (a notice: Ok or Cancel).
inline step answer(const std::string& button_text, std::size_t depth = 2)
{
	return {depth, [button_text](widget& top) {
		const widget* b = find_button(top, button_text);
		if (!b)
			throw std::runtime_error("no button " + button_text);
		return click(*b);
	}};
}

/// The invisible child that plays a script into the screen it belongs to. A script that
/// stalls (a screen waits for a step that never comes) ends the run with a quit request
/// after max_idle_frames, so that the test fails instead of hanging.
class script_feeder : public widget
{
public:
	explicit script_feeder(std::vector<step> s) : widget(0, 0, 0, 0, std::string()), steps(std::move(s)) {}

	void draw() const override
	{
		++frame;
		const std::list<widget*>& running = widget::running_widgets();
		if (next < steps.size() && frame >= last_push + 2 && running.size() == steps[next].depth) {
			for (SDL_Event e : steps[next].make(*running.back()))
				SDL_PushEvent(&e);
			last_push = frame;
			++next;
		} else if (frame > last_push + max_idle_frames) {
			SDL_Event quit{};
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
		}
		// An event of no meaning keeps the loop drawing instead of idling half a second.
		SDL_Event tick{};
		tick.type = SDL_USEREVENT;
		SDL_PushEvent(&tick);
	}

	/// Steps played so far.
	std::size_t played() const { return next; }

	static constexpr unsigned max_idle_frames = 600;

private:
	std::vector<step> steps;
	mutable std::size_t next = 0;
	mutable unsigned frame = 0, last_push = 0;
};

/// Adds a script to the screen; the screen owns it.
inline script_feeder& play(widget& screen, std::vector<step> steps)
{
	auto* f = new script_feeder(std::move(steps));
	screen.add_child(f);
	return *f;
}

/// An on_open hook that adds the scripts to the screens in the order they open and hands
/// each feeder to `opened`. A screen beyond the scripts (a notice nobody expected, such as a
/// game that could not be built) fails the test with its words and is closed with Ok.
inline std::function<void(widget&)> scripts_in_order(std::vector<std::vector<step>> scripts,
						       std::function<void(script_feeder&)> opened = {})
{
	auto pending = std::make_shared<std::vector<std::vector<step>>>(std::move(scripts));
	return [pending, opened](widget& frame) {
		if (pending->empty()) {
			std::string words = frame.get_text();
			for (const widget* c : frame.get_children())
				words += " | " + c->get_text();
			ADD_FAILURE() << "unexpected screen: " << words;
			play(frame, {answer(widget::text_ok, widget::running_widgets().size() + 1)});
			return;
		}
		script_feeder& f = play(frame, pending->front());
		pending->erase(pending->begin());
		if (opened)
			opened(f);
	};
}

}
