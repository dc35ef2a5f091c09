// Ships that sail together around a centre that moves along a route. The ships belong to
// the game's ship list; a convoy only refers to them. (The route, the formation and the
// generator of convoy battles come with the convoy module itself.)
#pragma once

#include "math/vector2.h"

#include <string>

class game;

class convoy
{
public:
	explicit convoy(game& gm) : gm(gm) {}
	convoy(game& gm, const vector2t<double>& pos, const std::string& name) : gm(gm), position(pos), name(name) {}
	virtual ~convoy() = default;
	convoy(const convoy&) = delete;
	convoy& operator=(const convoy&) = delete;

	/// Moves the centre at the convoy's speed.
	virtual void simulate(double) {}

	const vector2t<double>& get_pos() const { return position; }
	const std::string& get_name() const { return name; }

protected:
	game& gm;
	vector2t<double> position;	// m, the centre
	double velocity = 0;		// m/s
	std::string name;
};
