// The sea chart drawn in a window: a convoy in the Bay of Biscay at three scales (saved as
// "screenshots/chart_*.png" in the test folder of the build), the coast and the terrain
// picture meeting on the same pixels, the terrain picture's bounded size, contacts of a
// ship the game has deleted, and the position readout under the mouse.
#include "interface/map_chart_fixture.h"

#include "interface/map_display.h"

#include "land/coast_fixture.h"
#include "land/terrain.h"
#include "render/display_fixture.h"
#include "render/font.h"
#include "render/picture_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "support/scratch_folder.h"
#include "vessels/sonar_operator.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace chart_fixture;
using namespace display_fixture;

namespace {

class map_chart_gl : public gl_test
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
		glClearColor(0, 0, 0, 0);
		gl_test::TearDown();
	}
};

/// A type VIIC at the position, the game's player.
chart_boat* spawn_player_boat(chart_game& gm, const vector2t<double>& pos)
{
	xml_doc spec(get_data_dir() + "objects/submarines/submarine_VIIc.data");
	spec.load();
	auto* boat = new chart_boat(gm, spec.first_child());
	boat->manipulate_position(vector3t<double>(pos.x, pos.y, 0));
	gm.spawn_submarine(boat);
	gm.set_player(boat);
	return boat;
}

}

