// The coast map on tiny synthetic maps: reading the description, tracing (islands, lakes,
// saddles), cutting at segment borders, linking and the land polygons.
#include "land/coast_fixture.h"

#include "foundation/error.h"
#include "support/exception_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace coast_fixture;

namespace {

/// n rows of w sea pixels.
std::vector<std::string> sea(unsigned w, unsigned h) { return std::vector<std::string>(h, std::string(w, '.')); }

/// Sets pixel (x, y) of text rows to land, y counted from the south.
void land(std::vector<std::string>& rows, int x, int y) { rows[rows.size() - 1 - size_t(y)][size_t(x)] = '#'; }

// Sets every pixel of the rectangle from (x0, y0) to (x1, y1) to land, both corners included and y
// counted from the south; (3, 3, 10, 10) gives 8 by 8 = 64 pixels.
void land_rect(std::vector<std::string>& rows, int x0, int y0, int x1, int y1)
{
	for (int y = y0; y <= y1; ++y)
		for (int x = x0; x <= x1; ++x)
			land(rows, x, y);
}

// Length of a segment's border in the units of beginpos and endpos: the south edge is 0 to 65535,
// then the east, north and west edges follow counter-clockwise, so a point seen from the neighbour
// across a border is perimeter minus its position.
constexpr int perimeter = 4 * 65535;

}

// A 32 by 16 map of sea: with the fixture's 3750 m pixels a segment is 16 pixels, so the map is 2
// by 1 segments.
TEST(coastmap, reads_topology_cities_and_segment_size)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(32, 16);
	m.body = "<cities><city name=\"Lorient\" posx=\"3/22W\" posy=\"47/45N\"/>"
		 "<city name=\"Kiel\" posx=\"10/8E\" posy=\"54/19N\"/></cities>";
	const auto cm = build(dir, m);
	EXPECT_EQ(cm->get_pixels_per_seg(), 16u);
	EXPECT_EQ(cm->get_segsx(), 2u);
	EXPECT_EQ(cm->get_segsy(), 1u);
	// Segment width in metres is pixels per segment times the pixel width, 16 * 3750 = 60000.
	EXPECT_DOUBLE_EQ(cm->get_segw_real(), 16 * 3750.0);
	EXPECT_EQ(cm->get_realoffset(), vector2t<double>(-1000, 2000));
	ASSERT_EQ(cm->cities.size(), 2u);
	EXPECT_EQ(cm->cities.front().second, "Lorient");
	// Positions are degrees/minutes with a direction letter; west gives a negative x.
	EXPECT_NEAR(cm->cities.front().first.x, -(3 * 111194.9266388889 + 22 * 1853.248777315), 1e-6);
	EXPECT_NEAR(cm->cities.back().first.y, 54 * 111194.9266388889 + 19 * 1853.248777315, 1e-6);
	EXPECT_TRUE(cm->get_props().empty());
	EXPECT_EQ(cm->get_nr_of_coastlines(), 0);
	EXPECT_EQ(cm->segment(0, 0).type, coastsegment::sea);

	// Pixels of 60 km or more are segments of their own.
	m.pixel_m = 60000;
	// With 60000 m pixels each pixel is a segment, so 32 segments across.
	const auto coarse = build(dir, m);
	EXPECT_EQ(coarse->get_pixels_per_seg(), 1u);
	EXPECT_EQ(coarse->get_segsx(), 32u);
}

TEST(coastmap, rejects_bad_pictures_and_widths_naming_the_file)
{
	// One broken map per case; the expected message must be followed directly by the file's path,
	// as the search below appends it.
	struct bad
	{
		const char* what;
		unsigned w, h, palette;
		bool truecolour;
		const char* topology;
		const char* message;
		const char* body = "";
	} cases[] = {
		{"a width off the segment grid", 40, 16, 2, false, "", "map size must be integer multiple of segment size, in"},
		{"a height off the segment grid", 32, 20, 2, false, "", "map size must be integer multiple of segment size, in"},
		{"a 256-colour palette", 32, 16, 256, false, "", "image is no black/white 1bpp paletted image, in "},
		{"true colour", 32, 16, 2, true, "", "image is no black/white 1bpp paletted image, in "},
		{"no realwidth", 32, 16, 2, false, "realwidthx=\"1\"", "realwidth must be a positive number of metres, in "},
		{"a negative realwidth", 32, 16, 2, false, "realwidth=\"-5\"", "realwidth must be a positive number of metres, in "},
		{"a city without direction", 32, 16, 2, false, "",
		 "coastmap: city Lorient: nautic coordinate (direction sign) invalid 47/45, in ",
		 "<cities><city name=\"Lorient\" posx=\"3/22W\" posy=\"47/45\"/></cities>"},
	};
	for (const bad& b : cases) {
		scratch_folder dir;
		map_file m;
		m.rows = sea(b.w, b.h);
		m.palette_size = b.palette;
		m.truecolour = b.truecolour;
		m.topology_extra = b.topology;
		m.body = b.body;
		const std::string file = write(dir, m);
		// Building must throw an error; its text is what gets searched.
		const std::string text = exception_text<error>([&] { coastmap cm(file, coastmap::without_graphics); });
		EXPECT_NE(text.find(std::string(b.message) + file), std::string::npos) << b.what << ": " << text;
	}
}

