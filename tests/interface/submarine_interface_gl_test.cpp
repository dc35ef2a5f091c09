// The submarine's interface over a real mission: every display and pop-up drawn and saved as
// subui_*.png in the test's build folder, switched as the player switches them; the boat's
// key commands through SDL's queue (time scale, crash dive and surfacing, firing a tube); the
// 3D lookout views over the program test's firing range.
#include "interface/submarine_interface.h"

#include "render/display_fixture.h"
#include "support/game_options.h"
#include "support/scratch_folder.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "widgets/widget.h"
#include "vessels/submarine.h"
#include "world/events.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace widget_fixture;

namespace {

/// The share of the pixels of the window rectangle (x, y from the bottom left, w x h) for
/// which `is` holds.
template <class F>
double share_of(const std::vector<uint8_t>& px, int x0, int y0, int w, int h, F is)
{
	unsigned n = 0;
	for (int y = y0; y < y0 + h; ++y)
		for (int x = x0; x < x0 + w; ++x) {
			const uint8_t* p = &px[(size_t(y) * display_fixture::window_w + x) * 3];
			n += is(int(p[0]), int(p[1]), int(p[2]));
		}
	return double(n) / (double(w) * h);
}

/// The mean of the channels (0 to 255) over the window rectangle (x, y from the bottom left,
/// w x h).
double mean_of(const std::vector<uint8_t>& px, int x0, int y0, int w, int h)
{
	double sum = 0;
	for (int y = y0; y < y0 + h; ++y)
		for (int x = x0; x < x0 + w; ++x)
			for (int c = 0; c < 3; ++c)
				sum += px[(size_t(y) * display_fixture::window_w + x) * 3 + c];
	return sum / (3.0 * w * h);
}

/// The tower's grey paint: its channels within a few steps of each other. Sea and sky are
/// plainly bluer.
bool tower_grey(int r, int g, int b)
{
	return std::abs(r - g) < 14 && std::abs(g - b) < 14 && std::abs(r - b) < 18;
}

/// Dark grey: the shade of a fitting's steel, or of tower in shadow.
bool flat_dark(int r, int g, int b)
{
	return std::max({r, g, b}) < 100 && tower_grey(r, g, b);
}

/// Sea or sky: blue well above red.
bool sea_or_sky(int r, int, int b)
{
	return b > r + 20;
}

/// Foam on the sea: whitish, its red at least half its blue, where the sea's blue below the
/// horizon has a third of it in red; also where the lens darkens it.
bool foam_light(int r, int, int b)
{
	return b > 60 && 2 * r > b;
}

class submarine_ui_gl : public display_fixture::gl_test
{
protected:
	/// The program's own caches: the stations take their button pictures from the widget
	/// picture cache, as in the game.
	static void SetUpTestSuite()
	{
		display_fixture::display();
		texts::set_language("en");
		register_default_keys(cfg::instance());
		register_small_game_options();
		global_data::create_instance(new global_data());
		init_global_data();
		data_file_handler::create_instance(new data_file_handler());
		widget::set_image_cache(&global_data::instance().get_imagecache());
	}

	void SetUp() override
	{
		gl_test::SetUp();
		look.emplace("game");
		gm = std::make_unique<game>(mission());
		ui = user_interface::create(*gm);
		ASSERT_NE(ui, nullptr) << "a game with a submarine as player gets the submarine's interface";
	}

	void TearDown() override
	{
		ui.reset();
		gm.reset();
		look.reset();
		widget::focussed = nullptr;
		widget::mouseover = nullptr;
		gl_test::TearDown();
	}

	/// The mission the game is made from.
	virtual std::string mission() const { return get_data_dir() + "missions/biscay_1940.xml"; }

	submarine& boat() const { return *static_cast<submarine*>(gm->get_player()); }

	/// A key press of the action's binding, through SDL's queue as the game loop gets it.
	void press_key(unsigned action)
	{
		const cfg::key k = cfg::instance().getkey(action);
		SDL_Event e = key(k.keysym);
		e.key.keysym.mod = SDLMod((k.shift ? KMOD_LSHIFT : 0) | (k.ctrl ? KMOD_LCTRL : 0) | (k.alt ? KMOD_LALT : 0));
		std::list<SDL_Event> events = through_queue({e});
		ui->process_input(events);
	}

	void frame(const std::string& shot)
	{
		ui->set_time(gm->get_time());
		ui->display();
		save_frame("subui_" + shot + ".png");
	}

