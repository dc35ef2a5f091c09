// The computer's control of a ship: every 7.5 to 10 s it decides where its ship steers and
// how fast it runs, acting only through the ship's orders, the game's sensing queries and the
// game's spawning of depth charges. A plain ship ("dumb") follows its waypoints or another
// object and zig-zags; an escort hunts submarines with its lookouts, radar, hydrophones and
// active sonar, runs in on a contact, fires its guns and drops depth charges; a convoy member
// follows its waypoints. The ship owns its AI (through the sea_object part), calls act()
// from its own step, also while it sinks, and deletes the AI with itself.
//
// The surprise: the zig-zag is counted in decisions, not in seconds. The ship holds
// main_course - 45 for 6 decisions and main_course + 45 for the following 12, and
// set_course_to_pos never changes main_course unless it has to turn the ship about.
#pragma once

#include "math/angle.h"
#include "math/vector2.h"
#include "math/vector3.h"

#include <list>

class convoy;
class game;
class sea_object;
class ship;
class xml_elem;

class ai
{
public:
	enum types : unsigned { dumb = 0, escort = 1, convoy = 2 };

	/// What the AI is doing (the values of a saved game).
	enum states : unsigned { retreat = 0, followpath = 1, followobject = 2, attackcontact = 3 };

	/// An AI for `parent` (its owner); the first decision comes 0 to 10 s later.
	ai(ship* parent, types type);
	virtual ~ai();
	ai(const ai&) = delete;
	ai& operator=(const ai&) = delete;

	/// Drops the contact: back to the followed object or the waypoints at a quarter of full
	/// speed.
	void relax();
	/// Holds a contact at `pos` and attacks it (state 3).
	void attack_contact(const vector3t<double>& pos);
	/// Chooses state 2 when an object to follow is held, else 1 (set_followme() sets the
	/// object).
	void follow();
	/// One step of the decision timer, and a decision when it runs out.
	virtual void act(game& gm, double delta_t);
	/// Zig-zag on (from the start of the cycle) or off.
	void set_zigzag(bool state = true);
	void act_escort(game& gm);
	void act_dumb();
	void act_convoy();
	/// Steers towards a horizontal position; true when the ship can head straight for it,
	/// false when it has to turn about first (main_course is then the reverse course).
	bool set_course_to_pos(const vector2t<double>& t);

	/// Writes the AI's state into `parent` (the element "AI" of its ship); object references
	/// go through game::save_ptr, the convoy as its number in the game's convoy list.
	virtual void save(game& gm, xml_elem& parent) const;
	/// Reads it back once every object and convoy of the game exists. The parent stays the
	/// ship that owns this AI: the stored "parent" number is only checked to name a ship.
	virtual void load(game& gm, const xml_elem& parent);

	// ---- what missions, saved games and the convoy set

	/// A waypoint that is not a finite position is dropped: steering towards it would fail.
	void add_waypoint(const vector2t<double>& wp);
	void clear_waypoints() { waypoints.clear(); }
	void set_cyclewaypoints(bool cycle) { cyclewaypoints = cycle; }
	/// The object to follow in state 2 (null for none); it is forgotten when it dies.
	void set_followme(sea_object* obj) { followme = obj; }
	void set_convoy(::convoy* c) { myconvoy = c; }
	void set_main_course(const angle& c) { main_course = c; }

	// ---- state

	types get_type() const { return type; }
	unsigned get_state() const { return state; }
	unsigned get_zigzagstate() const { return zigzagstate; }
	bool is_attackrun() const { return attackrun; }
	ship* get_parent() const { return parent; }
	sea_object* get_followme() const { return followme; }
	::convoy* get_convoy() const { return myconvoy; }
	bool has_a_contact() const { return has_contact; }
	const vector3t<double>& get_contact() const { return contact; }
	/// s to the next decision.
	double get_remaining_time() const { return remaining_time; }
	const angle& get_main_course() const { return main_course; }
	bool get_cyclewaypoints() const { return cyclewaypoints; }
	const std::list<vector2t<double>>& get_waypoints() const { return waypoints; }

	/// A waypoint closer than this counts as reached, m.
	static constexpr double waypoint_reached_m = 100.0;
	/// Decisions come this long apart at most, s (at least 0.75 of it).
	static constexpr double decision_interval_s = 10.0;
	/// Within this distance an escort runs in at flank speed, m.
	static constexpr double run_in_distance_m = 600.0;
	/// Within this distance it drops its charge, m.
	static constexpr double drop_distance_m = 100.0;
	/// The zig-zag legs: 45 degrees either side of the main course.
	static constexpr double zigzag_leg_deg = 45.0;

protected:
	/// A dumb AI without a ship, which gives no orders: for AIs made apart from a ship.
	ai() : ai(nullptr, dumb) {}

	/// The followed object, or null once it is neither alive nor sinking.
	sea_object* living_followme();
	/// Steers for the first waypoint and drops it once reached, to the end of the list when
	/// `cycle`.
	void follow_waypoints(bool cycle);
	/// The escort's run-in on its contact (state 3).
	void attack_run(game& gm);

	types type;
	unsigned state = followpath;
	unsigned zigzagstate = 1;	// 0 off; 1..18 place in the cycle
	bool attackrun = false;		// the final run-in has begun
	bool evasive_manouver = false;	// turning about towards the contact
	double rem_manouver_time = 0;	// s left of that turn
	ship* parent;			// the owner
	sea_object* followme = nullptr;	// not owned
	::convoy* myconvoy = nullptr;	// not owned
	bool has_contact = false;
	vector3t<double> contact;	// m
	double remaining_time;		// s to the next decision
	angle main_course;
	bool cyclewaypoints = false;
	std::list<vector2t<double>> waypoints;	// next first
};