// One land pixel, so one closed coast fully inside segment (0, 0).
TEST(coastmap, single_pixel_island_is_one_loop_in_its_segment)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(16, 16);
	land(m.rows, 5, 5);
	auto cm = build(dir, m);

	std::vector<vector2t<int>> corners;
	bool cyclic = false;
	EXPECT_TRUE(cm->find_coastline(5, 5, corners, cyclic));
	EXPECT_TRUE(cyclic);
	// The pixel's corners, counter-clockwise from its south-west corner.
	EXPECT_EQ(corners, (std::vector<vector2t<int>>{{5, 5}, {6, 5}, {6, 6}, {5, 6}}));
	// The low seven bits hold the pixel class (0 sea, 1 land, 2 lake) and 0x80 marks traced land.
	EXPECT_EQ(cm->pixel(5, 5), 0x81) << "traced land carries the flag";
	EXPECT_EQ(cm->pixel(4, 5), 0) << "sea stays unflagged";

	EXPECT_EQ(cm->get_nr_of_coastlines(), 1);
	const coastsegment& s = cm->segment(0, 0);
	EXPECT_EQ(s.type, coastsegment::mixed);
	ASSERT_EQ(s.segcls.size(), 1u);
	const auto& cl = s.segcls[0];
	EXPECT_TRUE(cl.cyclic);
	EXPECT_EQ(cl.next, 0);
	// A cyclic piece never crosses the border, so both positions stay -1.
	EXPECT_EQ(cl.beginpos, -1);
	EXPECT_EQ(cl.endpos, -1);
	// The loop starts and ends halfway along the island's south edge, (5.5, 5) pixels.
	const double unit = 65535.0 / 16;
	EXPECT_EQ(cl.points.front(), vector2t<unsigned short>(std::round(5.5 * unit), std::round(5 * unit)));
	EXPECT_EQ(cl.points.back(), cl.points.front());
	// The smoothed loop never leaves the pixel's column by more than a rounding step.
	for (const auto& p : cl.points) {
		EXPECT_GE(p.x, 5 * unit - 1);
		EXPECT_LE(p.x, 6 * unit + 1);
	}
	const double a = land_area(*cm, 0, 0);
	// Smoothing cuts the corners, so the area is positive yet below one full pixel.
	EXPECT_GT(a, 0.2 * 3750 * 3750) << "a smoothed island, counter-clockwise";
	EXPECT_LT(a, 3750.0 * 3750);
}

TEST(coastmap, lake_inside_an_island_is_not_stored)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(16, 16);
	land_rect(m.rows, 3, 3, 10, 10);
	// Clears a 4 by 4 hole, flipping y to text rows the same way land() does.
	for (int y = 5; y <= 8; ++y)
		for (int x = 5; x <= 8; ++x)
			m.rows[15 - size_t(y)][size_t(x)] = '.';
	auto cm = build(dir, m);
	EXPECT_EQ(cm->get_nr_of_coastlines(), 1) << "only the outer coast";
	const coastsegment& s = cm->segment(0, 0);
	ASSERT_EQ(s.segcls.size(), 1u);
	EXPECT_TRUE(s.segcls[0].cyclic);
	// The lake shore is traced (clockwise, a negative turn sum) and flagged, but dropped;
	// its water is marked as lake, and the drawn island covers it.
	EXPECT_EQ(cm->pixel(4, 5), 0x81);
	EXPECT_EQ(cm->pixel(5, 5), 2);
	EXPECT_EQ(cm->pixel(8, 8), 2);
	EXPECT_EQ(cm->pixel(2, 2), 0) << "the sea outside";
	// The outer coast alone encloses all 64 pixels, lake included; the bound allows for smoothing.
	EXPECT_GT(land_area(*cm, 0, 0), 0.5 * 64 * 3750.0 * 3750);
}

