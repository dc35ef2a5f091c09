// One running game: the whole simulated world and the single owner of every object in it.
// It holds the owning lists of vessels and particles, the player's object, the events of the
// current step, the game time, the visual range and its own random generator; it steps every
// object, deletes what has ended, and answers what each object can see, pick up on radar or
// hear, always through that object's own sensors.
//
// Objects are handed over with the spawn operations and belong to the game from then on.
// Every object keeps a reference to its game; particles get it passed to their operations.
// All of it runs on the main thread; nothing here takes a lock.
//
// The surprise: the step never deletes an object the moment it dies. A killed object passes
// through two dead steps (each ending in sea_object::is_dead_exception, which the step
// catches) and is deleted at the start of the step after, so other objects have one step to
// drop their pointers to it.
#pragma once

#include "foundation/date.h"
#include "foundation/ptrlist.h"
#include "foundation/ptrvector.h"
#include "math/angle.h"
#include "math/color.h"
#include "math/random_generator.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "ocean/particle_spawner.h"
#include "vessels/sonar.h"
#include "world/logbook.h"
#include "world/particle_list.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class airplane;
class convoy;
class depth_charge;
class event;
class gun_shell;
class height_generator;
class particle;
class sea_object;
class ship;
class submarine;
class torpedo;
class water;
class water_splash;
class xml_elem;

class game : public particle_spawner
{
public:
	/// The player's personal record, shown on the pay book and kept in saved games.
	class player_info
	{
	public:
		/// A new record with the default name, flotilla and boat, and a random pay book:
		/// four draws of rnd() in the order pay-book number, blood group, gas-mask size,
		/// roll number.
		player_info();
		/// Reads the element "player_info"; missing strings read empty, a missing flotilla 0.
		explicit player_info(const xml_elem& parent);
		void save(xml_elem& parent) const;

		std::string name;
		unsigned flotilla = 1;
		std::string submarineid = "U 999";
		std::string photo = "1";	// number of the player's photograph
		std::string soldbuch_nr;	// pay-book number, 1..10000
		std::string gasmask_size;	// 1..4
		std::string bloodgroup;		// "A", "B", "AB" or "0"
		std::string marine_roll;	// "W <number> / <pay-book number>"
		std::string marine_group;
		std::list<std::string> promotions;	// dates as plain text
	};

	/// One ship that the game recorded as sunk.
	class sink_record
	{
	public:
		sink_record(const date& d, const std::string& descr, const std::string& mdlname,
			    const std::string& specfilename, const std::string& layoutname, unsigned tons);
		/// Reads an element "sink_record"; its child "date" is required.
		explicit sink_record(const xml_elem& parent);
		void save(xml_elem& parent) const;

		date sink_date;
		std::string descr;		// the ship's near description
		std::string mdlname;		// model file name
		std::string specfilename;	// specification identifier
		std::string layoutname;		// skin layout
		unsigned tons = 0;		// gross register tons
	};

	/// One active-sonar ping of an escort, kept for 1 s of game time for the sea chart.
	class ping
	{
	public:
		ping(const vector2t<double>& pos, angle dir, double time, double range, angle ping_angle);
		explicit ping(const xml_elem& parent);
		/// The angles are written reduced by whole turns with their sign kept (450 as 90,
		/// -90 as -90).
		void save(xml_elem& parent) const;

		vector2t<double> pos;	// m, the pinging ship
		angle dir;
		double time = 0;	// s, game time of the ping
		double range = 0;	// m
		angle ping_angle;	// opening of the cone
	};

	/// A task the step runs every `get_period()` seconds of game time.
	class job
	{
	public:
		virtual ~job() = default;
		/// s.
		virtual double get_period() const = 0;
		virtual void run() = 0;
	};

	/// Whether the game goes on.
	enum run_states : unsigned {
		running = 0,
		player_killed = 1,	// the player's object is no longer alive
		no_targets_left = 2,	// no ship left (submarines do not count)
		contact_lost = 3,	// nothing but the player within 50 km
		war_over = 4		// the clock reached the end of the war's calendar
	};

