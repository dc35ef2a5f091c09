// Ships that sail together: merchants, warships and escorts, each kept with its offset from
// the convoy's centre, and the route along which that centre moves at the convoy's speed.
// The ships belong to the game's ship list; a convoy only refers to them and forgets a ship
// once it is defunct. The game owns its convoys, steps, saves and loads them.
//
// Three ways to make one: empty (a saved game or mission fills it), at a position with a name
// (the mission editor adds ships to it), or generated for a random convoy battle: merchants
// drawn from a weighted table in a square of columns 1000 m apart, escorts on the four sides
// around them, the route four random legs within 150 km of the start.
//
// The surprise: the convoy does not steer its ships. Each keeps the course and AI it was
// given, so a ship that turns away or stops falls out of formation; only a ship that sails at
// a speed in knots, as the generated convoy's ships do, has its speed trimmed so that it
// keeps up with its station.
#pragma once

#include "math/vector2.h"
#include "math/vector3.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>

class ai;
class game;
class ship;
class xml_elem;

/// One row of a weighted table of ship types; a table ends with a row of weight 0 and no name.
struct ship_probability
{
	float prob;
	const char* name;	// the ship's specification identifier
};

/// The escorts and the merchants of generated convoys.
extern const ship_probability escortships[];
extern const ship_probability civilships[];

/// A ship identifier drawn by weight from a table (one draw of rand15).
const char* get_random_ship(const ship_probability* table);

class convoy
{
public:
	/// Size of a generated convoy; anything above large gives an empty convoy "SC-122".
	enum types : unsigned { small = 0, medium = 1, large = 2 };
	/// Escort strength of a generated convoy: 5 escorts per step.
	enum esctypes : unsigned { etnone = 0, etsmall = 1, etmedium = 2, etlarge = 3 };

	/// A ship with its offset from the centre (world axes, m).
	using member = std::pair<ship*, vector2t<double>>;
	/// Builds an unskinned, unspawned ship of a specification identifier. The game's own
	/// maker reads the specification file with its model; tests and benchmarks pass one that
	/// needs no OpenGL.
	using ship_maker = std::function<ship*(game&, const std::string& identifier)>;

	/// Empty lists and route at (0, 0) with no name: a saved game or mission fills it.
	explicit convoy(game& gm);
	/// An empty convoy at a centre, for the mission editor.
	convoy(game& gm, const vector2t<double>& pos, const std::string& name);
	/// A generated convoy; its ships are already spawned in the game.
	convoy(game& gm, types size, esctypes escort_strength);
	convoy(game& gm, types size, esctypes escort_strength, const ship_maker& make);
	virtual ~convoy();
	convoy(const convoy&) = delete;
	convoy& operator=(const convoy&) = delete;

	/// The convoy's own AI: none is ever made, so null.
	virtual ai* get_ai() { return myai.get(); }
	/// Moves the centre along the route and forgets defunct ships.
	virtual void simulate(double delta_t);
	/// Every escort with an AI attacks the contact, in list order.
	virtual void add_contact(const vector3t<double>& pos);

	/// Adds a ship by its class with its offset from the centre: escorts, merchants and
	/// warships; anything else (submarine, torpedo) is refused with false.
	bool add_ship(ship* s);
	void add_waypoint(const vector2t<double>& wp) { waypoints.push_back(wp); }
	/// m/s.
	void set_velocity(double v) { velocity = v; }

	/// Writes the convoy into `parent` (the element the game's save made for it); ships go by
	/// the game's object numbers.
	void save(xml_elem& parent) const;
	/// Reads it back once every ship exists; `error` for a number that names no ship.
	void load(const xml_elem& parent);

	/// The game's maker: the specification file of the identifier, and its model.
	static ship* make_ship_from_spec(game& gm, const std::string& identifier);

	const vector2t<double>& get_pos() const { return position; }
	const std::string& get_name() const { return name; }
	/// m/s.
	double get_velocity() const { return velocity; }
	const std::list<member>& get_merchants() const { return merchants; }
	const std::list<member>& get_warships() const { return warships; }
	const std::list<member>& get_escorts() const { return escorts; }
	const std::list<vector2t<double>>& get_waypoints() const { return waypoints; }

	/// A waypoint closer than this is passed, m (squared distance below 10).
	static constexpr double waypoint_reached_sq_m2 = 10.0;
	/// A ship keeping station makes up the ground it lost within about this time, s, at
	/// most this many knots above or below the convoy's speed.
	static constexpr double station_catch_up_s = 120.0;
	static constexpr double max_station_extra_kn = 3.0;

protected:
	/// Orders each ship that sails at a speed in knots to make up (or give back) the ground
	/// between it and its station along the convoy's direction of motion `dir`.
	void keep_station(const vector2t<double>& dir);

	std::list<member> merchants;
	std::list<member> warships;
	std::list<member> escorts;
	std::list<vector2t<double>> waypoints;	// next first
	std::unique_ptr<ai> myai;		// never made
	game& gm;
	vector2t<double> position;	// m, the centre
	double velocity = 0;		// m/s
	std::string name;
};
