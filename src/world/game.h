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
#include "math/random_generator.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "vessels/sonar.h"

#include <memory>
#include <utility>
#include <vector>

class airplane;
class depth_charge;
class event;
class gun_shell;
class particle;
class sea_object;
class ship;
class submarine;
class water;
class water_splash;

class game
{
public:
	/// Whether the game goes on.
	enum run_states : unsigned {
		running = 0,
		player_killed = 1,	// the player's object is no longer alive
		no_targets_left = 2,	// no ship left (submarines do not count)
		contact_lost = 3	// nothing but the player within 50 km
	};

	virtual ~game();
	game(const game&) = delete;
	game& operator=(const game&) = delete;

	/// Advances the world by delta_t seconds, in sub-steps of at most 0.05 s.
	virtual void simulate(double delta_t);
	/// How much better a submerged target answers active sonar: 1 - 0.5 z / 400 (1 at the
	/// surface, 1.5 at 400 m depth).
	virtual double get_depth_factor(const vector3t<double>& pos) const;

	// ---- sensing: every test goes through the observer's sensor of the right kind; an
	// observer without it gets an empty result. Results keep the order of the lists.

	virtual std::vector<ship*> visible_ships(const sea_object* observer) const;
	virtual std::vector<submarine*> visible_submarines(const sea_object* observer) const;
	virtual std::vector<particle*> visible_particles(const sea_object* observer) const;
	/// Ships, then submarines.
	virtual std::vector<sea_object*> visible_surface_objects(const sea_object* observer) const;
	/// Ships, then submarines.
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
	/// True only for the mission editor's game, which never ends by its run state.
	virtual bool is_editor() const { return false; }

	/// What a listener hears towards `direction` (relative to its bow): the sea, its own
	/// noise at 50 m and every other ship and submarine on that side, band by band weighted by
	/// the array gain. Returns the total in whole dB and the bands in dB (0 below 1).
	std::pair<double, noise> sonar_listen_ships(const ship* listener, angle direction) const;

	// ---- water

	/// The height of the sea surface at a position, m: the water's waves, or a flat sea in a
	/// game that has no water (the empty world of the tests).
	double compute_water_height(const vector2t<double>& pos) const;
	/// The animated sea, null in a game without one; the interface drives and draws it.
	water* get_water() const { return mywater.get(); }

	// ---- objects

	void spawn_ship(ship* s);
	void spawn_submarine(submarine* s);
	void spawn_particle(particle* p);
	void spawn_airplane(airplane* a);
	/// Also announces the charge falling into the water.
	void spawn_depth_charge(depth_charge* dc);
	/// Also announces the shot by its calibre (mm): light up to 120, medium up to 200, else heavy.
	void spawn_gun_shell(gun_shell* s, double calibre_mm);
	void spawn_water_splash(water_splash* s);
	/// A charge went off: its splash at the surface above it and its event. The charge
	/// itself is left to its own step.
	void dc_explosion(const depth_charge& dc);
	/// Records a ship that a hit has just sunk.
	void ship_sunk(const ship* s);
	/// Torpedoes, submarines and ships, in that order.
	std::vector<ship*> get_all_ships() const;
	/// Number of an object for saved games: 0 for none, then submarines, ships and airplanes
	/// counted from 1 in that order; `error` for an object in none of these lists.
	unsigned save_ptr(const sea_object* s) const;
	/// The object of a number (null for 0); `error` for a number out of range.
	sea_object* load_ptr(unsigned nr) const;

	// ---- state

	run_states get_run_state() const { return run_state; }
	/// The events of the last sub-step.
	ptrlist<event>& get_events() { return events; }
	/// Appends an event; the game owns it from then on.
	void add_event(event* e);
	sea_object* get_player() const { return player; }
	/// Seconds since 1939-01-01 00:00:00.
	double get_time() const { return time; }
	const date& get_equipment_date() const { return equipment_date; }
	/// m.
	double get_max_view_distance() const { return max_view_dist; }
	random_generator& get_random_generator() { return random_source; }
	const ptrvector<ship>& get_ships() const { return ships; }
	const ptrvector<submarine>& get_submarines() const { return submarines; }
	const ptrvector<particle>& get_particles() const { return particles; }
	const ptrvector<airplane>& get_airplanes() const { return airplanes; }
	const ptrvector<depth_charge>& get_depth_charges() const { return depth_charges; }
	const ptrvector<gun_shell>& get_gun_shells() const { return gun_shells; }
	const ptrvector<water_splash>& get_water_splashes() const { return water_splashes; }

	/// Longest sub-step, s.
	static constexpr double max_sub_step_s = 0.05;
	/// Beyond this distance from the player nothing counts as a contact, m.
	static constexpr double contact_lost_distance_m = 50000.0;

protected:
	/// An empty world at time 0 (the base of the mission editor and of other constructors).
	game();

	/// Builds the game's water for its current time (needs the OpenGL context); every
	/// constructor of a game that is played calls it.
	void create_water();

	/// One sub-step of at most max_sub_step_s.
	void simulate_sub_step(double delta_t);
	/// Steps every object and lowers `nearest` to the smallest distance of another vessel
	/// from the player.
	void simulate_objects(double delta_t, double& nearest);

	// Destroyed in reverse order: events and particles go before the vessels, so a vessel's
	// destructor must not touch them.
	ptrvector<ship> ships;
	ptrvector<submarine> submarines;
	ptrvector<airplane> airplanes;
	ptrvector<depth_charge> depth_charges;
	ptrvector<gun_shell> gun_shells;
	ptrvector<water_splash> water_splashes;
	ptrvector<particle> particles;	// null entries only within a step
	run_states run_state = running;
	ptrlist<event> events;
	sea_object* player = nullptr;	// in one of the lists, not owned separately
	double time = 0;		// s since 1939-01-01
	date equipment_date;
	double max_view_dist = 0;	// m
	random_generator random_source;	// seed 0 in every game
	std::unique_ptr<water> mywater;	// last, so it goes first
};
