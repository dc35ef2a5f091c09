/*
 * Builds ship probes from small XML specifications and checks what the sea_object part reads from
 * them: identity, mass, country and party, descriptions, sensors, skin variants, and the errors a
 * bad specification or save raises. Each probe is made from text handed to the fixture's files
 * under a file name, so every error message can be checked for naming that file. The save tests
 * write an object into a fresh element, edit single attributes of its skin or alive state, and
 * load it back into the same or a second object. Skin choice and restored state are therefore
 * driven through save and load rather than set directly.
 */
#include "vessels/sea_object.h"

#include "foundation/error.h"
#include "math/rnd.h"
#include "resources/model.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"
#include "vessels/sensors.h"
#include "world/ai.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class spec_test : public ::testing::Test
{
protected:
	// Tests that build more than one object pass distinct names, so each specification gets its
	// own file and errors can be traced to it.
	std::unique_ptr<probe<ship>> make(const std::string& text, const std::string& name = "spec.data")
	{
		return std::make_unique<probe<ship>>(gm, files.root(name, text));
	}

	xml_files files;
	test_game gm;
};

// The common part of a specification without the parts a test replaces.
std::string spec(const std::string& classification, const std::string& rest)
{
	// Classification and rest come first, ahead of fixed motion and tonnage elements. A test that
	// drops mass, description or sensors from rest therefore leaves exactly one element missing.
	return "<ovix-ship>" + classification + rest +
	       "<motion maxspeed=\"10\" maxrevspeed=\"2\" acceleration=\"1\" turnrate=\"1\"/>"
	       "<tonnage value=\"1000\"/></ovix-ship>";
}

const std::string plain_classification = "<classification identifier=\"plain\" type=\"merchant\"/>";
// The smallest rest that loads: a positive mass, an empty description and no sensors.
const std::string plain_rest = "<mass value=\"12000\"/><description/><sensors/>";

TEST_F(spec_test, reads_identity_mass_country_and_descriptions)
{
	auto o = make(spec("<classification identifier=\"kel\" type=\"escort\" country=\"DE\"/>",
			   "<mass value=\"12000\"/>"
			   "<description><far lang=\"de\">fern</far><far lang=\"en\">far away</far>"
			   "<medium lang=\"en\">first</medium><medium lang=\"en\">second</medium>"
			   "<near lang=\"fr\">pres</near></description><sensors/>"));
	EXPECT_EQ("kel", o->get_specfilename());
	EXPECT_EQ("", o->get_modelname());
	EXPECT_EQ(12000.0, o->get_mass());
	EXPECT_EQ(GERMANY, o->get_country());
	EXPECT_EQ(party_of_country(GERMANY, date(0)), o->get_party());
	EXPECT_NE(UNKNOWNPARTY, o->get_party());
	// Only the en entries count, so the de far entry is skipped. Index 0 reads far, 1 medium and 2
	// near.
	EXPECT_EQ("far away", o->get_description(0));
	EXPECT_EQ("second", o->get_description(1)) << "the last matching element wins";
	// The only near entry is fr, so index 2 is empty rather than taken from another language.
	EXPECT_EQ("", o->get_description(2)) << "no fallback to another language";
	// An index past the three kinds also gives an empty string instead of throwing.
	EXPECT_EQ("", o->get_description(7));
	EXPECT_EQ("", o->get_skin_layout()) << "whoever makes the object chooses its skin";

	// An unrecognised country code leaves both country and party unknown, unlike the known country
	// above, whose party must not be unknown.
	auto unknown = make(spec("<classification identifier=\"x\" type=\"merchant\" country=\"XX\"/>", plain_rest),
			    "unknown.data");
	EXPECT_EQ(UNKNOWNCOUNTRY, unknown->get_country());
	EXPECT_EQ(UNKNOWNPARTY, unknown->get_party());
}

TEST_F(spec_test, the_country_decides_the_party_on_the_games_date)
{
	// The United States were at war from 1941-12-11 on.
	const std::string us = spec("<classification identifier=\"u\" type=\"warship\" country=\"US\"/>", plain_rest);
	// One second before midnight plus 0.7 s still falls on the earlier day. A fraction of a second
	// before the turn must give the earlier party.
	gm.set_time(date(1941, 12, 10, 23, 59, 59).get_linear_time() + 0.7);
	auto before = make(us, "a.data");
	gm.set_time(date(1941, 12, 11).get_linear_time());
	auto after = make(us, "b.data");
	EXPECT_EQ(party_of_country(USA, date(1941, 12, 10)), before->get_party());
	EXPECT_EQ(party_of_country(USA, date(1941, 12, 11)), after->get_party());
	EXPECT_NE(before->get_party(), after->get_party());
}

