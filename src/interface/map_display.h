// The sea chart: a top-down chart of the sea around the player in the 1024 x 768 virtual 2D
// space, north up. It shows a one-kilometre grid, the coast of the interface's coast map (or,
// on key m, a colour picture of the terrain heights), the cities, the known convoy positions,
// the visual range, the player's contacts with the ships' trails, the escorts' pings, the
// sonar operator's contacts, five rings of the boat's own listening, a card with the target's
// distance, speed and course, and the geographic position under the mouse pointer.
//
// Every frame is drawn from the game; the chart keeps its scale, its offset from the player,
// the mouse position and the terrain toggle, and, so that a still chart costs little, the
// terrain picture of its last window and the listening rings of the last game time. The mission editor extends this
// display (its panels and selection come on top of the chart's own layers).
//
// The chart reads the player's contact lists and target as they stand: the game deletes a
// dead object only two steps after it died, and in between every living observer drops it
// from its lists and its target, so no entry the chart reads points to a deleted object.
#pragma once

#include "interface/user_display.h"

#include "foundation/objcache.h"
#include "math/color.h"
#include "math/vector2.h"
#include "vessels/sonar.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class coastmap;
class convoy;
class game_editor;
class height_generator;
class sea_object;
class ship;
class submarine;
class texture;
struct chart_red_light;
class widget;
class widget_button;
class widget_edit;
class widget_list;
class widget_slider;

class map_display : public user_display
{
public:
	explicit map_display(user_interface& ui);
	~map_display() override;

	void display(game& gm) const override;
	void process_input(game& gm, const SDL_Event& event) override;

	/// The chart's projection of a frame: world metres (x east, y north) to virtual 2D units
	/// (y down), the centre in the middle of the screen.
	struct projection
	{
		vector2t<double> centre;	///< m
		double zoom = 0.1;		///< pixels per metre

		vector2t<double> to_screen(const vector2t<double>& world) const
		{
			return {512.0 + (world.x - centre.x) * zoom, 384.0 - (world.y - centre.y) * zoom};
		}
		vector2t<double> to_world(const vector2t<double>& screen) const
		{
			return {(screen.x - 512.0) / zoom + centre.x, (384.0 - screen.y) / zoom + centre.y};
		}
	};

	/// Which terrain samples the height picture reads: every `step`-th sample of `detail`
	/// from `origin`, `size` of them; sample (i, j) of the picture lies at world position
	/// (origin + (i, j) * step) * spacing (m).
	struct terrain_window
	{
		int detail = 0;
		vector2t<int> origin;
		vector2t<int> size;
		int step = 1;		///< 1, or a power of two once the coarsest detail is reached
		double spacing = 1;	///< m between samples of `detail`

		bool operator==(const terrain_window&) const = default;
	};
	/// The samples that cover the chart of p at most max_picture_w x max_picture_h of them,
	/// whatever the zoom: finer details first, coarser ones up to max_detail, then every
	/// step-th sample of the coarsest.
	static terrain_window compute_terrain_window(const projection& p, double sample_spacing, int max_detail);
	/// The picture's colour of a height (m): red for the high mountains, green peaking at
	/// 3000 m, blue for the sea, brightest at the shore and darkening to 11000 m depth.
	static void height_colour(float height_m, uint8_t rgb[3]);
	/// The coarsest detail of a height source the picture reads: the tile level of the game's
	/// terrain, 7 for any other source.
	static int coarsest_detail(const height_generator& hg);

	/// The screen x of the vertical grid lines (or, with vertical false, the y of the
	/// horizontal ones) of the chart of p; none below grid_min_zoom.
	static std::vector<float> grid_lines(const projection& p, bool vertical);
	/// The readout of a world position (m) under the mouse: latitude, then longitude, each
	/// as degrees "/" rounded minutes and its hemisphere, "48/1N, 30/0W".
	static std::string position_text(const vector2t<double>& world);

	// ---- state (tests, the editor)

	double get_zoom() const { return mapzoom; }
	void set_zoom(float z) { mapzoom = z; }
	const vector2t<double>& get_offset() const { return mapoffset; }
	void set_offset(const vector2t<double>& o) { mapoffset = o; }
	bool is_terrain_shown() const { return show_terrain != 0; }
	/// The projection of a frame of this game: centred on the player plus the offset.
	projection get_projection(const game& gm) const;

