// The submarine: its specification and the seven boats' files, floating and diving on their
// models, the tubes, the battery, depth-charge damage and the saved state.
#include "vessels/submarine.h"

#include "ship_fixture.h"

#include "foundation/date.h"
#include "foundation/error.h"
#include "foundation/log.h"
#include "foundation/xml.h"
#include "math/rnd.h"
#include "render/picture_fixture.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"
#include "world/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads a whole file into a string; a path that cannot be opened gives an empty string.
std::string sub_read_text(const std::string& path)
{
	std::ifstream in(path);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

std::string boat_file(const std::string& name)
{
	// `KELVANE_TEST_DATA_DIR` must end in a slash, since "objects/..." is appended to it directly.
	return sub_read_text(std::string(KELVANE_TEST_DATA_DIR) + "objects/submarines/" + name + ".data");
}

// The specification without its model name, so that nothing is uploaded; the test attaches
// the model read without OpenGL.
std::string boat_spec_without_model(std::string text)
{
	// The search includes the leading space, and 12 is the length of ` modelname="`, so the search
	// for the closing quote starts inside the value and the erase removes everything from the
	// space through that quote. Only the first such attribute goes; text without one comes back
	// unchanged.
	const std::size_t at = text.find(" modelname=\"");
	if (at != std::string::npos)
		text.erase(at, text.find('"', at + 12) + 1 - at);
	return text;
}

const std::vector<std::string>& boat_names()
{
	// Seven types; tests that keep boats in a vector index this list in parallel with it, so its
	// order matters.
	static const std::vector<std::string> names = {"submarine_VIIc", "submarine_IXc40", "submarine_XXI", "submarine_IIa",
						       "submarine_IIb", "submarine_IIc", "submarine_IId"};
	return names;
}

// A submarine on its model, with its state open to the tests.
class boat : public submarine
{
public:
	// With no model the boat stays as the `submarine` constructor left it. With one, the size
	// comes from the model's bounding box and the inertia tensor is the base mesh's tensor scaled
	// by the mass the base constructor already read from the specification, followed by its
	// inverse. Then the model parts are set up and the two dive planes are found by object name.
	boat(game& gm, const xml_elem& spec, model* m) : submarine(gm, spec)
	{
		if (!m)
			return;
		mymodel = m;
		size3d = m->get_max() - m->get_min();
		inertia_tensor = m->get_base_mesh().inertia_tensor * mass;
		inertia_tensor_inv = inertia_tensor.inverse();
		init_model_parts();
		bow_plane_object = m->get_object_id_by_name("diveplane_1");
		stern_plane_object = m->get_object_id_by_name("diveplane_2");
	}
	// Skin layout requests are ignored, so a boat built here loads no skins.
	void set_skin_layout(const std::string&) override {}

	double trim_deg() const
	{
		// Rotates the boat's forward axis (0,1,0) into the world; its z component is the sine of
		// the pitch, so 0 is level and a positive value means bow up, in degrees.
		return std::asin(orientation.rotate(vector3t<double>(0, 1, 0)).z) * 180.0 / std::numbers::pi;
	}
	// The keel's world height is `position.z` plus the base mesh's lowest z, and negating it gives
	// the depth below the surface at 0: position.z 0 with min.z -4.8 gives 4.8 m.
	double draught() const { return -(position.z + mymodel->get_base_mesh().min.z); }

	using submarine::battery_level;
	using submarine::bow_depth_rudder;
	using submarine::stern_depth_rudder;
	using submarine::damage_status;
	using submarine::dive_state;
	using submarine::electric_engine;
	using submarine::position;
	using submarine::stored_torpedoes;
	using submarine::tanks;
	using submarine::TDC;
	using submarine::flooding;
};

// The boats' game, whose equipment date a test sets.
class dated_game : public ship_fixture::ship_game
{
public:
	// Writes the game's `equipment_date`, which decides what torpedoes a loaded file may put
	// aboard.
	void set_equipment_date(const date& d) { equipment_date = d; }
};

// A fresh fixture per test: its own file folder and game, with `nr` making each generated file
// name unique.
class submarine_test : public ::testing::Test
{
protected:
	// A boat of the data folder, spawned into the game (with its model unless `bare`).
	boat& make(const std::string& name, bool bare = false)
	{
		// Adding the counter to the name gives two boats of the same type separate specification
		// files.
		const xml_elem spec = files.root(name + std::to_string(nr++) + ".data", boat_spec_without_model(boat_file(name)));
		// The boat is created with `new` and handed to `spawn_submarine`; the fixture keeps only a
		// reference to it.
		auto* b = new boat(gm, spec, bare ? nullptr : &ship_fixture::shared_model(name));
		gm.spawn_submarine(b);
		// The game's light needs a player; the first boat is it.
		if (!gm.get_player())
			gm.set_player(b);
		return *b;
	}
	// A boat of a hand-written specification without model.
	boat& make_text(const std::string& inner, const std::string& name = "probe.data")
	{
		// A plain probe submarine specification; the given elements go in before its `<depths`, so
		// they are read in place of the plain ones.
		std::string text = vessel_spec("submarine", "", "", "probe");
		// Before the plain submarine elements, so that the ones given here are read.
		text.insert(text.find("<depths"), inner);
		const xml_elem spec = files.root(name, text);
		auto* b = new boat(gm, spec, nullptr);
		gm.spawn_submarine(b);
		// The game's light needs a player; the first boat is it.
		if (!gm.get_player())
			gm.set_player(b);
		return *b;
	}
	// Advances the game by `seconds` through the shared fixture's runner.
	void run(double seconds) { ship_fixture::run_game(gm, seconds); }
	// The torpedoes' files without their models (which need OpenGL), in a data folder of
	// their own at the same places, made the data folder; returns the program's to go back to.
	std::string use_torpedoes_without_models()
	{
		// Remembers the program's data folder, which the caller must restore with `set_data_dir`
		// once its launch is done.
		const std::string program_data = get_data_dir();
		// Mirrors the "objects/torpedoes" layout inside the test folder, so that torpedo paths
		// still resolve under the new data folder.
		std::filesystem::create_directories(files.folder.path("data/objects/torpedoes"));
		// Only the ".data" files are copied, each with its model name removed.
		for (const auto& f : std::filesystem::directory_iterator(program_data + "objects/torpedoes"))
			if (f.path().extension() == ".data") {
				std::ofstream out(files.folder.path("data/objects/torpedoes/" + f.path().filename().string()));
				std::string text = boat_spec_without_model(sub_read_text(f.path().string()));
				// Without a model a torpedo needs its mass given (a G7a weighs 1.5 t).
				const std::size_t d = text.find("<description");
				// A mass goes in only where there is a description to insert it before and no mass
				// is given yet.
				if (d != std::string::npos && text.find("<mass") == std::string::npos)
					text.insert(d, "<mass value=\"1500\"/>");
				out << text;
			}
		// From here on, every torpedo file is read from the copies.
		set_data_dir(files.folder.path("data/"));
		return program_data;
	}
	template <class P>
	bool run_until(double seconds, P pred)
	{
		// Runs the game until `pred` holds or `seconds` pass, returning whether it held.
		return ship_fixture::run_game_until(gm, seconds, pred);
	}
	// Events of a kind in the last step.
	template <class E>
	unsigned count_events()
	{
		// Counts the events of the last step whose dynamic type is `E`.
		unsigned n = 0;
		for (const event* e : gm.get_events())
			n += dynamic_cast<const E*>(e) != nullptr;
		return n;
	}

	// Holds the specification files and saved states each test writes.
	xml_files files;
	dated_game gm;
	// Counts the boats made through `make`; it also spaces boats apart in some tests.
	unsigned nr = 0;
};

// Twelve places: 4 bow tubes, 1 stern tube, 4 bow reserves, 1 stern reserve and one of each deck
// reserve, at indices 0 to 11, with a transfer time for each segment between them.
const std::string tubes_4_1_4_1_1_1 =
	"<torpedoes><tubes bow=\"4\" stern=\"1\" bowreserve=\"4\" sternreserve=\"1\" bowdeckreserve=\"1\" "
	"sterndeckreserve=\"1\"/><transfertimes bow=\"10\" stern=\"20\" bowdeck=\"40\" sterndeck=\"80\" "
	"bowsterndeck=\"160\"/></torpedoes>";

}

