// The lookout views' arithmetic: where the periscope's field lies on windows of any size and
// aspect, which columns of the bearing strips show at a bearing, how far the binoculars tilt
// and where the clock's hands stand.
#include "stations/lookout_view.h"
#include "stations/sub_periscope_display.h"
#include "stations/sub_uzo_display.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

void PrintTo(const sub_uzo_display::strip_piece& p, std::ostream* os)
{
	*os << "{texel " << p.tex_x << " width " << p.w << " at x " << p.x << "}";
}

namespace {

struct window_case
{
	const char* what;
	unsigned w, h;
	int x, y;
	unsigned size_w, size_h;
};

// Whole-width 4:3 windows give the numbers taken from the width; other aspects place the
// field inside the centred 4:3 area, where the housing picture shows its eyepiece.
const window_case periscope_windows[] = {
	{"1024 x 768", 1024, 768, 453, 151, 424, 424},
	{"1280 x 960", 1280, 960, 566, 188, 530, 530},
	{"wide 1920 x 1080: the area starts 240 pixels in", 1920, 1080, 240 + 637, 212, 596, 596},
	{"tall 1024 x 1024: the area starts 128 pixels up", 1024, 1024, 453, 128 + 151, 424, 424},
};

TEST(periscope_view, field_lies_in_the_housings_window_at_every_window_size)
{
	for (const window_case& c : periscope_windows) {
		const freeview_display::projection_data pd =
			sub_periscope_display::viewport_on(system::compute_area_2d(c.w, c.h));
		EXPECT_EQ(pd.x, c.x) << c.what;
		EXPECT_EQ(pd.y, c.y) << c.what;
		EXPECT_EQ(pd.w, c.size_w) << c.what;
		EXPECT_EQ(pd.h, c.size_h) << c.what;
		// Back on the virtual screen it is the picture's square, to a pixel's rounding.
		const virtual_rect r = virtual_rect_of_window(system::compute_area_2d(c.w, c.h), 1024, 768, pd);
		EXPECT_NEAR(r.x, 453, 1.0) << c.what;
		EXPECT_NEAR(768 - (r.y + r.h), 193, 1.5) << c.what;
		EXPECT_NEAR(r.w, 424, 1.5) << c.what;
	}
}

struct strip_case
{
	const char* what;
	double bearing;
	unsigned column;
	std::vector<int> lefts;
};

TEST(periscope_view, bearing_strip_puts_the_bearing_under_the_mark_and_continues_past_its_ends)
{
	const unsigned S = 2048;
	const strip_case cases[] = {
		{"bearing 0: column 0 at the mark, a copy on the left", 0.0, 0, {667, 667 - 2048}},
		{"bearing 90", 90.0, 512, {667 - 512}},
		{"-340 reads as 20", -340.0, 113, {667 - 113, 667 - 2048 - 113}},
		{"20", 20.0, 113, {667 - 113, 667 - 2048 - 113}},
		{"just under 360: a copy on the right", 359.9, 2047, {667 - 2047, 667 + 2048 - 2047}},
		{"720 is 0", 720.0, 0, {667, 667 - 2048}},
	};
	for (const strip_case& c : cases) {
		EXPECT_EQ(sub_periscope_display::strip_column(c.bearing, S), c.column) << c.what;
		EXPECT_EQ(sub_periscope_display::strip_positions(c.bearing, S), c.lefts) << c.what;
	}
}

TEST(periscope_view, clock_hands_turn_once_in_twelve_hours_and_once_an_hour)
{
	EXPECT_DOUBLE_EQ(sub_periscope_display::hours_hand_deg(0), 0.0);
	EXPECT_DOUBLE_EQ(sub_periscope_display::minutes_hand_deg(0), 0.0);
	const double t = 3.5 * 3600;
	EXPECT_NEAR(sub_periscope_display::hours_hand_deg(t), 105.0, 1e-9);
	EXPECT_NEAR(sub_periscope_display::minutes_hand_deg(t), 180.0, 1e-9);
	EXPECT_NEAR(sub_periscope_display::hours_hand_deg(t + 12 * 3600), 105.0, 1e-9);
}

struct pieces_case
{
	const char* what;
	double bearing;
	std::vector<sub_uzo_display::strip_piece> pieces;
};

TEST(uzo_view, bearing_window_shows_284_columns_centred_on_the_bearing_and_wraps)
{
	// A 1024-texel strip: window 284 wide, half 142, left 370.
	const unsigned W = 1024;
	const int w = 284, d = 142, X = 370;
	const pieces_case cases[] = {
		{"bearing 0: the strip's end, then its start", 0.0, {{W - d, d, X}, {0, w - d, X + d}}},
		{"bearing 180: one piece", 180.0, {{512 - d, w, X}}},
		{"-10 as 350", -10.0, {{995 - d, W - (995 - d), X}, {0, w - (W - (995 - d)), X + int(W - (995 - d))}}},
		{"350", 350.0, {{995 - d, W - (995 - d), X}, {0, w - (W - (995 - d)), X + int(W - (995 - d))}}},
	};
	for (const pieces_case& c : cases) {
		const auto got = sub_uzo_display::strip_pieces(c.bearing, W, w, d, X);
		EXPECT_EQ(got, c.pieces) << c.what;
		unsigned shown = 0;
		for (const auto& p : got)
			shown += p.w;
		EXPECT_EQ(shown, unsigned(w)) << c.what << ": always the whole window";
	}
	// The bearing whose column is exactly the half width: one piece from texel 0.
	const double at_half = (d + 0.5) * 360.0 / W;
	EXPECT_EQ(sub_uzo_display::strip_pieces(at_half, W, w, d, X),
		  (std::vector<sub_uzo_display::strip_piece>{{0, unsigned(w), X}}));
}

TEST(lookout_overlay, opening_covers_the_see_through_box_on_every_window)
{
	// A 1024 x 768 picture drawn over the 1024 x 768 virtual screen, clear over x 100..899
	// and y 50..599 from its top left.
	system::area_2d box;
	box.x = 100;
	box.y = 50;
	box.w = 800;
	box.h = 550;
	struct
	{
		const char* what;
		int ax, ay, aw, ah;		// the window's 2D area
		int x, y, w, h;			// the opening, window pixels from the bottom left
	} cases[] = {
		{"1024 x 768: a pixel to spare on each side", 0, 0, 1024, 768, 99, 167, 802, 552},
		{"1280 x 960: scaled by 1.25, rounded outward", 0, 0, 1280, 960, 124, 209, 1002, 690},
		{"wide 1920 x 1080: the area starts 240 pixels in", 240, 0, 1440, 1080, 240 + 139, 235, 1128, 776},
	};
	for (const auto& c : cases) {
		system::area_2d a;
		a.x = c.ax;
		a.y = c.ay;
		a.w = c.aw;
		a.h = c.ah;
		const system::area_2d o = overlay_opening(a, 1024, 768, overlay_w, overlay_h, 1024, 768, box);
		EXPECT_EQ(o.x, c.x) << c.what;
		EXPECT_EQ(o.y, c.y) << c.what;
		EXPECT_EQ(o.w, c.w) << c.what;
		EXPECT_EQ(o.h, c.h) << c.what;
	}
	// A picture of half the size drawn over the same screen: the same opening.
	system::area_2d half = box;
	half.x /= 2;
	half.y /= 2;
	half.w /= 2;
	half.h /= 2;
	system::area_2d a;
	a.w = 1024;
	a.h = 768;
	const system::area_2d o = overlay_opening(a, 1024, 768, overlay_w, overlay_h, 512, 384, half);
	EXPECT_EQ(o.x, 99);
	EXPECT_EQ(o.w, 802);
}

TEST(uzo_view, line_of_sight_tilts_at_most_twenty_degrees)
{
	EXPECT_DOUBLE_EQ(sub_uzo_display::tilt_deg(90), -90.0);
	EXPECT_DOUBLE_EQ(sub_uzo_display::tilt_deg(150), -110.0);
	EXPECT_DOUBLE_EQ(sub_uzo_display::tilt_deg(30), -70.0);
	EXPECT_DOUBLE_EQ(sub_uzo_display::tilt_deg(90 + 360), -90.0);
}

}