	/// Steps the game as the game loop does at time scale 1.
	void run(double seconds)
	{
		for (double t = 0; t < seconds; t += 0.05)
			gm->simulate(0.05);
	}

	std::optional<real_theme> look;
	std::unique_ptr<game> gm;
	std::unique_ptr<user_interface> ui;
};

TEST_F(submarine_ui_gl, every_display_and_popup_draws)
{
	ASSERT_EQ(ui->get_nr_of_displays(), submarine_interface::nr_of_displays);
	ASSERT_EQ(ui->get_nr_of_popups(), 4u);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_gauges) << "the gauges come first";
	for (unsigned i = 0; i < submarine_interface::nr_of_displays; ++i) {
		if (i != ui->get_current_display())
			ui->set_current_display(i);
		ASSERT_EQ(ui->get_current_display(), i);
		frame("display_" + std::to_string(i));
	}
	// The periscope allows all four pop-ups: toggling walks through them and back to none.
	ui->set_current_display(submarine_interface::display_periscope);
	for (unsigned p = 1; p <= 4; ++p) {
		ui->toggle_popup();
		ASSERT_EQ(ui->get_current_popup(), p);
		frame("popup_" + std::to_string(p - 1));
	}
	ui->toggle_popup();
	EXPECT_EQ(ui->get_current_popup(), 0u);
}

TEST_F(submarine_ui_gl, display_keys_switch_and_the_depth_refuses_the_lookout_views)
{
	press_key(KEY_SHOW_MAP_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_map);
	press_key(KEY_SHOW_LOGBOOK_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_captainscabin)
		<< "the logbook key leads to the cabin";
	press_key(KEY_SHOW_BRIDGE_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_bridge) << "surfaced: the bridge";

	press_key(KEY_CRASH_DIVE);
	run(90);
	ui->set_time(gm->get_time());
	EXPECT_LT(boat().get_pos().z, -boat().get_periscope_depth()) << "the crash dive takes the boat down";
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_map)
		<< "below periscope depth the bridge gives way to the chart";
	press_key(KEY_SHOW_UZO_SCREEN);
	EXPECT_EQ(ui->get_current_display(), submarine_interface::display_map) << "no UZO while submerged";

	press_key(KEY_GO_TO_SURFACE);
	run(240);
	EXPECT_GT(boat().get_pos().z, -2.0) << "the boat surfaces";
}

TEST_F(submarine_ui_gl, time_scale_keys_go_to_4096_and_back)
{
	for (int i = 0; i < 14; ++i)
		press_key(KEY_TIME_SCALE_UP);
	EXPECT_EQ(ui->time_scaling(), 4096u);
	for (int i = 0; i < 14; ++i)
		press_key(KEY_TIME_SCALE_DOWN);
	EXPECT_EQ(ui->time_scaling(), 1u);
}

TEST_F(submarine_ui_gl, firing_without_a_target_launches_nothing)
{
	const auto before = gm->get_torpedoes().size();
	boat().set_target(nullptr);
	press_key(KEY_FIRE_TUBE_1);
	EXPECT_EQ(gm->get_torpedoes().size(), before);
	ASSERT_FALSE(ui->get_messages().empty());
	EXPECT_EQ(ui->get_messages().back().second, texts::get(80));
}

/// The North Sea's coastal convoy as the player finds it: the boat east of the convoy's course
/// off the Scottish coast, on the chart zoomed out to it; a shell hit on the boat is told
/// among the message lines.
class coastal_mission_gl : public submarine_ui_gl
{
protected:
	std::string mission() const override { return get_data_dir() + "missions/northsea_1939.xml"; }
};

TEST_F(coastal_mission_gl, a_shell_hit_on_the_boat_is_told_over_the_chart)
{
	ui->set_current_display(submarine_interface::display_map);
	for (int i = 0; i < 4; ++i)
		press_key(KEY_UNZOOM_MAP);
	run(1.0);
	gm->add_event(new event_shell_hit_own_vessel);
	for (event* e : gm->get_events())
		e->evaluate(*ui);
	ASSERT_FALSE(ui->get_messages().empty());
	EXPECT_EQ(ui->get_messages().back().second, texts::get(1505));
	frame("northsea_chart_shell_hit");
}

/// The program test's firing range (a Type VIIc stopped on the surface at noon), as the
/// player sees its 3D views: the bridge from inside the conning tower whatever the boat's
/// heading, the periscope and the target binoculars over the bow.
class lookout_mission_gl : public submarine_ui_gl
{
protected:
	std::string mission() const override
	{
		return std::string(KELVANE_SOURCE_DIR) + "/tests/app/firing_range_mission.xml";
	}

