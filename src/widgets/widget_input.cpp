// The widget base's input side: hit testing, focus and mouse-over, event dispatch, enabling,
// redraw requests and the modal run loop.
#include "widgets/widget.h"

#include "render/system.h"

bool widget::is_mouse_over(int x, int y) const
{
	const vector2t<int> p = get_pos();
	// A half-open box: a widget at x 10 with width 5 takes x 10 to 14 but not 15.
	return x >= p.x && y >= p.y && x < p.x + size.x && y < p.y + size.y;
}

bool widget::compute_focus(int x, int y)
{
	// Every widget visited clears its focussed pointer first. The first child in list order that
	// takes the point wins, and this widget becomes the target only when none of its children
	// does.
	focussed = nullptr;
	// A disabled widget takes itself and its whole subtree out of the hit test.
	if (!is_enabled() || !is_mouse_over(x, y))
		return false;
	for (widget* c : children)
		if (c->compute_focus(x, y))
			return true;
	focussed = this;
	return true;
}

bool widget::compute_mouseover(int x, int y)
{
	mouseover = nullptr;
	// Unlike focus, mouse-over ignores whether the widget is enabled.
	if (!is_mouse_over(x, y))
		return false;
	for (widget* c : children)
		if (c->compute_mouseover(x, y))
			return true;
	mouseover = this;
	return true;
}

bool widget::is_enabled() const
{
	// A widget counts as enabled only while every ancestor is too, so disabling a parent, as run
	// does, shuts off its whole subtree.
	return enabled && (!parent || parent->is_enabled());
}

void widget::redraw()
{
	// The flag is raised on every ancestor, so the widget whose run loop is active sees the
	// request and draws again.
	redraw_needed = true;
	if (parent)
		parent->redraw();
}

// ---- default handlers ---------------------------------------------------------------------

void widget::on_char(const SDL_keysym& key)
{
	// Keys climb the parent chain first, and this widget's own listeners hear of the key only
	// after its ancestors have handled it.
	if (parent)
		parent->on_char(key);
	notify_key(key);
}

void widget::on_wheel(int code)
{
	if (parent)
		parent->on_wheel(code);
	notify_wheel(code);
}

// The base handlers ignore presses, releases and drags and tell no listener; subclasses call
// notify_* themselves.
void widget::on_click(int, int, int)
{
}

void widget::on_release()
{
}

void widget::on_drag(int, int, int, int, int)
{
}

void widget::notify_key(const SDL_keysym& key)
{
	for (const action_listener* l : listeners)
		l->key_pressed(*this, key);
}

void widget::notify_click(int x, int y, int mask)
{
	for (const action_listener* l : listeners)
		l->mouse_clicked(*this, x, y, mask);
}

void widget::notify_release()
{
	for (const action_listener* l : listeners)
		l->mouse_released(*this);
}

void widget::notify_drag(int x, int y, int rx, int ry, int mask)
{
	for (const action_listener* l : listeners)
		l->mouse_dragged(*this, x, y, rx, ry, mask);
}

void widget::notify_wheel(int code)
{
	for (const action_listener* l : listeners)
		l->mouse_wheel(*this, code);
}

// ---- dispatch -----------------------------------------------------------------------------

void widget::process_input(const SDL_Event& e)
{
	switch (e.type) {
	case SDL_KEYDOWN:
		// Keys go only to the focussed widget, and only while it is enabled.
		if (focussed && focussed->is_enabled())
			focussed->on_char(e.key.keysym);
		break;
	case SDL_MOUSEMOTION:
		// Mouse-over is recomputed on every motion, but the drag goes to the widget that focus is
		// on, wherever the pointer now is. It passes SDL's button state as the mask.
		compute_mouseover(e.motion.x, e.motion.y);
		if (focussed)
			focussed->on_drag(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel, e.motion.state);
		break;
	case SDL_MOUSEBUTTONDOWN: {
		int mask = 0;
		switch (e.button.button) {
		case SDL_BUTTON_LEFT: mask = left_button; break;
		case SDL_BUTTON_MIDDLE: mask = middle_button; break;
		case SDL_BUTTON_RIGHT: mask = right_button; break;
		// The wheel arrives as button presses. It goes to the current focus without recomputing
		// it, and the event ends there.
		case SDL_BUTTON_WHEELUP:
			if (focussed)
				focussed->on_wheel(wheel_up);
			return;
		case SDL_BUTTON_WHEELDOWN:
			if (focussed)
				focussed->on_wheel(wheel_down);
			return;
		default: return;
		}
		// Focus moves only on a press of the left, middle or right button.
		compute_focus(e.button.x, e.button.y);
		if (focussed)
			focussed->on_click(e.button.x, e.button.y, mask);
		break;
	}
	case SDL_MOUSEBUTTONUP:
		// Only the left button's release is reported.
		if (e.button.button == SDL_BUTTON_LEFT && focussed)
			focussed->on_release();
		break;
	default:
		break;
	}
}

