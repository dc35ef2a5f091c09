// Saved games and mission files without OpenGL: vessels without models in a data folder of
// the test's own, games loaded without the animated sea and the terrain. And the hand-written
// data: the historical missions' descriptions and references, and the flotilla list.
#include "world/game.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "foundation/xml.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"
#include "vessels/airplane.h"
#include "vessels/ship_fixture.h"
#include "vessels/torpedo.h"
#include "world/ai.h"
#include "world/convoy.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A game read from a file, without the sea and the terrain.
class file_game : public game
{
public:
	explicit file_game(const std::string& filename) : game(filename, surroundings::none) {}
};

// The game the test builds, with its pings open.
class built_game : public test_game
{
public:
	void add_ping(const vector2t<double>& pos, double at) { pings.emplace_back(pos, angle(450), at, 1500.0, angle(20)); }
};

// A data folder of the test's own with a merchant, an escort, a boat and an airplane.
class game_io : public ::testing::Test
{
protected:
	void SetUp() override
	{
		data.write_spec("ships", "merchant", vessel_spec("merchant", "", "<ai type=\"dumb\"/>", "merchant"));
		data.write_spec("ships", "escort",
			   vessel_spec("escort", "<sensor type=\"lookout\"/>", "<ai type=\"escort\"/>", "escort"));
		data.write_spec("submarines", "boat", vessel_spec("submarine", "<sensor type=\"lookout\"/>", "", "boat"));
		data.write_spec("airplanes", "plane", vessel_spec("airplane", "", "", "plane"));
		data.open();
	}

	template <class V>
	V* make(const std::string& name)
	{
		xml_doc d(data.spec(name));
		d.load();
		return new V(gm, d.first_child());
	}

	// A running game: the boat, two merchants in a convoy guarded by an escort that hunts
	// the boat, a sunk ship, a ping, a logbook line and a few draws of the game's generator.
	void build_game(bool with_convoy = true)
	{
		boat = make<submarine>("boat");
		gm.spawn_submarine(boat);
		gm.set_player(boat);
		gm.set_time(date(1941, 5, 7, 4, 50, 0).get_linear_time());
		for (int i = 0; i < 2; ++i) {
			ship* m = make<ship>("merchant");
			m->manipulate_position(vector3t<double>(100.0 * i, 2000.0, 0.0));
			m->manipulate_heading(angle(90));
			m->set_throttle(8);
			gm.spawn_ship(m);
		}
		escort = make<ship>("escort");
		escort->manipulate_position(vector3t<double>(0, 3000, 0));
		gm.spawn_ship(escort);
		escort->set_target(boat);
		if (with_convoy)
			add_convoy();
		boat->set_target(gm.get_ships()[0]);
		gm.ship_sunk(gm.get_ships()[1]);
		gm.add_ping(vector2t<double>(0, 3000), gm.get_time() + 0.5);
		gm.add_logbook_entry("Convoy in sight");
		gm.get_random_generator().rnd();
		gm.get_random_generator().rnd();
		gm.simulate(1.0);
	}

	void add_convoy()
	{
		auto* c = new convoy(gm, vector2t<double>(50, 2000), "HX-1");
		for (ship* s : gm.get_ships())
			c->add_ship(s);
		c->add_waypoint(vector2t<double>(50000, 2000));
		gm.spawn_convoy(c);
		if (ai* a = escort->get_ai())
			a->set_convoy(c);
	}

	vessel_index_folder data;
	built_game gm;
	submarine* boat = nullptr;
	ship* escort = nullptr;
};

