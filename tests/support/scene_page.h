// The whole 3D scene in one frame, drawn as the game's outside view draws it, for the scene's
// window test (pictures) and the frame benchmark (the cost of each pass). The game holds a
// convoy of 40 ships in formation (escorts and merchants built from their specification
// files) steaming west off the Breton coast near Lorient, a surfaced U-boat on its southern
// flank, the funnel smoke and wakes of a minute under way, a burning merchant and a shell
// splash short of it.
//
// A frame runs in the order of the game's views: sky colours and light, the mirrored scene
// into the water's reflection target (sky, terrain, near objects, particles), the foam
// amount of every ship, then sky, water, terrain, objects (with the caustic map under
// water) and particles.
//
// The surprise: the game does not place the sun yet, so the page does, from an hour of the
// day (sun_direction) - the game clock moves only the waves, clouds and caustics.
// Needs the OpenGL context (the system instance) for its whole life.
#pragma once

#include "ocean/water_phases.h"

#include "math/color.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class caustics;
class geoclipmap;
class sea_object;
class ship;
class sky;
template <class T> class terrain;

class scene_page
{
public:
	/// The passes of a frame, in their order.
	enum pass : unsigned { sky_colours, reflection, foam, sky_dome, water_surface, land, objects, particles,
			       nr_of_passes };
	static const char* pass_name(unsigned p);
	using pass_times = std::array<double, nr_of_passes>;	///< milliseconds per pass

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
	static constexpr colorf night_light{0.22f, 0.26f, 0.36f, 1.0f};
	/// The light colour for a sun direction: white by day, reddened when low, never darker
	/// than night_light.
	static colorf light_color(const vector3& sun_dir);
	/// Where the scene's light comes from: the sun while it is up, else the moon.
	static vector3 light_direction(double hour);

	const ship& burning_ship() const { return *burning; }
	const sea_object& uboat() const;
	unsigned nr_of_ships() const;
	unsigned nr_of_particles() const;

private:
	class page_game;
	class uboat_vessel;

	void build_convoy(unsigned n);
	/// The ships and the U-boat nearer than max_dist (horizontally), relative to the eye.
	void draw_objects(const vector3t<double>& eye, bool under_water, bool mirrored, double max_dist) const;
	/// The particles nearer than max_dist (horizontally) that may show in the view of the
	/// current model-view matrix, whose translation is viewpos.
	std::vector<class particle*> particles_in_view(const vector3t<double>& viewpos, double max_dist) const;
	void draw_terrain(const vector3t<double>& eye, bool mirrored, int side) const;
	void draw_under_water_background(const colorf& light) const;

	bool own_global_data = false;
	std::string scratch_dir;
	std::unique_ptr<page_game> gm;
	std::unique_ptr<class sky> mysky;
	std::unique_ptr<caustics> mycaustics;
	std::unique_ptr<terrain<short>> myterrain;
	std::unique_ptr<geoclipmap> clipmap;
	ship* burning = nullptr;	// owned by the game
	vector3t<double> centre;	// of the convoy, at sea level
	vector2t<double> tan_half_fov;	// of the frame being drawn, horizontal and vertical
};
