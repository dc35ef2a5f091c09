/*
 * Two lookups that narrow the interface or the game's player to what the stations need, by
 * dynamic_cast, and throw `error` that names the caller when the cast fails.
 */
#include "stations/tube_orders.h"

#include "foundation/error.h"
#include "interface/user_interface.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <string>

tube_orders& tube_orders_of(user_interface& ui, const char* who)
{
	auto* orders = dynamic_cast<tube_orders*>(&ui);
	if (!orders)
		throw error(std::string(who) + ": the interface gives no tube orders");
	return *orders;
}

submarine& player_submarine(game& gm, const char* who)
{
	auto* s = dynamic_cast<submarine*>(gm.get_player());
	if (!s)
		throw error(std::string(who) + ": the player is no submarine");
	return *s;
}