TEST_F(game_io, a_saved_game_loads_and_saves_to_the_same_document)
{
	build_game();
	const std::string first = data.folder.path("first.xml"), second = data.folder.path("second.xml");
	gm.save(first, "Convoy HX-1");
	file_game loaded(first);
	loaded.save(second, "Convoy HX-1");
	EXPECT_EQ(scratch_folder::read(first), scratch_folder::read(second));

	// Every reference names the same object again.
	ASSERT_EQ(loaded.get_ships().size(), 3u);
	ASSERT_EQ(loaded.get_submarines().size(), 1u);
	EXPECT_EQ(loaded.get_player(), loaded.get_submarines()[0]);
	EXPECT_EQ(loaded.get_submarines()[0]->get_target(), loaded.get_ships()[0]);
	EXPECT_EQ(loaded.get_ships()[2]->get_target(), loaded.get_submarines()[0]);
	ASSERT_EQ(loaded.get_convoy_list().size(), 1u);
	const convoy& c = *loaded.get_convoy_list()[0];
	EXPECT_EQ(c.get_name(), "HX-1");
	ASSERT_EQ(c.get_merchants().size(), 2u);
	EXPECT_EQ(c.get_merchants().front().first, loaded.get_ships()[0]);
	ASSERT_EQ(c.get_escorts().size(), 1u);
	EXPECT_EQ(c.get_escorts().front().first, loaded.get_ships()[2]);
	ASSERT_NE(loaded.get_ships()[2]->get_ai(), nullptr);
	EXPECT_EQ(loaded.get_ships()[2]->get_ai()->get_convoy(), loaded.get_convoy_list()[0]);
	// The records, the clock and the logbook.
	EXPECT_EQ(loaded.get_sunken_ships().size(), 1u);
	EXPECT_EQ(loaded.get_pings().size(), 1u);
	EXPECT_EQ(loaded.get_logbook().size(), 1u);
	EXPECT_NEAR(loaded.get_time(), gm.get_time(), 1e-6);
	EXPECT_EQ(loaded.get_player_info().soldbuch_nr, gm.get_player_info().soldbuch_nr);
	// The game's generator goes on where it stood, not from its first draw again.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(loaded.get_random_generator().rnd(), gm.get_random_generator().rnd());
	// What is never saved starts empty.
	EXPECT_TRUE(loaded.get_water_splashes().empty());
	EXPECT_TRUE(loaded.get_particles().empty());
	EXPECT_EQ(loaded.get_water(), nullptr);
	EXPECT_EQ(game::read_description_of_savegame(first), "Convoy HX-1");
}

TEST_F(game_io, objects_are_numbered_submarines_then_ships_then_airplanes)
{
	for (int i = 0; i < 2; ++i)
		gm.spawn_submarine(make<submarine>("boat"));
	for (int i = 0; i < 3; ++i)
		gm.spawn_ship(make<ship>("merchant"));
	gm.spawn_airplane(make<airplane>("plane"));
	gm.set_player(gm.get_submarines()[1]);
	const std::string f = data.folder.path("numbers.xml");
	gm.save(f, "numbers");
	file_game loaded(f);

	EXPECT_EQ(loaded.get_player(), loaded.get_submarines()[1]);
	EXPECT_EQ(loaded.load_ptr(0), nullptr);
	EXPECT_EQ(loaded.load_ptr(2), loaded.get_submarines()[1]);
	EXPECT_EQ(loaded.load_ptr(3), loaded.get_ships()[0]);
	EXPECT_EQ(loaded.load_ptr(6), loaded.get_airplanes()[0]);
	EXPECT_THROW(loaded.load_ptr(7), error);
	EXPECT_EQ(loaded.load_ptr(5), loaded.get_ships()[2]);
	for (unsigned refused : {7u, 4000000000u})
		EXPECT_THROW(loaded.load_ptr(refused), error) << refused;
	for (const sea_object* o : loaded.get_all_ships())
		EXPECT_EQ(loaded.load_ptr(loaded.save_ptr(o)), o);
}

TEST_F(game_io, the_root_name_is_free_but_only_version_1_saves_have_a_description)
{
	build_game(false);
	const std::string f = data.folder.path("game.xml");
	gm.save(f, "");
	EXPECT_EQ(game::read_description_of_savegame(f), "<ERROR> Empty description");
	std::string text = scratch_folder::read(f);
	const std::string v1 = "version=\"1\"";
	scratch_folder::store(f, std::string(text).replace(text.find(v1), v1.size(), "version=\"2\""));
	EXPECT_EQ(game::read_description_of_savegame(f), "<ERROR> Invalid version");

	// A mission: another root name, the lists of the smaller objects left out.
	std::string mission = text;
	for (const char* from : {"<ovix-savegame", "</ovix-savegame"}) {
		const std::string to = std::string(from).replace(std::string(from).find("ovix-savegame"), 13, "ovix-mission");
		mission.replace(mission.find(from), std::string(from).size(), to);
	}
	for (const char* list : {"airplanes", "torpedoes", "depth_charges", "gun_shells", "convoys"}) {
		const std::string empty = "<" + std::string(list) + " nr=\"0\" />";
		if (const auto at = mission.find(empty); at != std::string::npos)
			mission.erase(at, empty.size());
	}
	const std::string m = data.folder.write("mission.xml", mission);
	EXPECT_THROW(game::read_description_of_savegame(m), error);
	file_game loaded(m);
	EXPECT_EQ(loaded.get_ships().size(), 3u);
	EXPECT_TRUE(loaded.get_airplanes().empty());
	EXPECT_TRUE(loaded.get_convoy_list().empty());
}

