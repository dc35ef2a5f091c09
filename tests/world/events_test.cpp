// Every kind of event reaches the player's interface as its message line and sound effect.

#include "foundation/texts.h"
#include "support/world_fixture.h"
#include "world/events.h"
#include "world/event_sink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the events said, in order: "message: <text>" and "sound: <name> at x y z".
class recording_interface : public event_sink
{
public:
	// Each message is prefixed "message: " so that messages and sounds land in one list in the
	// order the event made them.
	void add_message(const std::string& text) override { calls.push_back("message: " + text); }
	void play_sound_effect(const std::string& name, const vector3t<double>& pos) const override
	{
		// The coordinates are cut to whole numbers, so a position of (100, -200, -30) reads " at
		// 100 -200 -30".
		calls.push_back("sound: " + name + " at " + std::to_string(int(pos.x)) + " " + std::to_string(int(pos.y)) +
				" " + std::to_string(int(pos.z)));
	}
	mutable std::vector<std::string> calls;	// the sound call is const
};

class events_test : public ::testing::Test
{
protected:
	// The language is set before each test and again after it, so the German set by a later test
	// does not carry into the next one.
	events_test() { texts::set_language("en"); }
	~events_test() override { texts::set_language("en"); }

	// The text is looked up in the language in force at the call, which is English when the cases
	// are built.
	static std::string text(unsigned nr) { return "message: " + texts::get(nr); }

	xml_files files;	// sets the data directory
};

TEST_F(events_test, each_kind_gives_its_message_and_its_sound_at_its_position)
{
	const vector3t<double> p(100, -200, -30);
	const std::string at = " at 100 -200 -30";
	struct event_case
	{
		const char* kind;
		// The event comes back as a raw pointer, and the loop takes ownership of it in a
		// unique_ptr.
		std::function<event*()> make;
		std::vector<std::string> calls;
	};
	// Each case lists what one evaluation says; the collision case expects nothing at all.
	const event_case cases[] = {
		{"ship sunk", [] { return new event_ship_sunk; }, {text(83)}},
		{"dud", [] { return new event_torpedo_dud; }, {text(60)}},
		{"dud at short range", [] { return new event_torpedo_dud_shortrange; }, {text(59)}},
		{"ping", [&] { return new event_ping(p); }, {"sound: ping" + at}},
		{"torpedo explosion", [&] { return new event_torpedo_explosion(p); }, {"sound: shell-explode" + at}},
		{"shell splash", [&] { return new event_shell_splash(p); }, {"sound: shell-splash" + at}},
		{"shell explosion", [&] { return new event_shell_explosion(p); }, {"sound: shell-explode" + at}},
		{"light gun", [&] { return new event_gunfire_light(p); }, {"sound: deck-gun-fire" + at}},
		{"medium gun", [&] { return new event_gunfire_medium(p); }, {"sound: medium-gun-fire" + at}},
		{"heavy gun", [&] { return new event_gunfire_heavy(p); }, {"sound: big-gun-fire" + at}},
		{"depth charge exploding", [&] { return new event_depth_charge_exploding(p); },
		 {text(204), "sound: depth-charge-explode" + at}},
		{"depth charge in the water", [&] { return new event_depth_charge_in_water(p); },
		 {text(205), "sound: depth-charge-launch" + at}},
		{"shell hit on the own vessel", [] { return new event_shell_hit_own_vessel; }, {text(1505)}},
		{"gun manned", [] { return new event_gun_manned; }, {text(127)}},
		{"gun unmanned", [] { return new event_gun_unmanned; }, {text(128)}},
		{"preparing to dive", [] { return new event_preparing_to_dive; }, {text(125)}},
		{"unmanning the gun", [] { return new event_unmanning_gun; }, {text(126)}},
		{"tube 1 reloaded", [] { return new event_tube_reloaded(1); }, {"message: Tube 1 reloaded"}},
		{"diving", [] { return new event_diving; }, {text(129)}},
		{"collision", [] { return new event_ship_collision; }, {}},
	};
	// A fresh interface for each case keeps one case's calls out of the next case's list.
	for (const event_case& c : cases) {
		recording_interface ui;
		std::unique_ptr<event> e(c.make());
		e->evaluate(ui);
		e->evaluate(ui);	// evaluating changes nothing: it says the same again
		std::vector<std::string> twice = c.calls;
		// The expected list is the single list twice over: depth charge exploding expects message,
		// sound, message, sound.
		twice.insert(twice.end(), c.calls.begin(), c.calls.end());
		EXPECT_EQ(twice, ui.calls) << c.kind;
	}
}

TEST_F(events_test, the_texts_of_the_events_exist_in_every_language)
{
	for (const char* code : {"en", "de"}) {
		texts::set_language(code);
		for (unsigned nr : {59u, 60u, 83u, 125u, 126u, 127u, 128u, 129u, 184u, 204u, 205u, 1505u})
			EXPECT_FALSE(texts::get(nr).empty()) << code << " " << nr;
		// Text 184 must hold the "{}" placeholder in each language.
		EXPECT_NE(std::string::npos, texts::get(184).find("{}")) << code;
	}
	texts::set_language("de");
	recording_interface ui;
	// The tube number 12 goes into the German text.
	event_tube_reloaded(12).evaluate(ui);
	EXPECT_EQ((std::vector<std::string>{"message: Rohr 12 nachgeladen"}), ui.calls);
}

TEST_F(events_test, the_game_posts_every_event_of_a_call_for_the_interface_in_order)
{
	test_game gm;
	gm.add_event(new event_gun_manned);
	gm.add_event(new event_ping(vector3t<double>(1, 2, 3)));
	recording_interface ui;
	// The events are evaluated in the order get_events returns them, and the expected list keeps
	// the order in which they were added.
	for (event* e : gm.get_events())
		e->evaluate(ui);
	EXPECT_EQ((std::vector<std::string>{text(127), "sound: ping at 1 2 3"}), ui.calls);
}

}
