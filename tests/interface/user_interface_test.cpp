// The interface's rules on a real game, without graphics: time scale, pause, messages,
// display and pop-up switching inside frozen time, the day/night switch and the routing of
// input. Displays and pop-ups are probes that write what they get into one log.
#include "interface/user_display.h"
#include "interface/user_interface.h"
#include "interface/user_popup.h"

#include "foundation/cfg.h"
#include "foundation/error.h"
#include "foundation/keys.h"
#include "foundation/texts.h"
#include "support/world_fixture.h"
#include "widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using call_log = std::vector<std::string>;
using widget_fixture::key;

/// The game with its clock and its frozen-time bracket open to the test.
class clock_game : public test_game
{
public:
	unsigned millisec() const override { return now_ms; }
	bool frozen() const { return freeze_start.has_value(); }
	unsigned now_ms = 1000;
};

/// A display that logs what it gets. It says whether enter and leave ran in frozen time and
/// takes 250 ms of the clock for each (a display loading its pictures). A press of its
/// switch key makes display `switch_to` current.
class probe_display : public user_display
{
public:
	probe_display(user_interface& ui, clock_game& gm, call_log& log, std::string name, unsigned mask)
		: user_display(ui), gm(gm), log(log), name(std::move(name)), mask(mask)
	{
	}
	void display(game&) const override { log.push_back(name + " draw"); }
	void process_input(game&, const SDL_Event& e) override
	{
		if (e.type != SDL_KEYDOWN)
			return;
		const SDLKey k = e.key.keysym.sym;
		log.push_back(name + " key " + (k == SDLK_F2 ? std::string("F2") : std::string(1, char(k))));
		if (e.key.keysym.sym == switch_key)
			ui.set_current_display(switch_to);
	}
	unsigned get_popup_allow_mask() const override { return mask; }
	void enter(bool is_day) override
	{
		log.push_back(name + (is_day ? " enter day" : " enter night") + (gm.frozen() ? " frozen" : " running"));
		gm.now_ms += 250;
	}
	void leave() override
	{
		log.push_back(name + " leave" + (gm.frozen() ? " frozen" : " running"));
		gm.now_ms += 250;
	}

	clock_game& gm;
	call_log& log;
	std::string name;
	unsigned mask;
	SDLKey switch_key = SDLK_F2;
	unsigned switch_to = 1;
};

/// A pop-up that takes the key c and logs it.
class probe_popup : public user_popup
{
public:
	probe_popup(user_interface& ui, call_log& log, std::string name) : user_popup(ui, 0, 0), log(log), name(std::move(name)) {}
	void display(game&) const override { log.push_back(name + " draw"); }
	bool process_input(game&, const SDL_Event& e) override
	{
		if (e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_c)
			return false;
		log.push_back(name + " key c");
		return true;
	}
	call_log& log;
	std::string name;
};

/// Three displays: a periscope that allows all four pop-ups, a UZO that allows only pop-up
/// 2, and a chart that allows none.
class probe_interface : public user_interface
{
public:
	probe_interface(clock_game& gm, call_log& log) : user_interface(gm, without_graphics)
	{
		displays.push_back(new probe_display(*this, gm, log, "periscope", 15));
		displays.push_back(new probe_display(*this, gm, log, "uzo", 4));
		displays.push_back(new probe_display(*this, gm, log, "chart", 0));
		for (const char* n : {"control", "tdc", "card", "manual"})
			popups.push_back(new probe_popup(*this, log, n));
	}
	using user_interface::current_popup;
	using user_interface::displays;
	probe_display& disp(unsigned i) { return static_cast<probe_display&>(*displays[i]); }
};

/// The key press of a binding.
SDL_Event bound_key(const cfg::key& k)
{
	SDL_Event e = key(k.keysym);
	e.key.keysym.mod = k.shift ? KMOD_LSHIFT : KMOD_NONE;
	return e;
}

class user_interface_test : public ::testing::Test
{
protected:
	user_interface_test()
	{
		texts::set_language("en");
		register_default_keys(cfg::instance());
		player = new probe_submarine(gm, files.root("player.data", vessel_spec("submarine")));
		gm.spawn_submarine(player);
		gm.set_player(player);
		gm.set_time(day_time());
		ui = std::make_unique<probe_interface>(gm, log);
	}

	/// A time of the first day of the game at which the player sees daylight (or night).
	double day_time(bool day = true)
	{
		for (int h = 0; h < 24; ++h) {
			gm.set_time(h * 3600.0);
			if (gm.is_day_mode() == day)
				return h * 3600.0;
		}
		ADD_FAILURE() << "no hour of " << (day ? "day" : "night");
		return 0;
	}

