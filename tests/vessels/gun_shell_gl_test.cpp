// Shells, depth charges and firing with real models: the shell's hits through a hull's
// voxels, its splash, the charge's sinking and explosion, and the fire status codes of
// ships whose barrels send shells away.
#include "vessels/gun_shell.h"

#include "shell_fixture.h"

#include "foundation/error.h"
#include "math/random_generator.h"
#include "ocean/particle.h"
#include "vessels/depth_charge.h"
#include "vessels/ship_guns.h"
#include "vessels/water_splash.h"
#include "world/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using shell_fixture::weapons_test;

// Exposes the protected start and end of the shell's path, so a test can set any segment directly
// before calling check_collision.
class probe_shell : public gun_shell
{
public:
	using gun_shell::gun_shell;
	using gun_shell::oldpos;
	using gun_shell::position;
};

// Counts the events of type E or any type derived from it, since dynamic_cast gives a non-null
// pointer for both; each match adds the bool's 1.
template <class E>
unsigned count_events(game& gm)
{
	unsigned n = 0;
	for (const event* e : gm.get_events())
		n += dynamic_cast<const E*>(e) != nullptr;
	return n;
}

// Returns the latest matching event in list order, or null when there is none.
template <class E>
const E* last_event(game& gm)
{
	const E* found = nullptr;
	for (const event* e : gm.get_events())
		if (auto* k = dynamic_cast<const E*>(e))
			found = k;
	return found;
}

using weapon = weapons_test;

TEST_F(weapon, a_fired_shell_flies_along_its_bearing_from_a_tenth_of_a_second_ahead)
{
	// Bearing 90 is due east (+x), elevation 30°, speed 500 m/s, damage 40. The expected
	// components are h ≈ 433.0 and v = 250, so after the tenth of a second x ≈ 143.3 and z = 29.
	probe_shell s(*gm, vector3t<double>(100, 200, 4), angle(90), angle(30), 500, 40);
	const double h = 500 * std::cos(M_PI / 6), v = 500 * std::sin(M_PI / 6);
	EXPECT_NEAR(h, s.get_velocity().x, 0.02) << "due east";
	EXPECT_NEAR(0.0, s.get_velocity().y, 0.02);
	EXPECT_NEAR(v, s.get_velocity().z, 0.02);
	EXPECT_NEAR(100 + 0.1 * h, s.get_pos().x, 0.01);
	EXPECT_NEAR(4 + 0.1 * v, s.get_pos().z, 0.01);
	EXPECT_EQ(s.get_pos(), s.oldpos) << "its first step has no path to test";
	// The mass is expected to be 20 whatever the speed or damage passed in.
	EXPECT_EQ(20.0, s.get_mass());
	EXPECT_EQ(40.0, s.damage());
	s.simulate(0.1);
	EXPECT_TRUE(s.is_alive());
	// After 0.1 s the vertical speed is 250 − 0.98 ≈ 249.02 m/s with no drag term, and the shell
	// does not turn.
	EXPECT_NEAR(v - 9.806 * 0.1, s.get_velocity().z, 0.02) << "gravity alone";
	EXPECT_NEAR(0.0, s.get_turn_velocity(), 1e-12);
}