void widget::process_input(const std::list<SDL_Event>& events)
{
	for (const SDL_Event& e : events)
		process_input(e);
}

bool widget::check_for_mouse_event(const SDL_Event& e)
{
	int x = 0, y = 0;
	switch (e.type) {
	case SDL_MOUSEMOTION:
		x = e.motion.x;
		y = e.motion.y;
		break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		x = e.button.x;
		y = e.button.y;
		break;
	default:
		return false;
	}
	// Events outside this widget's box are left to others, and the return value says whether this
	// widget took the event.
	if (!is_mouse_over(x, y))
		return false;
	process_input(e);
	return true;
}

// ---- running ------------------------------------------------------------------------------

void widget::close(int value)
{
	return_value = value;
	// The run loop checks closed before each pass, so the widget leaves at the start of the next
	// pass.
	closed = true;
}

void widget::open()
{
	// Resets return_value to -1, which run returns when it ends by timeout rather than by close.
	return_value = -1;
	closed = false;
}

int widget::run(unsigned timeout, bool do_stacking, widget* focus_widget)
{
	class system& sys = system::instance();
	glClearColor(0, 0, 0, 0);
	// Detached, so that redraw requests, keys and wheel turns stop at this widget.
	widget* const saved_parent = parent;
	parent = nullptr;
	if (saved_parent)
		saved_parent->disable();
	closed = false;
	try {
		// Paired with ref_all_backgrounds in leave_run when stacking is off.
		if (!do_stacking)
			unref_all_backgrounds();
		// With stacking on, every widget on this stack is drawn each pass from the bottom up, this
		// one last.
		widgets.push_back(this);
	} catch (...) {
		// If the push fails, the parent is re-enabled and reattached before the exception is
		// passed on.
		if (saved_parent) {
			saved_parent->enable();
			parent = saved_parent;
		}
		throw;
	}
	try {
		const unsigned end_time = sys.millisec() + timeout;
		// Keys go to focus_widget, or else to this widget, from the first pass on, before any
		// click has set the focus.
		focussed = focus_widget ? focus_widget : this;
		bool first_pass = true;
		while (!closed) {
			// A timeout of 0 means no time limit.
			if (timeout != 0 && sys.millisec() > end_time)
				break;
			const std::list<SDL_Event> events = sys.poll_event_queue();
			// The first pass always draws. After that, a pass with no events and no redraw request
			// waits instead of drawing.
			if (!first_pass && !redraw_needed && events.empty()) {
				// Idle: draw only when the 500 ms phase that blinks the text cursor changes.
				const unsigned t0 = sys.millisec();
				SDL_Delay(50);
				const unsigned t1 = sys.millisec();
				// Example: t0 = 480 and t1 = 530 lie in phases 0 and 1, so the pass draws; t0 =
				// 100 and t1 = 150 both lie in phase 0, so it skips.
				if ((t0 / 500) % 2 == (t1 / 500) % 2)
					continue;
			}
			first_pass = false;
			glClear(GL_COLOR_BUFFER_BIT);
			sys.prepare_2d_drawing();
			if (do_stacking)
				for (const widget* w : widgets)
					w->draw();
			else
				draw();
			sys.unprepare_2d_drawing();
			// Input is handled after drawing and before the swap, so its effects show on the next
			// pass.
			process_input(events);
			sys.swap_buffers();
		}
	} catch (...) {
		// Leaving by an exception must not leave a dead widget on the stack, nor the parent
		// detached and disabled: whoever catches it may go on running the screen beneath.
		if (sys.is_2d_drawing())
			sys.unprepare_2d_drawing();
		try {
			// A second exception during cleanup is swallowed, so that the original one is the one
			// rethrown.
			leave_run(saved_parent, do_stacking);
		} catch (...) {
		}
		throw;
	}
	leave_run(saved_parent, do_stacking);
	return return_value;
}

void widget::leave_run(widget* saved_parent, bool do_stacking)
{
	// Pops only its own entry, so a stack that someone else has already changed is left alone.
	if (!widgets.empty() && widgets.back() == this)
		widgets.pop_back();
	if (saved_parent) {
		saved_parent->enable();
		parent = saved_parent;
	}
	if (!do_stacking)
		ref_all_backgrounds();
}