// ---- specification

TEST_F(submarine_test, the_seven_boats_read_their_historical_figures)
{
	struct row
	{
		const char* name;
		unsigned torpedoes, bow, stern;
		double surfaced_kn, submerged_kn, alarm_m;
	};
	// Torpedo places, bow and stern tubes, surfaced and submerged speeds in knots, and alarm depth
	// in metres for each type.
	const row rows[] = {
		{"submarine_VIIc", 14, 4, 1, 17.7, 7.6, 120}, {"submarine_IXc40", 22, 4, 2, 18.3, 7.3, 120},
		{"submarine_XXI", 23, 6, 0, 15.6, 17.2, 150},  {"submarine_IIa", 5, 3, 0, 13, 6.9, 60},
		{"submarine_IIb", 5, 3, 0, 13, 7, 60},          {"submarine_IIc", 5, 3, 0, 12, 7, 60},
		{"submarine_IId", 5, 3, 0, 12.7, 7.4, 60},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		const boat& b = make(r.name, true);
		EXPECT_EQ(r.torpedoes, b.get_torpedoes().size());
		EXPECT_EQ(r.bow, b.get_nr_of_bow_tubes());
		EXPECT_EQ(r.stern, b.get_nr_of_stern_tubes());
		// Knots are converted with `ship::knots_to_ms` before comparing with the boat's speeds in
		// m/s.
		EXPECT_NEAR(r.surfaced_kn * ship::knots_to_ms, b.get_max_speed(), 1e-9);
		EXPECT_NEAR(r.submerged_kn * ship::knots_to_ms, b.get_max_submerged_speed(), 1e-9);
		EXPECT_EQ(r.alarm_m, b.get_alarm_depth());
		// The break depth must lie well beyond the alarm depth, above 0.8 times it.
		EXPECT_LT(0.8 * b.get_alarm_depth(), b.get_max_depth());
		EXPECT_GE(b.get_periscope_depth(), 10.0);
		// `substr(10)` drops "submarine_", so submarine_VIIc expects
		// "objects/submarines/conning_tower_VIIc.ovxml".
		EXPECT_EQ("objects/submarines/conning_tower_" + std::string(r.name).substr(10) + ".ovxml",
			  b.get_bridge_model_name());
		EXPECT_FALSE(b.get_tanks().empty());
		EXPECT_FALSE(b.get_damage_status().empty());
	}
}

TEST_F(submarine_test, two_boats_of_a_type_break_at_different_depths_within_the_range)
{
	// A fixed seed makes the two drawn break depths repeatable; they must differ and both lie in
	// 250 to 295 m.
	std::srand(7);
	const double a = make("submarine_VIIc", true).get_max_depth(), b = make("submarine_VIIc", true).get_max_depth();
	EXPECT_NE(a, b);
	for (double d : {a, b}) {
		EXPECT_GE(d, 250.0);
		EXPECT_LE(d, 295.0);
	}
}

TEST_F(submarine_test, bad_specifications_are_refused_naming_the_file)
{
	// "main" is not a tank type the reader accepts.
	const std::string tank = "<tanks><tank type=\"main\" volume=\"1\"/></tanks>";
	// 4000000 bow places against a limit of 64.
	const std::string too_many = "<torpedoes><tubes bow=\"4000000\"/><transfertimes/></torpedoes>";
	struct row
	{
		std::string inner, message;
	};
	const row rows[] = {
		{tank, "invalid tank type in file "},
		{too_many, "torpedo places \"bow\" = 4000000 exceed 64 in "},
	};
	for (const row& r : rows) {
		const std::string name = "bad" + std::to_string(nr++) + ".data";
		// A later "torpedoes" element is not the one read: put the bad one first.
		std::string text = vessel_spec("submarine", "", "", "probe");
		text.insert(text.find("<depths"), r.inner);
		const xml_elem spec = files.root(name, text);
		// The boat is built inside the lambda, so `exception_text` catches the `error` and returns
		// its message for both checks below.
		const std::string what = exception_text<error>([&] { boat b(gm, spec, nullptr); });
		EXPECT_NE(std::string::npos, what.find(r.message)) << what;
		EXPECT_NE(std::string::npos, what.find(name)) << what;
	}
	std::string missing = vessel_spec("submarine", "", "", "probe");
	// "<battery/>" is 10 characters; without it the specification lacks a required element and
	// throws `xml_elem_error`.
	missing.erase(missing.find("<battery/>"), 10);
	const xml_elem spec = files.root("nobattery.data", missing);
	EXPECT_THROW(boat(gm, spec, nullptr), xml_elem_error);
}

TEST_F(submarine_test, the_hearing_device_follows_the_date)
{
	boat& b = make_text("");
	// Each device's last day and the first day of the next: 31 May and 1 June 1941, 31 October and
	// 1 November 1944.
	const std::pair<date, unsigned> cases[] = {
		{date(1941, 5, 31), submarine::hearing_kdb}, {date(1941, 6, 1), submarine::hearing_ghg},
		{date(1944, 10, 31), submarine::hearing_ghg}, {date(1944, 11, 1), submarine::hearing_bg}};
	for (const auto& [d, device] : cases) {
		// The device is only checked after a step, so the date is set and then one short step is
		// run.
		gm.set_time(d.get_linear_time());
		run(0.05);
		EXPECT_EQ(device, b.get_hearing_device_type()) << d.to_str();
	}
}

// ---- floating and diving on the models

TEST_F(submarine_test, each_boat_floats_at_its_historical_draught_and_trims_level)
{
	std::vector<boat*> boats;
	for (const std::string& name : boat_names()) {
		boats.push_back(&make(name));
		// The boats are spread 1000 m apart along x so they do not touch while settling.
		boats.back()->position.x = 1000.0 * double(boats.size());
	}
	// Sixty seconds for each boat to settle on its model before draught and trim are measured.
	run(60);
	for (unsigned i = 0; i < boats.size(); ++i) {
		SCOPED_TRACE(boat_names()[i]);
		const ship_fixture::figures f = ship_fixture::historical_figures(boat_names()[i]);
		// The draught may be within 10 % of the historical figure.
		EXPECT_NEAR(f.draught_m, boats[i]->draught(), 0.1 * f.draught_m);
		EXPECT_NEAR(0.0, boats[i]->trim_deg(), 1.0);
		EXPECT_EQ(submarine::surfaced, boats[i]->get_dive_state());
	}
}




