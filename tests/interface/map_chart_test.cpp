// The sea chart's rules without a window: its projection, grid, scale and terrain-picture
// samples, the position readout's text, and what keys, wheel and mouse do to it.
#include "interface/map_chart_fixture.h"

#include "interface/map_display.h"

#include "foundation/cfg.h"
#include "foundation/keys.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chart_fixture;

namespace {

// The unicode field stays zero unless a test sets it.
SDL_Event key_down(SDLKey k, SDLMod mod = KMOD_NONE)
{
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.keysym.sym = k;
	e.key.keysym.mod = mod;
	return e;
}

// Wheel turns also arrive through this, as button-down events of the wheel buttons.
SDL_Event button_down(Uint8 button, int x, int y)
{
	SDL_Event e{};
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.button = button;
	e.button.x = Uint16(x);
	e.button.y = Uint16(y);
	return e;
}

// xrel and yrel are the drag in pixels; state is the mask of held buttons, which decides whether
// the motion pans.
SDL_Event motion(int x, int y, int xrel, int yrel, Uint8 state)
{
	SDL_Event e{};
	e.type = SDL_MOUSEMOTION;
	e.motion.x = Uint16(x);
	e.motion.y = Uint16(y);
	e.motion.xrel = Sint16(xrel);
	e.motion.yrel = Sint16(yrel);
	e.motion.state = state;
	return e;
}

// Each test gets a fresh game, interface and chart; the members are built in declaration order,
// which must stay gm, ui, chart since each holds the one before, and the default keys are
// registered before each test.
class map_chart : public ::testing::Test
{
protected:
	map_chart() { register_default_keys(cfg::instance()); }

	chart_game gm;
	chart_ui ui{gm};
	map_display chart{ui};
};

}

TEST_F(map_chart, projection_puts_north_up_and_the_centre_in_the_middle)
{
	map_display::projection p;
	p.centre = {5000, -2000};
	p.zoom = 0.1;
	// With the centre at screen (512, 384) and 0.1 pixels per metre, 1000 m east gives 512 + 100 =
	// 612 and 500 m north gives 384 - 50 = 334.
	const vector2t<double> s = p.to_screen({6000, -1500});
	EXPECT_DOUBLE_EQ(s.x, 612.0);
	EXPECT_DOUBLE_EQ(s.y, 334.0) << "500 m north is 50 pixels up";
	const vector2t<double> back = p.to_world(s);
	EXPECT_NEAR(back.x, 6000.0, 1e-9);
	EXPECT_NEAR(back.y, -1500.0, 1e-9);
}

TEST_F(map_chart, grid_has_a_line_every_kilometre_and_none_when_zoomed_out)
{
	struct row
	{
		vector2t<double> centre;
		double zoom;
		size_t vertical, horizontal;
	};
	// At 0.1 a kilometre is 100 pixels and at 0.01 it is 10; the 0.0099 row sets the grid's
	// cut-off just below that.
	const row rows[] = {
		{{0, 0}, 0.1, 12, 9},		// 100 pixels per kilometre
		{{-437250, 5244100}, 0.1, 12, 9},	// west of the meridian: the first line is still kept
		{{0, 0}, 0.01, 104, 78},	// 10 pixels per kilometre
		{{0, 0}, 0.0099, 0, 0},
	};
	for (const row& r : rows) {
		map_display::projection p;
		p.centre = r.centre;
		p.zoom = r.zoom;
		const std::vector<float> xs = map_display::grid_lines(p, true), ys = map_display::grid_lines(p, false);
		EXPECT_EQ(xs.size(), r.vertical) << r.zoom;
		EXPECT_EQ(ys.size(), r.horizontal) << r.zoom;
		if (xs.empty())
			continue;
		// Every line on a whole kilometre, and the screen covered edge to edge.
		for (float x : xs) {
			// Back in kilometres each line must land on a whole number within 1e-3 km, one metre.
			const double wx = p.to_world({x, 0}).x / 1000.0;
			EXPECT_NEAR(wx, std::round(wx), 1e-3) << x;
		}
		// The outer lines lie within one grid interval of the screen edges; ys run from the bottom
		// (768) up to the top (0).
		EXPECT_LE(xs.front(), 1000.0 * r.zoom);
		EXPECT_GE(xs.back(), 1024.0 - 1000.0 * r.zoom);
		EXPECT_GE(ys.front(), 768.0 - 1000.0 * r.zoom);
		EXPECT_LE(ys.back(), 1000.0 * r.zoom);
	}
}

