// The widget toolkit's base: every menu, dialogue and in-game window is a tree of `widget`
// rectangles on the virtual 2D screen (1024 x 768 units, origin top left, y down), drawn in
// one shared look (the theme), fed with SDL input (focus, mouse-over, events climbing to the
// parents) and run modally by `run` until something closes it.
//
// Positions are absolute: add_child moves a child by its parent's position, and moving a
// widget moves all its descendants. A parent owns its children: add_child takes a widget
// made with new. A widget does not unlink itself from its parent when it is deleted; use
// remove_child for that.
//
// The toolkit's state (theme, focus, mouse-over, the stack of running widgets, the image
// cache of background pictures) is process-wide and used on the main thread only. Start-up
// installs the image cache before the first widget is built and a theme before the first
// widget is drawn or laid out by its theme.
#pragma once

#include "foundation/objcache.h"
#include "math/color.h"
#include "math/vector2.h"

#include <SDL.h>

#include <array>
#include <list>
#include <memory>
#include <string>

class font;
class image;
class texture;
class xml_elem;

class widget
{
public:
	/// The shared look: square tiles cut from an elements picture (fills, two frames of
	/// eight pieces, the scroll bar's track and knob) and an icons picture (scroll arrows and
	/// check boxes), a font and three text colours.
	class theme
	{
	public:
		/// Cuts get_data_dir() + "textures/" + each name into its tiles. Throws the loader's
		/// error for a picture that cannot be read and `error` for one too narrow for its
		/// tiles (20 for the elements, 4 for the icons, each as wide as the picture is high).
		theme(const std::string& elements_image, const std::string& icons_image, const font* f,
		      color text, color highlight, color disabled);
		~theme();
		theme(const theme&) = delete;
		theme& operator=(const theme&) = delete;

		/// The side of a frame tile.
		int frame_size() const;
		/// The side of an icon.
		int icon_size() const;

		std::unique_ptr<texture> raised_background;            ///< element tile 0
		std::unique_ptr<texture> sunken_background;            ///< element tile 1
		/// Pieces in the order top left, top, top right, right, bottom right, bottom,
		/// bottom left, left: element tiles 2 to 9 and 10 to 17.
		std::array<std::unique_ptr<texture>, 8> raised_frame;
		std::array<std::unique_ptr<texture>, 8> sunken_frame;
		/// Scroll up, scroll down, empty check box, checked check box.
		std::array<std::unique_ptr<texture>, 4> icons;
		std::unique_ptr<texture> scrollbar_background;         ///< element tile 18: the track
		std::unique_ptr<texture> scrollbar_surface;            ///< element tile 19: the knob
		const font* myfont;                                    ///< not owned
		color text_color;
		color highlight_color;  ///< an enabled button under the mouse, the selected list line
		color disabled_color;   ///< disabled widgets, and the fill of a slider's knob
	};

	/// Observes a widget's input; each call gets the widget and the event's data. The
	/// handlers of the widget kinds end by calling the matching operation of every listener.
	class action_listener
	{
	public:
		virtual ~action_listener() = default;
		virtual void key_pressed(widget& w, const SDL_keysym& key) const = 0;
		virtual void mouse_clicked(widget& w, int x, int y, int mask) const = 0;
		virtual void mouse_released(widget& w) const = 0;
		virtual void mouse_dragged(widget& w, int x, int y, int rx, int ry, int mask) const = 0;
		virtual void mouse_wheel(widget& w, int code) const = 0;
	};

	/// Button masks of on_click and on_drag (SDL's motion state bits) and wheel codes.
	static constexpr int left_button = 1, middle_button = 2, right_button = 4;
	static constexpr int wheel_up = 1, wheel_down = 2;

	// ---- construction and ownership

	/// A widget at (x, y) of w x h; the parent is only stored (add_child links it). A
	/// non-empty background name takes a counted reference of that picture in the image
	/// cache. Throws `error` when no image cache is installed, and the loader's error for
	/// a picture that cannot be read.
	widget(int x, int y, int w, int h, const std::string& text, widget* parent = nullptr,
	       const std::string& background_image_name = std::string());
	/// Reads "name", "pos_x", "pos_y", "width", "height", "text" (a text number, looked up
	/// when at least 1), "bg_image", "bg_texture", "enabled", "align_x" and "align_y", and
	/// builds a child for each child element "widget" (see create).
	widget(const xml_elem& elem, widget* parent = nullptr);
	widget(const widget&) = delete;
	widget& operator=(const widget&) = delete;