// A damaged or broken file is refused with an error that names the file and the element at
// fault; nothing half-built is left behind.
TEST_F(game_io, a_damaged_file_is_refused_naming_the_file_and_the_element)
{
	build_game();
	const std::string f = data.folder.path("good.xml");
	gm.save(f, "good");
	const std::string good = scratch_folder::read(f);
	struct damage
	{
		const char* from;	// replaced at its first place; an element name renames the element
		const char* to;
		const char* element;	// named in the refusal
	};
	const damage cases[] = {
		{"ships", "shipz", "ships"},
		{"equipment_date", "equipment_datum", "state"},
		{"pings", "pingz", "pings"},
		{"player_info", "player_inf", "player_info"},
		{"<player ref=\"1\"", "<player ref=\"0\"", "player"},
		{"<player ref=\"1\"", "<player ref=\"99\"", "player"},
		{"<player ref=\"1\"", "<player", "player"},
		{"<ship type=\"merchant\">", "<ship type=\"liner\">", "ships/ship 1 (liner)"},
		{"<target value=\"1\"", "<target value=\"77\"", "ships/ship 3 (escort)"},
		{"<merchant ref=\"2\"", "<merchant ref=\"40\"", "convoys/convoy 1"},
		{"<state time=\"", "<state time=\"nan\" x=\"", "state"},
		{"<state time=\"", "<state time=\"-5\" x=\"", "state"},
		{"<state time=\"", "<state time=\"1e300\" x=\"", "state"},
		{"<date day=\"", "<date day=\"3000/", "sunken_ships"},
	};
	auto replace_all = [](std::string& text, const std::string& from, const std::string& to) {
		for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
			text.replace(at, from.size(), to);
	};
	for (const damage& d : cases) {
		std::string text = good;
		if (d.from[0] != '<') {
			replace_all(text, std::string("<") + d.from + " ", std::string("<") + d.to + " ");
			replace_all(text, std::string("<") + d.from + ">", std::string("<") + d.to + ">");
			replace_all(text, std::string("</") + d.from + ">", std::string("</") + d.to + ">");
		} else {
			const auto at = text.find(d.from);
			ASSERT_NE(at, std::string::npos) << d.from;
			text.replace(at, std::string(d.from).size(), d.to);
		}
		const std::string bad = data.folder.write("bad.xml", text);
		const std::string what = exception_text<error>([&] { file_game g(bad); });
		EXPECT_NE(what.find(bad), std::string::npos) << d.to << ": " << what;
		EXPECT_NE(what.find(std::string("element ") + d.element), std::string::npos) << d.to << ": " << what;
	}
	// Cut anywhere, the file is refused the same way.
	for (std::size_t n = 0; n < good.size(); n += good.size() / 61 + 1) {
		const std::string cut = data.folder.write("cut.xml", good.substr(0, n));
		const std::string what = exception_text<error>([&] { file_game g(cut); });
		EXPECT_NE(what.find(cut), std::string::npos) << n << ": " << what;
	}
}

TEST_F(game_io, saving_replaces_the_old_file_only_with_a_complete_one)
{
	build_game();
	const std::string f = data.folder.path("save.xml");
	scratch_folder::store(f, "the old save");
	// No player: refused before anything is written.
	test_game without_player;
	EXPECT_NE(exception_text<error>([&] { without_player.save(f, "x"); }).find("player is no sub, ship or airplane"),
		  std::string::npos);
	EXPECT_EQ(scratch_folder::read(f), "the old save");
	// A folder that does not exist.
	EXPECT_THROW(gm.save(data.folder.path("nowhere/save.xml"), "x"), error);
	gm.save(f, "new");
	EXPECT_EQ(game::read_description_of_savegame(f), "new");
	for (const auto& e : std::filesystem::directory_iterator(data.folder.dir()))
		EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();
}

