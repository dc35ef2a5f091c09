// Input through SDL's real event queue: focus by presses, mouse-over by motion, wheel turns
// and releases for the pressed widget, keys into edit fields; and the modal run loop with
// its dialogues, timeout, stacking and exceptions.
#include "widget_fixture.h"

#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"

#include "render/system.h"

#include <gtest/gtest.h>

using namespace widget_fixture;
using dispatch = themed_gl;
using run_loop = themed_gl;

namespace {

/// Runs that should end by their events end far sooner; a fault fails instead of hanging.
constexpr unsigned give_up_ms = 10000;

/// Records what reaches it.
struct probe : widget
{
	probe(int x, int y, int w, int h) : widget(x, y, w, h, "") {}
	void on_click(int x, int y, int mask) override { clicks.push_back({x, y, mask}); }
	void on_release() override { ++releases; }
	void on_drag(int, int, int rx, int ry, int mask) override { drags.push_back({rx, ry, mask}); }
	void on_wheel(int code) override { wheels.push_back(code); }
	void on_char(const SDL_keysym& k) override { keys.push_back(k.sym); }
	std::vector<std::array<int, 3>> clicks, drags;
	std::vector<int> wheels;
	std::vector<int> keys;
	int releases = 0;
};

/// A screen with two probes side by side, the right one inside a panel.
struct screen
{
	screen()
	{
		root.add_child(left);
		root.add_child(panel);
		panel->add_child(right);
	}
	widget root{0, 0, 1024, 768, ""};
	probe* left = new probe(100, 100, 100, 100);
	widget* panel = new widget(400, 100, 300, 300, "");
	probe* right = new probe(50, 50, 100, 100); ///< at (450, 150) once added
};

} // namespace

TEST_F(dispatch, presses_focus_the_innermost_enabled_widget)
{
	screen s;
	s.root.process_input(through_queue({press(120, 130), key(SDLK_a), press(460, 160, SDL_BUTTON_RIGHT), key(SDLK_b)}));
	EXPECT_EQ(widget::focussed, s.right);
	EXPECT_EQ(s.left->clicks, (std::vector<std::array<int, 3>>{{120, 130, 1}}));
	EXPECT_EQ(s.left->keys, std::vector<int>{SDLK_a});
	EXPECT_EQ(s.right->clicks, (std::vector<std::array<int, 3>>{{460, 160, 4}}));
	EXPECT_EQ(s.right->keys, std::vector<int>{SDLK_b});

	// The panel's own area, then outside the running screen: no focus, keys are dropped.
	s.root.process_input(through_queue({press(410, 110, SDL_BUTTON_MIDDLE)}));
	EXPECT_EQ(widget::focussed, s.panel);
	widget small(0, 0, 50, 50, "");
	small.process_input(through_queue({press(300, 300), key(SDLK_c)}));
	EXPECT_EQ(widget::focussed, nullptr);
	EXPECT_EQ(s.left->keys.size() + s.right->keys.size(), 2u);

	// Inside a disabled panel nothing takes the focus but the screen itself.
	s.panel->disable();
	s.root.process_input(through_queue({press(460, 160)}));
	EXPECT_EQ(widget::focussed, &s.root);
	// A focussed widget inside a disabled parent gets no keys.
	widget::focussed = s.right;
	s.root.process_input(through_queue({key(SDLK_d)}));
	EXPECT_EQ(s.right->keys, std::vector<int>{SDLK_b});
}

TEST_F(dispatch, the_wheel_and_the_left_release_go_to_the_widget_pressed_last)
{
	screen s;
	s.root.process_input(through_queue({press(120, 130, SDL_BUTTON_RIGHT), motion(460, 160), press(470, 170, SDL_BUTTON_WHEELUP),
					    press(470, 170, SDL_BUTTON_WHEELDOWN), release(470, 170, SDL_BUTTON_RIGHT),
					    release(470, 170, SDL_BUTTON_MIDDLE), release(900, 700)}));
	EXPECT_EQ(s.left->wheels, (std::vector<int>{1, 2}));
	EXPECT_EQ(s.left->releases, 1) << "only the left release, outside the widget";
	EXPECT_EQ(widget::focussed, s.left) << "the wheel does not move the focus";
	EXPECT_EQ(widget::mouseover, s.right);
	EXPECT_TRUE(s.right->wheels.empty());
}

TEST_F(dispatch, motion_drags_the_focussed_widget_with_whatever_buttons_are_held)
{
	screen s;
	s.root.process_input(through_queue({press(120, 130), motion(130, 135, 10, 5, 0), motion(600, 600, -3, 4, SDL_BUTTON(3)),
					    motion(420, 110, 1, 1, SDL_BUTTON(1) | SDL_BUTTON(2))}));
	EXPECT_EQ(s.left->drags, (std::vector<std::array<int, 3>>{{10, 5, 0}, {-3, 4, 4}, {1, 1, 3}}));
	EXPECT_EQ(widget::mouseover, s.panel);
	s.root.process_input(through_queue({motion(2000, 2000)}));
	EXPECT_EQ(widget::mouseover, &s.root) << "positions are clamped into the 2D screen";
}

