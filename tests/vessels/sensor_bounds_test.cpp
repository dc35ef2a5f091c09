// Lookouts and radar decide most targets from the least and the greatest visibility a target
// shows from any side, without its bearing. These tests hold the lists the game builds that
// way against lists built from each target's full reading, for targets placed just either
// side of where their reading, or one of their bounds, meets the threshold.
#include "vessels/sensors.h"

#include "math/rnd.h"
#include "resources/model.h"
#include "ship_fixture.h"
#include "support/world_fixture.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A lookout's limit of visible area (m^2) over distance (m).
constexpr double seen_area_per_metre = 0.05;
constexpr double radar_range_m = 18520;	// British Type 271

// Around a distance at which a decision turns: well inside, just inside, on it, just outside
// and well outside.
const double around[] = {0.9, 0.999, 1 - 1e-7, 1, 1 + 1e-7, 1.001, 1.1};

class sensor_bounds : public ::testing::Test
{
protected:
	sensor_bounds()
	{
		gm.set_max_view_distance(100000);
		observer = std::make_unique<probe<ship>>(
			gm, files.root("observer.data", vessel_spec("escort", "<sensor type=\"lookout\"/>"
									    "<sensor type=\"radar\" model=\"British Type 271\"/>")));
		observer->place(vector3t<double>());
	}

	// A vessel of class V, an on_model<ship or submarine>, on its model.
	template <class V>
	V* make(const std::string& folder, const std::string& name)
	{
		const xml_elem spec = files.root(name + std::to_string(nr++) + ".data",
						 ship_fixture::spec_without_model(folder, name));
		return new V(gm, spec, ship_fixture::shared_model(name));
	}

	// Due north of the observer at distance d, turned so that the observer sees it under
	// `aspect` (degrees from its bow).
	static void place(sea_object& target, double aspect, double d)
	{
		target.manipulate_position(vector3t<double>(0, d, target.get_pos().z));
		target.manipulate_heading(angle(-aspect));
	}

	double reading(const sea_object& target) const
	{
		return target.surface_visibility(observer->get_pos().xy());
	}

	double distance(const sea_object& target) const
	{
		return observer->get_pos().xy().distance(target.get_pos().xy());
	}

	// What the lookout decides from the target's full reading.
	bool seen_by_reading(const sea_object& target) const
	{
		const double d = distance(target);
		if (!(d < gm.get_max_view_distance()))
			return false;
		return d < 1.0 || reading(target) / d >= seen_area_per_metre;
	}

	// What the radar decides from the full reading against a threshold drawn before.
	bool echoed_by_reading(const sea_object& target, float threshold) const
	{
		const sensor& radar = *observer->get_sensor(sea_object::radar_system);
		return double(float(reading(target))) * radar.get_distance_factor(distance(target)) > threshold;
	}

	const lookout_sensor& eyes() const
	{
		return *static_cast<const lookout_sensor*>(observer->get_sensor(sea_object::lookout_system));
	}

	xml_files files;
	test_game gm;
	std::unique_ptr<probe<ship>> observer;
	unsigned nr = 0;
};

// A boat whose scope the test raises at once.
class raised_boat : public ship_fixture::on_model<submarine>
{
public:
	using on_model::on_model;
	using submarine::scope_raise_level;
};

template <class T>
std::vector<T*> filtered(const ptrvector<T>& list, const auto& keep)
{
	std::vector<T*> result;
	for (T* c : list)
		if (keep(*c))
			result.push_back(c);
	return result;
}

// Where the table of a model holds its smallest and its largest entry, degrees.
struct extreme_aspects
{
	double least, greatest;
};

extreme_aspects aspects_of_extremes(const model& m)
{
	const std::vector<float>& t = m.cross_sections;
	std::size_t lo = 0, hi = 0;
	for (std::size_t i = 1; i < t.size(); ++i) {
		if (t[i] < t[lo])
			lo = i;
		if (t[i] > t[hi])
			hi = i;
	}
	return {360.0 * double(lo) / double(t.size()), 360.0 * double(hi) / double(t.size())};
}

struct target_case
{
	const char* what;
	const char* folder;
	const char* name;
	double depth;	// m, submarines only
	bool scope_up;	// and under way
};

