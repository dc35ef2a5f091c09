/*
 * Draws and handles push buttons and check boxes from the installed theme. A button keeps a
 * pressed flag that a press sets and a release clears; a check box flips its state on each click.
 * Either one then calls its own on_change hook first and the registered listeners after it, so a
 * subclass's hook runs before any listener hears of the event.
 */
#include "widgets/widget_button.h"

#include "foundation/xml.h"
#include "render/font.h"
#include "render/texture.h"

// ---- button -------------------------------------------------------------------------------

widget_button::widget_button(int x, int y, int w, int h, const std::string& text_, widget* parent_,
			     const std::string& background_image_name_)
	: widget(x, y, w, h, text_, parent_, background_image_name_)
{
}

widget_button::widget_button(const xml_elem& elem, widget* parent_) : widget(elem, parent_)
{
}

widget_button::~widget_button() = default;

void widget_button::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	const bool enabled_now = is_enabled();
	const bool under_mouse = mouseover == this;
	draw_area(pos.x, pos.y, size.x, size.y, !(enabled_now && under_mouse));
	// The disabled colour comes before the hover check, so a disabled button under the mouse still
	// shows the disabled colour and stays raised.
	const color c = !enabled_now ? t.disabled_color : (under_mouse ? t.highlight_color : t.text_color);
	t.myfont->print_c(pos.x + size.x / 2, pos.y + size.y / 2, text, c, true);
}

void widget_button::on_click(int x, int y, int mask)
{
	// The flag is set before on_change, so an override that reads is_pressed already sees the new
	// state.
	pressed = true;
	on_change();
	notify_click(x, y, mask);
}

void widget_button::on_release()
{
	pressed = false;
	on_change();
	notify_release();
}

void widget_button::on_change()
{
}

// ---- check box ----------------------------------------------------------------------------

widget_checkbox::widget_checkbox(int x, int y, int w, int h, const std::string& text_, widget* parent_,
				 bool checked_)
	: widget(x, y, w, h, text_, parent_), checked(checked_)
{
}

widget_checkbox::widget_checkbox(const xml_elem& elem, widget* parent_)
	: widget(elem, parent_), checked(elem.attrb("checked"))
{
}

widget_checkbox::~widget_checkbox() = default;

void widget_checkbox::draw() const
{
	redraw_needed = false;
	const theme& t = get_theme();
	draw_rect(pos.x, pos.y, size.x, size.y, true);
	// Icons 2 and 3 are the theme's empty and checked check boxes.
	const texture& icon = *t.icons[checked ? 3 : 2];
	// The icon is centred vertically: a 30-unit row with a 16-unit icon puts it 7 units below the
	// top.
	icon.draw(pos.x, pos.y + (size.y - int(icon.get_height())) / 2);
	// The caption starts one frame size right of the icon and is centred vertically on the row.
	t.myfont->print_vc(pos.x + int(icon.get_width()) + frame_size(), pos.y + size.y / 2, text,
			   text_or_disabled_color(), true);
}

void widget_checkbox::on_click(int x, int y, int mask)
{
	checked = !checked;
	on_change();
	notify_click(x, y, mask);
}

void widget_checkbox::on_change()
{
}