namespace {

// Depth over time as a picture in the build folder: one pixel per second across, 2 px per
// metre down, grey lines every 20 m, the ordered depth in red, the boat's in blue.
void plot_depths(const std::vector<double>& depth, const std::vector<double>& ordered, const std::string& name)
{
	// A 10 px margin on each side; 10 + 120 m·2 = 250 px still fits in the 260 rows.
	const unsigned w = unsigned(depth.size()) + 20, h = 260;
	// Three bytes per pixel, all white to start.
	std::vector<uint8_t> px(std::size_t(w) * h * 3, 255);
	auto put = [&](unsigned x, double d, uint8_t r, uint8_t g, uint8_t bl) {
		// Rounds 2 px per metre below a 10 px margin; rows outside the picture are skipped, so
		// depths beyond about 125 m are not drawn.
		const int y = 10 + int(std::lround(d * 2.0));
		if (y < 0 || y >= int(h))
			return;
		// Shifted right by the 10 px margin.
		uint8_t* q = &px[(std::size_t(y) * w + x + 10) * 3];
		q[0] = r, q[1] = g, q[2] = bl;
	};
	for (unsigned x = 0; x < depth.size(); ++x) {
		// Grey lines at 0, 20 ... 120 m.
		for (int m = 0; m <= 120; m += 20)
			put(x, m, 210, 210, 210);
		put(x, ordered[x], 220, 0, 0);
		// Drawn after the red, so where the boat is at its ordered depth the pixel shows blue.
		put(x, depth[x], 20, 40, 160);
	}
	// The picture goes to "screenshots", beside the test data folder.
	const std::string dir = std::string(KELVANE_TEST_DATA_DIR) + "../screenshots/";
	std::filesystem::create_directories(dir);
	picture_fixture::write_png(dir + name + ".png", w, h, picture_fixture::png_kind::rgb, px);
}

}

TEST_F(submarine_test, a_dive_to_100_metres_and_back_to_periscope_depth_overshoots_little)
{
	boat& b = make("submarine_VIIc");
	// Twenty seconds to settle on the surface before the order.
	run(20);
	b.set_throttle(ship::aheadfull);
	b.dive_to_depth(100);
	std::vector<double> depth, ordered;
	// One sample of the actual and the ordered depth per second of game time.
	auto record = [&](double seconds, double order) {
		for (double t = 0; t < seconds; t += 1.0) {
			run(1.0);
			depth.push_back(b.get_depth());
			ordered.push_back(order);
		}
	};
	record(600, 100);
	// Taken before the second phase is recorded, so it covers only the way down.
	const double deepest = *std::max_element(depth.begin(), depth.end());
	EXPECT_TRUE(b.is_submerged());
	EXPECT_TRUE(b.is_electric_engine()) << "no diesels under water";
	EXPECT_LT(b.get_battery_level(), 1.0);
	EXPECT_NEAR(100.0, b.get_depth(), 2.0);
	EXPECT_NEAR(0.0, b.trim_deg(), 5.0);
	const double scope = b.get_periscope_depth();
	// The order is in whole metres, so the periscope depth is truncated.
	b.dive_to_depth(unsigned(scope));
	const std::size_t up = depth.size();
	record(600, scope);
	// Only the samples after `up` count, so this is the shallowest point on the way back.
	const double shallowest = *std::min_element(depth.begin() + std::ptrdiff_t(up), depth.end());
	plot_depths(depth, ordered, "submarine_dive_VIIc");
	EXPECT_LT(deepest - 100.0, 3.0) << "overshoot going down";
	EXPECT_LT(scope - shallowest, 3.0) << "overshoot coming up";
	EXPECT_NEAR(scope, b.get_depth(), 2.0);
	EXPECT_TRUE(b.is_submerged());
}

TEST_F(submarine_test, an_order_to_periscope_depth_keeps_the_periscope_usable_at_any_speed)
{
	// The boat goes down at slow speed and settles at periscope depth; then, at each speed,
	// the order is given again and the boat must stay where the periscope reaches out of the
	// water, and under it, for minutes: without speed only the tanks can hold it.
	const struct
	{
		const char* name;
		int throttle;
	} speeds[] = {{"all stop", ship::stop}, {"slow", ship::aheadslow}, {"half", ship::aheadhalf}};
	for (const auto& sp : speeds) {
		SCOPED_TRACE(sp.name);
		boat& b = make("submarine_VIIc");
		// `nr` grows with each boat made, so the boats of the three runs lie 2000 m apart.
		b.position.x = 2000.0 * nr;
		const double scope = b.get_periscope_depth();
		run(20);
		b.set_throttle(ship::aheadslow);
		b.dive_to_depth(unsigned(scope));
		// Five minutes at slow speed to settle at periscope depth before the new speed.
		run(300);
		b.set_throttle(sp.throttle);
		b.dive_to_depth(unsigned(scope));
		double shallowest = 1e9, deepest = 0;
		// Steps of `max_sub_step_s` let every sub-step's depth be checked, not just a sample each
		// second.
		for (double t = 0; t < 600; t += game::max_sub_step_s) {
			gm.simulate(game::max_sub_step_s);
			if (t < 60)
				continue;	// the boat takes up its new speed
			shallowest = std::min(shallowest, b.get_depth());
			deepest = std::max(deepest, b.get_depth());
		}
		EXPECT_LE(deepest, scope) << "the periscope reaches out of the water";
		EXPECT_GT(shallowest, scope - 1.0) << "a small band";
		EXPECT_TRUE(b.is_submerged());
		EXPECT_TRUE(b.is_alive());
	}
}

TEST_F(submarine_test, a_boat_at_periscope_depth_without_way_goes_to_its_order_and_stays)
{
	// The night battle's start: 12 m, tanks blown, engines stopped, ordered to 12 m.
	boat& b = make("submarine_VIIc");
	// The boat starts at 12 m and is held at that order.
	b.position.z = -12.0;
	b.dive_to_depth(12);
	// Two minutes to settle, then eight minutes must stay within the band.
	run(120);
	double shallowest = 1e9, deepest = 0;
	for (double t = 0; t < 480; t += game::max_sub_step_s) {
		gm.simulate(game::max_sub_step_s);
		shallowest = std::min(shallowest, b.get_depth());
		deepest = std::max(deepest, b.get_depth());
	}
	EXPECT_LE(deepest, b.get_periscope_depth());
	EXPECT_GT(shallowest, 11.0);
	EXPECT_TRUE(b.is_submerged());
}

