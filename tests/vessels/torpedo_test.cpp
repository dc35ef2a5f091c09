// Torpedoes built from their specification files and from small specifications written
// here, their launch settings, fuses, speed tables and saved state, and their runs: straight,
// in FaT and LuT patterns, homing, and at depth. The bodies have no model (no OpenGL): they
// are the solid cylinder of the torpedo's size, stepped on their own.
#include "vessels/torpedo.h"

#include "ship_fixture.h"

#include "foundation/error.h"
#include "foundation/xml.h"
#include "math/random_generator.h"
#include "render/picture_fixture.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Named, not anonymous: the test files of a program may be compiled as one.
namespace torpedo_test {

// Knots to metres per second: a knot is 1852 m in 3600 s, so 30 kn is 30 × 0.5144 ≈ 15.43 m/s,
// which is how the cases compare table speeds with get_torp_speed().
constexpr double kn = 1852.0 / 3600.0;

// A ship game whose equipment date the cases can set. The torpedo reads that date when it is built
// to choose its availability, arming and fuse periods, so the date must be set before make().
class torp_game : public ship_fixture::ship_game
{
public:
	// Changes only the date stored in the game; torpedoes already built keep what they chose.
	void set_equipment_date(const date& d) { equipment_date = d; }
};

// A torpedo whose questions to the game the test answers.
class probe_torpedo : public torpedo
{
public:
	using torpedo::torpedo;
	using torpedo::dive_planes;
	using torpedo::local_velocity;
	using torpedo::position;
	using torpedo::run_length;
	using torpedo::steering_device_phase;

	// The homing case points this at a target ship; the default null means the torpedo hears
	// nothing.
	const sea_object* acoustic_target() const override { return heard; }
	// Records every hull test with the run length at which it happened and whether the torpedo was
	// still unarmed, then answers with strike. The run cases read these records to find where hull
	// tests begin and where arming takes effect.
	bool check_hit(bool not_armed) override
	{
		hit_tests.push_back({run_length, not_armed});
		return strike;
	}