TEST_F(spec_test, sensors_fill_their_slots_and_a_later_one_of_a_kind_replaces_the_earlier)
{
	auto o = make(spec(plain_classification,
			   "<mass value=\"1\"/><description/><sensors>"
			   "<sensor type=\"radar\" model=\"British Type 271\"/>"
			   "<sensor type=\"lookout\"/><sensor type=\"sonar\"/>"
			   "<sensor type=\"radar\" model=\"German FuMO 30\"/>"
			   "<sensor type=\"activesonar\"/><sensor type=\"passivesonar\"/></sensors>"));
	EXPECT_NE(nullptr, dynamic_cast<const lookout_sensor*>(o->get_sensor(sea_object::lookout_system)));
	const auto* radar = dynamic_cast<const radar_sensor*>(o->get_sensor(sea_object::radar_system));
	ASSERT_NE(nullptr, radar);
	// Both radars go to the one radar slot, and the later one replaces the first. Its model gives
	// this range and cone.
	EXPECT_EQ(7000.0, radar->get_range()) << "the second radar";
	EXPECT_EQ(60.0, radar->get_detection_cone());
	EXPECT_NE(nullptr, dynamic_cast<const passive_sonar_sensor*>(o->get_sensor(sea_object::passive_sonar_system)));
	EXPECT_NE(nullptr, dynamic_cast<const active_sonar_sensor*>(o->get_sensor(sea_object::active_sonar_system)));
	// last_sensor_system reads back as an empty slot.
	EXPECT_EQ(nullptr, o->get_sensor(sea_object::last_sensor_system));

	// A slot beyond the four takes nothing (and leaves the sensor to the caller).
	lookout_sensor spare;
	o->set_sensor(sea_object::sensor_system(7), &spare);
	EXPECT_EQ(nullptr, o->get_sensor(sea_object::sensor_system(7)));
}

TEST_F(spec_test, faults_of_a_specification_name_the_file_and_what_is_wrong)
{
	struct fault_case
	{
		std::string text;
		std::string message_part;
	};
	// Each case breaks one thing, and only a part of the message is checked because the full text
	// also carries the file name. Mass missing and mass 0 give the same message. A skin date
	// written with dashes is refused, while the skin tests below use slashes. An unknown type or
	// model file fails, and turrets are numbered from 1 with barrels accepted only from 0 to 8.
	const fault_case cases[] = {
		{"<ovix-ship><mass value=\"1\"/><description/><sensors/></ovix-ship>", "failed to get element classification"},
		{spec(plain_classification, "<mass value=\"1\"/><sensors/>"), "failed to get element description"},
		{spec(plain_classification, "<mass value=\"1\"/><description/>"), "failed to get element sensors"},
		{spec(plain_classification, "<mass value=\"1\"/><description><near lang=\"en\"/></description><sensors/>"),
		 "child of near is no text node"},
		{spec(plain_classification,
		      "<mass value=\"1\"/><description/><sensors><sensor type=\"radar\" model=\"Type 999\"/></sensors>"),
		 "invalid radar type name \"Type 999\""},
		{spec(plain_classification, "<description/><sensors/>"), "the mass must be positive"},
		{spec(plain_classification, "<mass value=\"0\"/><description/><sensors/>"), "the mass must be positive"},
		{spec("<classification identifier=\"c\" type=\"merchant\"><skin name=\"a\" from=\"1940-01-01\"/>"
		      "</classification>", plain_rest),
		 "invalid date \"1940-01-01\""},
		{spec("<classification identifier=\"c\" type=\"hovercraft\"/>", plain_rest), "illegal ship type in "},
		{spec("<classification identifier=\"ghost\" type=\"merchant\" modelname=\"ghost.off\"/>", plain_rest),
		 "can't find path for object 'ghost'"},
		{spec(plain_classification, plain_rest + "<gun_turrets><turret barrels=\"2\" initial_velocity=\"500\"/>"
							 "<turret barrels=\"100000000\" initial_velocity=\"500\"/></gun_turrets>"),
		 "turret 2 of "},
		{spec(plain_classification, plain_rest + "<gun_turrets><turret barrels=\"-1\" initial_velocity=\"500\"/>"
							 "</gun_turrets>"),
		 "-1 barrels, not 0 to 8"},
	};
	int i = 0;
	for (const fault_case& c : cases) {
		// A distinct name per case shows that the message names this very file and not an earlier
		// one.
		const std::string name = "fault" + std::to_string(i++) + ".data";
		// The error escapes from building the probe, and exception_text returns its text.
		const std::string text = exception_text<error>([&] { make(c.text, name); });
		EXPECT_NE(std::string::npos, text.find(c.message_part)) << text;
		EXPECT_NE(std::string::npos, text.find(name)) << text;
	}

	// A missing specification file is refused by name.
	xml_doc missing(files.folder.path("nowhere.data"));
	// A file that does not exist fails at load, and the message names it.
	const std::string text = exception_text<error>([&] { missing.load(); });
	EXPECT_NE(std::string::npos, text.find("nowhere.data")) << text;
}