	static constexpr float initial_zoom = 0.1f;		///< pixels per metre
	static constexpr float max_key_zoom = 1.0f;		///< zooming in only below this
	static constexpr float min_zoom = 1.0f / 16384;		///< zooming out only above this
	static constexpr float wheel_factor = 1.25f;
	static constexpr double grid_min_zoom = 0.01;		///< no grid below, pixels per metre
	static constexpr double grid_spacing_m = 1000.0;
	static constexpr int max_picture_w = 1024, max_picture_h = 768;	///< terrain samples
	static constexpr int generic_coarsest_detail = 7;

	// ---- the mission editor (map_editor.cpp): only on a game_editor's chart

	using selection_set = std::set<sea_object*>;
	/// What a left release does to the selection: Ctrl adds, else Shift removes, else the
	/// picked objects replace the selection.
	enum class pick_mode { replace, remove, add };
	/// shift and ctrl: bit 0 the left key, bit 1 the right one.
	static pick_mode pick_mode_for(int shift, int ctrl);
	/// Indices of the candidates (screen positions) that a left release at `release` after a
	/// press at `press` picks: for a click (release where pressed) the nearest one, for a
	/// drag every one inside the rectangle, edges included.
	static std::vector<size_t> picked(const std::vector<vector2t<double>>& screen, const vector2t<int>& press,
					  const vector2t<int>& release);
	/// The objects of sel that the game still lists among its ships, submarines and
	/// airplanes and that are neither dead nor gone: the game deletes sunk and wrecked
	/// objects on its own, and the selection must never reach one.
	static selection_set live_selection(const game& gm, const selection_set& sel);
	/// Kills every object of sel but the player; true when the player was among them.
	static bool kill_selected(const game& gm, const selection_set& sel);
	/// A fresh ship of the same specification for each ship of sel that is not a submarine,
	/// copy_offset east and north of it with its course, speed and throttle, invulnerable,
	/// spawned into gm; returns the copies.
	static std::vector<ship*> copy_ships(game& gm, const selection_set& sel);
	/// A new ship of the object index's type `name` at pos, invulnerable, spawned into gm.
	static ship* add_ship(game& gm, const std::string& name, const vector2t<double>& pos);
	/// The top speed in whole knots (rounded) of the fastest ship of sel, 0 without ships.
	static int top_speed_knots(const selection_set& sel);
	/// Sets throttle (knots), heading (degrees) and speed (knots) of every ship of sel.
	static void set_motion(const selection_set& sel, int heading_deg, int speed_kn, int throttle_kn);
	/// A convoy of the ships of sel that a convoy takes (merchants, warships, escorts)
	/// around their mean position, spawned into gm; null (and nothing spawned) when it
	/// would take none.
	static convoy* form_convoy(game& gm, const selection_set& sel, const std::string& name);
	static constexpr double copy_offset_east_m = 300.0, copy_offset_north_m = 100.0;

	/// The bar's operations, each on the editor's game.
	void edit_add_obj(game_editor& gm);
	void edit_del_obj(game_editor& gm);
	void edit_change_motion(game_editor& gm);
	void edit_copy_obj(game_editor& gm);
	void edit_convoy_menu(game_editor& gm);
	void edit_time(game_editor& gm);
	void edit_description(game_editor& gm);
	void edit_help(game_editor& gm);
	/// Delete, motion and copy are offered only for a selection.
	void check_edit_sel();

	const selection_set& get_selection() const { return selection; }
	void set_selection(const selection_set& s)
	{
		selection = s;
		check_edit_sel();
	}
	widget* get_edit_bar() const { return edit_panel.get(); }
	/// The panel now open, null when none is.
	widget* get_edit_panel_open() const { return edit_panel_fg; }
	widget_button* get_edit_button_delete() const { return edit_btn_del; }
	widget_button* get_edit_button_motion() const { return edit_btn_chgmot; }
	widget_button* get_edit_button_copy() const { return edit_btn_copy; }
	widget_button* get_edit_button_convoy() const { return edit_btn_cvmenu; }
	widget_list* get_edit_shiplist() const { return edit_shiplist; }
	widget_slider* get_edit_speed() const { return edit_speed; }
	/// The time panel's sliders: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second.
	widget_slider* get_edit_time_slider(unsigned i) const
	{
		widget_slider* const s[] = {edit_timeyear, edit_timemonth, edit_timeday,
					    edit_timehour, edit_timeminute, edit_timesecond};
		return i < 6 ? s[i] : nullptr;
	}
	widget_edit* get_edit_convoy_name() const { return edit_cvname; }

protected:
	// ---- the layers, in drawing order (2D mode)

