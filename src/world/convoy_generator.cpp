// The convoy of a random convoy battle: a random route, merchants in a square of columns
// and escorts on the four sides around them, all spawned in the game.
#include "world/convoy.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "math/angle.h"
#include "math/rnd.h"
#include "vessels/ship.h"
#include "world/ai.h"
#include "world/game.h"

#include <cmath>
#include <memory>

const ship_probability escortships[] = {
	{0.1f, "destroyer_oclass"},
	{0.3f, "destroyer_javelin"},
	{0.4f, "destroyer_tribal"},
	{0.5f, "destroyer_kclass"},
	{0.5f, "flowercorvette_hcn"},
	{0.5f, "flowercorvette_hrcn"},
	{0.5f, "FlowerCorvette_RN"},
	{0.0f, nullptr}};

const ship_probability civilships[] = {
	{0.1f, "troopship_medium"},
	{0.1f, "tanker_small"},
	{0.1f, "tanker_kennebak"},
	{0.1f, "northsands_camship"},
	{0.1f, "merchant_large"},
	{0.1f, "merchant_medium"},
	{0.1f, "merchant_small"},
	{0.1f, "freighter_large"},
	{0.1f, "libertyship1941"},
	{0.1f, "libertyship1942"},
	{0.1f, "libertyship1943"},
	{0.1f, "fortship1941"},
	{0.1f, "fortship1943"},
	{0.1f, "fortshipciv"},
	{0.1f, "empireprotector"},
	{0.1f, "empirefaithcam"},
	{0.1f, "empirelawrencecam"},
	{0.1f, "empiredabchick"},
	{0.0f, nullptr}};

namespace {

// The route: four legs, each waypoint within this distance of the start on each axis, m.
constexpr unsigned route_legs = 4;
constexpr double route_half_extent_m = 150000.0;
// Columns and places in a column of the merchants' square, m, and the random shift of each
// merchant from its place on each axis, m.
constexpr double merchant_spacing_m = 1000.0;
constexpr double merchant_jitter_m = 60.0;
// The escorts stand this far beyond the merchants' half width, this far apart along their
// side, shifted at random on each axis by up to half of the jitter, m.
constexpr double escort_margin_m = 3000.0;
constexpr double escort_spacing_m = 1500.0;
constexpr double escort_jitter_m = 100.0;
constexpr unsigned escorts_per_strength = 5;
// The escorts' sides in turn, as (ahead, to port): port, ahead, starboard, astern.
constexpr int escort_sides[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// A draw in [-extent / 2, extent / 2] from one rand15.
double jitter(double extent)
{
	return rnd(extent) - extent / 2.0;
}

}

const char* get_random_ship(const ship_probability* table)
{
	double sum = 0;
	for (const ship_probability* p = table; p->name; ++p)
		sum += p->prob;
	double x = rnd(sum);
	for (const ship_probability* p = table; p->name; ++p) {
		x -= p->prob;
		if (x < 0)
			return p->name;
	}
	// The largest draw leaves nothing negative.
	return table[0].name;
}

ship* convoy::make_ship_from_spec(game& gm, const std::string& identifier)
{
	xml_doc doc(data_file_handler::instance().get_filename(identifier));
	doc.load();
	return new ship(gm, doc.first_child());
}

convoy::convoy(game& gm_, types size, esctypes escort_strength)
	: convoy(gm_, size, escort_strength, &convoy::make_ship_from_spec)
{
}

convoy::convoy(game& gm_, types size, esctypes escort_strength, const ship_maker& make) : gm(gm_)
{
	waypoints.emplace_back(0.0, 0.0);
	for (unsigned i = 0; i < route_legs; ++i) {
		// The first draw gives y, the second x.
		const double y = rnd(2 * route_half_extent_m) - route_half_extent_m;
		const double x = rnd(2 * route_half_extent_m) - route_half_extent_m;
		waypoints.emplace_back(x, y);
	}
	const vector2t<double> start = waypoints.front();
	const angle course(*std::next(waypoints.begin()) - start);
	const double s = course.sin(), k = course.cos();

	if (size > large) {
		name = "SC-122";
		return;
	}
	name = "Custom";
	const int knots = 4 + 4 * int(rnd(2));
	velocity = knots * ship::knots_to_ms;

	// Every ship is held here until it is spawned, so a ship file that fails to load leaves
	// nothing behind.
	std::list<std::unique_ptr<ship>> made;
	const date skin_day(unsigned(gm.get_time()));
	auto build = [&](const char* identifier) {
		made.emplace_back(make(gm, identifier));
		made.back()->set_random_skin_name(skin_day);
		return made.back().get();
	};
	auto place = [&](ship* sh, double to_port, double ahead, std::list<member>& into) {
		const vector2t<double> offset(ahead * s - to_port * k, to_port * s + ahead * k);
		sh->manipulate_position(vector3t<double>(start.x + offset.x, start.y + offset.y, 0));
		sh->manipulate_heading(course);
		sh->manipulate_speed(velocity);
		sh->set_throttle(knots);
		// The ship keeps its station by sailing the convoy's route shifted by its offset,
		// about the convoy's course and in step with it: a zig-zag of its own, out of step
		// with the others and about north, would scatter the convoy within the hour.
		if (ai* a = sh->get_ai()) {
			a->set_zigzag(false);
			a->set_main_course(course);
			a->clear_waypoints();
			for (auto wp = std::next(waypoints.begin()); wp != waypoints.end(); ++wp)
				a->add_waypoint(*wp + offset);
		}
		into.emplace_back(sh, offset);
	};

	const unsigned n = (20u << size) - 5 + unsigned(rnd(10));
	const unsigned g = unsigned(std::sqrt(double(n)));
	const int h = int(g / 2);
	unsigned placed = 0;
	for (unsigned i = 0; i <= g && placed < n; ++i) {
		for (unsigned j = 0; j <= g && placed < n; ++j, ++placed) {
			ship* sh = build(get_random_ship(civilships));
			const double u = merchant_spacing_m * (int(i) - h) + jitter(merchant_jitter_m);
			const double v = merchant_spacing_m * (int(j) - h) + jitter(merchant_jitter_m);
			place(sh, u, v, merchants);
		}
	}

	const int m = int(escorts_per_strength * escort_strength);
	const double radius = merchant_spacing_m * h + escort_margin_m;
	for (int e = 0; e < m; ++e) {
		const int a = escort_sides[e % 4][0], b = escort_sides[e % 4][1];
		const double d = (m / 4 - 1) * escort_spacing_m - (e / 4) * escort_spacing_m;
		ship* sh = build(get_random_ship(escortships));
		const double u = radius * b + d * a + jitter(escort_jitter_m);
		const double v = radius * a - d * b + jitter(escort_jitter_m);
		place(sh, u, v, escorts);
	}

	// Built merchants first, then escorts: the order of the lists (there are no warships),
	// which the game's object numbers follow.
	for (std::unique_ptr<ship>& sh : made)
		gm.spawn_ship(sh.release());
}