// The vessels of a mission written by hand: placed by a few attributes instead of a state.
TEST_F(game_io, a_mission_places_new_vessels_from_their_attributes)
{
	const std::string mission = data.folder.write("mission.xml", R"(<ovix-mission>
		<description><short lang="en">Test</short><long lang="en">A test</long></description>
		<ships nr="2">
			<ship type="merchant" x="1000" y="-2000" heading="90" speed="8" zigzag="0">
				<waypoint x="50000" y="-2000"/><waypoint x="90000" y="0"/>
			</ship>
			<ship type="escort" x="1000" y="-500" heading="90" speed="12" throttle="-2" convoy="1" target="1"/>
		</ships>
		<submarines nr="1"><submarine type="boat" x="0" y="-5000" heading="10"/></submarines>
		<convoys nr="1"><convoy name="OB-1"><position x="1000" y="-1500"/><velocity value="4.1"/>
			<merchants nr="1"><merchant ref="2" x="0" y="-500"/></merchants><warships nr="0"/>
			<escorts nr="1"><escort ref="3" x="0" y="1000"/></escorts>
			<waypoints nr="1"><waypoint x="50000" y="-1500"/></waypoints></convoy></convoys>
		<player ref="1" type="submarine"/>
		<sunken_ships/>
		<state><date day="1941/05/07" time="04:50:00"/><equipment_date><date day="1941/05/07" time="00:00:00"/></equipment_date></state>
		<pings/>
		<player_info name="Test" flotilla="7"/>
	</ovix-mission>)");
	file_game gm2(mission);
	EXPECT_EQ(gm2.get_time(), double(date(1941, 5, 7, 4, 50, 0).get_linear_time()));
	ASSERT_EQ(gm2.get_ships().size(), 2u);
	const ship* merchant = gm2.get_ships()[0];
	const ship* esc = gm2.get_ships()[1];
	EXPECT_EQ(merchant->get_pos(), vector3t<double>(1000, -2000, 0));
	EXPECT_NEAR(merchant->get_heading().value(), 90.0, 1e-9);
	EXPECT_NEAR(merchant->get_speed(), 8 * ship::knots_to_ms, 1e-9);
	EXPECT_EQ(merchant->get_throttle(), 8);
	EXPECT_EQ(esc->get_throttle(), -2);
	EXPECT_EQ(const_cast<ship*>(esc)->get_target(), gm2.get_player());
	ASSERT_NE(const_cast<ship*>(merchant)->get_ai(), nullptr);
	EXPECT_EQ(const_cast<ship*>(merchant)->get_ai()->get_waypoints().size(), 2u);
	EXPECT_EQ(const_cast<ship*>(merchant)->get_ai()->get_zigzagstate(), 0u);
	ASSERT_NE(const_cast<ship*>(esc)->get_ai(), nullptr);
	EXPECT_EQ(const_cast<ship*>(esc)->get_ai()->get_convoy(), gm2.get_convoy_list()[0]);
	EXPECT_EQ(gm2.get_player_info().flotilla, 7u);
	gm2.simulate(1.0);
	EXPECT_EQ(gm2.get_run_state(), game::running);
	// Saved, the mission becomes an ordinary saved game.
	const std::string saved = data.folder.path("saved.xml");
	gm2.save(saved, "from a mission");
	file_game again(saved);
	EXPECT_EQ(again.get_ships().size(), 2u);
}

// The course controller of the first submarine of a saved game: whether it holds a course,
// and which.
std::pair<bool, double> saved_boat_course(const std::string& file)
{
	xml_doc d(file);
	d.load();
	const xml_elem st = d.first_child().child("submarines").child("submarine").child("steering");
	return {st.attri("head_to_fixed") != 0, st.attrf("head_to")};
}

// Left alone, a boat with no course held turns on the waves; until the player's first order
// the mission's boat keeps the heading it was placed on. A saved game keeps its controller as
// it was: loading adds no held course.
TEST_F(game_io, a_missions_boat_holds_its_placed_heading_and_a_save_keeps_its_controller_as_it_was)
{
	const std::string mission = data.folder.write("held.xml", R"(<ovix-mission>
		<description><short lang="en">Test</short><long lang="en">A test</long></description>
		<ships nr="1"><ship type="merchant" x="1000" y="2000" heading="90" speed="8"/></ships>
		<submarines nr="1"><submarine type="boat" x="0" y="-5000" heading="350" speed="5"/></submarines>
		<player ref="1" type="submarine"/>
		<sunken_ships/>
		<state><date day="1941/05/07" time="04:50:00"/><equipment_date><date day="1941/05/07" time="00:00:00"/></equipment_date></state>
		<pings/>
		<player_info name="Test" flotilla="7"/>
	</ovix-mission>)");
	const std::string held = data.folder.path("held_save.xml"), ordered = data.folder.path("ordered_save.xml"),
			  again = data.folder.path("again_save.xml");
	{
		file_game gm2(mission);
		gm2.simulate(1.0);
		gm2.save(held, "held");
		const auto [holding, course] = saved_boat_course(held);
		EXPECT_TRUE(holding) << "the placed boat holds no course";
		EXPECT_NEAR(course, 350.0, 1e-6);
	}
	{
		// Saved with the course held, loaded with it held.
		file_game loaded(held);
		loaded.save(again, "held");
		EXPECT_TRUE(saved_boat_course(again).first);
		// The player's rudder order ends the held course, and no load brings it back.
		dynamic_cast<ship*>(loaded.get_player())->set_rudder(0);
		loaded.save(ordered, "ordered");
	}
	file_game reloaded(ordered);
	reloaded.simulate(1.0);
	reloaded.save(again, "ordered");
	EXPECT_FALSE(saved_boat_course(again).first) << "loading added a held course";
}

