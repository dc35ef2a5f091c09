// The captain's cabin, the pay book and the recognition manual drawn with the real pictures
// and fonts: screenshots "screenshots/papers_*.png" in the test folder of the build (the
// cabin with a caption under the mouse, two pay-book pages, two manual spreads and the
// manual pop-up by day and at night), the manual read from every real ship file, and its
// page buttons worked with the mouse.
#include "stations/sub_captainscabin_display.h"
#include "stations/sub_recogmanual_display.h"
#include "stations/sub_recogmanual_popup.h"
#include "stations/sub_soldbuch_display.h"

#include "foundation/datadirs.h"
#include "foundation/date.h"
#include "foundation/texts.h"
#include "foundation/xml.h"
#include "interface/logbook_display.h"
#include "interface/ships_sunk_display.h"
#include "interface/user_interface.h"
#include "render/display_fixture.h"
#include "resources/global_data.h"
#include "support/scratch_folder.h"
#include "support/world_fixture.h"
#include "widgets/widget.h"
#include "widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using widget_fixture::motion;
using widget_fixture::press;
using widget_fixture::release;
using widget_fixture::through_queue;

// Adds a setter for the protected player record so a test can hand the pay book a different record
// between one enter call and the next.
class papers_game : public test_game
{
public:
	void set_player_info(const player_info& pi) { player_record = pi; }
};

class papers_ui : public user_interface
{
public:
	explicit papers_ui(game& gm) : user_interface(gm, without_graphics) {}
};

class papers_gl : public display_fixture::gl_test
{
protected:
	// Runs once for the suite. The display comes first, then global_data and its initialisation,
	// then the data file handler. The function-local static makes the image cache assignment
	// happen once per process, even if the suite is set up again.
	static void SetUpTestSuite()
	{
		display_fixture::display();
		global_data::create_instance(new global_data());
		init_global_data();
		data_file_handler::create_instance(new data_file_handler());
		// The page buttons take their pictures from the game's own cache, as in a game.
		static const bool cache = (widget::set_image_cache(&global_data::instance().get_imagecache()), true);
		(void)cache;
		texts::set_language("en");
		std::filesystem::create_directories("screenshots");
	}
	// Destroys the singletons in the reverse of their creation order: the data file handler goes
	// before global_data.
	static void TearDownTestSuite()
	{
		data_file_handler::create_instance(nullptr);
		global_data::create_instance(nullptr);
	}

	void SetUp() override
	{
		gl_test::SetUp();
		// Midday in June 1941 keeps the game in day mode. The pop-up test later moves the clock to
		// 00:30 of the same day to get night.
		gm.set_time(date(1941, 6, 21, 12, 0, 0).get_linear_time());
		// The submarine is allocated here, but after spawn_submarine the game owns it, so the
		// fixture never deletes it.
		player = new probe_submarine(gm, files.root("player.data", vessel_spec("submarine")));
		gm.spawn_submarine(player);
		gm.set_player(player);
		ui = std::make_unique<papers_ui>(gm);
	}
	void TearDown() override
	{
		// The interface is released before the GL base tears down. The toolkit's static focus and
		// mouse-over pointers are cleared so the next test cannot reach widgets of displays that
		// no longer exist.
		ui.reset();
		widget::focussed = nullptr;
		widget::mouseover = nullptr;
		gl_test::TearDown();
	}

	void send(user_display& d, const std::list<SDL_Event>& events) { d.process_input(gm, through_queue(events)); }

	void shoot(const user_display& d, const std::string& name)
	{
		// The clear makes each saved file hold only this display's frame.
		glClear(GL_COLOR_BUFFER_BIT);
		d.display(gm);
		widget_fixture::save_frame("screenshots/papers_" + name + ".png");
	}

	xml_files files;
	papers_game gm;
	probe_submarine* player = nullptr;	// owned by gm
	std::unique_ptr<papers_ui> ui;
};

}

TEST_F(papers_gl, the_cabin_shows_the_caption_of_the_thing_under_the_mouse)
{
	sub_captainscabin_display d(*ui);
	// Entering with true is the day picture and false the night one. Leaving drops the picture,
	// which the check after the first leave confirms.
	d.enter(true);
	ASSERT_TRUE(d.has_picture());
	shoot(d, "cabin_day");
	send(d, {motion(450, 505)});
	shoot(d, "cabin_logbook_caption");
	d.leave();
	EXPECT_FALSE(d.has_picture());
	d.enter(false);
	send(d, {motion(100, 600)});
	shoot(d, "cabin_night_paybook_caption");
	d.leave();
}

