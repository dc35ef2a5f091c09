// What widgets draw, read back from the frame buffer: the theme's tiles in their places, the
// looks of buttons, check boxes, lists, edit fields and sliders, background pictures and the
// counted references they hold, and word wrapping at the exact width.
#include "widget_fixture.h"

#include "render/picture_fixture.h"

#include "widgets/widget_button.h"
#include "widgets/widget_edit.h"
#include "widgets/widget_list.h"
#include "widgets/widget_slider.h"
#include "widgets/widget_text.h"

#include "foundation/datadirs.h"
#include "render/font.h"
#include "render/system.h"
#include "render/texture.h"

#include <gtest/gtest.h>

using namespace widget_fixture;
using display_fixture::near;
using display_fixture::pixel_rgb;
using display_fixture::rgb_2d;
using drawing = themed_gl;

namespace {

pixel_rgb rgb(color c)
{
	return {c.r, c.g, c.b};
}

/// How many pixels of the 2D rectangle lie within 3 of the colour in each component.
int count_of(color c, int x, int y, int w, int h)
{
	int n = 0;
	for (int yy = y; yy < y + h; ++yy)
		for (int xx = x; xx < x + w; ++xx)
			n += near(rgb_2d(xx, yy), rgb(c)) ? 1 : 0;
	return n;
}

/// Colour of the synthetic theme's element tile i and icon i.
color tile_color(unsigned i)
{
	return color(std::uint8_t(20 + 11 * i), std::uint8_t(240 - 9 * i), std::uint8_t(60 + 5 * i));
}
color icon_color(unsigned i)
{
	return color(std::uint8_t(200 - 40 * i), 30, std::uint8_t(40 * i));
}

/// Writes a picture of n square tiles of side s, tile i in colour(i).
template <class F>
void write_tiles(const std::string& path, unsigned n, unsigned s, F colour)
{
	std::vector<uint8_t> px;
	for (unsigned y = 0; y < s; ++y)
		for (unsigned x = 0; x < n * s; ++x) {
			const color c = colour(x / s);
			px.insert(px.end(), {c.r, c.g, c.b});
		}
	picture_fixture::write_png(path, n * s, s, picture_fixture::png_kind::rgb, px);
}

/// Points the data directory at a scratch folder for one scope.
struct scratch_data_dir
{
	scratch_data_dir() { set_data_dir(dir.dir()); }
	~scratch_data_dir() { set_data_dir(KELVANE_TEST_DATA_DIR); }
	scratch_folder dir;
};

} // namespace

TEST_F(drawing, theme_tiles_are_cut_in_order_and_framed_in_place)
{
	std::unique_ptr<widget::theme> synthetic;
	{
		scratch_data_dir data;
		std::filesystem::create_directory(data.dir.path("textures"));
		write_tiles(data.dir.path("textures/elements.png"), 20, 8, tile_color);
		write_tiles(data.dir.path("textures/icons.png"), 4, 12, icon_color);
		synthetic = std::make_unique<widget::theme>("elements.png", "icons.png", test_font.get(), text_color,
							    highlight_color, disabled_color);
	}
	EXPECT_EQ(synthetic->frame_size(), 8);
	EXPECT_EQ(synthetic->icon_size(), 12);
	auto previous = widget::replace_theme(std::move(synthetic));
	ASSERT_NE(previous, nullptr);

	system::instance().prepare_2d_drawing();
	for (const bool out : {true, false}) {
		glClear(GL_COLOR_BUFFER_BIT);
		widget::draw_frame(100, 100, 60, 40, out);
		widget::draw_rect(300, 100, 20, 20, out);
		const unsigned first = out ? 2 : 10;
		// Top left, top, top right, right, bottom right, bottom, bottom left, left.
		const int at[8][2] = {{101, 101}, {130, 101}, {158, 101}, {158, 120}, {158, 138}, {130, 138}, {101, 138}, {101, 120}};
		for (unsigned i = 0; i < 8; ++i)
			EXPECT_TRUE(near(rgb_2d(at[i][0], at[i][1]), rgb(tile_color(first + i)))) << "piece " << i << ", out " << out;
		EXPECT_TRUE(near(rgb_2d(130, 120), {0, 0, 0})) << "a frame has no fill";
		EXPECT_TRUE(near(rgb_2d(310, 110), rgb(tile_color(out ? 0 : 1))));
		EXPECT_TRUE(near(rgb_2d(321, 110), {0, 0, 0}));
	}
	system::instance().unprepare_2d_drawing();

	// The scroll bar's cells: raised frames around the icons, the track and the knob fills.
	widget_list l(500, 100, 200, 200);
	for (int i = 0; i < 20; ++i)
		l.append_entry("line");
	draw_frame_of(l);
	const int bx = 500 + 200 - 3 * 8 - 12; // the bar's left edge
	EXPECT_TRUE(near(rgb_2d(bx + 8 + 6, 100 + 8 + 8 + 6), rgb(icon_color(0))));
	EXPECT_TRUE(near(rgb_2d(bx + 8 + 6, 100 + 200 - 8 - 8 - 6), rgb(icon_color(1))));
	EXPECT_TRUE(near(rgb_2d(bx + 10, 100 + 8 + 12 + 16 + 8 + 10), rgb(tile_color(19)))) << "the knob at the top";
	EXPECT_TRUE(near(rgb_2d(bx + 10, 100 + 200 - 8 - 12 - 16 - 12), rgb(tile_color(18)))) << "the track below it";

	widget::replace_theme(std::move(previous));
}