// A file the game could read but not step: a player that is no boat (every step and every
// station reads the player's boat), or vessels far beyond any battle (each keeps the list of
// those it sees, which grows with the square of their number). Refused when read.
TEST_F(game_io, a_file_the_game_cannot_step_is_refused_naming_the_file_and_the_fault)
{
	build_game();
	const std::string f = data.folder.path("good.xml");
	gm.save(f, "good");
	const std::string good = scratch_folder::read(f);
	// The saved boat and three ships, with merchants placed after the ships.
	auto with_merchants = [&](unsigned n) {
		std::string placed;
		for (unsigned i = 0; i < n; ++i)
			placed += "<ship type=\"merchant\"/>";
		std::string text = good;
		return text.insert(text.find("</ships>"), placed);
	};
	struct refusal
	{
		const char* what;
		std::string text;
		const char* element;
		std::string fault;
	};
	const refusal cases[] = {
		{"a merchant as the player", std::string(good).replace(good.find("<player ref=\"1\""), 15, "<player ref=\"2\""),
		 "player", "the player's object (number 2) is not a submarine"},
		{"one vessel too many", with_merchants(game::max_vessels - 3), "(the vessels)",
		 std::to_string(game::max_vessels + 1) + " ships, submarines, airplanes and torpedoes, more than the " +
			 std::to_string(game::max_vessels)},
	};
	for (const refusal& c : cases) {
		const std::string bad = data.folder.write("bad.xml", c.text);
		const std::string what = exception_text<error>([&] { file_game g(bad); });
		EXPECT_NE(what.find("can't load " + bad + ", element " + c.element), std::string::npos) << c.what << ": " << what;
		EXPECT_NE(what.find(c.fault), std::string::npos) << c.what << ": " << what;
	}
	const file_game at_limit(data.folder.write("limit.xml", with_merchants(game::max_vessels - 4)));
	EXPECT_EQ(at_limit.get_ships().size() + at_limit.get_submarines().size(), game::max_vessels);
}

// The attribute `attr` of the first element `tag` set to `value` (added when missing).
std::string with_attr(std::string text, const std::string& tag, const std::string& attr, const std::string& value)
{
	const auto start = text.find("<" + tag + " ");
	if (start == std::string::npos)
		return text;
	const auto end = text.find('>', start);
	const auto at = text.find(" " + attr + "=\"", start);
	if (at != std::string::npos && at < end) {
		const auto from = at + attr.size() + 3;
		return text.replace(from, text.find('"', from) - from, value);
	}
	return text.insert(start + tag.size() + 1, attr + "=\"" + value + "\" ");
}