TEST_F(submarine_test, a_boat_that_cannot_hold_its_depth_is_warned_before_crush_depth)
{
	boat& b = make("submarine_VIIc");
	run(20);
	b.dive_to_depth(unsigned(b.get_periscope_depth()));
	run(120);
	// A flooded hull: more water than the ballast tanks can make up for.
	std::vector<float>& water = b.flooding();
	// A total of 400000 split evenly over every flooding entry.
	std::fill(water.begin(), water.end(), float(400000.0 / double(water.size())));
	// A value of -1 means no warning yet; only the depth of the first warning is kept.
	double warned_at = -1;
	// Ends when the hull gives way or after an hour of game time.
	for (double t = 0; t < 3600 && b.is_alive(); t += game::max_sub_step_s) {
		gm.simulate(game::max_sub_step_s);
		for (const event* e : gm.get_events())
			if (auto* m = dynamic_cast<const message_event*>(e); m && m->message_nr == submarine::crush_depth_text)
				warned_at = warned_at < 0 ? b.get_depth() : warned_at;
	}
	EXPECT_FALSE(b.is_alive()) << "the hull gave way at " << b.get_depth() << " m";
	EXPECT_GT(warned_at, 0.0) << "the crew was warned";
	EXPECT_LT(warned_at, b.get_max_depth() - 10.0) << "in time";
}

TEST_F(submarine_test, a_crash_dive_floods_everything_to_80_percent_of_the_alarm_depth)
{
	boat& b = make("submarine_VIIc");
	run(20);
	// At flank speed, then one short step so the dive state can be read.
	b.set_throttle(ship::aheadflank);
	b.crash_dive();
	run(0.05);
	EXPECT_EQ(submarine::crash_diving, b.get_dive_state());
	EXPECT_TRUE(run_until(300, [&] { return b.get_dive_state() == submarine::submerged; }));
	// The boat must reach at least 0.8 times the alarm depth but not its break depth.
	EXPECT_GE(b.get_depth(), 0.8 * b.get_alarm_depth());
	EXPECT_LT(b.get_depth(), b.get_max_depth());
}

TEST_F(submarine_test, an_order_to_dive_waits_for_the_gun_crew_and_announces_it)
{
	boat& b = make("submarine_VIIc", true);
	// Forty seconds for the crew to man the gun.
	b.man_guns();
	run(40);
	ASSERT_TRUE(b.is_gun_manned());
	b.dive_to_depth(50);
	// Both events are counted right after the order, before any step, so the order itself
	// announces them.
	EXPECT_EQ(1u, count_events<event_preparing_to_dive>());
	EXPECT_EQ(1u, count_events<event_unmanning_gun>());
	run(1);
	EXPECT_EQ(submarine::preparing_to_dive, b.get_dive_state());
	EXPECT_FALSE(b.is_electric_engine());
	EXPECT_TRUE(run_until(30, [&] { return b.get_dive_state() == submarine::submerged; }));
}

TEST_F(submarine_test, blowing_empties_the_first_ballast_tanks_first_and_shuts_the_valves)
{
	// A trim tank of volume 2 and two ballast tanks of volumes 1 and 2, each with fill rate 1.
	boat& b = make_text("<tanks><tank type=\"trim\" volume=\"2\" fillrate=\"1\"/>"
			    "<tank type=\"ballast\" volume=\"1\" fillrate=\"1\"/>"
			    "<tank type=\"ballast\" volume=\"2\" fillrate=\"1\"/></tanks>");
	b.tanks[0].fill = 1.0;
	b.tanks[1].fill = 0.3;
	b.tanks[2].fill = 1.0;
	for (auto& t : b.tanks)
		t.set_flood_valve(true);
	// 0.3 of the 0.5 empties the first ballast tank, the other 0.2 takes the second from 1.0 to
	// 0.8, and nothing is left over; the trim tank is untouched.
	EXPECT_DOUBLE_EQ(0.0, b.push_air_to_ballast_tanks(0.5));
	EXPECT_DOUBLE_EQ(1.0, b.tanks[0].fill);
	EXPECT_DOUBLE_EQ(0.0, b.tanks[1].fill);
	EXPECT_DOUBLE_EQ(0.8, b.tanks[2].fill);
	EXPECT_TRUE(b.tanks[0].flood_valve);
	// Blowing closes the flood valves of the ballast tanks, while the trim tank's stays open.
	EXPECT_FALSE(b.tanks[1].flood_valve || b.tanks[2].flood_valve);
	// Only 0.8 is left to blow, so 0.7 of the 1.5 comes back unused.
	EXPECT_DOUBLE_EQ(0.7, b.push_air_to_ballast_tanks(1.5));
}

TEST_F(submarine_test, plane_orders_are_clamped_and_the_centre_holds_the_present_depth)
{
	boat& b = make_text("");
	// The state and depth are set directly, without running a dive.
	b.dive_state = submarine::submerged;
	b.position.z = -40;
	// 2.0 is clamped to 30 degrees and -0.5 gives -15, so a unit of order stands for 30 degrees of
	// plane.
	b.set_planes_to(2.0);
	EXPECT_DOUBLE_EQ(30.0, b.bow_depth_rudder.to_angle);
	EXPECT_DOUBLE_EQ(30.0, b.stern_depth_rudder.to_angle);
	EXPECT_TRUE(b.is_permanent_dive());
	b.set_planes_to(-0.5);
	EXPECT_DOUBLE_EQ(-15.0, b.bow_depth_rudder.to_angle);
	EXPECT_TRUE(b.is_permanent_dive());
	b.set_planes_to(0);
	EXPECT_FALSE(b.is_permanent_dive());
	// The centre order takes the present depth, 40 m, as the depth to hold.
	EXPECT_DOUBLE_EQ(40.0, b.get_dive_to_depth());
	// On the surface a rising order changes nothing.
	b.dive_state = submarine::surfaced;
	// A rising order on the surface neither changes the dive state nor announces a dive.
	b.set_planes_to(-1);
	EXPECT_EQ(submarine::surfaced, b.get_dive_state());
	EXPECT_EQ(0u, count_events<event_preparing_to_dive>());
}

TEST_F(submarine_test, the_centre_plane_order_holds_the_present_depth_in_every_dive_state)
{
	struct row
	{
		unsigned state;
		double z;	// where the boat is when the order comes
		unsigned state_after;
	};
	// The state before the order, the boat's height and the state expected after; only a crash
	// dive gives way to `submerged`.
	const row rows[] = {
		{submarine::surfaced, -2.5, submarine::surfaced},
		{submarine::preparing_to_dive, -3.0, submarine::preparing_to_dive},
		{submarine::submerged, -40.0, submarine::submerged},
		{submarine::crash_diving, -60.0, submarine::submerged},
		{submarine::preparing_to_crash_dive, -3.0, submarine::preparing_to_crash_dive},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.state);
		boat& b = make_text("");
		b.dive_state = r.state;
		b.position.z = r.z;
		// `dive_to_depth` may change the dive state itself, so the row's state is set again
		// afterwards.
		b.dive_to_depth(30);
		b.dive_state = r.state;
		b.set_planes_to(-0.5);
		// A rising order first, then the centre, so the centre order is seen taking the planes
		// back.
		b.set_planes_to(0);
		EXPECT_DOUBLE_EQ(-r.z, b.get_dive_to_depth());
		EXPECT_FALSE(b.is_permanent_dive()) << "the automatic steering has the planes";
		EXPECT_EQ(r.state_after, b.get_dive_state());
		EXPECT_DOUBLE_EQ(0.0, b.bow_depth_rudder.to_angle);
	}
}