// ---- skins

const std::string skinned_classification =
	"<classification identifier=\"skinned\" type=\"merchant\">"
	"<skin name=\"early\" until=\"1940/06/30\"/>"
	"<skin name=\"german\" countries=\"DE,IT\" from=\"1940/01/01\"/>"
	"<skin name=\"north\" regions=\"NA,,NO\" from=\"1941/01/01\"/>"
	"<skin name=\"late\" from=\"1942/01/01\" until=\"1943/12/31\"/>"
	"</classification>";

TEST_F(spec_test, skin_variants_are_read_in_file_order_with_their_defaults)
{
	// The four variants are kept in file order, with defaults filled in for from, until, regions
	// and countries where the file gives none.
	auto o = make(spec(skinned_classification, plain_rest));
	const auto& v = o->get_skin_variants();
	ASSERT_EQ(4u, v.size());
	auto it = v.begin();
	EXPECT_EQ("early", it->name);
	EXPECT_TRUE(it->regions.empty());
	EXPECT_TRUE(it->countries.empty());
	EXPECT_EQ(date(1939, 1, 1), it->from);
	EXPECT_EQ(date(1940, 6, 30), it->until);
	++it;
	EXPECT_EQ((std::list<std::string>{"DE", "IT"}), it->countries);
	EXPECT_EQ(date(1945, 12, 31), it->until);
	++it;
	// The kept empty code later matches a saved empty region, as the north cases of the next test
	// show.
	EXPECT_EQ((std::list<std::string>{"NA", "", "NO"}), it->regions) << "empty pieces are kept";
}

TEST_F(spec_test, the_stored_skin_is_the_first_variant_valid_for_region_country_and_day)
{
	auto o = make(spec(skinned_classification, plain_rest));
	struct skin_case
	{
		const char* region;
		const char* country;
		const char* day;
		std::string expected;
	};
	// Variants are tried in file order and the first whose region, country and day all fit wins. A
	// variant with empty region and country lists fits any. On the day after early ends, GB fits
	// neither early nor german (DE and IT only), and north has not begun, so the default layout is
	// used. Both NO and the empty code are on north's list.
	const skin_case cases[] = {
		{"NN", "??", "1939/05/01", "early"},
		{"NN", "DE", "1940/03/01", "early"},	// the first valid one wins
		{"NN", "DE", "1940/07/01", "german"},
		{"NN", "GB", "1940/07/01", model::default_layout},
		{"NO", "GB", "1941/02/01", "north"},
		{"", "GB", "1941/02/01", "north"},
		{"XX", "GB", "1942/06/01", "late"},
		{"XX", "GB", "1944/01/01", model::default_layout},
	};
	for (const skin_case& c : cases) {
		// A fresh save for each case keeps one case's skin attributes from leaking into the next.
		xml_elem saved = files.fresh("skin.xml", "object");
		// load compares type with the identifier from the specification, so the save must carry
		// "skinned".
		saved.set_attr(std::string("skinned"), "type");
		// save writes a skin child. The next lines overwrite its region, country and day, and load
		// then chooses the layout from them.
		o->save(saved);
		xml_elem sk = saved.child("skin");
		sk.set_attr(std::string(c.region), "region");
		sk.set_attr(std::string(c.country), "country");
		sk.set_attr(std::string(c.day), "date");
		o->load(saved);
		// The layout chosen at load and a fresh compute_skin_name must agree.
		EXPECT_EQ(c.expected, o->compute_skin_name()) << c.region << " " << c.country << " " << c.day;
		EXPECT_EQ(c.expected, o->get_skin_layout());
	}
}