TEST_F(drawing, theme_pictures_must_hold_their_tiles)
{
	scratch_data_dir data;
	std::filesystem::create_directory(data.dir.path("textures"));
	write_tiles(data.dir.path("textures/narrow.png"), 19, 4, tile_color);
	write_tiles(data.dir.path("textures/icons.png"), 4, 16, icon_color);
	const std::string m = display_fixture::message_of([&] {
		widget::theme t("narrow.png", "icons.png", test_font.get(), text_color, highlight_color, disabled_color);
	});
	EXPECT_NE(m.find(data.dir.path("textures/narrow.png")), std::string::npos) << m;
	EXPECT_NE(m.find("20 square tiles"), std::string::npos) << m;
	EXPECT_NE(display_fixture::message_of([&] {
		widget::theme t("missing.png", "icons.png", test_font.get(), text_color, highlight_color, disabled_color);
	}).find("failed to load"),
		  std::string::npos);
}

TEST_F(drawing, replacing_the_theme_hands_back_the_one_installed_before)
{
	auto mine = widget::replace_theme(nullptr);
	ASSERT_NE(mine, nullptr);
	const widget::theme* first = mine.get();
	EXPECT_EQ(widget::replace_theme(std::move(mine)), nullptr);
	auto second = std::make_unique<widget::theme>("widgetelements_game.png", "widgeticons_game.png", test_font.get(),
						      text_color, highlight_color, disabled_color);
	EXPECT_EQ(widget::replace_theme(std::move(second)).get(), first);
}

TEST_F(drawing, buttons_look_pressed_in_under_the_mouse_unless_disabled)
{
	// Menu theme fills: raised (52, 43, 38), sunken (29, 24, 22).
	const pixel_rgb raised{52, 43, 38}, sunken{29, 24, 22};
	widget root(0, 0, 1024, 768, "");
	auto* b = new widget_button(100, 100, 120, 40, "BBB");
	root.add_child(b);
	const struct
	{
		bool under_mouse, enabled;
		pixel_rgb fill;
		color text;
	} cases[] = {
		{false, true, raised, text_color},
		{true, true, sunken, highlight_color},
		{true, false, raised, disabled_color},
	};
	for (const auto& c : cases) {
		widget::mouseover = c.under_mouse ? b : nullptr;
		c.enabled ? root.enable() : root.disable();
		draw_frame_of(root);
		EXPECT_TRUE(near(rgb_2d(108, 108), c.fill)) << "under mouse " << c.under_mouse << ", enabled " << c.enabled;
		EXPECT_GT(count_of(c.text, 140, 105, 40, 30), 50) << "under mouse " << c.under_mouse << ", enabled " << c.enabled;
	}
}

TEST_F(drawing, check_box_shows_its_state_icon_and_caption)
{
	widget_checkbox box(100, 100, 200, 30, "BB", nullptr, false);
	draw_frame_of(box);
	const color tick(240, 217, 127);
	EXPECT_EQ(count_of(tick, 100, 107, 16, 16), 0);
	EXPECT_GT(count_of(text_color, 100 + 16 + fs, 100, 20, 30), 50) << "the caption right of the icon";
	box.disable();
	box.on_click(0, 0, widget::right_button);
	EXPECT_TRUE(box.is_checked());
	draw_frame_of(box);
	EXPECT_GT(count_of(tick, 100, 107, 16, 16), 5);
	EXPECT_GT(count_of(disabled_color, 100 + 16 + fs, 100, 20, 30), 50);
}

