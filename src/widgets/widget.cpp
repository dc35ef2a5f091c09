/*
 * Builds and draws the GUI's widget trees, from code or from XML. Each widget owns its children
 * through raw pointers that it deletes when it is destroyed. Positions are absolute screen
 * coordinates: adding or moving a widget also moves its whole subtree. Frames and backgrounds come
 * from one process-wide theme cut from two pictures, and background pictures are reference-counted
 * in a shared image cache. set_image_cache must run before any widget is constructed, and a theme
 * must be installed before anything is measured or drawn, because font_height dereferences the
 * global theme directly.
 */
#include "widgets/widget.h"

#include "widgets/widget_3dview.h"
#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_fileselector.h"
#include "widgets/widget_list.h"
#include "widgets/widget_menu.h"
#include "widgets/widget_scrollbar.h"
#include "widgets/widget_slider.h"
#include "widgets/widget_text.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "render/font.h"
#include "render/image.h"
#include "render/primitives.h"
#include "render/sdl_image.h"
#include "render/system.h"
#include "render/texture.h"

#include <algorithm>

std::unique_ptr<widget::theme> widget::globaltheme;
// The destructor hands focus to the dying widget's parent and clears mouseover, so neither is left
// pointing at a deleted widget.
widget* widget::focussed = nullptr;
widget* widget::mouseover = nullptr;
std::string widget::text_ok = "Ok";
std::string widget::text_cancel = "Cancel";
// Walked by unref_all_backgrounds and ref_all_backgrounds.
std::list<widget*> widget::widgets;
objcachet<image>* widget::myimagecache = nullptr;

namespace {

/// Element tiles of the theme's elements picture and icons of its icons picture.
constexpr unsigned nr_of_elements = 20, nr_of_icons = 4;

/// Cuts n square tiles, as wide as the picture is high, from the picture's left.
std::vector<std::unique_ptr<texture>> cut_tiles(const std::string& name, unsigned n, const char* what)
{
	// The picture is cut into n tiles of h x h pixels; for example, an elements picture 32 pixels
	// high must be at least 640 pixels wide for 20 tiles.
	const std::string file = get_data_dir() + "textures/" + name;
	const sdl_image picture(file);
	const SDL_Surface* s = picture.get_SDL_Surface();
	const unsigned h = unsigned(s->h);
	if (h == 0 || unsigned(s->w) < n * h)
		throw error(file + ": a widget " + what + " picture must hold " + std::to_string(n)
			    + " square tiles side by side, but it is " + std::to_string(s->w) + " x "
			    + std::to_string(s->h) + " pixels");
	std::vector<std::unique_ptr<texture>> tiles;
	// Tile i starts at x = i * h; any width to the right of the last tile is ignored.
	for (unsigned i = 0; i < n; ++i)
		tiles.push_back(std::make_unique<texture>(picture, i * h, 0, h, h, texture::NEAREST, texture::REPEAT,
							  false, 1.0f, false, GL_TEXTURE_2D));
	return tiles;
}

const colorf opaque_white(1, 1, 1, 1);

} // namespace

// ---- theme -------------------------------------------------------------------------------

widget::theme::theme(const std::string& elements_image, const std::string& icons_image, const font* f,
		     color text, color highlight, color disabled)
	: myfont(f), text_color(text), highlight_color(highlight), disabled_color(disabled)
{
	auto elements = cut_tiles(elements_image, nr_of_elements, "elements");
	auto symbols = cut_tiles(icons_image, nr_of_icons, "icons");
	// Tile layout: 0 and 1 are the raised and sunken backgrounds, 2 to 9 the raised frame, 10 to
	// 17 the sunken frame, 18 and 19 the scrollbar.
	raised_background = std::move(elements[0]);
	sunken_background = std::move(elements[1]);
	// Frame pieces run clockwise, as draw_frame uses them: top-left corner, top edge, top-right,
	// right edge, bottom-right, bottom edge, bottom-left, left edge.
	for (unsigned i = 0; i < 8; ++i) {
		raised_frame[i] = std::move(elements[2 + i]);
		sunken_frame[i] = std::move(elements[10 + i]);
	}
	scrollbar_background = std::move(elements[18]);
	scrollbar_surface = std::move(elements[19]);
	for (unsigned i = 0; i < nr_of_icons; ++i)
		icons[i] = std::move(symbols[i]);
}