TEST_F(sensor_bounds, the_lookouts_list_is_the_list_of_the_full_readings)
{
	const target_case cases[] = {
		{"a merchant", "ships", "libertyship1941", 0, false},
		{"a destroyer", "ships", "destroyer_tribal", 0, false},
		{"a surfaced boat", "submarines", "submarine_VIIc", 0, false},
		{"a boat half awash", "submarines", "submarine_VIIc", 5, false},
		{"a boat all but under", "submarines", "submarine_VIIc", 9.9, false},
		{"a boat under way with its scope up", "submarines", "submarine_VIIc", 12, true},
		{"a boat deep down", "submarines", "submarine_VIIc", 40, false},
	};
	std::map<const sea_object*, std::string> what;	// the case and distance of each target
	for (const target_case& c : cases) {
		const bool boat = std::string(c.folder) == "submarines";
		// A target of the case, not yet spawned, under `aspect` at distance d.
		const auto target = [&](double aspect, double d) -> sea_object* {
			if (!boat) {
				auto* t = make<ship_fixture::on_model<ship>>(c.folder, c.name);
				place(*t, aspect, d);
				return t;
			}
			auto* t = make<raised_boat>(c.folder, c.name);
			t->manipulate_position(vector3t<double>(0, 0, -c.depth));
			if (c.scope_up) {
				t->scope_raise_level = 1;
				// Under way the wake shows about twice the scope: seen within some 2 m.
				t->manipulate_speed(8);
			}
			place(*t, aspect, d);
			return t;
		};
		const model& m = ship_fixture::shared_model(c.name);
		const auto [least, greatest] = m.get_cross_section_bounds();
		const extreme_aspects at = aspects_of_extremes(m);
		// Every aspect of the table's extremes and one between entries, at the distances where
		// the reading meets the limit and where either bound of the table does.
		for (const double aspect : {at.least, at.greatest, at.least + 5.0}) {
			const std::unique_ptr<sea_object> sample(target(aspect, 1000));
			const double turns[] = {reading(*sample) / seen_area_per_metre, least / seen_area_per_metre,
						greatest / seen_area_per_metre};
			for (const double turn : turns)
				for (const double f : around) {
					sea_object* t = target(aspect, std::max(turn * f, 1.5));
					what[t] = std::string(c.what) + " at " + std::to_string(distance(*t)) + " m";
					if (boat)
						gm.spawn_submarine(static_cast<submarine*>(t));
					else
						gm.spawn_ship(static_cast<ship*>(t));
				}
		}
	}
	// A vessel without a model whose visibility the test sets.
	for (const double f : around) {
		auto* t = new probe<ship>(gm, files.root("bare" + std::to_string(nr++) + ".data", vessel_spec()));
		t->visibility = 300;
		place(*t, 0, 300 / seen_area_per_metre * f);
		what[t] = "a probe of 300 m^2 at " + std::to_string(distance(*t)) + " m";
		gm.spawn_ship(t);
	}

	const auto seen = [this](const sea_object& t) { return seen_by_reading(t); };
	const std::vector<ship*> ships = filtered(gm.get_ships(), seen);
	const std::vector<submarine*> boats = filtered(gm.get_submarines(), seen);
	EXPECT_EQ(ships, gm.visible_ships(observer.get()));
	EXPECT_EQ(boats, gm.visible_submarines(observer.get()));
	// Both decisions occur, so the lists do tell.
	EXPECT_GT(ships.size(), 10u);
	EXPECT_LT(ships.size(), gm.get_ships().size() - 10);
	EXPECT_GT(boats.size(), 10u);
	EXPECT_LT(boats.size(), gm.get_submarines().size() - 10);
	// And one by one, as the map and the AI ask.
	for (const ship* t : gm.get_ships())
		EXPECT_EQ(seen_by_reading(*t), eyes().is_detected(&gm, observer.get(), t)) << what[t];
	for (const submarine* t : gm.get_submarines())
		EXPECT_EQ(seen_by_reading(*t), eyes().is_detected(&gm, observer.get(), t)) << what[t];
}

TEST_F(sensor_bounds, the_radars_list_is_the_list_of_the_full_readings_with_the_same_draws)
{
	// Only a boat all but under shows so little that the echo meets the threshold within the
	// range; everything else is found up to the range and not beyond.
	const unsigned seed = 4711;
	std::srand(seed);
	std::vector<float> thresholds(64);
	for (float& t : thresholds)
		t = sensor::random_threshold();
	for (const double f : around) {
		auto* t = make<ship_fixture::on_model<ship>>("ships", "libertyship1941");
		place(*t, 90, radar_range_m * f);
		gm.spawn_ship(t);
	}
	// The ships draw first.
	std::size_t i = std::size(around);
	const extreme_aspects at = aspects_of_extremes(ship_fixture::shared_model("submarine_VIIc"));
	for (const double aspect : {at.least, at.greatest})
		for (const double f : around) {
			auto* t = make<ship_fixture::on_model<submarine>>("submarines", "submarine_VIIc");
			t->manipulate_position(vector3t<double>(0, 0, -9.999));
			place(*t, aspect, 1000);
			// The echo falls with the fourth power of the distance.
			const double turn = radar_range_m * std::pow(reading(*t) / thresholds[i++], 0.25);
			place(*t, aspect, std::min(turn, radar_range_m) * f);
			gm.spawn_submarine(t);
		}

	// The radar draws for every vessel in the list's order.
	std::vector<ship*> ships;
	std::vector<submarine*> boats;
	i = 0;
	for (ship* t : gm.get_ships())
		if (echoed_by_reading(*t, thresholds[i++]))
			ships.push_back(t);
	for (submarine* t : gm.get_submarines())
		if (echoed_by_reading(*t, thresholds[i++]))
			boats.push_back(t);
	std::srand(seed);
	EXPECT_EQ(ships, gm.radar_ships(observer.get()));
	EXPECT_EQ(boats, gm.radar_submarines(observer.get()));
	EXPECT_EQ(4u, ships.size()) << "up to the range, not beyond";
	EXPECT_GT(boats.size(), 2u);
	EXPECT_LT(boats.size(), gm.get_submarines().size() - 2);
	EXPECT_EQ(thresholds[i], sensor::random_threshold()) << "a threshold drawn for every vessel";
}

// A ship whose heading the test sets without turning the hull.
class turned_ship : public ship_fixture::on_model<ship>
{
public:
	using on_model::on_model;
	using ship::heading;
};

TEST_F(sensor_bounds, a_target_whose_heading_is_not_finite_is_read_and_throws_as_before)
{
	const xml_elem spec = files.root("nan.data", ship_fixture::spec_without_model("ships", "libertyship1941"));
	auto* t = new turned_ship(gm, spec, ship_fixture::shared_model("libertyship1941"));
	gm.spawn_ship(t);
	t->manipulate_position(vector3t<double>(0, 5000, 0));
	t->heading = angle(std::nan(""));
	EXPECT_THROW(eyes().is_detected(&gm, observer.get(), t), std::invalid_argument);
	EXPECT_THROW(observer->get_sensor(sea_object::radar_system)->is_detected(&gm, observer.get(), t),
		     std::invalid_argument);
}

}