TEST_F(map_chart_gl, convoy_in_the_bay_of_biscay_at_three_scales)
{
	const vector2t<double> centre = at(-4.2, 47.3);	// south-west of the Glenan islands
	biscay_convoy scene(centre, 3.0);
	chart_ui ui(scene.gm);
	auto cm = std::make_unique<coastmap>(get_data_dir() + "maps/default.xml");
	cm->finish_construction();
	ui.set_coastmap(std::move(cm));
	// Pings of an escort, as the sonar picture of a hunt shows them.
	const ship& escort = *scene.ships.front();
	scene.gm.add_ping(game::ping({escort.get_pos().x, escort.get_pos().y}, angle(200), scene.gm.get_time(), 1500.0,
				     angle(15)));
	scene.boat->set_target(scene.ships[5]);
	map_display chart(ui);
	const vector3t<double> boat = scene.boat->get_pos();

	ASSERT_FALSE(scene.boat->get_visible_objects().empty()) << "the raised scope sees the convoy";
	EXPECT_FALSE(scene.boat->get_sonarman().get_contacts().empty()) << "the sonar operator found the convoy";
	EXPECT_GE(scene.ships[4]->get_previous_positions().size(), 30u) << "three minutes of trail";

	{
		SCOPED_TRACE("the coasts from Ireland to Spain");
		chart.set_zoom(1.0f / 2000);
		chart.set_offset(at(-6.0, 48.5) - vector2t<double>(boat.x, boat.y));
		chart.process_input(scene.gm, SDL_Event{});
		chart.display(scene.gm);
		save_shot("chart_wide");
		const map_display::projection p = chart.get_projection(scene.gm);
		const pixel_rgb sea = {0, 0, 255};
		struct place
		{
			double lon, lat;
			const char* name;
			bool land;
		};
		const place places[] = {{-2.8, 48.2, "inland Brittany", true}, {-8.0, 53.0, "Ireland", true},
					{-4.0, 43.0, "northern Spain", true},   {-5.5, 46.0, "the bay", false},
					{-9.0, 49.0, "the western approaches", false}};
		for (const place& pl : places) {
			const vector2t<double> s = p.to_screen(at(pl.lon, pl.lat));
			EXPECT_EQ(!near(rgb_2d(int(s.x), int(s.y)), sea, 2), pl.land) << pl.name;
		}
		EXPECT_GT(count_near(p.to_screen(centre), 9, {0, 0, 0}, 2), 10) << "the convoy's mark";
	}
	{
		SCOPED_TRACE("the whole coast map at the widest scale");
		chart.set_zoom(map_display::min_zoom);
		chart.set_offset(at(-26, 48) - vector2t<double>(boat.x, boat.y));
		chart.display(scene.gm);
		save_shot("chart_widest");
		const map_display::projection p = chart.get_projection(scene.gm);
		const pixel_rgb sea = {0, 0, 255};
		struct place
		{
			double lon, lat;
			const char* name;
			bool land;
		};
		const place places[] = {{-4, 40, "central Spain", true}, {-42, 72, "Greenland", true},
					{-100 + 20, 40, "North America", true}, {-35, 45, "mid Atlantic", false},
					{5, 63, "Norwegian Sea", false}};
		for (const place& pl : places) {
			const vector2t<double> s = p.to_screen(at(pl.lon, pl.lat));
			EXPECT_EQ(!near(rgb_2d(int(s.x), int(s.y)), sea, 2), pl.land) << pl.name;
		}
	}
	{
		SCOPED_TRACE("the convoy off southern Brittany");
		chart.set_zoom(1.0f / 250);
		chart.set_offset(centre - vector2t<double>(boat.x, boat.y) + vector2t<double>(0, 20000));
		chart.display(scene.gm);
		save_shot("chart_brittany");
		const map_display::projection p = chart.get_projection(scene.gm);
		EXPECT_FALSE(near(rgb_2d(int(p.to_screen(at(-3.9, 48.1)).x), int(p.to_screen(at(-3.9, 48.1)).y)), {0, 0, 255}, 2))
			<< "Brittany";
	}
	{
		SCOPED_TRACE("the terrain heights of southern Brittany");
		const std::string dir = get_data_dir() + "maps/terrain/";
		scene.gm.set_terrain(std::make_unique<terrain<short>>(dir + "terrain.xml", dir, 11));
		SDL_Event m{};
		m.type = SDL_KEYDOWN;
		m.key.keysym.sym = SDLK_m;
		chart.process_input(scene.gm, m);
		chart.display(scene.gm);
		save_shot("chart_terrain_brittany");
		chart.process_input(scene.gm, m);
		const map_display::projection p = chart.get_projection(scene.gm);
		const vector2t<double> land = p.to_screen(at(-3.9, 48.1)), sea = p.to_screen(at(-4.5, 47.0));
		EXPECT_LT(rgb_2d(int(land.x), int(land.y))[2], 60) << "Brittany is no sea";
		EXPECT_GT(rgb_2d(int(sea.x), int(sea.y))[2], 150) << "the bay is";
	}
	{
		SCOPED_TRACE("the convoy close up");
		chart.set_zoom(0.15f);
		chart.set_offset(centre - vector2t<double>(boat.x, boat.y) + vector2t<double>(0, -1200));
		chart.display(scene.gm);
		save_shot("chart_close");
		const map_display::projection p = chart.get_projection(scene.gm);
		int symbols = 0;
		for (const ship* s : scene.ships)
			symbols += count_near(p.to_screen({s->get_pos().x, s->get_pos().y}), 3, {192, 255, 192}, 4) > 0;
		EXPECT_GE(symbols, 8) << "the ships the scope sees, in the ships' colour";
		EXPECT_GT(count_near(p.to_screen({boat.x, boat.y}), 3, {255, 255, 128}, 4), 0) << "the boat";
		// The trail of a merchant: white behind it (east, the convoy steams west).
		const ship& m = *scene.ships[4];
		const vector2t<double> behind = p.to_screen({m.get_pos().x + 120.0, m.get_pos().y});
		EXPECT_GT(count_near(behind, 4, {255, 255, 255}, 90), 0) << "a trail";
	}
}