// Every number of a saved state that the game steps with is checked when it is read: one
// that is not finite or out of its range is refused, naming the file and the value, instead
// of ending the program in the first step.
TEST_F(game_io, a_saved_state_with_an_absurd_number_is_refused_naming_the_file_and_the_value)
{
	// A boat with a torpedo tube, whose torpedo names its type.
	std::string tubed = vessel_spec("submarine", "<sensor type=\"lookout\"/>", "", "boat");
	tubed.replace(tubed.find("<tubes/>"), 8, "<tubes bow=\"1\"/>");
	data.write_spec("submarines", "boat", tubed);
	data.write_spec("torpedoes", "eel", vessel_spec("torpedo", "", "<availability date=\"1939/01/01\"/>", "eel"));
	data.open();
	build_game();
	const std::string f = data.folder.path("sound.xml");
	gm.save(f, "sound");
	const std::string good = with_attr(with_attr(scratch_folder::read(f), "stored_torpedo", "type", "eel"),
					   "stored_torpedo", "status", "3");
	EXPECT_NO_THROW(file_game g(data.folder.write("tubed.xml", good)));
	struct absurd
	{
		const char* tag;
		const char* attr;
		const char* value;	// named in the refusal
	};
	const absurd cases[] = {
		{"rudder", "angle", "nan"},
		{"rudder", "to_angle", "90"},
		{"steering", "head_to", "nan"},
		{"steering", "throttle", "5000"},
		{"linear_momentum", "y", "1e300"},
		{"linear_momentum", "x", "0x1p4"},
		{"position", "x", "nan"},
		{"position", "y", "12abc"},
		{"orientation", "s", "2"},
		{"orientation", "s", "0"},
		{"bow_depth_rudder", "angle", "nan"},
		{"stern_depth_rudder", "to_angle", "-inf"},
		{"diving", "dive_to", "1e300"},
		{"fuel_level", "value", "inf"},
		{"sinking", "flooding_speed", "-1"},
		{"stored_torpedo", "type", ""},
		{"stored_torpedo", "type", "no_such_torpedo"},
		{"stored_torpedo", "addleadangle", "nan"},
	};
	for (const absurd& c : cases) {
		const std::string text = with_attr(good, c.tag, c.attr, c.value);
		ASSERT_NE(text, good) << c.tag << " " << c.attr;
		const std::string bad = data.folder.write("absurd.xml", text);
		const std::string what = exception_text<error>([&] {
			file_game g(bad);
			g.simulate(1.0);
		});
		EXPECT_NE(what.find(bad), std::string::npos) << c.tag << " " << c.attr << "=" << c.value << ": " << what;
		if (*c.value) {
			EXPECT_NE(what.find(std::string("\"") + c.value + "\""), std::string::npos)
				<< c.tag << " " << c.attr << "=" << c.value << ": " << what;
		}
	}
}

// What the game writes it reads again, from every state it can reach; what it could not read
// again it does not write, and the old save stays.
TEST_F(game_io, every_state_the_game_saves_loads_again)
{
	build_game();
	const std::string f = data.folder.path("round.xml");
	// The last seconds of the war's calendar: the game stops at its end, short of it.
	gm.set_time(game::calendar_end_s() - 0.5);
	gm.simulate(1.0);
	EXPECT_EQ(gm.get_run_state(), game::war_over);
	EXPECT_LT(gm.get_time(), game::calendar_end_s());
	gm.save(f, "the end of the war");
	{
		file_game loaded(f);
		EXPECT_NEAR(loaded.get_time(), gm.get_time(), 1e-6);
	}
	// Up to the limit of a sound state it is written and read.
	escort->manipulate_speed(sea_object::largest_speed_ms * 0.999);
	gm.save(f, "fast");
	EXPECT_NO_THROW(file_game g(f));
	// A state no loader takes: refused before anything is written.
	scratch_folder::store(f, "the old save");
	escort->manipulate_speed(sea_object::largest_speed_ms * 1.001);
	EXPECT_NE(exception_text<error>([&] { gm.save(f, "x"); }).find("speed"), std::string::npos);
	escort->manipulate_speed(std::numeric_limits<double>::quiet_NaN());
	EXPECT_NE(exception_text<error>([&] { gm.save(f, "x"); }).find("escort"), std::string::npos);
	EXPECT_EQ(scratch_folder::read(f), "the old save");
}

