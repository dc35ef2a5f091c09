// Widgets whose input needs no theme: the slider's values, its mouse and key input and its
// scale, and the buttons and check boxes bound to functions, driven through the dispatcher.
#include "widget_fixture.h"

#include "widgets/widget_button.h"
#include "widgets/widget_slider.h"

#include <gtest/gtest.h>

using widget_fixture::image_cache;
using widget_fixture::press;
using widget_fixture::release;

namespace {

// Counts each on_change call, so that a test can tell which inputs changed the value and that
// construction changes nothing.
struct counting_slider : widget_slider
{
	using widget_slider::widget_slider;
	void on_change() override { ++changes; }
	int changes = 0;
};

SDL_keysym keysym(SDLKey sym)
{
	// Every field but sym stays zero, so the key carries no unicode character.
	SDL_keysym k{};
	k.sym = sym;
	return k;
}

} // namespace

TEST(slider, values_are_kept_in_a_range_of_at_least_one_step)
{
	image_cache();
	const struct
	{
		int minv, maxv, currv, step;
		// The expected maximum, value and step after the constructor has corrected the given ones.
		int want_max, want_curr, want_step;
	} cases[] = {
		{0, 10, 4, 2, 10, 4, 2},
		{5, 5, 5, 1, 6, 5, 1},     // an empty range grows by one
		{5, 3, 9, 0, 6, 6, 1},     // a reversed one too; the value is clamped; step 0 is 1
		{0, 10, -3, -4, 10, 0, 1}, // a negative step is 1
	};
	for (const auto& c : cases) {
		counting_slider s(0, 0, 100, 40, "", c.minv, c.maxv, c.currv, c.step);
		EXPECT_EQ(s.get_min_value(), c.minv);
		EXPECT_EQ(s.get_max_value(), c.want_max) << c.minv << ".." << c.maxv;
		EXPECT_EQ(s.get_curr_value(), c.want_curr) << c.minv << ".." << c.maxv;
		EXPECT_EQ(s.get_descr_step(), c.want_step) << c.minv << ".." << c.maxv;
		// The constructor's own corrections never count as a change.
		EXPECT_EQ(s.changes, 0);
	}
	counting_slider tiny(0, 0, 1, 2, "", 0, 1, 0, 1);
	// A slider asked for 1 x 2 pixels is grown to 4 x 4.
	EXPECT_EQ(tiny.get_size(), vector2t<int>(4, 4));
}

TEST(slider, a_left_press_takes_the_nearest_value_under_the_mouse)
{
	image_cache();
	// 400 pixels span the values 0 to 10, that is 40 pixels per step, so 200 pixels in gives 5, 19
	// / 40 = 0.475 rounds to 0, and 20 / 40 = 0.5 rounds to 1.
	counting_slider s(100, 50, 400, 40, "", 0, 10, 7, 1);
	const struct
	{
		int x, mask, value;
	} cases[] = {
		{100 + 200, widget::left_button, 5},
		{100 + 19, widget::left_button, 0},
		{100 + 20, widget::left_button, 1},
		{100 + 399, widget::left_button, 10},
		{50, widget::left_button, 0},     // left of the slider: its minimum
		{900, widget::left_button, 10},   // right of it: its maximum
		{300, widget::right_button, 10},  // other buttons change nothing
	};
	int changes = 0;
	for (const auto& c : cases) {
		s.on_click(c.x, 60, c.mask);
		EXPECT_EQ(s.get_curr_value(), c.value) << "x " << c.x;
		// The left-click values 5, 0, 1, 10, 0, 10 each differ from the one before, so every left
		// click counts as one change.
		changes += c.mask == widget::left_button;
	}
	EXPECT_EQ(s.changes, changes);
	// A left drag at x 140 lies 40 pixels in, which is value 1.
	s.on_drag(140, 60, 3, 0, widget::left_button);
	EXPECT_EQ(s.get_curr_value(), 1);
	s.on_drag(400, 60, 3, 0, 0);
	EXPECT_EQ(s.get_curr_value(), 1) << "a drag without the left button";
}

TEST(slider, arrow_keys_step_within_the_range)
{
	image_cache();
	counting_slider s(0, 0, 100, 40, "", 0, 2, 1, 1);
	// From 1 the first right arrow reaches the maximum of 2; the second finds no room and changes
	// nothing.
	s.on_char(keysym(SDLK_RIGHT));
	s.on_char(keysym(SDLK_RIGHT));
	EXPECT_EQ(s.get_curr_value(), 2);
	EXPECT_EQ(s.changes, 1) << "no change past the maximum";
	// From 2, two left arrows reach 0 and the third stays there: two more changes, three in all.
	for (int i = 0; i < 3; ++i)
		s.on_char(keysym(SDLK_LEFT));
	EXPECT_EQ(s.get_curr_value(), 0);
	EXPECT_EQ(s.changes, 3);
	// Up is not a key the slider steps on.
	s.on_char(keysym(SDLK_UP));
	EXPECT_EQ(s.changes, 3);
}