// 48 by 48 pixels make 3 by 3 segments; the lake spans pixels 10 to 37 and so covers the middle
// segment (16 to 31) completely.
TEST(coastmap, segment_inside_a_lake_is_land)
{
	scratch_folder dir;
	map_file m;
	m.rows = std::vector<std::string>(48, std::string(48, '#'));
	for (int y = 10; y <= 37; ++y)
		for (int x = 10; x <= 37; ++x)
			m.rows[47 - size_t(y)][size_t(x)] = '.';	// a lake wider than the middle segment
	auto cm = build(dir, m);
	// The lake shore runs clockwise and is dropped, leaving no stored coast.
	EXPECT_EQ(cm->get_nr_of_coastlines(), 0);
	for (unsigned y = 0; y < 3; ++y)
		for (unsigned x = 0; x < 3; ++x)
			EXPECT_EQ(cm->segment(x, y).type, coastsegment::land) << x << "," << y;
}

// Two pixels touching only at corner (6, 6); the trace goes round both as one loop.
TEST(coastmap, land_touching_at_a_corner_is_one_coast_through_the_saddle)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(16, 16);
	land(m.rows, 5, 5);
	land(m.rows, 6, 6);
	auto cm = build(dir, m);
	EXPECT_EQ(cm->get_nr_of_coastlines(), 1);
	std::vector<vector2t<int>> corners;
	bool cyclic = false;
	EXPECT_TRUE(cm->find_coastline(5, 5, corners, cyclic));
	EXPECT_TRUE(cyclic);
	EXPECT_EQ(corners.size(), 8u);
	// Four corners per pixel, the shared one met on both passes.
	EXPECT_EQ(std::count(corners.begin(), corners.end(), vector2t<int>(6, 6)), 2) << "passed twice";
}

// Land x 12 to 19, y 4 to 9, cut by the segment border at x = 16.
TEST(coastmap, island_across_a_border_is_cut_into_matching_pieces)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(32, 16);
	land_rect(m.rows, 12, 4, 19, 9);	// four columns on each side of x = 16
	auto cm = build(dir, m);
	ASSERT_EQ(cm->get_nr_of_coastlines(), 1);
	const coastsegment& w = cm->segment(0, 0);
	const coastsegment& e = cm->segment(1, 0);
	ASSERT_EQ(w.segcls.size(), 1u);
	ASSERT_EQ(e.segcls.size(), 1u);
	const auto& wp = w.segcls[0];
	const auto& ep = e.segcls[0];
	EXPECT_FALSE(wp.cyclic);
	// Each half's successor is itself: its end leads back round to its own begin.
	EXPECT_EQ(wp.next, 0);
	EXPECT_EQ(ep.next, 0);
	// The western piece runs from its east edge round the west half and back: begin and
	// end on the right edge (65535 + y), the eastern one on its left edge (262140 - y).
	EXPECT_EQ(wp.beginpos / 65535, 1);
	EXPECT_EQ(wp.endpos / 65535, 1);
	EXPECT_EQ(ep.beginpos / 65535, 3);
	EXPECT_EQ(ep.endpos / 65535, 3);
	EXPECT_EQ(wp.endpos - 65535, perimeter - ep.beginpos) << "the crossing points are shared";
	EXPECT_EQ(ep.endpos, perimeter - (wp.beginpos - 65535));
	const double wa = land_area(*cm, 0, 0), ea = land_area(*cm, 1, 0);
	// Each half holds 4 by 6 = 24 pixels; the 0.3 bound leaves room for smoothing.
	EXPECT_GT(wa, 0.3 * 24 * 3750.0 * 3750);
	EXPECT_NEAR(wa, ea, 0.1 * wa) << "the halves are mirror images";
}