TEST_F(map_chart, keys_and_wheel_scale_within_their_bounds)
{
	// A key step doubles the zoom: 0.8 becomes 1.6, and from there no step in is taken.
	EXPECT_FLOAT_EQ(chart.get_zoom(), 0.1f);
	chart.set_zoom(0.8f);
	chart.process_input(gm, key_down(SDLK_PLUS));
	EXPECT_FLOAT_EQ(chart.get_zoom(), 1.6f);
	chart.process_input(gm, key_down(SDLK_PLUS));
	EXPECT_FLOAT_EQ(chart.get_zoom(), 1.6f) << "no zooming in from 1 on";
	// A US keyboard types "+" with Shift on "=": the default binding works there too.
	chart.set_zoom(0.2f);
	// Shift with "=" carrying the unicode "+" must act like the plus key: 0.2 to 0.4.
	SDL_Event us_plus = key_down(SDLK_EQUALS, KMOD_LSHIFT);
	us_plus.key.keysym.unicode = '+';
	chart.process_input(gm, us_plus);
	EXPECT_FLOAT_EQ(chart.get_zoom(), 0.4f) << "Shift and = on a US keyboard";
	chart.set_zoom(1.6f);
	chart.process_input(gm, button_down(SDL_BUTTON_WHEELUP, 10, 10));
	EXPECT_FLOAT_EQ(chart.get_zoom(), 1.6f);

	// Forty halvings from 0.2 reach far below min_zoom, so the loop tests the lower stop.
	for (int i = 0; i < 40; ++i)
		chart.process_input(gm, key_down(SDLK_MINUS));
	EXPECT_LE(chart.get_zoom(), map_display::min_zoom);
	EXPECT_GT(chart.get_zoom(), map_display::min_zoom / 2) << "it stops at the first step below the bound";
	const float lowest = chart.get_zoom();
	chart.process_input(gm, button_down(SDL_BUTTON_WHEELDOWN, 10, 10));
	EXPECT_FLOAT_EQ(chart.get_zoom(), lowest);

	chart.set_zoom(0.1f);
	// A wheel step is a factor of 1.25: 0.1 up to 0.125 and back down to 0.1.
	chart.process_input(gm, button_down(SDL_BUTTON_WHEELUP, 10, 10));
	EXPECT_FLOAT_EQ(chart.get_zoom(), 0.125f);
	chart.process_input(gm, button_down(SDL_BUTTON_WHEELDOWN, 10, 10));
	EXPECT_FLOAT_EQ(chart.get_zoom(), 0.1f);
}

TEST_F(map_chart, m_toggles_the_terrain_and_the_mouse_changes_neither_it_nor_the_scale)
{
	EXPECT_FALSE(chart.is_terrain_shown());
	chart.process_input(gm, key_down(SDLK_m));
	EXPECT_TRUE(chart.is_terrain_shown());
	// Motion without buttons and a right click must leave both the terrain flag and the zoom
	// unchanged.
	chart.process_input(gm, motion(300, 200, 5, 5, 0));
	chart.process_input(gm, button_down(SDL_BUTTON_RIGHT, 300, 200));
	EXPECT_TRUE(chart.is_terrain_shown());
	EXPECT_FLOAT_EQ(chart.get_zoom(), 0.1f);
	chart.process_input(gm, key_down(SDLK_m));
	EXPECT_FALSE(chart.is_terrain_shown());
}

TEST_F(map_chart, dragging_with_the_middle_button_pans)
{
	chart.process_input(gm, motion(300, 200, 10, -20, 0));
	EXPECT_DOUBLE_EQ(chart.get_offset().x, 0.0) << "no button held";
	// With the middle button held, 10 pixels right and 20 down at zoom 0.1 move the offset 10 /
	// 0.1 = 100 m east and 20 / 0.1 = 200 m south.
	chart.process_input(gm, motion(300, 200, 10, 20, SDL_BUTTON_MMASK));
	EXPECT_NEAR(chart.get_offset().x, 100.0, 1e-3) << "dragging right moves the centre east";
	EXPECT_NEAR(chart.get_offset().y, -200.0, 1e-3) << "dragging down moves it south";
}

TEST_F(map_chart, left_click_picks_the_nearest_visible_living_ship_however_far)
{
	xml_files files;
	const std::string lookout = "<sensor type=\"lookout\"/>";
	// Only the player is given a lookout sensor; the targets get a visibility instead.
	auto* player = new probe<ship>(gm, files.root("p.data", vessel_spec("escort", lookout)));
	player->place({0, 0, 0});
	gm.spawn_ship(player);
	gm.set_player(player);
	gm.set_max_view_distance(30000.0);
	auto add = [&](double x, double y) {
		auto* t = new probe<ship>(gm, files.root("t.data", vessel_spec()));
		t->visibility = 1000.0;
		t->place({x, y, 0});
		gm.spawn_ship(t);
		return t;
	};
	// At zoom 0.1 the near ship is drawn at (812, 384) and the far one at (-388, 384), off the
	// screen.
	probe<ship>* near_one = add(3000, 0);	// 300 pixels right of the centre
	probe<ship>* far_one = add(-9000, 0);
	(void)far_one;
	// The click at (1000, 20) is about 410 pixels from the near ship and far more from the other;
	// the click at (10, 384) is 398 from the far ship against 802 from the near one.
	chart.process_input(gm, button_down(SDL_BUTTON_LEFT, 1000, 20));
	EXPECT_EQ(player->get_target(), near_one) << "nearest on the screen, though far from the click";
	chart.process_input(gm, button_down(SDL_BUTTON_LEFT, 10, 384));
	EXPECT_EQ(player->get_target(), far_one);
}