	/// One frame of the current display, saved as subui_<shot>.png; its pixels.
	std::vector<uint8_t> frame_pixels(const std::string& shot)
	{
		frame(shot);
		return display_fixture::read_window();
	}
};

TEST_F(lookout_mission_gl, the_bridge_view_stands_inside_the_tower_whatever_the_heading)
{
	ui->set_current_display(submarine_interface::display_bridge);
	for (const double heading : {0.0, 90.0, 225.0}) {
		boat().manipulate_heading(angle(heading));
		const std::string h = std::to_string(int(heading));
		const std::vector<uint8_t> px = frame_pixels("range_bridge_" + h);
		// Looking level over the bow: the bridge's breastwork and floor fill the bottom of
		// the picture, the sea and the sky its middle, above the breastwork's rim.
		EXPECT_GT(share_of(px, 0, 0, 1024, 120, tower_grey), 0.6) << "the tower around the eye, heading " << h;
		EXPECT_GT(share_of(px, 256, 330, 512, 200, sea_or_sky), 0.8) << "a free view over the bow, heading " << h;
		// Looking north, the noon sun behind the lookout lights the breastwork ahead: the
		// middle of the lower half is sunlit tower and sea, no dark fitting in front of him.
		if (heading == 0.0) {
			EXPECT_LT(share_of(px, 341, 0, 342, 384, flat_dark), 0.1) << "the view ahead is open";
		}
	}
}

TEST_F(lookout_mission_gl, periscope_and_binoculars_look_over_the_bow_without_its_hull_foam)
{
	struct view
	{
		unsigned display;
		const char* name;
		int x, y, w, h;	// the lower part of the field, window pixels from the bottom left
	} views[] = {{submarine_interface::display_periscope, "periscope", 620, 195, 90, 50},
		     {submarine_interface::display_uzo, "uzo", 400, 130, 224, 70}};
	for (const view& v : views) {
		ui->set_current_display(v.display);
		const std::vector<uint8_t> px = frame_pixels(std::string("range_") + v.name);
		// The boat's own hull is not drawn aboard; nor may the foam that lies under it.
		EXPECT_LT(share_of(px, v.x, v.y, v.w, v.h, foam_light), 0.02) << v.name;
	}
}

/// The firing range half an hour after midnight, the moon below the horizon: only the
/// night sky lights the sea.
class night_range_gl : public lookout_mission_gl
{
protected:
	std::string mission() const override
	{
		std::string m = scratch_folder::read(lookout_mission_gl::mission());
		m.replace(m.find("12:00:00"), 8, "00:30:00");
		return folder.write("night_range.xml", m);
	}

	scratch_folder folder;
};

TEST_F(night_range_gl, the_free_view_shows_the_boat_by_night_surfaced_and_at_periscope_depth)
{
	ASSERT_LT(gm->compute_moon_pos(boat().get_pos()).z, 0.0) << "a night without the moon";
	ui->set_current_display(submarine_interface::display_freeview);
	const vector3t<double> surfaced = boat().get_pos();
	for (const double depth : {0.0, boat().get_periscope_depth()}) {
		boat().manipulate_position(surfaced - vector3t<double>(0, 0, depth));
		const std::string d = std::to_string(int(depth));
		const std::vector<uint8_t> px = frame_pixels("night_freeview_" + d + "m");
		// Dark, as night is, but what an eye used to the dark sees: the boat seen from
		// behind, lit by the night sky, stands out from the water beside it.
		const double mean = mean_of(px, 0, 0, 1024, 768);
		EXPECT_GT(mean, 15.0) << "at " << d << " m";
		EXPECT_LT(mean, 60.0) << "at " << d << " m";
		EXPECT_GT(mean_of(px, 492, 8, 40, 200) - mean_of(px, 300, 8, 40, 200), 15.0) << "the boat at " << d << " m";
	}
}

TEST(submarine_interface, engine_sound_follows_the_throttle)
{
	const std::pair<int, unsigned> levels[] = {{-9, 100}, {-8, 66}, {-7, 33}, {-6, 20}, {-5, 20}, {-4, 40},
						   {-3, 60},  {-2, 80},	 {-1, 100}, {0, 0},   {12, 0}};
	for (const auto& [throttle, level] : levels)
		EXPECT_EQ(submarine_interface::engine_sound_level(throttle), level) << "throttle " << throttle;
}

}
