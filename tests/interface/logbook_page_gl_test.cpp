// The logbook page and the sunk-ships page drawn in a window over stand-in pictures (the data
// folder has neither the book nor the clouds yet), saved as "screenshots/logbook_*.png" and
// "screenshots/sunk_ships.png" in the test folder of the build.
#include "interface/map_chart_fixture.h"

#include "interface/logbook_display.h"
#include "interface/ships_sunk_display.h"

#include "foundation/datadirs.h"
#include "foundation/error.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

using namespace chart_fixture;
using namespace display_fixture;

namespace {

const pixel_rgb ink = {10, 10, 10};

class pages_gl : public gl_test
{
protected:
	static void SetUpTestSuite()
	{
		display();
		install_shared_resources();
	}
	static void TearDownTestSuite() { remove_shared_resources(); }
	void TearDown() override
	{
		set_data_dir(KELVANE_TEST_DATA_DIR);
		gl_test::TearDown();
	}

	/// A data folder with a stand-in picture: an open book (two cream pages on a brown
	/// board, a dark spine) as images/shipslog_main_daylight.jpg, and grey-blue clouds as
	/// textures/cloudsbackgr.jpg.
	void write_pictures()
	{
		std::vector<uint8_t> book(1024 * 768 * 3);
		for (unsigned y = 0; y < 768; ++y)
			for (unsigned x = 0; x < 1024; ++x) {
				uint8_t* p = &book[(y * 1024 + x) * 3];
				const bool page = y >= 90 && y < 680 && x >= 50 && x < 974;
				const bool spine = x >= 505 && x < 519;
				const uint8_t c[3] = {uint8_t(spine ? 90 : page ? 236 : 110), uint8_t(spine ? 60 : page ? 226 : 70),
						      uint8_t(spine ? 40 : page ? 196 : 40)};
				std::copy_n(c, 3, p);
			}
		dir.write("images/shipslog_main_daylight.jpg", "");
		picture_fixture::write_jpeg(dir.path("images/shipslog_main_daylight.jpg"), 1024, 768, book);
		std::vector<uint8_t> clouds(256 * 256 * 3);
		for (unsigned i = 0; i < 256 * 256; ++i) {
			const unsigned x = i % 256, y = i / 256;
			const uint8_t v = uint8_t(120 + 40 * ((x / 32 + y / 32) % 2));
			clouds[i * 3] = v;
			clouds[i * 3 + 1] = uint8_t(v + 10);
			clouds[i * 3 + 2] = uint8_t(v + 40);
		}
		dir.write("textures/cloudsbackgr.jpg", "");
		picture_fixture::write_jpeg(dir.path("textures/cloudsbackgr.jpg"), 256, 256, clouds);
	}

	scratch_folder dir;
	chart_game gm;
	chart_ui ui{gm};
};

}

