// The game's coast map drawn as the sea chart draws it: the whole chart and the Biscay coast
// close up, saved into the build folder ("coastmap_chart_*.png"), with land and sea checked
// at known places. Also a tiny map whose texture shows exactly where land was drawn.
#include "land/coast_fixture.h"

#include "foundation/datadirs.h"
#include "ocean/scene_shot.h"
#include "render/display_fixture.h"
#include "render/picture_fixture.h"
#include "render/primitives.h"
#include "render/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace display_fixture;

namespace {

constexpr double metres_per_degree = 111194.9266388889;	// the game's nautical convention
const pixel_rgb sea_colour = {20, 40, 90};

vector2t<double> at(double lon, double lat) { return {lon * metres_per_degree, lat * metres_per_degree}; }

class coast_chart : public gl_test
{
protected:
	void TearDown() override
	{
		glClearColor(0, 0, 0, 0);
		gl_test::TearDown();
	}

	/// Draws the chart centred on pos at zoom screen pixels per metre, north up, as the sea
	/// chart sets it up, with a small square at each city.
	static void draw(const coastmap& cm, const vector2t<double>& pos, double zoom)
	{
		glClearColor(sea_colour[0] / 255.0f, sea_colour[1] / 255.0f, sea_colour[2] / 255.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		class system& sys = display();
		sys.prepare_2d_drawing();
		glPushMatrix();
		glTranslated(512, 384, 0);
		glScaled(zoom, -zoom, 1);
		glTranslated(-pos.x, -pos.y, 0);
		cm.draw_as_map(pos, zoom, 0);
		glPopMatrix();
		for (const auto& c : cm.cities) {
			const vector2t<float> p(float(512 + (c.first.x - pos.x) * zoom), float(384 - (c.first.y - pos.y) * zoom));
			primitives::rectangle(p - vector2t<float>(3, 3), p + vector2t<float>(3, 3), colorf(0.8f, 0, 0, 1)).render();
		}
		sys.unprepare_2d_drawing();
	}

	/// The 2D screen position of a place on a chart centred on pos.
	static vector2t<int> screen(const vector2t<double>& place, const vector2t<double>& pos, double zoom)
	{
		return {int(512 + (place.x - pos.x) * zoom), int(384 - (place.y - pos.y) * zoom)};
	}

	static bool is_sea(const vector2t<int>& p) { return near(rgb_2d(p.x, p.y), sea_colour, 2); }

	static void save(const std::string& name)
	{
		scene_shot::save_as(std::string(KELVANE_TEST_DATA_DIR) + "../coastmap_chart_" + name + ".png");
	}

	/// A 32 x 16 pixel map, two segments: an island in the western one, land over the
	/// eastern one; the chart texture is dark in its west half, light in its east half.
	/// Returns the description's path; the data directory is the folder.
	static std::string write_tiny_map(const scratch_folder& dir)
	{
		std::vector<uint8_t> px(64 * 32 * 3);
		for (unsigned y = 0; y < 32; ++y)
			for (unsigned x = 0; x < 64; ++x)
				for (unsigned c = 0; c < 3; ++c)
					px[(y * 64 + x) * 3 + c] = x < 32 ? 60 : 220;
		dir.write("textures/atlanticmap.jpg", "");
		picture_fixture::write_jpeg(dir.path("textures/atlanticmap.jpg"), 64, 32, px);

		coast_fixture::map_file m;
		m.rows = std::vector<std::string>(16, std::string(32, '.'));
		for (auto& r : m.rows)
			for (size_t x = 16; x < 32; ++x)
				r[x] = '#';	// the eastern segment is land
		for (size_t y = 6; y <= 9; ++y)
			for (size_t x = 4; x <= 9; ++x)
				m.rows[y][x] = '#';	// an island in the western one
		return coast_fixture::write(dir, m);
	}

	/// The whole screen's colours.
	static std::vector<uint8_t> screen_pixels()
	{
		std::vector<uint8_t> px(size_t(window_w) * window_h * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, window_w, window_h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		return px;
	}
};

}

TEST_F(coast_chart, game_map_shows_land_where_the_coasts_are)
{
	coastmap cm(get_data_dir() + "maps/default.xml");
	cm.finish_construction();
	EXPECT_GT(cm.get_nr_of_coastlines(), 1000);
	ASSERT_NE(cm.get_texture(), nullptr);
	EXPECT_GE(cm.cities.size(), 11u);

	// The whole chart, 124 degrees wide.
	const vector2t<double> centre = at(-26, 48);
	const double whole = 1000.0 / cm.get_realwidth();
	draw(cm, centre, whole);
	save("whole");
	EXPECT_FALSE(is_sea(screen(at(-4, 40), centre, whole))) << "central Spain";
	EXPECT_FALSE(is_sea(screen(at(-42, 72), centre, whole))) << "Greenland";
	EXPECT_TRUE(is_sea(screen(at(-35, 45), centre, whole))) << "mid Atlantic";
	EXPECT_TRUE(is_sea(screen(at(5, 63), centre, whole))) << "Norwegian Sea";

	// The Bay of Biscay from Brest to the Gironde, 500 m per screen pixel.
	const vector2t<double> biscay = at(-3.0, 46.8);
	const double close = 1.0 / 500.0;
	draw(cm, biscay, close);
	save("biscay");
	EXPECT_FALSE(is_sea(screen(at(-2.5, 48.0), biscay, close))) << "inland Brittany";
	EXPECT_FALSE(is_sea(screen(at(-1.0, 46.6), biscay, close))) << "the Vendee";
	EXPECT_TRUE(is_sea(screen(at(-4.0, 46.5), biscay, close))) << "the bay";
	EXPECT_TRUE(is_sea(screen(at(-2.2, 46.0), biscay, close))) << "off the Vendee coast";

	// Far outside the map nothing is drawn.
	draw(cm, at(150, -40), close);
	EXPECT_TRUE(is_sea({512, 384}));
}

TEST_F(coast_chart, tiny_map_draws_island_and_land_from_the_texture)
{
	scratch_folder dir;
	coastmap cm(write_tiny_map(dir));
	cm.finish_construction();
	set_data_dir(KELVANE_TEST_DATA_DIR);
	ASSERT_EQ(cm.segment(1, 0).type, coastsegment::mixed) << "its west edge is a coast";

	// The map is 120 km wide: 8 screen pixels per kilometre puts it over the whole screen.
	const double zoom = 1024 / cm.get_realwidth();
	const vector2t<double> centre = cm.get_realoffset() + vector2t<double>(60000, 30000);
	draw(cm, centre, zoom);
	save("tiny");
	auto px_at = [&](double fx, double fy) {
		const vector2t<int> p = screen(cm.get_realoffset() + vector2t<double>(fx, fy) * cm.get_realwidth(), centre, zoom);
		return rgb_2d(p.x, p.y);
	};
	EXPECT_TRUE(near(px_at(0.75, 0.25), {220, 220, 220}, 12)) << "land with the east half of the texture";
	EXPECT_TRUE(near(px_at(0.2, 0.25), {60, 60, 60}, 12)) << "the island, west half";
	EXPECT_TRUE(near(px_at(0.05, 0.05), sea_colour, 2)) << "sea stays undrawn";
	EXPECT_TRUE(near(px_at(0.4, 0.25), sea_colour, 2)) << "between island and mainland";
}

TEST_F(coast_chart, maps_of_one_file_share_the_tracing_and_draw_the_same)
{
	scratch_folder dir;
	const std::string file = write_tiny_map(dir);
	auto first = std::make_unique<coastmap>(file);
	coastmap second(file);	// built while the first one's worker may still trace
	first->finish_construction();
	second.finish_construction();
	set_data_dir(KELVANE_TEST_DATA_DIR);
	ASSERT_TRUE(second.shares_tracing());
	EXPECT_EQ(&first->segment(1, 0), &second.segment(1, 0)) << "one grid for both";
	ASSERT_NE(second.get_texture(), nullptr);
	EXPECT_NE(first->get_texture(), second.get_texture()) << "each map has its own texture";

	const double zoom = 1024 / second.get_realwidth();
	const vector2t<double> centre = second.get_realoffset() + vector2t<double>(60000, 30000);
	draw(*first, centre, zoom);
	const std::vector<uint8_t> by_first = screen_pixels();
	EXPECT_FALSE(is_sea(screen(second.get_realoffset() + vector2t<double>(0.2, 0.25) * second.get_realwidth(), centre,
				   zoom)))
		<< "the island is drawn";
	// The shared grid outlives the map that traced it; its texture goes with it.
	first.reset();
	draw(second, centre, zoom);
	EXPECT_TRUE(screen_pixels() == by_first) << "the sharing map draws the same chart";
}