TEST_F(map_chart, terrain_picture_stays_bounded_and_covers_the_chart_at_every_zoom)
{
	for (const double zoom : {2.0, 0.512, 0.1, 1.0 / 500, 1.0 / 16384, 1.0 / 16384 / 2}) {
		for (const int coarsest : {7, 10}) {
			map_display::projection p;
			p.centre = at(-4.2, 47.3);
			p.zoom = zoom;
			const map_display::terrain_window t = map_display::compute_terrain_window(p, 1.0, coarsest);
			SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", coarsest detail " << coarsest);
			EXPECT_LE(t.size.x, map_display::max_picture_w);
			EXPECT_LE(t.size.y, map_display::max_picture_h);
			EXPECT_LE(t.detail, coarsest);
			// World distance between neighbouring picture samples: the spacing of the chosen
			// detail times the step between read samples.
			const double e = t.spacing * t.step;
			// The outer samples lie on or beyond the chart's edges.
			EXPECT_LE(p.to_screen({t.origin.x * t.spacing, 0}).x, 0.0);
			EXPECT_GE(p.to_screen({(t.origin.x * t.spacing) + (t.size.x - 1) * e, 0}).x, 1024.0);
			EXPECT_GE(p.to_screen({0, t.origin.y * t.spacing}).y, 768.0);
			EXPECT_LE(p.to_screen({0, (t.origin.y * t.spacing) + (t.size.y - 1) * e}).y, 0.0);
		}
	}
	// A chart 2000 samples wide is read at detail 1.
	map_display::projection p;
	// 1024 pixels at this zoom span 2000 m, which at 1 m spacing is 2000 samples; detail 1 doubles
	// the spacing to 2 m, about 1000 samples read with step 1.
	p.zoom = 1024.0 / 2000.0;
	const map_display::terrain_window t = map_display::compute_terrain_window(p, 1.0, 7);
	EXPECT_EQ(t.detail, 1);
	EXPECT_EQ(t.step, 1);
	EXPECT_NEAR(t.size.x, 1000, 3);
}

TEST_F(map_chart, height_colours_tell_sea_from_land)
{
	struct row
	{
		float h;
		uint8_t r, g, b;
	};
	// Sea runs from black at -11000 through half blue at -5500 to full blue at 0; land starts
	// black at 1 m, turns green towards 3000 and red by 9000.
	const row rows[] = {
		{-11000, 0, 0, 0}, {-5500, 0, 0, 127}, {0, 0, 0, 255}, {1, 0, 0, 0},
		{1500, 0, 127, 0}, {3000, 0, 255, 0},  {4500, 63, 127, 0}, {9000, 255, 0, 0},
	};
	for (const row& r : rows) {
		uint8_t rgb[3];
		map_display::height_colour(r.h, rgb);
		EXPECT_EQ(rgb[0], r.r) << r.h;
		EXPECT_EQ(rgb[1], r.g) << r.h;
		EXPECT_EQ(rgb[2], r.b) << r.h;
	}
}

TEST_F(map_chart, the_position_readout_carries_rounded_minutes_into_the_degree)
{
	// Positions in signed minutes of arc, east and north positive.
	struct row
	{
		double lon_min, lat_min;
		const char* text;
	};
	// Minutes are rounded before the split into degrees, so 29 deg 59.7 min reads 30/0, not 29/60;
	// the hemisphere letter keeps the sign of the unrounded value, so -0.2 minutes still reads W.
	const row rows[] = {
		{-(29 * 60 + 59.7), 48 * 60 + 0.6, "48/1N, 30/0W"},
		{29 * 60 + 59.7, 29 * 60 + 59.7, "30/0N, 30/0E"},
		{-(29 * 60 + 59.4), -(44 * 60 + 59.6), "45/0S, 29/59W"},
		{4 * 60 + 30, -(10 * 60 + 15), "10/15S, 4/30E"},
		{-59.7, 59.7, "1/0N, 1/0W"},
		{59.7, -59.7, "1/0S, 1/0E"},
		{-0.2, 0.2, "0/0N, 0/0W"},	// rounds to 0, west of the meridian
		{0.2, -0.3, "0/0S, 0/0E"},	// rounds to 0, south of the equator
		{0, 0, "0/0N, 0/0E"},
	};
	// at() takes degrees, hence the division by 60; the text gives latitude before longitude.
	for (const row& r : rows)
		EXPECT_EQ(r.text, map_display::position_text(at(r.lon_min / 60, r.lat_min / 60)))
			<< r.lon_min << "', " << r.lat_min << "'";
}