TEST_F(weapon, shells_across_a_hull_hit_the_first_voxel_of_their_path)
{
	using namespace shell_fixture;
	// A generator apart from the game's own gives the same shot paths in every run, whatever the
	// game draws while handling hits.
	random_generator draw(1942);
	unsigned hits = 0, misses = 0, sunk = 0, burning = 0;
	for (int shot = 0; shot < 60; ++shot) {
		// Each shot starts from an empty ship list and event list, so the counts below belong to
		// this shot alone.
		gm->ship_list().clear();
		gm->get_events().clear();
		// The hit sinks the ship when the top bit of the game's next draw is clear; seeds
		// spread over a wide range give both outcomes.
		gm->get_random_generator().set_seed(unsigned(shot) * 100u);
		// The hull lies with its bow to the east: body x points south.
		ship& target = add_target(vector3t<double>(1000, 2000, 0), 90);
		// With the heading at 90 the body frame maps to the world as (bx, by) → (1000 + by, 2000 −
		// bx), matching the comment above.
		auto world = [](double bx, double by, double bz) { return vector3t<double>(1000 + by, 2000 - bx, bz); };
		// Body y is drawn from −9.5 to 9.5 and body z from −7.5 to 1.5, so some paths run below
		// the surface.
		const double by = -9.5 + 19.0 * draw.rndf(), bz = -7.5 + 9.0 * draw.rndf();
		probe_shell s(*gm, vector3t<double>(0, 0, 500), angle(0), angle(0), 100, 10);
		// Across the hull from its port side: body x from -30 to +30.
		s.oldpos = world(-30, by, bz);
		s.position = world(30, by, bz);
		s.check_collision();

		// These are the fixture's grid cells for this y and z; the path crosses both x cells.
		const int iy = int((by - box_min_y) / cell_y), iz = int((bz - box_min_z) / cell_z);
		// A miss happens when neither x cell at this y and z is occupied.
		if (!cell_inside(0, iy, iz) && !cell_inside(1, iy, iz)) {
			EXPECT_EQ(0u, count_events<event_shell_explosion>(*gm)) << "between voxels at y " << by << " z " << bz;
			// It flies on, or into the sea where its path ends below the surface.
			EXPECT_EQ(bz < 0, count_events<event_shell_splash>(*gm) == 1) << bz;
			// A missed shell stays alive only when its path ends at or above the surface.
			EXPECT_EQ(bz >= 0, s.is_alive()) << bz;
			++misses;
			continue;
		}
		++hits;
		ASSERT_FALSE(s.is_alive()) << "y " << by << " z " << bz;
		// The path is sampled at the box's edge (x -2) and every 0.4 m after it; the first
		// sample in the x = 0..2 half lies on x = 0.
		const double hit_x = cell_inside(0, iy, iz) ? -2.0 : 0.0;
		EXPECT_NEAR(0.0, (s.get_pos() - world(hit_x, by, bz)).length(), 1e-3) << "y " << by << " z " << bz;
		ASSERT_EQ(1u, count_events<event_shell_explosion>(*gm));
		EXPECT_EQ(0u, count_events<event_shell_splash>(*gm)) << "no water test after a hit";
		EXPECT_EQ(s.get_pos(), last_event<event_shell_explosion>(*gm)->pos);
		// Either the hit sank the ship or it set it on fire, never both.
		const bool was_sunk = count_events<event_ship_sunk>(*gm) == 1;
		// Exactly one of the two must hold: a sunk ship without fire, or a fire without sinking.
		EXPECT_NE(was_sunk, target.get_fire() != nullptr);
		sunk += was_sunk;
		burning += !was_sunk;
	}
	// These lower bounds make the 60 shots cover hits, misses, sinkings and fires together.
	EXPECT_GT(hits, 20u);
	EXPECT_GT(misses, 3u);
	EXPECT_GT(sunk, 0u);
	EXPECT_GT(burning, 0u);
}

TEST_F(weapon, a_shell_that_hits_the_players_own_vessel_tells_him_first)
{
	// Both hulls lie with their bows east, so the same body-frame path applies to each.
	ship& other = add_target(vector3t<double>(1000, 2000, 0), 90);
	ship& own = add_target(vector3t<double>(-1000, 2000, 0), 90);
	gm->set_player(&own);
	for (ship* target : {&other, &own}) {
		gm->get_events().clear();
		// Across the hull from its port side through the occupied lowest stern cell.
		const vector3t<double> p = target->get_pos();
		// Body y −7.5 (x = p.x − 7.5) and z −5.5 aim at the lowest stern cell. Body x runs along
		// −world y, so y = p.y − bx.
		auto world = [&](double bx) { return vector3t<double>(p.x - 7.5, p.y - bx, -5.5); };
		probe_shell s(*gm, vector3t<double>(0, 0, 500), angle(0), angle(0), 100, 10);
		s.oldpos = world(-30);
		s.position = world(30);
		s.check_collision();
		ASSERT_FALSE(s.is_alive());
		const bool own_hit = target == &own;
		EXPECT_EQ(own_hit ? 1u : 0u, count_events<event_shell_hit_own_vessel>(*gm));
		EXPECT_EQ(1u, count_events<event_shell_explosion>(*gm)) << "heard either way";
		if (own_hit) {
			// The own-vessel event must be at the front of the event list.
			EXPECT_NE(nullptr, dynamic_cast<const event_shell_hit_own_vessel*>(gm->get_events().front()))
				<< "told before the sinking or the explosion";
		}
	}
}