	// One call of check_hit, in the order the torpedo made them.
	struct hit_test
	{
		// Distance already run when the torpedo asked for the hull test.
		double run_length;
		// True while the run length is still short of the arming distance, as the straight run
		// case checks.
		bool not_armed;
	};
	// Not owned; it must outlive the torpedo's run.
	const sea_object* heard = nullptr;
	// Set true to make the next hull test a hit, which ends the run.
	bool strike = false;
	// Grows by one for each check_hit call and is never cleared.
	std::vector<hit_test> hit_tests;
};

// Reads a whole file into a string through the stream buffer, keeping its bytes as they are.
std::string read_text(const std::string& path)
{
	std::ifstream in(path);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

// The specification as the game reads it, without the model (which needs OpenGL) and with a
// mass for the common part, which a modelless object needs.
std::string spec_text(const std::string& name)
{
	// The game's own specification file for the named type, e.g. objects/torpedoes/TI.data under
	// the test data folder.
	std::string text = read_text(std::string(KELVANE_TEST_DATA_DIR) + "objects/torpedoes/" + name + ".data");
	// The search string ` modelname="` is 12 characters long, so at + 12 is the first character of
	// the value. The erase runs from the leading space through the closing quote, removing the
	// whole attribute. A file without it is left as it is.
	const std::size_t at = text.find(" modelname=\"");
	if (at != std::string::npos)
		text.erase(at, text.find('"', at + 12) + 1 - at);
	// The + 2 steps past the "/>" of the classification element, which must be self-closing, so
	// the mass element goes right after it.
	const std::size_t cl = text.find("/>", text.find("<classification")) + 2;
	text.insert(cl, "<mass value=\"1\"/>");
	return text;
}

// The parts of a small specification that the cases change.
struct spec_parts
{
	// Available from the first date any case uses, so only the cases that change it are refused
	// for the date.
	std::string availability = "1939/01/01";
	// One arming period over the whole war: armed after 250 m at any case date.
	std::string arming = "<period from=\"1939/01/01\" until=\"1945/12/31\" runlength=\"250\"/>";
	// One Pi1 impact fuse period over the whole war, and no influence fuse.
	std::string fuse = "<period from=\"1939/01/01\" until=\"1945/12/31\" type=\"Pi1\"/>";
	// Extra attributes for the motion element, such as FAT or LUT. Empty gives no steering device.
	std::string motion;
	std::string power = "steam";
	// Slow, medium and fast entries, so torpspeed 0, 1 and 2 give 30, 40 and 44 kn.
	std::string ranges = "<range throttle=\"slow\" distance=\"12500\" speed=\"30\"/>"
			     "<range throttle=\"medium\" distance=\"7500\" speed=\"40\"/>"
			     "<range throttle=\"fast\" distance=\"5000\" speed=\"44\"/>";
	// The warhead element; the last refused case empties it.
	std::string extra = "<warhead weight=\"280\" charge=\"Kc\"/>";
};

// Builds a complete specification from the parts. The motion attributes are spliced into the
// motion element after its fixed acceleration and turn rate.
std::string synthetic(const spec_parts& p)
{
	return "<ovix-ship><classification identifier=\"spec\" type=\"torpedo\" country=\"DE\"/>"
	       "<mass value=\"1\"/><description/><sensors/>"
	       "<availability date=\"" + p.availability + "\"/><weight value=\"1528\"/><untertrieb value=\"270\"/>" +
	       p.extra + "<arming>" + p.arming + "</arming><fuse>" + p.fuse + "</fuse>"
	       "<motion acceleration=\"5\" turnrate=\"0.6\" " + p.motion + "/><power type=\"" + p.power + "\"/>"
	       "<ranges>" + p.ranges + "</ranges></ovix-ship>";
}

// Builds torpedoes without a model on a game dated 1943-01-01, unless a case sets another date.
class torpedo_spec : public ::testing::Test
{
protected:
	torpedo_spec() { gm.set_equipment_date(date(1943, 1, 1)); }

	// Stores the edited game file under its own name, so a thrown error names that file.
	std::unique_ptr<probe_torpedo> make(const std::string& name, const torpedo::setup& s = torpedo::setup())
	{
		return std::make_unique<probe_torpedo>(gm, files.root(name + ".data", spec_text(name)), s);
	}
	// Every synthetic specification is stored as spec.data. The refused cases look for that name
	// in each message.
	std::unique_ptr<probe_torpedo> make(const spec_parts& p, const torpedo::setup& s = torpedo::setup())
	{
		return std::make_unique<probe_torpedo>(gm, files.root("spec.data", synthetic(p)), s);
	}

	// Holds the texts that the torpedoes and saves are read from; the fixture keeps them for the
	// whole case.
	xml_files files;
	torp_game gm;
};

// ---- specification files

struct type_case
{
	// File name without .data, also the expected get_specfilename().
	const char* name;
	// Expected power plant: steam or electric.
	int power;
	int device;
	// True where the type carries a passive sonar; such types also start listening after 400 m.
	bool homing;
	double speed_kn;	// at the default setting, 15 degrees
	// Run range in metres at the default setting.
	double range_m;
};

// Dated 1945, after every type listed here is available, so a refusal would point at the file and
// not at the date.
TEST_F(torpedo_spec, every_type_the_tubes_carry_builds_from_its_file)
{
	gm.set_equipment_date(date(1945, 1, 1));
	const type_case cases[] = {
		{"TI", torpedo::steam, torpedo::no_device, false, 30, 12500},
		{"TII", torpedo::electric, torpedo::no_device, false, 28, 3000},
		{"TIII", torpedo::electric, torpedo::no_device, false, 28, 3000},
		{"TIIIa", torpedo::electric, torpedo::no_device, false, 28, 5700},
		{"TIV", torpedo::electric, torpedo::no_device, true, 18, 5500},
		{"TV", torpedo::electric, torpedo::no_device, true, 22, 4000},
		{"TVb", torpedo::electric, torpedo::no_device, true, 19, 6000},
		{"TVI", torpedo::steam, torpedo::no_device, false, 30, 14000},
		{"TXI", torpedo::electric, torpedo::no_device, true, 22, 4000},
		{"TI_FaTI", torpedo::steam, torpedo::fat_i, false, 30, 12500},
		{"TIII_FaTII", torpedo::electric, torpedo::fat_ii, false, 28, 3000},
		{"TIIIa_FaTII", torpedo::electric, torpedo::fat_ii, false, 28, 5700},
		{"TI_LuTI", torpedo::steam, torpedo::lut_i, false, 30, 12500},
		{"TI_LuTII", torpedo::steam, torpedo::lut_ii, false, 30, 12500},
		{"TIIIa_LuTI", torpedo::electric, torpedo::lut_i, false, 28, 5700},
		{"TIIIa_LuTII", torpedo::electric, torpedo::lut_ii, false, 28, 5700},
		{"TVI_LuTI", torpedo::steam, torpedo::lut_i, false, 30, 14000},
	};
	// The ASSERT stops the whole case at the first type that fails to build, because its t would
	// be null below.
	for (const type_case& c : cases) {
		SCOPED_TRACE(c.name);
		std::unique_ptr<probe_torpedo> t;
		ASSERT_NO_THROW(t = make(c.name));
		EXPECT_EQ(c.name, t->get_specfilename());
		EXPECT_EQ(ship::torpedo_class, t->get_class());
		EXPECT_EQ(c.power, t->get_power_type());
		EXPECT_EQ(c.device, t->get_steering_device());
		// Both sides are in m/s.
		EXPECT_NEAR(c.speed_kn * kn, t->get_torp_speed(), 1e-9);
		EXPECT_EQ(c.range_m, t->get_range());
		// A homing type is one with a passive sonar system.
		EXPECT_EQ(c.homing, t->get_sensor(sea_object::passive_sonar_system) != nullptr);
		EXPECT_EQ(c.homing ? 400.0 : 0.0, t->get_sensor_activation_distance());
		EXPECT_GT(t->get_warhead_weight(), 250.0);
		EXPECT_GT(t->get_arming_distance(), 0.0);
		// Every type still has a contact fuse in 1945.
		EXPECT_NE(torpedo::none, t->get_contact_fuse().type);
		EXPECT_NE("", t->get_description(2));
	}
}

// Settings 0, 1 and 2 pick the slow, medium and fast entries of TI: 30 kn for 12500 m, 40 kn for
// 7500 m, and 44 kn for 5000 m.
TEST_F(torpedo_spec, the_steam_torpedo_runs_its_three_historical_settings)
{
	struct setting
	{
		unsigned torpspeed;
		double knots, range;
	};
	for (const setting& s : {setting{0, 30, 12500}, setting{1, 40, 7500}, setting{2, 44, 5000}}) {
		torpedo::setup st;
		st.torpspeed = s.torpspeed;
		const auto t = make("TI", st);
		EXPECT_NEAR(s.knots * kn, t->get_torp_speed(), 1e-9) << s.torpspeed;
		EXPECT_EQ(s.range, t->get_range()) << s.torpspeed;
	}
}

// Reads the game's fuse table directly. Every entry must name one of the three kinds and give a
// failure probability between 0 and 1, and there must be at least five entries.
TEST_F(torpedo_spec, the_fuse_table_has_a_known_kind_and_probability_for_every_fuse)
{
	xml_doc doc(std::string(KELVANE_TEST_DATA_DIR) + torpedo::fuse_table_file);
	doc.load();
	unsigned n = 0;
	// n counts the entries in the loop step, alongside next().
	for (auto it = doc.child("ovix-torpedo-fuses").iterate(); !it.end(); it.next(), ++n) {
		const xml_elem e = it.elem();
		EXPECT_TRUE(e.attr("type") == "impact" || e.attr("type") == "inertial" || e.attr("type") == "influence");
		EXPECT_GE(e.attrf("failure_probability"), 0.0);
		EXPECT_LE(e.attrf("failure_probability"), 1.0);
	}
	EXPECT_GE(n, 5u);
}

// ---- the specification's rules

struct built_case
{
	// Names the case in the trace.
	const char* what;
	// Edits the default parts and setup before the torpedo is built.
	std::function<void(spec_parts&, torpedo::setup&)> change;
	// Equipment date of the game when the torpedo is built.
	date when;
	// Expected arming distance in metres; -1 stands for a specification with no arming periods.
	double arming;
	// Expected kinds of the contact and magnetic fuses, torpedo::none where there is none.
	int contact, magnetic;
	// The setting as the torpedo keeps it, which may differ from the one asked for.
	unsigned torpspeed;
	// Expected run speed in knots after the setting is applied.
	double speed_kn;
};

// Dates are chosen inside, between and after the periods, to show which period is picked in each
// case.
TEST_F(torpedo_spec, periods_devices_power_and_tables_follow_the_date_and_setting)
{
	// Two periods: 300 m through 1941 and 250 m through 1942. Dated 1943, the date falls after
	// both, so the one ending last holds and gives 250 m.
	const std::string three_arming = "<period from=\"1939/01/01\" until=\"1941/12/31\" runlength=\"300\"/>"
					 "<period from=\"1942/01/01\" until=\"1942/12/31\" runlength=\"250\"/>";
	const built_case cases[] = {
		{"built on the day it becomes available",
		 [](spec_parts& p, torpedo::setup&) { p.availability = "1941/06/01"; }, date(1941, 6, 1),
		 250, torpedo::impact, torpedo::none, 0, 30},
		{"the arming period that ends last holds after it",
		 [&](spec_parts& p, torpedo::setup&) { p.arming = three_arming; }, date(1943, 3, 1),
		 250, torpedo::impact, torpedo::none, 0, 30},
		{"the arming period that covers the date",
		 [&](spec_parts& p, torpedo::setup&) { p.arming = three_arming; }, date(1940, 3, 1),
		 300, torpedo::impact, torpedo::none, 0, 30},
		{"no arming periods: armed from launch",
		 [](spec_parts& p, torpedo::setup&) { p.arming = ""; }, date(1943, 3, 1),
		 -1, torpedo::impact, torpedo::none, 0, 30},
		{"overlapping impact and influence periods give both fuses",
		 [](spec_parts& p, torpedo::setup&) {
			 // TZ5 from 1942 through 1944 overlaps Pi1, so in 1943 the torpedo gets an impact fuse
			 // and an influence fuse.
			 p.fuse += "<period from=\"1942/01/01\" until=\"1944/12/31\" type=\"TZ5\"/>";
		 }, date(1943, 3, 1), 250, torpedo::impact, torpedo::influence, 0, 30},
		{"an inertial fuse is a contact fuse",
		 [](spec_parts& p, torpedo::setup&) {
			 // Pi3 fills the contact slot as an inertial fuse.
			 p.fuse = "<period from=\"1939/01/01\" until=\"1945/12/31\" type=\"Pi3\"/>";
		 }, date(1943, 3, 1), 250, torpedo::inertial, torpedo::none, 0, 30},
		{"after every fuse period the one that ends last",
		 [](spec_parts& p, torpedo::setup&) {
			 // Both periods end before 1943, so only the later-ending TZ5 holds: an influence fuse
			 // and no contact fuse.
			 p.fuse = "<period from=\"1939/01/01\" until=\"1941/12/31\" type=\"TZ5\"/>"
				  "<period from=\"1939/01/01\" until=\"1940/12/31\" type=\"Pi1\"/>";
		 }, date(1943, 3, 1), 250, torpedo::none, torpedo::influence, 0, 30},
		{"a steam pattern runner runs slow whatever the tube set",
		 [](spec_parts& p, torpedo::setup& s) { p.motion = "FAT=\"1\""; s.torpspeed = 2; }, date(1943, 3, 1),
		 250, torpedo::impact, torpedo::none, 0, 30},
		{"a steam torpedo runs the set speed",
		 [](spec_parts&, torpedo::setup& s) { s.torpspeed = 2; }, date(1943, 3, 1),
		 250, torpedo::impact, torpedo::none, 2, 44},
		{"an electric torpedo has no medium setting",
		 [](spec_parts& p, torpedo::setup& s) {
			 // With only preheated entries, asking for setting 1 leaves the setup at 0. The
			 // default setup is not preheated, so the 28 kn entry applies.
			 p.power = "electric";
			 p.ranges = "<range preheated=\"0\" distance=\"3000\" speed=\"28\"/>"
				    "<range preheated=\"1\" distance=\"5000\" speed=\"30\"/>";
			 s.torpspeed = 1;
		 }, date(1943, 3, 1), 250, torpedo::impact, torpedo::none, 0, 28},
		{"preheated wins over throttle",
		 [](spec_parts& p, torpedo::setup&) {
			 // An entry that carries both attributes is read as a preheated entry, so the default
			 // unpreheated setup runs it at 20 kn and keeps setting 0.
			 p.ranges = "<range throttle=\"fast\" preheated=\"0\" distance=\"4000\" speed=\"20\"/>";
		 }, date(1943, 3, 1), 250, torpedo::impact, torpedo::none, 0, 20},
		{"ingolin runs its first entry",
		 [](spec_parts& p, torpedo::setup& s) {
			 // Asking for fast on an ingolin torpedo leaves setting 0, and it runs the 45 kn of
			 // its only entry.
			 p.power = "ingolin";
			 p.ranges = "<range throttle=\"slow\" distance=\"6000\" speed=\"45\"/>";
			 s.torpspeed = 2;
		 }, date(1943, 3, 1), 250, torpedo::impact, torpedo::none, 0, 45},
	};
	// Fresh parts and setup for each case, so no change leaks into the next one.
	for (const built_case& c : cases) {
		SCOPED_TRACE(c.what);
		spec_parts p;
		torpedo::setup s;
		c.change(p, s);
		gm.set_equipment_date(c.when);
		std::unique_ptr<probe_torpedo> t;
		ASSERT_NO_THROW(t = make(p, s));
		EXPECT_EQ(c.arming, t->get_arming_distance());
		EXPECT_EQ(c.contact, t->get_contact_fuse().type);
		EXPECT_EQ(c.magnetic, t->get_magnetic_fuse().type);
		EXPECT_EQ(c.torpspeed, t->get_setup().torpspeed);
		EXPECT_NEAR(c.speed_kn * kn, t->get_torp_speed(), 1e-9);
		// No fuse of a kind: it never works.
		if (c.magnetic == torpedo::none) {
			// A torpedo without a magnetic fuse carries a magnetic fuse record whose failure
			// probability is 1.
			EXPECT_EQ(1.0f, t->get_magnetic_fuse().failure_probability);
		}
	}
}

// A change that must make construction throw, with the date and the text the message must contain.
struct refused_case
{
	const char* what;
	std::function<void(spec_parts&, torpedo::setup&)> change;
	date when;
	const char* message;
};

// Each message must give the reason and also name spec.data.
TEST_F(torpedo_spec, faulty_specifications_and_settings_are_refused_naming_the_file)
{
	const refused_case cases[] = {
		{"a day before it is available",
		 [](spec_parts& p, torpedo::setup&) { p.availability = "1941/06/02"; }, date(1941, 6, 1),
		 "torpedo type not available at this date!"},
		{"a date in no arming period before the last one ends",
		 [](spec_parts& p, torpedo::setup&) {
			 // Dated 1943-03-01, the date falls in the gap between the period ending 1942 and the
			 // one starting mid-1943. A later period exists, so the torpedo refuses to fall back
			 // on the one that ended last.
			 p.arming = "<period from=\"1939/01/01\" until=\"1941/12/31\" runlength=\"300\"/>"
				    "<period from=\"1942/01/01\" until=\"1942/12/31\" runlength=\"250\"/>"
				    "<period from=\"1943/06/01\" until=\"1944/12/31\" runlength=\"200\"/>";
		 }, date(1943, 3, 1), "no period subtags of arming that match current equipment date!"},
		{"no fuse periods", [](spec_parts& p, torpedo::setup&) { p.fuse = ""; }, date(1943, 3, 1),
		 "no period subtags of fuse that match current equipment date!"},
		{"a fuse the table lacks",
		 [](spec_parts& p, torpedo::setup&) {
			 // Pi99 is not in the fuse table.
			 p.fuse = "<period from=\"1939/01/01\" until=\"1945/12/31\" type=\"Pi99\"/>";
		 }, date(1943, 3, 1), "unknown fuse type!"},
		{"both devices", [](spec_parts& p, torpedo::setup&) { p.motion = "FAT=\"1\" LUT=\"2\""; }, date(1943, 3, 1),
		 "steering device must be EITHER LuT OR FaT!"},
		{"an unknown power plant", [](spec_parts& p, torpedo::setup&) { p.power = "diesel"; }, date(1943, 3, 1),
		 "unknown power type!"},
		{"an unknown throttle",
		 [](spec_parts& p, torpedo::setup&) { p.ranges = "<range throttle=\"flank\" distance=\"1\" speed=\"1\"/>"; },
		 date(1943, 3, 1), "illegal throttle attribute!"},
		{"a range of no kind",
		 [](spec_parts& p, torpedo::setup&) { p.ranges = "<range distance=\"1\" speed=\"1\"/>"; }, date(1943, 3, 1),
		 "illegal speed/range type attributes!"},
		{"no table entry for the setting",
		 [](spec_parts& p, torpedo::setup& s) {
			 // Only a slow entry, but the tube asks for fast.
			 p.ranges = "<range throttle=\"slow\" distance=\"12500\" speed=\"30\"/>";
			 s.torpspeed = 2;
		 }, date(1943, 3, 1), "no speed and range for speed setting 2"},
		{"a speed setting beyond the table", [](spec_parts&, torpedo::setup& s) { s.torpspeed = 3; },
		 date(1943, 3, 1), "speed setting 3 outside 0..2"},
		{"a run depth above the surface", [](spec_parts&, torpedo::setup& s) { s.rundepth = -2; },
		 date(1943, 3, 1), "run depth"},
		{"a date that does not exist",
		 [](spec_parts& p, torpedo::setup&) { p.availability = "1941/13/01"; }, date(1943, 3, 1), "invalid date"},
		{"no warhead", [](spec_parts& p, torpedo::setup&) { p.extra = ""; }, date(1943, 3, 1),
		 "failed to get element warhead"},
	};
	// The date is set after the change and before make(), because construction reads it.
	for (const refused_case& c : cases) {
		SCOPED_TRACE(c.what);
		spec_parts p;
		torpedo::setup s;
		c.change(p, s);
		gm.set_equipment_date(c.when);
		// Captures the text of the error that make() throws. Both finds below test that text.
		const std::string msg = exception_text<error>([&] { make(p, s); });
		EXPECT_NE(std::string::npos, msg.find(c.message)) << msg;
		EXPECT_NE(std::string::npos, msg.find("spec.data")) << msg;
	}
}

// TII holds 28 kn and 3000 m at and below 15 °C, and 30 kn and 5000 m at and above 30 °C. In
// between it interpolates in a straight line: 22.5 °C is halfway, so 28 + 2 × 0.5 = 29 kn and 3000
// + 2000 × 0.5 = 4000 m.
TEST_F(torpedo_spec, an_electric_torpedo_interpolates_its_tables_by_battery_temperature)
{
	const auto t = make("TII");
	struct point
	{
		double celsius, knots, range;
	};
	for (const point& p : {point{5, 28, 3000}, point{15, 28, 3000}, point{22.5, 29, 4000}, point{30, 30, 5000},
			       point{40, 30, 5000}}) {
		t->set_temperature(p.celsius);
		EXPECT_NEAR(p.knots * kn, t->get_torp_speed(), 1e-9) << p.celsius;
		EXPECT_NEAR(p.range, t->get_range(), 1e-9) << p.celsius;
	}
}

// The engine gives full speed while the run length equals the range, and none one metre past it.
// Setting 3 lies outside both tables and throws.
TEST_F(torpedo_spec, the_engine_drives_exactly_as_far_as_the_range)
{
	const auto t = make("TI");
	t->launch(vector3t<double>(0, 0, -3), angle(0));
	t->run_length = t->get_range();
	EXPECT_EQ(t->get_max_speed(), t->get_throttle_speed());
	t->run_length = t->get_range() + 1;
	EXPECT_EQ(0.0, t->get_throttle_speed());
	EXPECT_THROW(t->get_table_speed(3), error);
	EXPECT_THROW(t->get_table_range(3), error);
}

// Every setup field is set away from its default. b is built with a default setup, so each value
// it reports must come from the saved element.
TEST_F(torpedo_spec, state_and_settings_survive_save_and_load)
{
	torpedo::setup s;
	s.primaryrange = 2200;
	s.short_secondary_run = false;
	s.initialturn_left = false;
	s.turnangle = angle(-90);
	// 400 degrees is kept as 40 after loading, while -90 stays -90.
	s.lut_angle = angle(400);
	s.torpspeed = 2;
	s.rundepth = 7.5;
	s.preheating = true;
	const auto a = make("TII", s);
	a->launch(vector3t<double>(10, 20, -7.5), angle(45));
	a->set_temperature(27.5);
	a->run_length = 1234.5;
	a->steering_device_phase = 2;
	a->dive_planes.angle = -7.25;
	a->dive_planes.to_angle = 12.5;
	// A fresh torpedo element stored as save.xml, typed TII like the torpedo that reads it back.
	xml_elem saved = files.fresh("save.xml", "torpedo");
	saved.set_attr(std::string("TII"), "type");
	a->save(saved);

	const auto b = make("TII");
	b->load(saved);
	const torpedo::setup& r = b->get_setup();
	EXPECT_EQ(2200u, r.primaryrange);
	EXPECT_FALSE(r.short_secondary_run);
	EXPECT_FALSE(r.initialturn_left);
	EXPECT_EQ(-90.0, r.turnangle.raw());
	EXPECT_EQ(40.0, r.lut_angle.raw());
	EXPECT_EQ(2u, r.torpspeed);
	EXPECT_EQ(7.5, r.rundepth);
	EXPECT_TRUE(r.preheating);
	EXPECT_EQ(27.5, b->get_temperature());
	EXPECT_EQ(1234.5, b->run_length);
	EXPECT_EQ(2u, b->steering_device_phase);
	EXPECT_EQ(-7.25, b->dive_planes.angle);
	EXPECT_EQ(12.5, b->dive_planes.to_angle);
	EXPECT_NEAR(10.0, b->get_pos().x, 1e-9);
	EXPECT_NEAR(a->get_speed(), b->get_speed(), 1e-4);
	// The maximum speed is restored from the loaded setting, so the loaded torpedo does not stop.
	EXPECT_EQ(a->get_torp_speed(), b->get_max_speed()) << "it runs on after loading";
	// The fuse is chosen again from the specification file and the date rather than taken from the
	// save.
	EXPECT_EQ(a->get_contact_fuse().type, b->get_contact_fuse().type) << "from the specification";
}

// The save itself is valid; the bad setting is written into its setup child afterward.
TEST_F(torpedo_spec, a_saved_setting_without_table_entries_is_refused)
{
	// A steam torpedo with only its slow entry, saved with the fast setting: loaded, it would
	// run at no speed and the drag would turn its motion into NaN.
	spec_parts p;
	p.ranges = "<range throttle=\"slow\" distance=\"12500\" speed=\"30\"/>";
	const auto a = make(p);
	a->launch(vector3t<double>(0, 0, -3), angle(0));
	xml_elem saved = files.fresh("save.xml", "torpedo");
	saved.set_attr(std::string("spec"), "type");
	a->save(saved);
	// Overwrites the saved setting with fast, which this specification has no entry for.
	saved.child("setup").set_attr(2u, "torpspeed");

	const auto b = make(p);
	const std::string msg = exception_text<error>([&] { b->load(saved); });
	EXPECT_NE(std::string::npos, msg.find("no speed and range for speed setting 2")) << msg;
}

// setup::load checks its own ranges: a speed setting of 7 beyond 0..2, a run depth above the
// surface, and a NaN depth each throw xml_error.
TEST_F(torpedo_spec, a_saved_setting_out_of_range_is_refused)
{
	const auto t = make("TI");
	for (const char* bad : {"torpspeed=\"7\" rundepth=\"3\"", "torpspeed=\"0\" rundepth=\"-4\"",
				"torpspeed=\"0\" rundepth=\"nan\""}) {
		const xml_elem e = files.root("setup.xml", std::string("<setup ") + bad + "/>");
		torpedo::setup s;
		EXPECT_THROW(s.load(e), xml_error) << bad;
	}
}

// ---- the run

// Steps a torpedo on its own until it ends or `seconds` have passed; calls `each` after
// every step.
void run(probe_torpedo& t, double seconds, const std::function<void()>& each = [] {})
{
	// Step length in seconds, also used in the one-step tolerances below. At 44 kn a step covers
	// about 1.13 m.
	constexpr double dt = 0.05;
	// Stops as soon as the torpedo is gone. each still runs after the step that ended it, so
	// callbacks check is_alive first.
	for (double s = 0; s < seconds && t.is_alive(); s += dt) {
		t.simulate(dt);
		each();
	}
}

// At the fast setting TI runs 44 kn for 5000 m. Heading 90 is +x, so any y is sideways drift.
TEST_F(torpedo_spec, a_straight_run_keeps_its_course_and_speed_and_ends_at_its_range)
{
	torpedo::setup s;
	s.torpspeed = 2;
	const auto t = make("TI", s);
	t->launch(vector3t<double>(0, 0, -3), angle(90));
	// Launch sets the full velocity at once, with no acceleration from rest.
	EXPECT_NEAR(44 * kn, t->get_velocity().x, 1e-6) << "due east at once";
	double max_speed_error = 0, max_drift = 0, last_run = 0;
	// Samples only while alive, so the last values are those of the final live step.
	run(*t, 1000, [&] {
		if (!t->is_alive())
			return;
		max_speed_error = std::max(max_speed_error, std::fabs(t->get_speed() - 44 * kn));
		max_drift = std::max(max_drift, std::fabs(t->get_pos().y));
		last_run = t->run_length;
	});
	EXPECT_FALSE(t->is_alive());
	EXPECT_LT(max_speed_error, 0.05);
	EXPECT_LT(max_drift, 1.0);
	// The run ends within 5 m of the 5000 m range, with no drift to y.
	EXPECT_NEAR(5000.0, t->get_pos().x, 5.0) << "its range";
	EXPECT_LE(last_run, 5000.0);
	ASSERT_FALSE(t->hit_tests.empty());
	// The first hull test falls in the first step past 10 m, between 10 and 10 + 1.13 m.
	EXPECT_GT(t->hit_tests.front().run_length, 10.0) << "no hull is tested in the first 10 m";
	EXPECT_LE(t->hit_tests.front().run_length, 10.0 + 44 * kn * 0.05);
	EXPECT_TRUE(t->hit_tests.front().not_armed);
	// No hull test happens beyond the range.
	EXPECT_LE(t->hit_tests.back().run_length, 5000.0) << "the last step tests no hull";
	const auto armed = std::find_if(t->hit_tests.begin(), t->hit_tests.end(), [](const auto& h) { return !h.not_armed; });
	ASSERT_NE(t->hit_tests.end(), armed);
	// The first armed test falls within one step of the arming distance.
	EXPECT_NEAR(t->get_arming_distance(), armed->run_length, 44 * kn * 0.05);
}

// A hit on the first hull test ends the run, so there is exactly one test.
TEST_F(torpedo_spec, a_hit_ends_the_run)
{
	const auto t = make("TI");
	t->launch(vector3t<double>(0, 0, -3), angle(0));
	t->strike = true;
	run(*t, 10);
	EXPECT_FALSE(t->is_alive());
	EXPECT_EQ(1u, t->hit_tests.size());
}

// z is negative below the surface; rundepth 10 means z = -10. The expected angles are positive
// when the torpedo is shallower or rising and negative when it is deeper. They fit 4 degrees per
// metre off depth, limited to ±20, plus 2 degrees per m/s of upward speed.
TEST_F(torpedo_spec, the_dive_planes_lean_toward_the_run_depth)
{
	struct depth_case
	{
		double z, up_speed, to_angle;
	};
	torpedo::setup s;
	s.rundepth = 10;
	const auto t = make("TI", s);
	for (const depth_case& c : {depth_case{-2, 0, 20}, depth_case{-8, 0, 8}, depth_case{-10, 1, 2},
				    depth_case{-12, 0, -8}, depth_case{-30, 0, -20}}) {
		// Sets the state directly and calls the steering logic once, without stepping, so only the
		// commanded plane angle changes.
		t->position.z = c.z;
		t->local_velocity.z = c.up_speed;
		t->depth_steering_logic();
		EXPECT_NEAR(c.to_angle, t->dive_planes.to_angle, 1e-9) << c.z << " m, " << c.up_speed << " m/s up";
	}

	// and they bring it there
	torpedo::setup deep;
	// Launched at 1 m, it must settle within half a metre of 6 m inside 60 s.
	deep.rundepth = 6;
	const auto d = make("TI", deep);
	d->launch(vector3t<double>(0, 0, -1), angle(0));
	run(*d, 60);
	EXPECT_NEAR(6.0, d->get_depth(), 0.5);
}

// Run lengths at which the programme changed its phase, and the track.
struct pattern_run
{
	// Run length at each change of steering phase.
	std::vector<double> turns;
	// Horizontal position after each live step, for the bounds checks and the picture.
	std::vector<vector2t<double>> track;
	// Heading from the step before each phase change, so it is still the old leg's course.
	std::vector<double> headings_before_turn;
};

// Runs up to 2000 s. A phase change is noticed after the step in which it happens, so each
// recorded run length is at most one step past the switch.
pattern_run run_pattern(probe_torpedo& t)
{
	pattern_run r;
	// Phase at launch; only changes after it are recorded.
	unsigned phase = t.steering_device_phase;
	double heading = t.get_heading().value();
	run(t, 2000, [&] {
		if (!t.is_alive())
			return;
		r.track.push_back(t.get_pos().xy());
		if (t.steering_device_phase != phase) {
			phase = t.steering_device_phase;
			r.turns.push_back(t.run_length);
			r.headings_before_turn.push_back(heading);
		}
		heading = t.get_heading().value();
	});
	return r;
}

// The track as a picture in the build folder, north up, scaled to fit.
void plot(const std::vector<vector2t<double>>& track, const std::string& name)
{
	// The bounds start at 0, so the launch point at the origin is always inside the picture.
	double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
	for (const auto& p : track) {
		x0 = std::min(x0, p.x);
		x1 = std::max(x1, p.x);
		y0 = std::min(y0, p.y);
		y1 = std::max(y1, p.y);
	}
	const unsigned size = 512, margin = 16;
	// The larger extent fills 480 of the 512 pixels, and the same scale on both axes keeps the
	// track's shape.
	const double scale = (size - 2 * margin) / std::max(x1 - x0, y1 - y0);
	// A white RGB image, 3 bytes per pixel.
	std::vector<uint8_t> px(size * size * 3, 255);
	auto put = [&](double x, double y, uint8_t r, uint8_t g, uint8_t b) {
		// Rows count down from the top, so y is flipped to put north up.
		const unsigned ix = margin + unsigned((x - x0) * scale), iy = size - 1 - margin - unsigned((y - y0) * scale);
		uint8_t* q = &px[(iy * size + ix) * 3];
		q[0] = r, q[1] = g, q[2] = b;
	};
	for (const auto& p : track)
		put(p.x, p.y, 20, 40, 160);
	// the launch point, a red square
	for (int dx = -2; dx <= 2; ++dx)
		for (int dy = -2; dy <= 2; ++dy)
			put(dx / scale, dy / scale, 220, 0, 0);
	// The screenshots folder beside the test data folder is created if it does not exist.
	const std::string dir = std::string(KELVANE_TEST_DATA_DIR) + "../screenshots/";
	std::filesystem::create_directories(dir);
	picture_fixture::write_png(dir + name + ".png", size, size, picture_fixture::png_kind::rgb, px);
}

TEST_F(torpedo_spec, a_fat_torpedo_runs_its_legs_to_alternate_sides_after_the_primary_run)
{
	gm.set_equipment_date(date(1943, 1, 1));
	const auto t = make("TI_FaTI");
	EXPECT_EQ(1200.0, t->get_secondary_run_lenth());
	t->launch(vector3t<double>(0, 0, -3), angle(0));
	const pattern_run r = run_pattern(*t);
	plot(r.track, "torpedo_fat_track");
	EXPECT_FALSE(t->is_alive());

	// At least eight turns, so the alternation is seen many times.
	ASSERT_GE(r.turns.size(), 8u);
	const double step = 30 * kn * 0.05;
	for (std::size_t i = 0; i < r.turns.size(); ++i)
		EXPECT_NEAR(1500.0 + 1200.0 * i, r.turns[i], step) << "turn " << i;
	// Before each turn the torpedo ran the leg's course: north first, then south and north.
	for (std::size_t i = 0; i < r.headings_before_turn.size(); ++i) {
		// Even legs are those before a turn at the top, heading north. Odd legs are those before a
		// turn at the bottom, heading south.
		const double want = i % 2 == 0 ? 0.0 : 180.0;
		EXPECT_NEAR(0.0, angle(r.headings_before_turn[i]).diff(angle(want)), 3.0) << "leg " << i;
	}
	// Left at the top, right at the bottom: both turns carry it westward, and the legs stay
	// within the primary run's reach.
	double west = 0;
	for (const auto& p : r.track) {
		// The legs stay west of the launch line and between 0 m and 1800 m north, within 300 m of
		// the primary run's end and of the 1200 m leg.
		EXPECT_LT(p.x, 1.0);
		EXPECT_GT(p.y, 1500.0 - 1200.0 - 300.0);
		EXPECT_LT(p.y, 1500.0 + 300.0);
		west = std::min(west, p.x);
	}
	EXPECT_LT(west, -500.0) << "the pattern drifts to the side of the first turn";
}

// The default setup keeps the short secondary run. With a right initial turn, the FaT II makes one
// phase change and then circles east of the launch line, ending north of 1000 m.
TEST_F(torpedo_spec, a_short_fat_ii_circles_after_its_primary_run)
{
	gm.set_equipment_date(date(1944, 1, 1));
	torpedo::setup s;
	s.initialturn_left = false;
	const auto t = make("TIII_FaTII", s);
	t->launch(vector3t<double>(0, 0, -3), angle(0));
	const pattern_run r = run_pattern(*t);
	ASSERT_EQ(1u, r.turns.size()) << "it stays in its first secondary phase";
	for (const auto& p : r.track) {
		EXPECT_GT(p.x, -5.0) << "circling to starboard";
		EXPECT_LT(p.y, 1800.0);
	}
	EXPECT_GT(r.track.back().y, 1000.0) << "near where the primary run ended";
}

TEST_F(torpedo_spec, a_lut_torpedo_takes_its_course_then_runs_its_legs)
{
	gm.set_equipment_date(date(1944, 7, 1));
	torpedo::setup s;
	s.lut_angle = angle(270);
	s.turnangle = angle(90);
	const auto t = make("TI_LuTI", s);
	t->launch(vector3t<double>(0, 0, -3), angle(0));
	const pattern_run r = run_pattern(*t);
	ASSERT_GE(r.turns.size(), 3u);
	const double step = 30 * kn * 0.05;
	EXPECT_NEAR(1500.0, r.turns[0], step);
	EXPECT_NEAR(1500.0 + 1350.0, r.turns[1], step);
	EXPECT_NEAR(1500.0 + 2 * 1350.0, r.turns[2], step);
	EXPECT_NEAR(0.0, angle(r.headings_before_turn[1]).diff(angle(270)), 3.0) << "west after the primary run";
	EXPECT_NEAR(0.0, angle(r.headings_before_turn[2]).diff(angle(0)), 3.0) << "then the turn angle to the left";
}

// The noise lies 1000 m ahead and to starboard in one case, and 300 m ahead and to port in the
// other. The torpedo must keep its launch course until it has run 400 m, then close to within 30 m
// of the ship without ever crossing to the far side of the launch line.
TEST_F(torpedo_spec, a_homing_torpedo_turns_the_shorter_way_toward_a_ships_noise_once_it_listens)
{
	gm.set_equipment_date(date(1944, 1, 1));
	struct noise_case
	{
		vector3t<double> at;
		int side;	// of the turn: +1 starboard, -1 port
	};
	for (const noise_case& c : {noise_case{{1500, 1000, 0}, 1}, noise_case{{-1500, 300, 0}, -1}}) {
		SCOPED_TRACE(c.side);
		// The target's specification comes from the ship fixture; only its position matters here.
		ship target(gm, files.root("target.data", vessel_spec()));
		target.manipulate_position(c.at);
		const auto t = make("TV");
		t->heard = &target;
		t->launch(vector3t<double>(0, 0, -3), angle(0));
		double heading_at_listening = -1, closest = 1e9, wrong_side = 0;
		run(*t, 200, [&] {
			// Taken at the first step whose run length reaches 400 m.
			if (heading_at_listening < 0 && t->run_length >= 400)
				heading_at_listening = t->get_heading().value();
			closest = std::min(closest, (t->get_pos().xy() - target.get_pos().xy()).length());
			// The distance the torpedo has strayed to the side away from the noise, 0 while it
			// stays on the near side.
			wrong_side = std::max(wrong_side, -c.side * t->get_pos().x);
		});
		EXPECT_NEAR(0.0, angle(heading_at_listening).diff(angle(0)), 1.0) << "deaf for the first 400 m";
		EXPECT_LT(closest, 30.0) << "it runs down the noise";
		EXPECT_LT(wrong_side, 1.0) << "it never turns away from the noise";
	}
}

// In October 1939 TI carries both pistols. The shadow copy of the game's generator replays each
// draw and checks both that the outcome follows the draw and that each fuse test takes exactly one
// draw.
TEST_F(torpedo_spec, fuses_fail_at_their_probability_and_each_test_draws_once)
{
	gm.set_equipment_date(date(1939, 10, 1));
	const auto t = make("TI");	// contact pistol failing 3 in 10, magnetic 5 in 10
	ASSERT_NEAR(0.3, t->get_contact_fuse().failure_probability, 1e-6);
	ASSERT_NEAR(0.5, t->get_magnetic_fuse().failure_probability, 1e-6);
	// A copy by value with the same state, advanced in step with the game's generator.
	random_generator shadow = gm.get_random_generator();
	// With 20000 draws the standard deviation of a 0.5 rate is √(0.25 / 20000) ≈ 0.0035, so the
	// 0.015 tolerance is about four deviations.
	const unsigned draws = 20000;
	unsigned contact_fails = 0, magnetic_fails = 0;
	for (unsigned i = 0; i < draws; ++i) {
		const bool works = t->test_contact_fuse();
		// The contact fuse works when its draw exceeds the failure probability 0.3.
		EXPECT_EQ(shadow.rndf() > 0.3f, works);
		contact_fails += !works;
		magnetic_fails += !t->test_magnetic_fuse();
		// Stands for the magnetic test's draw, keeping the shadow aligned for the next contact
		// test.
		shadow.rnd();
	}
	EXPECT_NEAR(0.3, double(contact_fails) / draws, 0.015);
	EXPECT_NEAR(0.5, double(magnetic_fails) / draws, 0.015);

	// Dated 1941, TI has no magnetic pistol, so its failure probability of 1 makes every test
	// fail.
	gm.set_equipment_date(date(1941, 1, 1));
	const auto later = make("TI");	// no magnetic pistol any more
	for (unsigned i = 0; i < 1000; ++i)
		ASSERT_FALSE(later->test_magnetic_fuse());
}

} // namespace torpedo_test