	/// The end of the war's calendar, 1946-01-01 00:00, as a game time, s. The clock stays
	/// short of it: a game stops there, and no save or mission lies at or beyond it.
	static double calendar_end_s();

	/// The most vessels (ships, submarines, airplanes and running torpedoes together) a saved
	/// game or mission may hold: ten times the largest convoy battle (84 merchants, 15
	/// escorts and the boat). Every vessel keeps the list of those it sees, so a step's time
	/// and memory grow with the square of their number; far more would stall every step.
	static constexpr unsigned max_vessels = 1000;

	/// A game from a saved game or a mission file (any root element name). Every failure is
	/// an `error` naming the file and the element at fault; no half-built game results. The
	/// player's object must be a submarine, and the vessels at most max_vessels.
	explicit game(const std::string& filename);
	/// A random convoy battle: one generated convoy at the origin and `nr_of_players` boats
	/// of the specification `subtype` on a random bearing, each at the range where its
	/// lookout just sees the convoy. `timeofday`: 0 night, 1 dawn, 2 day, 3 dusk, else
	/// midnight of `battle_date`.
	game(const std::string& subtype, unsigned cvsize, unsigned cvesc, unsigned timeofday, const date& battle_date,
	     const player_info& pi, unsigned nr_of_players);

	virtual ~game();
	game(const game&) = delete;
	game& operator=(const game&) = delete;

	/// Advances the world by delta_t seconds, in sub-steps of at most 0.05 s. The events of
	/// every sub-step of one call stay listed until the next call starts.
	virtual void simulate(double delta_t);
	/// How much better a submerged target answers active sonar: 1 - 0.5 z / 400 (1 at the
	/// surface, 1.5 at 400 m depth).
	virtual double get_depth_factor(const vector3t<double>& pos) const;

	// ---- sensing: every test goes through the observer's sensor of the right kind; an
	// observer without it (or no observer) gets an empty result. Results keep the order of
	// the lists, and an observer never finds itself.

	virtual std::vector<ship*> visible_ships(const sea_object* observer) const;
	virtual std::vector<submarine*> visible_submarines(const sea_object* observer) const;
	virtual std::vector<airplane*> visible_airplanes(const sea_object* observer) const;
	/// Every running torpedo, whatever the observer's sensors (the views draw them).
	virtual std::vector<torpedo*> visible_torpedoes(const sea_object* observer) const;
	virtual std::vector<depth_charge*> visible_depth_charges(const sea_object* observer) const;
	virtual std::vector<gun_shell*> visible_gun_shells(const sea_object* observer) const;
	/// Every splash, whatever the observer's sensors.
	virtual std::vector<water_splash*> visible_water_splashes(const sea_object* observer) const;
	virtual std::vector<particle*> visible_particles(const sea_object* observer) const;
	/// Seen ships, submarines and airplanes, then ships and submarines on radar (an object
	/// both seen and on radar stands twice).
	virtual std::vector<sea_object*> visible_surface_objects(const sea_object* observer) const;
	/// Ships, submarines, airplanes, then torpedoes.
	virtual std::vector<sea_object*> visible_sea_objects(const sea_object* observer) const;
	/// The five ships nearest to the observer (not itself), nearest first, that its passive
	/// sonar hears.
	virtual std::vector<sonar_contact> sonar_ships(const sea_object* observer) const;
	virtual std::vector<sonar_contact> sonar_submarines(const sea_object* observer) const;
	virtual std::vector<sonar_contact> sonar_sea_objects(const sea_object* observer) const;
	/// Every entry is offered to the radar, sinking and dead ones included.
	virtual std::vector<submarine*> radar_submarines(const sea_object* observer) const;
	virtual std::vector<ship*> radar_ships(const sea_object* observer) const;
	virtual std::vector<sea_object*> radar_sea_objects(const sea_object* observer) const;
	/// The loudest ship or submarine that the torpedo's passive sonar hears, else null.
	virtual sea_object* sonar_acoustical_torpedo_target(const torpedo* t) const;
	/// An escort's active sonar ping towards `direction` (relative to its bow; with `sweep`
	/// the sensor keeps its bearing and moves on afterwards): records the ping, posts its
	/// sound and appends the position of every submarine that answers, each coordinate off
	/// by -20..20 whole metres. Nothing without an active sonar.
	virtual void ping_ASDIC(std::list<vector3t<double>>& contacts, sea_object* pinger, const bool& sweep,
				const angle& direction);
	/// The ship, else the submarine, that the observer sees nearest to the bearing and
	/// within 30 degrees of it; null when there is none.
	sea_object* contact_in_direction(const sea_object* observer, const angle& bearing) const;
	ship* ship_in_direction_from_pos(const sea_object* observer, const angle& bearing) const;
	submarine* sub_in_direction_from_pos(const sea_object* observer, const angle& bearing) const;
	/// The centre of every convoy, in list order.
	std::vector<vector2t<double>> convoy_positions() const;
	/// Torpedo n of the list when it exists and is alive or sinking, else null.
	torpedo* get_torpedo_for_camera_track(unsigned n) const;
	/// True only for the mission editor's game, which never ends by its run state.
	virtual bool is_editor() const { return false; }
	virtual const player_info& get_player_info() const { return player_record; }

