// The mission editor's game: a world that its step never ends, whose clock and equipment date
// the editor's chart may set directly. It starts either as an empty sea with only the
// player's boat (an invulnerable type VIIC) or from a mission file to be edited.
#pragma once

#include "world/game.h"

class game_editor : public game
{
public:
	/// An empty sea at noon of the day `d` with the player's boat, its tubes filled for `d`.
	explicit game_editor(const date& d);
	/// A mission file loaded for editing, as a game loads it.
	explicit game_editor(const std::string& filename);

	bool is_editor() const override { return true; }
	/// Sets the clock alone: the trail time and the sea's own time stay as they are.
	virtual void manipulate_time(double t) { time = t; }
	virtual void manipulate_equipment_date(const date& d) { equipment_date = d; }

	/// The boat type the editor starts with.
	static inline const std::string player_boat_type = "submarine_VIIc";

protected:
	game_editor(const date& d, surroundings around);
	game_editor(const std::string& filename, surroundings around);
};