	void draw_grid(const projection& p) const;
	void draw_terrain(game& gm, const projection& p) const;
	void draw_coast(const projection& p) const;
	void draw_cities(const projection& p) const;
	void draw_contacts(game& gm, const projection& p) const;
	void draw_listening_rings(game& gm, const projection& p) const;
	void draw_target_card(game& gm, const sea_object& target) const;
	void draw_cursor_position(const projection& p) const;

	// ---- one helper per kind of thing drawn

	void draw_vessel_symbol(const projection& p, const sea_object& o, const color& c) const;
	void draw_trail(const projection& p, const sea_object& o) const;
	void draw_pings(game& gm, const projection& p) const;
	void draw_sound_contact(const projection& p, const submarine& s) const;
	/// The trails and symbols of an observer's visual (or, with radar, radar) contacts.
	void draw_contact_list(const projection& p, const std::vector<sea_object*>& contacts, bool radar) const;
	void draw_square_mark(const projection& p, const vector2t<double>& pos, const color& c) const;
	void draw_square_mark_special(const projection& p, const vector2t<double>& pos, const color& c) const;

	/// At scales where a texel of the land picture is at most a pixel: the coast map's
	/// land as one picture (built on first use), instead of its thousands of segments.
	bool draw_land_picture(const projection& p, const coastmap& cm) const;

	float mapzoom = initial_zoom;
	vector2t<double> mapoffset;	///< chart centre minus the player's position, m
	int mx = 0, my = 0;		///< last mouse position, virtual 2D units
	int show_terrain = 0;
	std::unique_ptr<objcachet<texture>::reference> notepadsheet;	///< the target card
	/// The land of land_picture_map: the chart texture's colours where the map has land,
	/// transparent sea; a texel covers land_picture_factor map pixels each way.
	mutable std::unique_ptr<texture> land_picture;
	mutable const coastmap* land_picture_map = nullptr;
	static constexpr int land_picture_factor = 2;

	/// The terrain height picture of terrain_picture_window read from terrain_picture_source.
	mutable std::unique_ptr<texture> terrain_picture;
	/// The frame copy and program of the night's red light, made on the first night frame.
	mutable std::unique_ptr<chart_red_light> red_light;
	mutable terrain_window terrain_picture_window;
	mutable const height_generator* terrain_picture_source = nullptr;

	/// The listening rings' strengths of `listener` in `gm` at game time `time`, per degree
	/// off the bow: the total and each frequency band.
	static constexpr unsigned listening_directions = 360;
	struct listening_cache
	{
		const game* gm = nullptr;
		const submarine* listener = nullptr;
		double time = 0;
		std::array<double, listening_directions> total{};
		std::array<std::array<double, listening_directions>, noise::nr_of_bands> bands{};
	};
	mutable listening_cache listened;

	// ---- the mission editor

	/// Builds the bar and the panels (the chart of a game_editor).
	void build_editor();
	/// The editor's input; see map_editor.cpp.
	void process_editor_input(game& gm, const SDL_Event& event);
	/// The chart's own handling of the events the editor leaves to it.
	void process_chart_input(game& gm, const SDL_Event& event);
	/// The panel's result acting on the game, then the bar again.
	void apply_edit_panel(game_editor& gm);
	void open_edit_panel(widget& p);
	/// The open panel, else the rubber band and the selection's marks; then the bar.
	void draw_editor(game& gm, const projection& p) const;

	std::unique_ptr<widget> edit_panel, edit_panel_add, edit_panel_chgmot, edit_panel_time, edit_panel_descr,
		edit_panel_help, edit_panel_convoy;
	widget_button* edit_btn_del = nullptr;
	widget_button* edit_btn_chgmot = nullptr;
	widget_button* edit_btn_copy = nullptr;
	widget_button* edit_btn_cvmenu = nullptr;
	widget_list* edit_shiplist = nullptr;
	widget_slider* edit_heading = nullptr;
	widget_slider* edit_speed = nullptr;
	widget_slider* edit_throttle = nullptr;
	widget_slider* edit_timeyear = nullptr;
	widget_slider* edit_timemonth = nullptr;
	widget_slider* edit_timeday = nullptr;
	widget_slider* edit_timehour = nullptr;
	widget_slider* edit_timeminute = nullptr;
	widget_slider* edit_timesecond = nullptr;
	widget_edit* edit_cvname = nullptr;
	widget_slider* edit_cvspeed = nullptr;
	widget_list* edit_cvlist = nullptr;
	widget* edit_panel_fg = nullptr;
	int mx_down = -1, my_down = -1;		///< the pending left press, -1: none
	int mx_curr = 0, my_curr = 0;
	selection_set selection;
	int shift_down = 0, ctrl_down = 0;	///< bit 0 the left key, bit 1 the right one
};