	std::vector<std::string> message_texts() const
	{
		std::vector<std::string> r;
		for (const auto& m : ui->get_messages())
			r.push_back(m.second);
		return r;
	}

	xml_files files;
	clock_game gm;
	probe_submarine* player;
	call_log log;
	std::unique_ptr<probe_interface> ui;
};

TEST_F(user_interface_test, time_scale_doubles_up_to_4096_and_halves_down_to_1)
{
	EXPECT_EQ(ui->time_scaling(), 1u);
	EXPECT_FALSE(ui->time_scale_down()) << "already at 1";
	EXPECT_EQ(ui->time_scaling(), 1u);
	for (unsigned expected = 2; expected <= 4096; expected *= 2) {
		EXPECT_TRUE(ui->time_scale_up());
		EXPECT_EQ(ui->time_scaling(), expected);
	}
	EXPECT_FALSE(ui->time_scale_up()) << "at 4096";
	EXPECT_EQ(ui->time_scaling(), 4096u);
	EXPECT_TRUE(ui->time_scale_down());
	EXPECT_EQ(ui->time_scaling(), 2048u);
}

TEST_F(user_interface_test, pause_toggles_and_says_so)
{
	EXPECT_FALSE(ui->paused());
	ui->toggle_pause();
	EXPECT_TRUE(ui->paused());
	ui->toggle_pause();
	EXPECT_FALSE(ui->paused());
	EXPECT_EQ(message_texts(), (std::vector<std::string>{texts::get(52), texts::get(53)}));
}

TEST_F(user_interface_test, messages_keep_the_six_newest_of_the_last_ten_seconds)
{
	const double t = gm.get_time();
	for (int i = 1; i <= 7; ++i)
		ui->add_message("m" + std::to_string(i));
	EXPECT_EQ(message_texts(), (std::vector<std::string>{"m2", "m3", "m4", "m5", "m6", "m7"}));

	// Exactly 10 s old still counts; older goes with the next message.
	gm.set_time(t + 10.0);
	ui->add_message("late");
	EXPECT_EQ(ui->get_messages().size(), 6u);
	EXPECT_EQ(ui->get_messages().front().second, "m3");
	gm.set_time(t + 10.5);
	ui->add_message("later");
	EXPECT_EQ(message_texts(), (std::vector<std::string>{"late", "later"}));
}

TEST_F(user_interface_test, a_display_switch_leaves_and_enters_in_frozen_time)
{
	gm.take_frozen_time();
	ui->set_current_display(2);
	EXPECT_EQ(ui->get_current_display(), 2u);
	EXPECT_EQ(log, (call_log{"periscope leave frozen", "chart enter day frozen"}));
	EXPECT_FALSE(gm.frozen());
	EXPECT_EQ(gm.take_frozen_time(), 500u) << "the loading time is not simulated";
}

TEST_F(user_interface_test, choosing_the_shown_display_steps_its_popup_without_leaving_it)
{
	ui->set_current_display(0);
	EXPECT_EQ(ui->get_current_popup(), 1u);
	EXPECT_TRUE(log.empty());
}

TEST_F(user_interface_test, popups_step_through_what_the_display_allows)
{
	struct walk_case
	{
		unsigned display;
		std::vector<unsigned> popups;	// after each toggle
	};
	const walk_case cases[] = {
		{0, {1, 2, 3, 4, 0, 1}},	// mask 15
		{1, {3, 0, 3}},		// mask 4: only pop-up index 2
		{2, {0, 0}},		// mask 0
	};
	for (const walk_case& c : cases) {
		ui->current_popup = 0;
		if (c.display != ui->get_current_display())
			ui->set_current_display(c.display);
		std::vector<unsigned> got;
		for (size_t i = 0; i < c.popups.size(); ++i) {
			ui->toggle_popup();
			got.push_back(ui->get_current_popup());
		}
		EXPECT_EQ(got, c.popups) << "display " << c.display;
	}
}

TEST_F(user_interface_test, a_switch_drops_a_popup_the_new_display_does_not_allow)
{
	ui->current_popup = 2;	// the TDC pop-up over the periscope
	ui->set_current_display(1);
	EXPECT_EQ(ui->get_current_popup(), 0u) << "the UZO allows only the card";
	ui->current_popup = 3;	// the card
	ui->set_current_display(0);
	EXPECT_EQ(ui->get_current_popup(), 3u) << "the periscope allows every pop-up";
}