TEST_F(pages_gl, logbook_shows_two_pages_of_entries_and_turns_only_within_them)
{
	write_pictures();
	logbook_display book(ui);
	set_data_dir(dir.dir());
	book.enter(true);
	set_data_dir(KELVANE_TEST_DATA_DIR);

	// An empty book: the pages, numbers and arrows, no text, and no turning.
	book.display(gm);
	EXPECT_EQ(book.get_nr_of_pages(), 0u);
	book.process_input(gm, less_key(true));
	EXPECT_EQ(book.get_current_page(), 0u);
	EXPECT_EQ(count_near({300, 300}, 150, ink, 40), 0) << "no text";

	const char* const events[] = {
		"Left Lorient, course 270, both diesels ahead standard.",
		"Passed the outer buoy, escort detached.",
		"Trim dive: boat tight, all stations report ready.",
		"Aircraft sighted bearing 120, alarm dive to 60 m; surfaced after half an hour.",
		"Convoy reported by radio, grid BF 48, course 045, eight knots.",
		"Smoke on the horizon bearing 300.",
		"Convoy in sight: about thirty ships in eight columns, destroyers and corvettes.",
		"Submerged to periscope depth.",
		"Tube one fired at a tanker of 8000 tons, range 900 m.",
		"Hit amidships after 62 s; the tanker burns.",
		"Depth charges, four in a pattern, well astern.",
		"Went deep to 120 m, silent running."};
	const double start = date(1941, 6, 21, 6, 0, 0).get_linear_time();
	for (unsigned i = 0; i < 36; ++i) {
		gm.set_time(start + i * 1130.0);
		gm.add_logbook_entry(events[i % std::size(events)]);
	}
	book.display(gm);	// the layout of this frame gives the page count
	book.display(gm);
	save_shot("logbook_first_spread");
	EXPECT_GE(book.get_nr_of_pages(), 3u) << "more than one spread";
	EXPECT_GT(count_near({280, 200}, 100, ink, 40), 50) << "text on the left page";
	EXPECT_GT(count_near({750, 200}, 100, ink, 40), 50) << "text on the right page";
	EXPECT_GT(count_near({265, 642}, 10, ink, 40), 0) << "page number 1";

	book.process_input(gm, less_key(false));
	EXPECT_EQ(book.get_current_page(), 0u) << "nothing before the first spread";
	book.process_input(gm, click_at(529));
	EXPECT_EQ(book.get_current_page(), 0u);
	book.process_input(gm, click_at(530));
	EXPECT_EQ(book.get_current_page(), 2u);
	for (int i = 0; i < 10; ++i)
		book.process_input(gm, less_key(true));
	const unsigned last = book.get_current_page();
	EXPECT_EQ(last, (book.get_nr_of_pages() - 1) / 2 * 2) << "stops at the spread with the last page";
	book.display(gm);
	save_shot("logbook_last_spread");
	book.process_input(gm, click_at(1000));
	EXPECT_EQ(book.get_current_page(), last);
	book.leave();
}

TEST_F(pages_gl, logbook_without_its_picture_fails_naming_it)
{
	logbook_display book(ui);
	set_data_dir(dir.dir());	// an empty data folder
	const std::string text = message_of([&] { book.enter(true); });
	EXPECT_NE(text.find("shipslog_main_daylight"), std::string::npos) << text;
}

TEST_F(pages_gl, sunk_ships_page_shows_each_ship_on_a_card_with_its_model)
{
	write_pictures();
	// Three ships sunk: their models stay in the cache while the vessels live.
	const vector2t<double> far_away(0, 0);
	for (const char* type : {"merchant_large", "tanker_kennebak", "destroyer_tribal"})
		gm.ship_sunk(&spawn_data_ship(gm, type, far_away, 0));
	// A record whose specification the index doesn't know gets its card without a model.
	gm.add_sink_record(game::sink_record(date(1941, 7, 2), "Unknown steamer", "none.ovxml", "no_such_ship", "default",
					     2345));
	ASSERT_EQ(gm.get_sunken_ships().size(), 4u);

	ships_sunk_display page(ui);
	set_data_dir(dir.dir());
	page.enter(true);
	set_data_dir(KELVANE_TEST_DATA_DIR);
	page.display(gm);
	save_shot("sunk_ships");
	for (unsigned i = 0; i < 4; ++i) {
		const int x = ships_sunk_display::card_x(i), y = ships_sunk_display::card_y(i);
		SCOPED_TRACE(i);
		EXPECT_TRUE(near(rgb_2d(x + 190, y + 140), {255, 255, 255}, 2)) << "the white card";
		EXPECT_GT(count_near({double(x + 40), double(y + 16)}, 12, {0, 0, 0}, 60), 3) << "the description";
		const int hull = count_near({double(x + 100), double(y + 100)}, 40, {255, 255, 255}, 20);
		if (i < 3)
			EXPECT_LT(hull, 81 * 81 - 150) << "the model covers part of the card's middle";
		else
			EXPECT_EQ(hull, 81 * 81) << "no model";
	}
	EXPECT_FALSE(near(rgb_2d(ships_sunk_display::card_x(4) + 100, ships_sunk_display::card_y(4) + 75), {255, 255, 255}, 2))
		<< "no fifth card";
	page.leave();
}
