// The historical missions against the world they are played in: what each briefing says of
// the coast, the moon and the boat's depth holds in the game's terrain, sky and boats.

#include "foundation/datadirs.h"
#include "foundation/xml.h"
#include "land/terrain.h"
#include "support/suite_setup.h"
#include "support/world_fixture.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

/// What a test reads of one mission file.
struct mission_file
{
	std::string name;	// file name without ".xml"
	std::string briefing;	// the English long description
	std::string clouds;	// the weather's sky
	double time = 0.0;	// s, game time of the start
	struct vessel
	{
		std::string type;
		vector3t<double> pos;
	};
	vessel boat;
	std::vector<vessel> ships;
	std::vector<vector2t<double>> routes;	// every waypoint of every ship
};

std::vector<mission_file> read_missions()
{
	std::vector<mission_file> missions;
	for (const auto& entry : std::filesystem::directory_iterator(get_data_dir() + "missions/")) {
		if (entry.path().extension() != ".xml")
			continue;
		xml_doc doc(entry.path().string());
		doc.load();
		const xml_elem root = doc.first_child();
		mission_file m;
		m.name = entry.path().stem().string();
		for (auto it = root.child("description").iterate("long"); !it.end(); it.next())
			if (it.elem().attr("lang") == "en")
				m.briefing = it.elem().child_text();
		m.clouds = root.child("weather").attr("clouds");
		date d;
		d.load(root.child("state"));
		m.time = d.get_linear_time();
		auto vessel_of = [](const xml_elem& e) {
			return mission_file::vessel{e.attr("type"), vector3t<double>(e.attrf("x"), e.attrf("y"), e.attrf("z"))};
		};
		m.boat = vessel_of(root.child("submarines").child("submarine"));
		for (auto it = root.child("ships").iterate("ship"); !it.end(); it.next()) {
			m.ships.push_back(vessel_of(it.elem()));
			for (auto w = it.elem().iterate("waypoint"); !w.end(); w.next())
				m.routes.push_back(w.elem().attrv2());
		}
		missions.push_back(m);
	}
	return missions;
}

class missions_data : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setup.run([] {
			set_data_dir(KELVANE_TEST_DATA_DIR);
			const std::string dir = get_data_dir() + "maps/terrain/";
			land = new terrain<short>(dir + "terrain.xml", dir, 11, [] { return 0u; });
			missions = new std::vector<mission_file>(read_missions());
		});
	}
	static void TearDownTestSuite()
	{
		delete land;
		delete missions;
		land = nullptr;
		missions = nullptr;
	}
	void SetUp() override
	{
		setup.check();
		if (HasFatalFailure())
			return;
		set_data_dir(KELVANE_TEST_DATA_DIR);
		ASSERT_GE(missions->size(), 10u);
	}

	// The terrain's heights on its coarsest level, whose samples lie 1024 m apart.
	static constexpr int detail = 10;
	static double sample_m() { return std::ldexp(land->get_sample_spacing(), detail); }
	static float height_at(const vector2t<double>& p)
	{
		const vector2t<int> s(int(std::lround(p.x / sample_m())), int(std::lround(p.y / sample_m())));
		return land->generate_patch(detail, s, {1, 1}).at(0, 0);
	}
	/// The distance from p to the nearest land sample within `radius`, else infinity.
	static double land_within(const vector2t<double>& p, double radius)
	{
		const int r = int(std::ceil(radius / sample_m()));
		const vector2t<int> centre(int(std::lround(p.x / sample_m())), int(std::lround(p.y / sample_m())));
		const bivector<float> patch = land->generate_patch(detail, centre - vector2t<int>(r, r), {2 * r + 1, 2 * r + 1});
		double nearest = INFINITY;
		for (int y = 0; y <= 2 * r; ++y)
			for (int x = 0; x <= 2 * r; ++x)
				if (patch.at(x, y) > 0.0f)
					nearest = std::min(nearest, std::hypot(x - r, y - r) * sample_m());
		return nearest <= radius ? nearest : INFINITY;
	}

	static terrain<short>* land;
	static std::vector<mission_file>* missions;
	static suite_setup setup;
};

terrain<short>* missions_data::land = nullptr;
std::vector<mission_file>* missions_data::missions = nullptr;
suite_setup missions_data::setup;

TEST_F(missions_data, every_vessel_and_route_lies_at_sea_and_a_coastal_convoy_near_its_coast)
{
	for (const mission_file& m : *missions) {
		SCOPED_TRACE(m.name);
		// A boat under water has the sea floor below it.
		EXPECT_LT(height_at(m.boat.pos.xy()), std::min(0.0f, float(m.boat.pos.z)));
		for (const mission_file::vessel& v : m.ships)
			EXPECT_LT(height_at(v.pos.xy()), 0.0f) << v.type;
		for (const vector2t<double>& w : m.routes)
			EXPECT_LT(height_at(w), 0.0f) << "waypoint " << w.x << " " << w.y;
	}
	// A convoy the briefing sends along a coast has that coast in reach of its escort's guns.
	const struct
	{
		const char* mission;
		double km;
	} coastal[] = {{"northsea_1939", 25.0}};
	for (const auto& c : coastal)
		for (const mission_file& m : *missions)
			if (m.name == c.mission) {
				EXPECT_NE(m.briefing.find("along the"), std::string::npos) << m.name;
				EXPECT_LT(land_within(m.ships.front().pos.xy(), c.km * 1000.0), c.km * 1000.0) << m.name;
			}
}

TEST_F(missions_data, the_moon_stands_where_the_weather_puts_it)
{
	test_game gm;
	unsigned told = 0;
	for (const mission_file& m : *missions) {
		SCOPED_TRACE(m.name + ": " + m.clouds);
		if (m.clouds.find("moon") == std::string::npos)
			continue;
		++told;
		gm.set_time(m.time);
		const double moon_z = gm.compute_moon_pos(m.boat.pos).z;
		if (m.clouds.find("no moon") != std::string::npos)
			EXPECT_LT(moon_z, 0.0);
		else
			EXPECT_GT(moon_z, 0.0);
	}
	EXPECT_GE(told, 2u);
}

TEST_F(missions_data, a_boat_briefed_at_periscope_depth_can_raise_its_periscope)
{
	data_file_handler::create_instance(new data_file_handler());
	unsigned told = 0;
	for (const mission_file& m : *missions) {
		if (m.briefing.find("periscope depth") == std::string::npos)
			continue;
		SCOPED_TRACE(m.name);
		++told;
		xml_doc spec(data_file_handler::instance().get_filename(m.boat.type));
		spec.load();
		const double scope_depth = spec.first_child().child("depths").attrf("scope");
		EXPECT_LT(m.boat.pos.z, 0.0) << "under water";
		EXPECT_LE(-m.boat.pos.z, scope_depth) << m.boat.type;
	}
	EXPECT_GE(told, 3u);
	data_file_handler::create_instance(nullptr);
}

}