TEST_F(drawing, list_draws_its_visible_lines_and_the_selection_bar)
{
	const color bar(52, 43, 38);
	widget_list l(100, 100, 300, 100); // 5 lines visible
	l.append_entry("BBBBB");
	l.append_entry("B\tB");
	draw_frame_of(l);
	EXPECT_GT(count_of(highlight_color, 104, 104, 40, fh), 100) << "line 0 selected";
	EXPECT_TRUE(near(rgb_2d(390, 110), rgb(bar))) << "the bar spans the width without a scroll bar";
	EXPECT_GT(count_of(text_color, 104, 104 + fh, 20, fh), 40);
	EXPECT_EQ(count_of(text_color, 130, 104 + fh, 20, fh), 0) << "a tab without columns jumps to a tab stop";
	l.set_column_width(50);
	draw_frame_of(l);
	EXPECT_GT(count_of(text_color, 154, 104 + fh, 8, fh), 30) << "the second column 50 further";

	for (int i = 0; i < 6; ++i)
		l.append_entry("x");
	l.set_selected(4);
	draw_frame_of(l);
	// The bar leaves room for the scroll bar, which is drawn now.
	EXPECT_GT(count_of(highlight_color, 104, 104 + 4 * fh, 40, fh), 10);
	EXPECT_TRUE(near(rgb_2d(400 - 3 * fs - icon - 3 * fs - 2, 104 + 4 * fh + 8), rgb(bar)));
	EXPECT_FALSE(near(rgb_2d(400 - 3 * fs - icon - 2, 104 + 4 * fh + 8), rgb(bar)));
	l.disable();
	draw_frame_of(l);
	EXPECT_EQ(count_of(highlight_color, 104, 104, 280, 80), 0) << "a disabled list draws every line disabled";
}