	/// What a listener hears towards `direction` (relative to its bow): the sea, its own
	/// noise at 50 m and every other ship and submarine on that side, band by band weighted by
	/// the array gain. Returns the total in whole dB and the bands in dB (0 below 1).
	std::pair<double, noise> sonar_listen_ships(const ship* listener, angle direction) const;

	// ---- water

	/// The height of the sea surface at a position, m: the water's waves, or a flat sea in a
	/// game that has no water (the empty world of the tests).
	double compute_water_height(const vector2t<double>& pos) const;
	/// The heights at n positions at once, h[i] for (x[i], y[i]), as floats: the buoyancy
	/// loop of every hull asks for hundreds per step.
	void compute_water_heights(const float* x, const float* y, float* h, std::size_t n) const;
	/// Bounds lo <= hi of every height compute_water_heights gives now, up to float rounding
	/// (0 and 0 for a flat sea, infinite before the water's first wave phase), so that the
	/// buoyancy loop knows which voxels are wholly under or above water without asking.
	void water_height_bounds(float& lo, float& hi) const;
	/// The animated sea, null in a game without one; the interface drives and draws it.
	water* get_water() const { return mywater.get(); }
	/// The terrain heights; `error` in a game built without terrain (the tests' empty world).
	height_generator& get_height_generator() const;
	/// Whether the game has terrain heights (the tests' empty world has none).
	bool has_terrain() const { return terrain_source != nullptr; }

	// ---- sun, moon and light: a circular year and day, a fixed axial tilt and a circular
	// lunar orbit, with the map's x and y read as longitude and latitude. The viewer's z is
	// not used.

	/// The sun relative to the viewer (x east, y north, z up), length 1.496e11 m.
	vector3t<double> compute_sun_pos(const vector3t<double>& viewer) const;
	/// The moon relative to the viewer, length 3.844e8 m.
	vector3t<double> compute_moon_pos(const vector3t<double>& viewer) const;
	/// Daylight, 0.2 (night) to 1; writes the unit vector towards the sun to `sundir`.
	double compute_light_brightness(const vector3t<double>& viewer, vector3t<double>& sundir) const;
	/// The light's colour: the brightness, reddened when the sun stands low; alpha 1.
	colorf compute_light_color(const vector3t<double>& viewer) const;
	/// The daylight at a game time (s) and place, as compute_light_brightness gives it then.
	static double light_brightness_at(double t, const vector3t<double>& viewer, vector3t<double>& sundir);
	/// Whether the interface shows its day pictures: brightness at the player above 0.3.
	bool is_day_mode() const;
	/// Whether the light at a game time (s) and place is that of the day pictures.
	static bool is_day_light_at(double t, const vector3t<double>& viewer);
	/// The light of a game time (s) and place: day is that of the day pictures; twilight
	/// keeps the sky lit at the horizon, the sun at most 6 degrees below it; then night.
	enum class daylight { night, twilight, day };
	static daylight daylight_at(double t, const vector3t<double>& viewer);
	/// Sets the visual range from the light at the player: 10 km at night, 30 km by day.
	void compute_max_view_dist();