// The coast enters at the south map edge and leaves at the north edge; the part of the closing
// line along the map border is never traced.
TEST(coastmap, coast_from_map_edge_to_map_edge_closes_along_the_border)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(16, 16);
	land_rect(m.rows, 0, 0, 4, 15);	// five western columns of land, the whole height
	auto cm = build(dir, m);
	const coastsegment& s = cm->segment(0, 0);
	ASSERT_EQ(s.segcls.size(), 1u);
	const auto& cl = s.segcls[0];
	// 5 * 65535 / 16 = 20479.6875 rounds to 20480.
	EXPECT_EQ(cl.beginpos, int(std::lround(5 * 65535.0 / 16))) << "from the south edge";
	// On the north edge the position runs westward from 2 * 65535, so x maps to 3 * 65535 - x:
	// here 176125.
	EXPECT_EQ(cl.endpos, 3 * 65535 - cl.beginpos) << "to the north edge";
	const double segw = 16 * 3750.0;
	EXPECT_NEAR(land_area(*cm, 0, 0), 5.0 / 16 * segw * segw, 1e-3 * segw * segw);
	ASSERT_EQ(s.pointcache.size(), 1u);
	// The cache holds triangles, so its index count is a multiple of 3; at least two triangles
	// cover the strip.
	EXPECT_EQ(s.pointcache[0].indices.size() % 3, 0u);
	EXPECT_GE(s.pointcache[0].indices.size(), 6u);
}

// 48 by 16 pixels, three segments in a row; land covers everything from x = 16.
TEST(coastmap, segments_without_coast_take_their_corner_pixel)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(48, 16);
	land_rect(m.rows, 16, 0, 47, 15);	// land east of x = 16
	auto cm = build(dir, m);
	EXPECT_EQ(cm->segment(0, 0).type, coastsegment::sea);
	// The coast runs south on the grid line, land on its left: it belongs to the east.
	EXPECT_EQ(cm->segment(1, 0).type, coastsegment::mixed);
	EXPECT_EQ(cm->segment(2, 0).type, coastsegment::land);
	const double segw = 16 * 3750.0;
	EXPECT_NEAR(land_area(*cm, 1, 0), segw * segw, 1e-3 * segw * segw) << "all of it is land";
}

// Coordinates span 0 to 131070 for the two segments, 65535 per segment.
TEST(coastmap, loop_starting_inside_a_segment_keeps_its_last_piece)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(32, 16);
	auto cm = build(dir, m);
	// A square loop, counter-clockwise, from inside the western segment across the border
	// into the eastern one and back.
	cm->divide_and_distribute_cl({{40000, 30000}, {80000, 30000}, {80000, 40000}, {40000, 40000}, {40000, 30000}},
				     true);
	cm->process_segment(0, 0);
	cm->process_segment(1, 0);
	const coastsegment& w = cm->segment(0, 0);
	ASSERT_EQ(w.segcls.size(), 1u);
	// The loop re-enters the west segment at y = 40000 on its east edge and leaves at y = 30000.
	EXPECT_EQ(w.segcls[0].beginpos, 65535 + 40000) << "begins where the loop comes back";
	EXPECT_EQ(w.segcls[0].endpos, 65535 + 30000);
	const double scale = 16 * 3750.0 / 65535;
	// The west part is 65535 - 40000 = 25535 units wide and 10000 high; scale converts units to
	// metres.
	EXPECT_NEAR(land_area(*cm, 0, 0), 25535.0 * 10000 * scale * scale, 1.0);
	// The east part is 80000 - 65535 = 14465 units wide.
	EXPECT_NEAR(land_area(*cm, 1, 0), 14465.0 * 10000 * scale * scale, 1.0);
}

TEST(coastmap, border_walk_ends_when_successors_do_not_come_back)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(16, 16);
	auto cm = build(dir, m);
	// Two nested pieces from the south edge to the west edge: both ends lead to the inner
	// piece's begin, so following the successors from the outer one never returns to it.
	cm->divide_and_distribute_cl({{10000, 0}, {3000, 3000}, {0, 10000}}, false);
	cm->divide_and_distribute_cl({{20000, 0}, {6000, 6000}, {0, 20000}}, false);
	cm->process_segment(0, 0);
	const coastsegment& s = cm->segment(0, 0);
	ASSERT_EQ(s.segcls.size(), 2u);
	EXPECT_EQ(s.segcls[0].next, 0);
	EXPECT_EQ(s.segcls[1].next, 0);
	// Even with successors that never return, the cache gets one entry per piece.
	s.generate_point_cache(*cm, 0, 0, 0);
	EXPECT_EQ(s.pointcache.size(), 2u);
}