TEST(slider, scale_is_labelled_every_step_and_at_the_maximum)
{
	image_cache();
	// Labels start at the minimum and go every step, with the maximum added when no step lands on
	// it: 0, 3, 6, 9, then 10, but for a maximum of 9 no second 9; a step wider than the range
	// leaves only -5 and 5.
	EXPECT_EQ(widget_slider(0, 0, 400, 40, "", 0, 10, 0, 3).scale_values(), (std::vector<int>{0, 3, 6, 9, 10}));
	EXPECT_EQ(widget_slider(0, 0, 400, 40, "", 0, 9, 0, 3).scale_values(), (std::vector<int>{0, 3, 6, 9}));
	EXPECT_EQ(widget_slider(0, 0, 400, 40, "", -5, 5, 0, 20).scale_values(), (std::vector<int>{-5, 5}));
}

// ---- bound buttons ----------------------------------------------------------------------

namespace {

struct target
{
	void act() { ++calls; }
	// act_with is virtual so that the derived override shows how bound members are dispatched.
	virtual void act_with(int v) { last = v; }
	virtual ~target() = default;
	int calls = 0;
	int last = 0;
};

struct derived_target : target
{
	void act_with(int v) override { last = -v; }
};

// Counted by free functions, so they hold across tests in this run.
int free_calls = 0;
void free_action()
{
	++free_calls;
}
std::string free_text;
void free_action_with(const std::string& s)
{
	free_text = s;
}

/// Presses at the button's corner and releases far away, through the dispatcher of root.
void press_and_release_elsewhere(widget& root, Uint8 button = SDL_BUTTON_LEFT)
{
	// The press lands inside a button at (10, 10) of 20 x 20; the release is well outside it.
	root.process_input(press(15, 15, button));
	root.process_input(release(500, 500, button));
}

} // namespace

TEST(bound_button, acts_on_the_left_release_after_a_press_wherever_the_mouse_is)
{
	image_cache();
	widget root(0, 0, 1024, 768, "");
	derived_target t;
	std::string label = "Kiel";

	// Each button is added, pressed and released elsewhere, checked to have left the pressed
	// state, and taken off root again.
	auto check = [&root](widget_button* b) {
		root.add_child(b);
		press_and_release_elsewhere(root);
		EXPECT_FALSE(b->is_pressed());
		root.remove_child(b);
	};
	check(new widget_caller_button<target, void (target::*)()>(&t, &target::act, 10, 10, 20, 20, "a"));
	EXPECT_EQ(t.calls, 1);
	check(new widget_caller_arg_button<target, void (target::*)(int), int>(&t, &target::act_with, 7, 10, 10, 20, 20,
									      "b"));
	EXPECT_EQ(t.last, -7) << "a virtual member dispatches on the object";
	check(new widget_func_button<void (*)()>(&free_action, 10, 10, 20, 20, "c"));
	EXPECT_EQ(free_calls, 1);
	check(new widget_func_arg_button<void (*)(const std::string&), const std::string&>(&free_action_with, label, 10,
											   10, 20, 20, "d"));
	EXPECT_EQ(free_text, "Kiel");
	bool flag = false;
	// The set button stores false on release, whatever the bound flag held before.
	check(new widget_set_button<bool>(flag, false, 10, 10, 20, 20, "e"));
	EXPECT_FALSE(flag) << "set to false also when it was false";
	flag = true;
	check(new widget_set_button<bool>(flag, false, 10, 10, 20, 20, "e"));
	EXPECT_FALSE(flag);
}

TEST(bound_button, middle_and_right_buttons_press_but_never_act)
{
	image_cache();
	widget root(0, 0, 1024, 768, "");
	target t;
	auto* b = new widget_caller_button<target, void (target::*)()>(&t, &target::act, 10, 10, 20, 20, "a");
	root.add_child(b);
	for (Uint8 button : {Uint8(SDL_BUTTON_MIDDLE), Uint8(SDL_BUTTON_RIGHT)}) {
		press_and_release_elsewhere(root, button);
		// The button stays pressed after a middle or right press, since only a left release ends
		// it.
		EXPECT_TRUE(b->is_pressed()) << "only a left release ends the press";
	}
	EXPECT_EQ(t.calls, 0);
	// A left release ends the press and calls act once.
	root.process_input(release(15, 15));
	EXPECT_EQ(t.calls, 1);
}

TEST(bound_checkbox, calls_its_member_once_per_press_after_the_toggle)
{
	image_cache();
	struct observer
	{
		widget_checkbox* box = nullptr;
		std::vector<bool> seen;
		// Records the box's state at each call, which shows whether the toggle happened before the
		// call.
		void changed() { seen.push_back(box->is_checked()); }
	} o;
	widget root(0, 0, 1024, 768, "");
	auto* box = new widget_caller_checkbox<observer, void (observer::*)()>(&o, &observer::changed, 10, 10, 20, 20,
									       "box", nullptr, false);
	o.box = box;
	root.add_child(box);
	root.process_input(press(15, 15, SDL_BUTTON_LEFT));
	root.process_input(press(15, 15, SDL_BUTTON_RIGHT));
	root.process_input(release(15, 15));
	// The left press toggles to checked and the right press back, each followed by one call; the
	// release makes no call.
	EXPECT_EQ(o.seen, (std::vector<bool>{true, false}));
}