widget::theme::~theme() = default;

int widget::theme::frame_size() const
{
	// Tiles are square, so this is the height of the elements picture.
	return int(raised_frame[0]->get_height());
}

int widget::theme::icon_size() const
{
	return int(icons[0]->get_height());
}

// ---- construction and ownership ------------------------------------------------------------

widget::widget(int x, int y, int w, int h, const std::string& text_, widget* parent_,
	       const std::string& background_image_name_)
	: pos(x, y), size(w, h), text(text_), parent(parent_), background_image_name(background_image_name_)
{
	// Throws before any reference is taken if no cache has been set.
	objcachet<image>& cache = imagecache();
	if (!background_image_name.empty())
		background = cache.ref(background_image_name);
}

widget::widget(const xml_elem& elem, widget* parent_) : widget(elem, parent_, true)
{
}

widget::widget(const xml_elem& elem, widget* parent_, bool with_children) : parent(parent_)
{
	// Called only for its check, because read_xml uses myimagecache directly.
	imagecache();
	// The members are complete here, so the destructor cleans up when reading fails half-way.
	try {
		read_xml(elem, with_children);
	} catch (...) {
		// Releases the background reference and every child added so far before rethrowing.
		if (background)
			myimagecache->unref(background);
		for (widget* c : children)
			delete c;
		throw;
	}
}

void widget::read_xml(const xml_elem& elem, bool with_children)
{
	name = elem.attr("name");
	pos = vector2t<int>(elem.attri("pos_x"), elem.attri("pos_y"));
	size = vector2t<int>(elem.attri("width"), elem.attri("height"));
	// A text number of 1 or more is looked up in texts; otherwise the text is left as it is.
	if (elem.attri("text") >= 1)
		text = texts::get(elem.attru("text"));
	background_image_name = elem.attr("bg_image");
	if (!background_image_name.empty())
		background = myimagecache->ref(background_image_name);
	if (elem.has_attr("bg_texture")) {
		// own_background_tex keeps the loaded texture alive; background_tex is the pointer that
		// drawing uses.
		own_background_tex = std::make_unique<texture>(get_data_dir() + "textures/" + elem.attr("bg_texture"));
		background_tex = own_background_tex.get();
	}
	if (elem.has_attr("enabled"))
		enabled = elem.attrb("enabled");
	// A kind that reads its own children also aligns itself once it knows its size.
	if (!with_children)
		return;
	// add_child shifts each child by this widget's position, so positions in the XML are relative
	// to the parent.
	for (auto it = elem.iterate("widget"); !it.end(); it.next())
		add_child(create(it.elem(), this).release());
	// Aligned after the children are added, so they move along with it.
	if (elem.has_attr("align_x") || elem.has_attr("align_y"))
		align(elem.attri("align_x"), elem.attri("align_y"));
}

std::unique_ptr<widget> widget::create(const xml_elem& elem, widget* parent)
{
	const std::string type = elem.attr("type");
	if (type == "text")
		return std::make_unique<widget_text>(elem, parent);
	if (type == "checkbox")
		return std::make_unique<widget_checkbox>(elem, parent);
	if (type == "button")
		return std::make_unique<widget_button>(elem, parent);
	if (type == "menu")
		return std::make_unique<widget_menu>(elem, parent);
	if (type == "scrollbar")
		return std::make_unique<widget_scrollbar>(elem, parent);
	if (type == "list")
		return std::make_unique<widget_list>(elem, parent);
	if (type == "edit")
		return std::make_unique<widget_edit>(elem, parent);
	if (type == "fileselector")
		return std::make_unique<widget_fileselector>(elem, parent);
	if (type == "3dview")
		return std::make_unique<widget_3dview>(elem, parent);
	if (type == "slider")
		return std::make_unique<widget_slider>(elem, parent);
	// A missing or unknown type yields a plain widget.
	return std::make_unique<widget>(elem, parent);
}