	// ---- objects

	void spawn_ship(ship* s);
	void spawn_submarine(submarine* s);
	void spawn_particle(particle* p) override;
	void spawn_airplane(airplane* a);
	void spawn_torpedo(torpedo* t);
	void spawn_convoy(convoy* c);
	/// Also announces the charge falling into the water.
	void spawn_depth_charge(depth_charge* dc);
	/// Also announces the shot by its calibre (mm): light up to 120, medium up to 200, else heavy.
	void spawn_gun_shell(gun_shell* s, double calibre_mm);
	void spawn_water_splash(water_splash* s);
	/// A charge went off: its splash at the surface above it, its event, and every
	/// submarine, however far away, judges its own damage. The charge itself is left to its
	/// own step.
	void dc_explosion(const depth_charge& dc);
	/// Records a ship that a hit has just sunk.
	void ship_sunk(const ship* s);
	/// Torpedoes, submarines and ships, in that order.
	std::vector<ship*> get_all_ships() const;

	// ---- collisions and hits (game_hits.cpp)

	/// Tests every pair of submarines and ships with a hull once and pushes the pairs that
	/// touch apart (torpedoes strike through check_torpedo_hit instead). Run once per
	/// sub-step, after every object has moved.
	void check_collisions();
	/// Equal and opposite impulses on a and b at a world contact point, along the normal
	/// that points towards a; nothing when the two already separate there or when the
	/// normal has no direction.
	void collision_response(sea_object& a, sea_object& b, const vector3t<double>& contact);
	/// Asked by a running torpedo's step: whether it struck a hull and must end. A dud
	/// before arming or by a failed fuse is announced; a working hit damages the target,
	/// sets it burning or records it sunk, and explodes. A live torpedo runs on past a hull
	/// that is already sinking.
	bool check_torpedo_hit(torpedo* t, bool not_armed);
	/// The splash at the surface above the torpedo and the explosion's event.
	void torp_explode(const torpedo* t);
	/// Number of an object for saved games: 0 for none, then submarines, ships and airplanes
	/// counted from 1 in that order; `error` for an object in none of these lists.
	unsigned save_ptr(const sea_object* s) const;
	/// The object of a number (null for 0); `error` for a number out of range.
	sea_object* load_ptr(unsigned nr) const;
	/// The ship of a number: only the ships' numbers give one; `error` for any other number,
	/// 0 and the submarines' included.
	ship* load_ship_ptr(unsigned nr) const;
	/// Number of a convoy for saved games: its place in the convoy list from 1, 0 for none;
	/// `error` for a convoy the game does not hold.
	unsigned save_ptr(const convoy* c) const;
	/// The convoy of a number (null for 0); `error` for a number out of range.
	convoy* load_convoy_ptr(unsigned nr) const;

	// ---- saved games