TEST_F(submarine_test, the_periscope_is_up_after_2_4_seconds_and_no_boat_has_a_snorkel)
{
	boat& b = make_text("");
	// Not up after 2.3 s and up by 2.45 s.
	b.scope_up();
	run(2.3);
	EXPECT_FALSE(b.is_scope_up());
	run(0.15);
	EXPECT_TRUE(b.is_scope_up());
	// A request for the snorkel is refused, and it stays down.
	EXPECT_FALSE(b.set_snorkel_up(true));
	EXPECT_FALSE(b.is_snorkel_up());
}

// ---- torpedoes

TEST_F(submarine_test, places_are_grouped_bow_to_stern_and_transfers_sum_the_segments)
{
	boat& b = make_text(tubes_4_1_4_1_1_1);
	using p = std::pair<unsigned, unsigned>;
	// Each pair is a half-open range of places: bow tubes are 0 to 3, stern tube 4, and so on up
	// to 11.
	EXPECT_EQ(p(0, 4), b.get_bow_tube_indices());
	EXPECT_EQ(p(4, 5), b.get_stern_tube_indices());
	EXPECT_EQ(p(5, 9), b.get_bow_reserve_indices());
	EXPECT_EQ(p(9, 10), b.get_stern_reserve_indices());
	EXPECT_EQ(p(10, 11), b.get_bow_deckreserve_indices());
	EXPECT_EQ(p(11, 12), b.get_stern_deckreserve_indices());
	// Place 12 lies past the last place and reports location 0.
	EXPECT_EQ(0u, b.get_location_by_tubenr(12));
	struct row
	{
		unsigned from, to;
		double seconds;
	};
	// A transfer adds the segment times along its way: bow reserve to bow tube is 10, stern
	// reserve to stern tube is 20, two bow tubes cost nothing, and from stern deck to bow tube it
	// is 160 + 40 + 10.
	const row rows[] = {{5, 0, 10}, {0, 5, 10}, {11, 0, 160 + 40 + 10}, {6, 4, 40 + 160 + 80 + 20}, {1, 2, 0}, {9, 4, 20}};
	for (const row& r : rows)
		EXPECT_EQ(r.seconds, b.get_torp_transfer_time(r.from, r.to)) << r.from << " -> " << r.to;
	// Place 6 is a reserve, not a tube.
	EXPECT_FALSE(b.is_tube_ready(6));
	// Place 5 is a bow reserve, so reading it as a tube throws.
	EXPECT_EQ("Ovix error: illegal tube nr for get_torp_in_tube", exception_text<error>([&] { b.get_torp_in_tube(5); }));
	// Place 12 lies past the last place, so a transfer to it throws.
	EXPECT_EQ("Ovix error: BUG! transfer_torpedo, to invalid", exception_text<error>([&] { b.transfer_torpedo(0, 12); }));
}

TEST_F(submarine_test, a_reload_moves_the_torpedo_and_reports_the_tube_counted_from_one)
{
	boat& b = make_text(tubes_4_1_4_1_1_1);
	// A torpedo is put straight into bow reserve place 5.
	b.stored_torpedoes[5] = submarine::stored_torpedo(gm, "TI");
	b.transfer_torpedo(5, 0);
	// The source place goes to status 2 and the tube to status 1 while the transfer runs.
	EXPECT_EQ(2u, b.stored_torpedoes[5].status);
	EXPECT_EQ(1u, b.stored_torpedoes[0].status);
	EXPECT_EQ("TI", b.stored_torpedoes[0].specfilename);
	// A second transfer onto a place that is being loaded does nothing.
	b.stored_torpedoes[6] = submarine::stored_torpedo(gm, "TII");
	b.transfer_torpedo(6, 0);
	// The place the second transfer came from keeps status 3.
	EXPECT_EQ(3u, b.stored_torpedoes[6].status);
	// The bow transfer takes 10 s: not ready at 9.9 s, ready within 0.2 s more.
	run(9.9);
	EXPECT_FALSE(b.is_tube_ready(0));
	EXPECT_TRUE(run_until(0.2, [&] { return b.is_tube_ready(0); }));
	bool reported = false;
	for (const event* e : gm.get_events())
		if (auto* r = dynamic_cast<const event_tube_reloaded*>(e))
			reported = r->tube == 1;
	EXPECT_TRUE(reported);
	// Once the transfer is done the reserve place is empty and has no type.
	EXPECT_EQ(0u, b.stored_torpedoes[5].status);
	EXPECT_EQ("", b.stored_torpedoes[5].specfilename);
}

TEST_F(submarine_test, the_tube_filling_follows_the_date)
{
	struct row
	{
		date day;
		std::vector<std::string> slots;
	};
	// The six slot types for each date, with 31 May and 1 June 1943 on either side of a change.
	const row rows[] = {
		{date(1939, 9, 1), {"TI", "TII", "TI", "TII", "TII", "TI"}},
		{date(1943, 6, 1), {"TI", "TIIIa_FaTII", "TI_FaTI", "TIIIa_FaTII", "TIIIa_FaTII", "TI"}},
		{date(1943, 5, 31), {"TI", "TIII", "TIII_FaTII", "TIV", "TIII_FaTII", "TI"}},
		{date(1945, 4, 1), {"TI_LuTII", "TIIIa_LuTII", "TVI_LuTI", "TXI", "TXI", "TI_LuTII"}},
	};
	for (const row& r : rows)
		EXPECT_EQ(r.slots, submarine::torpedo_types_at(r.day)) << r.day.to_str();

	// Many boats of 1943-06-01: the bow tubes draw their types in the shares 2:1:1:2.
	std::srand(11);
	std::map<std::string, unsigned> bow;
	// 150 boats of four bow tubes each make 600 draws, with expected counts of 200, 100 and 300.
	for (int i = 0; i < 150; ++i) {
		boat& b = make_text(tubes_4_1_4_1_1_1, "fill" + std::to_string(i) + ".data");
		b.init_fill_torpedo_tubes(date(1943, 6, 1));
		for (unsigned t = 0; t < 4; ++t)
			++bow[b.get_torpedoes()[t].specfilename];
		// The stern tube and both deck places take their types from the date's list, not from the
		// draw.
		EXPECT_EQ("TIIIa_FaTII", b.get_torpedoes()[4].specfilename);
		EXPECT_EQ("TI", b.get_torpedoes()[10].specfilename);
		EXPECT_EQ("TI", b.get_torpedoes()[11].specfilename);
		for (const auto& t : b.get_torpedoes())
			EXPECT_EQ(3u, t.status);
		// Each boat is killed once it has been checked.
		b.kill();
	}
	EXPECT_NEAR(600 * 2.0 / 6, bow["TI"], 40);
	EXPECT_NEAR(600 * 1.0 / 6, bow["TI_FaTI"], 30);
	EXPECT_NEAR(600 * 3.0 / 6, bow["TIIIa_FaTII"], 45);

	boat& late = make_text(tubes_4_1_4_1_1_1, "late.data");
	late.init_fill_torpedo_tubes(date(1945, 4, 1));
	// The last date puts "TXI" in the stern tube and "TI_LuTII" on the stern deck.
	EXPECT_EQ("TXI", late.get_torpedoes()[4].specfilename);
	EXPECT_EQ("TI_LuTII", late.get_torpedoes()[11].specfilename);
}