TEST_F(dispatch, windows_take_only_mouse_events_over_them)
{
	screen s;
	const auto events = through_queue({press(460, 160), press(10, 10), key(SDLK_a), release(450, 150)});
	std::vector<bool> taken;
	for (const SDL_Event& e : events)
		taken.push_back(s.panel->check_for_mouse_event(e));
	EXPECT_EQ(taken, (std::vector<bool>{true, false, false, true}));
	EXPECT_EQ(widget::focussed, s.right) << "the press outside left the focus alone";
	EXPECT_EQ(s.right->releases, 1);
	EXPECT_TRUE(s.right->keys.empty());
}

namespace {

struct watched_edit : widget_edit
{
	using widget_edit::widget_edit;
	void on_change() override { ++changes; }
	void on_enter() override { ++enters; }
	int changes = 0, enters = 0;
};

} // namespace

TEST_F(dispatch, keys_edit_the_focussed_field_umlauts_as_whole_characters)
{
	widget root(0, 0, 1024, 768, "");
	// A letter fits while the text, the letter and 8 pixels for the cursor stay narrower
	// than the field: a fifth letter (28 + 7 + 8 < 44) but not a sixth.
	auto* field = new watched_edit(100, 100, 44, 30, "", nullptr);
	root.add_child(field);
	const Uint16 ae = 0xe4; // a with umlaut
	root.process_input(through_queue({press(110, 110), key(SDLK_k, 'K'), key(SDLK_WORLD_68, ae), key(SDLK_l, 'l'),
					   key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_n, 'n')}));
	EXPECT_EQ(field->get_text(), "Kn\xc3\xa4l");
	EXPECT_EQ(field->get_cursor(), 2u);
	root.process_input(through_queue({key(SDLK_e, 'e'), key(SDLK_e, 'e')}));
	EXPECT_EQ(field->get_text(), "Kne\xc3\xa4l") << "a letter past the field's width is refused";
	EXPECT_EQ(field->changes, 5);

	// Delete and Backspace remove both bytes of the umlaut.
	root.process_input(through_queue({key(SDLK_DELETE), key(SDLK_END), key(SDLK_BACKSPACE), key(SDLK_BACKSPACE)}));
	EXPECT_EQ(field->get_text(), "Kn");
	root.process_input(through_queue({key(SDLK_HOME), key(SDLK_DELETE), key(SDLK_RIGHT), key(SDLK_RIGHT), key(SDLK_a, 1),
					   key(SDLK_RETURN), key(SDLK_ESCAPE)}));
	EXPECT_EQ(field->get_text(), "n");
	EXPECT_EQ(field->get_cursor(), 1u);
	EXPECT_EQ(field->enters, 1);
	EXPECT_EQ(field->changes, 9) << "control characters are no text";

	field->set_text("abc");
	EXPECT_EQ(field->get_cursor(), 3u);
}

TEST_F(dispatch, keys_climb_to_the_parents_but_an_edit_field_swallows_them)
{
	widget root(0, 0, 1024, 768, "");
	auto* outer = new probe(0, 0, 500, 500);
	root.add_child(outer);
	auto* inner = new widget(10, 10, 100, 100, "");
	outer->add_child(inner);
	auto* field = new widget_edit(200, 200, 100, 30, "");
	outer->add_child(field);
	root.process_input(through_queue({press(20, 20), key(SDLK_x, 'x'), press(210, 210), key(SDLK_y, 'y')}));
	EXPECT_EQ(outer->keys, std::vector<int>{SDLK_x});
	EXPECT_EQ(field->get_text(), "y");
}

// ---- the run loop -----------------------------------------------------------------------

TEST_F(run_loop, ok_cancel_dialogue_answers_1_or_0)
{
	for (const int answer : {1, 0}) {
		auto d = widget::create_dialogue_ok_cancel(nullptr, "Frage", "Sichern?");
		// Buttons at (256 + 92, 192 + 320) and (256 + 348, 192 + 320), 72 x 32.
		const int x = answer == 1 ? 256 + 92 + 30 : 256 + 348 + 30;
		push_all({motion(x, 520), press(x, 525), release(x, 525)});
		EXPECT_EQ(d->run(give_up_ms), answer);
		EXPECT_TRUE(widget::running_widgets().empty());
	}
}

TEST_F(run_loop, ok_dialogue_ignores_everything_but_its_button)
{
	auto d = widget::create_dialogue_ok(nullptr, "", "Nur Ok");
	// A press outside the dialogue, a release over the button without a press on it, keys;
	// then the button, released outside it.
	push_all({press(5, 5), release(400, 525), key(SDLK_RETURN, 13), press(500, 525), release(10, 10)});
	EXPECT_EQ(d->run(give_up_ms), 1);
}