// Points exactly on a map or segment edge are resolved by the direction of travel.
TEST(coastmap, line_along_the_map_edge_stays_in_the_edge_segment)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(32, 16);
	auto cm = build(dir, m);
	EXPECT_EQ(cm->compute_segment({0, 100}, {0, 200}), vector2t<int>(0, 0)) << "north along the west edge";
	EXPECT_EQ(cm->compute_segment({131070, 100}, {131070, 50}), vector2t<int>(1, 0)) << "south on the east edge";
	EXPECT_EQ(cm->compute_segment({65535, 0}, {65535, 10}), vector2t<int>(0, 0)) << "corner, going north";
	EXPECT_EQ(cm->compute_segment({65535, 0}, {65540, 10}), vector2t<int>(1, 0)) << "corner, going north-east";
	// A line that starts along the west map edge still lands in segment (0, 0) and makes it mixed.
	cm->divide_and_distribute_cl({{0, 100}, {0, 300}, {500, 600}, {0, 900}}, false);
	cm->process_segment(0, 0);
	EXPECT_EQ(cm->segment(0, 0).type, coastsegment::mixed);
}

// Positions run counter-clockwise round the border; a piece's successor is the first begin reached
// after its end.
TEST(coastmap, successor_is_the_first_begin_counter_clockwise)
{
	coastsegment s;
	auto piece = [](int begin, int end) {
		coastsegment::segcl c;
		c.beginpos = begin, c.endpos = end;
		c.points = {{1, 1}, {2, 2}};
		return c;
	};
	// Piece 0 ends at 200; going on from 200, begin 150000 comes before begin 100, which lies
	// behind, so piece 0 follows itself.
	s.push_back_segcl(piece(150000, 200));
	s.push_back_segcl(piece(100, 300));
	s.compute_successor_for_cl(0);
	EXPECT_EQ(s.segcls[0].next, 0);
	s.segcls[0].next = -1;
	s.segcls[0].beginpos = 50;
	s.compute_successor_for_cl(0);
	EXPECT_EQ(s.segcls[0].next, 0) << "past the whole turn, 50 comes before 100";

	// quadrant gives 0 for straight north, 3 for (3, -5) and 6 for west; the zero vector gets 8.
	EXPECT_EQ(coastmap::quadrant({0, 5}), 0u);
	EXPECT_EQ(coastmap::quadrant({3, -5}), 3u);
	EXPECT_EQ(coastmap::quadrant({-3, 0}), 6u);
	EXPECT_EQ(coastmap::quadrant({0, 0}), 8u);
}

// Two islands in the west segment, the second reaching into the east one.
TEST(coastmap, maps_of_one_file_share_the_tracing_until_the_file_changes)
{
	scratch_folder dir;
	map_file m;
	m.rows = sea(32, 16);
	land_rect(m.rows, 4, 4, 9, 9);
	land_rect(m.rows, 14, 2, 20, 12);
	const auto first = build(dir, m);
	const auto second = build(dir, m);
	EXPECT_FALSE(first->shares_tracing());
	ASSERT_TRUE(second->shares_tracing());
	EXPECT_EQ(&first->segment(0, 0), &second->segment(0, 0)) << "one grid, not a copy";
	EXPECT_EQ(second->get_nr_of_coastlines(), 2);
	EXPECT_EQ(second->get_segsx(), 2u);
	EXPECT_EQ(second->get_pixels_per_seg(), 16u);
	// Masking off the traced flag leaves class 1, land.
	EXPECT_EQ(second->pixel(5, 5) & 0x7f, 1);

	// The tracing steps on a sharing map change its own copy, never the other maps' grid.
	second->divide_and_distribute_cl({{0, 100}, {0, 300}, {500, 600}, {0, 900}}, false);
	// A tracing step on a sharing map gives it its own grid first.
	EXPECT_FALSE(second->shares_tracing());
	EXPECT_NE(&first->segment(0, 0), &second->segment(0, 0));
	EXPECT_EQ(second->segment(0, 0).segcls.size(), first->segment(0, 0).segcls.size() + 1);

	// The same path with another picture (and another description) is traced anew.
	land_rect(m.rows, 24, 4, 26, 6);
	const auto redrawn = build(dir, m);
	EXPECT_FALSE(redrawn->shares_tracing());
	EXPECT_EQ(redrawn->get_nr_of_coastlines(), 3);
	// A new pixel size changes the description alone and still forces a fresh tracing.
	m.pixel_m = 60000;
	const auto rescaled = build(dir, m);
	EXPECT_FALSE(rescaled->shares_tracing());
	EXPECT_EQ(rescaled->get_segsx(), 32u);
	EXPECT_EQ(build(dir, m)->get_segsx(), 32u) << "the new tracing is the one shared";
}