TEST_F(submarine_test, a_launch_needs_a_loaded_tube_a_target_and_a_valid_solution)
{
	boat& b = make("submarine_VIIc", true);
	// The tubes are filled for 1 June 1941 before any launch.
	b.init_fill_torpedo_tubes(date(1941, 6, 1));
	boat& target = make("submarine_IIa", true);
	// The target lies 1500 m ahead and 300 m to the side.
	target.position = vector3t<double>(300, 1500, 0);
	b.set_target(&target);
	// Without a valid solution nothing leaves the tube, and it keeps status 3.
	b.TDC.valid_solution = false;
	EXPECT_FALSE(b.launch_torpedo(0, &target));
	EXPECT_EQ(3u, b.get_torpedoes()[0].status);
	// A launch needs a target, one other than the boat itself, and a tube the boat has; index 7 is
	// past the VIIc's five tubes.
	EXPECT_FALSE(b.launch_torpedo(0, nullptr));
	EXPECT_FALSE(b.launch_torpedo(0, &b));
	EXPECT_FALSE(b.launch_torpedo(7, &target));

	// The torpedo files must come from the copies without models; the program's folder is restored
	// right after each launch, before the assertion.
	const std::string program_data = use_torpedoes_without_models();
	b.TDC.valid_solution = true;
	// A tube of -1 leaves the choice to the boat.
	const bool fired = b.launch_torpedo(-1, &target);
	set_data_dir(program_data);
	ASSERT_TRUE(fired);
	// The launched tube's status drops to 0.
	EXPECT_EQ(0u, b.get_torpedoes()[0].status) << "the first bow tube for a target ahead";
	EXPECT_EQ(1u, gm.get_torpedoes().size());
	EXPECT_FALSE(b.launch_torpedo(0, &target)) << "an empty tube";
	// A target astern takes the stern tube.
	target.position = vector3t<double>(0, -1500, 0);
	// The copies become the data folder again for the second launch.
	set_data_dir(files.folder.path("data/"));
	const bool astern = b.launch_torpedo(-1, &target);
	set_data_dir(program_data);
	ASSERT_TRUE(astern);
	EXPECT_EQ(0u, b.get_torpedoes()[4].status);
}

// Whatever a boat of any type sails with in any month of the war, in its tubes or as a
// reload, exists in that month (a saved game of it loads again) and leaves the tube.
TEST_F(submarine_test, every_torpedo_a_boat_sails_with_can_be_fired_in_every_month_of_the_war)
{
	std::vector<boat*> boats;
	for (const std::string& name : boat_names())
		boats.push_back(&make(name, true));
	// The first boat, a VIIc, fires every type found aboard.
	boat& shooter = *boats[0];
	boat& target = make("submarine_IIa", true);
	target.position = vector3t<double>(300, 1500, 0);
	shooter.set_target(&target);
	// The torpedo files come from the copies from here to the end of the test.
	const std::string program_data = use_torpedoes_without_models();
	std::srand(7);
	// Month counts from September 1939 to May 1945: 1939·12 + 8 gives year 1939, month 8 + 1.
	for (unsigned month = 1939 * 12 + 8; month <= 1945 * 12 + 4; ++month) {
		const date day(month / 12, month % 12 + 1, 1);
		// The date decides what a saved state may load back.
		gm.set_equipment_date(day);
		std::set<std::string> aboard;
		for (boat* b : boats) {
			b->init_fill_torpedo_tubes(day);
			for (const auto& place : b->get_torpedoes())
				aboard.insert(place.specfilename);
			// The saved state needs the type attribute for `load` to read the boat's
			// specification.
			xml_elem saved = files.fresh("month.xml", "submarine");
			saved.set_attr(b->get_specfilename(), "type");
			b->save(saved);
			EXPECT_NO_THROW(b->load(saved)) << day.to_str();
		}
		// Every type seen aboard this month is put in tube 0 of the shooter and fired.
		for (const std::string& type : aboard) {
			shooter.stored_torpedoes[0] = submarine::stored_torpedo(gm, type);
			// Each launch needs a valid solution, so one is set every time.
			shooter.TDC.valid_solution = true;
			bool fired = false;
			EXPECT_NO_THROW(fired = shooter.launch_torpedo(0, &target)) << type << " on " << day.to_str();
			EXPECT_TRUE(fired) << type << " on " << day.to_str();
		}
	}
	set_data_dir(program_data);
}

// A saved game or mission may put aboard only torpedoes that exist on its date; a torpedo
// aboard leaves its tube whatever the date, also one the mission editor moved back.
TEST_F(submarine_test, a_file_cannot_load_a_torpedo_before_its_day_but_what_is_aboard_fires)
{
	const date late(1945, 4, 1), early(1940, 9, 14);
	gm.set_equipment_date(late);
	boat& b = make("submarine_VIIc", true);
	b.init_fill_torpedo_tubes(late);
	// On the late date the stern tube holds "TXI".
	ASSERT_EQ("TXI", b.get_torpedoes()[4].specfilename);
	xml_elem saved = files.fresh("late.xml", "submarine");
	saved.set_attr(b.get_specfilename(), "type");
	b.save(saved);
	boat& reloaded = make("submarine_VIIc", true);
	// At the same date the saved state loads back without error.
	EXPECT_NO_THROW(reloaded.load(saved));

	gm.set_equipment_date(early);
	// Moved back to 1940, loading refuses and names the torpedo type and the file.
	const std::string what = exception_text<error>([&] { reloaded.load(saved); });
	EXPECT_NE(what.find("\"TXI\""), std::string::npos) << what;
	EXPECT_NE(what.find(files.folder.path("late.xml")), std::string::npos) << what;

	boat& target = make("submarine_IIa", true);
	// The target lies astern, for the stern tube at index 4.
	target.position = vector3t<double>(0, -1500, 0);
	b.set_target(&target);
	b.TDC.valid_solution = true;
	const std::string program_data = use_torpedoes_without_models();
	bool fired = false;
	// What is already aboard still fires, though the equipment date is now early.
	EXPECT_NO_THROW(fired = b.launch_torpedo(4, &target));
	set_data_dir(program_data);
	EXPECT_TRUE(fired);
}

// ---- battery, fuel, damage, signatures

