// The computer's control of a ship: it decides every few seconds where its ship steers and
// how fast it runs, acting only through the ship's orders and the game's sensing queries.
// The ship owns its AI (through the sea_object part) and deletes it with itself.
#pragma once

class game;
class xml_elem;

class ai
{
public:
	enum types : unsigned { dumb = 0, escort = 1, convoy = 2 };

	ai() = default;
	virtual ~ai() = default;
	ai(const ai&) = delete;
	ai& operator=(const ai&) = delete;

	/// One step of the decision timer; a decision when it runs out.
	virtual void act(game& gm, double delta_t) = 0;
	/// Writes the AI's state into `parent` (the element "AI" of its ship); object references
	/// go through game::save_ptr.
	virtual void save(game& gm, xml_elem& parent) const = 0;
	/// Reads it back after every object of the game exists (references through game::load_ptr).
	virtual void load(game& gm, const xml_elem& parent) = 0;
};