	/// Writes the whole game to `filename`: into a new file that replaces the old one only
	/// once it is complete. `error` when the player or a reference cannot be numbered, and
	/// then nothing is written.
	virtual void save(const std::string& filename, const std::string& description) const;
	/// The description of a saved game for the load dialogue, or a text starting "<ERROR>"
	/// for a wrong version or an empty description; `error` for an unreadable file.
	static std::string read_description_of_savegame(const std::string& filename);
	/// The hours after midnight at which a convoy battle starts for a time of day (0 night,
	/// 1 dawn, 2 day, 3 dusk, else 0), with one draw of rnd() for the first four.
	static double convoy_battle_start_hour(unsigned timeofday);
	/// The game time (s) at which a convoy battle at the origin starts on `battle_date`: the
	/// hour drawn as above, moved for a day battle to the nearest moment of that window in
	/// daylight and for a night battle to the nearest one in the night, when the draw fell
	/// into twilight; a dawn or dusk battle starts as far into the morning's or the evening's
	/// twilight as the draw lay in its window.
	static double convoy_battle_start_time(unsigned timeofday, const date& battle_date);

	// ---- state

	run_states get_run_state() const { return run_state; }
	/// The events of the last simulate call, in the order they were posted.
	ptrlist<event>& get_events() { return events; }
	/// Appends an event; the game owns it from then on.
	void add_event(event* e);
	sea_object* get_player() const { return player; }
	/// Seconds since 1939-01-01 00:00:00.
	double get_time() const { return time; }
	const date& get_equipment_date() const { return equipment_date; }
	/// m.
	double get_max_view_distance() const { return max_view_dist; }
	/// The game's own generator, from which the torpedo fuses and the hits draw: seeded anew
	/// for every game that is created, and kept in saved games.
	random_generator& get_random_generator() { return random_source; }
	const ptrvector<ship>& get_ships() const { return ships; }
	const ptrvector<submarine>& get_submarines() const { return submarines; }
	/// The particles as they stand at the game's time.
	const ptrvector<particle>& get_particles() const { return particles.settled(); }
	const ptrvector<airplane>& get_airplanes() const { return airplanes; }
	const ptrvector<torpedo>& get_torpedoes() const { return torpedoes; }
	const ptrvector<depth_charge>& get_depth_charges() const { return depth_charges; }
	const ptrvector<gun_shell>& get_gun_shells() const { return gun_shells; }
	const ptrvector<water_splash>& get_water_splashes() const { return water_splashes; }
	const ptrvector<convoy>& get_convoy_list() const { return convoys; }
	const std::list<sink_record>& get_sunken_ships() const { return sunken_ships; }
	/// The description of the save game this game was loaded from, or that it was last saved
	/// under; empty for a new game.
	const std::string& get_description() const { return description; }
	void set_description(const std::string& d) { description = d; }
	/// How many sink records, from the first, a hall of fame has already counted; kept in
	/// saved games, so that a game left, loaded and left again scores each sinking once.
	unsigned get_scored_sinkings() const { return scored_sinkings; }
	/// Every sink record so far counts as scored.
	void mark_sinkings_scored() { scored_sinkings = unsigned(sunken_ships.size()); }
	const std::list<ping>& get_pings() const { return pings; }
	const logbook& get_logbook() const { return player_logbook; }
	/// Appends the game's time of day and " : " before the text.
	void add_logbook_entry(const std::string& text);

	// ---- jobs: periodic tasks of the step, owned by the game once registered

	void register_job(job* j);
	/// Deletes the job; `error` when it is not registered.
	void unregister_job(job* j);

	// ---- frozen time: the interface brackets slow work (loading a display's pictures) so
	// that the game loop does not simulate the time it took.

	/// `error` when a bracket is already open.
	void freeze_time();
	void unfreeze_time();
	/// The milliseconds spent in brackets since the last call, then 0; `error` while a
	/// bracket is open.
	unsigned take_frozen_time();