TEST_F(submarine_test, the_battery_lasts_as_long_as_the_boat_did_at_each_speed)
{
	struct row
	{
		const char* name;
		// The historical endurance submerged: the speed in knots and the hours it lasted.
		double knots, hours;	// historical endurance submerged at a slow speed
	};
	const row rows[] = {{"submarine_VIIc", 4, 20}, {"submarine_IXc40", 4, 15.75}, {"submarine_XXI", 5, 68},
			    {"submarine_IIa", 4, 8.75},  {"submarine_IIb", 4, 10.75},  {"submarine_IIc", 4, 10.75},
			    {"submarine_IId", 4, 14}};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		boat& b = make(r.name, true);
		b.electric_engine = true;
		auto hours = [&](int throttle) {
			b.set_throttle(throttle);
			// The rate is a fraction of a full charge per second, so a full battery lasts 1/rate
			// seconds, divided by 3600 for hours.
			return 1.0 / b.get_battery_consumption_rate() / 3600.0;
		};
		// The row's speed in knots is given straight to `set_throttle` as the throttle value; the
		// hours must be within 2 %.
		EXPECT_NEAR(r.hours, hours(int(r.knots)), 0.02 * r.hours);
		// At flank speed a full battery lasts about an hour.
		EXPECT_NEAR(1.0, hours(ship::aheadflank), 0.02);
		// Slower orders last longer, in the order of the telegraph.
		double last = 0;
		// From flank down to the listening speed each order lasts longer than the one before.
		for (int t : {ship::aheadflank, ship::aheadfull, ship::aheadhalf, ship::aheadslow, ship::aheadlisten}) {
			const double h = hours(t);
			EXPECT_GT(h, last) << t;
			last = h;
		}
		// And a step drains what the rate says.
		b.battery_level = 1.0;
		b.set_throttle(ship::aheadhalf);
		const double rate = b.get_battery_consumption_rate();
		// Advances the battery by 100 s; from a full charge it must fall by 100 times the rate.
		b.calculate_fuel_factor(100.0);
		EXPECT_NEAR(1.0 - 100.0 * rate, b.get_battery_level(), 1e-12);
		b.kill();
	}
}

TEST_F(submarine_test, battery_charge_stays_between_empty_and_full_and_keeps_moving)
{
	boat& b = make("submarine_VIIc", true);
	b.set_throttle(ship::stop);
	// On the diesels with the engine stopped, 100 s of charging from 0.999 stops at exactly 1.
	b.battery_level = 0.999;
	b.electric_engine = false;
	b.calculate_fuel_factor(100.0);
	EXPECT_EQ(1.0, b.get_battery_level());
	b.electric_engine = true;
	b.set_throttle(ship::aheadflank);
	b.calculate_fuel_factor(60.0);
	EXPECT_LT(b.get_battery_level(), 1.0) << "a full battery still drains";
	// A million seconds at flank speed drains the battery to exactly 0, not below.
	b.calculate_fuel_factor(1e6);
	EXPECT_EQ(0.0, b.get_battery_level());
	b.electric_engine = false;
	// Back on the diesels the battery charges again from 0, while fuel stays between 0 and 1.
	b.calculate_fuel_factor(10.0);
	EXPECT_GT(b.get_battery_level(), 0.0) << "an empty battery still charges";
	EXPECT_GE(b.get_fuel_level(), 0.0);
	EXPECT_LT(b.get_fuel_level(), 1.0);
}


TEST_F(submarine_test, depth_charges_kill_inside_the_lethal_radius_and_hurt_parts_within_the_damage_radius)
{
	struct row
	{
		double distance;
		bool killed, damaged;
	};
	// At 150 m depth: lethal radius 60 m, damage radius 240 m.
	const row rows[] = {{50, true, false}, {61, false, true}, {200, false, true}, {260, false, false}};
	for (const row& r : rows) {
		SCOPED_TRACE(r.distance);
		boat& b = make("submarine_VIIc");
		// The boat is at 150 m and the charge goes off at the same depth, so the distance is along
		// x alone.
		b.position = vector3t<double>(0, 0, -150);
		// A marker line in the log, so an earlier line cannot be taken for this charge's result.
		log::instance().append(log::level_debug, "a charge goes off");
		b.explosion_at(vector3t<double>(r.distance, 0, -150));
		EXPECT_EQ(r.killed, !b.is_alive());
		// What ended the boat stands in the log, as a crush does.
		const std::string logged = log::instance().get_last_n_lines(1);
		EXPECT_EQ(r.killed, logged.find("submarine lost: depth charge") != std::string::npos) << logged;
		double worst = 0;
		for (const auto& p : b.get_damage_status())
			worst = std::max(worst, p.status);
		EXPECT_EQ(r.damaged, worst > 0) << worst;
		// A part's damage never goes beyond 1.
		EXPECT_LE(worst, 1.0);
	}
	EXPECT_DOUBLE_EQ(60.0, submarine::lethal_radius(-150));
	EXPECT_DOUBLE_EQ(240.0, submarine::damage_radius(-150));

	boat& spared = make("submarine_VIIc");
	// An invulnerable boat takes charges at 10 and 100 m, inside the lethal and the damage radius,
	// and stays alive with no part damaged.
	spared.manipulate_invulnerability(true);
	spared.position = vector3t<double>(0, 0, -150);
	for (double distance : {10.0, 100.0})
		spared.explosion_at(vector3t<double>(distance, 0, -150));
	EXPECT_TRUE(spared.is_alive()) << "an invulnerable boat outlives a charge at any distance";
	for (const auto& p : spared.get_damage_status())
		EXPECT_LE(p.status, 0.0);
}

TEST_F(submarine_test, the_echo_and_the_surface_signature_fade_with_depth)
{
	boat& b = make("submarine_VIIc");
	const vector2t<double> viewer(1000, 0);
	// The cross section is seen from 1000 m along x, and must be positive for the shares to mean
	// anything.
	const double cross = b.get_cross_section(viewer);
	ASSERT_GT(cross, 0);
	struct row
	{
		double depth, echo_share, surface;	// surface: share of the cross section, or -1
	};
	// The echo shares fit (depth - 2) / 8 between 2 and 10 m: (5 - 2) / 8 = 0.375. The surface
	// shares are 0.5 at 5 m, 0.4 at 6 m and 0 at 40 m.
	const row rows[] = {{2, 0, -1}, {5, 0.375, 0.5}, {6, 0.5, 0.4}, {10, 1, -1}, {40, 1, 0}};
	for (const row& r : rows) {
		b.position.z = -r.depth;
		// The echo is compared with the cross section divided by 700, times the row's share.
		EXPECT_NEAR(cross / 700 * r.echo_share, b.sonar_visibility(viewer), 1e-3) << r.depth;
		if (r.surface >= 0) {
			EXPECT_NEAR(cross * r.surface, b.surface_visibility(viewer), 1e-2 * cross) << r.depth;
		}
	}
	// The boat's noise factor is 0.
	EXPECT_EQ(0.0, b.get_noise_factor());
}

// ---- saved state

TEST_F(submarine_test, a_boat_saved_in_mid_dive_dives_on_the_same_way)
{
	boat& a = make("submarine_VIIc");
	// Tubes are filled so that the saved state has torpedo types to compare.
	a.init_fill_torpedo_tubes(date(1942, 1, 1));
	run(20);
	a.set_throttle(ship::aheadfull);
	a.dive_to_depth(80);
	// The periscope is raised as well, so that it is part of the saved state.
	a.scope_up();
	run(60);
	ASSERT_TRUE(a.is_submerged());

	// The saved state needs the type attribute for `load` to read the boat's specification.
	xml_elem saved = files.fresh("state.xml", "submarine");
	saved.set_attr(a.get_specfilename(), "type");
	a.save(saved);
	boat& b = make("submarine_VIIc");
	b.load(saved);
	// Saved with six decimals.
	EXPECT_NEAR(a.get_max_depth(), b.get_max_depth(), 1e-6);
	EXPECT_NEAR(a.get_battery_level(), b.get_battery_level(), 1e-6);
	for (unsigned i = 0; i < a.get_torpedoes().size(); ++i)
		EXPECT_EQ(a.get_torpedoes()[i].specfilename, b.get_torpedoes()[i].specfilename);

	// Far apart, so that they do not meet; then both dive on.
	b.position.x += 5000;
	// Both boats dive on together for a minute; their depths must agree within 5 cm and their
	// batteries within 1e-5.
	run(60);
	EXPECT_NEAR(a.get_depth(), b.get_depth(), 0.05);
	EXPECT_NEAR(a.get_battery_level(), b.get_battery_level(), 1e-5);
	EXPECT_EQ(a.get_dive_state(), b.get_dive_state());
	// Past 40 m, so the boats were still diving after the load, not resting.
	EXPECT_GT(a.get_depth(), 40.0);
}