widget::~widget()
{
	if (background)
		myimagecache->unref(background);
	for (widget* c : children)
		delete c;
	if (focussed == this)
		focussed = parent;
	if (mouseover == this)
		mouseover = nullptr;
}

void widget::add_child(widget* w)
{
	// The unique_ptr deletes w if push_back throws; it lets go once the list holds the pointer.
	std::unique_ptr<widget> owned(w);
	w->set_parent(this);
	children.push_back(w);
	owned.release();
	// A child at (10, 20) added to a parent at (100, 50) ends up at (110, 70), together with its
	// own children.
	w->move_pos(pos);
}

void widget::add_child_near_last_child(widget* w, int distance, unsigned direction)
{
	std::unique_ptr<widget> owned(w);
	// A negative distance counts frame sizes: -2 with a frame size of 4 gives 8 pixels.
	if (distance < 0)
		distance = -distance * frame_size();
	vector2t<int> offset;
	if (children.empty()) {
		// The first child goes in from the corner, lowered past the title strip when there is a
		// title.
		offset = pos + vector2t<int>(distance, distance);
		if (!text.empty())
			offset.y += 2 * frame_size() + font_height();
	} else {
		const widget& q = *children.back();
		const vector2t<int> qp = q.get_pos(), qs = q.get_size(), ws = w->get_size();
		// Direction 0 places w above the last child, 1 to its right, 3 to its left, and any other
		// value below it.
		switch (direction) {
		case 0: offset = vector2t<int>(qp.x, qp.y - ws.y - distance); break;
		case 1: offset = vector2t<int>(qp.x + qs.x + distance, qp.y); break;
		case 3: offset = vector2t<int>(qp.x - ws.x - distance, qp.y); break;
		default: offset = vector2t<int>(qp.x, qp.y + qs.y + distance); break;
		}
	}
	// w's own position is added to the offset, so it acts as a further shift.
	w->move_pos(offset);
	w->set_parent(this);
	children.push_back(w);
	owned.release();
}

// Resizes this widget to enclose its children with two frame sizes of margin, plus the title
// strip. For example, children spanning x 100 to 300 with a frame size of 4 give pos.x 92 and a
// width of 216.
void widget::clip_to_children_area()
{
	if (children.empty())
		return;
	vector2t<int> lo = children.front()->get_pos(), hi = lo + children.front()->get_size();
	for (const widget* c : children) {
		lo = lo.min(c->get_pos());
		hi = hi.max(c->get_pos() + c->get_size());
	}
	const int fs = frame_size();
	if (!text.empty())
		lo.y -= 2 * fs + font_height();
	pos = vector2t<int>(lo.x - 2 * fs, lo.y - 2 * fs);
	set_size(vector2t<int>(hi.x - lo.x + 4 * fs, hi.y + 2 * fs - pos.y));
}

void widget::remove_child(widget* w)
{
	// Only a child of ours is ours to delete: anything else belongs to another tree.
	auto it = std::find(children.begin(), children.end(), w);
	if (w == nullptr || it == children.end())
		return;
	children.erase(it);
	delete w;
}

void widget::remove_children()
{
	// The list is emptied before any child is deleted, so no deleted pointer is ever held in it.
	std::list<widget*> old;
	old.swap(children);
	for (widget* c : old)
		delete c;
}

widget* widget::get_child(const std::string& n, bool recursive) const
{
	// Depth-first: each child's name is checked before its descendants, and the first match wins.
	for (widget* c : children) {
		if (c->name == n)
			return c;
		if (recursive)
			if (widget* found = c->get_child(n, true))
				return found;
	}
	return nullptr;
}

void widget::add_action_listener(const action_listener* l, bool recursive)
{
	// There is no duplicate check, so a listener added twice is stored twice.
	listeners.push_back(l);
	if (recursive)
		for (widget* c : children)
			c->add_action_listener(l, true);
}

// ---- geometry -----------------------------------------------------------------------------

void widget::move_pos(const vector2t<int>& d)
{
	pos += d;
	for (widget* c : children)
		c->move_pos(d);
}

void widget::set_pos(const vector2t<int>& p)
{
	move_pos(p - pos);
}