TEST_F(spec_test, a_random_skin_is_drawn_among_the_variants_valid_on_the_day)
{
	auto o = make(spec(skinned_classification, plain_rest));
	const date d(1940, 3, 1);	// early and german are valid
	const unsigned seeds[] = {1, 2, 3, 17, 4711, 65000};
	for (unsigned seed : seeds) {
		std::srand(seed);
		const int draw = rand15();
		// The expected pick is index 2*draw/32767 among the variants valid on d. Draws up to 16383
		// give 0 (early), 16384 to 32766 give 1 (german), and 32767 gives 2, where nothing is
		// valid and the default layout results.
		const std::string expected = 2 * draw / 32767 == 0 ? "early" : (2 * draw / 32767 == 1 ? "german" : model::default_layout);
		// Reseeding makes set_random_skin_name draw the same number the expectation used.
		std::srand(seed);
		o->set_random_skin_name(d);
		EXPECT_EQ(expected, o->get_skin_layout()) << seed;
		// A random skin is stored with region NN, an unknown country and the given day.
		EXPECT_EQ("NN", o->get_skin_regioncode());
		EXPECT_EQ(UNKNOWNCOUNTRY, o->get_skin_country());
		EXPECT_EQ(d, o->get_skin_date());
	}
	// Both valid variants come up.
	std::set<std::string> seen;
	// No reseeding here, so fifty fresh draws should hit both halves.
	for (int i = 0; i < 50; ++i) {
		o->set_random_skin_name(d);
		seen.insert(o->get_skin_layout());
	}
	EXPECT_EQ((std::set<std::string>{"early", "german"}), seen);

	// On a day no variant covers: the default layout, the stored skin unchanged.
	o->set_random_skin_name(date(1946, 6, 1));
	EXPECT_EQ(model::default_layout, o->get_skin_layout());
	EXPECT_EQ(d, o->get_skin_date());
	EXPECT_EQ("NN", o->get_skin_regioncode());
}

// ---- saved state

// An AI that records what its vessel's save and load hand it.
class recording_ai : public ai
{
public:
	void act(game&, double) override {}
	// The marker goes into the element handed to the AI, so the saved file shows where the vessel
	// put the AI's part.
	void save(game&, xml_elem& parent) const override { parent.set_attr(7, "marker"); }
	void load(game&, const xml_elem& parent) override { loaded = parent.attri("marker"); }
	// loaded stays 0 unless load is reached, so reading 7 proves the vessel passed its saved AI
	// element back.
	int loaded = 0;
};

class ai_probe : public probe<ship>
{
public:
	// The recording AI replaces myai after the base constructor, so this vessel saves and loads
	// through it.
	ai_probe(game& gm, const xml_elem& spec) : probe<ship>(gm, spec)
	{
		myai = std::make_unique<recording_ai>();
	}
	// The static_cast holds only because the constructor installed a recording_ai and nothing here
	// replaces it.
	recording_ai& get_recording_ai() { return static_cast<recording_ai&>(*myai); }
};

