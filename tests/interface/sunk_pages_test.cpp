// The sunk-ships page's page turning: twelve records a page, never past the first or last.
#include "interface/map_chart_fixture.h"

#include "interface/ships_sunk_display.h"

#include <gtest/gtest.h>

using namespace chart_fixture;

namespace {

// The page is built on the interface and the interface on the game, both by reference. The
// members' order (game, interface, page) builds each before the one that uses it.
class sunk_pages : public ::testing::Test
{
protected:
	void add_records(unsigned n)
	{
		// Records get the names "ship 0" onward and the numbers 1000 + i.
		for (unsigned i = 0; i < n; ++i)
			gm.add_sink_record(game::sink_record(date(1941, 6, 1), "ship " + std::to_string(i), "m.ovxml", "spec",
							     "default", 1000 + i));
	}

	chart_game gm;
	chart_ui ui{gm};
	ships_sunk_display page{ui};
};

}

TEST_F(sunk_pages, thirteen_records_make_two_pages_and_turning_stops_at_both_ends)
{
	add_records(13);
	// less_key(false) turns back and less_key(true) turns forward. A right click at x 530 or more
	// also turns forward, and one at 529 turns back.
	page.process_input(gm, less_key(false));
	EXPECT_EQ(page.get_first_displayed_object(), 0u) << "nothing before the first page";
	page.process_input(gm, less_key(true));
	EXPECT_EQ(page.get_first_displayed_object(), 12u) << "record 13 alone on the second page";
	page.process_input(gm, less_key(true));
	page.process_input(gm, click_at(530, SDL_BUTTON_RIGHT));
	EXPECT_EQ(page.get_first_displayed_object(), 12u) << "nothing after the last page";
	page.process_input(gm, click_at(529, SDL_BUTTON_RIGHT));
	EXPECT_EQ(page.get_first_displayed_object(), 0u);
}

TEST_F(sunk_pages, twelve_records_are_one_page)
{
	// Twelve records fill exactly one page, so turning forward stays at 0. With no records at all,
	// next_page leaves it at 0 too.
	add_records(12);
	page.process_input(gm, less_key(true));
	EXPECT_EQ(page.get_first_displayed_object(), 0u);
	ships_sunk_display empty{ui};
	empty.next_page(0);
	EXPECT_EQ(empty.get_first_displayed_object(), 0u);
}

TEST_F(sunk_pages, card_places_run_down_the_columns_then_across)
{
	// Three cards run down each column, 200 px apart (y 40, 240, 440). Columns are 250 px apart,
	// so card 3 starts column 1 at x 285 and card 11 sits in column 3 at 35 + 3 × 250 = 785.
	EXPECT_EQ(ships_sunk_display::card_x(0), 35);
	EXPECT_EQ(ships_sunk_display::card_y(0), 40);
	EXPECT_EQ(ships_sunk_display::card_y(2), 440);
	EXPECT_EQ(ships_sunk_display::card_x(3), 285);
	EXPECT_EQ(ships_sunk_display::card_y(3), 40);
	EXPECT_EQ(ships_sunk_display::card_x(11), 785);
}