TEST_F(weapon, a_shell_below_ten_metres_under_the_surface_splashes)
{
	probe_shell s(*gm, vector3t<double>(0, 0, 500), angle(0), angle(0), 100, 10);
	// This segment from z 12 to 11 stays above the water, so nothing happens.
	s.oldpos = vector3t<double>(50, 60, 12);
	s.position = vector3t<double>(55, 60, 11);
	s.check_collision();
	EXPECT_TRUE(s.is_alive()) << "above the water";
	s.oldpos = vector3t<double>(50, 60, 3);
	// The path from z 3 to −0.5 crosses the surface.
	s.position = vector3t<double>(55, 60, -0.5);
	s.check_collision();
	EXPECT_FALSE(s.is_alive());
	EXPECT_EQ(0.0, s.get_pos().z) << "moved up to the surface";
	ASSERT_EQ(1u, gm->get_water_splashes().size());
	const water_splash& splash = *gm->get_water_splashes()[0];
	EXPECT_EQ(-0.5, splash.get_pos().z) << "the splash starts where the shell went in";
	// The lifetime is 0.25 + √(25/9.806) ≈ 1.847 s.
	EXPECT_NEAR(0.25 + std::sqrt(25 / 9.806), splash.get_lifetime(), 1e-12);
	ASSERT_EQ(1u, count_events<event_shell_splash>(*gm));
	EXPECT_EQ(s.get_pos(), last_event<event_shell_splash>(*gm)->pos);
}

TEST_F(weapon, a_depth_charge_sinks_at_4_ms_at_most_and_goes_off_at_its_depth)
{
	// Explosion depth 100 m; dropped from the surface at (30, 40).
	auto* dc = new depth_charge(*gm, 100, vector3t<double>(30, 40, 0));
	gm->spawn_depth_charge(dc);
	ASSERT_EQ(1u, count_events<event_depth_charge_in_water>(*gm));
	gm->get_events().clear();
	const double dt = 0.05;
	dc->simulate(dt);
	// The first step from rest is free fall: vz = −9.806 · 0.05 ≈ −0.49 m/s.
	EXPECT_NEAR(-9.806 * dt, dc->get_velocity().z, 1e-9) << "falls freely from rest";
	double fastest = 0;
	int steps = 1;
	// Every step begins above −100 m. The 2000-step bound ends the loop if the charge never goes
	// off.
	while (dc->is_alive()) {
		const double z_before = dc->get_pos().z;
		EXPECT_GE(z_before, -100.0) << "not yet gone off";
		dc->simulate(dt);
		fastest = std::max(fastest, -dc->get_velocity().z);
		ASSERT_LT(++steps, 2000);
	}
	EXPECT_LT(dc->get_pos().z, -100.0) << "goes off in the step that ends below its depth";
	EXPECT_LE(fastest, 4.0);
	EXPECT_NEAR(4.0, fastest, 1e-3) << "the steady sinking speed";
	ASSERT_EQ(1u, count_events<event_depth_charge_exploding>(*gm));
	ASSERT_EQ(1u, gm->get_water_splashes().size());
	// The splash is placed at the charge's x and y on the surface, not at the depth where it
	// exploded.
	EXPECT_EQ(vector3t<double>(30, 40, 0), gm->get_water_splashes()[0]->get_pos()) << "on the surface above";
	EXPECT_THROW(dc->simulate(dt), sea_object::is_dead_exception);

	// A saved charge keeps its depth.
	auto* again = new depth_charge(*gm, 33, vector3t<double>(1, 2, -3));
	gm->spawn_depth_charge(again);
	xml_elem root = files.fresh("dc.xml", "depth_charge");
	again->save(root);
	// A default-built charge gets its depth and position only from the saved element.
	depth_charge loaded(*gm);
	loaded.load(root);
	EXPECT_EQ(33.0, loaded.get_explosion_depth());
	EXPECT_EQ(vector3t<double>(1, 2, -3), loaded.get_pos());
}