TEST_F(spec_test, a_saved_object_loads_back_into_the_same_state)
{
	const std::string text = spec("<classification identifier=\"kel\" type=\"escort\">"
				      "<skin name=\"home\" countries=\"DE\"/></classification>",
				      plain_rest);
	// Spawn order is other, then target, then a. The saved target number depends on it.
	auto* target = new probe<ship>(gm, files.root("target.data", vessel_spec()));
	gm.spawn_ship(new probe<ship>(gm, files.root("other.data", vessel_spec())));
	gm.spawn_ship(target);
	auto* a = new ai_probe(gm, files.root("a.data", text));
	gm.spawn_ship(a);

	// A DE skin read from a save, then saved again with everything else.
	xml_elem first = files.fresh("first.xml", "object");
	first.set_attr(std::string("kel"), "type");
	a->save(first);
	// Putting DE into the saved skin makes load pick home, whose only country is DE.
	first.child("skin").set_attr(std::string("DE"), "country");
	a->load(first);
	EXPECT_EQ("home", a->get_skin_layout());

	a->manipulate_position(vector3t<double>(1234.5, -678.25, -12.125));
	a->manipulate_heading(angle(33));
	a->manipulate_speed(4.5);
	// Angular momentum has no manipulate call, so the field is set directly.
	a->angular_momentum = vector3t<double>(0.25, -0.5, 1.5);
	a->set_target(target);
	a->set_inactive();

	xml_elem saved = files.fresh("saved.xml", "object");
	saved.set_attr(std::string("kel"), "type");
	a->save(saved);
	// A target is saved as its number among the game's vessels, and 0 loads as no target (see the
	// save without skin below).
	EXPECT_EQ(2, saved.child("target").attri("value")) << "the second ship, after no submarine";
	// set_inactive above is stored as alive_stat 3.
	EXPECT_EQ(3u, saved.child("alive_stat").attru("value"));
	EXPECT_EQ(7, saved.child("AI").attri("marker"));

	// b comes from the same specification under another file name and gets all its state from the
	// save.
	ai_probe b(gm, files.root("b.data", text));
	b.load(saved);
	EXPECT_NEAR(0.0, (b.get_pos() - a->get_pos()).length(), 1e-6);
	const quaterniont<double> dq = b.get_orientation() - a->get_orientation();
	// The squared length of the difference is compared instead of angles, so a quaternion of
	// opposite sign would not pass.
	EXPECT_NEAR(0.0, dq.s * dq.s + dq.v.square_length(), 1e-12);
	EXPECT_NEAR(0.0, (b.linear_momentum - a->linear_momentum).length(), 1e-6);
	EXPECT_EQ(a->angular_momentum, b.angular_momentum);
	// Six decimals of the orientation in the file show in the fifth of the speed.
	EXPECT_NEAR(a->get_speed(), b.get_speed(), 1e-5);
	EXPECT_NEAR(33.0, b.get_heading().value(), 1e-4);
	EXPECT_EQ(target, b.get_target());
	EXPECT_TRUE(b.is_inactive()) << "the stage comes back with the object";
	EXPECT_EQ("home", b.get_skin_layout());
	EXPECT_EQ(GERMANY, b.get_skin_country());
	EXPECT_EQ(7, b.get_recording_ai().loaded);
}

TEST_F(spec_test, a_dead_object_stays_dead_after_a_load)
{
	auto o = make(spec(plain_classification, plain_rest));
	// Killing before the save means the stored alive_stat is the dead stage.
	o->kill();
	xml_elem saved = files.fresh("dead.xml", "object");
	saved.set_attr(std::string("plain"), "type");
	o->save(saved);
	auto again = make(spec(plain_classification, plain_rest), "again.data");
	again->load(saved);
	EXPECT_TRUE(again->is_dead());
	EXPECT_THROW(again->simulate(0.1), sea_object::is_dead_exception);

	// An out-of-range value, a non-digit, a negative number and trailing characters are all
	// refused. The message quotes the value and names the saved file.
	for (const char* bad : {"9", ")", "-1", "2x"}) {
		saved.child("alive_stat").set_attr(std::string(bad), "value");
		const std::string text = exception_text<error>([&] { again->load(saved); });
		EXPECT_NE(std::string::npos, text.find("invalid alive_stat \"" + std::string(bad) + "\"")) << text;
		EXPECT_NE(std::string::npos, text.find("dead.xml")) << text;
	}

	// An object saved in its last dead steps (between two steps of the game) comes back dead:
	// loaded defunct, the game would delete it at once while others still pointed at it.
	for (unsigned stage : {0u, 1u}) {
		saved.child("alive_stat").set_attr(stage, "value");
		// A fresh object per stage keeps the first load's state from carrying into the second.
		auto last = make(spec(plain_classification, plain_rest), "last.data");
		last->load(saved);
		EXPECT_TRUE(last->is_dead()) << stage;
		EXPECT_FALSE(last->is_defunct()) << stage;
	}
}