	/// Builds a widget of the kind named by the element's "type" ("text", "checkbox",
	/// "button", "menu", "scrollbar", "list", "edit", "fileselector", "3dview", "slider";
	/// anything else gives a plain widget).
	static std::unique_ptr<widget> create(const xml_elem& elem, widget* parent);

	// ---- drawing helpers of every kind (2D mode)

	/// Fill inside the frame, then the background picture centred or the background texture
	/// tiled over the whole rectangle, then the frame.
	virtual void draw_area(int x, int y, int w, int h, bool out) const;
	/// The whole rectangle filled with c (alpha included), then the frame.
	virtual void draw_area_col(int x, int y, int w, int h, bool out, color c) const;

	/// Releases the background picture and deletes the children, in list order.
	virtual ~widget();

	/// Takes ownership of w (made with new), makes this its parent and moves it by this
	/// widget's position.
	virtual void add_child(widget* w);
	/// Places w next to the last child: direction 0 above, 1 right, 2 below, 3 left; a
	/// negative distance counts frame sizes. The first child goes inside, clear of the title.
	virtual void add_child_near_last_child(widget* w, int distance = -1, unsigned direction = 2);
	/// Sets position and size to enclose the children with a margin (and the title bar).
	virtual void clip_to_children_area();
	/// Unlinks and deletes w when it is a child; anything else is left alone.
	virtual void remove_child(widget* w);
	virtual void remove_children();

	// ---- input, drawing and geometry

	virtual bool is_mouse_over(int x, int y) const;
	/// The raised area, the title bar when there is a title, then the children.
	virtual void draw() const;
	/// Sets `focussed` to the innermost enabled widget under the point (or null); true when
	/// this widget or a descendant took it.
	virtual bool compute_focus(int x, int y);
	/// Sets `mouseover` to the innermost widget under the point (or null).
	virtual bool compute_mouseover(int x, int y);
	virtual vector2t<int> get_pos() const { return pos; }
	/// Moves the widget with its descendants to p.
	virtual void set_pos(const vector2t<int>& p);
	/// Moves the widget with its descendants by d.
	virtual void move_pos(const vector2t<int>& d);
	/// Places the widget in the area (0, 0) to the parent's size, or the 2D screen without a
	/// parent: below 0 left/top, 0 centred, above 0 right/bottom.
	virtual void align(int h, int v);
	virtual vector2t<int> get_size() const { return size; }
	/// Children are not resized.
	virtual void set_size(const vector2t<int>& s) { size = s; }
	virtual widget* get_parent() const { return parent; }
	virtual void set_parent(widget* w) { parent = w; }
	virtual std::string get_text() const { return text; }
	virtual void set_text(const std::string& s) { text = s; }
	virtual const image* get_background() const { return background; }
	virtual const texture* get_background_tex() const { return background_tex; }
	/// Shows t (not owned) tiled as the background, giving a cached picture back first.
	virtual void set_background(const texture* t);
	virtual void set_return_value(int r) { return_value = r; }
	virtual int get_return_value() const { return return_value; }
	virtual bool was_closed() const { return closed; }
	/// Enabled itself and all its parents.
	virtual bool is_enabled() const;
	virtual void enable() { enabled = true; }
	virtual void disable() { enabled = false; }
	/// Asks the running root for a new frame.
	virtual void redraw();

	// Event handlers: the default passes keys and wheel turns up to the parent.
	virtual void on_char(const SDL_keysym& key);
	virtual void on_click(int x, int y, int mask);
	virtual void on_wheel(int code);
	virtual void on_release();
	virtual void on_drag(int x, int y, int rx, int ry, int mask);

	/// Hands one event to the focussed widget or recomputes focus and mouse-over: key
	/// presses, mouse motion, button presses and left-button releases.
	virtual void process_input(const SDL_Event& e);
	virtual void process_input(const std::list<SDL_Event>& events);
	/// A mouse motion, press or release over this widget goes to process_input and gives
	/// true; any other event gives false and does nothing.
	virtual bool check_for_mouse_event(const SDL_Event& e);

	/// Runs this widget modally until close (or the timeout in milliseconds of the system
	/// clock, 0 for none) and returns the return value. With stacking every running widget
	/// is drawn, bottom first; without it the others' background pictures are freed until
	/// this one returns. focus_widget gets the focus at the start (null: this widget). The
	/// parent is disabled meanwhile.
	virtual int run(unsigned timeout = 0, bool do_stacking = true, widget* focus_widget = nullptr);
	/// Sets the return value and ends the run.
	virtual void close(int value);
	/// Makes a closed widget ready to run again.
	virtual void open();