TEST_F(run_loop, timeout_ends_the_run_with_the_value_it_had)
{
	widget w(0, 0, 100, 100, "");
	class system& sys = system::instance();
	push_all({});
	const unsigned start = sys.millisec();
	EXPECT_EQ(w.run(300), -1);
	EXPECT_GE(sys.millisec() - start, 300u);
	w.set_return_value(4);
	EXPECT_EQ(w.run(100), 4);
	EXPECT_FALSE(w.was_closed());
}

namespace {

/// A screen that counts how often it is drawn.
struct counted_screen : widget
{
	counted_screen() : widget(0, 0, 1024, 768, "", nullptr, "screen.png") {}
	void draw() const override
	{
		++draws;
		widget::draw();
	}
	mutable int draws = 0;
};

/// What a button inside the nested dialogue sees while that dialogue runs.
struct seen_inside
{
	bool screen_enabled = true;
	widget* dialogue_parent = nullptr;
	std::list<widget*> stack;
	unsigned background_refs = 0;
};

struct inspector : widget_button
{
	inspector(widget& screen_, seen_inside& seen_) : widget_button(10, 10, 50, 30, "look"), screen(screen_), seen(seen_) {}
	void on_release() override
	{
		widget_button::on_release();
		widget& dialogue = *get_parent();
		seen.screen_enabled = screen.is_enabled();
		seen.dialogue_parent = dialogue.get_parent();
		seen.stack = widget::running_widgets();
		seen.background_refs = image_cache().count("screen.png");
		dialogue.close(2);
	}
	widget& screen;
	seen_inside& seen;
};

/// Runs a dialogue over the screen from its release, then closes the screen.
struct opener : widget_button
{
	opener(counted_screen& screen_, bool stacking_)
		: widget_button(10, 10, 100, 40, "open"), screen(screen_), stacking(stacking_)
	{
	}
	void on_release() override
	{
		widget_button::on_release();
		widget dialogue(300, 300, 200, 100, "", &screen);
		dialogue.add_child(new inspector(screen, seen));
		const int draws_before = screen.draws;
		// The outer loop has taken its events already: the dialogue's come now.
		push_all({press(315, 315), release(315, 315)});
		result = dialogue.run(give_up_ms, stacking);
		screen_drawn_meanwhile = screen.draws > draws_before;
		parent_after = dialogue.get_parent();
		screen.close(1);
	}
	counted_screen& screen;
	bool stacking;
	seen_inside seen;
	int result = 0;
	bool screen_drawn_meanwhile = false;
	widget* parent_after = nullptr;
};

} // namespace

TEST_F(run_loop, a_dialogue_over_a_screen_disables_it_and_frees_its_picture_unless_stacked)
{
	write_picture("screen.png", 8, 8, color(10, 20, 30));
	for (const bool stacking : {true, false}) {
		counted_screen screen;
		auto* open = new opener(screen, stacking);
		screen.add_child(open);
		push_all({press(20, 20), release(20, 20)});
		EXPECT_EQ(screen.run(give_up_ms, false), 1);
		EXPECT_EQ(open->result, 2);
		EXPECT_FALSE(open->seen.screen_enabled);
		EXPECT_EQ(open->seen.dialogue_parent, nullptr) << "detached while it runs";
		EXPECT_EQ(open->seen.stack.size(), 2u);
		EXPECT_EQ(open->seen.stack.front(), &screen);
		EXPECT_EQ(open->parent_after, &screen);
		EXPECT_TRUE(screen.is_enabled());
		EXPECT_EQ(open->screen_drawn_meanwhile, stacking);
		EXPECT_EQ(open->seen.background_refs, stacking ? 1u : 0u);
		EXPECT_EQ(image_cache().count("screen.png"), 1u);
		EXPECT_NE(screen.get_background(), nullptr);
		EXPECT_TRUE(widget::running_widgets().empty());
	}
}

TEST_F(run_loop, leaving_by_an_exception_takes_the_widget_off_the_stack)
{
	struct failing : widget_button
	{
		failing() : widget_button(0, 0, 50, 50, "boom") {}
		void on_release() override { throw std::runtime_error("action failed"); }
	};
	widget screen(0, 0, 1024, 768, "");
	widget dialogue(100, 100, 200, 200, "", &screen);
	dialogue.add_child(new failing);
	push_all({press(110, 110), release(110, 110)});
	EXPECT_THROW(dialogue.run(give_up_ms, false), std::runtime_error);
	EXPECT_TRUE(widget::running_widgets().empty());
	EXPECT_EQ(dialogue.get_parent(), &screen);
	EXPECT_TRUE(screen.is_enabled());
	EXPECT_FALSE(system::instance().is_2d_drawing());
}