void widget::align(int h, int v)
{
	vector2t<int> area;
	if (parent) {
		area = parent->get_size();
	} else {
		const class system& sys = system::instance();
		area = vector2t<int>(int(sys.get_res_x_2d()), int(sys.get_res_y_2d()));
	}
	// A negative value aligns left or top, 0 centres, and a positive value aligns right or bottom.
	// For example, an area 800 wide and a widget 200 wide give x 0, 300 or 600. The result becomes
	// the position itself, not an offset from the parent.
	const vector2t<int> p(h < 0 ? 0 : (h == 0 ? (area.x - size.x) / 2 : area.x - size.x),
			      v < 0 ? 0 : (v == 0 ? (area.y - size.y) / 2 : area.y - size.y));
	set_pos(p);
}

// ---- background ---------------------------------------------------------------------------

void widget::set_background(const texture* t)
{
	// The texture takes the picture's place for good, so the cached picture is given back
	// and not taken again by ref_all_backgrounds.
	if (background)
		myimagecache->unref(background);
	background = nullptr;
	background_image_name.clear();
	// background_tex is not owned here; a texture read from XML stays alive in own_background_tex.
	background_tex = t;
}

// ---- drawing ------------------------------------------------------------------------------

int widget::font_height()
{
	return int(globaltheme->myfont->get_height());
}

color widget::text_or_disabled_color() const
{
	return is_enabled() ? get_theme().text_color : get_theme().disabled_color;
}

void widget::draw_frame(int x, int y, int w, int h, bool out)
{
	// The raised frame is chosen when out is true, the sunken frame otherwise.
	const auto& f = out ? get_theme().raised_frame : get_theme().sunken_frame;
	const int fs = frame_size();
	// Edges of a rectangle smaller than two frames would get negative lengths: they are
	// left out and the corners overlap.
	const int ew = w - 2 * fs, eh = h - 2 * fs;
	f[0]->draw(x, y, opaque_white);
	if (ew > 0)
		f[1]->draw(x + fs, y, ew, fs, opaque_white);
	f[2]->draw(x + w - fs, y, opaque_white);
	if (eh > 0)
		f[3]->draw(x + w - fs, y + fs, fs, eh, opaque_white);
	f[4]->draw(x + w - fs, y + h - fs, opaque_white);
	if (ew > 0)
		f[5]->draw(x + fs, y + h - fs, ew, fs, opaque_white);
	f[6]->draw(x, y + h - fs, opaque_white);
	if (eh > 0)
		f[7]->draw(x, y + fs, fs, eh, opaque_white);
}

void widget::draw_rect(int x, int y, int w, int h, bool out)
{
	// Skips empty or inverted rectangles, such as the inner area of a widget narrower than two
	// frames.
	if (w <= 0 || h <= 0)
		return;
	(out ? get_theme().raised_background : get_theme().sunken_background)->draw(x, y, w, h, opaque_white);
}

void widget::draw_area(int x, int y, int w, int h, bool out) const
{
	const int fs = frame_size();
	// Fills the inside of the frame, then centres the picture or tiles the texture over the whole
	// area; the frame is drawn last so it covers the edges.
	draw_rect(x + fs, y + fs, w - 2 * fs, h - 2 * fs, out);
	if (background)
		background->draw(x + (w - int(background->get_width())) / 2, y + (h - int(background->get_height())) / 2,
				 opaque_white);
	else if (background_tex)
		background_tex->draw_tiles(x, y, w, h, opaque_white);
	draw_frame(x, y, w, h, out);
}

void widget::draw_area_col(int x, int y, int w, int h, bool out, color c) const
{
	primitives::quad(vector2t<float>(float(x), float(y)), vector2t<float>(float(x + w), float(y + h)), colorf(c))
		.render();
	draw_frame(x, y, w, h, out);
}

void widget::draw_line(int x1, int y1, int x2, int y2)
{
	primitives::line(vector2t<float>(float(x1), float(y1)), vector2t<float>(float(x2), float(y2)),
			 colorf(get_theme().text_color))
		.render();
}