TEST_F(papers_gl, the_pay_book_shows_the_record_and_the_stamp_of_the_year)
{
	game::player_info pi;
	pi.name = "Heinrich Albers";
	pi.soldbuch_nr = "4711";
	pi.bloodgroup = "A";
	pi.gasmask_size = "2";
	pi.marine_roll = "W 1234 / 4711";
	pi.flotilla = 7;
	pi.photo = "1";
	// Promotion dates are plain strings. The second record has five of them, within the seven rows
	// promotion_y places.
	pi.promotions = {"1.4.38", "1.10.40"};
	gm.set_player_info(pi);
	sub_soldbuch_display d(*ui);
	d.enter(true);
	ASSERT_TRUE(d.has_pictures());
	shoot(d, "paybook_1941_two_promotions");
	d.leave();

	pi.name = "Karl-Otto Wendt";
	pi.photo = "6";
	pi.flotilla = 3;
	pi.promotions = {"1.4.36", "1.10.38", "1.4.40", "1.1.42", "1.6.43"};
	gm.set_player_info(pi);
	// stamp_name chooses the stamp picture by the game's year, so this page is stamped for 1943
	// instead of 1941.
	gm.set_time(date(1943, 8, 2, 12).get_linear_time());
	d.enter(true);
	shoot(d, "paybook_1943_five_promotions");
	d.leave();
	EXPECT_FALSE(d.has_pictures());
}

TEST_F(papers_gl, the_manual_holds_every_ship_of_the_index_with_its_own_data)
{
	sub_recogmanual_display d(*ui);
	d.enter(true);
	// Entries are loaded by enter and emptied by leave, as the size check after the leave shows.
	const recognition_entries& e = d.get_entries();
	const std::list<std::string>& names = data_file_handler::instance().ships;
	// Entry i must match the i-th name of the index, so the loop keeps its own counter in index
	// order.
	ASSERT_EQ(e.size(), names.size()) << "a ship without its manual entry or silhouette";
	unsigned i = 0;
	for (const std::string& name : names) {
		xml_doc doc(data_file_handler::instance().get_filename(name));
		doc.load();
		const xml_elem m = doc.child("ovix-ship").child("shipmanual");
		EXPECT_EQ(e.ship_class(i), m.attr("class")) << name;
		// The expected line has three spaces before Displacement and none after its colon. A
		// missing attribute leaves the label alone, as the last test shows.
		EXPECT_EQ(e.lines(i)[1], "Length: " + m.attr("length") + "   Displacement:" + m.attr("displacement")) << name;
		EXPECT_EQ(e.lines(i)[2], "Countries: " + m.attr("countries")) << name;
		++i;
	}
	shoot(d, "manual_spread_0");
	// Forward to the end and one click beyond it: the last spread holds the remaining ships.
	const int last = sub_recogmanual_display::last_spread(e.size());
	for (int k = 0; k <= last; ++k)
		send(d, {motion(936, 690), press(936, 690), release(936, 690)});
	EXPECT_EQ(d.get_page(), last);
	shoot(d, "manual_spread_last");
	send(d, {press(86, 690), release(86, 690)});
	EXPECT_EQ(d.get_page(), last - 1);
	d.leave();
	EXPECT_EQ(d.get_entries().size(), 0u);
	d.enter(true);
	// The page survives leave and enter even though the entries do not.
	EXPECT_EQ(d.get_page(), last - 1) << "the book opens where it was left";
	d.leave();
}