TEST_F(spec_test, a_state_that_is_not_a_finite_number_is_refused_naming_the_file)
{
	auto loaded = make(spec(plain_classification, plain_rest), "finite.data");
	const char* const states[] = {
		"<position x=\"nan\" y=\"2\" z=\"3\"/><orientation s=\"1\"/><linear_momentum/><angular_momentum/>",
		"<position/><orientation s=\"inf\"/><linear_momentum/><angular_momentum/>",
		"<position/><orientation s=\"1\" z=\"-nan\"/><linear_momentum/><angular_momentum/>",
		"<position/><orientation s=\"1\"/><linear_momentum y=\"1e999\"/><angular_momentum/>",
		"<position/><orientation s=\"1\"/><linear_momentum/><angular_momentum z=\"nan\"/>",
	};
	for (const char* state : states) {
		// Each state holds one non-finite value among otherwise empty elements. 1e999 lies beyond
		// the range of double.
		xml_elem saved = files.root("nan.xml", std::string("<object type=\"plain\"><state>") + state +
							      "</state><target value=\"0\"/></object>");
		// The qualified call runs only the common load, because the text has no ship part.
		const std::string text = exception_text<error>([&] { loaded->sea_object::load(saved); });
		EXPECT_NE(std::string::npos, text.find("not a number")) << state << ": " << text;
		EXPECT_NE(std::string::npos, text.find("nan.xml")) << text;
	}
}

TEST_F(spec_test, a_save_without_skin_loads_with_the_default_region_country_and_day)
{
	auto o = make(spec(skinned_classification, plain_rest));
	auto loaded = make(spec(skinned_classification, plain_rest), "loaded.data");
	xml_elem saved = files.root("noskin.xml",
				    "<object type=\"skinned\"><state><position x=\"1\" y=\"2\" z=\"3\"/>"
				    "<orientation s=\"1\"/><linear_momentum/><angular_momentum/></state>"
				    "<target value=\"0\"/></object>");
	loaded->sea_object::load(saved);	// the common part alone: the save has no ship part
	// Without a skin element, the region, country and day fall back to the values asserted here.
	// With region NA on that day, north is the first fit: early has ended and german needs DE or
	// IT.
	EXPECT_EQ("NA", loaded->get_skin_regioncode());
	EXPECT_EQ(UNKNOWNCOUNTRY, loaded->get_skin_country());
	EXPECT_EQ(date(1941, 1, 1), loaded->get_skin_date());
	EXPECT_EQ("north", loaded->get_skin_layout());
	EXPECT_EQ(vector3t<double>(1, 2, 3), loaded->get_pos());
	EXPECT_TRUE(loaded->is_alive());
	// target value 0 loads as no target.
	EXPECT_EQ(nullptr, loaded->get_target());
}

TEST_F(spec_test, loading_refuses_another_type_and_a_missing_part)
{
	auto o = make(spec(plain_classification, plain_rest));
	xml_elem other = files.root("other.xml", "<object type=\"kel\"><state/></object>");
	// The exact text is checked: it gives both identifiers and the saved file's name.
	EXPECT_EQ("Ovix error: stored specfilename does not match, type=kel, but read plain from spec file, file: " +
			  other.doc_name(),
		  exception_text<error>([&] { o->load(other); }));

	const char* const broken[] = {
		"<object type=\"plain\"><target value=\"0\"/></object>",
		"<object type=\"plain\"><state><position/><orientation s=\"1\"/><linear_momentum/></state>"
		"<target value=\"0\"/></object>",
		"<object type=\"plain\"><state><position/><orientation s=\"1\"/><linear_momentum/><angular_momentum/>"
		"</state></object>",
		"<object type=\"plain\"><state><position/><orientation s=\"1\"/><linear_momentum/><angular_momentum/>"
		"</state><target value=\"5\"/></object>",
	};
	// The four messages in order: state missing, angular_momentum missing, target missing, and a
	// target number that matches no vessel.
	const char* const expected[] = {"failed to get element state", "failed to get element angular_momentum",
					"failed to get element target",
					"could not translate nr to submarine, ship or airplane ptr"};
	for (unsigned i = 0; i < 4; ++i) {
		const std::string name = "broken" + std::to_string(i) + ".xml";
		const std::string text = exception_text<error>([&] { o->load(files.root(name, broken[i])); });
		EXPECT_NE(std::string::npos, text.find(expected[i])) << text;
		EXPECT_NE(std::string::npos, text.find(name)) << text;
	}
}

}
