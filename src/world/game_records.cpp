// The small records the game keeps besides its objects: the player's personal record, the
// sunk ships and the escorts' pings, with their saved form.

#include "foundation/log.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "vessels/ship.h"
#include "world/events.h"
#include "world/game.h"

#include <cmath>
#include <string>

namespace {

// A choice among n entries for a draw r in [0, 1]; r = 1 takes the last entry.
unsigned choice(double r, unsigned n)
{
	const unsigned i = unsigned(r * n);
	return i < n ? i : n - 1;
}

// The angle reduced by whole turns with its sign kept: 450 gives 90, -90 stays -90.
double reduced_keeping_sign(angle a)
{
	const double v = a.raw();
	return v - 360.0 * std::trunc(v / 360.0);
}

const char* const bloodgroups[] = {"A", "B", "AB", "0"};

}

// ---- player record

game::player_info::player_info() : name("Heinrich Lehmann")
{
	// The draws come in this order so that one seed always gives the same pay book.
	soldbuch_nr = std::to_string(1 + unsigned(9999 * rnd()));
	bloodgroup = bloodgroups[choice(rnd(), 4)];
	gasmask_size = std::to_string(1 + unsigned(3 * rnd()));
	marine_roll = "W " + std::to_string(1 + unsigned(20000 * rnd())) + " / " + soldbuch_nr;
}

game::player_info::player_info(const xml_elem& parent)
	: name(parent.attr("name")), flotilla(parent.attru("flotilla")), submarineid(parent.attr("submarineid")),
	  photo(parent.attr("photo")), soldbuch_nr(parent.attr("soldbuch_nr")),
	  gasmask_size(parent.attr("gasmask_size")), bloodgroup(parent.attr("bloodgroup")),
	  marine_roll(parent.attr("marine_roll")), marine_group(parent.attr("marine_group"))
{
	if (!parent.has_child("promotions"))
		return;
	for (auto it = parent.child("promotions").iterate("promotion"); !it.end(); it.next())
		promotions.push_back(it.elem().attr("date"));
}

void game::player_info::save(xml_elem& parent) const
{
	parent.set_attr(name, "name");
	parent.set_attr(photo, "photo");
	parent.set_attr(flotilla, "flotilla");
	parent.set_attr(submarineid, "submarineid");
	parent.set_attr(soldbuch_nr, "soldbuch_nr");
	parent.set_attr(gasmask_size, "gasmask_size");
	parent.set_attr(bloodgroup, "bloodgroup");
	parent.set_attr(marine_roll, "marine_roll");
	parent.set_attr(marine_group, "marine_group");
	xml_elem p = parent.add_child("promotions");
	for (const std::string& d : promotions)
		p.add_child("promotion").set_attr(d, "date");
}

// ---- sink record

game::sink_record::sink_record(const date& d, const std::string& descr, const std::string& mdlname,
			       const std::string& specfilename, const std::string& layoutname, unsigned tons)
	: sink_date(d), descr(descr), mdlname(mdlname), specfilename(specfilename), layoutname(layoutname), tons(tons)
{
}

game::sink_record::sink_record(const xml_elem& parent)
	: descr(parent.attr("descr")), mdlname(parent.attr("mdlname")), specfilename(parent.attr("specfilename")),
	  layoutname(parent.attr("layoutname")), tons(parent.attru("tons"))
{
	sink_date.load(parent);
}

void game::sink_record::save(xml_elem& parent) const
{
	sink_date.save(parent);
	parent.set_attr(descr, "descr");
	parent.set_attr(mdlname, "mdlname");
	parent.set_attr(tons, "tons");
	parent.set_attr(specfilename, "specfilename");
	parent.set_attr(layoutname, "layoutname");
}

void game::ship_sunk(const ship* s)
{
	// The player's own boat is no success of the player: its loss ends the game, and the
	// killed screen says so.
	if (s == player) {
		log::instance().append(log::level_debug, "the player's boat sinks: " + vessel_name(*s));
		return;
	}
	add_event(new event_ship_sunk());
	sunken_ships.emplace_back(date(unsigned(time)), vessel_name(*s), s->get_modelname(),
				  s->get_specfilename(), s->get_skin_layout(), s->get_tonnage());
	log::instance().append(log::level_debug,
			       "ship sunk: " + vessel_name(*s) + ", " + std::to_string(s->get_tonnage()) + " BRT");
}

// ---- ping

game::ping::ping(const vector2t<double>& pos, angle dir, double time, double range, angle ping_angle)
	: pos(pos), dir(dir), time(time), range(range), ping_angle(ping_angle)
{
}

game::ping::ping(const xml_elem& parent)
	: pos(parent.attrf("posx"), parent.attrf("posy")), dir(parent.attrf("dir")), time(parent.attrf("time")),
	  range(parent.attrf("range")), ping_angle(parent.attrf("ping_angle"))
{
}

void game::ping::save(xml_elem& parent) const
{
	parent.set_attr(pos.x, "posx");
	parent.set_attr(pos.y, "posy");
	parent.set_attr(reduced_keeping_sign(dir), "dir");
	parent.set_attr(time, "time");
	parent.set_attr(range, "range");
	parent.set_attr(reduced_keeping_sign(ping_angle), "ping_angle");
}