TEST_F(map_chart_gl, coast_and_terrain_picture_meet_on_the_same_pixels_at_every_zoom)
{
	xml_files files;
	chart_game gm;
	// By day: the sea is told from the land by its blue, which the red night light takes.
	gm.set_time(date(1941, 6, 21, 12, 0, 0).get_linear_time());
	auto* player = new probe<ship>(gm, files.root("p.data", vessel_spec()));
	gm.spawn_ship(player);
	gm.set_player(player);

	// A straight north-south coast: land in the western half of a 120 km map.
	scratch_folder dir;
	std::vector<uint8_t> px(64 * 32 * 3, 60);
	dir.write("textures/atlanticmap.jpg", "");
	picture_fixture::write_jpeg(dir.path("textures/atlanticmap.jpg"), 64, 32, px);
	coast_fixture::map_file m;
	m.rows = std::vector<std::string>(16, std::string(16, '#') + std::string(16, '.'));
	auto cm = std::make_unique<coastmap>(coast_fixture::write(dir, m));
	cm->finish_construction();
	set_data_dir(KELVANE_TEST_DATA_DIR);
	const double coast_x = cm->get_realoffset().x + 16 * m.pixel_m;
	const double mid_y = cm->get_realoffset().y + 8 * m.pixel_m;
	// The terrain's coast on the same line.
	auto terrain = std::make_unique<step_heights>(coast_x);
	step_heights& heights = *terrain;
	gm.set_terrain(std::move(terrain));

	chart_ui ui(gm);
	ui.set_coastmap(std::move(cm));
	map_display chart(ui);
	double expected_x = 512;
	auto edge = [&](bool with_terrain) {
		if (chart.is_terrain_shown() != with_terrain)
			chart.process_input(gm, [] {
				SDL_Event e{};
				e.type = SDL_KEYDOWN;
				e.key.keysym.sym = SDLK_m;
				return e;
			}());
		chart.display(gm);
		// Land is dark (the chart texture, or low terrain), sea and grid are blue.
		// From inside the land, west of the coast (the map's land ends 60 km west of it).
		const int from = std::max(0, int(expected_x - std::min(200.0, 60000.0 * chart.get_zoom() - 2.0)));
		for (int x = from; x < 1024; ++x)
			if (rgb_2d(x, 384)[2] > 150)
				return x;
		return 1024;
	};
	// 1e-4: the coast map's land drawn as one picture rather than by its segments.
	for (const double zoom : {1e-4, 0.008, 0.05, 0.37, 1.6}) {
		// The coast near the middle and near either edge, where a picture stretched over
		// the screen instead of placed by its samples would be furthest off.
		for (const double off_px : {0.3, 400.6, -380.2}) {
			SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", coast " << off_px << " pixels left of the middle");
			chart.set_zoom(float(zoom));
			chart.set_offset(vector2t<double>(coast_x + off_px / chart.get_zoom(), mid_y));
			const double expected = chart.get_projection(gm).to_screen({coast_x, mid_y}).x;
			expected_x = expected;
			const int coast = edge(false), picture = edge(true);
			// The picture knows the coast only to a sample (at most a pixel wide): the
			// edge between its last land and first sea sample is half a sample off.
			const map_display::terrain_window t =
				map_display::compute_terrain_window(chart.get_projection(gm), heights.get_sample_spacing(), 7);
			const double half_sample_px = 0.5 * t.spacing * t.step * zoom;
			EXPECT_NEAR(coast, expected, 1.0) << "the coast";
			EXPECT_NEAR(picture, expected, 1.0 + half_sample_px) << "the terrain picture";
			EXPECT_NEAR(coast, picture, 1.0 + half_sample_px);
			if (zoom == 0.37 && off_px == 0.3)
				save_shot("chart_terrain_picture");
		}
	}

	// The widest chart: the picture is still at most 1024 x 768 samples.
	chart.set_zoom(map_display::min_zoom / 2);
	expected_x = 512;
	heights.samples = 0;
	edge(true);
	EXPECT_GT(heights.samples, 0u);
	EXPECT_LE(heights.samples, unsigned(map_display::max_picture_w * map_display::max_picture_h));
}