	/// Longest sub-step, s.
	static constexpr double max_sub_step_s = 0.05;
	/// Interval of the vessels' position-trail records, s of game time.
	static constexpr double TRAIL_TIME = 1.0;
	/// A ping is dropped when it is older than this, s.
	static constexpr double ping_lifetime_s = 1.0;
	/// Beyond this distance from the player nothing counts as a contact, m.
	static constexpr double contact_lost_distance_m = 50000.0;

protected:
	/// An empty world at time 0 (the base of the mission editor and of other constructors).
	game();
	/// What a constructor builds around the objects: the animated sea and the terrain need
	/// an OpenGL context, which the file fuzzer and the pure tests do without.
	enum class surroundings { sea_and_terrain, none };
	game(const std::string& filename, surroundings around);
	game(const std::string& subtype, unsigned cvsize, unsigned cvesc, unsigned timeofday, const date& battle_date,
	     const player_info& pi, unsigned nr_of_players, surroundings around);
	/// Builds the water and the terrain when asked to.
	void create_surroundings(surroundings around);
	/// Reads the whole document (objects, references, records, state) into this empty game.
	void load_document(const std::string& filename);
	/// A new object from a mission, set up from the element's few attributes (no "state").
	void place_new_object(sea_object& o, const xml_elem& e, const std::string& where);

	/// Builds the game's water for its current time (needs the OpenGL context); every
	/// constructor of a game that is played calls it.
	void create_water();
	/// Opens the terrain of the data directory ("maps/terrain/"); needs the OpenGL context.
	void create_terrain();

	/// One sub-step of at most max_sub_step_s; nothing once the game has ended.
	void simulate_sub_step(double delta_t);
	/// Steps the objects at indices first, first + step, ... of every list, records their
	/// trail when asked, and lowers `nearest` to the smallest distance of another vessel
	/// from the player.
	void simulate_objects_mt(double delta_t, unsigned first, unsigned step, bool record_trail,
				 double& nearest);
	/// The particles' part of that step (see particle_list).
	void simulate_particles(double delta_t);
	/// The clock of the freeze brackets, ms: the display's, which stands still while the
	/// window has lost the focus.
	virtual unsigned millisec() const;

	// Destroyed in reverse order: the terrain, the water, the events, the particles and the
	// convoys go before the vessels, so a vessel's destructor must touch none of them.
	ptrvector<ship> ships;
	ptrvector<submarine> submarines;
	ptrvector<airplane> airplanes;
	ptrvector<torpedo> torpedoes;
	ptrvector<depth_charge> depth_charges;
	ptrvector<gun_shell> gun_shells;
	ptrvector<water_splash> water_splashes;
	ptrvector<convoy> convoys;
	// Brought up to the game's time whenever they are looked at, by the const accessors too:
	// the particles' state at a game time is the same whenever it is computed.
	mutable particle_list particles;
	run_states run_state = running;
	ptrlist<event> events;
	std::list<std::pair<double, std::unique_ptr<job>>> jobs;	// s accumulated, job
	sea_object* player = nullptr;	// in one of the lists, not owned separately
	std::list<sink_record> sunken_ships;
	unsigned scored_sinkings = 0;	// the first ones of sunken_ships
	std::string description;
	logbook player_logbook;
	double time = 0;		// s since 1939-01-01
	double last_trail_time = 0;	// s, game time of the last trail record
	date equipment_date;
	double max_view_dist = 0;	// m
	std::list<ping> pings;
	unsigned frozen_time = 0;	// ms spent in freeze brackets since last taken
	std::optional<unsigned> freeze_start;	// ms; empty: no bracket open (the clock may read 0)
	std::unique_ptr<water> mywater;
	std::unique_ptr<height_generator> terrain_source;
	player_info player_record;
	/// The seed the sea's waves are drawn from: a game's own, kept by its saves.
	std::uint32_t sea_seed = new_game_seed();
	/// The game's luck; a new game's starts from its sea's seed, turned so that the two
	/// sequences differ.
	random_generator random_source{~sea_seed};

private:
	/// A seed that differs from game to game, from the process's draws like everything else
	/// a new game lays out: the program seeds them from the clock, so every game has its own
	/// luck and sea, and a run's seed (KELVANE_SEED, a test's srand) gives the same games again.
	static std::uint32_t new_game_seed();
};