// A saved charge or shell whose own values it cannot work with is refused naming its file: a
// depth that is no number is never passed, and a hit hands its damage over as whole points.
TEST_F(weapon, saved_charges_and_shells_with_unusable_values_are_refused_naming_the_file)
{
	// A valid body state shared by every case, so only the values after it decide acceptance.
	const std::string state =
		"<state><position x=\"0\" y=\"0\" z=\"-5\"/><orientation s=\"1\" x=\"0\" y=\"0\" z=\"0\"/>"
		"<linear_momentum x=\"0\" y=\"0\" z=\"0\"/><angular_momentum x=\"0\" y=\"0\" z=\"0\"/></state>"
		"<target value=\"0\"/>";
	const std::string from = "<oldpos x=\"0\" y=\"0\" z=\"0\"/>";
	struct saved_case
	{
		bool shell;
		std::string values;
		bool refused;
	};
	// Depths that are NaN or infinite are refused. Shells are refused when the start of the path
	// is not finite, or when the damage is negative, NaN or far beyond any whole-number range.
	const saved_case cases[] = {
		{false, "<explosion_depth value=\"30\"/>", false},
		{false, "<explosion_depth value=\"nan\"/>", true},
		{false, "<explosion_depth value=\"-inf\"/>", true},
		{true, from + "<damage_amount value=\"40\"/>", false},
		{true, "<oldpos x=\"0\" y=\"nan\" z=\"0\"/><damage_amount value=\"40\"/>", true},
		{true, "<oldpos x=\"inf\" y=\"0\" z=\"0\"/><damage_amount value=\"40\"/>", true},
		{true, from + "<damage_amount value=\"-40\"/>", true},
		{true, from + "<damage_amount value=\"1e300\"/>", true},
		{true, from + "<damage_amount value=\"nan\"/>", true},
	};
	unsigned n = 0;
	for (const saved_case& c : cases) {
		const char* kind = c.shell ? "gun_shell" : "depth_charge";
		// Each case is written to its own file name so the error text can be matched to it.
		const std::string name = "saved" + std::to_string(++n) + ".xml";
		const xml_elem root =
			files.root(name, std::string("<") + kind + ">" + state + c.values + "</" + kind + ">");
		// Loading goes through the sea_object base, as it would for any saved object.
		std::unique_ptr<sea_object> o;
		if (c.shell)
			o = std::make_unique<gun_shell>(*gm);
		else
			o = std::make_unique<depth_charge>(*gm);
		try {
			o->load(root);
			EXPECT_FALSE(c.refused) << c.values << " accepted";
		} catch (const xml_error& e) {
			EXPECT_TRUE(c.refused) << c.values << ": " << e.what();
			// The refusal must name the file being read.
			EXPECT_NE(std::string::npos, std::string(e.what()).find(name)) << e.what();
		}
	}
}

TEST_F(weapon, shots_are_announced_by_calibre)
{
	struct calibre_case
	{
		double calibre;
		const char* sound;
	};
	// The boundaries are that 120 still counts as a deck gun, 120.5 up to 200 is medium, and 203
	// is big.
	for (const calibre_case& c : {calibre_case{88, "deck-gun-fire"}, calibre_case{120, "deck-gun-fire"},
				      calibre_case{120.5, "medium-gun-fire"}, calibre_case{200, "medium-gun-fire"},
				      calibre_case{203, "big-gun-fire"}}) {
		gm->get_events().clear();
		gm->spawn_gun_shell(new gun_shell(*gm, vector3t<double>(0, 0, 4), angle(0), angle(10), 300, 1), c.calibre);
		// Spawning a shell posts exactly one event, carrying the sound for its calibre.
		ASSERT_EQ(1u, gm->get_events().size());
		const auto* e = dynamic_cast<const positioned_event*>(gm->get_events().front());
		ASSERT_NE(nullptr, e);
		EXPECT_STREQ(c.sound, e->sound_effect) << c.calibre;
	}
}

