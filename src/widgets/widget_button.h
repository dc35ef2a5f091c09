// Push buttons and check boxes, and the templates that bind them to what they do: a member
// function of an object (with or without a fixed argument), a free function (with or without
// one), or a variable set to a fixed value. A bound button acts when the left mouse button is
// released while it has the focus (it took the focus with the press), wherever the mouse is
// then; a bound check box acts after each toggle. Bound objects, functions and variables are
// not owned and must outlive the button. An action must not delete the button running it.
#pragma once

#include "widgets/widget.h"

class widget_button : public widget
{
public:
	widget_button(int x, int y, int w, int h, const std::string& text, widget* parent = nullptr,
		      const std::string& background_image_name = std::string());
	widget_button(const xml_elem& elem, widget* parent = nullptr);
	~widget_button() override;

	/// Raised; sunken with the highlight colour while enabled and under the mouse; the
	/// disabled colour when disabled.
	void draw() const override;
	/// Any mouse button presses it.
	void on_click(int x, int y, int mask) override;
	/// Only a left release reaches it (the dispatcher's rule).
	void on_release() override;
	/// Called after every press and release; does nothing here.
	virtual void on_change();

	bool is_pressed() const { return pressed; }

protected:
	bool pressed = false;
};

class widget_checkbox : public widget
{
public:
	widget_checkbox(int x, int y, int w, int h, const std::string& text, widget* parent = nullptr,
			bool checked = false);
	widget_checkbox(const xml_elem& elem, widget* parent = nullptr);
	~widget_checkbox() override;

	/// Raised fill, the box icon, then the caption.
	void draw() const override;
	/// Any mouse button toggles it.
	void on_click(int x, int y, int mask) override;
	/// Called after every toggle; does nothing here.
	virtual void on_change();

	bool is_checked() const { return checked; }
	void set_checked(bool c) { checked = c; }

protected:
	bool checked;
};

/// Calls obj->*func() on release.
template <class Obj, class Func>
class widget_caller_button : public widget_button
{
public:
	widget_caller_button(Obj* obj_, Func func_, int x, int y, int w, int h, const std::string& text,
			     widget* parent = nullptr)
		: widget_button(x, y, w, h, text, parent), obj(obj_), func(func_)
	{
	}
	~widget_caller_button() override = default;
	void on_release() override
	{
		widget_button::on_release();
		(obj->*func)();
	}

protected:
	Obj* obj;
	Func func;
};

/// Calls obj->*func(arg) on release; a reference Arg refers to the caller's object.
template <class Obj, class Func, class Arg>
class widget_caller_arg_button : public widget_button
{
public:
	widget_caller_arg_button(Obj* obj_, Func func_, Arg arg_, int x, int y, int w, int h,
				 const std::string& text, widget* parent = nullptr)
		: widget_button(x, y, w, h, text, parent), obj(obj_), func(func_), arg(arg_)
	{
	}
	~widget_caller_arg_button() override = default;
	void on_release() override
	{
		widget_button::on_release();
		(obj->*func)(arg);
	}

protected:
	Obj* obj;
	Func func;
	Arg arg;
};

/// The button that closes a widget with a value: the usual end of a screen or dialogue.
using close_button = widget_caller_arg_button<widget, void (widget::*)(int), int>;

/// Calls func() on release.
template <class Func>
class widget_func_button : public widget_button
{
public:
	widget_func_button(Func func_, int x, int y, int w, int h, const std::string& text, widget* parent = nullptr)
		: widget_button(x, y, w, h, text, parent), func(func_)
	{
	}
	~widget_func_button() override = default;
	void on_release() override
	{
		widget_button::on_release();
		func();
	}

protected:
	Func func;
};

/// Calls func(arg) on release.
template <class Func, class Arg>
class widget_func_arg_button : public widget_button
{
public:
	widget_func_arg_button(Func func_, Arg arg_, int x, int y, int w, int h, const std::string& text,
			       widget* parent = nullptr)
		: widget_button(x, y, w, h, text, parent), func(func_), arg(arg_)
	{
	}
	~widget_func_arg_button() override = default;
	void on_release() override
	{
		widget_button::on_release();
		func(arg);
	}

protected:
	Func func;
	Arg arg;
};

/// Sets the variable to the value on every release.
template <class T>
class widget_set_button : public widget_button
{
public:
	widget_set_button(T& var_, const T& value_, int x, int y, int w, int h, const std::string& text,
			  widget* parent = nullptr)
		: widget_button(x, y, w, h, text, parent), var(var_), value(value_)
	{
	}
	~widget_set_button() override = default;
	void on_release() override
	{
		widget_button::on_release();
		var = value;
	}

protected:
	T& var;
	T value;
};

/// Calls obj->*func() after every toggle.
template <class Obj, class Func>
class widget_caller_checkbox : public widget_checkbox
{
public:
	widget_caller_checkbox(Obj* obj_, Func func_, int x, int y, int w, int h, const std::string& text,
			       widget* parent = nullptr, bool checked = false)
		: widget_checkbox(x, y, w, h, text, parent, checked), obj(obj_), func(func_)
	{
	}
	~widget_caller_checkbox() override = default;
	void on_change() override { (obj->*func)(); }

protected:
	Obj* obj;
	Func func;
};