void widget::draw() const
{
	// Reset before drawing; the children below reset their own flags.
	redraw_needed = false;
	draw_area(pos.x, pos.y, size.x, size.y, true);
	if (!text.empty()) {
		const int fs = frame_size();
		// A sunken strip one font height tall just inside the top frame holds the centred title.
		draw_rect(pos.x + fs, pos.y + fs, size.x - 2 * fs, font_height(), false);
		get_theme().myfont->print_hc(pos.x + size.x / 2, pos.y + fs, text, text_or_disabled_color(), true);
	}
	// Children are drawn after the parent, so they appear on top of it.
	for (const widget* c : children)
		c->draw();
}

// ---- process-wide state -------------------------------------------------------------------

std::unique_ptr<widget::theme> widget::replace_theme(std::unique_ptr<theme> t)
{
	// Returns the previous theme to the caller, who decides when its textures are freed.
	std::unique_ptr<theme> previous = std::move(globaltheme);
	globaltheme = std::move(t);
	return previous;
}

void widget::set_image_cache(objcachet<image>* cache)
{
	// The cache can be set only once; a null cache or a second call throws.
	if (!cache)
		throw error("trying to set empty image cache!");
	if (myimagecache)
		throw error("image cache already set!");
	myimagecache = cache;
}

objcachet<image>& widget::imagecache()
{
	if (!myimagecache)
		throw error("image cache not set for widgets!");
	return *myimagecache;
}

void widget::unref_all_backgrounds()
{
	for (widget* w : widgets) {
		if (!w->background)
			continue;
		if (!w->background_image_name.empty())
			myimagecache->unref(w->background_image_name);
		w->background = nullptr;
	}
}

void widget::ref_all_backgrounds()
{
	for (widget* w : widgets)
		if (!w->background_image_name.empty() && !w->background)
			w->background = imagecache().ref(w->background_image_name);
}

// ---- ready-made dialogues -----------------------------------------------------------------

namespace {

using close_button = widget_caller_arg_button<widget, void (widget::*)(int), int>;

/// The dialogue frame with its text; the caller adds the buttons.
std::unique_ptr<widget> dialogue_with_text(widget* parent, const std::string& title, const std::string& text,
					   int& w, int& h)
{
	const class system& sys = system::instance();
	const int sw = int(sys.get_res_x_2d()), sh = int(sys.get_res_y_2d());
	// A width or height of 0 means half the screen; both are passed by reference, so callers lay
	// out buttons with the final size.
	if (w == 0)
		w = sw / 2;
	if (h == 0)
		h = sh / 2;
	auto d = std::make_unique<widget>((sw - w) / 2, (sh - h) / 2, w, h, title, parent);
	// The text box is inset 32 pixels at the sides, 64 at the top and 64 at the bottom, which
	// leaves room for the buttons.
	d->add_child(new widget_text(32, 64, w - 64, h - 128, text, nullptr, false));
	return d;
}

} // namespace

std::unique_ptr<widget> widget::create_dialogue_ok(widget* parent, const std::string& title,
						   const std::string& text, int w, int h)
{
	auto d = dialogue_with_text(parent, title, text, w, h);
	const int fs = frame_size(), fh = font_height();
	// The Ok button is centred and calls close(1); its coordinates become relative to the dialogue
	// through add_child. With a font height of 16 and a frame size of 4, the button is 72 wide and
	// starts at w / 2 - 36.
	d->add_child(new close_button(d.get(), &widget::close, 1, w / 2 - (2 * fh + fs), h - 64, 4 * fh + 2 * fs,
				      fh + 4 * fs, text_ok, d.get()));
	return d;
}

std::unique_ptr<widget> widget::create_dialogue_ok_cancel(widget* parent, const std::string& title,
							  const std::string& text, int w, int h)
{
	auto d = dialogue_with_text(parent, title, text, w, h);
	const int fs = frame_size(), fh = font_height();
	const int bw = 4 * fh + 2 * fs, bh = fh + 4 * fs, half = 2 * fh + fs;
	// Ok is centred on the first quarter and calls close(1); Cancel is centred on the third
	// quarter and calls close(0).
	d->add_child(new close_button(d.get(), &widget::close, 1, w / 4 - half, h - 64, bw, bh, text_ok, d.get()));
	d->add_child(
		new close_button(d.get(), &widget::close, 0, 3 * w / 4 - half, h - 64, bw, bh, text_cancel, d.get()));
	return d;
}