TEST_F(drawing, a_column_text_too_wide_is_cut_short_before_the_next_column)
{
	widget_list l(100, 100, 300, 100);
	l.set_column_width(60);
	l.append_entry("BBBBBBBBBBBBBBBB\tB");   // far wider than its column
	l.append_entry("BB\tBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");   // the last column too
	l.set_selected(1);
	draw_frame_of(l);
	const int col2 = 104 + 60;
	EXPECT_GT(count_of(text_color, 104, 104, 40, fh), 40) << "the first column's text";
	EXPECT_EQ(count_of(text_color, col2 - widget_list::column_gap, 104, widget_list::column_gap, fh), 0)
		<< "the gap before the second column stays free";
	EXPECT_GT(count_of(text_color, col2, 104, 10, fh), 10) << "the second column's text";
	EXPECT_GT(count_of(highlight_color, col2, 104 + fh, 40, fh), 10) << "the selected line's second column";
	EXPECT_EQ(count_of(highlight_color, 400 - fs, 104 + fh, 60, fh), 0) << "the last column ends inside the list";

	const font& f = *test_font;
	const struct
	{
		std::string text;
		int width;
		std::string fitted;
	} cases[] = {
		{"BB", 1000, "BB"},
		{"BBBBBBBBBB", f.get_size("BB...").x, "BB..."},
		{"BBBB", 1, ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ(widget_list::fit_text(f, c.text, c.width), c.fitted) << c.text << " in " << c.width;
}

TEST_F(drawing, edit_field_brightens_its_text_and_blinks_its_cursor_when_focussed)
{
	widget_edit field(100, 100, 200, 30, "BB");
	draw_frame_of(field);
	EXPECT_GT(count_of(text_color, 104, 100, 14, 30), 50);
	widget::focussed = &field;
	// Each component c becomes 3 c - 256, clamped: (200, 190, 180) turns white.
	const color bright(255, 255, 255);
	class system& sys = system::instance();
	for (const unsigned phase : {0u, 1u}) {
		// From the start of the phase, so that drawing ends well within it.
		while ((sys.millisec() / 500) % 2 == phase)
			SDL_Delay(2);
		while ((sys.millisec() / 500) % 2 != phase)
			SDL_Delay(2);
		draw_frame_of(field);
		EXPECT_GT(count_of(bright, 104, 100, 14, 30), 50);
		// The cursor after the text's 14 pixels, 1 wide and 21 high from y + 3.
		EXPECT_EQ(near(rgb_2d(104 + 14, 100 + 12), rgb(bright)), phase == 1) << "phase " << phase;
	}
}

TEST_F(drawing, slider_knob_and_scale)
{
	// 0 to 10 over 400 - fh pixels: the knob of value 5 starts at x + 192.
	widget_slider s(100, 100, 400, 80, "", 0, 10, 5, 5);
	draw_frame_of(s);
	EXPECT_TRUE(near(rgb_2d(100 + 192 + 5, 100 + 20), rgb(disabled_color))) << "the knob's fill";
	EXPECT_FALSE(near(rgb_2d(100 + 192 - 2, 100 + 20), rgb(disabled_color)));
	// Labels 0, 5 and 10 below the track, centred on their ticks at x + 8 + 0, 192, 384.
	for (const int px : {0, 192, 384})
		EXPECT_GT(count_of(text_color, 100 + 8 + px - 4, 100 + 64, 8, 16), 10) << "label at " << px;
}

TEST_F(drawing, background_pictures_are_shared_by_name_and_given_back)
{
	write_picture("red.png", 8, 6, color(250, 10, 10));
	{
		widget plain(0, 0, 10, 10, "");
		EXPECT_EQ(image_cache().size(), 0u);
		widget a(100, 100, 40, 30, "", nullptr, "red.png");
		auto b = std::make_unique<widget>(0, 0, 10, 10, "", nullptr, "red.png");
		EXPECT_EQ(a.get_background(), b->get_background());
		EXPECT_EQ(image_cache().count("red.png"), 2u);
		b.reset();
		EXPECT_EQ(image_cache().count("red.png"), 1u);

		// Centred in the whole rectangle: (100 + 16, 100 + 12) to (124, 118).
		draw_frame_of(a);
		EXPECT_TRUE(near(rgb_2d(116, 112), {250, 10, 10}));
		EXPECT_TRUE(near(rgb_2d(123, 117), {250, 10, 10}));
		EXPECT_FALSE(near(rgb_2d(115, 112), {250, 10, 10}));

		// A texture in its place gives the picture back for good.
		const texture blue(std::vector<uint8_t>{0, 0, 250}, 1, 1, GL_RGB, texture::NEAREST, texture::REPEAT);
		a.set_background(&blue);
		EXPECT_EQ(image_cache().count("red.png"), 0u);
		EXPECT_EQ(a.get_background(), nullptr);
		draw_frame_of(a);
		EXPECT_TRUE(near(rgb_2d(110, 110), {0, 0, 250})) << "tiled over the whole rectangle";
	}
	EXPECT_EQ(image_cache().size(), 0u);

	const std::string m = display_fixture::message_of([] { widget w(0, 0, 1, 1, "", nullptr, "missing.png"); });
	EXPECT_EQ(m, "Ovix error: failed to load: " + picture_dir() + "missing.png");
	EXPECT_EQ(image_cache().size(), 0u);
}

TEST_F(drawing, titled_widget_shows_its_title_bar)
{
	widget w(100, 100, 200, 100, "BB");
	draw_frame_of(w);
	// The bar: sunken fill, one font height tall inside the frame; the title centred on it.
	EXPECT_TRUE(near(rgb_2d(110, 100 + fs + 1), {29, 24, 22}));
	EXPECT_TRUE(near(rgb_2d(110, 100 + fs + fh + 2), {52, 43, 38}));
	EXPECT_GT(count_of(text_color, 200 - 7, 100 + fs, 14, fh), 50);
	w.disable();
	draw_frame_of(w);
	EXPECT_GT(count_of(disabled_color, 200 - 7, 100 + fs, 14, fh), 50);
}

TEST_F(drawing, a_word_exactly_as_wide_as_the_box_stays_on_the_first_line)
{
	// "BBB" is three 6-pixel glyphs with 1 pixel between them: 20 pixels of glyphs.
	const int first_line = 100 + 7, second_line = first_line + fh;
	for (const bool through_widget : {false, true}) {
		glClear(GL_COLOR_BUFFER_BIT);
		if (through_widget) {
			draw_frame_of(widget_text(100, 100, 20, 40, "BBB"));
		} else {
			system::instance().prepare_2d_drawing();
			test_font->print_wrapped(100, 100, 20, 0, "BBB", color::white(), false, 0);
			system::instance().unprepare_2d_drawing();
		}
		const pixel_rgb black{0, 0, 0};
		EXPECT_FALSE(near(rgb_2d(119, first_line), black)) << "the last glyph column, on the first line";
		EXPECT_TRUE(near(rgb_2d(100, second_line), black)) << "nothing on the second line";
	}
}
