// The whole 3D scene in one frame, drawn as the game's outside view draws it, for the scene's
// window test (pictures) and the frame benchmark (the cost of each pass). The game holds a
// convoy of 40 ships in formation (escorts and merchants built from their specification
// files) steaming west off the Breton coast near Lorient, a surfaced U-boat on its southern
// flank, the funnel smoke and wakes of a minute under way, a burning merchant and a shell
// splash short of it.
//
// A frame is the game's own free view (interface/freeview_display.h) drawing the page's game
// through a small interface that holds the sky, the caustics and the terrain renderer: sky
// colours and light, the mirrored scene into the water's reflection target, the foam of every
// ship, then sky, water, terrain, objects (with the caustic map under water), particles and
// the post-processing.
//
// The surprise: the page shows fixed hours of the day, so its view places the sun and the
// moon from the hour (sun_direction) rather than from the game clock - the clock moves only
// the waves, clouds and caustics - and keeps moon and starlight at night.
// Needs the OpenGL context (the system instance) for its whole life.
#pragma once

#include "interface/freeview_display.h"
#include "ocean/water_phases.h"

#include "math/color.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class sea_object;
class ship;
class test_game;
class user_interface;
template <class T> class terrain;

class scene_page
{
public:
	/// The passes of a frame, in their order: the free view's.
	static constexpr unsigned nr_of_passes = freeview_display::nr_of_passes;
	static const char* pass_name(unsigned p) { return freeview_display::pass_name(p); }
	using pass_times = freeview_display::pass_times;	///< milliseconds per pass

	struct options
	{
		water_settings water;	///< the game's defaults unless a test asks for less
		unsigned convoy_size = 40;
		/// Simulated before the first frame: the ships settle at their waterline and leave
		/// wakes and smoke behind them.
		double settle_s = 60.0;
	};

	/// A camera: eye position (world, m), compass bearing and elevation (degrees up) of the
	/// view direction, horizontal field of view.
	struct camera
	{
		vector3t<double> eye;
		double bearing = 0, elevation = 0, fov_x = 70.0;
	};

	/// The game's defaults.
	scene_page();
	explicit scene_page(const options& opt);
	~scene_page();
	scene_page(const scene_page&) = delete;
	scene_page& operator=(const scene_page&) = delete;

	/// Draws one frame into the back buffer at the hour of the day (local solar time, 0 to 24)
	/// seen from `cam`. With `times`, waits for each pass to finish and adds its milliseconds.
	/// Leaves the fixed pipeline in use, texture unit 0 active and the model-view matrix
	/// current.
	void draw(const camera& cam, double hour, pass_times* times = nullptr);
	/// Moves the clock of the waves, clouds and caustics on by dt seconds (ships stand still).
	void advance(double dt);

	// ---- the cameras of the pictures

	/// From 30 m up behind the U-boat, looking north over it at the convoy and the coast.
	camera flank_view() const;
	/// Half a kilometre off the cliffs of Groix, looking at them across the water.
	camera shore_view() const;
	/// From the flank looking west along the convoy toward the setting sun.
	camera dusk_view() const;
	/// Seven metres under the sea off a merchant's bow, looking up at its hull.
	camera under_water_view() const;

	// ---- what the pictures show

	/// A unit vector toward the sun (z up) at the hour: east at 6, south 60 degrees high at
	/// noon, west at 18, below the horizon at night.
	static vector3 sun_direction(double hour);
	/// Toward the moon, which stands opposite the sun, half as high as the sun is low.
	static vector3 moon_direction(double hour);
	/// The light's colour when the sun's is gone: moon and starlight.
	static constexpr colorf night_light = freeview_display::night_light;
	/// The light colour for a sun direction: white by day, reddened when low, never darker
	/// than night_light.
	static colorf light_color(const vector3& sun_dir);

	const ship& burning_ship() const { return *burning; }
	const sea_object& uboat() const;
	unsigned nr_of_ships() const;
	unsigned nr_of_particles() const;

	// ---- the game and the interface, for the views' own tests

	/// The page's game (a test game: its clock and visual range can be set).
	test_game& get_game();
	/// The interface of the page's views: sky, caustics, terrain, the shared view direction.
	user_interface& get_interface();
	/// Points the interface's view: compass bearing (absolute) and elevation (degrees up).
	void look(double bearing, double elevation);
	/// Moves the game's clock to the hour (local solar time at the convoy) of the page's
	/// day, and the visual range with it: for views that take the sun from the game.
	void set_game_hour(double hour);
	/// Lets the game run on for `seconds` (ships, torpedoes, particles and all).
	void run(double seconds);
	/// The ships in the order the game lists them.
	std::vector<ship*> ships() const;

private:
	class page_game;
	class uboat_vessel;
	class page_interface;
	class page_view;

	void build_convoy(unsigned n);

	bool own_global_data = false;
	std::string scratch_dir;
	std::unique_ptr<page_game> gm;
	std::unique_ptr<terrain<short>> myterrain;
	std::unique_ptr<page_interface> ui;
	std::unique_ptr<page_view> view;
	ship* burning = nullptr;	// owned by the game
	vector3t<double> centre;	// of the convoy, at sea level
};
