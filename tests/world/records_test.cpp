// The player's record, the sink records, the pings and the logbook, with their saved form.

#include "foundation/error.h"
#include "math/rnd.h"
#include "support/exception_text.h"
#include "support/world_fixture.h"
#include "vessels/ship.h"
#include "vessels/submarine.h"
#include "world/events.h"
#include "world/game.h"
#include "world/logbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The seed is reset before each construction so the record's draws follow a known sequence.
// Whatever the draw, the pay book number must lie in 1..10000 and the gas mask size in 1..4. The
// blood group must be one of four. The roll must begin with "W " and end with " / " plus the pay
// book number.
TEST(player_info, a_new_record_draws_a_consistent_pay_book)
{
	for (unsigned seed : {1u, 2u, 77u, 4096u}) {
		std::srand(seed);
		const game::player_info p;
		const unsigned nr = unsigned(std::stoul(p.soldbuch_nr));
		EXPECT_TRUE(nr >= 1 && nr <= 10000) << nr;
		const unsigned mask = unsigned(std::stoul(p.gasmask_size));
		EXPECT_TRUE(mask >= 1 && mask <= 4) << mask;
		EXPECT_TRUE(p.bloodgroup == "A" || p.bloodgroup == "B" || p.bloodgroup == "AB" || p.bloodgroup == "0");
		const std::string tail = " / " + p.soldbuch_nr;
		// This is an ASSERT because the substr call below would throw std::out_of_range if the
		// roll were shorter than its tail.
		ASSERT_GT(p.marine_roll.size(), tail.size() + 2);
		EXPECT_EQ("W ", p.marine_roll.substr(0, 2));
		EXPECT_EQ(tail, p.marine_roll.substr(p.marine_roll.size() - tail.size()));
		EXPECT_EQ(1u, p.flotilla);
		EXPECT_EQ("U 999", p.submarineid);
		EXPECT_EQ("1", p.photo);
		EXPECT_FALSE(p.name.empty());
		// The draws in their order: pay book, blood group, gas mask, roll.
		std::srand(seed);
		// Reseeding repeats the sequence, so the first rnd() draw alone must give the pay book
		// number. For example, a draw of 0.5 gives 1 + unsigned(4999.5) = 5000.
		EXPECT_EQ(std::to_string(1 + unsigned(9999 * rnd())), p.soldbuch_nr);
	}
}

// The record is saved and then rebuilt through the element-taking constructor. The drawn fields
// are compared with the original record, not with fixed values, because they come from std::rand.
TEST(player_info, a_record_survives_saving_and_reading)
{
	xml_files files;
	game::player_info p;
	p.name = "Karl Vogt";
	p.flotilla = 7;
	p.photo = "3";
	p.marine_group = "Ost";
	// Two promotions check that a list comes back whole and in order, not just a single value.
	p.promotions = {"1940/04/01", "1941/10/01"};
	xml_elem e = files.fresh("p.xml", "root").add_child("player_info");
	p.save(e);
	const game::player_info q(e);
	EXPECT_EQ("Karl Vogt", q.name);
	EXPECT_EQ(7u, q.flotilla);
	EXPECT_EQ("3", q.photo);
	EXPECT_EQ(p.soldbuch_nr, q.soldbuch_nr);
	EXPECT_EQ(p.gasmask_size, q.gasmask_size);
	EXPECT_EQ(p.bloodgroup, q.bloodgroup);
	EXPECT_EQ(p.marine_roll, q.marine_roll);
	EXPECT_EQ("Ost", q.marine_group);
	EXPECT_EQ(p.promotions, q.promotions);
}

// The element carries only a name. Absent string attributes must read empty, the flotilla 0 and
// the promotions empty, with nothing thrown.
TEST(player_info, missing_attributes_read_empty_or_zero)
{
	xml_files files;
	const game::player_info q(files.root("p.xml", "<player_info name=\"X\"/>"));
	EXPECT_EQ("X", q.name);
	EXPECT_EQ(0u, q.flotilla);
	EXPECT_EQ("", q.submarineid);
	EXPECT_TRUE(q.promotions.empty());
}