TEST_F(map_chart_gl, contacts_of_a_ship_the_game_has_deleted_are_gone_from_the_chart)
{
	const vector2t<double> centre = at(-4.2, 47.3);
	chart_game gm;
	// By day: the contacts are told by their colours, which the red night light takes.
	gm.set_time(date(1941, 6, 21, 12, 0, 0).get_linear_time());
	gm.set_max_view_distance(30000.0);
	ship& doomed = spawn_data_ship(gm, "merchant_small", centre + vector2t<double>(0, 1000), 270);
	ship& kept = spawn_data_ship(gm, "merchant_medium", centre + vector2t<double>(0, -1000), 270);
	chart_boat* boat = spawn_player_boat(gm, centre);
	boat->visible_objects = {&doomed, &kept};
	boat->radar_objects = {&doomed, &kept};
	boat->set_target(&doomed);
	ASSERT_EQ(boat->get_target(), &doomed);
	ASSERT_EQ(gm.ship_list()[0], &doomed);
	// Sunk: the game's steps take it through its dead stages and delete it, while the boat's
	// lists and target held it when it died.
	doomed.kill();
	for (unsigned step = 0; step < 10 && gm.ship_list().size() > 1; ++step)
		gm.simulate(0.05);
	ASSERT_EQ(gm.ship_list().size(), 1u) << "the sunk ship is deleted";
	ASSERT_EQ(gm.ship_list()[0], &kept);
	EXPECT_EQ(boat->get_target(), nullptr);

	chart_ui ui(gm);
	map_display chart(ui);
	chart.set_zoom(0.1f);
	chart.display(gm);	// under the address sanitizer a read of the deleted ship fails here
	const map_display::projection p = chart.get_projection(gm);
	EXPECT_EQ(count_near(p.to_screen(centre + vector2t<double>(0, 1000)), 4, {192, 255, 192}, 4), 0);
	EXPECT_GT(count_near(p.to_screen(centre + vector2t<double>(0, -1000)), 4, {192, 255, 192}, 4), 0);
	EXPECT_EQ(count_near({768 + 100, 512 + 60}, 40, {0, 0, 0}, 10), 0) << "no target card";
}

TEST_F(map_chart_gl, a_boat_alone_at_sea_has_no_listening_outline_when_zoomed_in)
{
	const vector2t<double> centre = at(-15.0, 47.0);
	chart_game gm;
	spawn_player_boat(gm, centre);
	gm.set_max_view_distance(30000.0);

	chart_ui ui(gm);
	map_display chart(ui);
	chart.set_zoom(0.4f);
	chart.display(gm);
	save_shot("chart_boat_alone_zoomed");
	// The rings' pink (total) and pale yellow (bands) anywhere on the chart: the sea's and the
	// boat's own noise, heard alike all round, drew them as circles hundreds of metres wide.
	const vector2t<double> middle(512, 384);
	EXPECT_EQ(count_near(middle, 380, {255, 127, 127}, 24), 0) << "screenshots/chart_boat_alone_zoomed.png";
	EXPECT_EQ(count_near(middle, 380, {255, 255, 127}, 24), 0) << "screenshots/chart_boat_alone_zoomed.png";
}

TEST_F(map_chart_gl, the_position_under_the_mouse_is_read_out_white_in_the_top_left_corner)
{
	// 47 deg 59.7 min north, 4 deg 59.7 min west, under the mouse at the chart's middle: the
	// readout says "48/0N, 5/0W". By day: at night the chart's red light takes the white.
	const vector2t<double> spot = at(-(4 + 59.7 / 60), 47 + 59.7 / 60);
	chart_game gm;
	gm.set_time(date(1941, 6, 21, 12, 0, 0).get_linear_time());
	const chart_boat* boat = spawn_player_boat(gm, spot + vector2t<double>(-300, 200));
	chart_ui ui(gm);
	map_display chart(ui);
	chart.set_zoom(0.1f);
	chart.set_offset(spot - vector2t<double>(boat->get_pos().x, boat->get_pos().y));
	SDL_Event m{};
	m.type = SDL_MOUSEMOTION;
	m.motion.x = 512;
	m.motion.y = 384;
	chart.process_input(gm, m);
	glClear(GL_COLOR_BUFFER_BIT);
	chart.display(gm);
	save_shot("chart_position_readout");
	// The white of the readout ends where its text in the chart's typewriter ends: the
	// unrounded "47/60N, 4/60W" would reach two figures further.
	const vector2t<int> text = font_vtremington12->get_size("48/0N, 5/0W");
	int right = -1;
	for (int y = 0; y < text.y; ++y)
		for (int x = 0; x < 2 * text.x; ++x)
			if (near(rgb_2d(x, y), {255, 255, 255}, 40))
				right = std::max(right, x);
	EXPECT_NEAR(text.x, right, 3) << "screenshots/chart_position_readout.png";
}