TEST_F(user_interface_test, a_display_that_does_not_exist_is_an_error_and_nothing_changes)
{
	EXPECT_THROW(ui->set_current_display(3), error);
	EXPECT_EQ(ui->get_current_display(), 0u);
	EXPECT_FALSE(gm.frozen());
	EXPECT_TRUE(log.empty());
}

TEST_F(user_interface_test, a_display_that_fails_to_enter_leaves_no_bracket_open)
{
	class failing_display : public probe_display
	{
	public:
		using probe_display::probe_display;
		void enter(bool) override { throw error("no pictures"); }
	};
	probe_interface failing(gm, log);
	failing.displays.reset(1, new failing_display(failing, gm, log, "broken", 0));
	EXPECT_THROW(failing.set_current_display(1), error);
	EXPECT_FALSE(gm.frozen());
	EXPECT_NO_THROW(gm.take_frozen_time()) << "the game loop's check after the frame";
}

TEST_F(user_interface_test, the_display_is_left_and_entered_again_when_day_turns_to_night)
{
	ui->set_time(gm.get_time());
	EXPECT_TRUE(log.empty()) << "no change of the light";

	gm.set_time(day_time(false));
	ui->set_time(gm.get_time());
	EXPECT_EQ(log, (call_log{"periscope leave frozen", "periscope enter night frozen"}));
	ui->set_time(gm.get_time() + 1);
	EXPECT_EQ(log.size(), 2u) << "still night";

	log.clear();
	ui->set_current_display(1);
	EXPECT_EQ(log, (call_log{"periscope leave frozen", "uzo enter night frozen"})) << "a switch enters in the current light";
}

TEST_F(user_interface_test, the_two_interface_keys_are_taken_and_every_other_key_reaches_the_display)
{
	const cfg& c = cfg::instance();
	const cfg::key popup_key = c.getkey(KEY_TOGGLE_POPUP), bearing_key = c.getkey(KEY_TOGGLE_RELATIVE_BEARING);
	std::list<SDL_Event> events{bound_key(popup_key), key(SDLK_x), bound_key(bearing_key)};
	ui->process_input(events);
	EXPECT_EQ(ui->get_current_popup(), 1u);
	EXPECT_FALSE(ui->is_bearing_relative());
	EXPECT_EQ(message_texts(), (std::vector<std::string>{texts::get(221)}));
	EXPECT_EQ(log, (call_log{"periscope key x"}));
}

TEST_F(user_interface_test, a_popup_takes_its_events_before_the_display)
{
	ui->current_popup = 1;
	std::list<SDL_Event> events{key(SDLK_c), key(SDLK_x), key(SDLK_c)};
	ui->process_input(events);
	EXPECT_EQ(log, (call_log{"control key c", "periscope key x", "control key c"}));
	EXPECT_EQ(events.size(), 1u) << "the taken events leave the list";
}

TEST_F(user_interface_test, events_after_a_switch_go_to_the_new_display_and_its_popup_state)
{
	// The periscope shows the control pop-up; F2 switches to the UZO, which allows no such
	// pop-up. The c pressed after F2 must not go to the pop-up that has gone, nor the x to
	// the periscope that was left.
	ui->current_popup = 1;
	std::list<SDL_Event> events{key(SDLK_F2), key(SDLK_c), key(SDLK_x)};
	ui->process_input(events);
	EXPECT_EQ(log, (call_log{"periscope key F2", "periscope leave frozen", "uzo enter day frozen", "uzo key c",
				 "uzo key x"}));
	EXPECT_EQ(ui->get_current_popup(), 0u);
}

TEST_F(user_interface_test, the_bearing_is_kept_as_stored_and_read_either_way)
{
	player->place(vector3t<double>(), 3.0);
	ui->add_bearing(-5.0);
	EXPECT_DOUBLE_EQ(ui->get_relative_bearing().raw(), -5.0);
	EXPECT_NEAR(ui->get_absolute_bearing().value(), 358.0, 1e-9);
	std::list<SDL_Event> flip{bound_key(cfg::instance().getkey(KEY_TOGGLE_RELATIVE_BEARING))};
	ui->process_input(flip);
	EXPECT_DOUBLE_EQ(ui->get_absolute_bearing().raw(), -5.0) << "the stored value does not change";
	EXPECT_NEAR(ui->get_relative_bearing().raw(), -8.0, 1e-9);
}

TEST_F(user_interface_test, a_dead_player_is_not_asked_for_the_light)
{
	player->alive_stat = sea_object::dead;
	gm.set_time(day_time(false));
	ui->set_time(gm.get_time());
	EXPECT_TRUE(log.empty());
}

}