// A mission asks of each vessel no more than it can do, and names vessels of their own kind.
TEST_F(game_io, a_mission_beyond_what_its_vessels_can_do_is_refused_naming_the_file)
{
	data.write_spec("torpedoes", "eel", vessel_spec("torpedo", "", "", "eel"));
	data.open();
	const std::string mission = R"(<ovix-mission>
		<ships nr="1"><ship type="merchant" x="1000" y="-2000" heading="90" speed="8"/></ships>
		<submarines nr="1"><submarine type="boat" x="0" y="-5000" heading="10"/></submarines>
		<player ref="1" type="submarine"/>
		<sunken_ships/>
		<state><date day="1941/05/07" time="04:50:00"/><equipment_date><date day="1941/05/07" time="00:00:00"/></equipment_date></state>
		<pings/>
		<player_info name="Test" flotilla="7"/>
	</ovix-mission>)";
	{
		file_game fine(data.folder.write("fine.xml", mission));
		ASSERT_EQ(fine.get_ships().size(), 1u);
		fine.simulate(1.0);
		EXPECT_LT(fine.get_ships()[0]->get_pos().length(), 1e4);
	}
	{
		// A speed a little beyond the ship's top speed (a convoy's, given for all its
		// ships): the ship goes at what it makes.
		std::string faster = mission;
		faster.replace(faster.find("speed=\"8\""), 9, "speed=\"25\"");
		file_game fast(data.folder.write("faster.xml", faster));
		EXPECT_NEAR(fast.get_ships()[0]->get_speed(), fast.get_ships()[0]->get_max_speed(), 1e-9);
	}
	const std::pair<const char*, const char*> cases[] = {
		{"speed=\"8\"", "speed=\"50000\""},
		{"speed=\"8\"", "speed=\"-30\""},
		{"speed=\"8\"", "speed=\"31\""},
		{"speed=\"8\"", "speed=\"8\" throttle=\"500\""},
		{"speed=\"8\"", "speed=\"8\" throttle=\"-12\""},
		{"x=\"1000\"", "x=\"4.5e10\""},
		{"heading=\"90\"", "heading=\"nan\""},
		{"<ship type=\"merchant\"", "<ship type=\"eel\""},
		{"<submarine type=\"boat\"", "<submarine type=\"merchant\""},
	};
	for (const auto& [from, to] : cases) {
		std::string text = mission;
		text.replace(text.find(from), std::string(from).size(), to);
		const std::string bad = data.folder.write("beyond.xml", text);
		const std::string what = exception_text<error>([&] { file_game g(bad); });
		EXPECT_NE(what.find(bad), std::string::npos) << to << ": " << what;
	}
}

// ---- the game's luck

// The game's generator decides every torpedo's fuse and every hit's damage.
class game_luck : public game_io
{
protected:
	void SetUp() override
	{
		game_io::SetUp();
		const std::string program_torpedoes = std::string(KELVANE_TEST_DATA_DIR) + "objects/torpedoes/";
		data.folder.write("objects/torpedoes/fuses.data", scratch_folder::read(program_torpedoes + "fuses.data"));
		std::string eel = ship_fixture::spec_without_model("torpedoes", "TI");
		eel.insert(eel.find("<description"), "<mass value=\"1528\"/>");
		eel_file = data.folder.write("objects/torpedoes/eel.data", eel);
	}

	// What twenty torpedoes of the first war years do to the merchants they strike in `g`:
	// 'd' a dud, 'h' a hit that leaves the ship afloat, 's' a hit that sinks it (the next one
	// strikes a fresh ship).
	std::string twenty_strikes(game& g) const
	{
		xml_doc eel_doc(eel_file), merchant(data.spec("merchant"));
		eel_doc.load();
		merchant.load();
		const torpedo eel(g, eel_doc.first_child(), torpedo::setup());
		std::unique_ptr<ship> target;
		std::string outcomes;
		for (int i = 0; i < 20; ++i) {
			if (!target)
				target = std::make_unique<ship>(g, merchant.first_child());
			if (!eel.test_contact_fuse()) {
				outcomes += 'd';
			} else if (target->damage(target->get_pos(), eel.get_hit_points())) {
				outcomes += 's';
				target.reset();
			} else {
				outcomes += 'h';
			}
		}
		return outcomes;
	}

	std::string eel_file;
};

TEST_F(game_luck, every_new_game_draws_its_own_luck_and_a_saved_game_keeps_its_own)
{
	built_game other;
	EXPECT_NE(twenty_strikes(gm), twenty_strikes(other)) << "two new games";

	build_game();
	const std::string saved = data.folder.path("luck.xml");
	gm.save(saved, "luck");
	{
		// A mission keeps no luck of its own: each game of it draws its own.
		std::string text = scratch_folder::read(saved);
		const std::size_t at = text.find(" random_state=\"");
		ASSERT_NE(at, std::string::npos);
		text.erase(at, text.find('"', at + 16) + 1 - at);
		const std::string mission = data.folder.write("luck_mission.xml", text);
		file_game first(mission), second(mission);
		EXPECT_NE(twenty_strikes(first), twenty_strikes(second)) << "two games of one mission";
	}
	file_game loaded(saved);
	EXPECT_EQ(twenty_strikes(gm), twenty_strikes(loaded)) << "a saved game and the game it was saved from";
}

// ---- the game's hand-written data

class game_data : public ::testing::Test
{
protected:
	void SetUp() override { set_data_dir(KELVANE_TEST_DATA_DIR); }
};

