// What the submarine's stations need of the interface and the game: the player's boat, and
// what the fire-control stations order of the submarine's interface: which tube is selected
// (one choice shared by the TDC and the torpedo settings) and firing a tube at the target.
// The submarine's interface implements it; a station finds it on its interface and fails
// with `error` when it is built into an interface that has none.
#pragma once

class game;
class submarine;
class user_interface;

class tube_orders
{
public:
	virtual ~tube_orders() = default;

	/// The selected tube, 0 until one is chosen.
	virtual unsigned get_selected_tube() const = 0;
	virtual void select_tube(unsigned tube) = 0;
	/// Fires `tube` of the player's boat at its target, with the interface's messages.
	virtual void fire_tube(submarine* player, int tube) = 0;
};

/// The tube orders of `ui`; `error` naming `who` when the interface gives none.
tube_orders& tube_orders_of(user_interface& ui, const char* who);
/// The game's player as the submarine the stations belong to; `error` naming `who` when the
/// player is none.
submarine& player_submarine(game& gm, const char* who);