TEST_F(papers_gl, the_manual_popup_turns_to_the_last_ships_and_follows_the_light)
{
	sub_recogmanual_popup p(*ui);
	// The pop-up has its entries as soon as it is built, before it is ever displayed.
	const unsigned n = p.get_entries().size();
	ASSERT_GT(n, 3u);
	std::list<SDL_Event> click = {press(418, 700), release(418, 700)};
	// n clicks are more than enough to reach last_page(n); for 7 ships that page is 2. Each event
	// must be reported as not consumed.
	for (unsigned k = 0; k < n; ++k)
		for (const SDL_Event& e : through_queue(click))
			EXPECT_FALSE(p.process_input(gm, e));
	EXPECT_EQ(p.get_page(), sub_recogmanual_popup::last_page(n));
	glClear(GL_COLOR_BUFFER_BIT);
	p.display(gm);
	widget_fixture::save_frame("screenshots/papers_manual_popup_last_day.png");
	gm.set_time(date(1941, 6, 21, 0, 30).get_linear_time());
	ASSERT_FALSE(gm.is_day_mode());
	glClear(GL_COLOR_BUFFER_BIT);
	p.display(gm);
	widget_fixture::save_frame("screenshots/papers_manual_popup_last_night.png");
	// At night the page is lit red: the red channel at (200, 60) must exceed twice the green
	// channel plus 10.
	const auto c = display_fixture::rgb_2d(200, 60);
	EXPECT_GT(c[0], 2 * c[1] + 10) << "the red-light page";
}

TEST_F(papers_gl, the_logbook_and_the_sunk_ships_page_have_their_pictures)
{
	gm.add_logbook_entry("Left Lorient for the patrol area.");
	gm.add_logbook_entry("Convoy sighted, course 250, speed 8 knots.");
	logbook_display log(*ui);
	log.enter(true);
	shoot(log, "logbook");
	log.leave();
	ships_sunk_display sunk(*ui);
	sunk.enter(true);
	shoot(sunk, "ships_sunk");
	sunk.leave();
}

TEST_F(papers_gl, a_ship_without_its_entry_or_its_picture_is_left_out_and_the_others_keep_theirs)
{
	const std::string real = get_data_dir();
	scratch_folder data;
	// The scratch data folder gets empty object folders and five ship files: one complete, one
	// without a shipmanual, one without a silhouette, one with missing attributes, and one
	// truncated XML file that has a silhouette.
	for (const char* f : {"airplanes", "submarines", "torpedoes", "props"})
		std::filesystem::create_directories(data.dir() + "objects/" + f);
	auto ship = [&](const std::string& name, const std::string& manual, bool picture) {
		data.write("objects/ships/" + name + ".data",
			   "<?xml version=\"1.0\"?>\n<ovix-ship>" + manual + "</ovix-ship>\n");
		if (picture) {
			std::filesystem::copy_file(real + "objects/ships/merchant_small_silhouette.png",
						   data.dir() + "objects/ships/" + name + "_silhouette.png");
		}
	};
	ship("a_whole", "<shipmanual class=\"A\" length=\"1 m\" displacement=\"2 t\" countries=\"X\" weapons=\"W\"/>", true);
	ship("b_no_entry", "<classification/>", true);
	ship("c_no_picture", "<shipmanual class=\"C\"/>", false);
	ship("d_no_countries", "<shipmanual class=\"D\" length=\"4 m\"/>", true);
	data.write("objects/ships/e_broken.data", "<ovix-ship><shipmanual class=\"E\"");
	std::filesystem::copy_file(real + "objects/ships/merchant_small_silhouette.png",
				   data.dir() + "objects/ships/e_broken_silhouette.png");

	// The data folder is switched only while a fresh handler indexes it and load runs. Both are
	// then restored so later tests see the real ship index.
	set_data_dir(data.dir());
	data_file_handler::create_instance(new data_file_handler());
	recognition_entries e;
	EXPECT_NO_THROW(e.load());
	set_data_dir(real);
	data_file_handler::create_instance(new data_file_handler());

	// Only a_whole and d_no_countries survive. The ship without an entry, the one without a
	// picture and the broken file are each skipped without an exception.
	ASSERT_EQ(e.size(), 2u);
	ASSERT_EQ(std::count_if(e.ships.begin(), e.ships.end(), [](const auto& s) { return s.silhouette != nullptr; }), 2);
	// The index lists the files in its own order; find each by its class.
	const unsigned a = e.ship_class(0) == "A" ? 0 : 1, d = 1 - a;
	EXPECT_EQ(e.ship_class(d), "D");
	EXPECT_EQ(e.lines(a)[1], "Length: 1 m   Displacement:2 t");
	EXPECT_EQ(e.lines(d)[1], "Length: 4 m   Displacement:");
	EXPECT_EQ(e.lines(d)[2], "Countries: ") << "a missing attribute shows the bare label";
	EXPECT_EQ(e.lines(a)[3], "Weapons: W");
}