	// ---- further operations

	const std::string& get_name() const { return name; }
	/// The first child named n; with recursive each child's descendants are searched right
	/// after the child itself.
	widget* get_child(const std::string& n, bool recursive = false) const;
	const std::list<widget*>& get_children() const { return children; }
	bool is_redraw_needed() const { return redraw_needed; }
	/// Registers a listener (not owned), also on all descendants when recursive.
	void add_action_listener(const action_listener* l, bool recursive = false);

	/// A 2D line in the theme's text colour.
	static void draw_line(int x1, int y1, int x2, int y2);
	/// The raised or sunken frame of eight pieces around the rectangle.
	static void draw_frame(int x, int y, int w, int h, bool out);
	/// The raised or sunken fill stretched over the rectangle, without a frame.
	static void draw_rect(int x, int y, int w, int h, bool out);

	// ---- process-wide state

	/// Installs t and returns the theme installed before (the caller owns it; may be empty).
	static std::unique_ptr<theme> replace_theme(std::unique_ptr<theme> t);
	/// Installs the cache of background pictures, once. Throws `error` for null or a second
	/// installation.
	static void set_image_cache(objcachet<image>* cache);
	/// The installed cache; throws `error` when there is none.
	static objcachet<image>& imagecache();
	/// Every widget on the stack of running widgets gives its background picture back.
	static void unref_all_backgrounds();
	/// Every widget on that stack whose picture was given back takes it again.
	static void ref_all_backgrounds();
	/// The running widgets, bottom first.
	static const std::list<widget*>& running_widgets() { return widgets; }

	/// A new dialogue owned by the caller: the text and an Ok button that closes it with 1.
	/// Width or height 0 mean half the 2D screen's; the dialogue is centred. The parent is
	/// stored only.
	static std::unique_ptr<widget> create_dialogue_ok(widget* parent, const std::string& title,
							  const std::string& text, int w = 0, int h = 0);
	/// The same with Ok (closes with 1) and Cancel (closes with 0).
	static std::unique_ptr<widget> create_dialogue_ok_cancel(widget* parent, const std::string& title,
								 const std::string& text, int w = 0, int h = 0);

	static std::unique_ptr<theme> globaltheme; ///< the installed look; empty at start
	static widget* focussed;                   ///< gets keys, drags, wheel turns, left releases
	static widget* mouseover;                  ///< innermost widget under the mouse
	static std::string text_ok;                ///< "Ok"
	static std::string text_cancel;            ///< "Cancel"

protected:
	/// The XML constructor for kinds that build their own children from the element.
	widget(const xml_elem& elem, widget* parent, bool with_children);

	/// The installed theme; drawing and theme-dependent layout assume there is one.
	static const theme& get_theme() { return *globaltheme; }
	static int frame_size() { return globaltheme->frame_size(); }
	static int font_height();
	/// The theme's text colour, or the disabled colour when this widget is disabled.
	color text_or_disabled_color() const;

	// The listeners' operations, in registration order.
	void notify_key(const SDL_keysym& key);
	void notify_click(int x, int y, int mask);
	void notify_release();
	void notify_drag(int x, int y, int rx, int ry, int mask);
	void notify_wheel(int code);

	std::string name;           ///< set only by the XML constructor
	vector2t<int> pos;          ///< top left corner, absolute
	vector2t<int> size;
	std::string text;           ///< title, caption or label
	widget* parent;             ///< not owned; null for a top-level widget
	std::string background_image_name;
	image* background = nullptr;                ///< one counted reference in the image cache
	const texture* background_tex = nullptr;    ///< tiled background; not owned
	std::unique_ptr<texture> own_background_tex; ///< a background texture read from XML
	bool enabled = true;
	std::list<widget*> children; ///< owned, in drawing and hit-testing order
	int return_value = -1;
	bool closed = false;
	mutable bool redraw_needed = true;
	std::list<const action_listener*> listeners; ///< not owned

private:
	void read_xml(const xml_elem& elem, bool with_children);
	/// Steps of run after its loop, also when the loop left by an exception.
	void leave_run(widget* saved_parent, bool do_stacking);

	static std::list<widget*> widgets;
	static objcachet<image>* myimagecache;
};