TEST(sink_record, a_record_survives_saving_and_reading_and_needs_its_date)
{
	xml_files files;
	const game::sink_record r(date(1942, 3, 17, 4, 5, 6), "Tanker", "tanker.ddxml", "tanker_small", "grey", 8017);
	xml_elem e = files.fresh("s.xml", "root").add_child("sink_record");
	r.save(e);
	const game::sink_record q(e);
	// Dates are compared by their linear time, which covers every field down to the second.
	EXPECT_EQ(r.sink_date.get_linear_time(), q.sink_date.get_linear_time());
	EXPECT_EQ("Tanker", q.descr);
	EXPECT_EQ("tanker.ddxml", q.mdlname);
	EXPECT_EQ("tanker_small", q.specfilename);
	EXPECT_EQ("grey", q.layoutname);
	EXPECT_EQ(8017u, q.tons);

	// A record without a sink_date must fail. The error text must name both the missing "date" and
	// the file "bad.xml", so a broken save can be traced.
	const xml_elem bad = files.root("bad.xml", "<sink_record descr=\"x\" tons=\"1\"/>");
	// The lambda builds the record only for its throw; the record itself is never used.
	const std::string text = exception_text<error>([&] { game::sink_record s(bad); });
	EXPECT_NE(std::string::npos, text.find("date")) << text;
	EXPECT_NE(std::string::npos, text.find("bad.xml")) << text;
}

TEST(sink_record, only_other_ships_are_recorded_and_announced_as_sunk)
{
	xml_files files;
	test_game gm;
	auto* own = new probe_submarine(gm, files.root("own.data", vessel_spec("submarine")));
	gm.spawn_submarine(own);
	gm.set_player(own);
	auto* merchant = new probe<ship>(gm, files.root("merchant.data", vessel_spec("merchant")));
	gm.spawn_ship(merchant);

	// The player's boat going down is its loss, no success: no record, no "Ship sunk!".
	gm.ship_sunk(own);
	EXPECT_TRUE(gm.get_sunken_ships().empty());
	EXPECT_TRUE(gm.get_events().empty());

	gm.ship_sunk(merchant);
	ASSERT_EQ(1u, gm.get_sunken_ships().size());
	// The record keeps the sunk ship's description at detail level 2.
	EXPECT_EQ(merchant->get_description(2), gm.get_sunken_ships().front().descr);
	ASSERT_EQ(1u, gm.get_events().size());
	// The single event must be an event_ship_sunk, checked by downcasting the stored pointer.
	EXPECT_NE(nullptr, dynamic_cast<const event_ship_sunk*>(gm.get_events().front()));
}

// Saving removes whole turns and keeps the sign. So 450 gives 90 and -450 gives -90, not 270. 720
// gives 0, and -90 stays -90 rather than becoming 270.
TEST(ping, angles_are_saved_reduced_by_whole_turns_keeping_their_sign)
{
	struct angle_case
	{
		double dir, saved;
	};
	const angle_case cases[] = {{-90, -90}, {450, 90}, {30, 30}, {-450, -90}, {720, 0}};
	xml_files files;
	xml_elem root = files.fresh("p.xml", "pings");
	for (const angle_case& c : cases) {
		// The same angle is passed as both direction and ping angle, so one expected value checks
		// both attributes.
		const game::ping p(vector2t<double>(100.5, -200), angle(c.dir), 12.25, 2000, angle(c.dir));
		xml_elem e = root.add_child("ping");
		p.save(e);
		// Exact equality holds because every case reduces to a whole number of degrees.
		EXPECT_EQ(c.saved, e.attrf("dir")) << c.dir;
		EXPECT_EQ(c.saved, e.attrf("ping_angle")) << c.dir;
		const game::ping q(e);
		EXPECT_EQ(100.5, q.pos.x);
		EXPECT_EQ(-200.0, q.pos.y);
		// raw() reads the stored value without reducing it, so the loaded ping holds exactly what
		// was saved.
		EXPECT_EQ(c.saved, q.dir.raw());
		EXPECT_EQ(12.25, q.time);
		EXPECT_EQ(2000.0, q.range);
	}
}

// get_entry(n) gives the n-th entry, or end() once n reaches size(). In an empty book, even index
// 0 gives end().
TEST(logbook, entries_are_found_by_number_and_the_end_past_the_last)
{
	logbook empty;
	EXPECT_EQ(empty.end(), empty.get_entry(0));
	logbook b;
	for (const char* line : {"one", "two", "three"})
		b.add_entry(line);
	EXPECT_EQ(3u, b.size());
	EXPECT_EQ("one", *b.get_entry(0));
	EXPECT_EQ("three", *b.get_entry(2));
	EXPECT_EQ(b.end(), b.get_entry(3));
	// A far index must also give end(), not wrap around.
	EXPECT_EQ(b.end(), b.get_entry(1000));
}

}