// Two turrets of two barrels (the second turret never gets a crew); the fire status of each
// situation and the shells that left.
TEST_F(weapon, the_fire_status_tells_the_last_obstacle_and_ready_barrels_fire)
{
	// Every turret has velocity 350, a 40° maximum elevation, a 350–10° blind sector across the
	// bow, and 1 s to man.
	auto turret = [](unsigned barrels, unsigned shells) {
		return "<turret barrels=\"" + std::to_string(barrels) + "\" shell_capacity=\"" + std::to_string(shells) +
		       "\" initial_velocity=\"350\" max_declination=\"-10\" max_inclination=\"40\" time_to_man=\"1\" "
		       "time_to_unman=\"1\" shell_damage=\"20\" exclusion_radius_start=\"350\" "
		       "exclusion_radius_end=\"10\" calibre=\"105\"/>";
	};
	// After 11 steps of 0.1 s, which is longer than time_to_man, the first turret has its crew.
	auto make = [&](const std::string& turrets) -> probe<ship>& {
		auto* s = new probe<ship>(*gm, files.root("gunship" + std::to_string(++targets) + ".data",
							  vessel_spec("warship", "", "<tonnage value=\"1000\"/><gun_turrets>" + turrets +
											    "</gun_turrets>")));
		// The ship joins the game's list so its shells and events are recorded there.
		gm->ship_list().push_back(s);
		EXPECT_TRUE(s->man_guns());
		for (int i = 0; i < 11; ++i)
			s->simulate(0.1);
		EXPECT_TRUE(s->is_gun_manned());
		return *s;
	};
	// Bearing 90 lies outside the blind sector across the bow.
	const vector2t<double> abeam(3000, 0);	// due east, 90 degrees to starboard

	probe<ship>& two = make(turret(2, 10) + turret(2, 10));
	// The first turret fires both barrels, but the status names the second turret's lack of crew,
	// since the last obstacle found is reported.
	EXPECT_EQ(gun_unmanned, two.fire_shell_at(abeam)) << "the second turret has no crew";
	ASSERT_EQ(2u, gm->get_gun_shells().size()) << "both barrels of the first turret fired";
	// 20 shells less 2 fired.
	EXPECT_EQ(18u, two.num_shells_remaining());
	EXPECT_EQ(2u, count_events<event_gunfire_light>(*gm));
	const ship::gun_barrel& b = two.get_gun_turrets().front().barrels.front();
	EXPECT_EQ(5.0, b.load_time_remaining);
	EXPECT_NEAR(90.0, b.last_azimuth.value(), 1e-9);
	angle expected;
	ASSERT_TRUE(ship::calculate_gun_angle(3000, expected, 350));
	// The elevation must equal the table's angle for 3000 m at 350 m/s exactly.
	EXPECT_EQ(expected.raw(), b.last_elevation.raw());
	const gun_shell& shot = *gm->get_gun_shells()[0];
	EXPECT_GT(shot.get_velocity().x, 0.0);
	EXPECT_NEAR(0.0, shot.get_velocity().y, 1e-6 * shot.get_velocity().length());
	// The elevation seen in the shell's velocity matches the aimed angle to within 1e-3°.
	EXPECT_NEAR(expected.raw(), std::atan2(shot.get_velocity().z, shot.get_velocity().x) * 180 / M_PI, 1e-3);

	// The first turret is now reloading and the second is still unmanned, and the later turret's
	// reason is reported.
	EXPECT_EQ(gun_unmanned, two.fire_shell_at(abeam)) << "the later turret's reason wins";
	probe<ship>& one = make(turret(2, 10));
	EXPECT_EQ(gun_fired, one.fire_shell_at(abeam));
	EXPECT_EQ(gun_reloading, one.fire_shell_at(abeam));
	EXPECT_EQ(4u, gm->get_gun_shells().size());
	// One barrel reloading: the ready one after it holds its fire.
	one.simulate(0.1);
	// The const_cast lets the test make barrel 1 ready while barrel 0 is still reloading.
	auto& barrels = const_cast<std::vector<ship::gun_barrel>&>(one.get_gun_turrets().front().barrels);
	barrels[1].load_time_remaining = 0;
	// No shell leaves: the reloading barrel ahead of the ready one decides the status.
	EXPECT_EQ(gun_reloading, one.fire_shell_at(abeam));
	EXPECT_EQ(4u, gm->get_gun_shells().size());
	EXPECT_EQ(gun_out_of_range, one.fire_shell_at(vector2t<double>(one.max_gun_range() + 1, 0)))
		<< "a later barrel finds the target out of range";

	// One shell for two barrels gives one shot, 5 shells in all, and then gun_no_shells.
	probe<ship>& last = make(turret(2, 1));
	EXPECT_EQ(gun_fired, last.fire_shell_at(abeam));
	EXPECT_EQ(0u, last.num_shells_remaining()) << "one shell, two barrels: one shot";
	EXPECT_EQ(5u, gm->get_gun_shells().size());
	EXPECT_EQ(gun_no_shells, last.fire_shell_at(abeam));
}

}
