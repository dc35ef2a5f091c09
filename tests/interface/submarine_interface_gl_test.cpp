// The submarine's interface over a real mission: every display and pop-up drawn and saved as
// subui_*.png in the test's build folder, switched as the player switches them; the boat's
// key commands through SDL's queue (time scale, crash dive and surfacing, firing a tube).
#include "interface/submarine_interface.h"

#include "render/display_fixture.h"
#include "support/game_options.h"
#include "widgets/widget_fixture.h"

#include "foundation/cfg.h"
#include "foundation/datadirs.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "resources/global_data.h"
#include "widgets/widget.h"
#include "vessels/submarine.h"
#include "world/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace widget_fixture;

namespace {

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
		gm = std::make_unique<game>(get_data_dir() + "missions/biscay_1940.xml");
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

TEST(submarine_interface, engine_sound_follows_the_throttle)
{
	const std::pair<int, unsigned> levels[] = {{-9, 100}, {-8, 66}, {-7, 33}, {-6, 20}, {-5, 20}, {-4, 40},
						   {-3, 60},  {-2, 80},	 {-1, 100}, {0, 0},   {12, 0}};
	for (const auto& [throttle, level] : levels)
		EXPECT_EQ(submarine_interface::engine_sound_level(throttle), level) << "throttle " << throttle;
}

}