TEST_F(game_data, every_historical_mission_describes_itself_in_both_languages_and_names_known_vessels)
{
	const std::string dir = get_data_dir() + "missions/";
	data_file_handler::create_instance(new data_file_handler());
	unsigned missions = 0;
	std::set<std::string> boat_types;
	for (const auto& entry : std::filesystem::directory_iterator(dir)) {
		if (entry.path().extension() != ".xml")
			continue;
		++missions;
		SCOPED_TRACE(entry.path().string());
		xml_doc doc(entry.path().string());
		ASSERT_NO_THROW(doc.load());
		const xml_elem root = doc.child("ovix-mission");
		const xml_elem d = root.child("description");
		for (const char* kind : {"short", "long"})
			for (const char* lang : {"en", "de"}) {
				bool found = false;
				for (auto it = d.iterate(kind); !it.end(); it.next())
					found |= it.elem().attr("lang") == lang && !it.elem().child_text().empty();
				EXPECT_TRUE(found) << kind << " " << lang;
			}
		EXPECT_TRUE(root.has_child("weather"));
		date day;
		ASSERT_NO_THROW(day.load(root.child("state")));
		unsigned subs = 0, ships = 0;
		for (auto it = root.child("submarines").iterate("submarine"); !it.end(); it.next(), ++subs) {
			EXPECT_NO_THROW(data_file_handler::instance().get_filename(it.elem().attr("type")));
			boat_types.insert(it.elem().attr("type"));
		}
		for (auto it = root.child("ships").iterate("ship"); !it.end(); it.next(), ++ships)
			EXPECT_EQ(data_file_handler::instance().get_rel_path(it.elem().attr("type")), "objects/ships/");
		EXPECT_EQ(subs, 1u);
		EXPECT_GE(ships, 1u);
		EXPECT_EQ(root.child("player").attru("ref"), 1u);
		// Convoy members are ships of the file: numbers after the one boat.
		if (root.has_child("convoys"))
			for (auto c = root.child("convoys").iterate("convoy"); !c.end(); c.next())
				for (const char* list : {"merchants", "escorts"})
					for (auto m = c.elem().child(list).iterate(); !m.end(); m.next()) {
						EXPECT_GE(m.elem().attru("ref"), 2u);
						EXPECT_LE(m.elem().attru("ref"), 1 + ships);
					}
	}
	EXPECT_GE(missions, 8u);
	EXPECT_GE(boat_types.size(), 5u);
	data_file_handler::create_instance(nullptr);
}

// Every boat type finds a flotilla on every day of the war, as the player's choice before a
// convoy battle reads the list: the first period holding the day with boats of the type.
TEST_F(game_data, every_boat_type_has_a_flotilla_on_every_day_of_the_war)
{
	struct period
	{
		date from, until;
		std::set<std::string> types;
	};
	xml_doc doc(get_data_dir() + "flotillas/available.xml");
	ASSERT_NO_THROW(doc.load());
	std::vector<period> periods;
	std::set<unsigned> numbers;
	for (auto f = doc.child("flotillas").iterate("flotilla"); !f.end(); f.next()) {
		const xml_elem fe = f.elem();
		EXPECT_TRUE(numbers.insert(fe.attru("nr")).second) << "flotilla " << fe.attru("nr") << " twice";
		EXPECT_FALSE(fe.attr("base").empty());
		EXPECT_FALSE(fe.attr("sign").empty());
		std::set<std::string> langs;
		for (auto d = fe.iterate("description"); !d.end(); d.next())
			if (!d.elem().child_text().empty())
				langs.insert(d.elem().attr("lang"));
		EXPECT_EQ(langs, (std::set<std::string>{"de", "en"})) << "flotilla " << fe.attru("nr");
		for (auto t = fe.iterate("timeperiod"); !t.end(); t.next()) {
			period p{date(t.elem().attr("from")), date(t.elem().attr("until")), {}};
			EXPECT_LE(p.from, p.until);
			for (auto s = t.elem().iterate("subs"); !s.end(); s.next())
				if (std::stoul(s.elem().child_text()) > 0)
					p.types.insert(s.elem().attr("type"));
			periods.push_back(p);
		}
	}
	const unsigned first = date(1939, 9, 1).get_linear_time(), last = date(1945, 5, 8).get_linear_time();
	for (const char* type : {"VIIc", "IXc40", "XXI", "IIa", "IIb", "IIc", "IId"})
		for (unsigned t = first; t <= last; t += 86400) {
			const date day(t);
			bool offered = false;
			for (const period& p : periods)
				offered |= p.from <= day && day <= p.until && p.types.count(type);
			ASSERT_TRUE(offered) << type << " on " << day.to_str();
		}
}

}