TEST_F(submarine_test, a_state_with_more_places_or_tanks_than_the_boat_has_is_refused_naming_the_file)
{
	boat& a = make("submarine_IIa", true);
	struct row
	{
		const char* what;
		std::string from, to;
	};
	// Each row replaces the first occurrence of `from` with `to`, raising a place number, an
	// associated place or a tank number past what a IIa has.
	const row rows[] = {
		{"nr", "nr=\"5\"", "nr=\"6\""},
		{"associated", "associated=\"0\"", "associated=\"9\""},
		{"tank", "<tank nr=\"0\"", "<tank nr=\"17\""},
	};
	// Save once to text, then break it in one place per case.
	xml_doc out(files.folder.path("whole.xml"));
	xml_elem root = out.add_child("submarine");
	root.set_attr(a.get_specfilename(), "type");
	a.save(root);
	out.save();
	// The whole saved text, which each case copies and breaks in one place.
	const std::string whole = sub_read_text(files.folder.path("whole.xml"));
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		std::string broken = whole;
		const std::size_t at = broken.find(r.from);
		// The text must contain the piece a case breaks, or the case would test nothing.
		ASSERT_NE(std::string::npos, at);
		broken.replace(at, r.from.size(), r.to);
		const std::string name = std::string("broken_") + r.what + ".xml";
		const xml_elem e = files.root(name, broken);
		// A fresh boat per case, so that no broken load touches another.
		boat& b = make("submarine_IIa", true);
		const std::string what = exception_text<error>([&] { b.load(e); });
		// The refusal must name the broken file.
		EXPECT_NE(std::string::npos, what.find(name)) << what;
	}
}

TEST_F(submarine_test, the_automatic_computer_aims_a_turning_boat_at_a_moving_target_with_the_tubes_torpedo)
{
	// One knot in m/s.
	constexpr double knot = 1852.0 / 3600.0;
	boat& b = make("submarine_VIIc");
	b.init_fill_torpedo_tubes(date(1941, 6, 1));
	// The boat runs north at full speed; a merchant makes its 4 kn meanwhile.
	b.set_throttle(ship::aheadfull);
	const std::string name = "merchant_medium";
	// A medium merchant on its model, with a specification whose model name has been removed.
	auto* m = new ship_fixture::convoy_ship(gm, files.root("target.data", ship_fixture::spec_without_model("ships", name)),
						 ship_fixture::shared_model(name));
	gm.spawn_ship(m);
	// 3 km west of the boat, heading east at 4 kn.
	m->position = vector3t<double>(-3000, 0, 0);
	m->manipulate_heading(angle(90));
	m->set_throttle(4);
	// The momentum is set so that the merchant starts at its speed rather than from rest.
	m->linear_momentum = vector3t<double>(4 * knot * m->get_mass(), 0, 0);
	// Ninety seconds at full speed before the merchant's speed is checked.
	run(90);
	ASSERT_NEAR(4 * knot, m->get_speed(), 0.3 * knot);
	// Then the merchant stands 2.66 km dead ahead, crossing, and the boat turns hard to
	// starboard; the target is chosen mid-turn.
	const vector2t<double> ahead = b.get_heading().direction() * 2660.0;
	// Put 2660 m along the boat's present heading, at sea level.
	m->position = b.get_pos() + vector3t<double>(ahead.x, ahead.y, 0);
	// A hard turn of 150 degrees; four seconds in, the target is chosen while the boat is still
	// turning.
	b.head_to_course(b.get_heading() + angle(150), 1, true);
	run(4);
	const double turned_from = b.get_heading().value();
	b.set_target(m);

	// The course on which a torpedo of the computer's speed from the boat meets the target.
	auto intercept = [&] {
		// A torpedo at speed s meets the target at time t where |d + v·t| = s·t, that is (v·v -
		// s²)t² + 2(d·v)t + d·d = 0.
		const vector2t<double> d = m->get_pos().xy() - b.get_pos().xy();
		const vector2t<double> v = m->get_heading().direction() * m->get_speed();
		const double s = b.TDC.torpedo_speed;
		const double qa = v.x * v.x + v.y * v.y - s * s, qb = 2 * (d.x * v.x + d.y * v.y), qc = d.x * d.x + d.y * d.y;
		// With a torpedo faster than the target qa is negative, so this root is the positive time.
		const double t = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
		const vector2t<double> hit = d + v * t;
		// The hit point's math angle is turned into a compass course, 90 degrees less the angle.
		return angle(90.0 - std::atan2(hit.y, hit.x) * 180.0 / std::numbers::pi);
	};
	bool valid_seen = false;
	for (int second = 0; second < 40; ++second) {
		run(1);
		// Seconds without a valid solution are skipped, but at least one second must have one.
		if (!b.TDC.valid_solution)
			continue;
		valid_seen = true;
		// The computer's lead must be within a degree of the intercept course for its own torpedo
		// speed.
		EXPECT_NEAR(0, (b.TDC.lead_angle - intercept()).value_signed(), 1.0)
			<< "after " << second << " s, boat heading " << b.get_heading().value();
		EXPECT_NEAR(m->get_speed(), b.TDC.target_speed, 0.05) << "the target's speed is followed";
		EXPECT_NEAR((m->get_pos().xy() - b.get_pos().xy()).length(), b.TDC.target_distance, 20);
	}
	EXPECT_TRUE(valid_seen);
	// The boat must have turned more than 30 degrees while the solution was followed.
	EXPECT_GT(std::fabs((b.get_heading() - angle(turned_from)).value_signed()), 30) << "the boat turned meanwhile";
	EXPECT_NEAR(4 * knot, b.TDC.target_speed, 0.5 * knot);

	// Fired, the solution is the one of the tube's torpedo: a cold electric one runs 28 kn.
	const std::string program_data = use_torpedoes_without_models();
	// A "TII" is put into tube 0 just before the launch.
	b.stored_torpedoes[0] = submarine::stored_torpedo(gm, "TII");
	const bool fired = b.launch_torpedo(0, m);
	set_data_dir(program_data);
	ASSERT_TRUE(fired);
	// After the launch the computer's torpedo speed is that of the fired torpedo, 28 kn, and its
	// lead is worked out again for that speed.
	EXPECT_NEAR(28 * knot, b.TDC.torpedo_speed, 0.01);
	EXPECT_NEAR(0, (b.TDC.lead_angle - intercept()).value_signed(), 1.0) << "the lead for 28 kn";
}
